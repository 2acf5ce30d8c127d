// A session killed while stones pour in. The child is gemgauge as it starts (the simulated
// gauge, its own data folder); it adds stone after stone through the weight estimator's Report
// button and prints each register number once the screen has it. The drill kills it with
// SIGKILL in the middle of that and opens the register: every number printed is there, whole.
//
// The child is this program run with --as-gemgauge, so that it can drive its own screens.
#include "core/base/Alert.h"
#include "core/register/SqliteStoneRegister.h"
#include "ui/estimators/WeightEstimatorInputs.h"
#include "ui/home/AppDelegate.h"
#include "ui/home/GaugeStatusPanel.h"
#include "ui/home/HomeScreen.h"
#include "ui/home/WindowController.h"
#include "ui/report/ReportScreen.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <string_view>

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

HomeScreen* home()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<WindowController*>(widget))
            return window->homeScreen();
    }
    return nullptr;
}

void addStonesUntilKilled(HomeScreen& screens)
{
    GaugeStatusPanel* status = screens.gaugeStatusPanel();
    status->btnConnect->click();
    if (!QTest::qWaitFor([&] { return status->btnReport->isEnabled(); }, 10000)) {
        say(QStringLiteral("FAILED no connection"));
        return;
    }
    WeightEstimatorInputs* menu = screens.weightEstimatorInputs();
    menu->dropdownGemstone->setCurrentIndex(menu->dropdownGemstone->findText("Ruby"));
    for (QLineEdit* field :
         {static_cast<QLineEdit*>(menu->txtfLength), static_cast<QLineEdit*>(menu->txtfDiameter),
          static_cast<QLineEdit*>(menu->txtfDepth)}) {
        if (field->isEnabled() && !field->isReadOnly())
            QTest::keyClicks(field, QStringLiteral("6.5"));
    }
    menu->txtfPricePerCarat->clear();
    QTest::keyClicks(menu->txtfPricePerCarat, QStringLiteral("100"));
    menu->btnCalculate->click();
    // One stone per turn of the event loop, as fast as the screens allow, until killed.
    auto* pump = new QTimer(&screens);
    QObject::connect(pump, &QTimer::timeout, &screens, [&screens, status] {
        status->btnReport->click();
        const QList<RecordPtr>& records = screens.reportScreen()->recordList();
        if (records.isEmpty() || !records.last()->registerNumber) {
            say(QStringLiteral("FAILED no number"));
            return;
        }
        say(QStringLiteral("STONE ") + *records.last()->registerNumber);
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
        if (HomeScreen* screens = home())
            addStonesUntilKilled(*screens);
        else
            say(QStringLiteral("FAILED no window"));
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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), data.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        gemgauge.setProcessEnvironment(env);
        gemgauge.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        gemgauge.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--as-gemgauge"), QStringLiteral("--simulated-gauge")});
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
        ::kill(pid_t(gemgauge.processId()), SIGKILL);
        QVERIFY(gemgauge.state() == QProcess::NotRunning || gemgauge.waitForFinished(10000));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(numbers.size() >= killAfter, qPrintable(numbers.join(u' ')));
    }

    SqliteStoneRegister stones;
    QVERIFY2(stones.open(data.filePath(QStringLiteral("GemGauge/GemGauge/demo-records.sqlite"))),
             qPrintable(stones.lastError()));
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
