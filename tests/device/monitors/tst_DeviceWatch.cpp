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
    // Ports present at start, then each one plugged in or out, one line each in the listing's words,
    // delivered on the watch's own thread.
    void describesEachPortAddedOrRemoved()
    {
        SysfsTree tree;
        tree.addUsbSerialAdapter();
        DeviceWatch watch(tree.root());
        QSignalSpy lines(&watch, &DeviceWatch::deviceChanged);
        QThread* deliveredOn = nullptr;
        connect(&watch, &DeviceWatch::deviceChanged, this, [&] { deliveredOn = QThread::currentThread(); });

        watch.start();
        const QString adapter =
            QStringLiteral("/dev/ttyUSB0  0403:6001  \"FT232R USB UART\"  by FTDI  serial A10K1234");
        QTRY_COMPARE(serialLines(lines), QStringList{"Serial device added: " + adapter});
        QCOMPARE(deliveredOn, QThread::currentThread());

        tree.addBuiltInPort();
        QTRY_COMPARE(serialLines(lines).size(), 2);
        tree.removePort(QStringLiteral("ttyUSB0"));
        QTRY_COMPARE(serialLines(lines).size(), 3);
        watch.stop();

        QCOMPARE(serialLines(lines), (QStringList{"Serial device added: " + adapter,
                                                  "Serial device added: /dev/ttyS0",
                                                  "Serial device removed: " + adapter}));
    }
};

QTEST_GUILESS_MAIN(tst_DeviceWatch)
#include "tst_DeviceWatch.moc"
