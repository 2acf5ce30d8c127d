#pragma once

#include "core/base/DimensionType.h"
#include "core/base/Shape.h"
#include "core/report/RecordListModel.h"
#include "core/report/ReportFile.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class AppEvents;
class DimensionValues;
class FocusAwareTextField;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTableView;
class QToolButton;
class RecordBook;
class ReportHistory;
class ReportNote;
class ShapePicture;

// The report tool: the page heading, the table of the report's records, the dimension fields of
// the next stone (mirrors of the weight tool's dimension values), and the five report actions.
// Every record an estimator adds through the events lands in the list.
class ReportScreen : public QWidget
{
    Q_OBJECT

public:
    enum ReportAction {
        ClearList = 0,
        ImportFile = 1,
        SaveFile = 2,
        Print = 3,
        ExportToSpreadsheet = 4
    };
    enum class UnsavedChoice { Save, Discard, Cancel };

    // The records are the report list of the application, not owned.
    ReportScreen(RecordListModel& records, DimensionValues& dimensions, AppEvents& events,
                 QWidget* parent = nullptr);
    ~ReportScreen() override;

    // Seams for everything that would wait for the user or leave the application. Tests replace
    // them; the defaults show the platform's dialogs.
    // The chosen path, or empty when cancelled.
    std::function<QString(const QString& proposedPath)> chooseSavePath;
    std::function<QString(const QString& folder)> chooseImportPath;
    // Shows the print dialog for the prepared printer; true when the user asked to print.
    std::function<bool(QPrinter& printer)> runPrintDialog;
    std::function<void(const QString& path)> openInSpreadsheet;
    std::function<UnsavedChoice()> askToSaveChanges;
    // Asked when ".csv" was added to the chosen name and that file exists; true to replace it.
    std::function<bool(const QString& path)> confirmOverwrite;
    // Asked before a file read only in part replaces the report; true for "Import anyway".
    std::function<bool(const QString& message)> confirmPartialImport;
    // Shows how far an import has gone (0 to 100; 100 when it has ended either way). The default
    // shows a progress dialog whose Cancel calls cancelImport().
    std::function<void(int percent)> showImportProgress;

    // The record book that keeps the report, when there is one: an import writes its records
    // into it ahead, on the import's worker, so that the window never waits for the writing.
    void setRecordBook(RecordBook* book);

    RecordListModel* recordListModel() const { return &m_model; }
    const QList<RecordPtr>& recordList() const { return m_model.recordList(); }

    // The record list's operations; the first two are also the weight side menu's Add and Remove
    // Selected in report mode.
    void appendRecord(const RecordPtr& record);
    void removeSelectedRecord();
    void clearRecordList();
    // The non-modal note for records the record book restored after a crash, with the action
    // that discards them, and only them (undoable like every edit): records of the list that
    // were saved to a file stay.
    void showRestoredNote(const QList<RecordPtr>& restored);

    // The weight side menu's shape: picture, captions and the length row (hidden for Round).
    void setShape(const Shape& shape);
    const std::optional<Shape>& shape() const { return m_shape; }

    // The report action of the given tag (the tag of the control that was used).
    void exportAction(int tag);

    // The report file text; the heading block only after the export action.
    QString makeCSVText() const;
    // Writes the report (no heading block) to the path; false, with an alert, on failure.
    bool saveCSV(const QString& path);
    // Replaces the report with the records of the file; an unreadable file changes nothing.
    // Lines that could not be read are named first, and the user may cancel; a list read in
    // part is not marked saved.
    // The file is read on a worker thread while the window's events go on; cancelImport() stops
    // it within a few thousand lines and leaves the report as it was.
    bool importCSV(const QString& path);
    void cancelImport();
    // "3 of 120 lines could not be read: line 7 (…), …"
    static QString partialImportMessage(const QList<ReportFile::SkippedLine>& skipped,
                                        qsizetype lineCount);
    void exportToSpreadsheet();
    void printReport();

    // With unsaved records, asks whether to save them first. True when the caller may go on
    // (saved, discarded, or nothing to lose).
    bool confirmUnsavedRecords();

    // Where the export copy is written: temp.csv in the documents folder.
    static QString exportPath();

    // Where the save and import panels open: the given folders while they exist, otherwise the
    // documents folder.
    void setStartFolders(const QString& saveFolder, const QString& importFolder);

    int reportAction = 0;
    QString decimalSeparator;

    QLineEdit* txtfHeading = nullptr;
    QTableView* reportTableView = nullptr;
    ShapePicture* shapeImageView = nullptr;
    QLabel* lblLength = nullptr;
    QLabel* lblWidth = nullptr;
    QLabel* lblDepth = nullptr;
    FocusAwareTextField* txtfLength = nullptr;
    FocusAwareTextField* txtfWidth = nullptr;
    FocusAwareTextField* txtfDepth = nullptr;
    QWidget* lengthStackView = nullptr;
    // The five action controls, by tag.
    QList<QPushButton*> actionButtons;
    // Undo and Redo of the list's edits, and the note shown above the table.
    ReportHistory* history = nullptr;
    ReportNote* noteBar = nullptr;
    // Enabled only while there is something to undo or redo.
    QToolButton* btnUndo = nullptr;
    QToolButton* btnRedo = nullptr;

Q_SIGNALS:
    // A dimension field gained focus.
    void readingDimensionSelected(DimensionType dimension);
    // The folder of a report file just saved, or chosen for import.
    void saveFolderUsed(const QString& folder);
    void importFolderUsed(const QString& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void installDefaultSeams();
    void selectFirstRow();
    QString makeCSVText(bool withHeading) const;
    void saveAction();
    void importAction();

    RecordListModel& m_model;
    QPointer<RecordBook> m_book;
    std::optional<Shape> m_shape;
    QString m_saveFolder;
    QString m_importFolder;
    // Shared with the import's worker, which may outlive the screen by a moment.
    std::shared_ptr<std::atomic_bool> m_importCancelled = std::make_shared<std::atomic_bool>(false);
    // The undo stack's index just after the removal the note reports; -1 without such a note.
    int m_removalNoteIndex = -1;
};
