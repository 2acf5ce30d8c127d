#include "SysfsTree.h"

#include "device/monitors/DeviceWatch.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The watch's serial lines; the HID and USB ones depend on what this machine has plugged in.
QStringList serialLines(const QSignalSpy& spy)
{
    QStringList lines;
    for (const QList<QVariant>& arguments : spy) {
        const QString line = arguments.at(0).toString();
        if (line.startsWith(QLatin1String("Serial ")))
            lines.append(line);
    }
    return lines;
}

} // namespace

class tst_DeviceWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each port plugged in or out after the listing gives one line in the listing's words,
    // delivered on the watch's own thread; ports the listing showed are not announced again.
    void describesEachPortAddedOrRemoved_data()
    {
        QTest::addColumn<bool>("adapterListed");
        QTest::newRow("adapter listed") << true;
        QTest::newRow("adapter plugged in after the listing") << false;
    }

    void describesEachPortAddedOrRemoved()
    {
        QFETCH(bool, adapterListed);
        SysfsTree tree;
        tree.addUsbSerialAdapter();
        DeviceListing::Snapshot listed;
        if (adapterListed)
            listed.serial = SerialDeviceMonitor::presentDevices(tree.root());
        DeviceWatch watch(tree.root());
        QSignalSpy lines(&watch, &DeviceWatch::deviceChanged);
        QThread* deliveredOn = nullptr;
        connect(&watch, &DeviceWatch::deviceChanged, this,
                [&] { deliveredOn = QThread::currentThread(); });

        const QString adapter = QStringLiteral(
            "/dev/ttyUSB0  0403:6001  \"FT232R USB UART\"  by FTDI  serial A10K1234");
        QStringList expected;
        if (!adapterListed)
            expected << "Serial device added: " + adapter;
        expected << "Serial device added: /dev/ttyS0"
                 << "Serial device removed: " + adapter;

        watch.start(listed);
        if (!adapterListed)
            QTRY_COMPARE(serialLines(lines).size(), 1);
        tree.addBuiltInPort();
        QTRY_COMPARE(serialLines(lines).size(), expected.size() - 1);
        tree.removePort(QStringLiteral("ttyUSB0"));
        QTRY_COMPARE(serialLines(lines).size(), expected.size());
        watch.stop();

        QCOMPARE(serialLines(lines), expected);
        QCOMPARE(deliveredOn, QThread::currentThread());
    }
};

QTEST_GUILESS_MAIN(tst_DeviceWatch)
#include "tst_DeviceWatch.moc"
