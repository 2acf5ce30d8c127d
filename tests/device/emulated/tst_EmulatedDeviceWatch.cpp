#include "EmulatedGauge.h"

#include "device/monitors/DeviceListing.h"
#include "device/monitors/DeviceWatch.h"
#include "ui/home/AppDelegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <string_view>

// "--list-devices" and "--list-devices --watch" against an emulated gauge: the listing finds it
// on the HID and the USB side, the watch follows it being plugged in and pulled out.
class tst_EmulatedDeviceWatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void listingShowsTheGauge();
    void watchFollowsPlugAndUnplug();
    void commandLineListsAndWatches();

private:
    static QStringList gaugeLines(const QStringList& lines);
    // Starts gemgauge (this program as the application) with the options; it sees the gauge
    // that this process emulates.
    static void startGemgauge(QProcess& process, const QStringList& options);
    // The child's output lines until one contains `text`, waiting at most `ms`.
    static bool readUntil(QProcess& process, QStringList& lines, const QString& text, int ms);
};

void tst_EmulatedDeviceWatch::startGemgauge(QProcess& process, const QStringList& options)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  QStringList{QStringLiteral("--as-gemgauge")} + options);
}

bool tst_EmulatedDeviceWatch::readUntil(QProcess& process, QStringList& lines, const QString& text,
                                        int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        while (process.canReadLine()) {
            lines.append(QString::fromUtf8(process.readLine()).trimmed());
            if (lines.last().contains(text))
                return true;
        }
        // Serves the gauge's node meanwhile.
        QTest::qWait(20);
    }
    return false;
}

QStringList tst_EmulatedDeviceWatch::gaugeLines(const QStringList& lines)
{
    return lines.filter(QStringLiteral("04d8:fdfa"));
}

void tst_EmulatedDeviceWatch::initTestCase()
{
    if (!EmulatedGauge::available())
        QFAIL("run this test inside umockdev-wrapper (CTest does)");
}

void tst_EmulatedDeviceWatch::listingShowsTheGauge()
{
    EmulatedGauge gauge;
    QVERIFY(gaugeLines(DeviceListing::format(DeviceListing::takeSnapshot(),
                                             [](const QString&) { return true; })
                           .split(QLatin1Char('\n')))
                .isEmpty());

    gauge.plug();
    const QStringList lines =
        DeviceListing::format(DeviceListing::takeSnapshot(), [](const QString&) {
            return true;
        }).split(QLatin1Char('\n'));
    const QString name = QLatin1Char('"') + EmulatedGauge::productName() + QLatin1Char('"');
    QCOMPARE(
        gaugeLines(lines),
        (QStringList{QStringLiteral("  /dev/hidraw0  04d8:fdfa  ") + name + "  [gauge]",
                     QStringLiteral("  bus 001 device 002  04d8:fdfa  ") + name + "  [gauge]"}));
}

void tst_EmulatedDeviceWatch::watchFollowsPlugAndUnplug()
{
    EmulatedGauge gauge;
    DeviceWatch watch;
    QSignalSpy spy(&watch, &DeviceWatch::deviceChanged);
    const auto lines = [&spy] {
        QStringList texts;
        for (const QList<QVariant>& line : std::as_const(spy))
            texts.append(line.first().toString());
        return texts;
    };
    watch.start(DeviceListing::takeSnapshot());

    gauge.plug();
    QTRY_COMPARE_WITH_TIMEOUT(gaugeLines(lines()).size(), 2, 5000);
    gauge.unplug();
    QTRY_COMPARE_WITH_TIMEOUT(lines().size(), 4, 5000);
    QTest::qWait(200);
    watch.stop();

    const QString name = QLatin1Char('"') + EmulatedGauge::productName() + QLatin1Char('"');
    const QStringList all = lines();
    QCOMPARE(all.size(), 4);
    QVERIFY2(all.contains(QStringLiteral("HID device added: /dev/hidraw0  04d8:fdfa  ") + name +
                          "  [gauge]"),
             qPrintable(all.join('\n')));
    QVERIFY2(all.filter(QStringLiteral("HID device removed: /dev/hidraw0")).size() == 1,
             qPrintable(all.join('\n')));
    QVERIFY2(all.filter(QStringLiteral("USB device added: bus 001 device 002")).size() == 1,
             qPrintable(all.join('\n')));
    QVERIFY2(all.filter(QStringLiteral("USB device removed: bus 001 device 002")).size() == 1,
             qPrintable(all.join('\n')));
}

void tst_EmulatedDeviceWatch::commandLineListsAndWatches()
{
    EmulatedGauge gauge;
    gauge.plug();
    const QString name = QLatin1Char('"') + EmulatedGauge::productName() + QLatin1Char('"');
    {
        QProcess gemgauge;
        startGemgauge(gemgauge, {QStringLiteral("--list-devices")});
        QVERIFY(gemgauge.waitForFinished(10000));
        QCOMPARE(gemgauge.exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(gemgauge.readAllStandardOutput()).split(QLatin1Char('\n'));
        QCOMPARE(gaugeLines(lines),
                 (QStringList{QStringLiteral("  /dev/hidraw0  04d8:fdfa  ") + name + "  [gauge]",
                              QStringLiteral("  bus 001 device 002  04d8:fdfa  ") + name +
                                  "  [gauge]"}));
    }

    // The watch starts with the gauge out. Plugged in after the listing, the gauge is announced
    // as added however late the watch's monitors start, and once both sides have announced it
    // they are watching: the unplug cannot slip past them.
    gauge.unplug();
    QProcess gemgauge;
    startGemgauge(gemgauge, {QStringLiteral("--list-devices"), QStringLiteral("--watch")});
    QStringList lines;
    const auto until = [&](const QString& text) {
        return !lines.filter(text).isEmpty() || readUntil(gemgauge, lines, text, 10000);
    };
    // The listing comes out in one write, its serial section last.
    QVERIFY2(until(QStringLiteral("Serial devices:")), qPrintable(lines.join('\n')));
    QVERIFY2(gaugeLines(lines).isEmpty(), qPrintable(lines.join('\n')));
    gauge.plug();
    QVERIFY2(until(QStringLiteral("HID device added: /dev/hidraw1")), qPrintable(lines.join('\n')));
    QVERIFY2(until(QStringLiteral("USB device added: bus 001 device 003")),
             qPrintable(lines.join('\n')));
    gauge.unplug();
    QVERIFY2(until(QStringLiteral("HID device removed: /dev/hidraw1")),
             qPrintable(lines.join('\n')));
    QVERIFY2(until(QStringLiteral("USB device removed: bus 001 device 003")),
             qPrintable(lines.join('\n')));
    gauge.plug();
    QVERIFY2(until(QStringLiteral("HID device added: /dev/hidraw2")), qPrintable(lines.join('\n')));
    gemgauge.terminate();
    QVERIFY(gemgauge.waitForFinished(5000));
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::string_view(argv[1]) == "--as-gemgauge") {
        QApplication app(argc, argv);
        AppDelegate delegate(app);
        return delegate.run();
    }
    QCoreApplication app(argc, argv);
    tst_EmulatedDeviceWatch test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_EmulatedDeviceWatch.moc"
