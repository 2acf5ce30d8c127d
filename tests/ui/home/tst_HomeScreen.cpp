#include "core/base/Alert.h"
#include "device/HIDDeviceConnector.h"
#include "device/SimulatedGaugeBackend.h"
#include "ui/dictionary/DictionaryDetail.h"
#include "ui/dictionary/DictionaryFilterBar.h"
#include "ui/estimators/GemstoneEstimatorDetail.h"
#include "ui/estimators/GemstoneEstimatorInputs.h"
#include "ui/estimators/WeightEstimatorDetail.h"
#include "ui/estimators/WeightEstimatorInputs.h"
#include "ui/home/AppContext.h"
#include "ui/home/GaugeStatusPanel.h"
#include "ui/home/HomeScreen.h"
#include "ui/home/ReadingPanel.h"
#include "ui/home/WindowController.h"
#include "ui/identify/IdentifyDetail.h"
#include "ui/identify/IdentifyInputs.h"
#include "ui/info/ModalPresenter.h"
#include "ui/report/ReportScreen.h"
#include "ui/widgets/FocusAwareTextField.h"
#include "ui/widgets/RankedStonesTable.h"
#include "ui/widgets/SubviewsEnabled.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

void countControls(const QWidget* view, int& on, int& off)
{
    for (const QWidget* w : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow())
            continue;
        if (isControl(w))
            (w->isEnabled() ? on : off)++;
        countControls(w, on, off);
    }
}

// "on" when every control below the widget is enabled, "off" when none is, "mixed" otherwise.
QString controlsState(const QWidget* container)
{
    int on = 0;
    int off = 0;
    countControls(container, on, off);
    if (on + off == 0)
        return QStringLiteral("none");
    return off == 0  ? QStringLiteral("on")
           : on == 0 ? QStringLiteral("off")
                     : QStringLiteral("mixed");
}

void settle()
{
    // Deferred steps queue further deferred steps; two rounds run them all.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

class tst_HomeScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void loadShowsWeightEstimatorAndLeavesReportUnbuilt();
    void recordBeforeReportIsBuiltLandsOnce();
    void reportBuiltLateShowsWeightDimensions();
    void firstStartHint();
    void identifyWithoutGauge();
    void navigation_data();
    void navigation();
    void sameToolTwiceDoesNotReembed();
    void fieldsSurviveSwitchingTools();
    void enabledState_data();
    void enabledState();
    void roundLocksLengthAfterConnecting_data();
    void roundLocksLengthAfterConnecting();
    void shortcutsAndTabOrder();
    void closestStonesAndIdentifyRecord();
    void wholeWindowWithSimulatedGauge();

private:
    SimulatedGaugeBackend* installGauge(HIDDeviceConnector& connector);
    SimulatedGaugeBackend* installGauge() { return installGauge(m_context.connector()); }
    QStringList m_presented;
    AppContext m_context;
    std::unique_ptr<HomeScreen> m_home;
};

void tst_HomeScreen::initTestCase()
{
    ModalPresenter::setPresenter([this](QDialog* page) {
        m_presented << QString::fromLatin1(page->metaObject()->className()) + ":" +
                           page->windowTitle();
        page->deleteLater();
    });
}

void tst_HomeScreen::init()
{
    m_presented.clear();
    m_home = std::make_unique<HomeScreen>(m_context);
    settle();
}

void tst_HomeScreen::cleanup()
{
    m_home.reset();
    m_context.connector().disconnectDataToDevice();
    settle();
}

SimulatedGaugeBackend* tst_HomeScreen::installGauge(HIDDeviceConnector& connector)
{
    connector.setBackend(std::make_unique<SimulatedGaugeBackend>());
    return qobject_cast<SimulatedGaugeBackend*>(connector.backend());
}

void tst_HomeScreen::loadShowsWeightEstimatorAndLeavesReportUnbuilt()
{
    AppContext context;
    HomeScreen home(context);
    // Synchronously at load: the weight estimator is on screen, the report not yet built.
    QCOMPARE(home.mode(), 0);
    QCOMPARE(home.currentDetail(), home.weightEstimatorDetail());
    QVERIFY(!home.findChild<ReportScreen*>());
    QCOMPARE(home.gaugeStatusPanel()->parentWidget(),
             home.findChild<QWidget*>(QStringLiteral("statusContainer")));
    // The filter panel's search reaches the dictionary table, which announces what it kept.
    QSignalSpy filtered(&context.events, &AppEvents::dictionaryItemsFiltered);
    home.dictionaryFilterBar()->searchAction();
    QCOMPARE(filtered.size(), 1);

    settle();
    QCOMPARE(home.mode(), 0);
    QVERIFY(!home.deviceConnectFlag());
    QCOMPARE(controlsState(home.findChild<QWidget*>(QStringLiteral("sideMenuContainer"))),
             QStringLiteral("off"));
    QVERIFY(home.gaugeStatusPanel()->btnConnect->isEnabled());
    QVERIFY(!home.gaugeStatusPanel()->btnDisconnect->isEnabled());

    home.openTool(HomeScreen::Report);
    QCOMPARE(home.currentDetail(), home.reportScreen());
    QCOMPARE(home.findChildren<ReportScreen*>().size(), 1);
}

// A tool's record that arrives before the report screen exists builds it and is listed once,
// and later records reach the same screen.
void tst_HomeScreen::recordBeforeReportIsBuiltLandsOnce()
{
    AppContext context;
    HomeScreen home(context);
    QVERIFY(!home.findChild<ReportScreen*>());
    auto first = RecordPtr::create();
    first->setStoneName(QStringLiteral("Ruby"));
    Q_EMIT context.events.recordAdded(first);
    auto second = RecordPtr::create();
    second->setStoneName(QStringLiteral("Spinel"));
    Q_EMIT context.events.recordAdded(second);

    QCOMPARE(home.findChildren<ReportScreen*>().size(), 1);
    QCOMPARE(home.reportScreen()->recordList(), (QList<RecordPtr>{first, second}));
    // The side menu's Remove Selected reaches the same screen.
    home.openTool(HomeScreen::Report);
    home.reportScreen()->reportTableView->selectRow(0);
    Q_EMIT home.weightEstimatorInputs()->recordRemoveRequested();
    QCOMPARE(home.reportScreen()->recordList(), QList<RecordPtr>{second});
}

// Dimensions measured in the weight estimator before the report was first opened stay, and the
// report's fields show them.
void tst_HomeScreen::reportBuiltLateShowsWeightDimensions()
{
    AppContext context;
    HomeScreen home(context);
    context.weightDimensions.setValue(DimensionType::length, QStringLiteral("8.1"));
    context.weightDimensions.setValue(DimensionType::depth, QStringLiteral("3.9"));
    home.openTool(HomeScreen::Report);
    QCOMPARE(context.weightDimensions.length(), QStringLiteral("8.1"));
    QCOMPARE(home.reportScreen()->txtfLength->text(), QStringLiteral("8.1"));
    QCOMPARE(home.reportScreen()->txtfDepth->text(), QStringLiteral("3.9"));
    context.weightDimensions.setValue(DimensionType::width, QStringLiteral("6.0"));
    QCOMPARE(home.reportScreen()->txtfWidth->text(), QStringLiteral("6.0"));
}

// A first start greys out the weight estimator: the hint above it says what to do.
void tst_HomeScreen::firstStartHint()
{
    HomeScreen& home = *m_home;
    QCOMPARE(home.mode(), 0);
    QVERIFY(!home.gaugeHint()->isHidden());
    QVERIFY(home.gaugeHint()->text().contains(QStringLiteral("Connect the gauge")));
    QVERIFY(home.gaugeHint()->text().contains(
        QStringLiteral("Options \u25B8 Type measurements without the gauge")));

    // Tools that need no gauge, and Identify, whose properties are typed, go without it.
    for (int tag : {2, 6, 7, 3}) {
        home.openTool(tag);
        settle();
        QVERIFY2(home.gaugeHint()->isHidden(), qPrintable(QString::number(tag)));
    }
    home.openTool(1);
    settle();
    QVERIFY(!home.gaugeHint()->isHidden());

    QVERIFY(installGauge());
    m_context.connector().connectDataToDevice();
    settle();
    QVERIFY(home.gaugeHint()->isHidden());
}

// R.I. and S.G. need no gauge: the Identify tool takes them before one is connected.
void tst_HomeScreen::identifyWithoutGauge()
{
    HomeScreen& home = *m_home;
    home.openTool(HomeScreen::Identify);
    settle();
    QVERIFY(!home.deviceConnectFlag());
    QCOMPARE(controlsState(home.findChild<QWidget*>(QStringLiteral("sideMenuContainer"))),
             QStringLiteral("on"));
    QCOMPARE(controlsState(home.findChild<QWidget*>(QStringLiteral("readingContainer"))),
             QStringLiteral("off"));
}

void tst_HomeScreen::navigation_data()
{
    QTest::addColumn<QList<int>>("tags");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("readingReceiver");
    QTest::addColumn<int>("border");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("presented");

    const QString weight = "WeightEstimatorDetail";
    const QString gem = "GemstoneEstimatorDetail";
    const QString report = "ReportScreen";
    const QString spec = "Gemstone Specification";
    QTest::newRow("0 weight") << QList<int>{0} << 0 << "WeightEstimatorInputs"
                              << "ReadingPanel" << weight << weight << 0 << spec << QStringList{};
    QTest::newRow("1 gemstone") << QList<int>{1} << 1 << "GemstoneEstimatorInputs"
                                << "ReadingPanel" << gem << gem << 1 << spec << QStringList{};
    QTest::newRow("2 dictionary") << QList<int>{2} << 2 << "DictionarySideMenu"
                                  << "DictionaryFilterBar"
                                  << "DictionaryDetail"
                                  << "" << 2 << "Search Results" << QStringList{};
    QTest::newRow("3 report") << QList<int>{3} << 3 << "WeightEstimatorInputs"
                              << "ReadingPanel" << report << report << 3 << spec << QStringList{};
    QTest::newRow("4 tutorial in weight")
        << QList<int>{4} << 0 << "WeightEstimatorInputs"
        << "ReadingPanel" << weight << weight << 0 << spec << QStringList{"GuideViewer:Tutorial"};
    QTest::newRow("4 tutorial in report")
        << QList<int>{3, 4} << 3 << "WeightEstimatorInputs"
        << "ReadingPanel" << report << report << 3 << spec << QStringList{"GuideViewer:Tutorial"};
    QTest::newRow("5 contact in report") << QList<int>{3, 5} << 3 << "WeightEstimatorInputs"
                                         << "ReadingPanel" << report << report << 3 << spec
                                         << QStringList{"ContactUs:Technical Support"};
    QTest::newRow("5 contact in gemstone")
        << QList<int>{1, 5} << 1 << "GemstoneEstimatorInputs"
        << "ReadingPanel" << gem << gem << 1 << spec << QStringList{"ContactUs:Technical Support"};
    QTest::newRow("4 tutorial in dictionary")
        << QList<int>{2, 4} << 2 << "DictionarySideMenu"
        << "DictionaryFilterBar"
        << "DictionaryDetail"
        << "" << 2 << "Search Results" << QStringList{"GuideViewer:Tutorial"};
    QTest::newRow("6 identify") << QList<int>{6} << 6 << "IdentifyInputs"
                                << "ReadingPanel"
                                << "IdentifyDetail"
                                << "IdentifyInputs" << 6 << spec << QStringList{};
    // The register needs no gauge reading: no receiver.
    QTest::newRow("7 stones") << QList<int>{7} << 7 << "StonesSideMenu"
                              << "StoneSearchBar"
                              << "StonesDetail"
                              << "" << 7 << spec << QStringList{};
    // Outside 0..7: nothing changes, but the reading panel has lost its receiver until the next
    // entry.
    QTest::newRow("8 unknown") << QList<int>{1, 8} << 1 << "GemstoneEstimatorInputs"
                               << "ReadingPanel" << gem << "" << 1 << spec << QStringList{};
    QTest::newRow("-1 unknown") << QList<int>{3, -1} << 3 << "WeightEstimatorInputs"
                                << "ReadingPanel" << report << "" << 3 << spec << QStringList{};
}

void tst_HomeScreen::navigation()
{
    QFETCH(QList<int>, tags);
    QFETCH(int, mode);
    QFETCH(QString, side);
    QFETCH(QString, top);
    QFETCH(QString, detail);
    QFETCH(QString, readingReceiver);
    QFETCH(int, border);
    QFETCH(QString, caption);
    QFETCH(QStringList, presented);

    HomeScreen& home = *m_home;
    for (int tag : tags) {
        if (tag < 0 || tag > 7)
            QTest::ignoreMessage(QtInfoMsg, "No Item selected");
        home.openTool(tag);
    }
    settle();

    QCOMPARE(home.mode(), mode);
    QCOMPARE(home.currentSideMenu()->objectName(), side);
    QCOMPARE(home.currentTopScreen()->objectName(), top);
    QCOMPARE(home.currentDetail()->objectName(), detail);
    QCOMPARE(home.currentDetail()->parentWidget(),
             home.findChild<QWidget*>(QStringLiteral("detailContainer")));
    QCOMPARE(home.currentSideMenu()->parentWidget(),
             home.findChild<QWidget*>(QStringLiteral("sideMenuContainer")));
    QCOMPARE(home.currentTopScreen()->parentWidget(),
             home.findChild<QWidget*>(QStringLiteral("readingContainer")));
    QCOMPARE(home.measurementReceiver() ? home.measurementReceiver()->objectName() : QString(),
             readingReceiver);
    QCOMPARE(home.gaugeStatusPanel()->lblSpecification->text(), caption);
    QCOMPARE(m_presented, presented);

    const QFrame* borders[] = {home.findChild<QFrame*>(QStringLiteral("border0")),
                               home.findChild<QFrame*>(QStringLiteral("border1")),
                               home.findChild<QFrame*>(QStringLiteral("border2")),
                               home.findChild<QFrame*>(QStringLiteral("border3")),
                               home.findChild<QFrame*>(QStringLiteral("border4")),
                               home.findChild<QFrame*>(QStringLiteral("border5")),
                               home.findChild<QFrame*>(QStringLiteral("border6")),
                               home.findChild<QFrame*>(QStringLiteral("border7"))};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(!borders[i]->isHidden(), i == border);
    QCOMPARE(home.weightEstimatorInputs()->addRemoveContainer->isHidden(), mode != 3);
}

void tst_HomeScreen::sameToolTwiceDoesNotReembed()
{
    HomeScreen& home = *m_home;
    struct ParentChanges : QObject
    {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::ParentChange)
                ++count;
            return false;
        }
    } changes;
    for (QWidget* screen : {static_cast<QWidget*>(home.weightEstimatorDetail()),
                            static_cast<QWidget*>(home.weightEstimatorInputs()),
                            static_cast<QWidget*>(home.readingPanel())})
        screen->installEventFilter(&changes);

    home.openTool(HomeScreen::WeightEstimator);
    settle();
    QCOMPARE(changes.count, 0);
    QVERIFY(!home.findChild<QFrame*>(QStringLiteral("border0"))->isHidden());

    // Weight -> Report moves only the detail view; the side menu and reading strip stay put.
    home.openTool(HomeScreen::Report);
    settle();
    QCOMPARE(changes.count, 1);
    QCOMPARE(home.weightEstimatorDetail()->parentWidget(), &home);
    QVERIFY(home.weightEstimatorDetail()->isHidden());
}

void tst_HomeScreen::fieldsSurviveSwitchingTools()
{
    HomeScreen& home = *m_home;
    WeightEstimatorInputs* weightMenu = home.weightEstimatorInputs();
    GemstoneEstimatorInputs* gemMenu = home.gemstoneEstimatorInputs();
    weightMenu->txtfPricePerCarat->setText("150");
    weightMenu->dropdownShape->setCurrentIndex(4);
    home.openTool(HomeScreen::GemstoneEstimator);
    gemMenu->txtfWeight->setText("1.25");
    for (int tag : {2, 3, 0, 1}) {
        home.openTool(tag);
        settle();
    }
    QCOMPARE(home.weightEstimatorInputs(), weightMenu);
    QCOMPARE(weightMenu->txtfPricePerCarat->text(), QStringLiteral("150"));
    QCOMPARE(weightMenu->dropdownShape->currentIndex(), 4);
    QCOMPARE(home.gemstoneEstimatorInputs(), gemMenu);
    QCOMPARE(gemMenu->txtfWeight->text(), QStringLiteral("1.25"));
}

void tst_HomeScreen::enabledState_data()
{
    QTest::addColumn<QList<int>>("tags");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("detail");
    // Status panel buttons, each "E" enabled / "-" disabled, then "v" visible / "h" hidden for
    // Report and Record.
    QTest::addColumn<QString>("clearAll");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("disconnect");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("record");

    QTest::newRow("weight, not connected") << QList<int>{0} << false << "off"
                                           << "off"
                                           << "off"
                                           << "-"
                                           << "E"
                                           << "-"
                                           << "-v"
                                           << "-h";
    QTest::newRow("weight, connected") << QList<int>{0} << true << "on"
                                       << "on"
                                       << "on"
                                       << "E"
                                       << "-"
                                       << "E"
                                       << "Ev"
                                       << "-h";
    QTest::newRow("gemstone, not connected") << QList<int>{1} << false << "off"
                                             << "off"
                                             << "off"
                                             << "-"
                                             << "E"
                                             << "-"
                                             << "-h"
                                             << "-v";
    QTest::newRow("gemstone, connected") << QList<int>{1} << true << "on"
                                         << "on"
                                         << "on"
                                         << "E"
                                         << "-"
                                         << "E"
                                         << "-h"
                                         << "Ev";
    QTest::newRow("dictionary, not connected") << QList<int>{2} << false << "on"
                                               << "on"
                                               << "on"
                                               << "-"
                                               << "E"
                                               << "-"
                                               << "-v"
                                               << "-h";
    QTest::newRow("dictionary, connected") << QList<int>{2} << true << "on"
                                           << "on"
                                           << "on"
                                           << "E"
                                           << "-"
                                           << "E"
                                           << "-v"
                                           << "-h";
    // The report's Undo and Redo stay disabled with nothing to undo or redo: "mixed".
    QTest::newRow("report, not connected") << QList<int>{3} << false << "off"
                                           << "off"
                                           << "mixed"
                                           << "-"
                                           << "E"
                                           << "-"
                                           << "-v"
                                           << "-h";
    QTest::newRow("report, connected") << QList<int>{3} << true << "on"
                                       << "on"
                                       << "mixed"
                                       << "E"
                                       << "-"
                                       << "E"
                                       << "-v"
                                       << "-h";
    QTest::newRow("dictionary then weight, not connected") << QList<int>{2, 0} << false << "off"
                                                           << "off"
                                                           << "off"
                                                           << "-"
                                                           << "E"
                                                           << "-"
                                                           << "-v"
                                                           << "-h";
    QTest::newRow("report then weight, not connected") << QList<int>{3, 0} << false << "off"
                                                       << "off"
                                                       << "off"
                                                       << "-"
                                                       << "E"
                                                       << "-"
                                                       << "-v"
                                                       << "-h";
    QTest::newRow("weight then dictionary, not connected") << QList<int>{0, 2} << false << "on"
                                                           << "on"
                                                           << "on"
                                                           << "-"
                                                           << "E"
                                                           << "-"
                                                           << "-v"
                                                           << "-h";
    QTest::newRow("report then gemstone, connected") << QList<int>{3, 1} << true << "on"
                                                     << "on"
                                                     << "on"
                                                     << "E"
                                                     << "-"
                                                     << "E"
                                                     << "-h"
                                                     << "Ev";
}

void tst_HomeScreen::enabledState()
{
    QFETCH(QList<int>, tags);
    QFETCH(bool, connected);
    QFETCH(QString, side);
    QFETCH(QString, top);
    QFETCH(QString, detail);
    QFETCH(QString, clearAll);
    QFETCH(QString, connect);
    QFETCH(QString, disconnect);
    QFETCH(QString, report);
    QFETCH(QString, record);

    HomeScreen& home = *m_home;
    if (connected) {
        QVERIFY(installGauge());
        m_context.connector().connectDataToDevice();
        QVERIFY(home.deviceConnectFlag());
    }
    for (int tag : tags)
        home.openTool(tag);
    settle();

    const auto flag = [](const QWidget* w) { return QString(w->isEnabled() ? "E" : "-"); };
    const auto flagShown = [&](const QWidget* w) { return flag(w) + (w->isHidden() ? "h" : "v"); };
    GaugeStatusPanel* status = home.gaugeStatusPanel();
    QCOMPARE(controlsState(home.findChild<QWidget*>(QStringLiteral("sideMenuContainer"))), side);
    QCOMPARE(controlsState(home.findChild<QWidget*>(QStringLiteral("readingContainer"))), top);
    QCOMPARE(controlsState(home.findChild<QWidget*>(QStringLiteral("detailContainer"))), detail);
    QCOMPARE(flag(status->btnClearAll), clearAll);
    QCOMPARE(flag(status->btnConnect), connect);
    QCOMPARE(flag(status->btnDisconnect), disconnect);
    QCOMPARE(flagShown(status->btnReport), report);
    QCOMPARE(flagShown(status->btnRecord), record);
}

void tst_HomeScreen::roundLocksLengthAfterConnecting_data()
{
    QTest::addColumn<int>("tag");
    QTest::newRow("weight") << 0;
    QTest::newRow("gemstone") << 1;
    QTest::newRow("report") << 3;
}

void tst_HomeScreen::roundLocksLengthAfterConnecting()
{
    QFETCH(int, tag);
    HomeScreen& home = *m_home;
    home.openTool(tag);
    settle();
    QComboBox* shapes = tag == 1 ? home.gemstoneEstimatorInputs()->dropdownShape
                                 : home.weightEstimatorInputs()->dropdownShape;
    QLineEdit* length = tag == 1 ? home.gemstoneEstimatorInputs()->txtfLength
                                 : home.weightEstimatorInputs()->txtfLength;
    shapes->setCurrentIndex(6);
    QCOMPARE(shapes->currentText(), QStringLiteral("Round"));

    QVERIFY(installGauge());
    m_context.connector().connectDataToDevice();
    settle();
    QVERIFY(!length->isEnabled());
    QCOMPARE(controlsState(home.findChild<QWidget*>(QStringLiteral("sideMenuContainer"))),
             QStringLiteral("mixed"));
    // Only the length was off: another shape unlocks it.
    shapes->setCurrentIndex(4);
    QVERIFY(length->isEnabled());
    QCOMPARE(controlsState(home.findChild<QWidget*>(QStringLiteral("sideMenuContainer"))),
             QStringLiteral("on"));
}

void tst_HomeScreen::shortcutsAndTabOrder()
{
    AppContext context;
    WindowController window(context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    HomeScreen* home = window.homeScreen();
    settle();
    QCOMPARE(window.windowTitle(), QStringLiteral("GemGauge"));
    for (int tag : {3, 1, 2, 0}) {
        QTest::keyClick(&window, Qt::Key(Qt::Key_1 + tag), Qt::ControlModifier);
        settle();
        QCOMPARE(home->mode(), tag);
    }
    QTest::keyClick(&window, Qt::Key_5, Qt::ControlModifier);
    settle();
    QCOMPARE(home->mode(), int(HomeScreen::Identify));
    QTest::keyClick(&window, Qt::Key_6, Qt::ControlModifier);
    settle();
    QCOMPARE(home->mode(), int(HomeScreen::Stones));
    QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier);
    settle();

    // Tab goes from the tool's inputs to the reading strip before the status panel.
    const QWidget* readingFirst = home->readingPanel()->dropdownValues;
    const QWidget* statusFirst = home->gaugeStatusPanel()->btnConnect;
    const QWidget* w = home->weightEstimatorInputs()->dropdownGemstone;
    for (int steps = 0; steps < 200 && w != readingFirst && w != statusFirst; ++steps)
        w = w->nextInFocusChain();
    QCOMPARE(w, readingFirst);
}

void tst_HomeScreen::closestStonesAndIdentifyRecord()
{
    // The gemstone estimator's 1.00 ct round of 6.50 x 3.90 mm: no catalogue range holds its
    // S.G. of 3.18 as diamond, but Diamond is the closest stone.
    HomeScreen& home = *m_home;
    GemstoneEstimatorInputs* menu = home.gemstoneEstimatorInputs();
    menu->dropdownShape->setCurrentIndex(6);
    m_context.gemstoneDimensions.setWidth(QStringLiteral("6.5"));
    m_context.gemstoneDimensions.setDepth(QStringLiteral("3.9"));
    menu->txtfWeight->setText(QStringLiteral("1.00"));
    const AlertPresenter previous =
        setAlertPresenter([](const QString&, const QString&, AlertStyle) {});
    menu->calculateAction();
    const QList<SpeciesGroup>& closest = home.gemstoneEstimatorDetail()->closestStones();
    QCOMPARE(closest.size(), 10);
    QCOMPARE(closest.first().stones.first().stone.StoneName, QStringLiteral("Diamond"));
    QCOMPARE(home.gemstoneEstimatorDetail()->treeClosestStones->topLevelItem(0)->text(1),
             QStringLiteral("Diamond (2 stones)"));
    // the matching is unchanged
    QVERIFY(!menu->matchedGemstones().contains(closest.first().stones.first().stone));

    // Identify takes the estimator's measurement and ranks it; its Record names the candidates.
    home.openTool(HomeScreen::Identify);
    IdentifyInputs* identify = home.identifyInputs();
    Q_EMIT identify->estimatorMeasurementRequested(); // the button, while the gauge is away
    QCOMPARE(identify->txtfWidth->text(), QStringLiteral("6.5"));
    QCOMPARE(identify->txtfWeight->text(), QStringLiteral("1.00"));
    identify->identifyAction();
    QCOMPARE(home.identifyDetail()->candidates().first().stone.StoneName,
             QStringLiteral("Diamond"));
    QSignalSpy added(&m_context.events, &AppEvents::recordAdded);
    Q_EMIT m_context.events.identifyRecordRequested();
    QCOMPARE(added.size(), 1);
    const RecordPtr record = added.first().first().value<RecordPtr>();
    // Dimensions alone tie diamond with every stone whose range holds its S.G. as cut: the
    // whole tie is named, the natural and most traded stone first.
    QVERIFY2(record->stoneName()->startsWith(QStringLiteral("Diamond; ")),
             qPrintable(*record->stoneName()));
    QVERIFY(record->stoneName()->contains(QStringLiteral("; Synthetic Diamond")));
    QCOMPARE(record->diameter(), std::optional<QString>(QStringLiteral("6.5")));
    setAlertPresenter(previous);
}

void tst_HomeScreen::wholeWindowWithSimulatedGauge()
{
    m_home.reset();
    AppContext context;
    SimulatedGaugeBackend* gauge = installGauge(context.connector());
    QVERIFY(gauge);
    WindowController window(context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    HomeScreen* home = window.homeScreen();
    settle();
    GaugeStatusPanel* status = home->gaugeStatusPanel();
    ReadingPanel* panel = home->readingPanel();
    WeightEstimatorDetail* detail = home->weightEstimatorDetail();
    QCOMPARE(home->mode(), 0);
    QVERIFY(!panel->btnEnter->isEnabled());

    QTest::mouseClick(status->btnConnect, Qt::LeftButton);
    settle();
    QCOMPARE(status->lblDeviceStatus->text(), QStringLiteral("Connected"));
    QVERIFY(panel->btnEnter->isEnabled());
    QVERIFY(detail->txtfLength->isEnabled());

    const std::pair<int, QString> readings[] = {{1234, "12.34"}, {567, "5.67"}, {389, "3.89"}};
    QLineEdit* fields[] = {detail->txtfLength, detail->txtfWidth, detail->txtfDepth};
    for (int i = 0; i < 3; ++i) {
        gauge->setPosition(readings[i].first);
        gauge->measure();
        QTRY_COMPARE(panel->txtfMeasurementValue->text(), readings[i].second);
        QCOMPARE(context.reading.text(), readings[i].second);
        panel->dropdownValues->setCurrentIndex(i);
        QTest::mouseClick(panel->btnEnter, Qt::LeftButton);
        QCOMPARE(fields[i]->text(), readings[i].second);
    }

    QTest::mouseClick(status->btnDisconnect, Qt::LeftButton);
    settle();
    QCOMPARE(status->lblDeviceStatus->text(), QStringLiteral("Disconnected"));
    QCOMPARE(panel->txtfMeasurementValue->text(), QStringLiteral("0.00"));
    QVERIFY(!panel->btnEnter->isEnabled());
    QVERIFY(!detail->txtfLength->isEnabled());
    QVERIFY(status->btnConnect->isEnabled());
    QCOMPARE(detail->txtfDepth->text(), QStringLiteral("3.89")); // entries outlive the link
}

QTEST_MAIN(tst_HomeScreen)
#include "tst_HomeScreen.moc"
