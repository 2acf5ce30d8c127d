#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The application's command line where there is no display: --help, --version and a mistyped
// option answer before a window would be opened; a start that needs a window says in one line
// that there is no display, without the toolkit's abort.
class tst_GemgaugeLaunch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
};

void tst_GemgaugeLaunch::answersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; empty: not set
    QTest::addColumn<QString>("display");  // DISPLAY; empty: not set
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString noDisplay =
        "gemgauge: no display to open the window on (DISPLAY is not set); run it in a desktop "
        "session, or with QT_QPA_PLATFORM=offscreen for tests\n";
    QTest::newRow("--help") << QStringList{"--help"} << "xcb"
                            << "" << 0 << "Usage: gemgauge [options]"
                            << "";
    QTest::newRow("-h, no platform") << QStringList{"-h"} << ""
                                     << "" << 0 << "--simulated-gauge"
                                     << "";
    QTest::newRow("--version") << QStringList{"--version"} << ""
                               << "" << 0 << "gemgauge 1."
                               << "";
    QTest::newRow("misspelt option")
        << QStringList{"--simulated-guage"} << "xcb"
        << "" << 2 << ""
        << "gemgauge: Unknown option 'simulated-guage'.\nTry 'gemgauge --help'.\n";
    QTest::newRow("window, no platform") << QStringList{} << ""
                                         << "" << 1 << "" << noDisplay;
    QTest::newRow("simulated gauge over a bare shell") << QStringList{"--simulated-gauge"} << "xcb"
                                                       << "" << 1 << "" << noDisplay;
    // Named but nobody answers there (a stale DISPLAY after ssh): still one line and exit 1.
    QTest::newRow("unreachable display")
        << QStringList{"--no-record-book"} << "xcb"
        << ":97" << 1 << ""
        << "gemgauge: the display :97 cannot be opened; run it in a desktop session, or with "
           "QT_QPA_PLATFORM=offscreen for tests\n";
}

void tst_GemgaugeLaunch::answersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    // Whatever happens, the test must not write to the user's real settings.
    QTemporaryDir home;
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(GEMGAUGE_BINARY), arguments);
    QVERIFY(process.waitForStarted());
    QVERIFY(process.waitForFinished(20000));
    const QString stdOut = QString::fromUtf8(process.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), code);
    QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
    QCOMPARE(stdErr, err);
}

QTEST_GUILESS_MAIN(tst_GemgaugeLaunch)
#include "tst_GemgaugeLaunch.moc"
