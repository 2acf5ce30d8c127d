#pragma once

#include "ui/widgets/FocusAwareTextFieldDelegate.h"
#include "core/DimensionType.h"
#include "ui/estimators/GemstoneWeightDelegate.h"
#include "core/RecordListModel.h"

#include <QWidget>

#include <functional>
#include <optional>

class DimensionFields;
class FocusAwareTextField;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTableView;

// The report tool: the page heading, the table of measured stones, the dimension fields of the
// next stone (mirrors of the weight estimator's), and the five report actions.
class ReportViewController : public QWidget,
                             public GemstoneWeightDelegate,
                             public FocusAwareTextFieldDelegate
{
    Q_OBJECT

public:
    enum ReportAction { ClearList = 0, ImportFile = 1, SaveFile = 2, Print = 3, ExportToSpreadsheet = 4 };
    enum class UnsavedChoice { Save, Discard, Cancel };

    explicit ReportViewController(QWidget* parent = nullptr);
    ~ReportViewController() override;

    // Seams for everything that would wait for the user or leave the application. Tests replace
    // them; the defaults show the platform's dialogs.
    // The chosen path, or empty when cancelled.
    std::function<QString(const QString& proposedPath)> chooseSavePath;
    std::function<QString(const QString& folder)> chooseImportPath;
    // Shows the print dialog for the prepared printer; true when the user asked to print.
    std::function<bool(QPrinter& printer)> runPrintDialog;
    std::function<void(const QString& path)> openInSpreadsheet;
    std::function<UnsavedChoice()> askToSaveChanges;

    RecordListModel* recordListModel() const { return m_model; }
    const QList<RecordPtr>& recordList() const { return m_model->recordList(); }

    // The record list's operations.
    void appendRecord(const RecordPtr& record);
    void removeSelectedRecord();
    void clearRecordList();

    // The report action of the given tag (the tag of the control that was used).
    void exportAction(int tag);

    // The report file text; the heading block only after the export action.
    QString makeCSVText() const;
    // Writes the report (no heading block) to the path; false, with an alert, on failure.
    bool saveCSV(const QString& path);
    // Replaces the report with the records of the file; an unreadable file changes nothing.
    bool importCSV(const QString& path);
    void exportToSpreadsheet();
    void printReport();

    // With unsaved records, asks whether to save them first. True when the caller may go on
    // (saved, discarded, or nothing to lose).
    bool confirmUnsavedRecords();

    // Where the export copy is written: temp.csv in the documents folder.
    static QString exportPath();

    // The reading panel's Enter, handed on by the home screen.
    void measurementEntered(DimensionType dimension, const QString& value);
    void clearMeasurements();

    // GemstoneWeightDelegate
    void updateShape(const Shape& shape) override;
    void updateGemstone(const Gemstone& gemstone) override;
    void updateWeight(const QString& text) override;
    void updatePrice(const QString& text) override;
    void updatePricePerCarat(const QString& text) override;
    void addRecordRequested(const RecordPtr& record) override;
    void removeRecordRequested() override;

    // FocusAwareTextFieldDelegate
    void textFieldDidGainFocus(FocusAwareTextField* field) override;

    int reportAction = 0;
    QString decimalSeparator;
    std::optional<Shape> shape;

    QLineEdit* txtfHeading = nullptr;
    QTableView* reportTableView = nullptr;
    QLabel* shapeImageView = nullptr;
    QLabel* lblLength = nullptr;
    QLabel* lblWidth = nullptr;
    QLabel* lblDepth = nullptr;
    FocusAwareTextField* txtfLength = nullptr;
    FocusAwareTextField* txtfWidth = nullptr;
    FocusAwareTextField* txtfDepth = nullptr;
    QWidget* lengthStackView = nullptr;
    // The five action controls, by tag.
    QList<QPushButton*> actionButtons;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void subscribe();
    void installDefaultSeams();
    DimensionFields dimensionFields() const;
    void controlTextDidChange(QLineEdit* field);
    void selectFirstRow();
    QString makeCSVText(bool withHeading) const;
    void saveAction();
    void importAction();

    RecordListModel* m_model = nullptr;
};
