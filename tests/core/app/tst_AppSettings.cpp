#include "ScopedUmask.h"
#include "core/app/AppSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class tst_AppSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultsWithoutFile();
    void roundTripThroughFile();
    void newFileIsOwnerOnlyWhateverTheUmask();
    void unusableFile_data();
    void unusableFile();
    void valuesOfTheWrongKind_data();
    void valuesOfTheWrongKind();
    void corruptFileIsReplacedOnTheNextChange();
    void lockLeftEmptyByAKilledWriterIsRemoved();
    void lockThatCannotBeJudgedDoesNotFreezeTheWrite_data();
    void lockThatCannotBeJudgedDoesNotFreezeTheWrite();
    void measuredByIsTheBenchElseTheAccount();

private:
    static void writeFile(const QString& path, const QByteArray& bytes);
};

void tst_AppSettings::newFileIsOwnerOnlyWhateverTheUmask()
{
    const ScopedUmask open(0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config/GemGauge/GemGauge.ini"));
    AppSettings(path).setSaveFolder(QStringLiteral("/data/clients/Lot 7"));
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString& made : {path, QFileInfo(path).absolutePath(), dir.filePath("config")}) {
        QVERIFY2(QFileInfo::exists(made), qPrintable(made));
        QCOMPARE(QFile::permissions(made) & others, QFileDevice::Permissions());
    }
    QCOMPARE(AppSettings(path).saveFolder(), QStringLiteral("/data/clients/Lot 7"));
}

void tst_AppSettings::writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void tst_AppSettings::defaultsWithoutFile()
{
    QTemporaryDir dir;
    const AppSettings settings(dir.filePath(QStringLiteral("none.ini")));
    QVERIFY(settings.windowGeometry().isEmpty());
    QVERIFY(settings.saveFolder().isEmpty());
    QVERIFY(settings.importFolder().isEmpty());
    QVERIFY(!settings.manualEntry());
    QVERIFY(!settings.successAlertHidden());
    QVERIFY(settings.girdleClass().isEmpty());
    QVERIFY(settings.pricePerCarat(QStringLiteral("weightEstimator")).isEmpty());
}

void tst_AppSettings::roundTripThroughFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("GemGauge.ini"));
    const QByteArray geometry("\x01\xd9\xd0\xcb\x00\x03\x00\x00", 8);
    {
        AppSettings settings(path);
        settings.setWindowGeometry(geometry);
        settings.setSaveFolder(QStringLiteral("/data/reports"));
        settings.setImportFolder(QStringLiteral("/data/lab, 2024"));
        settings.setManualEntry(true);
        settings.setSuccessAlertHidden(true);
        settings.setGirdleClass(QStringLiteral("thick"));
        settings.setPricePerCarat(QStringLiteral("weightEstimator"), QStringLiteral("1250.5"));
        settings.setPricePerCarat(QStringLiteral("otherTool"), QStringLiteral("80"));
        // Read back in the same run, before the file is written.
        QVERIFY(settings.manualEntry());
    }
    const AppSettings reread(path);
    QCOMPARE(reread.windowGeometry(), geometry);
    QCOMPARE(reread.saveFolder(), QStringLiteral("/data/reports"));
    QCOMPARE(reread.importFolder(), QStringLiteral("/data/lab, 2024"));
    QVERIFY(reread.manualEntry());
    QVERIFY(reread.successAlertHidden());
    QCOMPARE(reread.girdleClass(), QStringLiteral("thick"));
    QCOMPARE(reread.pricePerCarat(QStringLiteral("weightEstimator")), QStringLiteral("1250.5"));
    QCOMPARE(reread.pricePerCarat(QStringLiteral("otherTool")), QStringLiteral("80"));

    // Turning a choice off is remembered as well.
    {
        AppSettings settings(path);
        settings.setManualEntry(false);
    }
    QVERIFY(!AppSettings(path).manualEntry());
}

void tst_AppSettings::unusableFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<QString>("console");
    QTest::newRow("binary garbage")
        << QByteArray("\x00\xff\xfe[[[garbage\n=\n[a\nk=@ByteArray(\n", 30) << false
        << "is corrupt";
    QTest::newRow("a folder where the file should be") << QByteArray() << true << "cannot be read";
}

// Defaults, one console line, and the application keeps working for the run.
void tst_AppSettings::unusableFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isFolder);
    QFETCH(QString, console);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("GemGauge.ini"));
    if (isFolder)
        QVERIFY(QDir().mkpath(path));
    else
        writeFile(path, bytes);

    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QRegularExpression::escape(console)));
    AppSettings settings(path);
    QVERIFY(!settings.manualEntry());
    QVERIFY(settings.windowGeometry().isEmpty());
    settings.setManualEntry(true);
    QVERIFY(settings.manualEntry());
}

void tst_AppSettings::valuesOfTheWrongKind_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("key");
    QTest::newRow("toggle not a yes or no")
        << QByteArray("[estimators]\ntypeWithoutGauge=banana\n") << "estimators/typeWithoutGauge";
    QTest::newRow("price not a number") << QByteArray("[pricePerCarat]\nweightEstimator=12 USD\n")
                                        << "pricePerCarat/weightEstimator";
    QTest::newRow("geometry as text")
        << QByteArray("[window]\ngeometry=large\n") << "window/geometry";
    QTest::newRow("folder as a list")
        << QByteArray("[report]\nsaveFolder=a, b\n") << "report/saveFolder";
}

// A hand-edited value that cannot be meant gives the default; the other values still count.
void tst_AppSettings::valuesOfTheWrongKind()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, key);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("GemGauge.ini"));
    writeFile(path, ini + "[alerts]\nsuccessHidden=true\n");

    const AppSettings settings(path);
    QVERIFY(settings.successAlertHidden());
    QTest::ignoreMessage(QtInfoMsg,
                         qPrintable("[INFO] Settings: ignoring the unreadable value of " + key));
    QVERIFY(!settings.manualEntry());
    QVERIFY(settings.pricePerCarat(QStringLiteral("weightEstimator")).isEmpty());
    QVERIFY(settings.windowGeometry().isEmpty());
    QVERIFY(settings.saveFolder().isEmpty());
}

void tst_AppSettings::corruptFileIsReplacedOnTheNextChange()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("GemGauge.ini"));
    writeFile(path, QByteArray("\x00\xff\xfe[[[garbage\n=\n[a\nk=@ByteArray(\n", 30));
    {
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("is corrupt")));
        AppSettings settings(path);
        settings.setSaveFolder(QStringLiteral("/data/reports"));
    }
    const AppSettings reread(path);
    QCOMPARE(reread.saveFolder(), QStringLiteral("/data/reports"));
    QVERIFY(!reread.manualEntry());
}

// A writer killed between creating its lock and naming itself in it leaves an empty lock, which
// would hold the next write up for 30 s. A lock that names its process is left to QSettings.
void tst_AppSettings::lockLeftEmptyByAKilledWriterIsRemoved()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("GemGauge.ini"));
    const QString lock = path + QStringLiteral(".lock");
    writeFile(path, QByteArray("[estimators]\ntypeWithoutGauge=true\n"));
    writeFile(lock, QByteArray());
    {
        AppSettings settings(path);
        QVERIFY(!QFile::exists(lock));
        QVERIFY(settings.manualEntry());
        settings.setSaveFolder(QStringLiteral("/data/reports"));
    }
    QCOMPARE(AppSettings(path).saveFolder(), QStringLiteral("/data/reports"));

    const QByteArray named = QByteArray::number(QCoreApplication::applicationPid()) + "\n";
    writeFile(lock, named);
    const AppSettings reread(path);
    QFile kept(lock);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), named);
}

// QSettings waits until such a lock is 30 s old before it writes; quitting froze that long.
void tst_AppSettings::lockThatCannotBeJudgedDoesNotFreezeTheWrite_data()
{
    QTest::addColumn<QByteArray>("lock");
    QTest::newRow("garbage") << QByteArray("\x01\x02not a lock\xff", 14);
    QTest::newRow("another host name") << QByteArray("4242\ngemgauge\nold-name-of-this-pc\n");
}

void tst_AppSettings::lockThatCannotBeJudgedDoesNotFreezeTheWrite()
{
    QFETCH(QByteArray, lock);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("GemGauge.ini"));
    writeFile(path, QByteArray("[estimators]\ntypeWithoutGauge=true\n"));
    QElapsedTimer clock;
    clock.start();
    {
        AppSettings settings(path);
        QVERIFY(settings.manualEntry());
        // Planted after the start, as by another machine while this one runs.
        writeFile(path + QStringLiteral(".lock"), lock);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("lock .* taken over")));
        settings.setSaveFolder(QStringLiteral("/data/reports"));
    }
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(AppSettings(path).saveFolder(), QStringLiteral("/data/reports"));
    // The rewritten file is the owner's alone.
    QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
}

// Without USER and with a home folder named otherwise (a service, cron, sudo -H), the register
// still names the account that measured.
void tst_AppSettings::measuredByIsTheBenchElseTheAccount()
{
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    QVERIFY(id.waitForFinished(10000));
    const QString account = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
    QVERIFY(!account.isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("GemGauge.ini"));
    const QByteArray user = qgetenv("USER"), logname = qgetenv("LOGNAME");
    qunsetenv("USER");
    qunsetenv("LOGNAME");
    qputenv("USERNAME", "someone-else");
    const QString withoutBench = AppSettings(path).measuredBy();
    qputenv("USER", user);
    qputenv("LOGNAME", logname);
    qunsetenv("USERNAME");
    QCOMPARE(withoutBench, account);

    {
        QSettings file(path, QSettings::IniFormat);
        file.setValue(QString::fromLatin1(AppSettings::MeasuredByKey), QStringLiteral(" Bench 2 "));
    }
    QCOMPARE(AppSettings(path).measuredBy(), QStringLiteral("Bench 2"));
}

QTEST_GUILESS_MAIN(tst_AppSettings)
#include "tst_AppSettings.moc"
