#include "NotificationLog.h"

#include "core/NotificationNames.h"
#include "device/monitors/SerialDeviceMonitor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// A small sysfs tree: devices under devices/, each port's class entry a relative symlink into
// it and its "device" link pointing back up to the device, as the kernel lays them out.
class SysfsTree
{
public:
    static inline const QString Usb1 = QStringLiteral("pci0000:00/0000:00:14.0/usb1");

    SysfsTree()
    {
        mkdir(QStringLiteral("class/tty"));
        addDevice(Usb1, {{"idVendor", "1d6b"}, {"idProduct", "0002"}, {"product", "xHCI Host Controller"},
                         {"manufacturer", "Linux"}, {"serial", "0000:00:14.0"}});
    }

    QString root() const { return m_dir.path(); }

    void addDevice(const QString& devicePath, const QList<std::pair<QString, QString>>& attributes)
    {
        const QString dir = QStringLiteral("devices/") + devicePath;
        mkdir(dir);
        for (const auto& [name, value] : attributes)
            write(dir + QLatin1Char('/') + name, value);
    }

    // A port named name whose device is devicePath; uartType writes the serial-core "type".
    void addPort(const QString& name, const QString& devicePath, const QString& uartType = QString())
    {
        const QString ttyDir = QStringLiteral("devices/%1/tty/%2").arg(devicePath, name);
        mkdir(ttyDir);
        QVERIFY(QFile::link(QStringLiteral("../../../") + QFileInfo(devicePath).fileName(), path(ttyDir + "/device")));
        if (!uartType.isEmpty())
            write(ttyDir + QStringLiteral("/type"), uartType);
        QVERIFY(QFile::link(QStringLiteral("../../") + ttyDir, path(QStringLiteral("class/tty/") + name)));
    }

    void addVirtualTerminal(const QString& name)
    {
        const QString ttyDir = QStringLiteral("devices/virtual/tty/") + name;
        mkdir(ttyDir);
        QVERIFY(QFile::link(QStringLiteral("../../") + ttyDir, path(QStringLiteral("class/tty/") + name)));
    }

    void removePort(const QString& name) { QVERIFY(QFile::remove(path(QStringLiteral("class/tty/") + name))); }

    void addUsbSerialAdapter()
    {
        addDevice(Usb1 + QStringLiteral("/1-1"), {{"idVendor", "0403"}, {"idProduct", "6001"},
                                                  {"product", "FT232R USB UART"}, {"manufacturer", "FTDI"},
                                                  {"serial", "A10K1234"}});
        addDevice(Usb1 + QStringLiteral("/1-1/1-1:1.0/ttyUSB0"), {});
        addPort(QStringLiteral("ttyUSB0"), Usb1 + QStringLiteral("/1-1/1-1:1.0/ttyUSB0"));
    }

    // A motherboard UART (type 4, a 16550A) with no USB device above it.
    void addBuiltInPort()
    {
        addDevice(QStringLiteral("pnp0/00:01"), {});
        addPort(QStringLiteral("ttyS0"), QStringLiteral("pnp0/00:01"), QStringLiteral("4"));
    }

private:
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    void mkdir(const QString& relative) { QVERIFY(QDir(m_dir.path()).mkpath(relative)); }
    void write(const QString& relative, const QString& value)
    {
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(value.toUtf8() + '\n');
    }

    QTemporaryDir m_dir;
};

const QStringList SerialNames{NotificationNames::SerialDeviceAdded, NotificationNames::SerialDeviceRemoved};

SerialDevice deviceOf(const NotificationLog::Entry& entry)
{
    return entry.object.toMap().value(QStringLiteral("device")).value<SerialDevice>();
}

QStringList describe(const QList<NotificationLog::Entry>& entries)
{
    QStringList lines;
    for (const NotificationLog::Entry& entry : entries)
        lines.append(entry.name + QLatin1Char(' ') + deviceOf(entry).path);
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
        tree.addPort(QStringLiteral("ttyS1"), QStringLiteral("platform/serial8250"), QStringLiteral("0"));
        tree.addVirtualTerminal(QStringLiteral("tty0"));
        // An adapter without serial number or vendor name sits on a hub that has both.
        tree.addDevice(SysfsTree::Usb1 + QStringLiteral("/1-2"),
                       {{"idVendor", "2341"}, {"idProduct", "0043"}, {"product", "Arduino Uno"}});
        tree.addDevice(SysfsTree::Usb1 + QStringLiteral("/1-2/1-2:1.0"), {});
        tree.addPort(QStringLiteral("ttyACM0"), SysfsTree::Usb1 + QStringLiteral("/1-2/1-2:1.0"));

        const QList<SerialDevice> ports = SerialDeviceMonitor::presentDevices(tree.root());
        QCOMPARE(ports.size(), 3);

        const SerialDevice& acm = ports.at(0);
        QCOMPARE(acm.path, QStringLiteral("/dev/ttyACM0"));
        QCOMPARE(acm.name, std::optional<QString>(QStringLiteral("Arduino Uno")));
        QCOMPARE(acm.vendorId, std::optional<int>(0x2341));
        QCOMPARE(acm.productId, std::optional<int>(0x0043));
        QVERIFY(!acm.serialNumber);
        QVERIFY(!acm.vendorName);

        const SerialDevice& builtIn = ports.at(1);
        QCOMPARE(builtIn.path, QStringLiteral("/dev/ttyS0"));
        QVERIFY(!builtIn.name && !builtIn.vendorName && !builtIn.serialNumber && !builtIn.vendorId && !builtIn.productId);

        const SerialDevice& usb = ports.at(2);
        QCOMPARE(usb.path, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(usb.name, std::optional<QString>(QStringLiteral("FT232R USB UART")));
        QCOMPARE(usb.vendorName, std::optional<QString>(QStringLiteral("FTDI")));
        QCOMPARE(usb.serialNumber, std::optional<QString>(QStringLiteral("A10K1234")));
        QCOMPARE(usb.vendorId, std::optional<int>(0x0403));
        QCOMPARE(usb.productId, std::optional<int>(0x6001));
    }

    void secondIdenticalScanPostsNothing()
    {
        SysfsTree tree;
        tree.addUsbSerialAdapter();
        SerialDeviceMonitor monitor(tree.root());
        NotificationLog log(SerialNames);

        monitor.scan();
        QCOMPARE(describe(log.take()), QStringList{"SerialDeviceAdded /dev/ttyUSB0"});
        monitor.scan();
        QCOMPARE(log.count(), 0);
        QCOMPARE(monitor.serialDevices().size(), 1);
    }

    void removedPortIsAnnouncedOnceWithItsLastFields()
    {
        SysfsTree tree;
        tree.addUsbSerialAdapter();
        SerialDeviceMonitor monitor(tree.root());
        monitor.scan();
        NotificationLog log(SerialNames);

        tree.removePort(QStringLiteral("ttyUSB0"));
        monitor.scan();
        monitor.scan();

        const QList<NotificationLog::Entry> entries = log.take();
        QCOMPARE(describe(entries), QStringList{"SerialDeviceRemoved /dev/ttyUSB0"});
        const SerialDevice removed = deviceOf(entries.first());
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
        NotificationLog log(SerialNames);

        tree.removePort(QStringLiteral("ttyUSB0"));
        tree.addDevice(SysfsTree::Usb1 + QStringLiteral("/1-1/1-1:1.0/ttyUSB1"), {});
        tree.addPort(QStringLiteral("ttyUSB1"), SysfsTree::Usb1 + QStringLiteral("/1-1/1-1:1.0/ttyUSB1"));
        monitor.scan();

        QCOMPARE(describe(log.take()),
                 (QStringList{"SerialDeviceRemoved /dev/ttyUSB0", "SerialDeviceAdded /dev/ttyUSB1"}));
    }

    void filterReturningNothingRemovesEveryKnownPort()
    {
        SysfsTree tree;
        tree.addUsbSerialAdapter();
        tree.addBuiltInPort();
        SerialDeviceMonitor monitor(tree.root());
        monitor.scan();
        NotificationLog log(SerialNames);

        monitor.setFilterDevices([](const QList<SerialDevice>&) { return QList<SerialDevice>(); });
        monitor.scan();

        QCOMPARE(describe(log.take()),
                 (QStringList{"SerialDeviceRemoved /dev/ttyS0", "SerialDeviceRemoved /dev/ttyUSB0"}));
        QVERIFY(monitor.serialDevices().isEmpty());
    }

    void unreadableTtyClassKeepsTheKnownPorts()
    {
        SysfsTree tree;
        tree.addUsbSerialAdapter();
        SerialDeviceMonitor monitor(tree.root());
        monitor.scan();
        NotificationLog log(SerialNames);

        QVERIFY(QDir(tree.root() + QStringLiteral("/class")).removeRecursively());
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
        QCOMPARE(monitor.portUsageIntervalTime(), accepted ? seconds : 0.25f);
    }

    void pollsOnItsOwnThreadUntilStopped()
    {
        SysfsTree tree;
        tree.addUsbSerialAdapter();
        SerialDeviceMonitor monitor(tree.root());
        QVERIFY(monitor.setPortUsageIntervalTime(0.01f));
        NotificationLog log(SerialNames);

        monitor.start();
        QVERIFY(monitor.isRunning());
        QTRY_COMPARE(log.count(), 1);
        QVERIFY(log.entries().first().thread != QThread::currentThread());

        tree.removePort(QStringLiteral("ttyUSB0"));
        QTRY_COMPARE(log.count(), 2);
        monitor.stop();
        QVERIFY(!monitor.isRunning());
        QCOMPARE(describe(log.take()),
                 (QStringList{"SerialDeviceAdded /dev/ttyUSB0", "SerialDeviceRemoved /dev/ttyUSB0"}));

        // A stopped monitor can be started again and stops again at once, even with a long interval.
        QVERIFY(monitor.setPortUsageIntervalTime(3600.0f));
        monitor.start();
        QVERIFY(monitor.isRunning());
        monitor.stop();
        monitor.stop();
        QVERIFY(!monitor.isRunning());
    }
};

QTEST_GUILESS_MAIN(tst_SerialDeviceMonitor)
#include "tst_SerialDeviceMonitor.moc"
