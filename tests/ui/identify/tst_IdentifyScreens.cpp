#include "AlertRecorder.h"

#include "device/HIDDeviceConnector.h"
#include "device/SimulatedGaugeBackend.h"
#include "ui/home/AppContext.h"
#include "ui/home/HomeScreen.h"
#include "ui/home/ReadingPanel.h"
#include "ui/identify/IdentifyDetail.h"
#include "ui/identify/IdentifyInputs.h"
#include "ui/widgets/FocusAwareTextField.h"
#include "ui/widgets/RankedStonesTable.h"

#include "core/register/Stone.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

#include <memory>

namespace {

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void typeInto(QLineEdit* field, const QString& text)
{
    field->selectAll();
    if (!field->text().isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

} // namespace

// The Identify tool on the real screens with the shipped catalogue and the simulated gauge.
class tst_IdentifyScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void changedInputEmptiesCandidates_data();
    void changedInputEmptiesCandidates();
    void impossibleReadingsAlert_data();
    void impossibleReadingsAlert();
    void overTheLimitBox();
    void balanceResolutionIsRemembered();
    void pyropeWithTheBalance_data();
    void pyropeWithTheBalance();
    void tiesAreShownAsTies();
    void enterWithoutDimensionsKeepsTheInputs();
    void recordIsConfirmedAsSuccess();
    void colourNamesTheVarietyAndRecordKeepsIt();
    void spotReadingOfAnAggregate();

private:
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<HomeScreen> m_home;
    SimulatedGaugeBackend* m_gauge = nullptr;
    IdentifyInputs* m_menu = nullptr;
    IdentifyDetail* m_detail = nullptr;
};

void tst_IdentifyScreens::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_context = std::make_unique<AppContext>();
    auto& connector = m_context->connector();
    connector.setBackend(std::make_unique<SimulatedGaugeBackend>());
    m_gauge = qobject_cast<SimulatedGaugeBackend*>(connector.backend());
    connector.connectDataToDevice();
    m_home = std::make_unique<HomeScreen>(*m_context);
    m_home->resize(1280, 800);
    m_home->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_home.get()));
    settle();
    m_home->openTool(HomeScreen::Identify);
    settle();
    m_menu = m_home->identifyInputs();
    m_detail = m_home->identifyDetail();
}

void tst_IdentifyScreens::cleanup()
{
    m_home.reset();
    m_context->connector().disconnectDataToDevice();
    settle();
    m_context.reset();
    QLocale::setDefault(QLocale::c());
}

void tst_IdentifyScreens::changedInputEmptiesCandidates_data()
{
    QTest::addColumn<QString>("input");
    for (const char* input : {"shape", "width", "depth", "weight", "sg", "air", "water", "balance",
                              "ri 1", "ri 2", "birefringence", "optic", "hardness", "gauge"})
        QTest::newRow(input) << QString::fromLatin1(input);
}

void tst_IdentifyScreens::changedInputEmptiesCandidates()
{
    QFETCH(QString, input);

    // A quartz: round 6.5 x 3.9 mm of 0.75 ct, weighed in water, with its optics.
    m_menu->dropdownShape->setCurrentIndex(m_menu->dropdownShape->findText("Round"));
    typeInto(m_menu->txtfWidth, "6.5");
    typeInto(m_menu->txtfDepth, "3.9");
    typeInto(m_menu->txtfWeight, "0.75");
    typeInto(m_menu->txtfWeightInAir, "0.75");
    typeInto(m_menu->txtfWeightInWater, "0.467");
    typeInto(m_menu->txtfRI1, "1.544");
    typeInto(m_menu->txtfRI2, "1.553");
    typeInto(m_menu->txtfBirefringence, "0.009");
    m_menu->dropdownOptic->setCurrentIndex(m_menu->dropdownOptic->findText("uniaxial"));
    typeInto(m_menu->txtfHardness, "7");
    AlertRecorder alerts;
    QTest::mouseClick(m_menu->btnIdentify, Qt::LeftButton);
    QCOMPARE(alerts.count(), 0);
    QVERIFY(!m_detail->candidates().isEmpty());

    if (input == u"shape") {
        m_menu->dropdownShape->setCurrentIndex(m_menu->dropdownShape->findText("Oval"));
    } else if (input == u"width") {
        typeInto(m_menu->txtfWidth, "6.6");
    } else if (input == u"depth") {
        typeInto(m_menu->txtfDepth, "4.0");
    } else if (input == u"weight") {
        typeInto(m_menu->txtfWeight, "0.76");
    } else if (input == u"sg") {
        typeInto(m_menu->txtfSG, "2.65");
    } else if (input == u"air") {
        typeInto(m_menu->txtfWeightInAir, "0.76");
    } else if (input == u"water") {
        typeInto(m_menu->txtfWeightInWater, "0.47");
    } else if (input == u"balance") {
        typeInto(m_menu->txtfBalance, "0.001");
    } else if (input == u"ri 1") {
        typeInto(m_menu->txtfRI1, "1.545");
    } else if (input == u"ri 2") {
        typeInto(m_menu->txtfRI2, "1.554");
    } else if (input == u"birefringence") {
        typeInto(m_menu->txtfBirefringence, "0.008");
    } else if (input == u"optic") {
        m_menu->dropdownOptic->setCurrentIndex(m_menu->dropdownOptic->findText("biaxial"));
    } else if (input == u"hardness") {
        typeInto(m_menu->txtfHardness, "6");
    } else {
        ReadingPanel* panel = m_home->readingPanel();
        m_gauge->setPosition(400);
        m_gauge->measure();
        QTRY_COMPARE(panel->txtfMeasurementValue->text(), QStringLiteral("4.00"));
        panel->dropdownValues->setCurrentIndex(panel->dropdownValues->count() - 1);
        QTest::mouseClick(panel->btnEnter, Qt::LeftButton);
        QCOMPARE(m_menu->txtfDepth->text(), QStringLiteral("4.00"));
    }

    QVERIFY(m_menu->result().isEmpty());
    QVERIFY(m_detail->candidates().isEmpty());
    QSignalSpy added(&m_context->events, &AppEvents::recordAdded);
    Q_EMIT m_context->events.identifyRecordRequested();
    QCOMPARE(alerts.last().message, QStringLiteral("Please insert all value"));
    QCOMPARE(added.size(), 0);
}

void tst_IdentifyScreens::impossibleReadingsAlert_data()
{
    // Field names and texts typed, then the alert's message.
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("optic");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("marked"); // the fields marked as holding the refused reading

    QTest::newRow("R.I. 3.5") << QStringList{"txtfRI1", "3.5"} << ""
                              << "An R.I. of 3.500 cannot be: readings lie between 1.30 and 3.30 "
                                 "(above 1.81, give \"over the limit\" or a reflectance meter's "
                                 "value)."
                              << QStringList{"txtfRI1"};
    QTest::newRow("second R.I. 0.5, first empty")
        << QStringList{"txtfRI2", "0.5"} << ""
        << "An R.I. of 0.500 cannot be: readings lie between 1.30 and 3.30 (above 1.81, give "
           "\"over the limit\" or a reflectance meter's value)."
        << QStringList{"txtfRI2"};
    QTest::newRow("S.G. 25") << QStringList{"txtfSG", "25"} << ""
                             << "An S.G. of 25.00 cannot be: gems lie between 1.00 and 8.00."
                             << QStringList{"txtfSG"};
    QTest::newRow("hydrostatic S.G. 50")
        << QStringList{"txtfWeightInAir", "1.00", "txtfWeightInWater", "0.98"} << ""
        << "The weights in air and in water give an S.G. of 50.00, which cannot be: gems lie "
           "between 1.00 and 8.00. Check the weighings."
        << QStringList{"txtfWeightInAir", "txtfWeightInWater"};
    QTest::newRow("hardness 15") << QStringList{"txtfHardness", "15"} << ""
                                 << "A hardness of 15 cannot be: the Mohs scale runs from 1 to 10."
                                 << QStringList{"txtfHardness"};
    QTest::newRow("isotropic with a birefringence")
        << QStringList{"txtfRI1", "1.718", "txtfBirefringence", "0.009"} << "isotropic"
        << "An isotropic stone has no birefringence: 0.009 was given."
        << QStringList{"dropdownOptic", "txtfBirefringence"};
    QTest::newRow("birefringence against the pair")
        << QStringList{"txtfRI1", "1.544", "txtfRI2", "1.553", "txtfBirefringence", "0.040"} << ""
        << "The birefringence 0.040 does not match the difference of the R.I. readings, 0.009."
        << QStringList{"txtfBirefringence", "txtfRI1", "txtfRI2"};
    QTest::newRow("balance 0") << QStringList{"txtfRI1", "1.544", "txtfBalance", "0"} << ""
                               << "The balance's resolution must be a positive number of carats."
                               << QStringList{"txtfBalance"};
    QTest::newRow("not a number") << QStringList{"txtfHardness", "."} << ""
                                  << "Please insert number only!" << QStringList{"txtfHardness"};
}

void tst_IdentifyScreens::impossibleReadingsAlert()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, optic);
    QFETCH(QString, message);

    // A sound identification first, so that a refused one is seen not to leave it standing.
    typeInto(m_menu->txtfRI1, "1.544");
    QTest::mouseClick(m_menu->btnIdentify, Qt::LeftButton);
    QVERIFY(!m_detail->candidates().isEmpty());
    typeInto(m_menu->txtfRI1, "");
    for (qsizetype i = 0; i + 1 < typed.size(); i += 2) {
        auto* field = m_menu->findChild<QLineEdit*>(typed.at(i));
        QVERIFY2(field, qPrintable(typed.at(i)));
        typeInto(field, typed.at(i + 1));
    }
    if (!optic.isEmpty())
        m_menu->dropdownOptic->setCurrentIndex(m_menu->dropdownOptic->findText(optic));

    AlertRecorder alerts;
    QTest::mouseClick(m_menu->btnIdentify, Qt::LeftButton);
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(alerts.last().title, QStringLiteral("Warning"));
    QCOMPARE(alerts.last().message, message);
    QVERIFY(m_detail->candidates().isEmpty());

    // The fields that hold the reading are marked, no other; each mark goes when its field is
    // edited.
    QFETCH(QStringList, marked);
    for (QWidget* widget : m_menu->findChildren<QWidget*>()) {
        if (!widget->objectName().isEmpty())
            QCOMPARE(IdentifyInputs::isMarkedRefused(widget),
                     marked.contains(widget->objectName()));
    }
    for (const QString& name : marked) {
        QWidget* widget = m_menu->findChild<QWidget*>(name);
        QVERIFY(!widget->styleSheet().isEmpty());
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            QTest::keyClick(edit, Qt::Key_Backspace);
        else if (auto* box = qobject_cast<QComboBox*>(widget))
            box->setCurrentIndex(0);
        QVERIFY2(!IdentifyInputs::isMarkedRefused(widget), qPrintable(name));
        QVERIFY(widget->styleSheet().isEmpty());
    }
}

void tst_IdentifyScreens::overTheLimitBox()
{
    // A diamond: no edge on the refractometer, S.G. 3.52.
    m_menu->chkOverTheLimit->setChecked(true);
    typeInto(m_menu->txtfSG, "3.52");
    AlertRecorder alerts;
    QTest::mouseClick(m_menu->btnIdentify, Qt::LeftButton);
    QCOMPARE(alerts.count(), 0);
    QCOMPARE(m_detail->candidates().first().stone.StoneName, QStringLiteral("Diamond"));
    QVERIFY(m_detail->txtDetail->toPlainText().contains(QStringLiteral("over the limit")));

    // Unticking it changes the inputs: the candidates go.
    m_menu->chkOverTheLimit->setChecked(false);
    QVERIFY(m_detail->candidates().isEmpty());

    // With two readings there is no room for it.
    m_menu->chkOverTheLimit->setChecked(true);
    typeInto(m_menu->txtfRI1, "1.60");
    typeInto(m_menu->txtfRI2, "1.70");
    QTest::mouseClick(m_menu->btnIdentify, Qt::LeftButton);
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(alerts.last().message,
             QStringLiteral("Over the limit leaves room for one R.I. reading only."));
}

void tst_IdentifyScreens::balanceResolutionIsRemembered()
{
    // Two decimals until the user says otherwise; a typed resolution goes into the settings and
    // comes back into a new screen.
    QCOMPARE(m_menu->txtfBalance->text(), QStringLiteral("0.01"));
    typeInto(m_menu->txtfBalance, "0.001");
    QCOMPARE(m_context->settings.balanceResolution(), QStringLiteral("0.001"));
    m_home.reset();
    m_home = std::make_unique<HomeScreen>(*m_context);
    m_home->gemstoneEstimatorInputs();
    QCOMPARE(m_home->identifyInputs()->txtfBalance->text(), QStringLiteral("0.001"));
    // Clear All keeps it: it belongs to the balance, not to the stone.
    Q_EMIT m_context->events.clearAllRequested();
    QCOMPARE(m_home->identifyInputs()->txtfBalance->text(), QStringLiteral("0.001"));
}

void tst_IdentifyScreens::pyropeWithTheBalance_data()
{
    QTest::addColumn<QString>("balance");
    QTest::addColumn<bool>("typed"); // the S.G. typed with the weight instead of weighed

    QTest::newRow("0.01 ct, weighed") << "0.01" << false;
    QTest::newRow("0.001 ct, weighed") << "0.001" << false;
    QTest::newRow("0.01 ct, typed") << "0.01" << true;
}

void tst_IdentifyScreens::pyropeWithTheBalance()
{
    QFETCH(QString, balance);
    QFETCH(bool, typed);
    // R.I. 1.746, 1.600 ct in air and 1.177 ct in water (S.G. 3.78), hardness 7.25.
    typeInto(m_menu->txtfBalance, balance);
    typeInto(m_menu->txtfRI1, "1.746");
    typeInto(m_menu->txtfHardness, "7.25");
    if (typed) {
        typeInto(m_menu->txtfWeight, "1.600"); // no dimensions: the stone's weight
        typeInto(m_menu->txtfSG, "3.78");
    } else {
        typeInto(m_menu->txtfWeightInAir, "1.600");
        typeInto(m_menu->txtfWeightInWater, "1.177");
    }
    AlertRecorder alerts;
    QTest::mouseClick(m_menu->btnIdentify, Qt::LeftButton);
    QCOMPARE(alerts.count(), 0);
    QStringList names;
    for (const RankedStone& ranked : m_detail->candidates())
        names << ranked.stone.StoneName;
    QVERIFY2(names.indexOf("Pyrope") >= 0 && (names.indexOf("Hessonite") < 0 ||
                                              names.indexOf("Pyrope") < names.indexOf("Hessonite")),
             qPrintable(names.join(", ")));
}

void tst_IdentifyScreens::tiesAreShownAsTies()
{
    // Quartz's R.I., S.G. and optic character: its varieties cannot be told apart and tie at
    // 100, every one shown, never cut at ten.
    typeInto(m_menu->txtfRI1, "1.544");
    typeInto(m_menu->txtfRI2, "1.553");
    typeInto(m_menu->txtfSG, "2.65");
    m_menu->dropdownOptic->setCurrentIndex(m_menu->dropdownOptic->findText("uniaxial"));
    QTest::mouseClick(m_menu->btnIdentify, Qt::LeftButton);
    const QList<RankedStone>& candidates = m_detail->candidates();
    const int tied = StoneRanker::leadingTie(candidates);
    QVERIFY2(tied > 1, qPrintable(QString::number(tied)));
    QVERIFY(candidates.size() >= tied);
    QVERIFY(!m_detail->lblTie->isHidden());
    QCOMPARE(m_detail->lblTie->text(), QStringLiteral("%1 stones tie at 100").arg(tied));
    QVERIFY(!m_detail->lblNaturalNote->isHidden());
    QCOMPARE(m_detail->tblCandidates->rowCount(), candidates.size());

    // Readings that only cubic zirconia fits: no tie line.
    typeInto(m_menu->txtfRI1, "");
    typeInto(m_menu->txtfRI2, "");
    typeInto(m_menu->txtfSG, "5.80");
    m_menu->dropdownOptic->setCurrentIndex(m_menu->dropdownOptic->findText("isotropic"));
    m_menu->chkOverTheLimit->setChecked(true);
    QTest::mouseClick(m_menu->btnIdentify, Qt::LeftButton);
    QCOMPARE(m_detail->candidates().first().stone.StoneName, QStringLiteral("Cubic Zirconia"));
    QCOMPARE(StoneRanker::leadingTie(m_detail->candidates()), 1);
    QVERIFY(m_detail->lblTie->isHidden());
    Q_EMIT m_context->events.clearAllRequested();
    QVERIFY(m_detail->lblTie->isHidden());
    QVERIFY(m_detail->lblNaturalNote->isHidden());
}

// "(no dimensions)" leaves "Assign to" empty: Enter must not guess the length.
void tst_IdentifyScreens::enterWithoutDimensionsKeepsTheInputs()
{
    m_menu->dropdownShape->setCurrentIndex(m_menu->dropdownShape->findText("Round"));
    typeInto(m_menu->txtfWidth, "6.5");
    typeInto(m_menu->txtfDepth, "3.9");
    m_menu->dropdownShape->setCurrentIndex(0);
    settle();
    ReadingPanel* panel = m_home->readingPanel();
    QCOMPARE(panel->dropdownValues->count(), 0);
    QVERIFY(!m_menu->txtfLength->isEnabled() || m_menu->txtfLength->text().isEmpty());
    const QString length = m_menu->txtfLength->text();
    const qsizetype candidates = m_detail->candidates().size();

    m_gauge->setPosition(777);
    m_gauge->measure();
    QTRY_COMPARE(panel->txtfMeasurementValue->text(), QStringLiteral("7.77"));
    QTest::mouseClick(panel->btnEnter, Qt::LeftButton);
    QCOMPARE(m_menu->txtfLength->text(), length);
    QCOMPARE(m_menu->txtfWidth->text(), QStringLiteral("6.5"));
    QCOMPARE(m_detail->candidates().size(), candidates);
    QVERIFY(panel->lblNote->isVisible());
}

void tst_IdentifyScreens::recordIsConfirmedAsSuccess()
{
    m_menu->dropdownShape->setCurrentIndex(m_menu->dropdownShape->findText("Round"));
    typeInto(m_menu->txtfWidth, "6.5");
    typeInto(m_menu->txtfDepth, "3.9");
    typeInto(m_menu->txtfWeight, "0.75");
    typeInto(m_menu->txtfRI1, "1.544");
    AlertRecorder alerts;
    QTest::mouseClick(m_menu->btnIdentify, Qt::LeftButton);
    QVERIFY(!m_detail->candidates().isEmpty());
    QSignalSpy added(&m_context->events, &AppEvents::recordAdded);
    Q_EMIT m_context->events.identifyRecordRequested();
    QCOMPARE(added.size(), 1);
    // The same confirmation as the estimators': information, not a warning.
    QCOMPARE(alerts.last().title, QStringLiteral("Success"));
    QCOMPARE(alerts.last().style, AlertStyle::Informational);
}

void tst_IdentifyScreens::colourNamesTheVarietyAndRecordKeepsIt()
{
    // Corundum's constants without a colour: its varieties tie and the stone is "Corundum".
    typeInto(m_menu->txtfRI1, "1.762");
    typeInto(m_menu->txtfRI2, "1.770");
    typeInto(m_menu->txtfSG, "4.00");
    m_menu->dropdownOptic->setCurrentIndex(m_menu->dropdownOptic->findText("uniaxial"));
    AlertRecorder alerts;
    QTest::mouseClick(m_menu->btnIdentify, Qt::LeftButton);
    QCOMPARE(m_menu->verdict().species, QStringLiteral("Corundum"));
    QCOMPARE(m_menu->verdict().variety, QString());
    QVERIFY(!m_detail->lblVerdict->isHidden());
    QVERIFY(m_detail->lblVerdict->text().contains(QStringLiteral("Corundum")));
    Stone stone;
    QString reportName;
    int recorded = 0;
    connect(m_menu, &IdentifyInputs::stoneRecorded, this,
            [&](const Stone& s, const RecordPtr& record) {
                stone = s;
                reportName = record->stoneName().value_or(QString());
                ++recorded;
            });
    m_menu->addRecord();
    QCOMPARE(recorded, 1);
    QCOMPARE(stone.species, QStringLiteral("Corundum"));
    QCOMPARE(stone.variety, QString());
    QVERIFY(stone.colourFamilies.isEmpty());
    QVERIFY2(reportName.startsWith(u"Corundum"), qPrintable(reportName));

    // Red names the variety; choosing it empties the candidates first.
    m_menu->dropdownColour->setCurrentIndex(m_menu->dropdownColour->findData("red"));
    QVERIFY(m_detail->candidates().isEmpty());
    QVERIFY(m_detail->lblVerdict->isHidden());
    QTest::mouseClick(m_menu->btnIdentify, Qt::LeftButton);
    QCOMPARE(m_detail->candidates().first().stone.StoneName, QStringLiteral("Ruby"));
    QCOMPARE(m_menu->verdict().colours, QList<ColourFamily>{ColourFamily::Red});
    m_menu->addRecord();
    QCOMPARE(recorded, 2);
    QCOMPARE(stone.species, QStringLiteral("Corundum"));
    QCOMPARE(stone.variety, QStringLiteral("Ruby"));
    QVERIFY(stone.identifyReadings.contains(QStringLiteral("red")));
    QCOMPARE(stone.colourFamilies, QList<ColourFamily>{ColourFamily::Red});

    // A colour-change chrysoberyl: alexandrite, and the register's phenomenon.
    Q_EMIT m_context->events.clearAllRequested();
    QVERIFY(m_menu->verdict().isEmpty());
    typeInto(m_menu->txtfRI1, "1.746");
    typeInto(m_menu->txtfRI2, "1.755");
    typeInto(m_menu->txtfSG, "3.73");
    m_menu->dropdownColour->setCurrentIndex(m_menu->dropdownColour->findData("green"));
    m_menu->dropdownSecondColour->setCurrentIndex(m_menu->dropdownSecondColour->findData("red"));
    m_menu->dropdownPhenomenon->setCurrentIndex(
        m_menu->dropdownPhenomenon->findData("colour_change"));
    QTest::mouseClick(m_menu->btnIdentify, Qt::LeftButton);
    QCOMPARE(m_menu->verdict().variety, QStringLiteral("Alexandrite"));
    m_menu->addRecord();
    QCOMPARE(recorded, 3);
    QCOMPARE(stone.species, QStringLiteral("Chrysoberyl"));
    QCOMPARE(stone.variety, QStringLiteral("Alexandrite"));
    QCOMPARE(stone.phenomenon, std::optional<Phenomenon>(Phenomenon::ColourChange));
    QCOMPARE(stone.colourFamilies, (QList<ColourFamily>{ColourFamily::Green, ColourFamily::Red}));
    // Three "Successfully add to report" notices and no warning.
    QCOMPARE(alerts.count(), 3);
    for (const auto& alert : alerts.alerts())
        QCOMPARE(alert.message, QStringLiteral("Successfully add to report"));
}

void tst_IdentifyScreens::spotReadingOfAnAggregate()
{
    // A green cabochon: one spot reading, light in every position, S.G. 3.34.
    typeInto(m_menu->txtfRI1, "1.66");
    m_menu->chkSpot->setChecked(true);
    typeInto(m_menu->txtfSG, "3.34");
    m_menu->dropdownOptic->setCurrentIndex(m_menu->dropdownOptic->findText("aggregate"));
    m_menu->dropdownColour->setCurrentIndex(m_menu->dropdownColour->findData("green"));
    AlertRecorder alerts;
    QTest::mouseClick(m_menu->btnIdentify, Qt::LeftButton);
    QCOMPARE(alerts.count(), 0);
    QCOMPARE(m_detail->candidates().first().stone.StoneName, QStringLiteral("Jadeite"));

    // A spot reading is one reading: a second is refused, and the box is marked.
    typeInto(m_menu->txtfRI2, "1.67");
    QTest::mouseClick(m_menu->btnIdentify, Qt::LeftButton);
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(alerts.last().message, QStringLiteral("A spot reading gives one R.I."));
    QVERIFY(IdentifyInputs::isMarkedRefused(m_menu->chkSpot));
}

QTEST_MAIN(tst_IdentifyScreens)
#include "tst_IdentifyScreens.moc"
