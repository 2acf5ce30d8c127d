#include "ui/report/ReportScreen.h"

#include "core/app/AppEvents.h"
#include "core/app/DimensionValues.h"
#include "core/base/Alert.h"
#include "core/base/NumericText.h"
#include "core/report/RecordBook.h"
#include "core/report/ReportFile.h"
#include "ui/report/ReportEditCommands.h"
#include "ui/report/ReportHistory.h"
#include "ui/report/ReportNote.h"
#include "ui/report/ReportPrinter.h"
#include "ui/widgets/DimensionFields.h"
#include "ui/widgets/FocusAwareTextField.h"
#include "ui/widgets/ShapePicture.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int rowHeight = 21;
constexpr int shapePictureWidth = 200;
constexpr int shapePictureHeight = 130;

QString documentsFolder()
{
    const QStringList locations =
        QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    return locations.isEmpty() ? QDir::homePath() : locations.first();
}

// A remembered folder that has since gone (an unplugged drive) gives way to the documents folder.
QString existingOr(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : documentsFolder();
}

} // namespace

ReportScreen::ReportScreen(RecordListModel& records, DimensionValues& dimensions, AppEvents& events,
                           QWidget* parent)
    : QWidget(parent), decimalSeparator(NumericText::localeDecimalSeparator()), m_model(records)
{
    setObjectName(QStringLiteral("ReportScreen"));
    buildLayout();
    installDefaultSeams();

    // Loading: the mirrored dimensions (what the weight tool holds: the screen may be built after
    // the user measured there), and the events.
    auto* fields = new DimensionFields(dimensions, txtfLength, txtfWidth, txtfDepth, this);
    connect(fields, &DimensionFields::readingDimensionSelected, this,
            &ReportScreen::readingDimensionSelected);
    connect(&events, &AppEvents::recordAdded, this, &ReportScreen::appendRecord);

    // The heading belongs to the report (the record book keeps it with the records).
    txtfHeading->setText(m_model.heading());
    connect(txtfHeading, &QLineEdit::textChanged, &m_model, &RecordListModel::setHeading);
    connect(&m_model, &RecordListModel::headingChanged, txtfHeading, [this](const QString& text) {
        if (txtfHeading->text() != text)
            txtfHeading->setText(text);
    });

    // Quitting with unsaved records asks first: the close of the main window is watched.
    qApp->installEventFilter(this);
}

ReportScreen::~ReportScreen()
{
    // An import still reading stops; its caller finds the screen gone and returns.
    *m_importCancelled = true;
    if (qApp)
        qApp->removeEventFilter(this);
    // The history outlives this body: its stack clears itself when deleted and would call the
    // removal note's handler on a screen that is already gone.
    if (history)
        history->stack().disconnect(this);
}

void ReportScreen::buildLayout()
{
    txtfHeading = new QLineEdit(this);
    txtfHeading->setObjectName(QStringLiteral("txtfHeading"));
    txtfHeading->setPlaceholderText(tr("Page heading, e.g. the client or lot"));

    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(new QLabel(tr("Heading"), this));
    headingRow->addWidget(txtfHeading, 1);

    const struct
    {
        ReportAction tag;
        QString caption;
        QString tip;
    } actions[] = {
        {ClearList, tr("Clear List"), tr("Remove every record and the heading")},
        {ImportFile, tr("Import…"), tr("Replace the report with the records of a report file")},
        {SaveFile, tr("Save…"), tr("Save the report as a CSV file")},
        {Print, tr("Print…"), tr("Print the table, or save it as PDF")},
        {ExportToSpreadsheet, tr("Open in Spreadsheet"),
         tr("Write temp.csv with the heading and open it in the spreadsheet application")},
    };
    for (const auto& action : actions) {
        auto* button = new QPushButton(action.caption, this);
        button->setToolTip(action.tip);
        button->setProperty("tag", int(action.tag));
        connect(button, &QPushButton::clicked, this,
                [this, tag = int(action.tag)] { exportAction(tag); });
        headingRow->addWidget(button);
        actionButtons.append(button);
    }

    history = new ReportHistory(m_model, *this);
    for (QAction* action : {history->undoAction(), history->redoAction()}) {
        auto* button = new QToolButton(this);
        (action == history->undoAction() ? btnUndo : btnRedo) = button;
        button->setText(action == history->undoAction() ? tr("Undo") : tr("Redo"));
        button->setEnabled(action->isEnabled());
        // Enabling the whole report area must not enable an Undo with nothing to undo.
        button->installEventFilter(this);
        button->setToolTip(action->text());
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button, action] {
            button->setEnabled(action->isEnabled());
            button->setToolTip(action->text());
        });
        headingRow->addWidget(button);
    }
    noteBar = new ReportNote(this);
    // The removal the note offers to take back was taken back another way: nothing to offer.
    connect(&history->stack(), &QUndoStack::indexChanged, this, [this](int index) {
        if (m_removalNoteIndex >= 0 && index < m_removalNoteIndex) {
            m_removalNoteIndex = -1;
            noteBar->hide();
        }
    });

    reportTableView = new QTableView(this);
    // Tab leaves the table for the next control; the arrow keys move within it.
    reportTableView->setTabKeyNavigation(false);
    reportTableView->setObjectName(QStringLiteral("reportTableView"));
    reportTableView->setModel(&m_model);
    reportTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    reportTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    reportTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    reportTableView->setAlternatingRowColors(true);
    reportTableView->verticalHeader()->setVisible(false);
    reportTableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    reportTableView->verticalHeader()->setDefaultSectionSize(rowHeight);
    reportTableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    reportTableView->horizontalHeader()->setStretchLastSection(true);
    // Wide enough for every title; the name and shape columns get room for their texts.
    const QFontMetrics headerMetrics(reportTableView->horizontalHeader()->font());
    for (int column = 0; column < m_model.columnCount(); ++column) {
        const int titleWidth =
            headerMetrics.horizontalAdvance(RecordListModel::columnTitles().at(column)) + 10;
        const int minimum = column == 1 ? 120 : column == 2 ? 84 : 56;
        reportTableView->setColumnWidth(column, std::max(minimum, titleWidth));
    }

    shapeImageView = new ShapePicture(this);
    shapeImageView->setObjectName(QStringLiteral("shapeImageView"));
    shapeImageView->setFixedSize(shapePictureWidth, shapePictureHeight);

    lblLength = new QLabel(tr("Length"), this);
    lblWidth = new QLabel(tr("Width"), this);
    lblDepth = new QLabel(tr("Depth"), this);
    txtfLength = new FocusAwareTextField(this);
    txtfWidth = new FocusAwareTextField(this);
    txtfDepth = new FocusAwareTextField(this);
    for (QLineEdit* field :
         {static_cast<QLineEdit*>(txtfLength), static_cast<QLineEdit*>(txtfWidth),
          static_cast<QLineEdit*>(txtfDepth)})
        field->setPlaceholderText(tr("mm"));

    lengthStackView = new QWidget(this);
    auto* lengthRow = new QHBoxLayout(lengthStackView);
    lengthRow->setContentsMargins(0, 0, 0, 0);
    lengthRow->addWidget(lblLength);
    lengthRow->addWidget(txtfLength, 1);

    auto* fields = new QFormLayout;
    fields->addRow(lengthStackView);
    fields->addRow(lblWidth, txtfWidth);
    fields->addRow(lblDepth, txtfDepth);

    // The next stone's picture and dimensions sit under the table, which keeps the full width
    // so that every column, weight included, is in view.
    auto* nextStoneRow = new QHBoxLayout;
    nextStoneRow->addWidget(shapeImageView);
    nextStoneRow->addLayout(fields);
    nextStoneRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(noteBar);
    layout->addLayout(headingRow);
    layout->addWidget(reportTableView, 1);
    layout->addLayout(nextStoneRow);

    setTabOrder(txtfHeading, reportTableView);
}

void ReportScreen::installDefaultSeams()
{
    chooseSavePath = [this](const QString& proposedPath) {
        // The dialog adds ".csv" itself, so its overwrite question is about the file written.
        QFileDialog dialog(this, tr("Save Report"), proposedPath, tr("CSV files (*.csv)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().first()
                   : QString();
    };
    confirmOverwrite = [this](const QString& path) {
        return QMessageBox::question(this, tr("Save Report"),
                                     tr("%1 already exists.\nDo you want to replace it?")
                                         .arg(QFileInfo(path).fileName()),
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    confirmPartialImport = [this](const QString& message) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Import Report"), message,
                        QMessageBox::NoButton, this);
        QPushButton* importAnyway = box.addButton(tr("Import anyway"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        box.exec();
        return box.clickedButton() == importAnyway;
    };
    showImportProgress = [this, dialog = QPointer<QProgressDialog>()](int percent) mutable {
        if (!dialog) {
            dialog =
                new QProgressDialog(tr("Reading the report file…"), tr("Cancel"), 0, 100, this);
            dialog->setWindowTitle(QStringLiteral("Import Report"));
            dialog->setWindowModality(Qt::WindowModal);
            dialog->setMinimumDuration(500);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            connect(dialog, &QProgressDialog::canceled, this, &ReportScreen::cancelImport);
        }
        dialog->setValue(percent);
        if (percent >= 100)
            dialog->close();
    };
    chooseImportPath = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Import Report"), folder,
                                            tr("CSV files (*.csv)"));
    };
    runPrintDialog = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    openInSpreadsheet = [this](const QString& path) {
        // The program named in GEMGAUGE_SPREADSHEET, started directly with the file as its only
        // argument; otherwise the desktop's application for CSV files.
        const QString program = qEnvironmentVariable("GEMGAUGE_SPREADSHEET");
        const bool started = program.isEmpty()
                                 ? QDesktopServices::openUrl(QUrl::fromLocalFile(path))
                                 : QProcess::startDetached(program, {path});
        if (!started)
            showAlert(QStringLiteral("Warning"), tr("The spreadsheet application could not be "
                                                    "started. The report was written to %1.")
                                                     .arg(QDir::toNativeSeparators(path)));
    };
    askToSaveChanges = [this] {
        QMessageBox box(QMessageBox::Warning, tr("Unsaved Report"),
                        tr("The report holds records that have not been saved."),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        box.setInformativeText(tr("Do you want to save them first?"));
        box.setDefaultButton(QMessageBox::Save);
        switch (box.exec()) {
        case QMessageBox::Save:
            return UnsavedChoice::Save;
        case QMessageBox::Discard:
            return UnsavedChoice::Discard;
        default:
            return UnsavedChoice::Cancel;
        }
    };
}

// ---- the record list ----------------------------------------------------------------------

void ReportScreen::appendRecord(const RecordPtr& record)
{
    history->add(record);
    selectFirstRow();
}

void ReportScreen::removeSelectedRecord()
{
    if (m_model.isEmpty())
        return;
    const QModelIndexList selected = reportTableView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const int row = selected.first().row();
    const RecordPtr removed = history->remove(row);
    selectFirstRow();
    if (!removed)
        return;
    // Which record went, and the way back while nothing else was done since.
    const int done = history->stack().index();
    m_removalNoteIndex = done;
    noteBar->showNote(tr("Removed %1 from row %2.").arg(recordCaption(*removed)).arg(row + 1),
                      tr("Undo"), [this, done] {
                          if (history->stack().index() == done)
                              history->stack().undo();
                      });
}

void ReportScreen::clearRecordList()
{
    history->clear();
}

void ReportScreen::showRestoredNote(const QList<RecordPtr>& restored)
{
    m_removalNoteIndex = -1;
    noteBar->showNote(
        tr("Restored %n unsaved record(s) from the last session", nullptr, int(restored.size())),
        tr("Discard them"), [this, restored] { history->discardRestored(restored); });
}

void ReportScreen::selectFirstRow()
{
    reportTableView->clearSelection();
    if (!m_model.isEmpty()) {
        reportTableView->selectRow(0);
        // The selected row is the one Remove Selected takes: keep it in sight.
        reportTableView->scrollTo(m_model.index(0, 0));
    }
}

// ---- report actions ------------------------------------------------------------------------

void ReportScreen::exportAction(int tag)
{
    static const char* const consoleLines[] = {"clear list", "open folder", "save file",
                                               "give for print", "export in excel"};
    if (tag < ClearList || tag > ExportToSpreadsheet) {
        qInfo().noquote() << "";
        reportAction = ClearList;
        return;
    }
    qInfo().noquote() << consoleLines[tag];
    reportAction = tag;
    switch (ReportAction(tag)) {
    case ClearList:
        if (confirmUnsavedRecords())
            clearRecordList();
        break;
    case ImportFile:
        importAction();
        break;
    case SaveFile:
        saveAction();
        break;
    case Print:
        printReport();
        break;
    case ExportToSpreadsheet:
        exportToSpreadsheet();
        break;
    }
}

QString ReportScreen::makeCSVText() const
{
    return makeCSVText(reportAction == ExportToSpreadsheet);
}

QString ReportScreen::makeCSVText(bool withHeading) const
{
    // The written ids are the positions the table shows.
    m_model.assignPositionIds();
    const std::optional<QString> heading =
        withHeading ? std::optional(txtfHeading->text()) : std::nullopt;
    return ReportFile::makeCSVText(
        m_model.recordList(), RecordListModel::columnTitles(), heading,
        ReportFile::fieldSeparator(NumericText::localeDecimalSeparator()));
}

void ReportScreen::saveAction()
{
    const QString heading = txtfHeading->text();
    const QString proposed =
        QDir(existingOr(m_saveFolder)).filePath(heading.isEmpty() ? QString() : heading + ".csv");
    QString path = chooseSavePath ? chooseSavePath(proposed) : QString();
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) != 0) {
        path += QStringLiteral(".csv");
        // The dialog asked about the name without ".csv"; the file written is another one.
        if (QFileInfo::exists(path) && !(confirmOverwrite && confirmOverwrite(path)))
            return;
    }
    if (saveCSV(path)) {
        m_saveFolder = QFileInfo(path).absolutePath();
        Q_EMIT saveFolderUsed(m_saveFolder);
    }
}

void ReportScreen::setStartFolders(const QString& saveFolder, const QString& importFolder)
{
    m_saveFolder = saveFolder;
    m_importFolder = importFolder;
}

bool ReportScreen::saveCSV(const QString& path)
{
    const ReportFile::SaveResult result = ReportFile::saveCSV(path, makeCSVText(false));
    if (!result.ok) {
        showAlert(QStringLiteral("Warning"),
                  tr("The report could not be saved to %1: %2")
                      .arg(QDir::toNativeSeparators(path), result.error));
        return false;
    }
    m_model.markSaved();
    return true;
}

void ReportScreen::setRecordBook(RecordBook* book)
{
    m_book = book;
}

void ReportScreen::cancelImport()
{
    *m_importCancelled = true;
}

void ReportScreen::importAction()
{
    if (!confirmUnsavedRecords())
        return;
    const QString path =
        chooseImportPath ? chooseImportPath(existingOr(m_importFolder)) : QString();
    if (path.isEmpty())
        return;
    m_importFolder = QFileInfo(path).absolutePath();
    Q_EMIT importFolderUsed(m_importFolder);
    importCSV(path);
}

bool ReportScreen::importCSV(const QString& path)
{
    const std::shared_ptr<std::atomic_bool> cancelled = m_importCancelled;
    *cancelled = false;
    const QStringList titles = RecordListModel::columnTitles();
    const QString separator = ReportFile::fieldSeparator(NumericText::localeDecimalSeparator());
    // The worker reads; the window's thread hears of its progress and its end through queued
    // calls and keeps its events turning meanwhile. The worker holds nothing of the screen, which
    // may be closed while it reads: the screen's end cancels it, and the loop outlives it.
    QPointer<ReportScreen> self(this);
    QEventLoop loop;
    const auto progress = [&loop, self, cancelled](int percent) {
        QMetaObject::invokeMethod(
            &loop,
            [self, percent] {
                if (self && self->showImportProgress)
                    self->showImportProgress(percent);
            },
            Qt::QueuedConnection);
        return !cancelled->load();
    };
    // With a record book the worker also writes the records into it; that takes longer than
    // reading them, so the bar gives reading its first 40 %.
    const std::shared_ptr<RecordStaging> staging = m_book ? m_book->staging() : nullptr;
    const int readShare = staging ? 40 : 100;
    ReportFile::ImportResult result;
    std::optional<RecordStaging::Staged> staged;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        ReportFile::ImportResult read =
            ReportFile::importCSV(path, titles, separator, QString(),
                                  [&](int percent) { return progress(percent * readShare / 100); });
        std::optional<RecordStaging::Staged> written;
        if (staging && read.ok && !read.cancelled) {
            written = staging->write(read.records, read.skipped.isEmpty(), [&](int percent) {
                return progress(readShare + percent * (100 - readShare) / 100);
            });
            read.cancelled = cancelled->load();
        }
        QMetaObject::invokeMethod(
            &loop,
            [&result, &staged, &loop, read = std::move(read),
             written = std::move(written)]() mutable {
                result = std::move(read);
                staged = std::move(written);
                loop.quit();
            },
            Qt::QueuedConnection);
    }));
    worker->start();
    loop.exec();
    // Ended already: it posted its result just before.
    worker->wait();
    if (!self) {
        qInfo().noquote() << path << "import stopped: the report screen was closed";
        return false;
    }
    if (showImportProgress)
        showImportProgress(100);
    if (result.cancelled) {
        if (staged && m_book)
            m_book->discardStaged();
        qInfo().noquote() << path << "import cancelled";
        return false;
    }
    if (!result.ok) {
        showAlert(QStringLiteral("Warning"),
                  tr("The report file %1 could not be read: %2")
                      .arg(QDir::toNativeSeparators(path), result.error));
        return false;
    }
    const bool partial = !result.skipped.isEmpty();
    if (partial && !(confirmPartialImport && confirmPartialImport(partialImportMessage(
                                                 result.skipped, result.lineCount)))) {
        if (staged && m_book)
            m_book->discardStaged();
        return false;
    }
    if (staged && m_book)
        m_book->adoptStaged(std::move(*staged));
    history->import(result.heading, result.records, !partial);
    return true;
}

QString ReportScreen::partialImportMessage(const QList<ReportFile::SkippedLine>& skipped,
                                           qsizetype lineCount)
{
    // The first few are enough to find the fault in the file.
    constexpr qsizetype named = 5;
    QStringList lines;
    for (qsizetype i = 0; i < std::min(named, skipped.size()); ++i)
        lines << tr("line %1 (%2)").arg(skipped.at(i).line).arg(skipped.at(i).reason);
    if (skipped.size() > named)
        lines << QStringLiteral("…");
    return tr("%1 of %2 lines could not be read: %3")
        .arg(skipped.size())
        .arg(lineCount)
        .arg(lines.join(QStringLiteral(", ")));
}

QString ReportScreen::exportPath()
{
    return QDir(documentsFolder()).filePath(QStringLiteral("temp.csv"));
}

void ReportScreen::exportToSpreadsheet()
{
    if (txtfHeading->text().isEmpty()) {
        showAlert(QStringLiteral("Warning"), QStringLiteral("Please insert page heading"),
                  AlertStyle::Warning);
        return;
    }
    const QString path = exportPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Replaced whole or not at all: when the new copy cannot be written, the previous one is
    // still there and must not be handed over as if it were this report.
    const ReportFile::SaveResult saved = ReportFile::saveCSV(path, makeCSVText(true));
    if (!saved.ok) {
        showAlert(QStringLiteral("Warning"),
                  tr("The copy for the spreadsheet could not be written to %1: %2\n\nThe "
                     "spreadsheet was not opened.")
                      .arg(QDir::toNativeSeparators(path), saved.error),
                  AlertStyle::Warning);
        return;
    }
    if (openInSpreadsheet)
        openInSpreadsheet(path);
}

void ReportScreen::printReport()
{
    reportTableView->clearSelection();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString heading = txtfHeading->text().trimmed();
    printer.setOutputFileName(
        QDir(documentsFolder()).filePath((heading.isEmpty() ? tr("Report") : heading) + ".pdf"));
    printer.setDocName(heading.isEmpty() ? tr("Report") : heading);
    printer.setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Point);

    if (runPrintDialog && runPrintDialog(printer))
        ReportPrinter::print(printer, *reportTableView);
}

bool ReportScreen::confirmUnsavedRecords()
{
    if (!m_model.hasUnsavedRecords() || !askToSaveChanges)
        return true;
    switch (askToSaveChanges()) {
    case UnsavedChoice::Discard:
        return true;
    case UnsavedChoice::Cancel:
        return false;
    case UnsavedChoice::Save:
        break;
    }
    saveAction();
    return !m_model.hasUnsavedRecords();
}

bool ReportScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && (watched == btnUndo || watched == btnRedo)) {
        auto* button = static_cast<QToolButton*>(watched);
        const QAction* action = watched == btnUndo ? history->undoAction() : history->redoAction();
        if (button->isEnabled() && !action->isEnabled())
            button->setEnabled(false);
        return false;
    }
    if (event->type() == QEvent::Close && watched == window() && watched != this) {
        if (!confirmUnsavedRecords()) {
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- shape ---------------------------------------------------------------------------------

void ReportScreen::setShape(const Shape& newShape)
{
    m_shape = newShape;
    lengthStackView->show();
    shapeImageView->setResource(QStringLiteral(":/shapes/GE_%1.svg").arg(newShape.imageName));
    const ShapeLabels::DetailView labels = ShapeLabels::forDetailView(m_shape);
    if (labels.recognised) {
        lblLength->setText(labels.length);
        lblWidth->setText(labels.width);
        lblDepth->setText(labels.depth);
        lengthStackView->setVisible(!labels.hideLengthRow);
    }
    for (QLineEdit* field :
         {static_cast<QLineEdit*>(txtfWidth), static_cast<QLineEdit*>(txtfLength),
          static_cast<QLineEdit*>(txtfDepth)})
        field->clearFocus();
}
