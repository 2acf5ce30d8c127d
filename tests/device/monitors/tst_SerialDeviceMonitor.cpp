/*
 * Tests SerialDeviceMonitor against SysfsTree layouts. presentDevices lists the ports under
 * class/tty, with fields taken from their USB devices, and scan announces only what changed since
 * the previous scan. The tests also check the filter and interval settings, and that start runs
 * the scans on the monitor's own thread until stop. Most tests call scan on the test thread and
 * read the EmissionLog right after, expecting the announcements before scan returns.
 */
#include "EmissionLog.h"
#include "SysfsTree.h"

#include "device/monitors/SerialDeviceMonitor.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Logs "added <path>" and "removed <path>" for each announcement of the monitor, on any thread.
void logAnnouncements(SerialDeviceMonitor& monitor, EmissionLog& log)
{
    // Connections without a context object run directly on the emitting thread, so each entry's
    // thread is the monitor's own when it polls by itself.
    QObject::connect(
        &monitor, &SerialDeviceMonitor::deviceAdded,
        [&log](const SerialDevice& device) { log.append(QStringLiteral("added ") + device.path); });
    QObject::connect(&monitor, &SerialDeviceMonitor::deviceRemoved,
                     [&log](const SerialDevice& device) {
                         log.append(QStringLiteral("removed ") + device.path);
                     });
}

// Drops the thread of each entry so the texts can be compared as one list.
QStringList describe(const QList<EmissionLog::Entry>& entries)
{
    QStringList lines;
    for (const EmissionLog::Entry& entry : entries)
        lines.append(entry.text);
    return lines;
}

} // namespace

class tst_SerialDeviceMonitor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsPortsFromTheTtyClass()
    {
        SysfsTree tree;
        tree.addUsbSerialAdapter();
        tree.addBuiltInPort();
        tree.addDevice(QStringLiteral("platform/serial8250"), {});
        tree.addPort(QStringLiteral("ttyS1"), QStringLiteral("platform/serial8250"),
                     QStringLiteral("0"));
        tree.addVirtualTerminal(QStringLiteral("tty0"));
        // An adapter without serial number or vendor name sits on a hub that has both.
        tree.addDevice(SysfsTree::Usb1 + QStringLiteral("/1-2"),
                       {{"idVendor", "2341"}, {"idProduct", "0043"}, {"product", "Arduino Uno"}});
        tree.addDevice(SysfsTree::Usb1 + QStringLiteral("/1-2/1-2:1.0"), {});
        tree.addPort(QStringLiteral("ttyACM0"), SysfsTree::Usb1 + QStringLiteral("/1-2/1-2:1.0"));

        // ttyS1 reports UART type 0 and tty0 is virtual, so neither is listed; the three left are
        // expected in the order ttyACM0, ttyS0, ttyUSB0.
        const QList<SerialDevice> ports = SerialDeviceMonitor::presentDevices(tree.root());
        QCOMPARE(ports.size(), 3);

        const SerialDevice& acm = ports.at(0);
        QCOMPARE(acm.path, QStringLiteral("/dev/ttyACM0"));
        QCOMPARE(acm.name, std::optional<QString>(QStringLiteral("Arduino Uno")));
        QCOMPARE(acm.vendorId, std::optional<int>(0x2341));
        QCOMPARE(acm.productId, std::optional<int>(0x0043));
        // These stay empty although the root hub above has both files, so fields come from the
        // adapter's device 1-2 and not from further up.
        QVERIFY(!acm.serialNumber);
        QVERIFY(!acm.vendorName);

        const SerialDevice& builtIn = ports.at(1);
        QCOMPARE(builtIn.path, QStringLiteral("/dev/ttyS0"));
        // A port with no USB device above it has only its path.
        QVERIFY(!builtIn.name && !builtIn.vendorName && !builtIn.serialNumber &&
                !builtIn.vendorId && !builtIn.productId);

        const SerialDevice& usb = ports.at(2);
        QCOMPARE(usb.path, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(usb.name, std::optional<QString>(QStringLiteral("FT232R USB UART")));
        QCOMPARE(usb.vendorName, std::optional<QString>(QStringLiteral("FTDI")));
        QCOMPARE(usb.serialNumber, std::optional<QString>(QStringLiteral("A10K1234")));
        QCOMPARE(usb.vendorId, std::optional<int>(0x0403));
        QCOMPARE(usb.productId, std::optional<int>(0x6001));
    }

    void secondIdenticalScanAnnouncesNothing()
    {
        SysfsTree tree;
        tree.addUsbSerialAdapter();
        SerialDeviceMonitor monitor(tree.root());
        EmissionLog log;
        logAnnouncements(monitor, log);

        monitor.scan();
        // The first scan announces the adapter, because the monitor starts with no known ports.
        QCOMPARE(describe(log.take()), QStringList{"added /dev/ttyUSB0"});
        monitor.scan();
        // Nothing changed, so nothing is announced and the port stays known.
        QCOMPARE(log.count(), 0);
        QCOMPARE(monitor.serialDevices().size(), 1);
    }

    void removedPortIsAnnouncedOnceWithItsLastFields()
    {
        SysfsTree tree;
        tree.addUsbSerialAdapter();
        SerialDeviceMonitor monitor(tree.root());
        monitor.scan();
        EmissionLog log;
        logAnnouncements(monitor, log);
        // The spy works here because scan runs on this thread; it keeps the removed SerialDevice
        // itself, which the log does not.
        QSignalSpy removals(&monitor, &SerialDeviceMonitor::deviceRemoved);

        tree.removePort(QStringLiteral("ttyUSB0"));
        monitor.scan();
        // A second scan after the removal must not announce it again.
        monitor.scan();

        QCOMPARE(describe(log.take()), QStringList{"removed /dev/ttyUSB0"});
        QCOMPARE(removals.count(), 1);
        // The removed device carries the fields it had while present, although its class entry is
        // gone.
        const SerialDevice removed = removals.first().at(0).value<SerialDevice>();
        QCOMPARE(removed.name, std::optional<QString>(QStringLiteral("FT232R USB UART")));
        QCOMPARE(removed.serialNumber, std::optional<QString>(QStringLiteral("A10K1234")));
        QCOMPARE(removed.vendorId, std::optional<int>(0x0403));
        QVERIFY(monitor.serialDevices().isEmpty());
    }

    void renamedPortIsRemovedThenAdded()
    {
        SysfsTree tree;
        tree.addUsbSerialAdapter();
        tree.addBuiltInPort();
        SerialDeviceMonitor monitor(tree.root());
        monitor.scan();
        EmissionLog log;
        logAnnouncements(monitor, log);

        tree.removePort(QStringLiteral("ttyUSB0"));
        tree.addDevice(SysfsTree::Usb1 + QStringLiteral("/1-1/1-1:1.0/ttyUSB1"), {});
        tree.addPort(QStringLiteral("ttyUSB1"),
                     SysfsTree::Usb1 + QStringLiteral("/1-1/1-1:1.0/ttyUSB1"));
        // A rename is a different path, so one scan reports the old port removed before the new
        // one added.
        monitor.scan();

        QCOMPARE(describe(log.take()), (QStringList{"removed /dev/ttyUSB0", "added /dev/ttyUSB1"}));
    }

    void filterReturningNothingRemovesEveryKnownPort()
    {
        SysfsTree tree;
        tree.addUsbSerialAdapter();
        tree.addBuiltInPort();
        SerialDeviceMonitor monitor(tree.root());
        monitor.scan();
        EmissionLog log;
        logAnnouncements(monitor, log);

        // The filter's result replaces the scanned list, so an empty result makes every known port
        // removed.
        monitor.setFilterDevices([](const QList<SerialDevice>&) { return QList<SerialDevice>(); });
        monitor.scan();

        // Removals are expected with ttyS0 first, then ttyUSB0.
        QCOMPARE(describe(log.take()), (QStringList{"removed /dev/ttyS0", "removed /dev/ttyUSB0"}));
        QVERIFY(monitor.serialDevices().isEmpty());
    }

    void unreadableTtyClassKeepsTheKnownPorts()
    {
        SysfsTree tree;
        tree.addUsbSerialAdapter();
        SerialDeviceMonitor monitor(tree.root());
        monitor.scan();
        EmissionLog log;
        logAnnouncements(monitor, log);

        QVERIFY(QDir(tree.root() + QStringLiteral("/class")).removeRecursively());
        // Without class/ no ports can be listed, and the monitor is expected to keep its known
        // list rather than report everything removed.
        monitor.scan();

        QCOMPARE(log.count(), 0);
        QCOMPARE(monitor.serialDevices().size(), 1);
    }

    void intervalMustBeUsable_data()
    {
        QTest::addColumn<float>("seconds");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("default") << 0.25f << true;
        QTest::newRow("zero") << 0.0f << true;
        QTest::newRow("largest whole seconds") << 4294.0f << true;
        // 4295 s is 4 295 000 000 microseconds, above 2^32 = 4 294 967 296, while 4294 s stays
        // below it.
        QTest::newRow("over 2^32 microseconds") << 4295.0f << false;
        QTest::newRow("negative") << -0.25f << false;
        QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN() << false;
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << false;
    }

    void intervalMustBeUsable()
    {
        QFETCH(float, seconds);
        QFETCH(bool, accepted);
        SerialDeviceMonitor monitor;
        QCOMPARE(monitor.portUsageIntervalTime(), 0.25f);
        QCOMPARE(monitor.setPortUsageIntervalTime(seconds), accepted);
        // A rejected value leaves the default 0.25 s in place.
        QCOMPARE(monitor.portUsageIntervalTime(), accepted ? seconds : 0.25f);
    }

    void pollsOnItsOwnThreadUntilStopped()
    {
        SysfsTree tree;
        tree.addUsbSerialAdapter();
        SerialDeviceMonitor monitor(tree.root());
        // A 10 ms interval keeps each QTRY_COMPARE wait short.
        QVERIFY(monitor.setPortUsageIntervalTime(0.01f));
        EmissionLog log;
        logAnnouncements(monitor, log);

        monitor.start();
        QVERIFY(monitor.isRunning());
        QTRY_COMPARE(log.count(), 1);
        // The first announcement comes from the monitor's polling thread, not the test thread.
        QVERIFY(log.entries().first().thread != QThread::currentThread());

        tree.removePort(QStringLiteral("ttyUSB0"));
        QTRY_COMPARE(log.count(), 2);
        monitor.stop();
        QVERIFY(!monitor.isRunning());
        QCOMPARE(describe(log.take()), (QStringList{"added /dev/ttyUSB0", "removed /dev/ttyUSB0"}));

        // A stopped monitor can be started again and stops again at once, even with a long
        // interval.
        QVERIFY(monitor.setPortUsageIntervalTime(3600.0f));
        monitor.start();
        QVERIFY(monitor.isRunning());
        monitor.stop();
        // A second stop on a stopped monitor is expected to change nothing.
        monitor.stop();
        QVERIFY(!monitor.isRunning());
    }
};

QTEST_GUILESS_MAIN(tst_SerialDeviceMonitor)
#include "tst_SerialDeviceMonitor.moc"
