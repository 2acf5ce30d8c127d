#pragma once

#include "ui/dictionary/DictionaryFilterDelegate.h"
#include "core/Gemstone.h"

#include <QList>
#include <QString>
#include <QWidget>

class DictionaryTableModel;
class QTableView;

// The dictionary table: identifier, name, S.G. range, R.I. and hardness of every catalogue stone,
// narrowed by the filter panel. Selecting a row sets the shared dictionary index; a change of that
// index selects the row here.
class DictionaryDataViewController : public QWidget, public DictionaryFilterDelegate
{
    Q_OBJECT
public:
    explicit DictionaryDataViewController(QWidget* parent = nullptr);

    // Applies the filter to the whole catalogue, shows the result, posts "DictionaryItemsFiltered"
    // with it and, when a non-empty search found nothing, alerts "Result" / "Not Found in Record".
    void filterGemstones(const QString& filterType, const QString& searchValue) override;

    // Selects row gemstoneIndex alone and scrolls to it, unless it is past the end or already the
    // selected row.
    void selectRow();

    const QList<Gemstone>& filteredGemstones() const;
    // The selected row, -1 when none.
    int selectedRow() const;

    const QString decimalSeparator;
    QTableView* reportTableView = nullptr;

    static constexpr int RowHeight = 21;

private:
    void rowSelectionChanged();

    DictionaryTableModel* m_model = nullptr;
    // Set while selectRow() moves the selection, so that only the user's choice writes the index.
    bool m_selectingRow = false;
};
