#include "core/app/LaunchOptions.h"

#include <QTest>

class tst_LaunchOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void helpNamesEveryOption();
    void noDisplayLine_data();
    void noDisplayLine();
};

void tst_LaunchOptions::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    // help, list-devices, watch, simulated-gauge, no-record-book: "1" set, "0" not.
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("error");

    QTest::newRow("nothing") << QStringList{} << "00000"
                             << "";
    QTest::newRow("--help") << QStringList{"--help"} << "10000"
                            << "";
    QTest::newRow("-h") << QStringList{"-h"} << "10000"
                        << "";
    QTest::newRow("simulated gauge, no book")
        << QStringList{"--simulated-gauge", "--no-record-book"} << "00011"
        << "";
    QTest::newRow("listing, watched") << QStringList{"--list-devices", "--watch"} << "01100"
                                      << "";
    // A typing slip must not start the real-gauge mode instead.
    QTest::newRow("misspelt option") << QStringList{"--simulated-guage"} << "00000"
                                     << "Unknown option 'simulated-guage'.";
    // A program that runs the window itself adds options of its own: the known ones still count.
    QTest::newRow("unknown beside known")
        << QStringList{"--as-gemgauge", "--simulated-gauge"} << "00010"
        << "Unknown option 'as-gemgauge'.";
    QTest::newRow("stray argument") << QStringList{"simulated-gauge"} << "00000"
                                    << "Unexpected argument 'simulated-gauge'.";
    // Qt's own options are the toolkit's to read.
    QTest::newRow("Qt's options") << QStringList{"-platform", "offscreen", "-style=fusion",
                                                 "-reverse", "--simulated-gauge"}
                                  << "00010"
                                  << "";
}

void tst_LaunchOptions::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, flags);
    QFETCH(QString, error);
    arguments.prepend(QStringLiteral("gemgauge"));
    const LaunchOptions options = LaunchOptions::parse(arguments);
    const auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    QCOMPARE(options.error, error);
    QCOMPARE(bit(options.help) + bit(options.listDevices) + bit(options.watch) +
                 bit(options.simulatedGauge) + bit(options.noRecordBook),
             flags);
}

void tst_LaunchOptions::helpNamesEveryOption()
{
    const QString help = LaunchOptions::helpText();
    QVERIFY2(help.startsWith(QStringLiteral("Usage: gemgauge [options]")), qPrintable(help));
    for (const char* option : {"--help", "--version", "--list-devices", "--watch",
                               "--simulated-gauge", "--no-record-book"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    QVERIFY(!help.contains(QStringLiteral("platform")));
}

void tst_LaunchOptions::noDisplayLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<bool>("refused");

    QTest::newRow("nothing set") << QStringList{} << ""
                                 << ""
                                 << "" << true;
    QTest::newRow("xcb, no DISPLAY") << QStringList{} << "xcb"
                                     << ""
                                     << "" << true;
    QTest::newRow("xcb with options, no DISPLAY") << QStringList{} << "xcb:nograb"
                                                  << ""
                                                  << "" << true;
    QTest::newRow("wayland, no socket") << QStringList{} << "wayland"
                                        << ""
                                        << "" << true;
    QTest::newRow("DISPLAY set") << QStringList{} << ""
                                 << ":0"
                                 << "" << false;
    QTest::newRow("Wayland session") << QStringList{} << ""
                                     << ""
                                     << "wayland-0" << false;
    QTest::newRow("offscreen") << QStringList{} << "offscreen"
                               << ""
                               << "" << false;
    // The command line's -platform wins over the variable, both ways.
    QTest::newRow("-platform offscreen over xcb") << QStringList{"-platform", "offscreen"} << "xcb"
                                                  << ""
                                                  << "" << false;
    QTest::newRow("-platform xcb over offscreen") << QStringList{"-platform", "xcb"} << "offscreen"
                                                  << ""
                                                  << "" << true;
}

void tst_LaunchOptions::noDisplayLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(bool, refused);
    arguments.prepend(QStringLiteral("gemgauge"));
    const QString line = LaunchOptions::parse(arguments).noDisplayLine(platform, display, wayland);
    QCOMPARE(!line.isEmpty(), refused);
    if (refused) {
        QVERIFY(line.contains(QStringLiteral("no display")));
        QVERIFY(line.contains(QStringLiteral("QT_QPA_PLATFORM=offscreen")));
        QVERIFY(!line.contains(u'\n'));
    }
}

QTEST_APPLESS_MAIN(tst_LaunchOptions)
#include "tst_LaunchOptions.moc"
