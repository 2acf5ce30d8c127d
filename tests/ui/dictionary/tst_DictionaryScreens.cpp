/*
 * Drives the dictionary tool of a home screen against a fixed eight-stone catalogue and checks
 * that the filter bar, the result table and the side menu's stone list agree. One AppContext
 * serves the whole run; its catalogue is loaded once in initTestCase, while each test opens a
 * fresh HomeScreen through openDictionary. A QSignalSpy on AppEvents::dictionaryItemsFiltered,
 * created once the tool is open, records every list the table announces. Searches go through the
 * filter bar's type combo, its text field and the Search button or Return key, and an
 * AlertRecorder counts the alerts raised meanwhile. cleanup tears the spy and screen down, drops
 * the device link and puts the default locale back to US English, since several rows switch to
 * German.
 */
#include "AlertRecorder.h"
#include "FixtureCatalogue.h"

#include "core/app/AppEvents.h"
#include "core/app/DictionarySelection.h"
#include "device/HIDDeviceConnector.h"
#include "ui/dictionary/DictionaryDetail.h"
#include "ui/dictionary/DictionaryFilterBar.h"
#include "ui/dictionary/DictionarySideMenu.h"
#include "ui/home/AppContext.h"
#include "ui/home/HomeScreen.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Builds a catalogue entry through makeStone from the name and the S.G., R.I. and hardness texts,
// then sets its StoneID, which the cell tests read back in the ID column.
Gemstone stone(const char* id, const char* name, const char* sg, const char* ri,
               const char* hardness)
{
    Gemstone g = makeStone(QString::fromUtf8(name), QString::fromUtf8(sg), QString::fromUtf8(ri),
                           QString::fromUtf8(hardness));
    g.StoneID = QString::fromUtf8(id);
    return g;
}

// Sorted by name, as the catalogue is. Rows 1 and 2 carry the StoneIDs that are not whole numbers.
const QList<Gemstone>& fixture()
{
    // Built once and returned by reference, so every call and every test sees the same list; the
    // expected rows below refer to it by position, so row 4 is Quartz and row 6 is Rutile.
    static const QList<Gemstone> stones{
        stone("1", "Amber", "1.05-1.09", "1.539-1.545", "2-2.5"),
        stone("A12", "Beryl", "2.66 - 2.70", "1.577-1.583", "7.5-8"),
        stone("-3.7", "Calcite", "2.6", "1.486-1.658", "3"),
        stone("4", "Garnet", "3.5", "1.72-1.94", "6.5-7.5"),
        stone("5", "Quartz", "2.60-2.70", "1.544-1.553", "7"),
        stone("6", "Ruby", "3.97-4.05", "1.762-1.770", "9"),
        stone("7.9", "Rutile", "4.23-4.29", "2.616-2.903", "6-6.5"),
        stone("8", "Scapolite", "2.65-2.65", "1.54-1.58", "5.5-6"),
    };
    return stones;
}

// The names of all eight fixture stones in order, which is what the table and the combo show when
// nothing narrows them.
QStringList allNames()
{
    return stoneNames(fixture());
}

// Reads column 1, the stone name, of each model row, so a check sees the order the table shows.
QStringList tableNames(const QTableView* table)
{
    QStringList names;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        names << table->model()->index(row, 1).data().toString();
    return names;
}

// Item texts of the combo in index order.
QStringList comboNames(const QComboBox* combo)
{
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    return names;
}

// Two passes of the event loop, so that work posted while the first pass is handled is also done
// before the next check.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

// Each slot with a _data partner runs once per row of that table; m_filtered and filteredLists can
// only be used after openDictionary, because the spy exists only from then on.
class tst_DictionaryScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void filter_data();
    void filter();
    void searchTextChecks_data();
    void searchTextChecks();
    void filterTypeChangeEmptiesTextOnly();
    void clearAllFieldsRestoresCatalogue();
    void cellTexts_data();
    void cellTexts();
    void tableAndComboFollowEachOther_data();
    void tableAndComboFollowEachOther();
    void indexOutsideListShowsNothingFromOutside();
    void selectionSignalsEveryAssignment();

private:
    // A home screen created under the given locale, showing the dictionary.
    HomeScreen& openDictionary(const QLocale& locale = QLocale(QLocale::English,
                                                               QLocale::UnitedStates));
    void search(const QString& type, const QString& text);

    // The lists the table announced since the dictionary was opened.
    QList<QList<Gemstone>> filteredLists() const;

    // Lives for the whole run, so the catalogue set in initTestCase stays for every test, while
    // the screen and the spy are remade per test.
    AppContext m_context;
    std::unique_ptr<HomeScreen> m_home;
    // Created after the tool is opened and reset in cleanup before the home screen.
    std::unique_ptr<QSignalSpy> m_filtered;
};

void tst_DictionaryScreens::initTestCase()
{
    m_context.catalogue.setGemstones(fixture());
}

void tst_DictionaryScreens::cleanup()
{
    // The spy goes first and then the screen, while the context they watch stays alive; the device
    // link is then dropped and the events left behind are processed before the next test builds a
    // new screen.
    m_filtered.reset();
    m_home.reset();
    m_context.connector().disconnectDataToDevice();
    settle();
    // Several rows switch to German; putting US English back keeps the next test's cells and
    // decimal checks on the point form.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

HomeScreen& tst_DictionaryScreens::openDictionary(const QLocale& locale)
{
    // Set before the screen exists, so the screen is built under this locale; cellTexts expects
    // 2,60-2,70 under German.
    QLocale::setDefault(locale);
    m_home = std::make_unique<HomeScreen>(m_context);
    m_home->resize(1200, 760);
    m_home->show();
    settle();
    m_home->openTool(HomeScreen::Dictionary);
    settle();
    // Created after the tool opens, so only the filters run by the test itself are counted, and
    // one search gives a spy size of 1.
    m_filtered =
        std::make_unique<QSignalSpy>(&m_context.events, &AppEvents::dictionaryItemsFiltered);
    return *m_home;
}

QList<QList<Gemstone>> tst_DictionaryScreens::filteredLists() const
{
    QList<QList<Gemstone>> lists;
    // The first argument of each emission is the filtered gemstone list.
    for (const QList<QVariant>& arguments : *m_filtered)
        lists << arguments.at(0).value<QList<Gemstone>>();
    return lists;
}

// Chooses the filter type and enters the text as a whole (no per-keystroke check), then Search.
void tst_DictionaryScreens::search(const QString& type, const QString& text)
{
    DictionaryFilterBar* panel = m_home->dictionaryFilterBar();
    // findText turns the shown type name, such as S.G. or Name, into its combo index.
    panel->dropDownFilter->setCurrentIndex(panel->dropDownFilter->findText(type));
    panel->txtfSearchValue->setText(text);
    QTest::mouseClick(panel->btnSearch, Qt::LeftButton);
}

void tst_DictionaryScreens::filter_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QStringList>("expected");

    const QStringList sg265{"Calcite", "Quartz", "Scapolite"};
    // 2.65 is inside 2.60-2.70 and 2.65-2.65, outside 2.66 - 2.70, and at least the single 2.6.
    QTest::newRow("S.G. 2.65 against ranges") << "S.G."
                                              << "2.65" << false << sg265;
    QTest::newRow("S.G. 2.65 by Enter") << "S.G."
                                        << "2.65" << true << sg265;
    // A range keeps a stone when the value lies inside it, and a single figure when the value is
    // at least that figure: for 3, Calcite's 2.6 stays, Garnet's 3.5 goes and every range misses.
    QTest::newRow("S.G. 3: single 2.6 kept, 3.5 dropped") << "S.G."
                                                          << "3" << false << QStringList{"Calcite"};
    QTest::newRow("S.G. abc reads 0") << "S.G."
                                      << "abc" << false << QStringList{};
    // For 7, Calcite's 3 and Quartz's 7 stay as single figures and Garnet's 6.5-7.5 as a range;
    // Amber, Beryl, Ruby, Rutile and Scapolite fall outside.
    QTest::newRow("hardness 7: 6.5-7.5 kept, 7.5-8 dropped")
        << "Hardness"
        << "7" << false << QStringList{"Calcite", "Garnet", "Quartz"};
    // 1.55 lies inside only Calcite 1.486-1.658, Quartz 1.544-1.553 and Scapolite 1.54-1.58.
    QTest::newRow("R.I. 1.55") << "R.I."
                               << "1.55" << false << QStringList{"Calcite", "Quartz", "Scapolite"};
    // Names match from their start and regardless of case, so ru and RU both give Ruby and Rutile,
    // while uby, which sits inside Ruby, finds nothing.
    QTest::newRow("name ru") << "Name"
                             << "ru" << false << QStringList{"Ruby", "Rutile"};
    QTest::newRow("name RU") << "Name"
                             << "RU" << true << QStringList{"Ruby", "Rutile"};
    QTest::newRow("name inside a word") << "Name"
                                        << "uby" << false << QStringList{};
    // An empty text filters nothing out and gives back the whole catalogue.
    QTest::newRow("empty search") << "S.G."
                                  << "" << false << allNames();
}

void tst_DictionaryScreens::filter()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(bool, enter);
    QFETCH(QStringList, expected);

    AlertRecorder alerts;
    HomeScreen& home = openDictionary();
    // enter rows type key by key, so the per-keystroke checks run, and send with Return; the other
    // rows set the text whole and click Search.
    if (enter) {
        DictionaryFilterBar* panel = home.dictionaryFilterBar();
        panel->dropDownFilter->setCurrentIndex(panel->dropDownFilter->findText(type));
        panel->txtfSearchValue->setFocus();
        QTest::keyClicks(panel->txtfSearchValue, text);
        QTest::keyClick(panel->txtfSearchValue, Qt::Key_Return);
    } else {
        search(type, text);
    }

    const DictionaryDetail* table = home.dictionaryDetail();
    QCOMPARE(tableNames(table->dictionaryTableView), expected);
    // Exactly one list is announced per search, holding the same names the table shows.
    QCOMPARE(m_filtered->size(), 1);
    QCOMPARE(stoneNames(filteredLists().first()), expected);

    // The side menu takes over the list and shows its first stone, in step with the table.
    const DictionarySideMenu* menu = home.dictionarySideMenu();
    QCOMPARE(comboNames(menu->dropDownGemstone), expected);
    // An empty result raises one Result alert and leaves the combo with no current item; otherwise
    // the first stone is current in both the combo and the table, and the S.G. field shows its
    // range.
    if (expected.isEmpty()) {
        QCOMPARE(alerts.count(), 1);
        QCOMPARE(alerts.last().title, QStringLiteral("Result"));
        QCOMPARE(alerts.last().message, QStringLiteral("Not Found in Record"));
        QCOMPARE(menu->dropDownGemstone->currentIndex(), -1);
    } else {
        QCOMPARE(alerts.count(), 0);
        QCOMPARE(menu->dropDownGemstone->currentIndex(), 0);
        QCOMPARE(table->selectedRow(), 0);
        QCOMPARE(menu->txtfSG->text(), table->filteredGemstones().first().SgRange);
    }
}

void tst_DictionaryScreens::searchTextChecks_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QStringList>("alerts");
    QTest::addColumn<QString>("handed");

    const QLocale dot(QLocale::English, QLocale::UnitedStates);
    const QLocale comma(QLocale::German, QLocale::Germany);
    // Under German, 2,65 stays as typed, but the request carries 2.65, so the filter receives the
    // point form.
    QTest::newRow("comma locale, 2,65 accepted, handed with a point")
        << comma << "S.G."
        << "2,65"
        << "2,65" << QStringList{} << "S.G.|2.65";
    // A refused keystroke empties the whole field, and a later Return still asks for a filter with
    // the empty text.
    QTest::newRow("point locale, comma refused")
        << dot << "S.G."
        << "2,"
        << "" << QStringList{"Please use '.' as decimals!"} << "S.G.|";
    QTest::newRow("comma locale, point refused")
        << comma << "R.I."
        << "1."
        << "" << QStringList{"Please use ',' as decimals!"} << "R.I.|";
    QTest::newRow("point locale, R.I. number") << dot << "R.I."
                                               << "1.55"
                                               << "1.55" << QStringList{} << "R.I.|1.55";
    QTest::newRow("letters under Name") << dot << "Name"
                                        << "abc"
                                        << "abc" << QStringList{} << "Name|abc";
    QTest::newRow("letters under Hardness")
        << dot << "Hardness"
        << "7a"
        << "" << QStringList{"Please insert number only!"} << "Hardness|";
}

void tst_DictionaryScreens::searchTextChecks()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, type);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QStringList, alerts);
    QFETCH(QString, handed);

    AlertRecorder recorder;
    QLocale::setDefault(locale);
    // A bare filter bar with its own AppEvents and no home screen, so only its own checks and its
    // filterRequested are seen.
    AppEvents events;
    DictionaryFilterBar panel(events);
    panel.show();
    QSignalSpy requested(&panel, &DictionaryFilterBar::filterRequested);
    panel.dropDownFilter->setCurrentIndex(panel.dropDownFilter->findText(type));
    QTest::keyClicks(panel.txtfSearchValue, typed);

    QCOMPARE(panel.txtfSearchValue->text(), kept);
    QStringList messages;
    // The keystroke checks raise alerts with an empty title, and their messages are compared in
    // order.
    for (const AlertRecorder::Entry& alert : recorder.alerts()) {
        QCOMPARE(alert.title, QString());
        messages << alert.message;
    }
    QCOMPARE(messages, alerts);

    QTest::keyClick(panel.txtfSearchValue, Qt::Key_Return);
    QCOMPARE(requested.size(), 1);
    // The request's type and text are joined with a bar, as in S.G.|2.65, to compare against
    // handed.
    QCOMPARE(requested.first().at(0).toString() + u'|' + requested.first().at(1).toString(),
             handed);
}

// Changing the filter type empties the text field but does not filter again: the table keeps Ruby
// and Rutile from the earlier search, and no second list is announced.
void tst_DictionaryScreens::filterTypeChangeEmptiesTextOnly()
{
    HomeScreen& home = openDictionary();
    search(QStringLiteral("Name"), QStringLiteral("ru"));
    DictionaryFilterBar* panel = home.dictionaryFilterBar();

    panel->dropDownFilter->setCurrentIndex(
        panel->dropDownFilter->findText(QStringLiteral("Hardness")));
    QCOMPARE(panel->txtfSearchValue->text(), QString());
    QCOMPARE(tableNames(home.dictionaryDetail()->dictionaryTableView),
             (QStringList{"Ruby", "Rutile"}));
    QCOMPARE(m_filtered->size(), 1);
}

// Clear All, sent through the shared events, empties the text but keeps the chosen type, and puts
// all eight stones back in both the table and the side menu without an alert.
void tst_DictionaryScreens::clearAllFieldsRestoresCatalogue()
{
    AlertRecorder alerts;
    HomeScreen& home = openDictionary();
    search(QStringLiteral("R.I."), QStringLiteral("1.55"));
    Q_EMIT m_context.events.clearAllRequested();

    DictionaryFilterBar* panel = home.dictionaryFilterBar();
    QCOMPARE(panel->txtfSearchValue->text(), QString());
    QCOMPARE(panel->dropDownFilter->currentText(), QStringLiteral("R.I."));
    QCOMPARE(tableNames(home.dictionaryDetail()->dictionaryTableView), allNames());
    QCOMPARE(comboNames(home.dictionarySideMenu()->dropDownGemstone), allNames());
    QCOMPARE(alerts.count(), 0);
}

// Row and column index the fixture and the table: column 0 is the ID, 1 the name, 2 S.G., 3 R.I.
// and 4 hardness.
void tst_DictionaryScreens::cellTexts_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");

    const QLocale dot(QLocale::English, QLocale::UnitedStates);
    const QLocale comma(QLocale::German, QLocale::Germany);
    QTest::newRow("StoneID whole") << dot << 0 << 0 << "1";
    // A StoneID that is not a number shows the row number counted from 1, so A12 in row 1 shows 2;
    // a decimal ID is cut toward zero, so -3.7 shows -3 and 7.9 shows 7.
    QTest::newRow("StoneID A12 shows the row number") << dot << 1 << 0 << "2";
    QTest::newRow("StoneID -3.7 truncated toward zero") << dot << 2 << 0 << "-3";
    QTest::newRow("StoneID 7.9") << dot << 6 << 0 << "7";
    QTest::newRow("name") << comma << 4 << 1 << "Quartz";
    // Range figures take the locale's decimal separator, but the spacing inside a range is kept,
    // as the 2.66 - 2.70 row shows.
    QTest::newRow("S.G., comma locale") << comma << 4 << 2 << "2,60-2,70";
    QTest::newRow("R.I., comma locale") << comma << 4 << 3 << "1,544-1,553";
    QTest::newRow("hardness, comma locale") << comma << 0 << 4 << "2-2,5";
    QTest::newRow("S.G., point locale") << dot << 4 << 2 << "2.60-2.70";
    QTest::newRow("spaced range kept as stored") << dot << 1 << 2 << "2.66 - 2.70";
}

void tst_DictionaryScreens::cellTexts()
{
    QFETCH(QLocale, locale);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);

    const QTableView* table = openDictionary(locale).dictionaryDetail()->dictionaryTableView;
    // Every fixture stone has a row, and each row has the fixed DictionaryDetail::RowHeight.
    QCOMPARE(table->model()->rowCount(), fixture().size());
    QCOMPARE(table->model()->index(row, column).data().toString(), text);
    QCOMPARE(table->rowHeight(row), DictionaryDetail::RowHeight);
}

void tst_DictionaryScreens::tableAndComboFollowEachOther_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("fromTable");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("values");

    const QLocale dot(QLocale::English, QLocale::UnitedStates);
    const QLocale comma(QLocale::German, QLocale::Germany);
    // values are the side menu's S.G., R.I. and hardness texts for the chosen stone, written with
    // the locale's separator.
    QTest::newRow("row 4 clicked")
        << dot << true << 4 << QStringList{"2.60-2.70", "1.544-1.553", "7"};
    QTest::newRow("row 6 clicked, comma locale")
        << comma << true << 6 << QStringList{"4,23-4,29", "2,616-2,903", "6-6,5"};
    QTest::newRow("third name chosen")
        << dot << false << 2 << QStringList{"2.6", "1.486-1.658", "3"};
    QTest::newRow("last name chosen, comma locale")
        << comma << false << 7 << QStringList{"2,65-2,65", "1,54-1,58", "5,5-6"};
}

void tst_DictionaryScreens::tableAndComboFollowEachOther()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, fromTable);
    QFETCH(int, index);
    QFETCH(QStringList, values);

    HomeScreen& home = openDictionary(locale);
    DictionaryDetail* table = home.dictionaryDetail();
    DictionarySideMenu* menu = home.dictionarySideMenu();
    QCOMPARE(table->selectedRow(), 0);
    QCOMPARE(menu->dropDownGemstone->currentIndex(), 0);

    if (fromTable) {
        QTableView* view = table->dictionaryTableView;
        // The click lands in the middle of the row's name cell; an empty rect would mean the cell
        // is not visible, so the click would miss.
        const QRect cell = view->visualRect(view->model()->index(index, 1));
        QVERIFY(!cell.isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    } else {
        // A choice the program makes is handled like the user's.
        menu->dropDownGemstone->setCurrentIndex(index);
    }

    // Whichever side moved, the shared DictionarySelection, the table row and the combo all end on
    // the same index, and the combo shows that fixture stone's name.
    QCOMPARE(m_context.dictionarySelection.gemstoneIndex(), index);
    QCOMPARE(table->selectedRow(), index);
    QCOMPARE(menu->dropDownGemstone->currentIndex(), index);
    QCOMPARE(menu->dropDownGemstone->currentText(), fixture().at(index).StoneName);
    QCOMPARE((QStringList{menu->txtfSG->text(), menu->txtfRI->text(), menu->txtfHardness->text()}),
             values);
    // The works the chosen stone's figures come from, by their titles.
    const QString sources = table->lblSources->text();
    QVERIFY2(
        sources.startsWith(QStringLiteral("Sources of %1: ").arg(fixture().at(index).StoneName)),
        qPrintable(sources));
    QVERIFY2(sources.contains(QStringLiteral("Gem Reference Guide")), qPrintable(sources));
}

void tst_DictionaryScreens::indexOutsideListShowsNothingFromOutside()
{
    AlertRecorder alerts;
    HomeScreen& home = openDictionary();
    DictionaryDetail* table = home.dictionaryDetail();
    DictionarySideMenu* menu = home.dictionarySideMenu();

    search(QStringLiteral("Name"), QStringLiteral("ru"));
    // The ru search leaves Ruby and Rutile, and Ruby, the first of them, supplies the R.I.
    // 1.762-1.770.
    QCOMPARE(menu->txtfRI->text(), QStringLiteral("1.762-1.770"));

    // Past the end of the two-stone list: neither side moves, the values stay Ruby's.
    m_context.dictionarySelection.setGemstoneIndex(6);
    QCOMPARE(table->selectedRow(), 0);
    QCOMPARE(menu->dropDownGemstone->currentIndex(), 0);
    QCOMPARE(menu->txtfRI->text(), QStringLiteral("1.762-1.770"));

    // A filter that finds nothing leaves no stone chosen, so no values are shown.
    search(QStringLiteral("Name"), QStringLiteral("zz"));
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(menu->dropDownGemstone->count(), 0);
    QCOMPARE((QStringList{menu->txtfSG->text(), menu->txtfRI->text(), menu->txtfHardness->text()}),
             (QStringList{"", "", ""}));
    QCOMPARE(table->selectedRow(), -1);

    // With the list empty, even index 0 lies past its end, so the S.G. field stays blank.
    m_context.dictionarySelection.setGemstoneIndex(0);
    QCOMPARE(menu->txtfSG->text(), QString());
}

void tst_DictionaryScreens::selectionSignalsEveryAssignment()
{
    DictionarySelection selection;
    QSignalSpy changed(&selection, &DictionarySelection::indexChanged);
    // Assigning the same index twice still emits twice, and the second emission carries 3.
    selection.setGemstoneIndex(3);
    selection.setGemstoneIndex(3);
    QCOMPARE(selection.gemstoneIndex(), 3);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(1).at(0).toInt(), 3);
}

QTEST_MAIN(tst_DictionaryScreens)
#include "tst_DictionaryScreens.moc"
