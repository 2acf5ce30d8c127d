/*
 * Drives the weight estimator screens of a full home screen with simulated user input and checks
 * what the screens show, which alerts they raise and which records they produce. init builds an
 * AppContext with a small fixture catalogue and a simulated gauge, listens to recordAdded into
 * m_posted, builds the HomeScreen and connects the device; cleanup undoes this in reverse. Each
 * test works through the same widgets a user would: the free helpers choose combo entries and type
 * keystrokes, and the private enter fills a whole measurement. Results are read back from the line
 * edits, from an AlertRecorder made before the step under test, from m_posted and from the report
 * screen's record list. Data-driven tests pair each function with a _data function that supplies
 * its rows.
 */
#include "AlertRecorder.h"

#include "device/HIDDeviceConnector.h"
#include "device/SimulatedGaugeBackend.h"
#include "ui/estimators/RefinedEstimateView.h"
#include "ui/estimators/WeightEstimatorDetail.h"
#include "ui/estimators/WeightEstimatorInputs.h"
#include "ui/home/AppContext.h"
#include "ui/home/GaugeStatusPanel.h"
#include "ui/home/HomeScreen.h"
#include "ui/home/ReadingPanel.h"
#include "ui/report/ReportScreen.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Builds a Gemstone with only the id, name and S.G. text set, so the screens see exactly the
// fields the tests rely on.
Gemstone stone(const QString& id, const QString& name, const QString& sg)
{
    Gemstone g;
    g.StoneID = id;
    g.StoneName = name;
    g.SgAverage = sg;
    return g;
}

// A small catalogue, sorted by name as the shipped one is, with the S.G. values of the worked
// examples for diamond, moissanite and other species.
const QList<Gemstone>& fixtureCatalogue()
{
    // A function-local static, so the list is built once and the returned reference stays valid
    // across every test. The ids are not in name order, so checks on a posted id (for example "10"
    // for Beryl or "1" for Diamond) show the stone's own id and not its row.
    static const QList<Gemstone> catalogue = {
        stone("10", "Beryl", "2.72"),  stone("1", "Diamond", "3.52"),
        stone("20", "Garnet", "4.00"), stone("3", "Moissanite", "3.22"),
        stone("30", "Quartz", "2.65"), stone("40", "Spinel", "3.52"),
    };
    return catalogue;
}

// Two rounds of event processing, so events posted while the first round runs, such as queued
// signals that one reaction sends to another, are also handled before the test reads the screen.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void choose(QComboBox* box, const QString& text)
{
    // findText returns -1 when no entry has this text; the check below then fails and reports the
    // missing text.
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    // Setting the index emits the same change signals as a pick by the user, so the screen's
    // reactions, such as species rules and alerts, run as they would in use.
    box->setCurrentIndex(index);
}

// Types the text as the user would: over the whole current entry, one keystroke at a time.
void type(QLineEdit* field, const QString& text)
{
    // Key clicks into a disabled field would be dropped without notice, which would hide a wrong
    // assumption about which fields a shape allows; this check makes it a failure.
    QVERIFY(field->isEnabled());
    // With the old entry selected, the first keystroke replaces it rather than adding to it, and
    // each keystroke passes through the field's own text checks.
    field->selectAll();
    // keyClicks with an empty string would send nothing and leave the old entry, so an empty entry
    // is made by deleting the selection with Backspace.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

// Collects the item texts in order, so a whole dropdown can be compared with one QStringList.
QStringList items(const QComboBox* box)
{
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
        result << box->itemText(i);
    return result;
}

// The record as it was posted, before the report presents it and renumbers its id.
struct PostedRecord
{
    // Each field is optional, so a field the record leaves out (nullopt) stays distinct from an
    // empty string; recordWithoutStone relies on that for id and stone name.
    std::optional<QString> id, stoneName, shape, length, width, depth, weight, maxDia, minDia,
        diameter;
};

} // namespace

// Every test runs on a fresh home screen, since init and cleanup run around each one, including
// each row of a data-driven test.
class tst_WeightEstimatorScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void loadsWithFirstStoneAndShape();
    void speciesRules_data();
    void speciesRules();
    void stoneSearchByTyping_data();
    void stoneSearchByTyping();
    void mirroring_data();
    void mirroring();
    void focusPositions_data();
    void focusPositions();
    void clearAll();
    void workedExamples_data();
    void workedExamples();
    void ovalDiametersRefusedAndResultsEmptied();
    void resultFieldsCheckTheirText_data();
    void resultFieldsCheckTheirText();
    void recordChecks_data();
    void recordChecks();
    void recordFieldsByShapeGroup_data();
    void recordFieldsByShapeGroup();
    void recordWithoutStone();
    void twoRecordsInOrderFirstRowSelected();
    void reportModeAddAndRemove();
    void measureRoundDiamondWithGaugeAndReport();
    void changedInputEmptiesResults_data();
    void changedInputEmptiesResults();
    void reshapedDiamondIsNotReportedWithItsOldWeight();
    void resultsSurviveToolSwitch();
    void implausibleDimensionsKeepTheirWeightWithANote();

private:
    void makeHome();
    void enter(const QString& stoneName, const QString& shapeName, const QString& length,
               const QString& width, const QString& depth, const QString& pricePerCarat);

    // Owns the catalogue, the events, the connector and the shared dimension values; it must
    // outlive the home screen, so cleanup resets it last.
    std::unique_ptr<AppContext> m_context;
    // Rebuilt by makeHome, which a test may call again, for example after changing the locale or
    // the catalogue.
    std::unique_ptr<HomeScreen> m_home;
    // Owned by the connector after setBackend; kept as a typed pointer so tests can set a position
    // and trigger a measurement.
    SimulatedGaugeBackend* m_gauge = nullptr;
    // m_menu, m_detail and m_panel belong to the current home screen and are read again by
    // makeHome each time it is rebuilt, since the old ones go with the old screen.
    WeightEstimatorInputs* m_menu = nullptr;
    WeightEstimatorDetail* m_detail = nullptr;
    ReadingPanel* m_panel = nullptr;
    // Context object of the recordAdded connection; destroying it ends the connection, so cleanup
    // resets it before the context goes.
    std::unique_ptr<QObject> m_recordObserver;
    // Cleared in init, so each test counts only the records it posted itself.
    QList<PostedRecord> m_posted;
};

void tst_WeightEstimatorScreens::init()
{
    // The US locale makes '.' the decimal separator the screens expect; workedExamples switches to
    // German for its comma rows, and cleanup sets the C locale back.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_context = std::make_unique<AppContext>();
    // Set before makeHome, so the gemstone dropdown is filled from the fixture and not from an
    // empty catalogue.
    m_context->catalogue.setGemstones(fixtureCatalogue());
    // Connected before the report screen, so the record is seen exactly as it was added.
    m_posted.clear();
    m_recordObserver = std::make_unique<QObject>();
    // The lambda runs only while m_recordObserver is alive, so it never writes into m_posted after
    // cleanup has started tearing down.
    connect(&m_context->events, &AppEvents::recordAdded, m_recordObserver.get(),
            [this](const RecordPtr& record) {
                const Record& r = *record;
                // The values are copied out at the moment of posting, so later changes the report
                // makes to the same record do not reach these checks.
                m_posted << PostedRecord{r.id(),     r.stoneName(), r.shape(),  r.length(),
                                         r.width(),  r.depth(),     r.weight(), r.maxDia(),
                                         r.minDia(), r.diameter()};
            });
    auto& connector = m_context->connector();
    // setBackend takes the unique_ptr, so the connector owns the simulated backend from here on.
    connector.setBackend(std::make_unique<SimulatedGaugeBackend>());
    // qobject_cast turns the connector's backend back into the simulated type; it would be null if
    // the backend were of another type.
    m_gauge = qobject_cast<SimulatedGaugeBackend*>(connector.backend());
    // The home screen is built before the device connects, and the check after settle confirms
    // that the screen saw the connection.
    makeHome();
    connector.connectDataToDevice();
    settle();
    QVERIFY(m_home->deviceConnectFlag());
}

void tst_WeightEstimatorScreens::makeHome()
{
    // The old home screen is destroyed before the new one is made, so two screens never listen to
    // the same context at once.
    m_home.reset();
    m_home = std::make_unique<HomeScreen>(*m_context);
    m_home->resize(1280, 800);
    m_home->show();
    // An active window lets keyboard focus and QTest key clicks reach the widgets; the wait fails
    // the test if the window never becomes active.
    QApplication::setActiveWindow(m_home.get());
    QVERIFY(QTest::qWaitForWindowActive(m_home.get()));
    settle();
    // The sub-widget pointers are read only after the screen has started in mode 0.
    QCOMPARE(m_home->mode(), 0);
    m_menu = m_home->weightEstimatorInputs();
    m_detail = m_home->weightEstimatorDetail();
    m_panel = m_home->readingPanel();
}

void tst_WeightEstimatorScreens::cleanup()
{
    // Teardown order: the screen first, then the record observer, then the device is disconnected
    // and pending events are processed while the context still exists, and only then is the
    // context destroyed.
    m_home.reset();
    m_recordObserver.reset();
    m_context->connector().disconnectDataToDevice();
    settle();
    m_context.reset();
    QLocale::setDefault(QLocale::c());
}

// Takes the stone first and the shape second, because choosing a stone can force the shape (see
// speciesRules). Length is typed only where the shape allows it, so for Round the length argument
// is ignored; the width goes into the diameter field.
void tst_WeightEstimatorScreens::enter(const QString& stoneName, const QString& shapeName,
                                       const QString& length, const QString& width,
                                       const QString& depth, const QString& pricePerCarat)
{
    choose(m_menu->dropdownGemstone, stoneName);
    choose(m_menu->dropdownShape, shapeName);
    if (m_menu->isLengthEditable())
        type(m_menu->txtfLength, length);
    type(m_menu->txtfDiameter, width);
    type(m_menu->txtfDepth, depth);
    type(m_menu->txtfPricePerCarat, pricePerCarat);
}

void tst_WeightEstimatorScreens::loadsWithFirstStoneAndShape()
{
    // The dropdown shows the fixture in name order, and Beryl, its first entry, is selected at
    // start.
    QCOMPARE(items(m_menu->dropdownGemstone),
             (QStringList{"Beryl", "Diamond", "Garnet", "Moissanite", "Quartz", "Spinel"}));
    QCOMPARE(m_menu->dropdownShape->count(), 9);
    QCOMPARE(m_menu->selectedGemstone()->StoneName, QStringLiteral("Beryl"));
    QCOMPARE(m_menu->selectedShape()->name, QStringLiteral("Cushion"));
    // The detail view beside the menu and the reading panel follow the shape.
    QCOMPARE(m_detail->shape()->name, QStringLiteral("Cushion"));
    QCOMPARE(m_detail->shapeImageResource(), QStringLiteral(":/shapes/Cushion.svg"));
    // A non-round shape offers three dimensions to the reading panel.
    QCOMPARE(items(m_panel->dropdownValues), (QStringList{"Length", "Width", "Depth"}));
    // Price per carat starts as "0" and the reading as "0.00", the same defaults Clear All
    // restores.
    QCOMPARE(m_menu->txtfPricePerCarat->text(), QStringLiteral("0"));
    QCOMPARE(m_panel->txtfMeasurementValue->text(), QStringLiteral("0.00"));
}

void tst_WeightEstimatorScreens::speciesRules_data()
{
    QTest::addColumn<QString>("startShape");
    QTest::addColumn<QString>("stoneName");
    QTest::addColumn<QString>("pickedShape"); // empty: only the stone is chosen
    QTest::addColumn<QString>("alert");
    QTest::addColumn<QString>("shape");

    // Both messages are compared word for word, so they must match the screen's text exactly.
    const QString diamond = "Cabochon and Cushion shapes are unavailable for diamond";
    const QString moissanite = "Moissanite is available Weight Estiator Round shape only";
    // An empty alert column means no alert may appear; the last column is the shape the screens
    // must show at the end of the row.
    QTest::newRow("diamond moves cushion to round") << "Cushion"
                                                    << "Diamond"
                                                    << ""
                                                    << ""
                                                    << "Round";
    QTest::newRow("moissanite moves heart to round") << "Heart"
                                                     << "Moissanite"
                                                     << ""
                                                     << ""
                                                     << "Round";
    QTest::newRow("diamond refuses cabochon") << "Cushion"
                                              << "Diamond"
                                              << "Cabochon" << diamond << "Round";
    QTest::newRow("diamond refuses cushion") << "Oval"
                                             << "Diamond"
                                             << "Cushion" << diamond << "Round";
    QTest::newRow("diamond takes heart") << "Cushion"
                                         << "Diamond"
                                         << "Heart"
                                         << ""
                                         << "Heart";
    QTest::newRow("moissanite refuses oval") << "Cushion"
                                             << "Moissanite"
                                             << "Oval" << moissanite << "Round";
    QTest::newRow("other stone keeps its shape") << "Cabochon"
                                                 << "Garnet"
                                                 << ""
                                                 << ""
                                                 << "Cabochon";
    QTest::newRow("other stone takes cushion") << "Oval"
                                               << "Garnet"
                                               << "Cushion"
                                               << ""
                                               << "Cushion";
}

void tst_WeightEstimatorScreens::speciesRules()
{
    QFETCH(QString, startShape);
    QFETCH(QString, stoneName);
    QFETCH(QString, pickedShape);
    QFETCH(QString, alert);
    QFETCH(QString, shape);

    // The start shape is picked while Beryl, the first stone, is selected, which none of these
    // rows limits.
    choose(m_menu->dropdownShape, startShape);
    type(m_menu->txtfDepth, "4.2"); // a shape choice keeps the inputs
    // Made after the setup steps, so only alerts from the stone and shape choices below are
    // counted.
    AlertRecorder alerts;
    choose(m_menu->dropdownGemstone, stoneName);
    if (!pickedShape.isEmpty())
        choose(m_menu->dropdownShape, pickedShape);

    // A refused shape raises exactly one Warning and leaves Round selected, as in the rows where a
    // diamond refuses Cabochon or Cushion.
    if (alert.isEmpty()) {
        QCOMPARE(alerts.count(), 0);
    } else {
        QCOMPARE(alerts.count(), 1);
        QCOMPARE(alerts.last().title, QStringLiteral("Warning"));
        QCOMPARE(alerts.last().message, alert);
    }
    // Menu, detail view and picture must all agree on the final shape, whichever view changed it.
    QCOMPARE(m_menu->selectedGemstone()->StoneName, stoneName);
    QCOMPARE(m_menu->dropdownShape->currentText(), shape);
    QCOMPARE(m_menu->selectedShape()->name, shape);
    QCOMPARE(m_detail->shape()->name, shape);
    QCOMPARE(m_detail->shapeImageResource(), ":/shapes/" + shape + ".svg");
    QCOMPARE(m_menu->txtfDepth->text(), QStringLiteral("4.2"));

    // Round disables length, calls the width Diameter in both views, hides the length in the
    // detail view and leaves the reading panel two choices instead of three.
    const bool round = shape == "Round";
    QCOMPARE(m_menu->isLengthEditable(), !round);
    QCOMPARE(m_menu->txtfLength->isEnabled(), !round);
    QCOMPARE(m_menu->lblLength->text(), QStringLiteral("Length"));
    QCOMPARE(m_menu->lblDiameter->text(),
             round ? QStringLiteral("Diameter") : QStringLiteral("Width"));
    QCOMPARE(m_detail->lengthStackView->isHidden(), round);
    QCOMPARE(m_detail->lblWidth->text(),
             round ? QStringLiteral("Diameter") : QStringLiteral("Width"));
    QCOMPARE(m_panel->dropdownValues->count(), round ? 2 : 3);
}

void tst_WeightEstimatorScreens::stoneSearchByTyping_data()
{
    QTest::addColumn<QList<int>>("keys"); // keys pressed after the typed text
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stone");

    // A typed whole name matches in any case; a partial name such as "moiss" needs Down then
    // Return to take Moissanite from the completer list.
    QTest::newRow("whole name in any case") << QList<int>{Qt::Key_Return} << "garnet"
                                            << "Garnet";
    QTest::newRow("part of a name, picked from the list")
        << QList<int>{Qt::Key_Down, Qt::Key_Return} << "moiss"
        << "Moissanite";
    QTest::newRow("unknown name keeps the stone") << QList<int>{Qt::Key_Return} << "Unobtainium"
                                                  << "Quartz";
    QTest::newRow("unknown name, focus leaves") << QList<int>{Qt::Key_Tab} << "Kryptonite"
                                                << "Quartz";
}

void tst_WeightEstimatorScreens::stoneSearchByTyping()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, typed);
    QFETCH(QString, stone);

    // Quartz is selected first, so rows with an unknown name can show that the previous stone
    // stays.
    choose(m_menu->dropdownGemstone, "Quartz");
    QComboBox* box = m_menu->dropdownGemstone;
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // Selecting the whole entry makes the typed text replace "Quartz" instead of adding to it.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), typed);
    for (int key : keys) {
        // While the completer popup is shown it takes the keys, so each key goes there; otherwise
        // it goes to the focused widget, which is how Tab moves focus away.
        QWidget* target = box->completer()->popup()->isVisible() ? box->completer()->popup()
                                                                 : QApplication::focusWidget();
        QTest::keyClick(target, Qt::Key(key));
    }
    settle();

    QCOMPARE(box->currentText(), stone);
    QCOMPARE(m_menu->selectedGemstone()->StoneName, stone);
    // The item count matching the fixture shows that no typed text was inserted as a new stone.
    QCOMPARE(box->count(), fixtureCatalogue().size()); // nothing typed becomes a stone
}

void tst_WeightEstimatorScreens::mirroring_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("alert");

    // Each slot gets a plain "7" from both views; the wrong character and wrong separator rows
    // expect the whole entry to be dropped, which leaves the field empty.
    for (bool fromMenu : {true, false}) {
        const char* side = fromMenu ? "menu to detail" : "detail to menu";
        for (int slot = 0; slot < 3; ++slot)
            QTest::addRow("%s, slot %d", side, slot) << fromMenu << slot << "7"
                                                     << "7"
                                                     << "";
        QTest::addRow("%s, wrong character", side) << fromMenu << 1 << "6.5a"
                                                   << ""
                                                   << "Please insert number only!";
        QTest::addRow("%s, wrong separator", side) << fromMenu << 2 << "6,"
                                                   << ""
                                                   << "Please use '.' as decimals!";
    }
}

void tst_WeightEstimatorScreens::mirroring()
{
    QFETCH(bool, fromMenu);
    QFETCH(int, slot);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, alert);

    // Slot 0 is the length, 1 the width or diameter and 2 the depth, in the same order in the
    // menu, the detail view and the shared values.
    QLineEdit* const menuFields[] = {m_menu->txtfLength, m_menu->txtfDiameter, m_menu->txtfDepth};
    QLineEdit* const detailFields[] = {m_detail->txtfLength, m_detail->txtfWidth,
                                       m_detail->txtfDepth};
    const DimensionValues& values = m_context->weightDimensions;
    // Pointers to the strings the shared values return, so the checks below read the values as
    // they are after typing.
    const QString* const shared[] = {&values.length(), &values.width(), &values.depth()};

    AlertRecorder alerts;
    type(fromMenu ? menuFields[slot] : detailFields[slot], typed);
    QCOMPARE(menuFields[slot]->text(), shown);
    QCOMPARE(detailFields[slot]->text(), shown);
    QCOMPARE(*shared[slot], shown);
    QCOMPARE(alerts.count(), alert.isEmpty() ? 0 : 1);
    if (!alert.isEmpty()) {
        // Rejected input raises an alert with an empty title, unlike the species and oval
        // warnings.
        QCOMPARE(alerts.last().title, QString());
        QCOMPARE(alerts.last().message, alert);
    }
    // Only the typed slot changed.
    for (int other = 0; other < 3; ++other) {
        if (other != slot)
            QCOMPARE(detailFields[other]->text(), QString());
    }
}

void tst_WeightEstimatorScreens::focusPositions_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("inMenu");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("position");

    // The position is the index in the reading panel's dropdown. For Round there is no length
    // entry, so each slot sits one place lower: the diameter in slot 1 is position 0 and the depth
    // in slot 2 is position 1.
    for (bool inMenu : {true, false}) {
        const char* view = inMenu ? "menu" : "detail";
        QTest::addRow("%s heart length", view) << "Heart" << inMenu << 0 << 0;
        QTest::addRow("%s heart width", view) << "Heart" << inMenu << 1 << 1;
        QTest::addRow("%s heart depth", view) << "Heart" << inMenu << 2 << 2;
        QTest::addRow("%s oval min dia", view) << "Oval" << inMenu << 1 << 1;
        QTest::addRow("%s round diameter", view) << "Round" << inMenu << 1 << 0;
        QTest::addRow("%s round depth", view) << "Round" << inMenu << 2 << 1;
    }
}

void tst_WeightEstimatorScreens::focusPositions()
{
    QFETCH(QString, shape);
    QFETCH(bool, inMenu);
    QFETCH(int, slot);
    QFETCH(int, position);

    choose(m_menu->dropdownShape, shape);
    QLineEdit* const menuFields[] = {m_menu->txtfLength, m_menu->txtfDiameter, m_menu->txtfDepth};
    QLineEdit* const detailFields[] = {m_detail->txtfLength, m_detail->txtfWidth,
                                       m_detail->txtfDepth};
    QLineEdit* field = inMenu ? menuFields[slot] : detailFields[slot];

    // Focus goes first to the price field and the dropdown is cleared to -1, so the position read
    // below can only come from focusing the field under test.
    m_menu->txtfPricePerCarat->setFocus();
    QTRY_VERIFY(m_menu->txtfPricePerCarat->hasFocus());
    m_panel->dropdownValues->setCurrentIndex(-1);
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QCOMPARE(m_panel->dropdownValues->currentIndex(), position);
    // The selected dimension is still named by the slot, even where the dropdown position has
    // shifted.
    QCOMPARE(m_panel->selectedDimension(), DimensionType(slot));
}

void tst_WeightEstimatorScreens::clearAll()
{
    // The same oval garnet as the worked example, giving 1.63.
    enter("Garnet", "Oval", "8.0", "6.0", "4.0", "1250.5");
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
    QCOMPARE(m_menu->txtfWeight->text(), QStringLiteral("1.63"));

    QTest::mouseClick(m_home->gaugeStatusPanel()->btnClearAll, Qt::LeftButton);
    // Clear All empties every dimension and result field in both views and sets price per carat
    // back to "0".
    QLineEdit* const emptied[] = {m_menu->txtfLength,  m_menu->txtfDiameter, m_menu->txtfDepth,
                                  m_menu->txtfWeight,  m_menu->txtfPrice,    m_detail->txtfLength,
                                  m_detail->txtfWidth, m_detail->txtfDepth};
    for (QLineEdit* field : emptied)
        QCOMPARE(field->text(), QString());
    QCOMPARE(m_menu->txtfPricePerCarat->text(), QStringLiteral("0"));
    // Stone, shape, captions and picture stay.
    QCOMPARE(m_menu->selectedGemstone()->StoneName, QStringLiteral("Garnet"));
    // Oval calls its length Max Dia., and that caption is kept along with the stone and the
    // picture.
    QCOMPARE(m_menu->lblLength->text(), QStringLiteral("Max Dia."));
    QCOMPARE(m_detail->shapeImageResource(), QStringLiteral(":/shapes/Oval.svg"));
}

void tst_WeightEstimatorScreens::workedExamples_data()
{
    QTest::addColumn<bool>("commaLocale");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("stone");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("depth");
    QTest::addColumn<QString>("pricePerCarat");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("price");

    // The price in each row is the weight shown times the price per carat, for example 1.63 ×
    // 1250.5 = 2038.315 and 1.11 × 300 = 333.0; an empty price per carat gives 0.0. The comma rows
    // repeat the oval garnet and the round diamond with ',' as separator.
    QTest::newRow("round diamond") << false << "Round"
                                   << "Diamond"
                                   << ""
                                   << "6.5"
                                   << "3.9"
                                   << "5000"
                                   << "1.0"
                                   << "5000.0";
    QTest::newRow("round other") << false << "Round"
                                 << "Spinel"
                                 << ""
                                 << "6.5"
                                 << "3.9"
                                 << "300"
                                 << "1.11"
                                 << "333.0";
    QTest::newRow("oval other") << false << "Oval"
                                << "Garnet"
                                << "8.0"
                                << "6.0"
                                << "4.0"
                                << "1250.5"
                                << "1.63"
                                << "2038.315";
    QTest::newRow("oval diamond") << false << "Oval"
                                  << "Diamond"
                                  << "8.0"
                                  << "6.0"
                                  << "4.0"
                                  << "300"
                                  << "1.22"
                                  << "366.0";
    QTest::newRow("emerald other") << false << "Emerald"
                                   << "Beryl"
                                   << "8.0"
                                   << "6.0"
                                   << "4.0"
                                   << "5000"
                                   << "1.37"
                                   << "6850.0";
    QTest::newRow("cushion") << false << "Cushion"
                             << "Garnet"
                             << "7.0"
                             << "7.0"
                             << "5.0"
                             << "1250.5"
                             << "2.35"
                             << "2938.6748";
    QTest::newRow("heart diamond") << false << "Heart"
                                   << "Diamond"
                                   << "7.0"
                                   << "7.5"
                                   << "4.2"
                                   << "5000"
                                   << "1.32"
                                   << "6600.0005";
    QTest::newRow("cabochon") << false << "Cabochon"
                              << "Quartz"
                              << "10.0"
                              << "8.0"
                              << "5.0"
                              << "5000"
                              << "2.81"
                              << "14050.0";
    QTest::newRow("moissanite round") << false << "Round"
                                      << "Moissanite"
                                      << ""
                                      << "6.5"
                                      << "3.9"
                                      << "1000"
                                      << "0.92"
                                      << "920.0";
    QTest::newRow("empty price per carat") << false << "Round"
                                           << "Diamond"
                                           << ""
                                           << "6.5"
                                           << "3.9"
                                           << ""
                                           << "1.0"
                                           << "0.0";
    QTest::newRow("comma locale oval") << true << "Oval"
                                       << "Garnet"
                                       << "8,0"
                                       << "6,0"
                                       << "4,0"
                                       << "1250,5"
                                       << "1,63"
                                       << "2038,315";
    QTest::newRow("comma locale round diamond") << true << "Round"
                                                << "Diamond"
                                                << ""
                                                << "6,5"
                                                << "3,9"
                                                << "5000"
                                                << "1,0"
                                                << "5000,0";
}

void tst_WeightEstimatorScreens::workedExamples()
{
    QFETCH(bool, commaLocale);
    QFETCH(QString, shape);
    QFETCH(QString, stone);
    QFETCH(QString, length);
    QFETCH(QString, width);
    QFETCH(QString, depth);
    QFETCH(QString, pricePerCarat);
    QFETCH(QString, weight);
    QFETCH(QString, price);

    if (commaLocale) {
        // The screens take the separator when they are created.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The home screen is rebuilt so its screens are created under the German locale and take
        // ',' as separator.
        makeHome();
        QCOMPARE(m_menu->decimalSeparator, QStringLiteral(","));
    }
    AlertRecorder alerts;
    enter(stone, shape, length, width, depth, pricePerCarat);
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
    // None of the worked examples may raise an alert.
    QCOMPARE(alerts.count(), 0);
    QCOMPARE(m_menu->txtfWeight->text(), weight);
    QCOMPARE(m_menu->txtfPrice->text(), price);
}

void tst_WeightEstimatorScreens::ovalDiametersRefusedAndResultsEmptied()
{
    enter("Garnet", "Oval", "8.0", "6.0", "4.0", "1250.5");
    // Enter in the last dimension field calculates.
    QTest::keyClick(m_menu->txtfDepth, Qt::Key_Return);
    QCOMPARE(m_menu->txtfWeight->text(), QStringLiteral("1.63"));

    AlertRecorder alerts;
    // The width is typed in the detail view and mirrored into the menu; 8.1 is more than the 8.0
    // max diameter, so Calculate is refused.
    type(m_detail->txtfWidth, "8.1");
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(alerts.last().title, QStringLiteral("Warning"));
    QCOMPARE(alerts.last().message, QStringLiteral("Min.Dia. should not be more than Max.Dia."));
    // The width changed: the figures of the old one are gone, not kept.
    QCOMPARE(m_menu->txtfWeight->text(), QString());
    QCOMPARE(m_menu->txtfPrice->text(), QString());

    // Equal diameters are a valid oval.
    type(m_menu->txtfDiameter, "8.0");
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
    QCOMPARE(alerts.count(), 1);
    QVERIFY(m_menu->txtfWeight->text() != QStringLiteral("1.63"));

    // A missing dimension stops the calculation too.
    type(m_menu->txtfDepth, "");
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
    QCOMPARE(alerts.last().message, QStringLiteral("Please insert all value"));
    QCOMPARE(m_menu->txtfWeight->text(), QString());
}

void tst_WeightEstimatorScreens::resultFieldsCheckTheirText_data()
{
    QTest::addColumn<int>("field"); // 0 price per carat, 1 weight, 2 price
    // Typed one key at a time: the wrong key comes last, as the whole entry goes with it.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("alert");

    // The price field reports a comma as not a number, while the price per carat field reports it
    // as a wrong separator.
    QTest::newRow("price per carat") << 0 << "1250.5"
                                     << "1250.5"
                                     << "";
    QTest::newRow("price per carat, comma") << 0 << "1250,"
                                            << ""
                                            << "Please use '.' as decimals!";
    QTest::newRow("price per carat, letter") << 0 << "12x"
                                             << ""
                                             << "Please insert number only!";
    QTest::newRow("weight typed from the scale") << 1 << "1.02"
                                                 << "1.02"
                                                 << "";
    QTest::newRow("weight, minus") << 1 << "1-"
                                   << ""
                                   << "Please insert number only!";
    QTest::newRow("price, comma is not a number") << 2 << "12,"
                                                  << ""
                                                  << "Please insert number only!";
}

void tst_WeightEstimatorScreens::resultFieldsCheckTheirText()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, alert);

    // The field column indexes this array.
    QLineEdit* const fields[] = {m_menu->txtfPricePerCarat, m_menu->txtfWeight, m_menu->txtfPrice};
    AlertRecorder alerts;
    type(fields[field], typed);
    QCOMPARE(fields[field]->text(), kept);
    QCOMPARE(alerts.count(), alert.isEmpty() ? 0 : 1);
    if (!alert.isEmpty())
        QCOMPARE(alerts.last().message, alert);
}

void tst_WeightEstimatorScreens::recordChecks_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>(
        "emptied"); // -1 none; 0 length, 1 width, 2 depth, 3 price per carat, 4 weight, 5 price
    QTest::addColumn<bool>("passes");

    // Heart needs every field but the price. For Round the length is disabled and already empty,
    // so emptying it still passes.
    QTest::newRow("all filled") << "Heart" << -1 << true;
    QTest::newRow("price empty passes") << "Heart" << 5 << true;
    QTest::newRow("price per carat empty fails") << "Heart" << 3 << false;
    QTest::newRow("weight empty fails") << "Heart" << 4 << false;
    QTest::newRow("length empty fails") << "Heart" << 0 << false;
    QTest::newRow("width empty fails") << "Heart" << 1 << false;
    QTest::newRow("depth empty fails") << "Heart" << 2 << false;
    QTest::newRow("round needs no length") << "Round" << 0 << true;
}

void tst_WeightEstimatorScreens::recordChecks()
{
    QFETCH(QString, shape);
    QFETCH(int, emptied);
    QFETCH(bool, passes);

    // Garnet with these dimensions, then Calculate, so every field holds a value before one is
    // emptied.
    enter("Garnet", shape, "7.0", "7.5", "4.2", "5000");
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
    QLineEdit* const fields[] = {m_menu->txtfLength, m_menu->txtfDiameter,
                                 m_menu->txtfDepth,  m_menu->txtfPricePerCarat,
                                 m_menu->txtfWeight, m_menu->txtfPrice};
    if (emptied >= 0) {
        // A disabled field is not typed into; the check below still holds because it is already
        // empty, as the Round length is.
        if (fields[emptied]->isEnabled())
            type(fields[emptied], "");
        QCOMPARE(fields[emptied]->text(), QString());
    }

    AlertRecorder alerts;
    QPushButton* report = m_home->gaugeStatusPanel()->btnReport;
    QVERIFY(report->isEnabled());
    QTest::mouseClick(report, Qt::LeftButton);
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(alerts.last().title, passes ? QStringLiteral("Success") : QStringLiteral("Warning"));
    // Only a missing weight asks for Calculate; any other missing input for all values.
    const QString refusal = emptied == 4 ? QStringLiteral("The weight is not calculated for these "
                                                          "measurements. Press Calculate, then "
                                                          "add the stone again.")
                                         : QStringLiteral("Please insert all value");
    QCOMPARE(alerts.last().message,
             passes ? QStringLiteral("Successfully add to report") : refusal);
    // A refused entry reaches neither the report nor recordAdded.
    QCOMPARE(m_home->reportScreen()->recordList().size(), passes ? 1 : 0);
    QCOMPARE(m_posted.size(), passes ? 1 : 0);
    // The fields keep their values either way.
    QCOMPARE(m_menu->txtfDepth->text(), emptied == 2 ? QString() : QStringLiteral("4.2"));
}

void tst_WeightEstimatorScreens::recordFieldsByShapeGroup_data()
{
    QTest::addColumn<QString>("shape");
    // length, width, maxDia, minDia, diameter; "-" for an absent field.
    QTest::addColumn<QStringList>("fields");

    // Straight shapes keep length and width; Oval turns them into max and min diameter; Round
    // turns the width into the diameter and has no length.
    QTest::newRow("straight") << "Emerald" << QStringList{"8.0", "6.0", "-", "-", "-"};
    QTest::newRow("oval") << "Oval" << QStringList{"-", "-", "8.0", "6.0", "-"};
    QTest::newRow("round") << "Round" << QStringList{"-", "-", "-", "-", "6.0"};
}

void tst_WeightEstimatorScreens::recordFieldsByShapeGroup()
{
    QFETCH(QString, shape);
    QFETCH(QStringList, fields);

    enter("Beryl", shape, "8.0", "6.0", "4.0", "100");
    // Enter on the keypad calculates too, like Return.
    QTest::keyClick(m_menu->txtfDepth, Qt::Key_Enter);
    {
        AlertRecorder alerts;
        QTest::mouseClick(m_home->gaugeStatusPanel()->btnReport, Qt::LeftButton);
        QCOMPARE(alerts.last().title, QStringLiteral("Success"));
    }
    QCOMPARE(m_posted.size(), 1);
    const PostedRecord& r = m_posted.first();
    const auto text = [](const std::optional<QString>& v) {
        return v.value_or(QStringLiteral("-"));
    };
    // "10" is Beryl's id in the fixture.
    QCOMPARE(text(r.id), QStringLiteral("10"));
    QCOMPARE(text(r.stoneName), QStringLiteral("Beryl"));
    QCOMPARE(text(r.shape), shape);
    QCOMPARE(text(r.depth), QStringLiteral("4.0"));
    // The posted weight is the text the weight field shows after calculating.
    QCOMPARE(text(r.weight), m_menu->txtfWeight->text());
    QCOMPARE((QStringList{text(r.length), text(r.width), text(r.maxDia), text(r.minDia),
                          text(r.diameter)}),
             fields);
    // The report holds the very record that was posted.
    QCOMPARE(m_home->reportScreen()->recordList().size(), 1);
    QCOMPARE(m_home->reportScreen()->recordList().first()->shape(), r.shape);
}

void tst_WeightEstimatorScreens::recordWithoutStone()
{
    // A catalogue that came out empty leaves no stone to choose: S.G. 0, and records without id
    // or stone name.
    m_context->catalogue.setGemstones({});
    makeHome();
    m_context->connector().connectDataToDevice();
    settle();
    QCOMPARE(m_menu->dropdownGemstone->count(), 0);
    QVERIFY(!m_menu->selectedGemstone());

    choose(m_menu->dropdownShape, "Pear");
    type(m_menu->txtfLength, "8");
    type(m_menu->txtfDiameter, "6");
    type(m_menu->txtfDepth, "4");
    type(m_menu->txtfPricePerCarat, "100");
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
    // Weight and price still come out, as 0.0, without any alert being checked.
    QCOMPARE(m_menu->txtfWeight->text(), QStringLiteral("0.0"));
    QCOMPARE(m_menu->txtfPrice->text(), QStringLiteral("0.0"));

    AlertRecorder alerts;
    QTest::mouseClick(m_home->gaugeStatusPanel()->btnReport, Qt::LeftButton);
    QCOMPARE(alerts.last().title, QStringLiteral("Success"));
    QCOMPARE(m_posted.size(), 1);
    // Id and stone name are left out (nullopt), not posted as empty strings.
    QVERIFY(!m_posted.first().id);
    QVERIFY(!m_posted.first().stoneName);
    QCOMPARE(m_posted.first().shape, std::optional<QString>("Pear"));
    QCOMPARE(m_posted.first().length, std::optional<QString>("8"));
}

void tst_WeightEstimatorScreens::twoRecordsInOrderFirstRowSelected()
{
    ReportScreen* report = m_home->reportScreen();
    QPushButton* reportButton = m_home->gaugeStatusPanel()->btnReport;
    AlertRecorder alerts;
    enter("Garnet", "Heart", "7.0", "7.5", "4.2", "5000");
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
    QTest::mouseClick(reportButton, Qt::LeftButton);
    // Changing the depth empties the results, so Calculate runs again before the second Report.
    type(m_menu->txtfDepth, "3.1");
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
    QTest::mouseClick(reportButton, Qt::LeftButton);
    // Two Success alerts, one for each record.
    QCOMPARE(alerts.count(), 2);

    QCOMPARE(report->recordList().size(), 2);
    QCOMPARE(report->recordList().at(0)->depth(), std::optional<QString>("4.2"));
    QCOMPARE(report->recordList().at(1)->depth(), std::optional<QString>("3.1"));
    // After both adds exactly one row is selected, and it is the first.
    const QModelIndexList selected = report->reportTableView->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row(), 0);
    // Both records were added while the weight estimator was shown; the report shows them.
    m_home->openTool(HomeScreen::Report);
    settle();
    QCOMPARE(report->reportTableView->model()->rowCount(), 2);
}

void tst_WeightEstimatorScreens::reportModeAddAndRemove()
{
    ReportScreen* report = m_home->reportScreen();
    // The empty length is ignored, since enter does not type into the length field for Round.
    enter("Garnet", "Round", "", "6.5", "3.9", "300");
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);

    m_home->openTool(HomeScreen::Report);
    settle();
    // Opening the Report tool puts the menu into report mode and shows its Add and Remove buttons.
    QVERIFY(m_menu->isReportMode());
    QVERIFY(!m_menu->addRemoveContainer->isHidden());
    // The report, now beside the menu, was told the shape; the inputs survived the switch.
    QCOMPARE(report->shape()->name, QStringLiteral("Round"));
    QCOMPARE(report->txtfWidth->text(), QStringLiteral("6.5"));
    QVERIFY(!m_menu->txtfLength->isEnabled());

    AlertRecorder alerts;
    // Two clicks add two records with the same inputs, without any alert.
    QTest::mouseClick(m_menu->btnAdd, Qt::LeftButton);
    QTest::mouseClick(m_menu->btnAdd, Qt::LeftButton);
    QCOMPARE(alerts.count(), 0); // no confirmation for the add button
    QCOMPARE(report->recordList().size(), 2);
    QCOMPARE(report->recordList().first()->diameter(), std::optional<QString>("6.5"));
    // Records added this way skip recordAdded, so m_posted stays empty.
    QCOMPARE(m_posted.size(), 0); // handed over directly, not posted

    // One Remove click takes the list from two records to one.
    QTest::mouseClick(m_menu->btnRemove, Qt::LeftButton);
    QCOMPARE(report->recordList().size(), 1);

    // An incomplete entry is refused with the warning.
    type(m_menu->txtfDepth, "");
    QTest::mouseClick(m_menu->btnAdd, Qt::LeftButton);
    QCOMPARE(alerts.last().message, QStringLiteral("Please insert all value"));
    QCOMPARE(report->recordList().size(), 1);

    // Back in the weight estimator the detail view shows the menu's shape again.
    choose(m_menu->dropdownShape, "Pear");
    m_home->openTool(HomeScreen::WeightEstimator);
    settle();
    QVERIFY(!m_menu->isReportMode());
    QVERIFY(m_menu->addRemoveContainer->isHidden());
    QCOMPARE(m_detail->shape()->name, QStringLiteral("Pear"));
    QCOMPARE(items(m_panel->dropdownValues), (QStringList{"Length", "Width", "Depth"}));
}

void tst_WeightEstimatorScreens::measureRoundDiamondWithGaugeAndReport()
{
    GaugeStatusPanel* status = m_home->gaugeStatusPanel();
    // Choosing Diamond moves the default Cushion to Round, which leaves the reading panel only
    // Diameter and Depth.
    choose(m_menu->dropdownGemstone, "Diamond");
    QCOMPARE(m_menu->selectedShape()->name, QStringLiteral("Round"));
    QCOMPARE(items(m_panel->dropdownValues), (QStringList{"Diameter", "Depth"}));

    // Two readings from the gauge: the diameter (width slot) and the depth.
    const std::tuple<int, QString, int> readings[] = {{650, "6.50", 0}, {390, "3.90", 1}};
    for (const auto& [position, text, choice] : readings) {
        m_gauge->setPosition(position);
        m_gauge->measure();
        // QTRY_COMPARE waits, because the reading reaches the panel through the event loop.
        QTRY_COMPARE(m_panel->txtfMeasurementValue->text(), text);
        m_panel->dropdownValues->setCurrentIndex(choice);
        // Enter copies the panel's reading into the dimension chosen in the dropdown.
        QTest::mouseClick(m_panel->btnEnter, Qt::LeftButton);
    }
    QCOMPARE(m_menu->txtfDiameter->text(), QStringLiteral("6.50"));
    QCOMPARE(m_detail->txtfWidth->text(), QStringLiteral("6.50"));
    QCOMPARE(m_menu->txtfDepth->text(), QStringLiteral("3.90"));
    // The length stays empty, since Round has none.
    QCOMPARE(m_menu->txtfLength->text(), QString());

    type(m_menu->txtfPricePerCarat, "5000");
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
    // The same figures as the round diamond worked example: 1.0 carat and 1.0 × 5000 = 5000.0.
    QCOMPARE(m_menu->txtfWeight->text(), QStringLiteral("1.0"));
    QCOMPARE(m_menu->txtfPrice->text(), QStringLiteral("5000.0"));

    AlertRecorder alerts;
    QTest::mouseClick(status->btnReport, Qt::LeftButton);
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(alerts.last().title, QStringLiteral("Success"));
    QCOMPARE(alerts.last().message, QStringLiteral("Successfully add to report"));
    // The success alert uses the informational style.
    QCOMPARE(alerts.last().style, AlertStyle::Informational);

    const QList<RecordPtr>& list = m_home->reportScreen()->recordList();
    QCOMPARE(list.size(), 1);
    const Record& record = *list.first();
    QCOMPARE(record.stoneName(), std::optional<QString>("Diamond"));
    QCOMPARE(record.shape(), std::optional<QString>("Round"));
    QCOMPARE(record.diameter(), std::optional<QString>("6.50"));
    QCOMPARE(record.depth(), std::optional<QString>("3.90"));
    QCOMPARE(record.weight(), std::optional<QString>("1.0"));
    QVERIFY(!record.length() && !record.width() && !record.maxDia() && !record.minDia());
    // "1" is Diamond's id in the fixture.
    QCOMPARE(m_posted.first().id, std::optional<QString>("1"));
}

void tst_WeightEstimatorScreens::changedInputEmptiesResults_data()
{
    QTest::addColumn<QString>("input");

    // Each row names one input changed after a successful calculation.
    for (const char* input : {"stone", "shape", "length", "width", "depth", "detail depth",
                              "price per carat", "girdle", "adjust", "gauge reading"})
        QTest::newRow(input) << QString::fromLatin1(input);
}

void tst_WeightEstimatorScreens::changedInputEmptiesResults()
{
    QFETCH(QString, input);

    // A full calculation first, so weight, price and refined weight all show values before the
    // change.
    enter("Diamond", "Heart", "7.0", "7.5", "4.2", "5000");
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
    QVERIFY(!m_menu->txtfWeight->text().isEmpty());
    QVERIFY(!m_menu->txtfPrice->text().isEmpty());
    QVERIFY(m_menu->refinedView->lblRefinedWeight->text() != QStringLiteral("—"));

    if (input == u"stone") {
        choose(m_menu->dropdownGemstone, "Garnet");
    } else if (input == u"shape") {
        choose(m_menu->dropdownShape, "Pear");
    } else if (input == u"length") {
        type(m_menu->txtfLength, "7.1");
    } else if (input == u"width") {
        type(m_menu->txtfDiameter, "7.4");
    } else if (input == u"depth") {
        type(m_menu->txtfDepth, "4.3");
    } else if (input == u"detail depth") {
        type(m_detail->txtfDepth, "4.3");
    } else if (input == u"price per carat") {
        type(m_menu->txtfPricePerCarat, "6000");
    } else if (input == u"girdle") {
        // The girdle dropdown is indexed by the enum value.
        m_menu->refinedView->dropdownGirdle->setCurrentIndex(
            int(WeightCorrections::GirdleClass::Thick));
    } else if (input == u"adjust") {
        m_menu->refinedView->spinAdjust->setValue(5);
    } else {
        // Position 430 shows as 4.30, and index 2 is Depth because Heart offers three dimensions.
        m_gauge->setPosition(430);
        m_gauge->measure();
        QTRY_COMPARE(m_panel->txtfMeasurementValue->text(), QStringLiteral("4.30"));
        m_panel->dropdownValues->setCurrentIndex(2);
        QTest::mouseClick(m_panel->btnEnter, Qt::LeftButton);
        QCOMPARE(m_menu->txtfDepth->text(), QStringLiteral("4.30"));
    }

    // Nothing shown belongs to the old inputs.
    QCOMPARE(m_menu->txtfWeight->text(), QString());
    QCOMPARE(m_menu->txtfPrice->text(), QString());
    for (QLabel* label : {m_menu->refinedView->lblRefinedWeight, m_menu->refinedView->lblRange,
                          m_menu->refinedView->lblPriceRange})
        QCOMPARE(label->text(), QStringLiteral("—"));
    QVERIFY(m_menu->refinedView->lblWarning->isHidden());

    // Neither Report nor Add takes the inputs until Calculate runs again.
    AlertRecorder alerts;
    QTest::mouseClick(m_home->gaugeStatusPanel()->btnReport, Qt::LeftButton);
    QCOMPARE(alerts.count(), 1);
    QVERIFY(alerts.last().message.contains(QStringLiteral("Press Calculate")));
    // The Report tool is opened only to reach the Add button.
    m_home->openTool(HomeScreen::Report);
    settle();
    QTest::mouseClick(m_menu->btnAdd, Qt::LeftButton);
    QCOMPARE(alerts.count(), 2);
    QVERIFY(alerts.last().message.contains(QStringLiteral("Press Calculate")));
    QVERIFY(m_posted.isEmpty());
    QVERIFY(m_home->reportScreen()->recordList().isEmpty());
    m_home->openTool(HomeScreen::WeightEstimator);
    settle();

    // Calculating again restores the results, and Report then succeeds with one posted record.
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
    QVERIFY(!m_menu->txtfWeight->text().isEmpty());
    QTest::mouseClick(m_home->gaugeStatusPanel()->btnReport, Qt::LeftButton);
    QCOMPARE(alerts.last().message, QStringLiteral("Successfully add to report"));
    QCOMPARE(m_posted.size(), 1);
}

void tst_WeightEstimatorScreens::reshapedDiamondIsNotReportedWithItsOldWeight()
{
    // A round diamond shows the refined view's warning after calculating.
    enter("Diamond", "Round", "", "6.50", "3.90", "5000");
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
    QCOMPARE(m_menu->txtfWeight->text(), QStringLiteral("1.0"));
    QVERIFY(!m_menu->refinedView->lblWarning->isHidden());

    // New shape and dimensions empty the weight and hide the warning, so the old 1.0 cannot go
    // into the report.
    choose(m_menu->dropdownShape, "Marquise");
    type(m_menu->txtfLength, "10.00");
    type(m_menu->txtfDiameter, "5.00");
    type(m_menu->txtfDepth, "3.00");
    QCOMPARE(m_menu->txtfWeight->text(), QString());
    QVERIFY(m_menu->refinedView->lblWarning->isHidden());

    AlertRecorder alerts;
    QTest::mouseClick(m_home->gaugeStatusPanel()->btnReport, Qt::LeftButton);
    QVERIFY(alerts.last().message.contains(QStringLiteral("Press Calculate")));
    QVERIFY(m_posted.isEmpty());

    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
    QTest::mouseClick(m_home->gaugeStatusPanel()->btnReport, Qt::LeftButton);
    QCOMPARE(m_posted.size(), 1);
    QCOMPARE(m_posted.first().shape, std::optional<QString>("Marquise"));
    QCOMPARE(m_posted.first().weight, std::optional<QString>(m_menu->txtfWeight->text()));
    // The posted weight is the Marquise's recalculated weight, not the old 1.0.
    QVERIFY(m_posted.first().weight != std::optional<QString>("1.0"));
}

void tst_WeightEstimatorScreens::resultsSurviveToolSwitch()
{
    // Showing the menu again re-tells its shape; nothing changed, so the results stay.
    enter("Garnet", "Pear", "9.0", "6.0", "3.6", "100");
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
    // Kept to compare after switching to the Report tool and back.
    const QString weight = m_menu->txtfWeight->text();
    QVERIFY(!weight.isEmpty());
    m_home->openTool(HomeScreen::Report);
    settle();
    m_home->openTool(HomeScreen::WeightEstimator);
    settle();
    QCOMPARE(m_menu->txtfWeight->text(), weight);
    QVERIFY(m_menu->refinedView->lblRefinedWeight->text() != QStringLiteral("—"));
}

void tst_WeightEstimatorScreens::implausibleDimensionsKeepTheirWeightWithANote()
{
    // Depth 50 is more than 1.5 × 6.5 = 9.75, so a note appears; the weight is still calculated
    // and no alert is raised.
    enter("Garnet", "Round", "", "6.5", "50", "100");
    AlertRecorder alerts;
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
    QCOMPARE(alerts.count(), 0);
    QVERIFY(!m_menu->txtfWeight->text().isEmpty());
    QVERIFY(!m_menu->lblMeasurementNote->isHidden());
    QCOMPARE(m_menu->lblMeasurementNote->text(),
             QStringLiteral("The depth 50.00 mm is more than 1.5 times the width 6.50 mm: no cut "
                            "stone is that deep. Check the measurements."));

    // The note belongs to the measurements it was made for.
    type(m_menu->txtfDepth, "3.9");
    QVERIFY(m_menu->lblMeasurementNote->isHidden());
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
    QVERIFY(m_menu->lblMeasurementNote->isHidden());
}

// QTEST_MAIN creates the QApplication and runs every private slot as a test; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_WeightEstimatorScreens)
#include "tst_WeightEstimatorScreens.moc"
