/*
 * Exercises the gemstone estimator tool of a home screen: the shape choice, the side-menu and
 * detail fields that mirror each other, the S.G. calculation and its alerts, the match table, the
 * reading panel fed by a simulated gauge, and the records posted to the report. init builds a
 * fresh AppContext for each test with an eight-stone catalogue whose S.G. ranges sit around 3.68,
 * connects a SimulatedGaugeBackend and opens the tool; cleanup undoes this in reverse order. Input
 * reaches the widgets as real key and mouse events through typeInto and calculate, so each
 * keystroke check and each mirror runs. Alerts go to an AlertRecorder, and every record announced
 * by AppEvents::recordAdded is kept in m_posted.
 */
#include "AlertRecorder.h"
#include "FixtureCatalogue.h"

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/GemstoneMatchModel.h"
#include "core/report/Record.h"
#include "device/HIDDeviceConnector.h"
#include "device/SimulatedGaugeBackend.h"
#include "ui/estimators/GemstoneEstimatorDetail.h"
#include "ui/estimators/GemstoneEstimatorInputs.h"
#include "ui/home/AppContext.h"
#include "ui/home/GaugeStatusPanel.h"
#include "ui/home/HomeScreen.h"
#include "ui/home/ReadingPanel.h"
#include "ui/home/WindowController.h"
#include "ui/report/ReportScreen.h"
#include "ui/widgets/ShapePicture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Positions of the shapes in the shape combo, which are also their Shape ids; chooseShape checks
// that the two agree.
enum ShapeIndex { Cushion = 0, Cabochon, Heart, Marquise, Oval, Pear, Round, Emerald, Rectangular };

// Ends of S.G. ranges around 3.68 (the Oval 8 x 6 x 4 mm of 1.5 ct) and a wide low range for
// the other worked values.
QList<Gemstone> fixtureCatalogue()
{
    // For 3.68, Range Inside holds it and Lower End and Upper End have it as an end, so both ends
    // count; Just Above starts at 3.69 and misses, as do No Dash and Empty Range.
    return {
        makeStone("Open Lower", "x-3.7", "1.50", "5"),
        makeStone("Range Inside", "3.60 - 3.70", "1.712-1.762", "8"),
        makeStone("Lower End", "3.68-3.90", "1.76", "9"),
        makeStone("Upper End", "3.50-3.68", "1.54", "7-7.5"),
        makeStone("Just Above", "3.69-3.90", "1.80", "6"),
        makeStone("No Dash", "3.5", "1.60", "6"),
        makeStone("Empty Range", "", "1.60", "6"),
        makeStone("Wide Low", "2.50-3.40", "1.544-1.553", "7"),
    };
}

// The matches of S.G. 3.68 in catalogue order; Open Lower, whose lower end is not a number, is
// among them.
const QStringList ovalMatches{"Open Lower", "Range Inside", "Lower End", "Upper End"};

// Two passes of the event loop, so that work posted while the first pass is handled is also done
// before the next check.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Replaces a field's text with keystrokes: the text is selected, one Backspace deletes it, and the
// new text is typed, so every key passes the field's checks and its mirroring; an empty text just
// clears the field.
void typeInto(QLineEdit* field, const QString& text)
{
    field->selectAll();
    if (!field->text().isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// The texts of one column in the row order the model shows, sorted or not.
QStringList columnTexts(const QAbstractItemModel* model, int column)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

} // namespace

// Each test starts from init's state: US English, Cushion chosen, empty fields and a connected
// gauge; m_menu and m_detail point into m_home and are refreshed by createHome.
class tst_GemstoneEstimatorScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void workedValues_data();
    void workedValues();
    void commaLocale();
    void calculationAlerts_data();
    void calculationAlerts();
    void noMatchAlertsThenClears();
    void matchingTableAndSorting();
    void inputChecks_data();
    void inputChecks();
    void fieldsMirrorBothWays();
    void shapeChoice_data();
    void shapeChoice();
    void focusPositions_data();
    void focusPositions();
    void readingPanelFollowsTool();
    void recordChecks();
    void records_data();
    void records();
    void endToEndWithSimulatedGauge();
    void changedInputEmptiesResults_data();
    void changedInputEmptiesResults();
    void sgNoGemHasIsNoted();
    void closestStonesFoldSpecies();

private:
    void createHome();
    void chooseShape(int index);
    // Types the stone into the side menu (length only while it takes input) and calculates.
    void calculate(int shape, const QString& length, const QString& width, const QString& depth,
                   const QString& weight);
    // Returns a copy of the records posted so far.
    QList<RecordPtr> postedRecords() const { return m_posted; }

    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<HomeScreen> m_home;
    std::unique_ptr<AlertRecorder> m_alerts;
    // Owned by m_home's widgets and left dangling once m_home is reset, so createHome assigns them
    // again.
    GemstoneEstimatorInputs* m_menu = nullptr;
    GemstoneEstimatorDetail* m_detail = nullptr;
    // Filled by the recordAdded connection made in init, and emptied at the start of each test.
    QList<RecordPtr> m_posted;
};

void tst_GemstoneEstimatorScreens::init()
{
    // Set before anything is built, so the screen starts in the point form; commaLocale and
    // records switch the locale later and rebuild the screen.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_alerts = std::make_unique<AlertRecorder>();
    m_context = std::make_unique<AppContext>();
    m_context->catalogue.setGemstones(fixtureCatalogue());
    m_posted.clear();
    // Catches every record posted on the shared events, in order.
    connect(&m_context->events, &AppEvents::recordAdded, this,
            [this](const RecordPtr& record) { m_posted << record; });
    auto& connector = m_context->connector();
    // The backend is set and connected before the screen exists, so the gauge row of
    // changedInputEmptiesResults can measure at once.
    connector.setBackend(std::make_unique<SimulatedGaugeBackend>());
    connector.connectDataToDevice();
    createHome();
}

void tst_GemstoneEstimatorScreens::createHome()
{
    // The old screen is destroyed before the new one is built on the same context, so the two
    // never exist together.
    m_home.reset();
    m_home = std::make_unique<HomeScreen>(*m_context);
    m_home->resize(1200, 760);
    m_home->show();
    // Waits until the window is on screen, because later clicks and focus checks need real
    // geometry.
    QVERIFY(QTest::qWaitForWindowExposed(m_home.get()));
    settle();
    m_home->openTool(HomeScreen::GemstoneEstimator);
    settle();
    m_menu = m_home->gemstoneEstimatorInputs();
    m_detail = m_home->gemstoneEstimatorDetail();
    // A new screen starts on Cushion with the width field open for input.
    QVERIFY(m_menu->txtfWidth->isEnabled());
    QCOMPARE(m_detail->shape()->name, QStringLiteral("Cushion"));
}

void tst_GemstoneEstimatorScreens::cleanup()
{
    // The screen goes before the device link is dropped and before the context is freed, since the
    // screen was built on that context.
    m_home.reset();
    m_context->connector().disconnectDataToDevice();
    settle();
    m_alerts.reset();
    m_context.reset();
    // The C locale, not US English, is left for whatever runs next; init sets US English again.
    QLocale::setDefault(QLocale::c());
}

void tst_GemstoneEstimatorScreens::chooseShape(int index)
{
    m_menu->dropdownShape->setCurrentIndex(index);
    // The combo index and the chosen shape's id must agree, which the ShapeIndex values depend on.
    QCOMPARE(m_menu->selectedShape()->id, index);
}

void tst_GemstoneEstimatorScreens::calculate(int shape, const QString& length, const QString& width,
                                             const QString& depth, const QString& weight)
{
    // A shape change empties every field (see shapeChoice), so the shape is chosen only when it
    // differs, and fields set earlier, such as the S.G. in calculationAlerts, stay in place.
    if (m_menu->dropdownShape->currentIndex() != shape)
        chooseShape(shape);
    // A locked length, as for Round, is left alone and the length argument is ignored.
    if (m_menu->txtfLength->isEnabled())
        typeInto(m_menu->txtfLength, length);
    typeInto(m_menu->txtfWidth, width);
    typeInto(m_menu->txtfDepth, depth);
    typeInto(m_menu->txtfWeight, weight);
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
}

// ---- calculation ---------------------------------------------------------------------------

void tst_GemstoneEstimatorScreens::workedValues_data()
{
    // Each row gives the shape, the four inputs as typed, the S.G. the menu must show and the
    // expected matches in catalogue order.
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("depth");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("sg");
    QTest::addColumn<QStringList>("matches");

    const QStringList low{"Open Lower", "Wide Low"};
    // Every row apart from Oval gives an S.G. between 2.56 and 3.37, which falls only in Wide
    // Low's 2.50-3.40 besides Open Lower; Oval's 3.68 meets the four ranges that touch it.
    QTest::newRow("Cushion") << int(Cushion) << "7"
                             << "6"
                             << "4"
                             << "1.2"
                             << "2.98" << low;
    QTest::newRow("Cabochon") << int(Cabochon) << "10"
                              << "8"
                              << "5"
                              << "3.0"
                              << "2.83" << low;
    QTest::newRow("Heart") << int(Heart) << "7"
                           << "7"
                           << "4"
                           << "1.0"
                           << "2.73" << low;
    QTest::newRow("Marquise") << int(Marquise) << "10"
                              << "5"
                              << "3.2"
                              << "0.8"
                              << "2.56" << low;
    QTest::newRow("Oval") << int(Oval) << "8"
                          << "6"
                          << "4"
                          << "1.5"
                          << "3.68" << ovalMatches;
    QTest::newRow("Pear") << int(Pear) << "9"
                          << "6"
                          << "3.6"
                          << "1.05"
                          << "2.86" << low;
    // Round leaves the length empty, since its width is the diameter.
    QTest::newRow("Round") << int(Round) << ""
                           << "6.5"
                           << "3.9"
                           << "1.0"
                           << "3.18" << low;
    QTest::newRow("Emerald") << int(Emerald) << "9"
                             << "7"
                             << "4.5"
                             << "2.5"
                             << "3.37" << low;
    QTest::newRow("Rectangular") << int(Rectangular) << "10"
                                 << "5"
                                 << "3"
                                 << "1.1"
                                 << "2.76" << low;
}

void tst_GemstoneEstimatorScreens::workedValues()
{
    QFETCH(int, shape);
    QFETCH(QString, length);
    QFETCH(QString, width);
    QFETCH(QString, depth);
    QFETCH(QString, weight);
    QFETCH(QString, sg);
    QFETCH(QStringList, matches);

    calculate(shape, length, width, depth, weight);
    QCOMPARE(m_alerts->count(), 0);
    QCOMPARE(m_menu->txtfSG->text(), sg);
    // The matches are checked twice: the detail's list in catalogue order, and the table's name
    // column as shown.
    QCOMPARE(stoneNames(m_detail->filteredGemstones()), matches);
    QCOMPARE(
        columnTexts(m_detail->tblViewEstimatedGemstones->model(), GemstoneMatchModel::StoneName),
        matches);
    // The inputs stay for the record.
    QCOMPARE(m_menu->txtfWeight->text(), weight);
    QCOMPARE(m_detail->txtfDepth->text(), depth);
}

void tst_GemstoneEstimatorScreens::commaLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The screen is rebuilt after the locale changes, so the new screen is built under German.
    createHome();
    QCOMPARE(m_menu->decimalSeparator, QStringLiteral(","));

    calculate(Oval, "8", "6", "4", "1,5");
    QCOMPARE(m_alerts->count(), 0);
    QCOMPARE(m_menu->txtfSG->text(), QStringLiteral("3,68"));
    QCOMPARE(stoneNames(m_detail->filteredGemstones()), ovalMatches); // matched as 3.68
    const QAbstractItemModel* table = m_detail->tblViewEstimatedGemstones->model();
    // Table cells show the stored ranges with a comma and keep the space in 3,60 - 3,70.
    QCOMPARE(table->index(1, GemstoneMatchModel::SpecificGravity).data().toString(),
             QStringLiteral("3,60 - 3,70"));
    QCOMPARE(table->index(1, GemstoneMatchModel::RefractiveIndex).data().toString(),
             QStringLiteral("1,712-1,762"));
    QCOMPARE(table->index(3, GemstoneMatchModel::Hardness).data().toString(),
             QStringLiteral("7-7,5"));
    // Under German the names are joined with a comma and a space, which the German row of records
    // also expects in the record.
    QCOMPARE(m_menu->concatenatedStones(),
             QStringLiteral("Open Lower, Range Inside, Lower End, Upper End"));

    // 0,5 is a half, not zero: the zero check lets it through.
    calculate(Cushion, "7", "6", "4", "0,5");
    QCOMPARE(m_alerts->count(), 0);
    QCOMPARE(m_menu->txtfSG->text(), QStringLiteral("1,24"));

    // A dot is the wrong separator here.
    typeInto(m_menu->txtfWeight, "1.");
    QCOMPARE(m_alerts->last().message, QStringLiteral("Please use ',' as decimals!"));
    // The refused keystroke empties the whole weight field.
    QCOMPARE(m_menu->txtfWeight->text(), QString());
}

void tst_GemstoneEstimatorScreens::calculationAlerts_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("depth");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("message"); // empty: the calculation goes through
    QTest::addColumn<QString>("sg");

    // message holds the expected Warning text, and sg holds the S.G. shown when the calculation
    // goes through.
    const QString all = "Please insert all value";
    const QString zero = "Value should not be 0";
    QTest::newRow("length empty") << int(Cushion) << ""
                                  << "6"
                                  << "4"
                                  << "1.2" << all << "";
    QTest::newRow("width empty") << int(Heart) << "7"
                                 << ""
                                 << "4"
                                 << "1.2" << all << "";
    QTest::newRow("weight empty") << int(Cushion) << "7"
                                  << "6"
                                  << "4"
                                  << "" << all << "";
    // Round needs no length, so its empty length passes the all-values check.
    QTest::newRow("round, length unused") << int(Round) << ""
                                          << "6.5"
                                          << "3.9"
                                          << "1.0"
                                          << ""
                                          << "3.18";
    // Equal diameters are accepted; only a minimum above the maximum is refused.
    QTest::newRow("oval, equal diameters") << int(Oval) << "6"
                                           << "6"
                                           << "4"
                                           << "1.0"
                                           << ""
                                           << "3.34";
    // With a zero depth and a minimum of 6.1 above a maximum of 6, only the diameter message
    // appears, so the diameter order is checked first.
    QTest::newRow("oval, min above max before zero check")
        << int(Oval) << "6"
        << "6.1"
        << "0"
        << "1.0"
        << "Min.Dia. should not be more than Max.Dia."
        << "";
    QTest::newRow("cushion, width 0") << int(Cushion) << "7"
                                      << "0"
                                      << "4"
                                      << "1.2" << zero << "";
    QTest::newRow("round, depth 0.0") << int(Round) << ""
                                      << "6.5"
                                      << "0.0"
                                      << "1.0" << zero << "";
    QTest::newRow("pear, weight 0") << int(Pear) << "9"
                                    << "6"
                                    << "3.6"
                                    << "0" << zero << "";
    // 0. reads as zero and is refused like 0 and 0.0.
    QTest::newRow("length 0.") << int(Emerald) << "0."
                               << "7"
                               << "4.5"
                               << "2.5" << zero << "";
}

void tst_GemstoneEstimatorScreens::calculationAlerts()
{
    QFETCH(int, shape);
    QFETCH(QString, length);
    QFETCH(QString, width);
    QFETCH(QString, depth);
    QFETCH(QString, weight);
    QFETCH(QString, message);
    QFETCH(QString, sg);

    chooseShape(shape);
    // A stopped calculation leaves every field as it was, the S.G. field included.
    typeInto(m_menu->txtfSG, "9");
    // calculate does not choose the shape again, so the 9 in the S.G. field is still there when
    // the button is pressed.
    calculate(shape, length, width, depth, weight);
    if (message.isEmpty()) {
        QCOMPARE(m_alerts->count(), 0);
        QCOMPARE(m_menu->txtfSG->text(), sg);
        return;
    }
    // One titled Warning alert, and nothing is matched.
    QCOMPARE(m_alerts->count(), 1);
    QCOMPARE(m_alerts->last().title, QStringLiteral("Warning"));
    QCOMPARE(m_alerts->last().message, message);
    QCOMPARE(m_menu->txtfSG->text(), QStringLiteral("9"));
    QCOMPARE(m_menu->txtfWeight->text(), weight);
    QCOMPARE(m_menu->txtfWidth->text(), width);
    QCOMPARE(m_detail->txtfDepth->text(), depth);
    QVERIFY(m_detail->filteredGemstones().isEmpty());
}

void tst_GemstoneEstimatorScreens::noMatchAlertsThenClears()
{
    calculate(Oval, "8", "6", "4", "1.5");
    // A normal Oval run first, so the later clearing is seen replacing four matches.
    QCOMPARE(m_detail->filteredGemstones().size(), 4);

    // Oval with a minimum diameter of 0: the factor comes from the length alone, S.G. 11.27.
    calculate(Oval, "8", "0", "4", "1.5");
    QCOMPARE(m_alerts->count(), 1);
    QCOMPARE(m_alerts->last().title, QStringLiteral("Result"));
    QCOMPARE(m_alerts->last().message, QStringLiteral("Not Found in Record"));
    QVERIFY(m_detail->filteredGemstones().isEmpty());
    QCOMPARE(m_detail->tblViewEstimatedGemstones->model()->rowCount(), 0);
    // After the no-match alert, every measurement, weight and S.G. field in both views is empty,
    // but the shape stays Oval.
    for (QLineEdit* field :
         {static_cast<QLineEdit*>(m_menu->txtfLength), static_cast<QLineEdit*>(m_menu->txtfWidth),
          static_cast<QLineEdit*>(m_menu->txtfDepth), m_menu->txtfWeight, m_menu->txtfSG,
          static_cast<QLineEdit*>(m_detail->txtfLength),
          static_cast<QLineEdit*>(m_detail->txtfDepth)})
        QCOMPARE(field->text(), QString());
    QCOMPARE(m_menu->selectedShape()->name, QStringLiteral("Oval"));
}

void tst_GemstoneEstimatorScreens::matchingTableAndSorting()
{
    calculate(Oval, "8", "6", "4", "1.5");
    QTableView* table = m_detail->tblViewEstimatedGemstones;
    QCOMPARE(columnTexts(table->model(), GemstoneMatchModel::StoneName), ovalMatches);
    QCOMPARE(columnTexts(table->model(), GemstoneMatchModel::SpecificGravity),
             (QStringList{"x-3.7", "3.60 - 3.70", "3.68-3.90", "3.50-3.68"}));
    QCOMPARE(
        table->model()->headerData(GemstoneMatchModel::RefractiveIndex, Qt::Horizontal).toString(),
        QStringLiteral("R.I."));
    // Rows of the match table are 21 pixels high.
    QCOMPARE(table->verticalHeader()->defaultSectionSize(), 21);

    // A header click sorts the view by value; the matches keep catalogue order for the record.
    QHeaderView* header = table->horizontalHeader();
    // A point 10 pixels into the S.G. section and 5 pixels below the header's top edge, inside
    // that section.
    const QPoint sgHeader(header->sectionViewportPosition(GemstoneMatchModel::SpecificGravity) + 10,
                          5);
    // The first click sorts the view ascending by S.G., and the second click reverses it.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sgHeader);
    QCOMPARE(columnTexts(table->model(), GemstoneMatchModel::StoneName),
             (QStringList{"Open Lower", "Upper End", "Range Inside", "Lower End"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sgHeader);
    QCOMPARE(columnTexts(table->model(), GemstoneMatchModel::StoneName),
             (QStringList{"Lower End", "Range Inside", "Upper End", "Open Lower"}));
    // The sort changes the view only: the detail's match list still keeps catalogue order.
    QCOMPARE(stoneNames(m_detail->filteredGemstones()), ovalMatches);

    m_home->gaugeStatusPanel()->btnRecord->click();
    QCOMPARE(postedRecords().size(), 1);
    // The record joins the matched names with a semicolon in catalogue order, not in the sorted
    // view's order.
    QCOMPARE(postedRecords().first()->stoneName(),
             std::optional<QString>("Open Lower; Range Inside; Lower End; Upper End"));

    // The next calculation keeps the chosen order in the view.
    calculate(Oval, "8", "6", "4", "1.5");
    QCOMPARE(columnTexts(table->model(), GemstoneMatchModel::StoneName),
             (QStringList{"Lower End", "Range Inside", "Upper End", "Open Lower"}));
}

// ---- fields --------------------------------------------------------------------------------

void tst_GemstoneEstimatorScreens::inputChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // field names a key of the table in inputChecks, and an empty message means the typed text
    // stays.
    QTest::addColumn<QString>("message"); // empty: kept as typed

    const QString numberOnly = "Please insert number only!";
    const QString useDot = "Please use '.' as decimals!";
    // Each wrong entry ends with the offending keystroke.
    QTest::newRow("side length, letter") << "menu length"
                                         << "7a" << numberOnly;
    // The detail fields and the weight refuse a comma with the decimal hint, while the S.G. field
    // below refuses it as not a number.
    QTest::newRow("detail depth, comma") << "detail depth"
                                         << "12," << useDot;
    QTest::newRow("detail width, minus") << "detail width"
                                         << "-" << numberOnly;
    QTest::newRow("weight, comma") << "weight"
                                   << "2," << useDot;
    QTest::newRow("weight, exponent") << "weight"
                                      << "1e" << numberOnly;
    QTest::newRow("weight, two points") << "weight"
                                        << ".3"
                                        << "";
    QTest::newRow("S.G., comma") << "sg"
                                 << "1," << numberOnly;
    QTest::newRow("S.G., space") << "sg"
                                 << "2 " << numberOnly;
    QTest::newRow("S.G., number") << "sg"
                                  << "2.5"
                                  << "";
}

void tst_GemstoneEstimatorScreens::inputChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);

    // The keys name the fields a row may type into; the menu's and the detail's length and depth
    // mirror each other, which is checked after a refusal.
    const QHash<QString, QLineEdit*> fields{{"menu length", m_menu->txtfLength},
                                            {"detail width", m_detail->txtfWidth},
                                            {"detail depth", m_detail->txtfDepth},
                                            {"weight", m_menu->txtfWeight},
                                            {"sg", m_menu->txtfSG}};
    // The weight is filled first, so the weight rows type after 1.5 and the other rows can show
    // that the weight is untouched.
    typeInto(m_menu->txtfWeight, "1.5");
    QTest::keyClicks(fields.value(field), typed);
    if (message.isEmpty()) {
        QCOMPARE(m_alerts->count(), 0);
        // For the weight, the expected text is the 1.5 already there followed by the typed keys.
        QCOMPARE(fields.value(field)->text(), field == "weight" ? "1.5" + typed : typed);
        return;
    }
    QCOMPARE(m_alerts->count(), 1);
    // Keystroke alerts carry no title and the Warning style, unlike the titled Warning of a
    // stopped calculation.
    QCOMPARE(m_alerts->last().title, QString());
    QCOMPARE(m_alerts->last().message, message);
    QCOMPARE(m_alerts->last().style, AlertStyle::Warning);
    // The whole entry goes, and the mirrored field with it; the other fields keep their text.
    QCOMPARE(fields.value(field)->text(), QString());
    // Each mirrored pair still agrees after the clearing.
    QCOMPARE(m_menu->txtfDepth->text(), m_detail->txtfDepth->text());
    QCOMPARE(m_menu->txtfLength->text(), m_detail->txtfLength->text());
    if (field != "weight")
        QCOMPARE(m_menu->txtfWeight->text(), QStringLiteral("1.5"));
}

void tst_GemstoneEstimatorScreens::fieldsMirrorBothWays()
{
    // The menu length mirrors into the detail, and the detail width mirrors back into the menu and
    // into the shared gemstoneDimensions.
    QTest::keyClicks(m_menu->txtfLength, "7");
    QCOMPARE(m_detail->txtfLength->text(), QStringLiteral("7"));
    QTest::keyClicks(m_detail->txtfWidth, "5.5");
    QCOMPARE(m_menu->txtfWidth->text(), QStringLiteral("5.5"));
    QCOMPARE(m_context->gemstoneDimensions.width(), QStringLiteral("5.5"));
    // Typing carries on at the cursor: the field is not rewritten under it.
    QTest::keyClicks(m_detail->txtfWidth, "1");
    QCOMPARE(m_menu->txtfWidth->text(), QStringLiteral("5.51"));

    // Clear All on the status panel empties both views.
    typeInto(m_menu->txtfWeight, "2");
    QTest::mouseClick(m_home->gaugeStatusPanel()->btnClearAll, Qt::LeftButton);
    for (QLineEdit* field : {static_cast<QLineEdit*>(m_menu->txtfLength),
                             static_cast<QLineEdit*>(m_detail->txtfWidth), m_menu->txtfWeight})
        QCOMPARE(field->text(), QString());
}

void tst_GemstoneEstimatorScreens::shapeChoice_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("lengthCaption");
    QTest::addColumn<QString>("widthCaption");
    QTest::addColumn<bool>("lengthLocked");
    QTest::addColumn<QStringList>("panelItems");

    const QStringList straight{"Length", "Width", "Depth"};
    const QList<Shape> shapes = makeGemstoneShapes();
    // One row per shape from makeGemstoneShapes: Oval renames length and width to diameters, Round
    // locks the length and offers only Diameter and Depth on the reading panel, and the rest keep
    // Length, Width and Depth.
    for (const Shape& shape : shapes) {
        if (shape.name == "Oval")
            QTest::newRow("Oval") << shape.id << "Max Dia."
                                  << "Min Dia." << false
                                  << QStringList{"Max Dia.", "Min Dia.", "Depth"};
        else if (shape.name == "Round")
            QTest::newRow("Round") << shape.id << "Length"
                                   << "Diameter" << true << QStringList{"Diameter", "Depth"};
        else
            QTest::newRow(qPrintable(shape.name)) << shape.id << "Length"
                                                  << "Width" << false << straight;
    }
}

void tst_GemstoneEstimatorScreens::shapeChoice()
{
    QFETCH(int, shape);
    QFETCH(QString, lengthCaption);
    QFETCH(QString, widthCaption);
    QFETCH(bool, lengthLocked);
    QFETCH(QStringList, panelItems);

    // Coming from Round (or, for Round, from Oval) shows that the length slot is unlocked again.
    chooseShape(shape == Round ? Oval : Round);
    if (m_menu->txtfLength->isEnabled())
        typeInto(m_menu->txtfLength, "8");
    typeInto(m_menu->txtfWidth, "6");
    typeInto(m_detail->txtfDepth, "4");
    typeInto(m_menu->txtfWeight, "1.5");
    // Every field is filled, the S.G. included, so the check below shows that a shape change
    // empties all eight fields of both views.
    typeInto(m_menu->txtfSG, "3.68");

    chooseShape(shape);
    for (QLineEdit* field :
         {static_cast<QLineEdit*>(m_menu->txtfLength), static_cast<QLineEdit*>(m_menu->txtfWidth),
          static_cast<QLineEdit*>(m_menu->txtfDepth), m_menu->txtfWeight, m_menu->txtfSG,
          static_cast<QLineEdit*>(m_detail->txtfLength),
          static_cast<QLineEdit*>(m_detail->txtfWidth),
          static_cast<QLineEdit*>(m_detail->txtfDepth)})
        QCOMPARE(field->text(), QString());

    QCOMPARE(m_menu->lblLength->text(), lengthCaption);
    QCOMPARE(m_menu->lblWidth->text(), widthCaption);
    QCOMPARE(m_menu->txtfLength->isEnabled(), !lengthLocked);
    QCOMPARE(m_menu->isLengthEditable(), !lengthLocked);
    // A locked length gets a grey base of RGB 236 and a grey unit label; an open one gets a white
    // base and a black label.
    const QColor grey = QColor::fromRgbF(236 / 255.0f, 236 / 255.0f, 236 / 255.0f);
    QCOMPARE(m_menu->txtfLength->palette().color(QPalette::Active, QPalette::Base),
             lengthLocked ? grey : QColor(Qt::white));
    QCOMPARE(m_menu->lblLengthSIUnit->palette().color(QPalette::Active, QPalette::WindowText),
             lengthLocked ? QColor(Qt::gray) : QColor(Qt::black));

    QCOMPARE(m_detail->shape()->id, shape);
    QCOMPARE(m_detail->lengthStackView->isHidden(), lengthLocked);
    // The detail's width caption is the second-last item of the reading panel: Width, Min Dia. or
    // Diameter.
    QCOMPARE(m_detail->lblWidth->text(), panelItems.at(panelItems.size() - 2));
    QCOMPARE(m_detail->lblDepth->text(), QStringLiteral("Depth"));
    QVERIFY(m_detail->imageViewShape->hasPicture());
    // The picture is the resource :/shapes/GE_ followed by the shape name and .svg.
    QCOMPARE(m_detail->imageViewShape->resource(),
             ":/shapes/GE_" + m_menu->selectedShape()->name + ".svg");

    // The shared reading panel lists the chosen shape's measurement names in order.
    ReadingPanel* panel = m_home->readingPanel();
    QStringList items;
    for (int i = 0; i < panel->dropdownValues->count(); ++i)
        items << panel->dropdownValues->itemText(i);
    QCOMPARE(items, panelItems);
    QCOMPARE(m_alerts->count(), 0);
}

void tst_GemstoneEstimatorScreens::focusPositions_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("inMenu");
    QTest::addColumn<int>("field"); // 0 length, 1 width, 2 depth
    QTest::addColumn<int>("position");

    // position is the reading panel item that the focused field selects: Round has no Length item,
    // so its width is 0 and its depth 1; Cushion's depth is 2; Oval's detail width, the Min Dia.,
    // is 1.
    QTest::newRow("round, menu width") << int(Round) << true << 1 << 0;
    QTest::newRow("round, menu depth") << int(Round) << true << 2 << 1;
    QTest::newRow("round, detail width") << int(Round) << false << 1 << 0;
    QTest::newRow("round, detail depth") << int(Round) << false << 2 << 1;
    QTest::newRow("cushion, menu length") << int(Cushion) << true << 0 << 0;
    QTest::newRow("cushion, menu depth") << int(Cushion) << true << 2 << 2;
    QTest::newRow("oval, detail width") << int(Oval) << false << 1 << 1;
}

void tst_GemstoneEstimatorScreens::focusPositions()
{
    QFETCH(int, shape);
    QFETCH(bool, inMenu);
    QFETCH(int, field);
    QFETCH(int, position);

    // Focus changes need an active window, so the window is activated and waited for first.
    m_home->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_home.get()));
    chooseShape(shape);
    ReadingPanel* panel = m_home->readingPanel();
    // The panel starts with no item and focus starts on the shape combo, so the check sees only
    // the move that the field's tab focus causes.
    panel->dropdownValues->setCurrentIndex(-1);
    m_menu->dropdownShape->setFocus();

    // The same field slot from either the side menu or the detail view; both must move the panel.
    FocusAwareTextField* fields[] = {inMenu ? m_menu->txtfLength : m_detail->txtfLength,
                                     inMenu ? m_menu->txtfWidth : m_detail->txtfWidth,
                                     inMenu ? m_menu->txtfDepth : m_detail->txtfDepth};
    fields[field]->setFocus(Qt::TabFocusReason);
    QVERIFY(fields[field]->hasFocus());
    QCOMPARE(panel->dropdownValues->currentIndex(), position);
}

void tst_GemstoneEstimatorScreens::readingPanelFollowsTool()
{
    chooseShape(Round);
    ReadingPanel* panel = m_home->readingPanel();
    // Round gives the panel two items, Diameter and Depth.
    QCOMPARE(panel->dropdownValues->count(), 2);
    // Another tool sets its own shape on the shared panel; coming back restores the Round list.
    panel->setSelectedShape(makeWeightShapes().at(Oval));
    m_home->openTool(HomeScreen::WeightEstimator);
    m_home->openTool(HomeScreen::GemstoneEstimator);
    settle();
    QCOMPARE(panel->selectedShape()->name, QStringLiteral("Round"));
    QCOMPARE(panel->dropdownValues->itemText(0), QStringLiteral("Diameter"));

    // "Diameter" goes to the width, "Depth" to the depth.
    panel->txtfMeasurementValue->setText("6.50");
    panel->dropdownValues->setCurrentIndex(0);
    panel->enterAction();
    panel->txtfMeasurementValue->setText("3.90");
    panel->dropdownValues->setCurrentIndex(1);
    panel->enterAction();
    QCOMPARE(m_menu->txtfWidth->text(), QStringLiteral("6.50"));
    QCOMPARE(m_menu->txtfDepth->text(), QStringLiteral("3.90"));
    // Nothing reaches the length, which Round does not use.
    QCOMPARE(m_detail->txtfLength->text(), QString());
}

// ---- records -------------------------------------------------------------------------------

void tst_GemstoneEstimatorScreens::recordChecks()
{
    // Asks for a record through the shared events directly, without going through the status
    // panel.
    const auto record = [this] { Q_EMIT m_context->events.gemstoneRecordRequested(); };

    // Every field filled, but nothing calculated yet: no matching names.
    typeInto(m_menu->txtfLength, "8");
    typeInto(m_menu->txtfWidth, "6");
    typeInto(m_menu->txtfDepth, "4");
    typeInto(m_menu->txtfWeight, "1.5");
    record();
    QCOMPARE(m_alerts->count(), 1);
    QCOMPARE(m_alerts->last().title, QStringLiteral("Warning"));
    QCOMPARE(m_alerts->last().message, QStringLiteral("Please insert all value"));
    QVERIFY(postedRecords().isEmpty());

    // After a calculation, an emptied dimension still stops it.
    calculate(Cushion, "7", "6", "4", "1.2");
    // An empty text clears the depth with a single Backspace.
    typeInto(m_detail->txtfDepth, "");
    m_alerts->clear();
    record();
    QCOMPARE(m_alerts->last().message, QStringLiteral("Please insert all value"));
    QVERIFY(postedRecords().isEmpty());

    // Measurements that differ from the calculated ones would carry the wrong names: the
    // matches are gone, and typing the old value back does not bring them back.
    calculate(Cushion, "7", "6", "4", "1.2");
    typeInto(m_menu->txtfWeight, "1.3");
    m_alerts->clear();
    record();
    QCOMPARE(m_alerts->count(), 1);
    QCOMPARE(m_alerts->last().message, QStringLiteral("Please insert all value"));
    typeInto(m_menu->txtfWeight, "1.2");
    record();
    QCOMPARE(m_alerts->last().message, QStringLiteral("Please insert all value"));
    QVERIFY(postedRecords().isEmpty());

    // The S.G. field may be empty.
    QTest::mouseClick(m_menu->btnCalculate, Qt::LeftButton);
    typeInto(m_menu->txtfSG, "");
    m_alerts->clear();
    record();
    QCOMPARE(m_alerts->last().title, QStringLiteral("Success"));
    QCOMPARE(postedRecords().size(), 1);
}

void tst_GemstoneEstimatorScreens::records_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QStringList>("typed"); // length, width, depth, weight
    QTest::addColumn<QStringList>(
        "expected"); // stoneName, length, width, maxDia, minDia, diameter ("-" absent)

    // An Oval record keeps its length and width as maxDia and minDia and leaves length and width
    // absent; Round keeps its width as the diameter; Cushion keeps length and width as typed.
    QTest::newRow("oval")
        << "en_US" << int(Oval) << QStringList{"8", "6", "4", "1.5"}
        << QStringList{"Open Lower; Range Inside; Lower End; Upper End", "-", "-", "8", "6", "-"};
    QTest::newRow("round") << "en_US" << int(Round) << QStringList{"", "6.5", "3.9", "1.0"}
                           << QStringList{"Open Lower; Wide Low", "-", "-", "-", "-", "6.5"};
    QTest::newRow("cushion") << "en_US" << int(Cushion) << QStringList{"7", "6", "4", "1.2"}
                             << QStringList{"Open Lower; Wide Low", "7", "6", "-", "-", "-"};
    QTest::newRow("oval, comma locale")
        << "de_DE" << int(Oval) << QStringList{"8", "6", "4", "1,5"}
        << QStringList{"Open Lower, Range Inside, Lower End, Upper End", "-", "-", "8", "6", "-"};
}

void tst_GemstoneEstimatorScreens::records()
{
    QFETCH(QString, locale);
    QFETCH(int, shape);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, expected);

    // init built the screen under en_US, so another locale needs the default changed and the
    // screen rebuilt.
    if (locale != "en_US") {
        QLocale::setDefault(QLocale(locale));
        createHome();
    }
    calculate(shape, typed[0], typed[1], typed[2], typed[3]);
    QCOMPARE(m_alerts->count(), 0);
    m_home->gaugeStatusPanel()->btnRecord->click();

    QCOMPARE(m_alerts->count(), 1);
    QCOMPARE(m_alerts->last().title, QStringLiteral("Success"));
    QCOMPARE(m_alerts->last().message, QStringLiteral("Successfully add to report"));
    // The report list holds the very record that was posted.
    const QList<RecordPtr>& list = m_home->reportScreen()->recordList();
    QCOMPARE(list.size(), 1);
    QCOMPARE(postedRecords().size(), 1);
    const RecordPtr record = list.first();
    // Pointer equality: the report list holds the same record object that recordAdded carried.
    QCOMPARE(record, postedRecords().first());
    // Absent optional fields read as a dash, matching the data table.
    const auto text = [](const std::optional<QString>& field) {
        return field.value_or(QStringLiteral("-"));
    };
    QCOMPARE(text(record->stoneName()), expected[0]);
    // The shape is stored by its name.
    QCOMPARE(text(record->shape()), m_menu->selectedShape()->name);
    QCOMPARE((QStringList{text(record->length()), text(record->width()), text(record->maxDia()),
                          text(record->minDia()), text(record->diameter())}),
             expected.mid(1));
    QCOMPARE(text(record->depth()), typed[2]);
    QCOMPARE(text(record->weight()), typed[3]);
    // The fields keep their values.
    QCOMPARE(m_menu->txtfWeight->text(), typed[3]);
}

// ---- the whole window with the simulated gauge ---------------------------------------------

void tst_GemstoneEstimatorScreens::endToEndWithSimulatedGauge()
{
    // The fixture's screen and its gauge link are dropped so that this test runs on its own
    // context and window; the AlertRecorder from init still records.
    m_home.reset();
    m_context->connector().disconnectDataToDevice();

    AppContext context;
    context.catalogue.setGemstones(fixtureCatalogue());
    auto& connector = context.connector();
    connector.setBackend(std::make_unique<SimulatedGaugeBackend>());
    // The concrete backend is needed to set positions and to trigger measurements.
    auto* gauge = qobject_cast<SimulatedGaugeBackend*>(connector.backend());
    QVERIFY(gauge);

    // WindowController builds its own home screen, so the run goes through the full window.
    WindowController window(context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    settle();
    HomeScreen* home = window.homeScreen();
    GaugeStatusPanel* status = home->gaugeStatusPanel();
    ReadingPanel* panel = home->readingPanel();
    GemstoneEstimatorInputs* menu = home->gemstoneEstimatorInputs();
    GemstoneEstimatorDetail* detail = home->gemstoneEstimatorDetail();

    // Connects the gauge from the status panel.
    QTest::mouseClick(status->btnConnect, Qt::LeftButton);
    settle();
    // The navigation1 button opens the estimator; a usable weight field and Record button show
    // that the tool is up.
    QTest::mouseClick(home->findChild<QAbstractButton*>(QStringLiteral("navigation1")),
                      Qt::LeftButton);
    settle();
    QVERIFY(menu->txtfWeight->isEnabled());
    QVERIFY(status->btnRecord->isVisible() && status->btnRecord->isEnabled());
    menu->dropdownShape->setCurrentIndex(Oval);
    QCOMPARE(panel->dropdownValues->itemText(0), QStringLiteral("Max Dia."));

    // Gauge positions 800, 600 and 400 appear on the panel as 8.00, 6.00 and 4.00.
    const std::pair<int, QString> readings[] = {{800, "8.00"}, {600, "6.00"}, {400, "4.00"}};
    QLineEdit* fields[] = {menu->txtfLength, menu->txtfWidth, detail->txtfDepth};
    for (int i = 0; i < 3; ++i) {
        gauge->setPosition(readings[i].first);
        gauge->measure();
        // Polls while processing events until the measurement shows; panel item i, which is Max
        // Dia., Min Dia. or Depth, then sends it to the matching field.
        QTRY_COMPARE(panel->txtfMeasurementValue->text(), readings[i].second);
        panel->dropdownValues->setCurrentIndex(i);
        QTest::mouseClick(panel->btnEnter, Qt::LeftButton);
        QCOMPARE(fields[i]->text(), readings[i].second);
    }
    QTest::keyClicks(menu->txtfWeight, "1.5");
    QTest::mouseClick(menu->btnCalculate, Qt::LeftButton);
    QCOMPARE(m_alerts->count(), 0);
    QCOMPARE(menu->txtfSG->text(), QStringLiteral("3.68"));
    QCOMPARE(columnTexts(detail->tblViewEstimatedGemstones->model(), GemstoneMatchModel::StoneName),
             ovalMatches);
    QCOMPARE(detail->lblMatchCount->text(), QStringLiteral("4 matching stones"));

    QTest::mouseClick(status->btnRecord, Qt::LeftButton);
    QCOMPARE(m_alerts->last().title, QStringLiteral("Success"));
    const QList<RecordPtr>& list = home->reportScreen()->recordList();
    QCOMPARE(list.size(), 1);
    // The record holds the gauge's texts with two decimals, and the weight as typed.
    QCOMPARE(list.first()->maxDia(), std::optional<QString>("8.00"));
    QCOMPARE(list.first()->minDia(), std::optional<QString>("6.00"));
    QCOMPARE(list.first()->depth(), std::optional<QString>("4.00"));
    QCOMPARE(list.first()->weight(), std::optional<QString>("1.5"));
    QCOMPARE(list.first()->shape(), std::optional<QString>("Oval"));
    QCOMPARE(list.first()->stoneName(),
             std::optional<QString>("Open Lower; Range Inside; Lower End; Upper End"));
}

void tst_GemstoneEstimatorScreens::changedInputEmptiesResults_data()
{
    QTest::addColumn<QString>("input");
    // One row for each input that can change after a calculation, including a gauge reading
    // entered through the reading panel.
    for (const char* input : {"shape", "length", "width", "detail depth", "weight", "gauge"})
        QTest::newRow(input) << QString::fromLatin1(input);
}

void tst_GemstoneEstimatorScreens::changedInputEmptiesResults()
{
    QFETCH(QString, input);

    calculate(Oval, "8", "6", "4", "1.5");
    QCOMPARE(m_menu->txtfSG->text(), QStringLiteral("3.68"));
    QCOMPARE(m_detail->filteredGemstones().size(), ovalMatches.size());
    // A full Oval calculation first, so there are an S.G., matches and closest stones to lose.
    QVERIFY(!m_detail->closestStones().isEmpty());

    if (input == u"shape") {
        chooseShape(Pear);
    } else if (input == u"length") {
        typeInto(m_menu->txtfLength, "8.1");
    } else if (input == u"width") {
        typeInto(m_menu->txtfWidth, "5.9");
    } else if (input == u"detail depth") {
        typeInto(m_detail->txtfDepth, "4.1");
    } else if (input == u"weight") {
        typeInto(m_menu->txtfWeight, "1.6");
    } else {
        auto* gauge = qobject_cast<SimulatedGaugeBackend*>(m_context->connector().backend());
        ReadingPanel* panel = m_home->readingPanel();
        // Position 410 reads 4.10 and goes to the depth through panel item 2.
        gauge->setPosition(410);
        gauge->measure();
        QTRY_COMPARE(panel->txtfMeasurementValue->text(), QStringLiteral("4.10"));
        panel->dropdownValues->setCurrentIndex(2);
        QTest::mouseClick(panel->btnEnter, Qt::LeftButton);
        QCOMPARE(m_menu->txtfDepth->text(), QStringLiteral("4.10"));
    }

    // Every result goes: the S.G. text, the menu's and the detail's matches, the table rows and
    // the closest stones.
    QCOMPARE(m_menu->txtfSG->text(), QString());
    QVERIFY(m_menu->matchedGemstones().isEmpty());
    QVERIFY(m_detail->filteredGemstones().isEmpty());
    QCOMPARE(m_detail->matchModel()->rowCount(), 0);
    QVERIFY(m_detail->closestStones().isEmpty());

    // With the results gone, recording is refused as for an incomplete entry.
    m_alerts->clear();
    Q_EMIT m_context->events.gemstoneRecordRequested();
    QCOMPARE(m_alerts->last().message, QStringLiteral("Please insert all value"));
    QVERIFY(postedRecords().isEmpty());
}

void tst_GemstoneEstimatorScreens::sgNoGemHasIsNoted()
{
    // 0.1 ct for a 6.5 x 3.9 mm round: S.G. 0.32. The S.G. line and its matching stay as they
    // are (even when nothing matches and the inputs are cleared); the note says what is wrong.
    calculate(Round, "", "6.5", "3.9", "0.1");
    QVERIFY(!m_menu->lblMeasurementNote->isHidden());
    QVERIFY(m_menu->lblMeasurementNote->text().startsWith(
        QStringLiteral("An S.G. of 0.32 is outside what any gem has (1.00 to 8.00)")));
}

void tst_GemstoneEstimatorScreens::closestStonesFoldSpecies()
{
    // The shipped catalogue with its optical data: a 1.00 ct round of 6.50 x 3.90 mm. Diamond
    // and its synthetic make one line that opens to show both; no species is listed twice.
    const Catalogue shipped;
    // The shipped catalogue replaces the fixture after the screen is built, and this calculation
    // matches against it.
    m_context->catalogue.setGemstones(shipped.gemstones());
    calculate(Round, "", "6.50", "3.90", "1.00");
    const QList<SpeciesGroup>& groups = m_detail->closestStones();
    // Ten groups, each shown as one top-level line of the tree, in the same order as
    // closestStones.
    QCOMPARE(groups.size(), 10);
    QTreeWidget* tree = m_detail->treeClosestStones;
    QCOMPARE(tree->topLevelItemCount(), 10);
    QTreeWidgetItem* first = tree->topLevelItem(0);
    // Column 0 is the rank counted from 1, column 1 the name with a stone count when the group
    // holds more than one stone, and column 2 the rounded score.
    QCOMPARE(first->text(0), QStringLiteral("1"));
    QCOMPARE(first->text(1), QStringLiteral("Diamond (2 stones)"));
    QCOMPARE(first->childCount(), 2);
    QCOMPARE(first->child(0)->text(1), QStringLiteral("Diamond"));
    QCOMPARE(first->child(1)->text(1), QStringLiteral("Synthetic Diamond"));
    QSet<QString> names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        const SpeciesGroup& group = groups.at(i);
        // The set of names seen so far fails the test on the first repeated species.
        QVERIFY2(!names.contains(group.name), qPrintable(group.name));
        names.insert(group.name);
        // Only a group of two or more stones opens to child lines; a single stone is a plain line.
        QCOMPARE(item->childCount(), group.stones.size() > 1 ? int(group.stones.size()) : 0);
        QCOMPARE(item->text(2), QString::number(qRound(group.score())));
    }

    // A new shape empties the list.
    chooseShape(Oval);
    QVERIFY(m_detail->closestStones().isEmpty());
    QCOMPARE(tree->topLevelItemCount(), 0);
}

QTEST_MAIN(tst_GemstoneEstimatorScreens)
#include "tst_GemstoneEstimatorScreens.moc"
