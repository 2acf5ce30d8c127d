// Undo and Redo of the report's edits, on the report screen with its record book: every
// sequence ends with the exact records (the same objects, ids as they arrived), the heading, and
// a book that says the same.
#include "AlertRecorder.h"
#include "core/app/AppEvents.h"
#include "core/app/DimensionValues.h"
#include "core/app/EnglishPlurals.h"
#include "core/report/RecordBook.h"
#include "ui/home/AppContext.h"
#include "ui/home/HomeScreen.h"
#include "ui/home/WindowController.h"
#include "ui/report/ReportHistory.h"
#include "ui/report/ReportNote.h"
#include "ui/report/ReportScreen.h"

#include <QAction>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

namespace {

// Builds an oval record whose id is "id-" plus its name, so stone("A") carries "id-A" and the
// expected rows can check both the stone and the id it arrived with.
RecordPtr stone(const QString& name)
{
    auto record = RecordPtr::create();
    record->setId(QStringLiteral("id-") + name);
    record->setStoneName(name);
    record->setShape(QStringLiteral("Oval"));
    record->setMaxDia(QStringLiteral("8.1"));
    record->setMinDia(QStringLiteral("6.2"));
    record->setDepth(QStringLiteral("4.0"));
    record->setWeight(QStringLiteral("1.70"));
    return record;
}

// "name|id" per record.
QStringList rows(const QList<RecordPtr>& records)
{
    // An unset name or id becomes an empty string, so a record that lost its id shows as "B|" in a
    // failed comparison.
    QStringList out;
    for (const RecordPtr& record : records)
        out << record->stoneName().value_or(QString()) + "|" + record->id().value_or(QString());
    return out;
}

} // namespace

// Each test gets a fresh temporary folder, record list, record book opened on that list, and
// report screen built on the same list; cleanup takes them down in the reverse order.
class tst_ReportHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The plurals translator is installed once for the whole run, before any screen exists, so the
    // note texts checked below ("1 unsaved record", "3 unsaved records") are produced with it in
    // place.
    void initTestCase();
    void init();
    void cleanup();
    void editSequences_data();
    void editSequences();
    void removalSaysWhichRecordWent();
    void standardShortcutsUndoAndRedo();
    void restoredRecordsOpenTheReportWithANote();
    void discardKeepsTheRecordsSavedToAFile();
    void undoAndRedoOnlyWithSomethingToDo();

private:
    // Rows and heading as the book holds them.
    QStringList bookRows(QString* heading);

    // Holds the book's sqlite file; it is reset last in cleanup, after the screen, book and list
    // that use the file.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_bookPath;
    // The events and dimension values live as long as the test object and are handed to each
    // test's screen.
    AppEvents m_events;
    DimensionValues m_dimensions;
    // Both the book and the screen work on this one list, so an edit made on the screen reaches
    // the file read by bookRows.
    std::unique_ptr<RecordListModel> m_records;
    std::unique_ptr<RecordBook> m_book;
    std::unique_ptr<ReportScreen> m_screen;
    // A member rather than a local, so the translator installed in initTestCase stays alive for
    // every test.
    EnglishPlurals m_plurals;
};

void tst_ReportHistory::initTestCase()
{
    QVERIFY(QCoreApplication::installTranslator(&m_plurals));
}

void tst_ReportHistory::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_bookPath = m_dir->filePath(QStringLiteral("records.sqlite"));
    m_records = std::make_unique<RecordListModel>();
    m_book = std::make_unique<RecordBook>();
    // The book is opened on the list before the screen is built on it, so the screen's first edit
    // already goes to the book.
    QVERIFY(m_book->open(m_bookPath, *m_records));
    m_screen = std::make_unique<ReportScreen>(*m_records, m_dimensions, m_events);
    // Any question about unsaved records (asked, for example, by the "clear" edit) is answered
    // Discard, so edit sequences run without a dialog.
    m_screen->askToSaveChanges = [] { return ReportScreen::UnsavedChoice::Discard; };
}

void tst_ReportHistory::cleanup()
{
    // Each object goes before the one it was built on: screen, then book, then list, then folder.
    m_screen.reset();
    m_book.reset();
    m_records.reset();
    m_dir.reset();
}

// Reads the sqlite file through a separate connection named "reader", so the result is what the
// file holds and not what the model holds.
QStringList tst_ReportHistory::bookRows(QString* heading)
{
    QStringList out;
    {
        // The inner block ends db and query before removeDatabase is called below, so no handle to
        // the "reader" connection is still alive when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "reader");
        db.setDatabaseName(m_bookPath);
        // A single "cannot open" row makes the comparison fail visibly instead of matching an
        // expected empty list; in that case the heading is left as the caller set it.
        if (!db.open())
            return {"cannot open"};
        QSqlQuery query(db);
        // Ordered by ord, so the rows come back in list order and can be compared with the
        // screen's.
        query.exec("SELECT stone_name, id FROM records ORDER BY ord");
        while (query.next())
            out << query.value(0).toString() + "|" + query.value(1).toString();
        query.exec("SELECT value FROM report WHERE name = 'heading'");
        *heading = query.next() ? query.value(0).toString() : QString();
    }
    QSqlDatabase::removeDatabase("reader");
    return out;
}

// Each row runs its edits in order and then names the records as "name|id", plus the heading the
// screen, model and book must all show.
void tst_ReportHistory::editSequences_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("expected"); // name|id per row
    QTest::addColumn<QString>("heading");

    const QStringList abc{"add A", "add B", "add C"};
    const QStringList abcRows{"A|id-A", "B|id-B", "C|id-C"};
    QTest::newRow("adds") << abc << abcRows << "";
    // Three adds then one undo take C away: mid(0, 2) leaves A and B.
    QTest::newRow("add undone") << abc + QStringList{"undo"} << abcRows.mid(0, 2) << "";
    // Undo, undo, redo: C goes, B goes, B comes back, so A and B remain.
    QTest::newRow("add undone and redone")
        << abc + QStringList{"undo", "undo", "redo"} << abcRows.mid(0, 2) << "";
    QTest::newRow("remove first") << abc + QStringList{"remove 0"} << abcRows.mid(1) << "";
    QTest::newRow("remove first, undone") << abc + QStringList{"remove 0", "undo"} << abcRows << "";
    QTest::newRow("remove last, undone") << abc + QStringList{"remove 2", "undo"} << abcRows << "";
    QTest::newRow("remove middle, undone, redone")
        << abc + QStringList{"remove 1", "undo", "redo"} << QStringList{"A|id-A", "C|id-C"} << "";
    QTest::newRow("two removals undone")
        << abc + QStringList{"remove 1", "remove 0", "undo", "undo"} << abcRows << "";
    // Clear empties both the records and the heading "Lot 7"; its undo restores both and its redo
    // empties them again.
    QTest::newRow("clear") << QStringList{"heading Lot 7"} + abc + QStringList{"clear"}
                           << QStringList{} << "";
    QTest::newRow("clear undone") << QStringList{"heading Lot 7"} + abc +
                                         QStringList{"clear", "undo"}
                                  << abcRows << "Lot 7";
    QTest::newRow("clear undone and redone")
        << QStringList{"heading Lot 7"} + abc + QStringList{"clear", "undo", "redo"}
        << QStringList{} << "";
    // parcel.csv holds X with StoneID 7 and Y with StoneID 8: the import replaces A, keeps the
    // file's ids, and takes "parcel" as the heading; undoing it brings back A and "Lot 7".
    QTest::newRow("import") << QStringList{"heading Lot 7", "add A", "import"}
                            << QStringList{"X|7", "Y|8"} << "parcel";
    QTest::newRow("import undone") << QStringList{"heading Lot 7", "add A", "import", "undo"}
                                   << QStringList{"A|id-A"} << "Lot 7";
    QTest::newRow("import undone and redone")
        << QStringList{"heading Lot 7", "add A", "import", "undo", "redo"}
        << QStringList{"X|7", "Y|8"} << "parcel";
    // Two undos take back the add and then the whole import, leaving the empty list and heading
    // from before it.
    QTest::newRow("add after import undone")
        << QStringList{"import", "add A", "undo", "undo"} << QStringList{} << "";
    // Undoing B and then adding C drops B from the redo side, so the final redo does nothing and
    // A, C remain.
    QTest::newRow("new edit drops redo") << QStringList{"add A", "add B", "undo", "add C", "redo"}
                                         << QStringList{"A|id-A", "C|id-C"} << "";
    // Undo and redo on an empty history change nothing.
    QTest::newRow("undo with nothing done") << QStringList{"undo", "redo"} << QStringList{} << "";
}

void tst_ReportHistory::editSequences()
{
    QFETCH(QStringList, edits);
    QFETCH(QStringList, expected);
    QFETCH(QString, heading);

    // The CSV is written afresh for every row, so the "import" edit always reads X and Y.
    const QString file = m_dir->filePath(QStringLiteral("parcel.csv"));
    {
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // Only three columns are given; the other record fields stay unset.
        csv.write("StoneID,StoneName,Shape\n7,X,Round\n8,Y,Pear\n");
    }
    for (const QString& edit : std::as_const(edits)) {
        // section splits at the first space: "heading Lot 7" gives verb "heading" and argument
        // "Lot 7"; "undo" gives an empty argument.
        const QString verb = edit.section(' ', 0, 0);
        const QString argument = edit.section(' ', 1);
        if (verb == "add") {
            m_screen->appendRecord(stone(argument));
        } else if (verb == "remove") {
            // removeSelectedRecord acts on the table's selection, so the row is selected first.
            m_screen->reportTableView->selectRow(argument.toInt());
            m_screen->removeSelectedRecord();
        } else if (verb == "clear") {
            m_screen->exportAction(ReportScreen::ClearList);
        } else if (verb == "import") {
            QVERIFY(m_screen->importCSV(file));
        } else if (verb == "heading") {
            m_screen->txtfHeading->setText(argument);
        } else if (verb == "undo") {
            m_screen->history->undoAction()->trigger();
        } else if (verb == "redo") {
            m_screen->history->redoAction()->trigger();
        } else {
            QFAIL(qPrintable("unknown edit " + edit));
        }
    }
    // The screen's list, the heading field, the model's heading and the book file must all agree
    // after every sequence.
    QCOMPARE(rows(m_screen->recordList()), expected);
    QCOMPARE(m_screen->txtfHeading->text(), heading);
    QCOMPARE(m_records->heading(), heading);

    QString bookHeading;
    QCOMPARE(bookRows(&bookHeading), expected);
    QCOMPARE(bookHeading, heading);
}

// Messages count rows from 1: removing index 1 (Opal) is reported as "row 2".
void tst_ReportHistory::removalSaysWhichRecordWent()
{
    for (const char* name : {"Ruby", "Opal", "Jade"})
        m_screen->appendRecord(stone(QString::fromLatin1(name)));
    m_screen->reportTableView->selectRow(1);
    m_screen->removeSelectedRecord();

    QVERIFY(!m_screen->noteBar->isHidden());
    QCOMPARE(m_screen->noteBar->text(), QStringLiteral("Removed Opal from row 2."));
    QCOMPARE(m_screen->history->undoAction()->text(), QStringLiteral("Undo Remove Opal (row 2)"));
    // The next Remove Selected would take the first row: it is the one selected.
    QCOMPARE(m_screen->reportTableView->selectionModel()->selectedRows().first().row(), 0);

    // The note's button restores Opal at its old place, between Ruby and Jade, and hides the note.
    m_screen->noteBar->actionButton()->click();
    QCOMPARE(rows(m_screen->recordList()),
             (QStringList{"Ruby|id-Ruby", "Opal|id-Opal", "Jade|id-Jade"}));
    QVERIFY(m_screen->noteBar->isHidden());
    // The note's Undo takes back only the removal it reported.
    m_screen->reportTableView->selectRow(0);
    m_screen->removeSelectedRecord();
    m_screen->appendRecord(stone(QStringLiteral("Beryl")));
    // After Beryl's add the note's button changes nothing: Ruby stays removed and Beryl stays,
    // leaving Opal, Jade, Beryl.
    m_screen->noteBar->actionButton()->click();
    QCOMPARE(rows(m_screen->recordList()),
             (QStringList{"Opal|id-Opal", "Jade|id-Jade", "Beryl|id-Beryl"}));

    // Undone with Undo instead of the note's button: the note has nothing left to offer.
    m_screen->reportTableView->selectRow(0);
    m_screen->removeSelectedRecord();
    QVERIFY(!m_screen->noteBar->isHidden());
    // Undo from the history restores the removed row, giving three records again, and hides the
    // note.
    m_screen->history->undoAction()->trigger();
    QVERIFY(m_screen->noteBar->isHidden());
    QCOMPARE(m_screen->recordList().size(), 3);
    // A later edit and its undo leave a closed note closed.
    m_screen->appendRecord(stone(QStringLiteral("Topaz")));
    m_screen->history->undoAction()->trigger();
    QVERIFY(m_screen->noteBar->isHidden());
}

void tst_ReportHistory::standardShortcutsUndoAndRedo()
{
    // The key sequences below only reach a shown, active window's focused widget.
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
    m_screen->appendRecord(stone(QStringLiteral("Ruby")));
    m_screen->appendRecord(stone(QStringLiteral("Opal")));
    m_screen->reportTableView->setFocus();

    // The undo shortcut from the table takes back Opal's add; redo adds Opal back.
    QTest::keySequence(m_screen->reportTableView, QKeySequence::Undo);
    QCOMPARE(rows(m_screen->recordList()), QStringList{"Ruby|id-Ruby"});
    QTest::keySequence(m_screen->reportTableView, QKeySequence::Redo);
    QCOMPARE(rows(m_screen->recordList()), (QStringList{"Ruby|id-Ruby", "Opal|id-Opal"}));

    // In the heading field Undo is the field's own.
    m_screen->txtfHeading->setFocus();
    QTest::keyClicks(m_screen->txtfHeading, QStringLiteral("Lot"));
    QTest::keySequence(m_screen->txtfHeading, QKeySequence::Undo);
    // Both records are still there, so the history's Undo was not triggered.
    QCOMPARE(m_screen->recordList().size(), 2);
}

void tst_ReportHistory::restoredRecordsOpenTheReportWithANote()
{
    // The screen goes first so the records below are added straight to the list, then book and
    // list end without markSaved, as a session that stops with unsaved records.
    m_screen.reset();
    for (const char* name : {"Ruby", "Opal", "Jade"})
        m_records->appendRecord(stone(QString::fromLatin1(name)));
    m_records->setHeading(QStringLiteral("Lot 9"));
    m_book.reset(); // the session ends without a save
    m_records.reset();

    // Counts alert dialogs: restoring must not raise any.
    AlertRecorder alerts;
    AppContext context;
    QVERIFY(context.openRecordBook(m_bookPath));
    WindowController window(context);
    HomeScreen* home = window.homeScreen();
    // The window switches to the report on its own when the book brings back unsaved records; QTRY
    // waits until it has.
    QTRY_COMPARE(home->mode(), int(HomeScreen::Report));

    ReportScreen* report = home->reportScreen();
    QCOMPARE(rows(report->recordList()),
             (QStringList{"Ruby|id-Ruby", "Opal|id-Opal", "Jade|id-Jade"}));
    QCOMPARE(report->txtfHeading->text(), QStringLiteral("Lot 9"));
    QVERIFY(!report->noteBar->isHidden());
    QCOMPARE(report->noteBar->text(),
             QStringLiteral("Restored 3 unsaved records from the last session"));
    QCOMPARE(report->noteBar->actionButton()->text(), QStringLiteral("Discard them"));
    QCOMPARE(alerts.count(), 0);

    // The note's "Discard them" empties the list and leaves nothing unsaved; Undo brings the three
    // back, unsaved again.
    report->noteBar->actionButton()->click();
    QVERIFY(report->recordList().isEmpty());
    QVERIFY(!context.records.hasUnsavedRecords());
    report->history->undoAction()->trigger();
    QCOMPARE(report->recordList().size(), 3);
    QVERIFY(context.records.hasUnsavedRecords());
}

// Six rows were saved to a file, one more was added, then the session crashed: Discard takes
// away the one, not the six.
void tst_ReportHistory::discardKeepsTheRecordsSavedToAFile()
{
    m_screen.reset();
    for (const char* name : {"Ruby", "Opal", "Jade", "Beryl", "Topaz", "Zircon"})
        m_records->appendRecord(stone(QString::fromLatin1(name)));
    m_records->setHeading(QStringLiteral("Lot 9"));
    // markSaved marks the six rows and the heading as saved; only Spinel, added after it, is
    // unsaved.
    m_records->markSaved();
    m_records->appendRecord(stone(QStringLiteral("Spinel")));
    m_book.reset();
    m_records.reset();

    AlertRecorder alerts;
    AppContext context;
    QVERIFY(context.openRecordBook(m_bookPath));
    WindowController window(context);
    ReportScreen* report = window.homeScreen()->reportScreen();
    // All seven come back, but the note counts only the one unsaved record, in the singular.
    QCOMPARE(report->recordList().size(), 7);
    QCOMPARE(report->noteBar->text(),
             QStringLiteral("Restored 1 unsaved record from the last session"));

    report->noteBar->actionButton()->click();
    QCOMPARE(rows(report->recordList()),
             (QStringList{"Ruby|id-Ruby", "Opal|id-Opal", "Jade|id-Jade", "Beryl|id-Beryl",
                          "Topaz|id-Topaz", "Zircon|id-Zircon"}));
    QCOMPARE(report->txtfHeading->text(), QStringLiteral("Lot 9"));
    // What is left was in the file: nothing to ask about when quitting.
    QVERIFY(!context.records.hasUnsavedRecords());
    // Undoing the discard brings Spinel back and with it an unsaved record.
    report->history->undoAction()->trigger();
    QCOMPARE(report->recordList().size(), 7);
    QVERIFY(context.records.hasUnsavedRecords());
    QCOMPARE(alerts.count(), 0);
}

// On the whole window, where the report area is enabled as one: Undo and Redo follow the history.
void tst_ReportHistory::undoAndRedoOnlyWithSomethingToDo()
{
    m_screen.reset();
    AppContext context;
    WindowController window(context);
    HomeScreen* home = window.homeScreen();
    home->openTool(HomeScreen::Report);
    QCoreApplication::processEvents();
    ReportScreen* report = home->reportScreen();
    // Two characters: "U" or "-" for the Undo button, "R" or "-" for Redo, so "-R" means only Redo
    // is enabled.
    const auto state = [report] {
        return QString(report->btnUndo->isEnabled() ? "U" : "-") +
               (report->btnRedo->isEnabled() ? "R" : "-");
    };
    QCOMPARE(state(), QStringLiteral("--"));
    // Enabling the report area as one must not enable Undo or Redo: with an empty history both
    // stay off, and after an undo only Redo is on.
    home->enableViews();
    QCOMPARE(state(), QStringLiteral("--"));

    report->appendRecord(stone(QStringLiteral("Ruby")));
    QCOMPARE(state(), QStringLiteral("U-"));
    // Undoing Ruby's add empties the list, disables Undo and enables Redo.
    report->btnUndo->click();
    QVERIFY(report->recordList().isEmpty());
    QCOMPARE(state(), QStringLiteral("-R"));
    home->enableViews();
    QCOMPARE(state(), QStringLiteral("-R"));
    report->btnRedo->click();
    QCOMPARE(state(), QStringLiteral("U-"));
}

QTEST_MAIN(tst_ReportHistory)
#include "tst_ReportHistory.moc"
