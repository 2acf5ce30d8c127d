/*
 * Drives the Stones screens of a HomeScreen against a stone register kept in a temporary
 * directory. Each test clicks and types into the real widgets, then checks both the widgets and
 * the register, which it reads directly through the context's stones(). init seeds three stones
 * and two catalogue entries before showing the home screen, and cleanup tears the screen, context
 * and directory down in that order. Work that the register's worker does in the background is
 * awaited with settle. Alerts are caught by AlertRecorder instances, and dialogs are replaced
 * through the function hooks that the detail, the attachments view and ModalPresenter expose.
 */
#include "AlertRecorder.h"

#include "core/app/EnglishPlurals.h"
#include "core/register/RegisterArchive.h"
#include "core/register/RegisterFactory.h"
#include "core/register/StoneFields.h"
#include "core/register/StoneListModel.h"
#include "core/register/StoneRegister.h"
#include "ui/estimators/WeightEstimatorInputs.h"
#include "ui/home/AppContext.h"
#include "ui/home/HomeScreen.h"
#include "ui/info/ModalPresenter.h"
#include "ui/report/ReportScreen.h"
#include "ui/stones/StoneAttachmentsView.h"
#include "ui/stones/StoneConflictDialog.h"
#include "ui/stones/StoneForm.h"
#include "ui/stones/StoneSearchBar.h"
#include "ui/stones/StonesDetail.h"
#include "ui/stones/StonesSideMenu.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Sends real key clicks, so the edit's own key handling sees each character as typed, which
// setText would bypass. Clearing first makes the field hold exactly the given text; an empty text
// leaves it empty.
void type(QLineEdit* edit, const QString& text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Fills only the ID, name and average S.G. init builds "20" Garnet and "40" Spinel with it; later
// tests expect speciesId "20" for a garnet entered by the estimator and give "40" to a spinel
// whose nature is shown.
Gemstone catalogueStone(const QString& id, const QString& name, const QString& sg)
{
    Gemstone g;
    g.StoneID = id;
    g.StoneName = name;
    g.SgAverage = sg;
    return g;
}

} // namespace

// The Stones tool over a register in a temporary book: finding stones by text, number and
// filters, editing with the estimators' checks, attachments, and stones going both ways between
// the register and the report.
class tst_StonesScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once for the whole run, unlike init and cleanup, which run around every test function
    // and every data row.
    void initTestCase();
    void init();
    void cleanup();

    // Each _data function fills a table, and the framework runs the test of the same name once per
    // row, fetching the columns with QFETCH.
    void searchFindsStonesByAnyText_data();
    void searchFindsStonesByAnyText();
    void numberAndEnterOpensTheStone();
    void filtersNarrowTheList_data();
    void filtersNarrowTheList();
    void editRefusesAReadingThatCannotBe_data();
    void editRefusesAReadingThatCannotBe();
    void editIsKeptWithItsHistory();
    void speciesNatureIsShownBesideTheSpecies_data();
    void speciesNatureIsShownBesideTheSpecies();
    void pricesHaveTheirCurrencysDecimals_data();
    void pricesHaveTheirCurrencysDecimals();
    void aSaveMeetingAnotherEditOffersBothValues_data();
    void aSaveMeetingAnotherEditOffersBothValues();
    void undoTakesBackTheLastSave();
    void selectedStonesGoToTheReport();
    void toolRecordEntersTheRegister();
    void attachmentThatDisappearsShowsAsMissing();
    void attachAndDetachTellTheRegistersReason();
    void exportSelectedAndImportNamesTakenNumbers();
    void archiveIsWrittenAndRefusedIntoAFullRegister();
    void switchingStonesAsksAboutUnsavedEdits_data();
    void switchingStonesAsksAboutUnsavedEdits();
    void numberPrefixIsSetBesideTheList();
    void numberAndTimeColumnsShowTheirText();
    void closedRegisterLeavesTheToolsWorking();
    void aDamagedRegisterIsToldWhenOpened();
    void attachmentLimitIsASetting();

private:
    // Events handled and every answer the register's worker owes given: each call is answered
    // in the order asked, so an answer to a call made after the others is the last. Four
    // times: an answer may ask again (a count asks for the pages the view paints).
    void settle();
    // Opens the stone and waits until it is shown.
    void open(const QString& number);
    // Adds a stone straight through the context's register, not its worker, and returns the number
    // the register gave it. A failed add only warns, so the test goes on with whatever number came
    // back and fails at a later comparison.
    QString add(const QString& species, const QString& colour, const QString& comments,
                qint64 weightMct, ShapeType shape, Treatment treatment);
    // Species of every listed row, sorted, so that comparisons do not depend on the list's order;
    // empty when the list never fills.
    QStringList listedSpecies();
    // Opens the Stones tool and sets m_detail; every test that touches m_detail calls this first.
    void openStones();
    // The register's worker loses its register (opened again on a location it refuses): every
    // call the screens make from now on fails with the register's reason.
    void breakTheWorkersRegister();
    // A stone added as the tools add it, through the register's worker.
    QString addThroughWorker(const QString& species);

    // Reset last in cleanup, after the context, so the register's file is closed before the
    // directory is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Rebuilt by init, and replaced in two tests with a context whose register is unopened or
    // damaged. settle only processes events while it is null.
    std::unique_ptr<AppContext> m_context;
    // Built over *m_context, so it must be destroyed before the context; cleanup and the tests
    // that replace the context reset it first.
    std::unique_ptr<HomeScreen> m_home;
    // Only a pointer taken from m_home by openStones; null until then.
    StonesDetail* m_detail = nullptr;
    // Numbers the register gave the three seeded stones, used to open, select and search for them.
    QString m_ruby, m_sapphire, m_spinel;
    // The application's English plurals ("1 attachment").
    EnglishPlurals m_plurals;
};

void tst_StonesScreens::initTestCase()
{
    // Installed so that counted texts read as English plurals, e.g. "0 attachments" and "1
    // attachment", which the attachment tests compare literally.
    QVERIFY(QCoreApplication::installTranslator(&m_plurals));
}

void tst_StonesScreens::init()
{
    // US English makes '.' the decimal separator. The typed readings and prices rely on it, and so
    // does the row where "4,00" must be refused; cleanup puts back the C locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_context = std::make_unique<AppContext>();
    // Set before the register opens, so both the estimator's gemstone chooser and the stones'
    // species IDs can find Garnet "20" and Spinel "40".
    m_context->catalogue.setGemstones(
        {catalogueStone("20", "Garnet", "4.00"), catalogueStone("40", "Spinel", "3.60")});
    // The conflict, undo and damaged-register tests open this same path again, so the name must
    // stay in step with theirs.
    QVERIFY(m_context->openStoneRegister(m_dir->filePath(QStringLiteral("records.sqlite"))));
    // Weights are in thousandths of a carat: ruby 1520 is 1.52 ct, sapphire 2310 is 2.31 ct and
    // spinel 880 is 0.88 ct. The weight filter rows are built on these three values.
    m_ruby = add("Ruby", "red", "silk under the table", 1520, ShapeType::Oval, Treatment::Heated);
    m_sapphire =
        add("Sapphire", "blue", QString(), 2310, ShapeType::Cushion, Treatment::NoneIndicated);
    m_spinel = add("Spinel", "red", "from lot 7", 880, ShapeType::Oval, Treatment::NoneIndicated);
    // Created after seeding, so the list's first count already holds three stones.
    m_home = std::make_unique<HomeScreen>(*m_context);
    m_home->resize(1280, 800);
    m_home->show();
    // Lets the list's count and first pages arrive before the test begins.
    settle();
}

void tst_StonesScreens::cleanup()
{
    // The home screen goes first because it refers to the context; the directory goes last.
    m_home.reset();
    m_context.reset();
    m_dir.reset();
    // Undoes the default set in init, so other code in the process sees the C locale again.
    QLocale::setDefault(QLocale::c());
}

QString tst_StonesScreens::add(const QString& species, const QString& colour,
                               const QString& comments, qint64 weightMct, ShapeType shape,
                               Treatment treatment)
{
    // Every seeded stone gets the same diameters and depth: max 7.1, min 5.2, depth 3.4 mm. The
    // "min above max diameter" row's 7.5 is chosen against the 7.1.
    Stone stone;
    stone.species = species;
    stone.colour = colour;
    stone.comments = comments;
    stone.scaleWeightMct = weightMct;
    stone.shape = shape;
    stone.treatment = treatment;
    stone.maxDiameter.mm = 7.1;
    stone.minDiameter.mm = 5.2;
    stone.depth.mm = 3.4;
    // On failure the reason is printed but the test is not stopped here.
    if (!m_context->stones().add(stone, QStringLiteral("bench 1")))
        qWarning() << m_context->stones().lastError();
    // add fills in the number, which the caller keeps to find the stone again.
    return stone.number;
}

void tst_StonesScreens::settle()
{
    // Events are processed before each marker call, so the effects of answers already delivered
    // reach the widgets, and any calls those widgets make in turn are queued ahead of the marker.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
        // Between a reset and a new context there is no worker to ask, so the round only processes
        // events.
        if (!m_context)
            continue;
        // Shared with the callback, so that a late answer arriving after a timeout writes into
        // memory that is still alive, not into a dead stack variable.
        const auto answered = std::make_shared<bool>(false);
        // A call that does nothing and returns 0. Since answers come in the order asked, its
        // answer arriving means every earlier call has been answered.
        m_context->registerClient().run<int>([](StoneRegister&) { return 0; },
                                             [answered](int) { *answered = true; });
        // Up to ten seconds per round. A failed QVERIFY returns only from settle and records the
        // failure; the caller's next checks still run.
        QVERIFY(QTest::qWaitFor([&] { return *answered; }, 10000));
    }
    // Delivers whatever the last round's answers queued.
    QCoreApplication::processEvents();
}

void tst_StonesScreens::open(const QString& number)
{
    // Asks for the stone and waits. The comparison then fails here when the number is unknown, not
    // later in a less clear check.
    m_detail->openNumber(number);
    settle();
    QCOMPARE(m_detail->shownStone().number, number);
}

void tst_StonesScreens::openStones()
{
    // m_detail is read only after settle, once the tool has been built and shown; the comparison
    // makes sure it is the detail on screen.
    m_home->openTool(HomeScreen::Stones);
    settle();
    m_detail = m_home->stonesDetail();
    QCOMPARE(m_home->currentDetail(), m_detail);
}

void tst_StonesScreens::breakTheWorkersRegister()
{
    // The spy is made before open is called so the opened signal cannot be missed. Its first
    // argument, false, shows that the worker's register is now closed.
    RegisterClient& client = m_context->registerClient();
    QSignalSpy opened(&client, &RegisterClient::opened);
    client.open(QStringLiteral("postgresql://lab/stones"));
    QVERIFY(opened.wait(10000));
    QVERIFY(!opened.first().at(0).toBool());
}

// Only the species is set; the register supplies the number. The spy exists before the call, for
// the same reason as in breakTheWorkersRegister.
QString tst_StonesScreens::addThroughWorker(const QString& species)
{
    Stone stone;
    stone.species = species;
    RegisterClient& client = m_context->registerClient();
    QSignalSpy added(&client, &RegisterClient::stoneAdded);
    client.add(stone, QStringLiteral("bench 2"));
    if (!added.wait(10000))
        return QString();
    // The second argument of stoneAdded carries the stone as stored, with its new number. An empty
    // string comes back on timeout, and the caller's comparison reports it.
    return added.first().at(1).value<Stone>().number;
}

QStringList tst_StonesScreens::listedSpecies()
{
    // The register's watch may refresh the list at any moment (a change it noticed, made on
    // another connection): the rows are read once the count and every page are in, in one go.
    const auto* model = qobject_cast<const StoneListModel*>(m_detail->stonesTable->model());
    // Rows are read through StoneListModel's own calls, so another model gives an empty result
    // with a warning.
    if (!model) {
        qWarning("the Stones list is not a StoneListModel");
        return {};
    }
    // Up to 50 rounds of settle. A round ends early while the list is still counting, and the rows
    // are read only once a round finds every page present.
    for (int round = 0; round < 50; ++round) {
        settle();
        if (model->isCounting())
            continue;
        QStringList species;
        bool whole = true;
        for (int row = 0; row < model->rowCount(); ++row) {
            // A row whose page has not arrived is asked for here.
            if (!model->rowAt(row)) {
                whole = false;
                continue;
            }
            species << model->index(row, int(StoneColumn::Species)).data().toString();
        }
        // Only a pass in which every row was present counts; a missing page makes the next round
        // try again.
        if (whole) {
            species.sort();
            return species;
        }
    }
    // After 50 rounds without a whole list, the caller gets an empty list; a test expecting stones
    // then fails on the comparison.
    qWarning("the Stones list did not fill");
    return {};
}

void tst_StonesScreens::searchFindsStonesByAnyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("species");
    // Blank text lists everything. "red" matches the colour of ruby and spinel; "sapph" is the
    // start of "Sapphire"; "lot" is in the spinel's comments "from lot 7".
    QTest::newRow("nothing lists all") << "" << QStringList{"Ruby", "Sapphire", "Spinel"};
    QTest::newRow("colour") << "red" << QStringList{"Ruby", "Spinel"};
    QTest::newRow("beginning of a species") << "sapph" << QStringList{"Sapphire"};
    QTest::newRow("word in the comments") << "lot" << QStringList{"Spinel"};
    // Both words must match one stone: ruby is red and has "silk" in its comments, while spinel is
    // red without it.
    QTest::newRow("two words, both needed") << "red silk" << QStringList{"Ruby"};
    QTest::newRow("nothing matches") << "emerald" << QStringList{};
}

void tst_StonesScreens::searchFindsStonesByAnyText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, species);
    openStones();
    QLineEdit* search = m_home->stoneSearchBar()->txtfSearch;
    // Return submits the text, and settle waits for the worker's new count and pages.
    type(search, text);
    QTest::keyClick(search, Qt::Key_Return);
    settle();
    QCOMPARE(listedSpecies(), species);
}

void tst_StonesScreens::numberAndEnterOpensTheStone()
{
    openStones();
    // A filter that hides the stone does not stop a scanned number from opening it.
    m_home->stonesSideMenu()->txtfSpecies->setText(QStringLiteral("Ruby"));
    QTest::mouseClick(m_home->stonesSideMenu()->btnApply, Qt::LeftButton);
    QCOMPARE(listedSpecies(), QStringList{"Ruby"});

    // What a barcode scanner does: the number's characters, then Enter.
    QLineEdit* search = m_home->stoneSearchBar()->txtfSearch;
    type(search, m_spinel);
    QTest::keyClick(search, Qt::Key_Return);
    settle();
    QCOMPARE(m_detail->shownStone().number, m_spinel);
    QCOMPARE(m_detail->form->fieldText(StoneField::Species), QStringLiteral("Spinel"));
    QCOMPARE(m_detail->form->fieldText(StoneField::Number), m_spinel);

    // An unknown number is a search that finds nothing; the shown stone stays.
    type(search, QStringLiteral("1999-000001"));
    QTest::keyClick(search, Qt::Key_Return);
    settle();
    QCOMPARE(m_detail->shownStone().number, m_spinel);
    QCOMPARE(listedSpecies(), QStringList{});
}

void tst_StonesScreens::filtersNarrowTheList_data()
{
    QTest::addColumn<QString>("species");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("minWeight");
    QTest::addColumn<QString>("maxWeight");
    // Chosen with findData; the empty key finds nothing and falls to the first entry.
    QTest::addColumn<QString>("treatment"); // key, empty for any
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("expected");
    // ISO dates (yyyy-MM-dd) typed into the "from" field. All three stones are added by init on
    // the day the test runs, so "today" keeps them and "tomorrow" keeps none.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    QTest::newRow("species, any case") << "ruby"
                                       << ""
                                       << ""
                                       << ""
                                       << ""
                                       << "" << QStringList{"Ruby"};
    QTest::newRow("shape") << ""
                           << "Oval"
                           << ""
                           << ""
                           << ""
                           << "" << QStringList{"Ruby", "Spinel"};
    // The ends are the ruby's 1.52 ct and the spinel's 0.88 ct, so both stay only if the bounds
    // are inclusive. The sapphire, at 2.31 ct, is outside.
    QTest::newRow("weight range, ends included") << ""
                                                 << ""
                                                 << "0.88"
                                                 << "1.52"
                                                 << ""
                                                 << "" << QStringList{"Ruby", "Spinel"};
    // From 2 ct with no upper bound: only the sapphire's 2.31 ct qualifies.
    QTest::newRow("from a weight") << ""
                                   << ""
                                   << "2"
                                   << ""
                                   << ""
                                   << "" << QStringList{"Sapphire"};
    QTest::newRow("treatment") << ""
                               << ""
                               << ""
                               << ""
                               << "heated"
                               << "" << QStringList{"Ruby"};
    QTest::newRow("added today") << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "" << today << QStringList{"Ruby", "Sapphire", "Spinel"};
    QTest::newRow("added from tomorrow") << ""
                                         << ""
                                         << ""
                                         << ""
                                         << "" << tomorrow << QStringList{};
    // Every filter at once: species spinel, oval, 0.5 to 1 ct (0.88), none indicated, added today.
    // Only the spinel meets all of them.
    QTest::newRow("all at once") << "spinel"
                                 << "Oval"
                                 << "0.5"
                                 << "1"
                                 << "none_indicated" << today << QStringList{"Spinel"};
}

void tst_StonesScreens::filtersNarrowTheList()
{
    QFETCH(QString, species);
    QFETCH(QString, shape);
    QFETCH(QString, minWeight);
    QFETCH(QString, maxWeight);
    QFETCH(QString, treatment);
    QFETCH(QString, from);
    QFETCH(QStringList, expected);
    openStones();
    // The sapphire is opened first, so the test can check whether the open stone survives the
    // filtering.
    open(m_sapphire);
    StonesSideMenu* menu = m_home->stonesSideMenu();
    menu->txtfSpecies->setText(species);
    if (!shape.isEmpty())
        menu->dropdownShape->setCurrentIndex(menu->dropdownShape->findText(shape));
    menu->txtfMinWeight->setText(minWeight);
    menu->txtfMaxWeight->setText(maxWeight);
    // findData gives -1 for an unknown or empty key; std::max turns that into index 0.
    menu->dropdownTreatment->setCurrentIndex(
        std::max(0, menu->dropdownTreatment->findData(treatment)));
    menu->txtfFrom->setText(from);
    // Made just before Apply, so only alerts caused by applying are counted.
    AlertRecorder alerts;
    QTest::mouseClick(menu->btnApply, Qt::LeftButton);
    QCOMPARE(alerts.count(), 0);
    QCOMPARE(listedSpecies(), expected);
    // The open stone stays only while the list still holds it.
    const bool kept = expected.contains(QStringLiteral("Sapphire"));
    // A filtered-out stone is closed. Its number becomes empty and its History table is emptied.
    QCOMPARE(m_detail->shownStone().number, kept ? m_sapphire : QString());
    QCOMPARE(m_detail->historyTable->rowCount() > 0, kept);

    // Clearing must bring back all three stones, whatever filter the row set.
    QTest::mouseClick(menu->btnClearFilters, Qt::LeftButton);
    QCOMPARE(listedSpecies(), (QStringList{"Ruby", "Sapphire", "Spinel"}));
}

void tst_StonesScreens::editRefusesAReadingThatCannotBe_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Each row writes one field of the ruby's form and names a piece of the expected alert. Rows
    // touching other fields leave the 1.770 high R.I. set by the test as the only extra change.
    QTest::newRow("R.I. below 1") << int(StoneField::RiLow) << "0.9"
                                  << "cannot be";
    // 1.80 is above the high R.I. of 1.770 that the test body types into every row's form.
    QTest::newRow("low R.I. above high") << int(StoneField::RiLow) << "1.80"
                                         << "must not be above the high R.I.";
    QTest::newRow("hardness off the scale") << int(StoneField::Hardness) << "11"
                                            << "Mohs";
    QTest::newRow("S.G. of 0") << int(StoneField::Sg) << "0"
                               << "S.G. must be a positive";
    // A comma is not the decimal separator under the US English locale set in init, so "4,00" must
    // be refused and not read as 400.
    QTest::newRow("other decimal separator") << int(StoneField::Sg) << "4,00"
                                             << "decimals";
    QTest::newRow("not a number") << int(StoneField::DepthMm) << "deep"
                                  << "cannot be read";
    // 7.5 mm is above the ruby's seeded maximum diameter of 7.1 mm.
    QTest::newRow("min above max diameter")
        << int(StoneField::MinDiameterMm) << "7.5"
        << "The minimum diameter must not be more than the maximum diameter.";
    QTest::newRow("weight of 0") << int(StoneField::ScaleWeightCt) << "0"
                                 << "more than 0 ct";
}

void tst_StonesScreens::editRefusesAReadingThatCannotBe()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    openStones();
    open(m_ruby);
    // Typed in every row. It supplies the high R.I. for the low-above-high row, and it is the
    // marker that proves nothing was saved.
    m_detail->form->setFieldText(StoneField::RiHigh, QStringLiteral("1.770"));
    m_detail->form->setFieldText(StoneField(field), text);
    AlertRecorder alerts;
    QTest::mouseClick(m_detail->form->btnSave, Qt::LeftButton);
    QCOMPARE(alerts.count(), 1);
    QVERIFY2(alerts.last().message.contains(message), qPrintable(alerts.last().message));
    // Nothing was written: the stone and its history are as they were.
    QVERIFY(!m_context->stones().get(m_ruby)->riHigh);
    // A single history entry is the add from init; any save would have added a second.
    QCOMPARE(m_context->stones().history(m_ruby).size(), 1);
}

void tst_StonesScreens::pricesHaveTheirCurrencysDecimals_data()
{
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("minor");
    QTest::addColumn<QString>("shown");
    // Prices are kept in the currency's minor units. Yen has none, so 150000 stays 150000; the
    // euro has two, so 1250.5 is 125050 and is shown as 1250.50.
    QTest::newRow("yen") << "JPY"
                         << "150000" << qint64(150000) << "150000";
    QTest::newRow("euro") << "EUR"
                          << "1250.5" << qint64(125050) << "1250.50";
    // The Bahraini dinar has three decimals: 12.345 is 12345, and a lower-case "bhd" with 1.5
    // gives 1500, shown as 1.500.
    QTest::newRow("dinar") << "BHD"
                           << "12.345" << qint64(12345) << "12.345";
    QTest::newRow("typed in small letters") << "bhd"
                                            << "1.5" << qint64(1500) << "1.500";
}

void tst_StonesScreens::pricesHaveTheirCurrencysDecimals()
{
    QFETCH(QString, currency);
    QFETCH(QString, typed);
    QFETCH(qint64, minor);
    QFETCH(QString, shown);
    openStones();
    open(m_ruby);
    m_detail->form->setFieldText(StoneField::Currency, currency);
    m_detail->form->setFieldText(StoneField::PriceTotalMinor, typed);
    AlertRecorder alerts;
    QTest::mouseClick(m_detail->form->btnSave, Qt::LeftButton);
    // QTRY polls, because the save may reach the register only after the click has returned.
    QTRY_COMPARE(m_context->stones().get(m_ruby)->priceTotalMinor, std::optional<qint64>(minor));
    // The currency code is stored upper-case whatever case was typed.
    QCOMPARE(m_context->stones().get(m_ruby)->currency, currency.toUpper());
    QCOMPARE(alerts.count(), 0);
    // Opening the stone again shows the price as read back from the register, not as typed.
    open(m_ruby);
    QCOMPARE(m_detail->form->fieldText(StoneField::PriceTotalMinor), shown);
    // More decimals than the currency has are refused, never rounded away.
    m_detail->form->setFieldText(
        StoneField::PriceTotalMinor,
        shown + (shown.contains(u'.') ? QStringLiteral("1") : QStringLiteral(".5")));
    QTest::mouseClick(m_detail->form->btnSave, Qt::LeftButton);
    QCOMPARE(alerts.count(), 1);
    // The refused save leaves the earlier minor units unchanged.
    QCOMPARE(m_context->stones().get(m_ruby)->priceTotalMinor, std::optional<qint64>(minor));
}

void tst_StonesScreens::editIsKeptWithItsHistory()
{
    openStones();
    open(m_ruby);
    AlertRecorder alerts;
    m_detail->form->setFieldText(StoneField::Colour, QStringLiteral("pinkish red"));
    m_detail->form->setFieldText(StoneField::Hardness, QStringLiteral("9"));
    m_detail->form->setFieldText(StoneField::DepthMm, QStringLiteral("3.6"));
    // The colour families in their two choosers, as a user picks them.
    for (const auto& [name, key] : {std::pair{"stoneField_colour_family_1", "red"},
                                    std::pair{"stoneField_colour_family_2", "pink"}}) {
        auto* box = m_detail->form->findChild<QComboBox*>(QLatin1String(name));
        QVERIFY(box);
        box->setCurrentIndex(box->findData(QLatin1String(key)));
    }
    // One save carries all the edits: colour, hardness, depth and both families.
    QTest::mouseClick(m_detail->form->btnSave, Qt::LeftButton);
    QVERIFY2(alerts.count() == 0, qPrintable(alerts.last().message));
    settle();

    // Read directly from the register after settle, so the comparisons see what the worker wrote.
    const std::optional<Stone> kept = m_context->stones().get(m_ruby);
    QCOMPARE(kept->colour, QStringLiteral("pinkish red"));
    QCOMPARE(kept->hardness, std::optional<double>(9));
    QCOMPARE(kept->depth.mm, std::optional<double>(3.6));
    // A dimension edited by hand is a typed one.
    QCOMPARE(kept->depth.source, MeasureSource::Typed);
    QCOMPARE(kept->species, QStringLiteral("Ruby"));
    QCOMPARE(kept->colourFamilies, (QList<ColourFamily>{ColourFamily::Red, ColourFamily::Pink}));

    // The History tab shows the change, newest first, with before and after.
    QTableWidget* history = m_detail->historyTable;
    QStringList rows;
    for (int row = 0; row < history->rowCount(); ++row)
        rows << history->item(row, 3)->text() + u'>' + history->item(row, 4)->text();
    QVERIFY2(rows.contains(QStringLiteral("red>pinkish red")), qPrintable(rows.join(u'|')));
    // Row 0 is the newest change, and column 1 names who made it: the settings' measuredBy.
    QCOMPARE(history->item(0, 1)->text(), m_context->settings.measuredBy());
    // The list shows the new colour without a new search.
    listedSpecies();
    const QAbstractItemModel* model = m_detail->stonesTable->model();
    QStringList colours;
    for (int row = 0; row < model->rowCount(); ++row)
        colours << model->index(row, int(StoneColumn::Colour)).data().toString();
    QVERIFY(colours.contains(QStringLiteral("pinkish red")));
}

// Lets QTest::addColumn and QFETCH carry an optional choice; an empty optional stands for the user
// pressing Cancel.
Q_DECLARE_METATYPE(std::optional<ConflictChoice>)

void tst_StonesScreens::aSaveMeetingAnotherEditOffersBothValues_data()
{
    QTest::addColumn<std::optional<ConflictChoice>>("choice"); // none: Cancel
    QTest::addColumn<QString>("colour");
    // Keeping mine stores this form's "pinkish red"; taking theirs and cancelling both leave the
    // other window's "purplish red".
    QTest::newRow("keep mine") << std::optional(ConflictChoice::KeepMine) << "pinkish red";
    QTest::newRow("take theirs") << std::optional(ConflictChoice::TakeTheirs) << "purplish red";
    QTest::newRow("cancel") << std::optional<ConflictChoice>() << "purplish red";
}

void tst_StonesScreens::aSaveMeetingAnotherEditOffersBothValues()
{
    QFETCH(std::optional<ConflictChoice>, choice);
    QFETCH(QString, colour);
    openStones();
    open(m_ruby);
    AlertRecorder alerts;
    m_detail->form->setFieldText(StoneField::Colour, QStringLiteral("pinkish red"));
    m_detail->form->setFieldText(StoneField::Hardness, QStringLiteral("9"));

    // Meanwhile, another window on the same file changes the colour and the comments.
    {
        // A second register on the same file, kept inside the block, so it is closed before this
        // window saves. Its update raises the stone's version to 2.
        const auto other =
            RegisterFactory::open(m_dir->filePath(QStringLiteral("records.sqlite"))).stones;
        QVERIFY2(other->isOpen(), qPrintable(other->lastError()));
        const Stone loaded = *other->get(m_ruby);
        Stone edited = loaded;
        edited.colour = QStringLiteral("purplish red");
        edited.comments = QStringLiteral("re-polished");
        QVERIFY(other->update(StoneEdit::between(loaded, edited), QStringLiteral("bench 2")));
    }

    QList<StoneField> asked;
    QString theirs, mine;
    // Replaces the question the detail would ask. A real StoneConflictDialog is still built so its
    // radio buttons' texts can be checked, and then it is answered as the row says.
    m_detail->resolveConflict = [&](const StoneConflict& conflict) {
        asked = conflict.fields;
        // The dialog the user would see, answered as the row says.
        StoneConflictDialog dialog(conflict, m_detail);
        theirs = dialog.findChild<QRadioButton*>(QStringLiteral("theirs_colour"))->text();
        mine = dialog.findChild<QRadioButton*>(QStringLiteral("mine_colour"))->text();
        if (!choice)
            return std::optional<ConflictChoices>();
        dialog.choose(StoneField::Colour, *choice);
        return std::optional(dialog.choices());
    };
    QTest::mouseClick(m_detail->form->btnSave, Qt::LeftButton);
    // Only the colour conflicts. The comments were changed only by the other window and the
    // hardness only here, so neither is asked about.
    QCOMPARE(asked, QList<StoneField>{StoneField::Colour});
    QCOMPARE(theirs, QStringLiteral("purplish red"));
    QCOMPARE(mine, QStringLiteral("pinkish red"));
    QVERIFY2(alerts.count() == 0, qPrintable(alerts.last().message));

    const Stone kept = *m_context->stones().get(m_ruby);
    QCOMPARE(kept.colour, colour);
    // The other window's change of a field not edited here stays whatever is chosen.
    QCOMPARE(kept.comments, QStringLiteral("re-polished"));
    // After Cancel nothing is written: the version stays at the other window's 2, and the typed
    // edits remain in the form.
    if (!choice) {
        QCOMPARE(kept.version, 2);
        QVERIFY(m_detail->form->hasUnsavedEdits()); // nothing typed is lost
        QCOMPARE(m_detail->form->fieldText(StoneField::Colour), QStringLiteral("pinkish red"));
        return;
    }
    // Either choice writes a third version, and it includes the hardness, which did not conflict.
    QCOMPARE(kept.version, 3);
    QCOMPARE(kept.hardness, std::optional<double>(9));
    // The form shows the stone as saved.
    QVERIFY(!m_detail->form->hasUnsavedEdits());
    QCOMPARE(m_detail->form->stone(), kept);
}

void tst_StonesScreens::undoTakesBackTheLastSave()
{
    openStones();
    open(m_ruby);
    AlertRecorder alerts;
    // The QCOMPARE inside the lambda returns only from the lambda; the failure is still recorded.
    const auto save = [&](const QString& colour) {
        m_detail->form->setFieldText(StoneField::Colour, colour);
        QTest::mouseClick(m_detail->form->btnSave, Qt::LeftButton);
        settle();
        QCOMPARE(m_context->stones().get(m_ruby)->colour, colour);
    };
    save(QStringLiteral("pinkish red"));

    // Ctrl+Z: written as a change of its own; the form and the history follow.
    auto* undo = m_detail->findChild<QAction*>(QStringLiteral("actionUndoStoneChange"));
    QVERIFY(undo);
    QCOMPARE(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    undo->trigger();
    settle();
    QCOMPARE(m_context->stones().get(m_ruby)->colour, QStringLiteral("red"));
    QCOMPARE(alerts.last().title, QStringLiteral("Success"));
    QVERIFY2(alerts.last().message.contains(m_ruby), qPrintable(alerts.last().message));
    QCOMPARE(m_detail->form->fieldText(StoneField::Colour), QStringLiteral("red"));
    // Three rows, newest first: the undo (row 0, which ends at "red"), the save, and the add (row
    // 2, with no before value).
    QCOMPARE(m_detail->historyTable->rowCount(), 3);
    QCOMPARE(m_detail->historyTable->item(0, 4)->text(), QStringLiteral("red"));
    QCOMPARE(m_detail->historyTable->item(2, 2)->text(), QStringLiteral("Added to the register"));
    QCOMPARE(m_detail->historyTable->item(2, 3)->text(), QString());
    // The stones were added by another user: nothing of this one's is left to undo.
    QTest::mouseClick(m_home->stonesSideMenu()->btnUndo, Qt::LeftButton);
    settle();
    QCOMPARE(alerts.last().message, QStringLiteral("There is no change of yours to undo."));

    // Another window changes the colour after this one's save: the undo shows both values and
    // changes nothing.
    save(QStringLiteral("pinkish red"));
    {
        const auto other =
            RegisterFactory::open(m_dir->filePath(QStringLiteral("records.sqlite"))).stones;
        const Stone loaded = *other->get(m_ruby);
        Stone edited = loaded;
        edited.colour = QStringLiteral("purplish red");
        QVERIFY(other->update(StoneEdit::between(loaded, edited), QStringLiteral("bench 2")));
    }
    QTest::mouseClick(m_home->stonesSideMenu()->btnUndo, Qt::LeftButton);
    settle();
    // Only a warning naming the current and earlier values; the register keeps the other window's
    // colour.
    QCOMPARE(alerts.last().style, AlertStyle::Warning);
    QVERIFY2(alerts.last().message.contains(QStringLiteral("now “purplish red”, before your "
                                                           "change “red”")),
             qPrintable(alerts.last().message));
    QCOMPARE(m_context->stones().get(m_ruby)->colour, QStringLiteral("purplish red"));
}

void tst_StonesScreens::speciesNatureIsShownBesideTheSpecies_data()
{
    QTest::addColumn<int>("nature"); // -1: none known
    QTest::addColumn<QString>("shown");
    // -1 leaves the stone without a species ID or nature, so the label is hidden and empty.
    QTest::newRow("none known") << -1 << QString();
    QTest::newRow("synthetic") << int(SpeciesNature::Synthetic) << "Synthetic";
    QTest::newRow("imitation") << int(SpeciesNature::Imitation) << "Imitation";
}

void tst_StonesScreens::speciesNatureIsShownBesideTheSpecies()
{
    QFETCH(int, nature);
    QFETCH(QString, shown);
    Stone stone;
    stone.species = QStringLiteral("Spinel");
    if (nature >= 0) {
        // "40" is the catalogue's Spinel entry from init.
        stone.speciesId = QStringLiteral("40");
        stone.speciesNature = SpeciesNature(nature);
    }
    // Added directly, not through the worker; add fills stone.number, which opens the stone below.
    QVERIFY(m_context->stones().add(stone, QStringLiteral("bench 1")));
    openStones();
    open(stone.number);
    QLabel* label = m_detail->form->lblSpeciesNature;
    // isVisible holds only because the home screen is shown by init.
    QCOMPARE(label->isVisible(), nature >= 0);
    QCOMPARE(label->text(), shown);
    // Shown, not edited: a save of another field keeps it.
    m_detail->form->setFieldText(StoneField::Colour, QStringLiteral("pink"));
    QTest::mouseClick(m_detail->form->btnSave, Qt::LeftButton);
    settle();
    // Compared with the nature the stone was added with, which stays unset in the "none known"
    // row.
    QCOMPARE(m_context->stones().get(stone.number)->speciesNature, stone.speciesNature);
    QCOMPARE(label->text(), shown);
}

void tst_StonesScreens::selectedStonesGoToTheReport()
{
    openStones();
    // Waits until every row is present, so the loop below can find the ruby and the spinel by
    // number.
    listedSpecies();
    ReportScreen* report = m_home->reportScreen();
    // The report may already hold records, so counts are taken relative to this one.
    const int before = int(report->recordList().size());
    AlertRecorder alerts;
    // Nothing selected: told so, nothing added.
    m_detail->stonesTable->clearSelection();
    QTest::mouseClick(m_home->stonesSideMenu()->btnAddToReport, Qt::LeftButton);
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(report->recordList().size(), before);

    QItemSelectionModel* selection = m_detail->stonesTable->selectionModel();
    const QAbstractItemModel* model = m_detail->stonesTable->model();
    // Rows are found through the number role of column 0, because the order of the list is not
    // fixed.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString number = model->index(row, 0).data(StoneListModel::numberRole).toString();
        if (number == m_ruby || number == m_spinel)
            selection->select(model->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    alerts.clear();
    // Read by the register's worker: the button waits for the stones, the window does not.
    QPushButton* add = m_home->stonesSideMenu()->btnAddToReport;
    // The button is disabled at once and the report is unchanged until the worker answers; settle
    // then lets the records arrive.
    QTest::mouseClick(add, Qt::LeftButton);
    QVERIFY(!add->isEnabled());
    QCOMPARE(report->recordList().size(), before);
    settle();
    QVERIFY(add->isEnabled());
    QCOMPARE(report->recordList().size(), before + 2);
    QStringList numbers, names;
    // mid(before) keeps only the records this click added.
    for (const RecordPtr& record : report->recordList().mid(before)) {
        numbers << record->registerNumber().value_or(QString());
        names << record->stoneName().value_or(QString());
        // An oval's diameters, and the weight by scale.
        QVERIFY(record->maxDia() && record->minDia() && record->weight());
    }
    numbers.sort();
    QCOMPARE(numbers, (QStringList{m_ruby, m_spinel}));
    QVERIFY(names.contains(QStringLiteral("Ruby")) && names.contains(QStringLiteral("Spinel")));
    // Both chosen stones are ovals, so the last record is an oval whichever order they arrive in.
    QCOMPARE(report->recordList().last()->shape(), std::optional<QString>("Oval"));
    // Nothing new entered the register: the stones were already in it.
    QCOMPARE(m_context->stones().count(StoneQuery{}), 3);

    // A read that fails says why and adds nothing; the button can be used again.
    breakTheWorkersRegister();
    alerts.clear();
    QTest::mouseClick(add, Qt::LeftButton);
    settle();
    QVERIFY(add->isEnabled());
    QCOMPARE(report->recordList().size(), before + 2);
    QCOMPARE(alerts.count(), 1);
    QVERIFY2(alerts.last().message.startsWith(
                 QStringLiteral("The selected stones could not be read: ")) &&
                 alerts.last().message.contains(QStringLiteral("not open")),
             qPrintable(alerts.last().message));
}

void tst_StonesScreens::toolRecordEntersTheRegister()
{
    // Set before the tool opens, so the estimator is used with typed dimensions.
    m_context->settings.setManualEntry(true);
    m_home->openTool(HomeScreen::WeightEstimator);
    settle();
    WeightEstimatorInputs* menu = m_home->weightEstimatorInputs();
    // Garnet is the catalogue entry "20", which must come through as the stone's speciesId.
    menu->dropdownGemstone->setCurrentIndex(menu->dropdownGemstone->findText("Garnet"));
    menu->dropdownShape->setCurrentIndex(menu->dropdownShape->findText("Oval"));
    type(menu->txtfLength, QStringLiteral("8.0"));
    type(menu->txtfDiameter, QStringLiteral("6.0"));
    type(menu->txtfDepth, QStringLiteral("4.0"));
    type(menu->txtfPricePerCarat, QStringLiteral("120"));
    // Calculate fills txtfWeight, which addRecord needs and which the estimated weight is checked
    // against.
    QTest::mouseClick(menu->btnCalculate, Qt::LeftButton);
    QVERIFY(!menu->txtfWeight->text().isEmpty());
    AlertRecorder alerts;
    // The record lands in the report at once. Its register number is set only once the worker has
    // added the stone, hence the QTRY below.
    menu->addRecord();

    const RecordPtr record = m_home->reportScreen()->recordList().last();
    QTRY_VERIFY(record->registerNumber()); // entered on the register's worker
    const std::optional<Stone> stone = m_context->stones().get(*record->registerNumber());
    QVERIFY(stone);
    QCOMPARE(stone->species, QStringLiteral("Garnet"));
    QCOMPARE(stone->shape, std::optional<ShapeType>(ShapeType::Oval));
    QCOMPARE(stone->maxDiameter.mm, std::optional<double>(8.0));
    QCOMPARE(stone->minDiameter.mm, std::optional<double>(6.0));
    QCOMPARE(stone->depth.mm, std::optional<double>(4.0));
    QCOMPARE(stone->depth.source, MeasureSource::Typed); // no gauge connected
    // The weight text in carats becomes thousandths, rounded: "1.234" would be stored as 1234.
    QCOMPARE(stone->estimatedWeightMct,
             std::optional<qint64>(std::llround(menu->txtfWeight->text().toDouble() * 1000)));
    // 120 typed per carat becomes 12000 minor units in the default currency checked on the next
    // line.
    QCOMPARE(stone->pricePerCaratMinor, std::optional<qint64>(12000));
    QCOMPARE(stone->currency, m_context->settings.currency()); // the default
    QCOMPARE(stone->speciesId, QStringLiteral("20"));          // the catalogue's entry
    QCOMPARE(stone->measuredBy, m_context->settings.measuredBy());
    // The three seeded stones plus the garnet.
    QCOMPARE(m_context->stones().count(StoneQuery{}), 4);

    // The Stones tool lists it at once, and its number opens it.
    openStones();
    // A number submitted as a search opens the new stone straight away, with no refresh of the
    // list.
    m_detail->submitSearch(*record->registerNumber());
    settle();
    QCOMPARE(m_detail->shownStone().species, QStringLiteral("Garnet"));
}

void tst_StonesScreens::attachmentThatDisappearsShowsAsMissing()
{
    openStones();
    open(m_sapphire);
    const QString photo = m_dir->filePath(QStringLiteral("sapphire front.png"));
    // A small real image, so the view can build the non-null icon checked below.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(photo));
    StoneAttachmentsView* view = m_detail->attachments;
    // Replaces the file dialog: each click on Add attaches this one path.
    view->chooseFiles = [photo] { return QStringList{photo}; };
    AlertRecorder alerts;
    QCOMPARE(view->lblCount->text(), QStringLiteral("0 attachments"));
    QTest::mouseClick(view->btnAdd, Qt::LeftButton);
    // Copied by the register's worker: the buttons wait meanwhile.
    QVERIFY(!view->btnAdd->isEnabled());
    settle();
    QVERIFY(view->btnAdd->isEnabled());
    QVERIFY2(alerts.count() == 0, qPrintable(alerts.last().message));
    QCOMPARE(view->list->count(), 1);
    QCOMPARE(view->lblCount->text(), QStringLiteral("1 attachment"));
    QCOMPARE(view->list->item(0)->text(), QStringLiteral("sapphire front.png"));
    QVERIFY(!view->list->item(0)->icon().isNull());

    const std::optional<Stone> kept = m_context->stones().get(m_sapphire);
    QCOMPARE(kept->attachments.size(), 1);
    // Deletes the register's own copy, whose path comes from attachmentPath; the photo in the
    // directory is left alone.
    QVERIFY(QFile::remove(m_context->stones().attachmentPath(kept->attachments.first())));
    // Opening another stone and then the sapphire again makes the view list the attachments
    // afresh.
    open(m_spinel);
    open(m_sapphire);
    QCOMPARE(view->list->count(), 1);
    QVERIFY(view->list->item(0)->text().contains(QStringLiteral("missing")));

    // Opening it says why nothing opens, instead of doing nothing.
    QStringList opened;
    // Records what the view would open, so a call would show up as an entry.
    view->openFile = [&opened](const QString& path) { opened << path; };
    // Emitted by hand, which is what double-clicking or pressing Enter on the item would emit.
    Q_EMIT view->list->itemActivated(view->list->item(0));
    QVERIFY(opened.isEmpty());
    QCOMPARE(alerts.count(), 1);
    QVERIFY2(alerts.last().message.startsWith(QStringLiteral("sapphire front.png cannot be "
                                                             "opened")),
             qPrintable(alerts.last().message));
    alerts.clear();

    // A file that cannot be read is named, and the stone keeps what it had.
    view->chooseFiles = [this] { return QStringList{m_dir->filePath(QStringLiteral("gone.jpg"))}; };
    QTest::mouseClick(view->btnAdd, Qt::LeftButton);
    settle();
    QCOMPARE(alerts.count(), 1);
    QVERIFY(alerts.last().message.contains(QStringLiteral("gone.jpg")));
    QCOMPARE(m_context->stones().get(m_sapphire)->attachments.size(), 1);

    // The missing one is taken off the stone once the user agrees; the history says so.
    view->list->setCurrentRow(0);
    QVERIFY(view->btnRemove->isEnabled());
    QStringList asked;
    bool agree = false;
    // The first click is refused, so nothing must change; the second is agreed to.
    view->confirmRemove = [&](const QString& name) {
        asked << name;
        return agree;
    };
    QTest::mouseClick(view->btnRemove, Qt::LeftButton);
    settle();
    QCOMPARE(asked, QStringList{QStringLiteral("sapphire front.png")});
    QCOMPARE(m_context->stones().get(m_sapphire)->attachments.size(), 1);
    agree = true;
    QTest::mouseClick(view->btnRemove, Qt::LeftButton);
    // Both buttons wait while the worker detaches the file.
    QVERIFY(!view->btnRemove->isEnabled() && !view->btnAdd->isEnabled());
    settle();
    // Still the single alert about gone.jpg, since alerts were last cleared before it; the removal
    // itself raised none.
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(view->list->count(), 0);
    QVERIFY(!view->btnRemove->isEnabled());
    QVERIFY(m_context->stones().get(m_sapphire)->attachments.isEmpty());
    settle();
    QTableWidget* history = m_detail->historyTable;
    // The newest history row has the file's name as the before value and nothing after.
    QCOMPARE(history->item(0, 3)->text(), QStringLiteral("sapphire front.png"));
    QCOMPARE(history->item(0, 4)->text(), QString());
}

// Attach and detach that the register cannot do: each says which file and the register's reason,
// the stone shows what it had, and the buttons can be used again.
void tst_StonesScreens::attachAndDetachTellTheRegistersReason()
{
    openStones();
    open(m_ruby);
    const QString photo = m_dir->filePath(QStringLiteral("ruby.png"));
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(photo));
    StoneAttachmentsView* view = m_detail->attachments;
    view->chooseFiles = [photo] { return QStringList{photo}; };
    // Every removal is agreed to, so the failure below can only come from the register.
    view->confirmRemove = [](const QString&) { return true; };
    QTest::mouseClick(view->btnAdd, Qt::LeftButton);
    settle();
    QCOMPARE(view->list->count(), 1);

    // Broken after a successful attach, so there is an attachment left for the failing remove to
    // try.
    breakTheWorkersRegister();
    AlertRecorder alerts;
    view->list->setCurrentRow(0);
    QTest::mouseClick(view->btnRemove, Qt::LeftButton);
    settle();
    QCOMPARE(alerts.count(), 1);
    QVERIFY2(alerts.last().message.startsWith(
                 QStringLiteral("ruby.png could not be taken off the stone: ")) &&
                 alerts.last().message.contains(QStringLiteral("not open")),
             qPrintable(alerts.last().message));
    // The list still shows the file, and both buttons can be pressed again.
    QCOMPARE(view->list->count(), 1);
    QVERIFY(view->btnRemove->isEnabled() && view->btnAdd->isEnabled());

    QTest::mouseClick(view->btnAdd, Qt::LeftButton);
    settle();
    QCOMPARE(alerts.count(), 2);
    // The add's alert names the file followed by an opening parenthesis, with the register's "not
    // open" reason.
    QVERIFY2(alerts.last().message.contains(QStringLiteral("ruby.png (")) &&
                 alerts.last().message.contains(QStringLiteral("not open")),
             qPrintable(alerts.last().message));
    QCOMPARE(view->list->count(), 1);
    // Read through the context's own register, which stays open and still holds the one
    // attachment.
    QCOMPARE(m_context->stones().get(m_ruby)->attachments.size(), 1);
}

void tst_StonesScreens::switchingStonesAsksAboutUnsavedEdits_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<QString>("keptColour");
    using Answer = StonesDetail::UnsavedEdits;
    // Save stores "deep red" and moves; Discard moves and keeps "red"; Cancel stays on the ruby
    // and keeps "red".
    QTest::newRow("save") << int(Answer::Save) << true << "deep red";
    QTest::newRow("discard") << int(Answer::Discard) << true << "red";
    QTest::newRow("cancel") << int(Answer::Cancel) << false << "red";
}

void tst_StonesScreens::switchingStonesAsksAboutUnsavedEdits()
{
    QFETCH(int, answer);
    QFETCH(bool, moves);
    QFETCH(QString, keptColour);

    openStones();
    QStringList asked;
    // Replaces the question. It records which stone was being left and gives the row's answer.
    m_detail->askUnsavedEdits = [&](const QString& number) {
        asked << number;
        return StonesDetail::UnsavedEdits(answer);
    };
    listedSpecies();
    const QAbstractItemModel* model = m_detail->stonesTable->model();
    // Searches by number because rows may come in any order; -1 when the number is not listed.
    const auto rowOf = [model](const QString& number) {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(StoneListModel::numberRole).toString() == number)
                return row;
        }
        return -1;
    };
    // The ruby is selected, then the spinel, then the ruby again, without any edits, so no
    // question may be asked on the way.
    m_detail->stonesTable->selectRow(rowOf(m_ruby));
    settle();
    QCOMPARE(m_detail->shownStone().number, m_ruby);
    // Unedited: no question.
    m_detail->stonesTable->selectRow(rowOf(m_spinel));
    settle();
    QCOMPARE(m_detail->shownStone().number, m_spinel);
    m_detail->stonesTable->selectRow(rowOf(m_ruby));
    settle();
    QVERIFY(asked.isEmpty());
    // A stone added by a tool counts the list again; the shown stone stays selected.
    m_detail->refresh();
    // The row is selected again when its page comes back, which the register's watch may delay
    // by a refresh of its own.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_detail->stonesTable->currentIndex().data(StoneListModel::numberRole).toString(), m_ruby,
        10000);

    // Typed key by key into the colour editor, so the form counts it as an unsaved edit.
    type(qobject_cast<QLineEdit*>(m_detail->form->editor(StoneField::Colour)),
         QStringLiteral("deep red"));
    // Leaving the edited ruby must ask once, naming the ruby.
    m_detail->stonesTable->selectRow(rowOf(m_sapphire));
    settle();
    QCOMPARE(asked, QStringList{m_ruby});
    QCOMPARE(m_context->stones().get(m_ruby)->colour, keptColour);
    const QString shown = moves ? m_sapphire : m_ruby;
    QCOMPARE(m_detail->shownStone().number, shown);
    QTRY_COMPARE_WITH_TIMEOUT(
        m_detail->stonesTable->currentIndex().data(StoneListModel::numberRole).toString(), shown,
        10000);
    // Exactly one row is selected, and it is the shown stone's.
    const QModelIndexList selected = m_detail->stonesTable->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().data(StoneListModel::numberRole).toString(), shown);
    // Kept on the ruby, the edit is still in the form; moved on, nothing is pending.
    QCOMPARE(m_detail->form->hasUnsavedEdits(), !moves);
    if (!moves)
        QCOMPARE(m_detail->form->fieldText(StoneField::Colour), QStringLiteral("deep red"));

    // A number typed in the search asks the same.
    asked.clear();
    // After Save or Discard nothing is pending, so no question comes; after Cancel the edit is
    // still there and is asked about again.
    type(m_home->stoneSearchBar()->txtfSearch, m_spinel);
    QTest::keyClick(m_home->stoneSearchBar()->txtfSearch, Qt::Key_Return);
    settle();
    QCOMPARE(asked.size(), moves ? 0 : 1);
}

void tst_StonesScreens::numberPrefixIsSetBesideTheList()
{
    openStones();
    // On opening, the field shows the register's current prefix.
    QCOMPARE(m_detail->txtfPrefix->text(), m_context->stones().numberPrefix());
    AlertRecorder alerts;
    type(m_detail->txtfPrefix, QStringLiteral("LAB/B2"));
    QTest::mouseClick(m_detail->btnSetPrefix, Qt::LeftButton);
    // Set by the register's worker: the field and its button wait meanwhile.
    QVERIFY(!m_detail->txtfPrefix->isEnabled() && !m_detail->btnSetPrefix->isEnabled());
    settle();
    QVERIFY(m_detail->txtfPrefix->isEnabled() && m_detail->btnSetPrefix->isEnabled());
    // The tools add through the same worker: their next stone has the new prefix at once.
    QCOMPARE(addThroughWorker(QStringLiteral("Topaz")), QStringLiteral("LAB/B2-000001"));

    const int before = alerts.count();
    // "lab b2" is refused with a warning that starts with the prefix rule. The field goes back to
    // "LAB/B2", and the next number continues at 000002.
    type(m_detail->txtfPrefix, QStringLiteral("lab b2"));
    QTest::keyClick(m_detail->txtfPrefix, Qt::Key_Return);
    settle();
    QCOMPARE(alerts.count(), before + 1);
    QCOMPARE(alerts.last().style, AlertStyle::Warning);
    QVERIFY2(alerts.last().message.startsWith(QStringLiteral("A number prefix is 1 to 16")),
             qPrintable(alerts.last().message));
    QCOMPARE(m_detail->txtfPrefix->text(), QStringLiteral("LAB/B2"));
    QCOMPARE(addThroughWorker(QStringLiteral("Topaz")), QStringLiteral("LAB/B2-000002"));

    // A register that cannot be written to says so with its reason; the field shows the prefix
    // last known.
    breakTheWorkersRegister();
    type(m_detail->txtfPrefix, QStringLiteral("LAB3"));
    QTest::keyClick(m_detail->txtfPrefix, Qt::Key_Return);
    settle();
    // (The list, read again, says it cannot be read as well.)
    const QList<AlertRecorder::Entry>& told = alerts.alerts();
    // Alerts after the refused prefix are searched in any order, because the re-read list may
    // raise its own alert.
    QVERIFY(std::any_of(told.cbegin() + before + 1, told.cend(), [](const auto& alert) {
        return alert.message.startsWith(
                   QStringLiteral("The number prefix could not be read or set: ")) &&
               alert.message.contains(QStringLiteral("not open"));
    }));
    // The field shows the last prefix known, not the "LAB3" that failed, and stays usable.
    QCOMPARE(m_detail->txtfPrefix->text(), QStringLiteral("LAB/B2"));
    QVERIFY(m_detail->txtfPrefix->isEnabled());
}

void tst_StonesScreens::numberAndTimeColumnsShowTheirText()
{
    openStones();
    listedSpecies();
    QTableView* table = m_detail->stonesTable;
    // The table's own font, the one its cells are drawn in.
    const QFontMetrics metrics(table->font());
    for (StoneColumn column : {StoneColumn::Number, StoneColumn::Created}) {
        const QString text = table->model()->index(0, int(column)).data().toString();
        QVERIFY(!text.isEmpty());
        // Each column must be wider than row 0's text plus two average characters, so the number
        // and time are not cut off.
        QVERIFY2(table->horizontalHeader()->sectionSize(int(column)) >
                     metrics.horizontalAdvance(text) + 2 * metrics.averageCharWidth(),
                 qPrintable(text));
    }
}

void tst_StonesScreens::exportSelectedAndImportNamesTakenNumbers()
{
    openStones();
    const QString path = m_dir->filePath(QStringLiteral("two.jsonl"));
    // Replaces the save dialog with a fixed .jsonl path in the temporary directory.
    m_detail->chooseExportPath = [path] { return path; };
    listedSpecies();
    const QAbstractItemModel* model = m_detail->stonesTable->model();
    // Selects every row except the sapphire's.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString number = model->index(row, 0).data(StoneListModel::numberRole).toString();
        if (number != m_sapphire)
            m_detail->stonesTable->selectionModel()->select(
                model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    AlertRecorder alerts;
    QTest::mouseClick(m_home->stonesSideMenu()->btnExport, Qt::LeftButton);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    // Only the selected stones are written.
    QVERIFY(written.contains(m_ruby) && written.contains(m_spinel));
    QVERIFY(!written.contains(m_sapphire));

    // The same stones again: their numbers are taken. That is said as such, with the numbers,
    // not as lines that could not be read.
    alerts.clear();
    // The file just written is imported back. Both numbers are already in the register, so both
    // lines are skipped, named, and reported as a success.
    m_detail->chooseImportPath = [path] { return path; };
    QTest::mouseClick(m_home->stonesSideMenu()->btnImport, Qt::LeftButton);
    QCOMPARE(alerts.count(), 1);
    QString message = alerts.last().message;
    QVERIFY2(message.contains(QStringLiteral("2 lines skipped: their stone numbers are already in "
                                             "the register")),
             qPrintable(message));
    QVERIFY(message.contains(m_ruby) && message.contains(m_spinel));
    QVERIFY2(!message.contains(QStringLiteral("could not be read")), qPrintable(message));
    QCOMPARE(alerts.last().title, QStringLiteral("Success"));
    QCOMPARE(m_context->stones().count(StoneQuery{}), 3);

    // With a damaged line beside them, both are told, each with its own count.
    file.close();
    QVERIFY(file.open(QIODevice::Append));
    file.write("{\"number\": \n");
    file.close();
    alerts.clear();
    QTest::mouseClick(m_home->stonesSideMenu()->btnImport, Qt::LeftButton);
    message = alerts.last().message;
    // Skipped lines alone gave "Success"; a line that cannot be read makes it a warning, with each
    // count told separately.
    QCOMPARE(alerts.last().title, QStringLiteral("Warning"));
    QVERIFY2(message.contains(QStringLiteral("2 lines skipped")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("1 line could not be read: line 3")),
             qPrintable(message));
}

void tst_StonesScreens::archiveIsWrittenAndRefusedIntoAFullRegister()
{
    openStones();
    // Nothing is selected and the path ends in .gemarchive; the file written is an archive
    // beginning with RegisterArchive::magic.
    const QString path = m_dir->filePath(QStringLiteral("all.gemarchive"));
    m_detail->chooseExportPath = [path] { return path; };
    AlertRecorder alerts;
    QTest::mouseClick(m_home->stonesSideMenu()->btnExport, Qt::LeftButton);
    QCOMPARE(alerts.last().title, QStringLiteral("Success"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY(written.startsWith(RegisterArchive::magic));
    QVERIFY(written.contains(m_ruby.toUtf8()) && written.contains(m_sapphire.toUtf8()));
    // Neither the group nor others may read the written file.
    QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());

    // Restored only into an empty register: this one is refused as a whole, and says so.
    alerts.clear();
    m_detail->chooseImportPath = [path] { return path; };
    // Importing the archive into the full register is refused as a whole, and the count stays at
    // the three seeded stones.
    QTest::mouseClick(m_home->stonesSideMenu()->btnImport, Qt::LeftButton);
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(alerts.last().title, QStringLiteral("Warning"));
    QVERIFY2(alerts.last().message.contains(QStringLiteral("nothing was changed")) &&
                 alerts.last().message.contains(QStringLiteral("already holds stones")),
             qPrintable(alerts.last().message));
    QCOMPARE(m_context->stones().count(StoneQuery{}), 3);
}

void tst_StonesScreens::closedRegisterLeavesTheToolsWorking()
{
    // A context whose register never opened (the record book switched off).
    m_home.reset();
    // A context on which openStoneRegister is never called.
    m_context = std::make_unique<AppContext>();
    m_home = std::make_unique<HomeScreen>(*m_context);
    settle();
    m_home->openTool(HomeScreen::Stones);
    settle();
    // The Stones tool is disabled, and its count label says the register is not open.
    QVERIFY(!m_home->stonesDetail()->isEnabled());
    QVERIFY(m_home->stonesDetail()->lblCount->text().contains(QStringLiteral("not open")));
}

void tst_StonesScreens::aDamagedRegisterIsToldWhenOpened()
{
    // The fixture's register, closed, its header damaged, and opened by the next run.
    const QString file = m_dir->filePath(QStringLiteral("records.sqlite"));
    // Both are reset so the register file is closed before it is overwritten.
    m_home.reset();
    m_context.reset();
    {
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        // Overwrites the first 16 bytes of the file, where an SQLite database keeps its header
        // string.
        damaged.write(QByteArray(16, 'x'));
    }
    // Made before the context, so the alert raised while opening is caught.
    AlertRecorder alerts;
    m_context = std::make_unique<AppContext>();
    // Opening still succeeds: the damaged file is moved aside under a ".damaged-" name, and the
    // three stones are read back.
    QVERIFY(m_context->openStoneRegister(file));
    QCOMPARE(alerts.count(), 1);
    const QString told = alerts.last().message;
    QVERIFY2(
        told.contains(QStringLiteral("all of it could be read: 3 stones")) &&
            told.contains(QStringLiteral("moved aside as ") + file + QStringLiteral(".damaged-")),
        qPrintable(told));
    QCOMPARE(m_context->stones().count({}), 3);
}

void tst_StonesScreens::attachmentLimitIsASetting()
{
    const QString photo = m_dir->filePath(QStringLiteral("scan.tif"));
    QFile file(photo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 1536 KiB is 1.5 MiB: over a 1 MiB limit and under a 2 MiB one.
    file.write(QByteArray(1536 * 1024, 't'));
    file.close();
    // The Options menu's entry asks; the answer is kept and holds at once.
    auto* action = m_home->findChild<QAction*>(QStringLiteral("actionAttachmentLimit"));
    QVERIFY(action);
    // Swaps in a presenter that fills and accepts the QInputDialog the action opens, then puts the
    // earlier presenter back. A QVERIFY failing inside returns only from that presenter.
    const auto answer = [action](int mib) {
        const auto before = ModalPresenter::setPresenter([mib](QDialog* window) {
            auto* ask = qobject_cast<QInputDialog*>(window);
            QVERIFY(ask);
            ask->setIntValue(mib);
            ask->accept();
            window->deleteLater();
        });
        action->trigger();
        ModalPresenter::setPresenter(before);
    };
    answer(1);
    QCOMPARE(m_context->settings.attachmentLimitMiB(), 1);
    // The context's register refuses the file directly under the 1 MiB limit.
    QVERIFY(!m_context->stones().attach(m_ruby, photo, QStringLiteral("ana")));
    QVERIFY2(m_context->stones().lastError().contains(QStringLiteral("the most a stone keeps")),
             qPrintable(m_context->stones().lastError()));
    // The register's worker holds to it too: the Attachments tab names the reason.
    openStones();
    open(m_spinel);
    StoneAttachmentsView* view = m_detail->attachments;
    view->chooseFiles = [photo] { return QStringList{photo}; };
    AlertRecorder alerts;
    QTest::mouseClick(view->btnAdd, Qt::LeftButton);
    settle();
    QCOMPARE(alerts.count(), 1);
    QVERIFY2(alerts.last().message.contains(QStringLiteral("scan.tif (")) &&
                 alerts.last().message.contains(QStringLiteral("the most a stone keeps")),
             qPrintable(alerts.last().message));
    // The worker refuses it too, and the view adds nothing.
    QCOMPARE(view->list->count(), 0);
    answer(2);
    // At 2 MiB the same file attaches directly to the ruby and, through the worker, to the spinel;
    // the alert count stays at the earlier one.
    QVERIFY(m_context->stones().attach(m_ruby, photo, QStringLiteral("ana")));
    QTest::mouseClick(view->btnAdd, Qt::LeftButton);
    settle();
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(view->list->count(), 1);
}

// QTEST_MAIN creates the QApplication the widgets need. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_StonesScreens)
#include "tst_StonesScreens.moc"
