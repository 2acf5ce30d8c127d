/*
 * Tests for the report screen on its own and inside the home screen: records arriving and being
 * removed, ids renumbered by position, action tags, questions about unsaved records, CSV save and
 * import in two locales, failed and partial imports, a large import run on a worker with progress
 * and cancellation, export to a spreadsheet copy, printing to PDF, closing the window and the
 * shared dimension fields. Fixture builds a screen on its own record list and swaps every dialog
 * seam for a lambda that records what was asked and answers from its fields, so no window ever
 * opens. The dimension values and events are shared by every fixture of the test object, which is
 * how two screens are shown mirroring one set of values.
 */
#include "BookInspection.h"
#include "core/app/AppEvents.h"
#include "core/app/DimensionValues.h"
#include "core/base/Shape.h"
#include "core/report/RecordBook.h"
#include "core/report/ReportFile.h"
#include "ui/estimators/WeightEstimatorInputs.h"
#include "ui/home/AppContext.h"
#include "ui/home/HomeScreen.h"
#include "ui/home/ReadingPanel.h"
#include "ui/report/ReportHistory.h"
#include "ui/report/ReportPrinter.h"
#include "ui/report/ReportScreen.h"
#include "ui/widgets/FocusAwareTextField.h"
#include "ui/widgets/ShapePicture.h"

#include "AlertRecorder.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPdfDocument>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// Round by default with a single diameter and no id; oval tests clear the diameter and set max and
// min instead.
RecordPtr makeRecord(const QString& name, const QString& shape = QStringLiteral("Round"))
{
    auto record = RecordPtr::create();
    record->setStoneName(name);
    record->setShape(shape);
    record->setDiameter(QStringLiteral("6.5"));
    record->setDepth(QStringLiteral("3.9"));
    record->setWeight(QStringLiteral("1.02"));
    return record;
}

QStringList names(const ReportScreen& report)
{
    QStringList out;
    for (const RecordPtr& record : report.recordList())
        out << record->stoneName().value_or(QString());
    return out;
}

QList<int> selectedRows(const ReportScreen& report)
{
    QList<int> rows;
    for (const QModelIndex& index : report.reportTableView->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

// Rows in a table of the record book, read beside it; -1 when there is no such table.
int bookRows(const QString& path, const QString& table = QStringLiteral("records"))
{
    int rows = -1;
    // Counting happens only when both exec and next succeed, so a missing table leaves rows at -1;
    // the table name is pasted into the SQL text.
    inspectBook(path, [&](QSqlQuery& query) {
        if (query.exec(QStringLiteral("SELECT count(*) FROM %1").arg(table)) && query.next())
            rows = query.value(0).toInt();
    });
    return rows;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array, so contains and startsWith checks on it
    // simply fail.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A report screen on its own record list, whose seams never open a window: dialogs answer from
// the fields below. Screens of one test share the weight dimensions and the events.
struct Fixture
{
    // records is declared before report, so the list already exists when the screen is built on
    // it; the lambdas capture this, so a Fixture must stay where it was built.
    Fixture(DimensionValues& dimensions, AppEvents& events, QWidget* parent = nullptr)
        : report(new ReportScreen(records, dimensions, events, parent))
    {
        // Remembers the path the screen proposed and answers with savePath, so tests can check
        // both the proposal and where the file went.
        report->chooseSavePath = [this](const QString& proposed) {
            proposedSavePath = proposed;
            return savePath;
        };
        report->chooseImportPath = [this](const QString&) { return importPath; };
        report->openInSpreadsheet = [this](const QString& path) { openedPaths << path; };
        // Counts each question about unsaved records and answers with the choice in answer.
        report->askToSaveChanges = [this] {
            ++questions;
            return answer;
        };
        report->confirmOverwrite = [this](const QString& path) {
            overwriteQuestions << path;
            return overwriteAnswer;
        };
        // Each partial-import message is kept, so a test can check the exact wording and that it
        // was asked once.
        report->confirmPartialImport = [this](const QString& message) {
            partialImportMessages << message;
            return importAnyway;
        };
        report->showImportProgress = [this](int percent) { progress << percent; };
        // Keeps the printer's default file name for checks, then redirects output to printPath; an
        // empty printPath returns false, which cancelledPrintWritesNothing uses as a cancelled
        // dialog.
        report->runPrintDialog = [this](QPrinter& printer) {
            printerDefaultPath = printer.outputFileName();
            printer.setOutputFileName(printPath);
            return !printPath.isEmpty();
        };
    }
    // report is a QPointer: if the screen was already deleted (closingTheScreenMidImportStopsIt)
    // it is null here and the delete does nothing.
    ~Fixture() { delete report; }

    RecordListModel records;
    QPointer<ReportScreen> report;
    QString savePath, proposedSavePath, importPath, printPath, printerDefaultPath;
    QStringList openedPaths, overwriteQuestions, partialImportMessages;
    bool overwriteAnswer = false;
    bool importAnyway = false;
    QList<int> progress;
    int questions = 0;
    // Cancel by default, so a test that never sets answer keeps its records at any question.
    ReportScreen::UnsavedChoice answer = ReportScreen::UnsavedChoice::Cancel;
};

} // namespace

class tst_ReportScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void recordsArriveInOrderFirstRowSelected();
    void nullRecordsAreIgnored();
    void removeSelectedRecord();
    void idsShowPositions();
    void unknownTagOnlyResetsAction();
    void clearAsksAboutUnsavedRecords_data();
    void clearAsksAboutUnsavedRecords();
    void saveThenImportRoundTrip_data();
    void saveThenImportRoundTrip();
    void failedSaveIsReportedAndKeepsChanges();
    void unreadableImportChangesNothing();
    void largeImportKeepsTheWindowTurning_data();
    void largeImportKeepsTheWindowTurning();
    void closingTheScreenMidImportStopsIt();
    void typedNameWithoutSuffixAsksBeforeReplacing_data();
    void typedNameWithoutSuffixAsksBeforeReplacing();
    void partialImportAsksFirstAndStaysUnsaved_data();
    void partialImportAsksFirstAndStaysUnsaved();
    void fileThatIsNotTextIsRefused();
    void exportNeedsHeading();
    void exportWritesHeadingBlockAndHandsOver();
    void exportThatCannotBeWrittenIsNotHandedOver();
    void printPutsEveryRowOnPages_data();
    void printPutsEveryRowOnPages();
    void cancelledPrintWritesNothing();
    void closingWindowAsksAboutUnsavedRecords_data();
    void closingWindowAsksAboutUnsavedRecords();
    void dimensionFieldsMirrorSharedValues();
    void roundShapeInHomeScreen();

private:
    // Scratch home for the documents folder, set up once in initTestCase and shared by every test.
    QTemporaryDir m_home;
    DimensionValues m_dimensions;
    AppEvents m_events;
};

void tst_ReportScreen::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The documents folder (export copy, print default) lands in a scratch home.
    qputenv("HOME", m_home.path().toLocal8Bit());
    // On Linux QStandardPaths reads the user folders from the configuration under XDG_CONFIG_HOME;
    // pointing it into the scratch home keeps a real configuration from moving the export and
    // print paths, which the tests check start with m_home.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(".config").toLocal8Bit());
    QVERIFY(QDir().mkpath(m_home.filePath("Documents")));
}

void tst_ReportScreen::cleanup()
{
    // saveThenImportRoundTrip changes the default locale; resetting it here keeps later tests on
    // the C locale.
    QLocale::setDefault(QLocale::c());
}

void tst_ReportScreen::recordsArriveInOrderFirstRowSelected()
{
    Fixture f(m_dimensions, m_events);
    // The first record, arriving through the events, selects row 0; later arrivals through either
    // path leave the selection where it is.
    Q_EMIT m_events.recordAdded(makeRecord("Ruby"));
    QCOMPARE(selectedRows(*f.report), QList<int>{0});
    f.report->reportTableView->selectRow(0);
    Q_EMIT m_events.recordAdded(makeRecord("Sapphire"));
    f.report->appendRecord(makeRecord("Spinel"));

    QCOMPARE(names(*f.report), (QStringList{"Ruby", "Sapphire", "Spinel"}));
    QCOMPARE(selectedRows(*f.report), QList<int>{0});
    // The list is the one the screen was given.
    QCOMPARE(f.records.rowCount(), 3);
}

void tst_ReportScreen::nullRecordsAreIgnored()
{
    Fixture f(m_dimensions, m_events);
    // Null records are dropped both when they arrive as an event and when appended directly.
    Q_EMIT m_events.recordAdded(RecordPtr());
    f.report->appendRecord(RecordPtr());
    QVERIFY(f.report->recordList().isEmpty());
}

void tst_ReportScreen::removeSelectedRecord()
{
    Fixture f(m_dimensions, m_events);
    // With an empty list and then with no selection, removal does nothing; all five records
    // remain.
    f.report->removeSelectedRecord(); // empty list: nothing
    for (const char* name : {"A", "B", "C", "D", "E"})
        f.report->appendRecord(makeRecord(name));

    f.report->reportTableView->clearSelection();
    f.report->removeSelectedRecord(); // no selection: nothing
    QCOMPARE(f.report->recordList().size(), 5);

    f.report->reportTableView->selectRow(1);
    f.report->removeSelectedRecord();
    QCOMPARE(names(*f.report), (QStringList{"A", "C", "D", "E"}));
    // After removing B at row 1 the selection moves to row 0.
    QCOMPARE(selectedRows(*f.report), QList<int>{0});
}

void tst_ReportScreen::idsShowPositions()
{
    Fixture f(m_dimensions, m_events);
    f.report->resize(900, 400);
    f.report->show();
    // Whatever ids the records came with ("57", "hi"), once the screen is shown they are
    // renumbered by position from 1; QTRY waits because this happens after the window is exposed.
    auto fromGemstoneEstimator = makeRecord("Ruby; Spinel");
    fromGemstoneEstimator->setId(QStringLiteral("hi"));
    auto fromCatalogue = makeRecord("Ruby");
    fromCatalogue->setId(QStringLiteral("57"));
    f.report->appendRecord(fromCatalogue);
    f.report->appendRecord(fromGemstoneEstimator);
    QVERIFY(QTest::qWaitForWindowExposed(f.report));
    QTRY_COMPARE(fromGemstoneEstimator->id(), std::optional<QString>("2"));
    QCOMPARE(fromCatalogue->id(), std::optional<QString>("1"));
}

void tst_ReportScreen::unknownTagOnlyResetsAction()
{
    Fixture f(m_dimensions, m_events);
    f.report->appendRecord(makeRecord("Ruby"));
    // An unknown tag (7) only puts reportAction back to 0; an info message with empty text is
    // expected and the record stays.
    f.report->reportAction = 3;
    QTest::ignoreMessage(QtInfoMsg, "");
    f.report->exportAction(7);
    QCOMPARE(f.report->reportAction, 0);
    QCOMPARE(f.report->recordList().size(), 1);

    // Each action control carries its tag.
    QCOMPARE(f.report->actionButtons.size(), 5);
    for (int tag = 0; tag < 5; ++tag)
        QCOMPARE(f.report->actionButtons.at(tag)->property("tag").toInt(), tag);
}

void tst_ReportScreen::clearAsksAboutUnsavedRecords_data()
{
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("cleared");

    using Choice = ReportScreen::UnsavedChoice;
    // Already saved: no question and the list clears; Cancel keeps everything; Discard clears;
    // Save writes the file first and then clears.
    QTest::newRow("saved: no question") << true << int(Choice::Cancel) << 0 << true;
    QTest::newRow("cancel keeps all") << false << int(Choice::Cancel) << 1 << false;
    QTest::newRow("discard clears") << false << int(Choice::Discard) << 1 << true;
    QTest::newRow("save then clear") << false << int(Choice::Save) << 1 << true;
}

void tst_ReportScreen::clearAsksAboutUnsavedRecords()
{
    QFETCH(bool, saved);
    QFETCH(int, answer);
    QFETCH(int, questions);
    QFETCH(bool, cleared);

    QTemporaryDir dir;
    Fixture f(m_dimensions, m_events);
    f.answer = ReportScreen::UnsavedChoice(answer);
    f.savePath = dir.filePath("kept.csv");
    f.report->txtfHeading->setText("Lot 7");
    f.report->appendRecord(makeRecord("Ruby"));
    // Saving to earlier.csv marks the records saved, so the clear below asks nothing.
    if (saved)
        QVERIFY(f.report->saveCSV(dir.filePath("earlier.csv")));

    QTest::ignoreMessage(QtInfoMsg, "clear list");
    f.report->exportAction(ReportScreen::ClearList);
    QCOMPARE(f.questions, questions);
    QCOMPARE(f.report->recordList().isEmpty(), cleared);
    QCOMPARE(f.report->txtfHeading->text().isEmpty(), cleared);
    // reportAction is back to 0 in every row, whether or not the list was cleared.
    QCOMPARE(f.report->reportAction, 0);
    // Save goes through chooseSavePath, so the record lands in kept.csv.
    if (ReportScreen::UnsavedChoice(answer) == ReportScreen::UnsavedChoice::Save && !saved)
        QVERIFY(readFile(f.savePath).contains("Ruby"));
}

void tst_ReportScreen::saveThenImportRoundTrip_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QByteArray>("header");
    // The US locale uses "." and a comma-separated header; the German one uses "," as decimal and
    // ";" between fields.
    QTest::newRow("dot") << QLocale(QLocale::English, QLocale::UnitedStates) << "."
                         << QByteArray("StoneID,StoneName,Shape,");
    QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany) << ","
                           << QByteArray("StoneID;StoneName;Shape;");
}

void tst_ReportScreen::saveThenImportRoundTrip()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, decimal);
    QFETCH(QByteArray, header);
    QLocale::setDefault(locale);

    QTemporaryDir dir;
    Fixture f(m_dimensions, m_events);
    auto oval = makeRecord("Ruby", "Oval");
    // The oval gives max and min diameters in the locale's decimal mark, with no single diameter.
    oval->setDiameter(std::nullopt);
    oval->setMaxDia("8" + decimal + "1");
    oval->setMinDia("6" + decimal + "0");
    f.report->appendRecord(oval);
    f.report->appendRecord(makeRecord("Sapphire"));
    f.report->txtfHeading->setText("June lot");
    // The proposed name is the heading plus ".csv" and the answer has no extension; either way the
    // file is written as "June lot.csv".
    f.savePath = dir.filePath("June lot"); // the extension is added

    QTest::ignoreMessage(QtInfoMsg, "save file");
    f.report->exportAction(ReportScreen::SaveFile);
    // A save leaves reportAction at 2 and the list no longer dirty.
    QCOMPARE(f.report->reportAction, 2);
    QVERIFY(f.proposedSavePath.endsWith("/June lot.csv"));
    const QString saved = dir.filePath("June lot.csv");
    QVERIFY(readFile(saved).startsWith(header));
    QVERIFY(!f.report->recordListModel()->isDirty());

    // A second fixture, with its own list, imports the saved file; its heading comes from the file
    // name.
    Fixture g(m_dimensions, m_events);
    g.importPath = saved;
    QTest::ignoreMessage(QtInfoMsg, "open folder");
    g.report->exportAction(ReportScreen::ImportFile);
    QCOMPARE(g.report->txtfHeading->text(), QStringLiteral("June lot"));
    QCOMPARE(names(*g.report), (QStringList{"Ruby", "Sapphire"}));
    // The separator follows the locale, so decimal commas stay inside their value.
    QCOMPARE(g.report->recordList().first()->maxDia(), std::optional<QString>("8" + decimal + "1"));
    QCOMPARE(g.report->recordList().first()->minDia(), std::optional<QString>("6" + decimal + "0"));
}

void tst_ReportScreen::failedSaveIsReportedAndKeepsChanges()
{
    QTemporaryDir dir;
    // An empty file named "plain" stands where a folder is needed, so writing plain/report.csv
    // fails.
    QFile plain(dir.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    AlertRecorder alerts;
    Fixture f(m_dimensions, m_events);
    f.report->appendRecord(makeRecord("Ruby"));
    f.savePath = dir.filePath("plain/report.csv");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
    f.report->exportAction(ReportScreen::SaveFile);
    // One alert, and the records still count as unsaved.
    QCOMPARE(alerts.count(), 1);
    QVERIFY(f.report->recordListModel()->hasUnsavedRecords());
}

void tst_ReportScreen::unreadableImportChangesNothing()
{
    AlertRecorder alerts;
    Fixture f(m_dimensions, m_events);
    f.report->appendRecord(makeRecord("Ruby"));
    f.report->recordListModel()->markSaved();
    f.report->txtfHeading->setText("Keep me");
    // A path that cannot be read raises one alert and leaves records and heading untouched.
    f.importPath = QStringLiteral("/nonexistent/folder/report.csv");
    f.report->exportAction(ReportScreen::ImportFile);
    QCOMPARE(names(*f.report), QStringList{"Ruby"});
    QCOMPARE(f.report->txtfHeading->text(), QStringLiteral("Keep me"));
    QCOMPARE(alerts.count(), 1);

    // An empty import path, as from a cancelled dialog, changes nothing either.
    f.importPath.clear(); // cancelled dialog
    f.report->exportAction(ReportScreen::ImportFile);
    QCOMPARE(names(*f.report), QStringList{"Ruby"});
}

void tst_ReportScreen::typedNameWithoutSuffixAsksBeforeReplacing_data()
{
    QTest::addColumn<bool>("throughUnsavedPrompt");
    QTest::addColumn<bool>("confirm");
    // Both the Save action and the Save answer to the unsaved-records question go through the same
    // replace question.
    QTest::newRow("Save, declined") << false << false;
    QTest::newRow("Save, confirmed") << false << true;
    QTest::newRow("unsaved-records prompt, declined") << true << false;
    QTest::newRow("unsaved-records prompt, confirmed") << true << true;
}

void tst_ReportScreen::typedNameWithoutSuffixAsksBeforeReplacing()
{
    QFETCH(bool, throughUnsavedPrompt);
    QFETCH(bool, confirm);
    QTemporaryDir dir;
    const QString existing = dir.filePath("lot1.csv");
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("StoneName\nOld stone\n");
    }
    Fixture f(m_dimensions, m_events);
    f.report->appendRecord(makeRecord("Ruby"));
    // "lot1" becomes lot1.csv, which exists, so confirmOverwrite is asked once with the full path.
    f.savePath = dir.filePath("lot1"); // typed without ".csv"
    f.overwriteAnswer = confirm;
    f.answer = ReportScreen::UnsavedChoice::Save;
    QTest::ignoreMessage(QtInfoMsg, throughUnsavedPrompt ? "clear list" : "save file");
    f.report->exportAction(throughUnsavedPrompt ? ReportScreen::ClearList : ReportScreen::SaveFile);

    QCOMPARE(f.overwriteQuestions, QStringList{existing});
    // Declined: the old file stays, the records stay unsaved and the list is not cleared;
    // confirmed: the file holds Ruby and, through the prompt, the list is cleared.
    QCOMPARE(readFile(existing).contains("Ruby"), confirm);
    QCOMPARE(readFile(existing).contains("Old stone"), !confirm);
    QCOMPARE(f.report->recordListModel()->hasUnsavedRecords(), !confirm);
    // Cleared only once the records are safe.
    QCOMPARE(names(*f.report).isEmpty(), throughUnsavedPrompt && confirm);
}

void tst_ReportScreen::partialImportAsksFirstAndStaysUnsaved_data()
{
    QTest::addColumn<bool>("importAnyway");
    QTest::newRow("Import anyway") << true;
    QTest::newRow("Cancel") << false;
}

void tst_ReportScreen::partialImportAsksFirstAndStaysUnsaved()
{
    QFETCH(bool, importAnyway);
    QTemporaryDir dir;
    const QString path = dir.filePath("lot2.csv");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("StoneName,Shape,Weight(ct.)\n\"Ruby, Burma\",Oval,1.5\nSpinel,Oval\n"
                   "Garnet,Round,2\nBeryl\n");
    }
    Fixture f(m_dimensions, m_events);
    f.report->appendRecord(makeRecord("Kept"));
    // Kept is saved and headed "Before", which Cancel must leave exactly so.
    f.report->recordListModel()->markSaved();
    f.report->txtfHeading->setText("Before");
    f.importPath = path;
    f.importAnyway = importAnyway;
    QTest::ignoreMessage(QtInfoMsg, "open folder");
    f.report->exportAction(ReportScreen::ImportFile);

    QCOMPARE(f.partialImportMessages,
             QStringList{"2 of 4 lines could not be read: line 3 (2 values where the header has "
                         "3), line 5 (1 value where the header has 3)"});
    if (importAnyway) {
        QCOMPARE(names(*f.report), (QStringList{"Ruby, Burma", "Garnet"}));
        // The heading becomes the file's base name, "lot2".
        QCOMPARE(f.report->txtfHeading->text(), QStringLiteral("lot2"));
        // Not what the file holds: Save and quit must not treat it as saved, after an undo and
        // a redo either.
        QVERIFY(f.report->recordListModel()->hasUnsavedRecords());
        // Undo restores Kept with its saved state; redo brings the partial import back as unsaved
        // again.
        f.report->history->stack().undo();
        QCOMPARE(names(*f.report), QStringList{"Kept"});
        QVERIFY(!f.report->recordListModel()->hasUnsavedRecords());
        f.report->history->stack().redo();
        QCOMPARE(names(*f.report), (QStringList{"Ruby, Burma", "Garnet"}));
        QVERIFY(f.report->recordListModel()->hasUnsavedRecords());
    } else {
        QCOMPARE(names(*f.report), QStringList{"Kept"});
        QCOMPARE(f.report->txtfHeading->text(), QStringLiteral("Before"));
        QVERIFY(!f.report->recordListModel()->hasUnsavedRecords());
    }
}

void tst_ReportScreen::fileThatIsNotTextIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.csv");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Binary bytes in a file named .csv.
        file.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x02\0", 20));
    }
    AlertRecorder alerts;
    Fixture f(m_dimensions, m_events);
    f.report->appendRecord(makeRecord("Kept"));
    f.importPath = path;
    // Kept is left unsaved and the question is answered Discard, so the refusal, not a cancelled
    // question, is what keeps the list.
    f.answer = ReportScreen::UnsavedChoice::Discard;
    QTest::ignoreMessage(QtInfoMsg, "open folder");
    f.report->exportAction(ReportScreen::ImportFile);
    QCOMPARE(alerts.count(), 1);
    QVERIFY2(alerts.last().message.contains(QStringLiteral("not a text file")),
             qPrintable(alerts.last().message));
    // The file is refused before any partial-import question is asked.
    QVERIFY(f.partialImportMessages.isEmpty());
    QCOMPARE(names(*f.report), QStringList{"Kept"});
}

void tst_ReportScreen::exportNeedsHeading()
{
    AlertRecorder alerts;
    Fixture f(m_dimensions, m_events);
    // Any earlier export copy is removed first, so the last check cannot be satisfied by a file
    // from another test.
    QFile::remove(ReportScreen::exportPath());
    f.report->appendRecord(makeRecord("Ruby"));
    f.report->exportAction(ReportScreen::ExportToSpreadsheet);
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(alerts.last().title, QStringLiteral("Warning"));
    QCOMPARE(alerts.last().message, QStringLiteral("Please insert page heading"));
    QVERIFY(f.openedPaths.isEmpty());
    QVERIFY(!QFile::exists(ReportScreen::exportPath()));
}

void tst_ReportScreen::exportWritesHeadingBlockAndHandsOver()
{
    Fixture f(m_dimensions, m_events);
    f.report->appendRecord(makeRecord("Ruby"));
    // Two spaces count as a heading: the export goes ahead.
    f.report->txtfHeading->setText("  "); // a heading of spaces is a heading
    f.report->exportAction(ReportScreen::ExportToSpreadsheet);

    const QString path = ReportScreen::exportPath();
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("temp.csv"));
    QVERIFY(path.startsWith(m_home.path()));
    QCOMPARE(f.openedPaths, QStringList{path});
    const QByteArray text = readFile(path);
    // The file starts with the heading line, an empty line and then the header; each field is
    // prefixed with four spaces, and unset fields stay empty between the commas.
    QVERIFY(text.startsWith("  \n\nStoneID,"));
    QVERIFY(
        text.endsWith("    1,    Ruby,    Round,    ,    ,    6.5,    ,    ,    3.9,    1.02\n"));
    // The export is not a save.
    QVERIFY(f.report->recordListModel()->hasUnsavedRecords());
}

// A copy that cannot be written leaves an earlier one in its place: the spreadsheet must not
// show that as this report, and the user hears why.
void tst_ReportScreen::exportThatCannotBeWrittenIsNotHandedOver()
{
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString path = ReportScreen::exportPath();
    QFile::remove(path);
    // Written through the link into a "folder" that is a file: the write fails.
    QVERIFY(QFile::link(dir.filePath("plain/temp.csv"), path));

    AlertRecorder alerts;
    Fixture f(m_dimensions, m_events);
    f.report->appendRecord(makeRecord("Ruby"));
    f.report->txtfHeading->setText("Lot 7");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
    f.report->exportAction(ReportScreen::ExportToSpreadsheet);
    QFile::remove(path);

    // Nothing is handed to the spreadsheet, and one alert says the copy could not be written and
    // was not opened.
    QVERIFY(f.openedPaths.isEmpty());
    QCOMPARE(alerts.count(), 1);
    QVERIFY(alerts.last().message.contains("could not be written"));
    QVERIFY(alerts.last().message.contains("not opened"));
}

void tst_ReportScreen::printPutsEveryRowOnPages_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("manyPages");
    // No records and 40 records fit on one page; 300 need more than one.
    QTest::newRow("empty") << 0 << false;
    QTest::newRow("40 records") << 40 << false;
    QTest::newRow("300 records") << 300 << true;
}

void tst_ReportScreen::printPutsEveryRowOnPages()
{
    QFETCH(int, records);
    QFETCH(bool, manyPages);

    QTemporaryDir dir;
    Fixture f(m_dimensions, m_events);
    // The trailing "x" keeps "Stone1x" from matching inside "Stone10x", so each contains check
    // finds only its own row.
    for (int i = 1; i <= records; ++i)
        f.report->appendRecord(makeRecord(QStringLiteral("Stone%1x").arg(i)));
    // Row 0 is selected before printing; printing leaves no row selected.
    f.report->reportTableView->selectRow(0);
    f.printPath = dir.filePath("report.pdf");

    QTest::ignoreMessage(QtInfoMsg, "give for print");
    f.report->exportAction(ReportScreen::Print);
    // Print leaves reportAction at 3, and the printer's default file lies in the scratch home and
    // ends in ".pdf".
    QCOMPARE(f.report->reportAction, 3);
    QVERIFY(selectedRows(*f.report).isEmpty());
    QVERIFY(f.printerDefaultPath.startsWith(m_home.path()));
    QVERIFY(f.printerDefaultPath.endsWith(".pdf"));

    QPdfDocument pdf;
    QCOMPARE(pdf.load(f.printPath), QPdfDocument::Error::None);
    QVERIFY(manyPages ? pdf.pageCount() > 1 : pdf.pageCount() == 1);
    // The extracted text may split a line into its glyphs: compare without the breaks.
    auto pageText = [&pdf](int page) {
        QString text = pdf.getAllText(page).text();
        // Spaces, unassigned characters and replacement characters are dropped so glyph-split text
        // still matches.
        text.removeIf([](QChar c) {
            return c.isSpace() || c.category() == QChar::Other_NotAssigned || c == u'\uFFFD';
        });
        return text;
    };
    QString allText;
    for (int page = 0; page < pdf.pageCount(); ++page)
        allText += pageText(page) + '|';
    // Pages are joined with "|"; the first page begins with the header columns.
    QVERIFY(allText.startsWith("StoneIDStoneNameShape"));
    for (int i = 1; i <= records; ++i)
        QVERIFY2(allText.contains(QStringLiteral("Stone%1x").arg(i)),
                 qPrintable(QString::number(i)));
    // The last page holds the last record followed by its shape, e.g. "Stone300xRound", so the
    // final row printed whole.
    if (records > 0)
        QVERIFY(
            pageText(pdf.pageCount() - 1).contains(QStringLiteral("Stone%1xRound").arg(records)));
    QCOMPARE(ReportPrinter::contentHeight(40), 868);
}

void tst_ReportScreen::cancelledPrintWritesNothing()
{
    Fixture f(m_dimensions, m_events);
    f.report->appendRecord(makeRecord("Ruby"));
    // An empty printPath makes the print dialog report a cancel.
    f.printPath.clear();
    f.report->printReport();
    QVERIFY(selectedRows(*f.report).isEmpty());
    // Nothing is written at the default path, the selection is still cleared and the record stays.
    QVERIFY(!QFile::exists(f.printerDefaultPath));
    QCOMPARE(f.report->recordList().size(), 1);
}

void tst_ReportScreen::closingWindowAsksAboutUnsavedRecords_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("cancel") << int(ReportScreen::UnsavedChoice::Cancel) << false;
    QTest::newRow("discard") << int(ReportScreen::UnsavedChoice::Discard) << true;
}

void tst_ReportScreen::closingWindowAsksAboutUnsavedRecords()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);

    // window is declared before f, so f's destructor deletes the report before the window goes.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    Fixture f(m_dimensions, m_events, &window);
    layout->addWidget(f.report);
    f.answer = ReportScreen::UnsavedChoice(answer);
    window.show();

    // With no records the window closes without a question.
    QVERIFY(window.close()); // nothing to lose
    QCOMPARE(f.questions, 0);
    window.show();
    f.report->appendRecord(makeRecord("Ruby"));
    // With one unsaved record one question is asked; Cancel keeps the window open and visible,
    // Discard lets it close.
    QCOMPARE(window.close(), closed);
    QCOMPARE(f.questions, 1);
    QCOMPARE(window.isVisible(), !closed);
}

void tst_ReportScreen::dimensionFieldsMirrorSharedValues()
{
    Fixture f(m_dimensions, m_events);
    // Both screens use the same DimensionValues, so typing in one shows in the other.
    Fixture other(m_dimensions, m_events); // a second screen on the same values
    QTest::keyClicks(f.report->txtfWidth, "5");
    QCOMPARE(other.report->txtfWidth->text(), QStringLiteral("5"));
    QCOMPARE(m_dimensions.width(), QStringLiteral("5"));
    m_dimensions.setValue(DimensionType::depth, QStringLiteral("3.2"));
    QCOMPARE(f.report->txtfDepth->text(), QStringLiteral("3.2"));

    AlertRecorder alerts;
    // "x" is not accepted: one alert, and the field stays empty.
    QTest::keyClicks(f.report->txtfLength, "x");
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(f.report->txtfLength->text(), QString());

    m_dimensions.setValue(DimensionType::length, QStringLiteral("7.1"));
    QCOMPARE(f.report->txtfLength->text(), QStringLiteral("7.1"));
    // Clearing the shared values empties the fields of both screens.
    m_dimensions.clear();
    QCOMPARE(f.report->txtfLength->text(), QString());
    QCOMPARE(other.report->txtfWidth->text(), QString());

    // A focused field asks for its dimension on the reading panel.
    QSignalSpy selected(f.report.data(), &ReportScreen::readingDimensionSelected);
    QTest::ignoreMessage(QtInfoMsg, "txtfDepth");
    // Gaining focus logs the field's name and emits readingDimensionSelected with depth.
    f.report->txtfDepth->focusAwareDelegate()->textFieldDidGainFocus(f.report->txtfDepth);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().value<DimensionType>(), DimensionType::depth);
}

void tst_ReportScreen::roundShapeInHomeScreen()
{
    AppContext context;
    HomeScreen home(context);
    home.resize(1280, 800);
    home.show();
    QCoreApplication::processEvents(); // the home screen's own start in the weight estimator
    home.openTool(HomeScreen::Report);
    QCoreApplication::processEvents();
    ReportScreen* report = home.reportScreen();
    // The report shows the application's list.
    QCOMPARE(report->recordListModel(), &context.records);

    // The side menu's shape reaches the report and the reading panel.
    const QList<Shape> shapes = makeWeightShapes();
    const auto round = std::find_if(shapes.cbegin(), shapes.cend(),
                                    [](const Shape& s) { return s.name == "Round"; });
    QVERIFY(round != shapes.cend());
    // Selecting Round hides the length field, labels width "Diameter" and shows the round picture;
    // the reading panel gets the same shape.
    home.weightEstimatorInputs()->dropdownShape->setCurrentIndex(round->id);
    QCOMPARE(report->shape(), std::optional<Shape>(*round));
    QVERIFY(report->lengthStackView->isHidden());
    QCOMPARE(report->lblWidth->text(), QStringLiteral("Diameter"));
    QCOMPARE(report->shapeImageView->resource(), QStringLiteral(":/shapes/GE_Round.svg"));
    QVERIFY(report->shapeImageView->hasPicture());
    QCOMPARE(home.readingPanel()->selectedShape(), std::optional<Shape>(*round));

    QTest::ignoreMessage(QtInfoMsg, "txtfWeight");
    report->txtfWidth->focusAwareDelegate()->textFieldDidGainFocus(report->txtfWidth);
    // The reading panel follows the focused field: index 0 for width, 1 for depth.
    QCOMPARE(home.readingPanel()->dropdownValues->currentIndex(), 0);
    QCOMPARE(home.readingPanel()->selectedDimension(), DimensionType::width);
    QTest::ignoreMessage(QtInfoMsg, "txtfDepth");
    report->txtfDepth->focusAwareDelegate()->textFieldDidGainFocus(report->txtfDepth);
    QCOMPARE(home.readingPanel()->dropdownValues->currentIndex(), 1);
    QCOMPARE(home.readingPanel()->selectedDimension(), DimensionType::depth);

    // Add and Remove Selected of the side menu work on the report's list.
    WeightEstimatorInputs* menu = home.weightEstimatorInputs();
    QVERIFY(menu->isReportMode());
    report->appendRecord(makeRecord("Ruby"));
    report->reportTableView->selectRow(0);
    // The side menu's Remove removes the report's selected row, emptying the application's list.
    menu->removeAction();
    QVERIFY(context.records.isEmpty());
}

void tst_ReportScreen::largeImportKeepsTheWindowTurning_data()
{
    QTest::addColumn<bool>("cancel");
    // With a record book the worker also writes the records into it; cancelled then while it
    // writes them.
    QTest::addColumn<bool>("withBook");
    // Finished and cancelled, each without and with a record book attached.
    QTest::newRow("finished") << false << false;
    QTest::newRow("cancelled") << true << false;
    QTest::newRow("finished, with the record book") << false << true;
    QTest::newRow("cancelled, with the record book") << true << true;
}

void tst_ReportScreen::largeImportKeepsTheWindowTurning()
{
    QFETCH(bool, cancel);
    QFETCH(bool, withBook);
    QTemporaryDir dir;
    const QString path = dir.filePath("big lot.csv");
    // 300000 rows so the import runs long enough for the timer and Cancel to act during it.
    constexpr int rows = 300000;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray text = RecordListModel::columnTitles().join(',').toUtf8() + '\n';
        for (int n = 0; n < rows; ++n)
            text += "    " + QByteArray::number(n) +
                    ",    Stone,    Oval,    ,    ,    ,    8.1,    6.0,    4.1,    1.5\n";
        QVERIFY(file.write(text) == text.size());
    }
    Fixture f(m_dimensions, m_events);
    RecordBook book;
    const QString bookPath = dir.filePath(QStringLiteral("records.sqlite"));
    if (withBook) {
        QVERIFY(book.open(bookPath, f.records));
        // With the book attached the worker also writes the imported records into it.
        f.report->setRecordBook(&book);
    }
    // One saved record and the heading "Keep me": what a cancelled import must leave.
    f.report->appendRecord(makeRecord("Ruby"));
    f.report->recordListModel()->markSaved();
    f.report->txtfHeading->setText("Keep me");

    int ticks = 0;
    int ticksWhileWriting = 0; // past the reading's share of the bar
    int lastPercent = 0;
    // Cancel is pressed once the window has been seen turning, as a person's click would be:
    // pressed at the first progress report, a fast import could end before any tick.
    f.report->showImportProgress = [&](int percent) {
        f.progress << percent;
        lastPercent = percent;
        // Cancel only once a tick has been seen and, with the book, once a tick fell while
        // writing.
        if (cancel && ticks > 0 && (!withBook || ticksWhileWriting > 0))
            f.report->cancelImport();
    };
    QTimer timer;
    // The 1 ms timer can only tick while the event loop runs, so ticks > 0 shows the window kept
    // working during the import.
    timer.setInterval(1);
    connect(&timer, &QTimer::timeout, this, [&] {
        ++ticks;
        if (lastPercent > 40 && lastPercent < 100)
            ++ticksWhileWriting;
    });
    timer.start();
    QElapsedTimer clock;
    clock.start();
    if (cancel)
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("import cancelled"));
    else
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("total: "));
    // importCSV returns true when it finishes and false when cancelled.
    QCOMPARE(f.report->importCSV(path), !cancel);
    timer.stop();
    QVERIFY(ticks > 0);
    QVERIFY(!f.progress.isEmpty());
    // The bar always ends at 100, cancelled or not.
    QCOMPARE(f.progress.last(), 100);
    if (withBook) {
        QVERIFY(ticksWhileWriting > 0);
        QVERIFY(book.isOpen());
        // Cancelled, the book keeps only Ruby's row; finished, it holds the 300000 imported rows
        // instead; no records_import table is left behind.
        QCOMPARE(bookRows(bookPath), cancel ? 1 : rows);
        QCOMPARE(bookRows(bookPath, QStringLiteral("records_import")), -1);
    }
    if (cancel) {
        QCOMPARE(names(*f.report), QStringList{"Ruby"});
        QCOMPARE(f.report->txtfHeading->text(), QStringLiteral("Keep me"));
        QVERIFY(!f.report->recordListModel()->isDirty());
        // Cancel must take effect within five seconds of the start.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        return;
    }
    // The same records as a read on the caller's own thread.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("total: "));
    // A direct read on this thread must give the same count and the same last id.
    const ReportFile::ImportResult direct =
        ReportFile::importCSV(path, RecordListModel::columnTitles(), QStringLiteral(","));
    QCOMPARE(f.report->recordList().size(), direct.records.size());
    QCOMPARE(f.report->recordList().size(), qsizetype(rows));
    QCOMPARE(f.report->recordList().last()->id(), direct.records.last()->id());
    // The heading is the file's base name, "big lot".
    QCOMPARE(f.report->txtfHeading->text(), QStringLiteral("big lot"));
}

// The screen closed while its import reads (the main window closed): the worker stops, and the
// import returns without touching the screen that is gone.
void tst_ReportScreen::closingTheScreenMidImportStopsIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lot.csv");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray text = RecordListModel::columnTitles().join(',').toUtf8() + '\n';
        // 200000 unpadded rows, long enough for progress to pass 20 before the read ends.
        for (int n = 0; n < 200000; ++n)
            text += QByteArray::number(n) + ",Stone,Oval,,,,8.1,6.0,4.1,1.5\n";
        QVERIFY(file.write(text) == text.size());
    }
    Fixture f(m_dimensions, m_events);
    // The deletion is queued on this object, so it runs from the event loop the import keeps
    // turning, not inside the progress call.
    QObject context;
    f.report->showImportProgress = [&](int percent) {
        // Closed from the window's events, as a quit or a closed main window does.
        if (percent > 20 && f.report)
            QMetaObject::invokeMethod(
                &context, [&f] { delete f.report; }, Qt::QueuedConnection);
    };
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("the report screen was closed"));
    QElapsedTimer clock;
    clock.start();
    // The import returns false and the QPointer is null afterwards; the Fixture's destructor then
    // deletes nothing. The whole run must end within ten seconds.
    QVERIFY(!f.report->importCSV(path));
    QVERIFY(f.report.isNull());
    QVERIFY(clock.elapsed() < 10000);
}

QTEST_MAIN(tst_ReportScreen)
#include "tst_ReportScreen.moc"
