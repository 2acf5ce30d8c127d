#include "AlertRecorder.h"
#include "core/report/RecordListModel.h"
#include "device/HIDDeviceConnector.h"
#include "device/SimulatedGaugeBackend.h"
#include "ui/estimators/RefinedEstimateView.h"
#include "ui/estimators/WeightEstimatorDetail.h"
#include "ui/estimators/WeightEstimatorInputs.h"
#include "ui/home/AppContext.h"
#include "ui/home/GaugeStatusPanel.h"
#include "ui/home/HomeScreen.h"
#include "ui/home/ReadingPanel.h"
#include "ui/home/WindowController.h"
#include "ui/widgets/DimensionFields.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>

// A stone measured through the whole window with the simulated gauge: each Enter hands the
// reading over and moves the reading strip on to the next dimension.
class tst_MeasuringFlow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void readingGoesWhereAssignToSaysAfterSwitchingWindows_data();
    void readingGoesWhereAssignToSaysAfterSwitchingWindows();
    void threeReadingsThreeEnters_data();
    void threeReadingsThreeEnters();
    void spaceEntersOutsideTextFields();
    void marquiseDiamondShowsTheRefinedBlock();

private:
    void measure(int hundredths, const QString& text);
    void chooseStoneAndShape(const QString& stone, const QString& shape);

    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<WindowController> m_window;
    HomeScreen* m_home = nullptr;
    SimulatedGaugeBackend* m_gauge = nullptr;
    ReadingPanel* m_panel = nullptr;
    WeightEstimatorInputs* m_menu = nullptr;
    WeightEstimatorDetail* m_detail = nullptr;
};

namespace {

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

void tst_MeasuringFlow::init()
{
    m_context = std::make_unique<AppContext>();
    m_context->connector().setBackend(std::make_unique<SimulatedGaugeBackend>());
    m_gauge = qobject_cast<SimulatedGaugeBackend*>(m_context->connector().backend());
    QVERIFY(m_gauge);
    m_window = std::make_unique<WindowController>(*m_context);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_home = m_window->homeScreen();
    settle();
    m_panel = m_home->readingPanel();
    m_menu = m_home->weightEstimatorInputs();
    m_detail = m_home->weightEstimatorDetail();
    QCOMPARE(m_home->mode(), 0);
    QTest::mouseClick(m_home->gaugeStatusPanel()->btnConnect, Qt::LeftButton);
    settle();
    QVERIFY(m_panel->btnEnter->isEnabled());
}

void tst_MeasuringFlow::cleanup()
{
    m_window.reset();
    m_context->connector().disconnectDataToDevice();
    settle();
    m_context.reset();
}

void tst_MeasuringFlow::measure(int hundredths, const QString& text)
{
    m_gauge->setPosition(hundredths);
    m_gauge->measure();
    QTRY_COMPARE(m_panel->txtfMeasurementValue->text(), text);
}

void tst_MeasuringFlow::chooseStoneAndShape(const QString& stone, const QString& shape)
{
    m_menu->dropdownGemstone->setCurrentIndex(m_menu->dropdownGemstone->findText(stone));
    m_menu->dropdownShape->setCurrentIndex(m_menu->dropdownShape->findText(shape));
    settle();
    QCOMPARE(m_menu->selectedShape()->name, shape);
}

void tst_MeasuringFlow::readingGoesWhereAssignToSaysAfterSwitchingWindows_data()
{
    QTest::addColumn<bool>("throughPopup");
    QTest::newRow("another window, then back") << false;
    QTest::newRow("a popup opened and closed") << true;
}

// The user clicks into a dimension, takes a reading, and between Measure and Enter the window
// loses and regains the focus (another program, the gauge's own window, a popup): the focus the
// window gives back to that field must not move "Assign to" back to it.
void tst_MeasuringFlow::readingGoesWhereAssignToSaysAfterSwitchingWindows()
{
    QFETCH(bool, throughPopup);
    chooseStoneAndShape(QStringLiteral("Spinel"), QStringLiteral("Oval"));
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    const auto leaveAndComeBack = [&] {
        if (throughPopup) {
            QMenu menu(m_window.get());
            menu.addAction(QStringLiteral("Copy"));
            menu.popup(m_detail->txtfWidth->mapToGlobal(QPoint(4, 4)));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            menu.close();
        } else {
            elsewhere.show();
            elsewhere.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
            m_window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        }
        settle();
    };

    // A click into Min Dia. is the user's choice: "Assign to" follows it.
    QTest::mouseClick(m_detail->txtfWidth, Qt::LeftButton);
    QVERIFY(m_detail->txtfWidth->hasFocus());
    QCOMPARE(m_panel->dropdownValues->currentText(), QStringLiteral("Min Dia."));
    measure(600, "6.00");
    leaveAndComeBack();
    QCOMPARE(m_panel->dropdownValues->currentText(), QStringLiteral("Min Dia."));
    m_panel->btnEnter->click();
    QCOMPARE(m_detail->txtfWidth->text(), QStringLiteral("6.00"));
    QCOMPARE(m_panel->dropdownValues->currentText(), QStringLiteral("Depth"));
    // The field the reading went to lights up for a moment, in both views; the others do not.
    const auto* detailFields = m_detail->findChild<DimensionFields*>();
    const auto* menuFields = m_menu->findChild<DimensionFields*>();
    QVERIFY(detailFields && menuFields);
    QVERIFY(detailFields->isFlashing(DimensionType::width));
    QVERIFY(menuFields->isFlashing(DimensionType::width));
    QVERIFY(!detailFields->isFlashing(DimensionType::depth));
    QVERIFY(!detailFields->isFlashing(DimensionType::length));

    // Second reading: the focus comes back to Min Dia. but the reading is the depth.
    measure(400, "4.00");
    leaveAndComeBack();
    QVERIFY(m_detail->txtfWidth->hasFocus());
    QCOMPARE(m_panel->dropdownValues->currentText(), QStringLiteral("Depth"));
    m_panel->btnEnter->click();
    QCOMPARE(m_detail->txtfWidth->text(), QStringLiteral("6.00"));
    QCOMPARE(m_detail->txtfDepth->text(), QStringLiteral("4.00"));
    QCOMPARE(m_menu->txtfDepth->text(), QStringLiteral("4.00"));

    QVERIFY(detailFields->isFlashing(DimensionType::depth));
    QVERIFY(menuFields->isFlashing(DimensionType::depth));
    QTRY_VERIFY_WITH_TIMEOUT(!detailFields->isFlashing(DimensionType::depth), 5000);
    QVERIFY(!m_detail->txtfDepth->testAttribute(Qt::WA_SetPalette));

    // A Tab into a field is the user's choice again.
    QTest::keyClick(m_detail->txtfWidth, Qt::Key_Backtab);
    QCOMPARE(m_panel->dropdownValues->currentText(), QStringLiteral("Max Dia."));
}

void tst_MeasuringFlow::threeReadingsThreeEnters_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("fields"); // length, width, depth after the three Enters

    QTest::newRow("straight: Emerald") << "Emerald" << QStringList{"Length", "Width", "Depth"}
                                       << QStringList{"9.01", "6.02", "4.03"};
    QTest::newRow("oval") << "Oval" << QStringList{"Max Dia.", "Min Dia.", "Depth"}
                          << QStringList{"9.01", "6.02", "4.03"};
    // Two dimensions: the third Enter wraps to the diameter again.
    QTest::newRow("round") << "Round" << QStringList{"Diameter", "Depth"}
                           << QStringList{"", "6.02", "4.03"};
}

void tst_MeasuringFlow::threeReadingsThreeEnters()
{
    QFETCH(QString, shape);
    QFETCH(QStringList, items);
    QFETCH(QStringList, fields);

    chooseStoneAndShape(QStringLiteral("Spinel"), shape);
    QCOMPARE(m_panel->dropdownValues->count(), items.size());
    QCOMPARE(m_panel->dropdownValues->currentIndex(), 0);

    const std::pair<int, QString> readings[] = {{901, "9.01"}, {602, "6.02"}, {403, "4.03"}};
    const std::pair<int, QString> roundReadings[] = {{601, "6.01"}, {403, "4.03"}, {602, "6.02"}};
    const bool round = shape == u"Round";
    m_panel->dropdownValues->setFocus();
    for (int i = 0; i < 3; ++i) {
        const auto& reading = round ? roundReadings[i] : readings[i];
        measure(reading.first, reading.second);
        QCOMPARE(m_panel->dropdownValues->currentText(), items.at(i % items.size()));
        QTest::keyClick(m_panel->dropdownValues, Qt::Key_Return);
        QCOMPARE(m_panel->dropdownValues->currentIndex(), (i + 1) % items.size());
    }
    // Both views show the values in order; the selection is back at the first dimension.
    QCOMPARE(m_detail->txtfLength->text(), fields.at(0));
    QCOMPARE(m_detail->txtfWidth->text(), fields.at(1));
    QCOMPARE(m_detail->txtfDepth->text(), fields.at(2));
    QCOMPARE(m_menu->txtfDiameter->text(), fields.at(1));
    QCOMPARE(m_menu->txtfDepth->text(), fields.at(2));
}

void tst_MeasuringFlow::spaceEntersOutsideTextFields()
{
    chooseStoneAndShape(QStringLiteral("Spinel"), QStringLiteral("Pear"));
    QVERIFY(m_panel->findChild<QLabel*>("lblEnterHint")->isVisible());
    QCOMPARE(m_panel->findChild<QLabel*>("lblEnterHint")->text(), QStringLiteral("Enter (Space)"));

    // Focus on a button of the window, not in the strip: Space still takes the reading.
    m_menu->btnCalculate->setFocus();
    measure(812, "8.12");
    QTest::keyClick(m_menu->btnCalculate, Qt::Key_Space);
    QCOMPARE(m_detail->txtfLength->text(), QStringLiteral("8.12"));
    QCOMPARE(m_panel->dropdownValues->currentText(), QStringLiteral("Width"));

    // In a text field Space is typed (and refused by the number rule), the reading stays put.
    AlertRecorder alerts;
    m_menu->txtfPricePerCarat->setFocus();
    measure(555, "5.55");
    QTest::keyClick(m_menu->txtfPricePerCarat, Qt::Key_Space);
    QCOMPARE(m_detail->txtfWidth->text(), QString());
    QCOMPARE(m_panel->dropdownValues->currentText(), QStringLiteral("Width"));

    // In a dimension field Space is the strip's Enter: the reading goes to that field's
    // dimension, nothing is typed and nothing is refused.
    alerts.clear();
    m_detail->txtfDepth->setFocus();
    QCOMPARE(m_panel->dropdownValues->currentText(), QStringLiteral("Depth"));
    measure(402, "4.02");
    QTest::keyClick(m_detail->txtfDepth, Qt::Key_Space);
    QCOMPARE(m_detail->txtfDepth->text(), QStringLiteral("4.02"));
    QCOMPARE(m_menu->txtfDepth->text(), QStringLiteral("4.02"));
    QCOMPARE(alerts.count(), 0);

    // Without the gauge there is no reading to take, and still no space in the field.
    QTest::mouseClick(m_home->gaugeStatusPanel()->btnDisconnect, Qt::LeftButton);
    settle();
    m_detail->txtfDepth->setEnabled(true);
    m_detail->txtfDepth->setFocus();
    QTest::keyClick(m_detail->txtfDepth, Qt::Key_Space);
    QCOMPARE(m_detail->txtfDepth->text(), QStringLiteral("4.02"));
    QCOMPARE(alerts.count(), 0);
}

void tst_MeasuringFlow::marquiseDiamondShowsTheRefinedBlock()
{
    AlertRecorder alerts;
    chooseStoneAndShape(QStringLiteral("Diamond"), QStringLiteral("Marquise"));
    m_panel->dropdownValues->setFocus();
    for (const auto& [hundredths, text] :
         {std::pair{1000, QStringLiteral("10.00")}, std::pair{500, QStringLiteral("5.00")},
          std::pair{300, QStringLiteral("3.00")}}) {
        measure(hundredths, text);
        QTest::keyClick(m_panel->dropdownValues, Qt::Key_Return);
    }
    m_menu->txtfPricePerCarat->setText(QStringLiteral("4000"));
    m_menu->refinedView->dropdownGirdle->setCurrentIndex(
        int(WeightCorrections::GirdleClass::Thick));
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);

    // The estimator's figure is unchanged; the refined one follows L/W 2.00 and the thick girdle.
    QCOMPARE(m_menu->txtfWeight->text(), QStringLiteral("0.83"));
    RefinedEstimateView* refined = m_menu->refinedView;
    QCOMPARE(refined->lblRefinedWeight->text(), QStringLiteral("0.89 ct"));
    QCOMPARE(refined->lblRatio->text(), QStringLiteral("2.00"));
    QVERIFY(refined->lblRange->text().endsWith(" ct"));
    QVERIFY(refined->lblWarning->isVisible());
    QVERIFY(refined->lblWarning->text().contains("0.90 ct"));

    // Report: the record carries the refined figures beside its own.
    QTest::mouseClick(m_home->gaugeStatusPanel()->btnReport, Qt::LeftButton);
    QCOMPARE(m_context->records.recordList().size(), 1);
    const RecordPtr record = m_context->records.recordList().constFirst();
    QCOMPARE(record->weight(), QStringLiteral("0.83"));
    QCOMPARE(record->refined().weight, QStringLiteral("0.89"));
    QCOMPARE(record->refined().girdle, QStringLiteral("Thick"));
    QCOMPARE(record->refined().adjust, QStringLiteral("0.0"));
}

QTEST_MAIN(tst_MeasuringFlow)
#include "tst_MeasuringFlow.moc"
