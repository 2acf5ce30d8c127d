// A session killed while stones pour in. The child is gemgauge as it starts (the simulated
// gauge, its own data folder); it adds stone after stone through the weight estimator's Report
// button and prints each register number once the screen has it. The drill kills it with
// SIGKILL in the middle of that and opens the register: every number printed is there, whole.
//
// The child is this program run with --as-gemgauge, so that it can drive its own screens.
#include "KillDrillChild.h"
#include "core/base/Alert.h"
#include "core/register/RegisterFactory.h"
#include "ui/home/AppDelegate.h"
#include "ui/home/GaugeStatusPanel.h"
#include "ui/home/HomeScreen.h"
#include "ui/report/ReportScreen.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>
#include <string_view>

namespace {

void addStonesUntilKilled(HomeScreen& screens)
{
    if (!KillDrillChild::prepareRuby(screens))
        return;
    GaugeStatusPanel* status = screens.gaugeStatusPanel();
    // One stone per turn of the event loop, as fast as the screens allow, until killed.
    auto* pump = new QTimer(&screens);
    auto announced = std::make_shared<qsizetype>(0);
    QObject::connect(pump, &QTimer::timeout, &screens, [&screens, status, announced] {
        status->btnReport->click();
        // A record gets its number once the register's worker has committed the stone: each is
        // said then, in order.
        const QList<RecordPtr>& records = screens.reportScreen()->recordList();
        while (*announced < records.size() && records.at(*announced)->registerNumber()) {
            KillDrillChild::say(QStringLiteral("STONE ") +
                                *records.at(*announced)->registerNumber());
            ++*announced;
        }
        if (records.size() - *announced > 1000)
            KillDrillChild::say(QStringLiteral("FAILED no number"));
    });
    pump->start(0);
}

int runAsGemgauge(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppDelegate delegate(app);
    // No modal box may wait for a user here.
    setAlertPresenter([](const QString&, const QString&, AlertStyle) {});
    setCheckBoxAlertPresenter(
        [](const QString&, const QString&, const QString&, AlertStyle) { return true; });
    setConfirmationPresenter([](const QString&, const QString&) {});
    QTimer::singleShot(200, &app, [] {
        if (HomeScreen* screens = KillDrillChild::home())
            addStonesUntilKilled(*screens);
        else
            KillDrillChild::say(QStringLiteral("FAILED no window"));
    });
    return delegate.run();
}

} // namespace

class tst_StoneRegisterKillDrill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWhileAddingLosesNoStone();
};

void tst_StoneRegisterKillDrill::killedWhileAddingLosesNoStone()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    QStringList numbers;
    {
        QProcess gemgauge;
        KillDrillChild::start(gemgauge, data.path(), {QStringLiteral("--simulated-gauge")});
        // Killed at an arbitrary point after a good number of stones, mid-stream.
        constexpr int killAfter = 40;
        QString failure;
        while (numbers.size() < killAfter && failure.isEmpty() &&
               gemgauge.waitForReadyRead(30000)) {
            while (gemgauge.canReadLine()) {
                const QString line = QString::fromUtf8(gemgauge.readLine()).trimmed();
                if (line.startsWith(QStringLiteral("STONE ")))
                    numbers << line.mid(6);
                else if (line.startsWith(QStringLiteral("FAILED")))
                    failure = line;
            }
        }
        KillDrillChild::killHard(gemgauge);
        QVERIFY(KillDrillChild::hasEnded(gemgauge));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(numbers.size() >= killAfter, qPrintable(numbers.join(u' ')));
    }

    const RegisterFactory::Opened opened = RegisterFactory::open(
        data.filePath(QStringLiteral("GemGauge/GemGauge/demo-register.sqlite")));
    QVERIFY2(opened.isOpen(), qPrintable(opened.message));
    StoneRegister& stones = *opened.stones;
    // Numbers are never given twice, and every one printed was committed before it was shown.
    QCOMPARE(QSet<QString>(numbers.cbegin(), numbers.cend()).size(), numbers.size());
    for (const QString& number : std::as_const(numbers)) {
        const std::optional<Stone> stone = stones.get(number);
        QVERIFY2(stone, qPrintable(number));
        QCOMPARE(stone->species, QStringLiteral("Ruby"));
        QVERIFY(stone->estimatedWeightMct);
    }
    QVERIFY(stones.count(StoneQuery{}) >= numbers.size());
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::string_view(argv[1]) == "--as-gemgauge")
        return runAsGemgauge(argc, argv);
    QCoreApplication app(argc, argv);
    tst_StoneRegisterKillDrill drill;
    return QTest::qExec(&drill, argc, argv);
}

#include "tst_StoneRegisterKillDrill.moc"
