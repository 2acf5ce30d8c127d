#pragma once

#include "core/register/StoneRegister.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

// The Stones tool's side menu: the filters of the list (date range, species, shape, weight range,
// treatment) and the actions on the selected stones.
class StonesSideMenu : public QWidget
{
    Q_OBJECT
public:
    explicit StonesSideMenu(QWidget* parent = nullptr);

    // The filter as typed; nothing, with an alert, when a date or weight cannot be read.
    std::optional<StoneFilter> filter() const;

    QLineEdit* txtfFrom = nullptr;
    QLineEdit* txtfTo = nullptr;
    QLineEdit* txtfSpecies = nullptr;
    QComboBox* dropdownShape = nullptr;
    QLineEdit* txtfMinWeight = nullptr;
    QLineEdit* txtfMaxWeight = nullptr;
    QComboBox* dropdownTreatment = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnClearFilters = nullptr;
    QPushButton* btnAddToReport = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnUndo = nullptr;

Q_SIGNALS:
    void filterChanged(const StoneFilter& filter);
    void addToReportRequested();
    void exportRequested();
    void importRequested();
    void undoRequested();

private:
    void apply();
    void clearFilters();
};
