#pragma once

#include "core/base/Gemstone.h"

#include <QList>
#include <QString>
#include <QWidget>

class AppEvents;
class Catalogue;
class DictionarySelection;
class DictionaryTableModel;
class OpticsTable;
class QLabel;
class QTableView;

// The dictionary table: identifier, name, S.G. range, R.I. and hardness of every catalogue stone,
// narrowed by the filter panel. Selecting a row sets the dictionary selection; a change of the
// selection selects the row here. Under the table, the works the selected stone's figures come
// from.
class DictionaryDetail : public QWidget
{
    Q_OBJECT
public:
    DictionaryDetail(const Catalogue& catalogue, const OpticsTable& optics,
                     DictionarySelection& selection, AppEvents& events, QWidget* parent = nullptr);

    const QList<Gemstone>& filteredGemstones() const;
    // The selected row, -1 when none.
    int selectedRow() const;

    const QString decimalSeparator;
    QTableView* dictionaryTableView = nullptr;
    QLabel* lblSources = nullptr;

    static constexpr int RowHeight = 21;

public Q_SLOTS:
    // Applies the filter to the whole catalogue, shows the result, emits
    // AppEvents::dictionaryItemsFiltered with it and, when a non-empty search found nothing,
    // alerts "Result" / "Not Found in Record". filterType is "Name", "S.G.", "R.I." or
    // "Hardness"; searchValue uses "." as decimal point.
    void filterGemstones(const QString& filterType, const QString& searchValue);

    // Selects the row alone and scrolls to it, unless it is past the end or already the
    // selected row.
    void selectRow(int row);

private:
    void rowSelectionChanged();
    void showSources(int row);

    const Catalogue& m_catalogue;
    const OpticsTable& m_optics;
    DictionarySelection& m_selection;
    AppEvents& m_events;
    DictionaryTableModel* m_model = nullptr;
    // Set while selectRow() moves the selection, so that only the user's choice writes the index.
    bool m_selectingRow = false;
};
