#include "ui/dictionary/DictionaryDetail.h"

#include "core/app/AppEvents.h"
#include "core/app/DictionarySelection.h"
#include "core/base/Alert.h"
#include "core/base/NumericText.h"
#include "core/catalogue/Bibliography.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/DictionaryFilter.h"
#include "core/catalogue/DictionaryTableModel.h"
#include "core/catalogue/StoneOptics.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

DictionaryDetail::DictionaryDetail(const Catalogue& catalogue, const OpticsTable& optics,
                                   DictionarySelection& selection, AppEvents& events,
                                   QWidget* parent)
    : QWidget(parent), decimalSeparator(NumericText::localeDecimalSeparator()),
      m_catalogue(catalogue), m_optics(optics), m_selection(selection), m_events(events)
{
    setObjectName(QStringLiteral("DictionaryDetail"));

    m_model = new DictionaryTableModel(decimalSeparator, this);
    m_model->setGemstones(m_catalogue.gemstones());

    dictionaryTableView = new QTableView(this);
    // Tab leaves the table for the next control; the arrow keys move within it.
    dictionaryTableView->setTabKeyNavigation(false);
    dictionaryTableView->setObjectName(QStringLiteral("dictionaryTableView"));
    dictionaryTableView->setModel(m_model);
    dictionaryTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    dictionaryTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    dictionaryTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dictionaryTableView->setAlternatingRowColors(true);
    dictionaryTableView->setWordWrap(false);
    dictionaryTableView->setCornerButtonEnabled(false);

    // Fixed row height: the view never measures rows, which keeps a long catalogue quick.
    QHeaderView* rows = dictionaryTableView->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(RowHeight);
    rows->setDefaultSectionSize(RowHeight);
    rows->hide();

    QHeaderView* columns = dictionaryTableView->horizontalHeader();
    columns->setHighlightSections(false);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setSectionResizeMode(DictionaryTableModel::StoneName, QHeaderView::Stretch);
    columns->resizeSection(DictionaryTableModel::StoneID, 70);
    for (int column :
         {DictionaryTableModel::SG, DictionaryTableModel::RI, DictionaryTableModel::Hardness})
        columns->resizeSection(column, 130);

    connect(dictionaryTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DictionaryDetail::rowSelectionChanged);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dictionaryTableView);
    lblSources = new QLabel(this);
    lblSources->setObjectName(QStringLiteral("lblSources"));
    lblSources->setWordWrap(true);
    lblSources->setTextFormat(Qt::PlainText);
    lblSources->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblSources->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(lblSources);
    showSources(-1);

    connect(&m_selection, &DictionarySelection::indexChanged, this, &DictionaryDetail::selectRow);
}

const QList<Gemstone>& DictionaryDetail::filteredGemstones() const
{
    return m_model->gemstones();
}

int DictionaryDetail::selectedRow() const
{
    const QModelIndexList selected = dictionaryTableView->selectionModel()->selectedRows();
    return selected.size() == 1 ? selected.first().row() : -1;
}

void DictionaryDetail::filterGemstones(const QString& filterType, const QString& searchValue)
{
    // The rows are replaced before the list is announced: the side menu's answer selects a row
    // of the new list, and a later reset would drop that selection again.
    m_model->setGemstones(DictionaryFilter::filter(m_catalogue, filterType, searchValue));
    Q_EMIT m_events.dictionaryItemsFiltered(m_model->gemstones());
    if (!searchValue.isEmpty() && m_model->gemstones().isEmpty())
        showAlert(QStringLiteral("Result"), QStringLiteral("Not Found in Record"),
                  AlertStyle::Warning);
}

void DictionaryDetail::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount() || selectedRow() == row)
        return;
    m_selectingRow = true;
    const QModelIndex index = m_model->index(row, 0);
    dictionaryTableView->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_selectingRow = false;
    dictionaryTableView->scrollTo(index);
}

void DictionaryDetail::rowSelectionChanged()
{
    const int row = selectedRow();
    showSources(row);
    if (m_selectingRow)
        return;
    if (row >= 0)
        m_selection.setGemstoneIndex(row);
}

void DictionaryDetail::showSources(int row)
{
    if (row < 0 || row >= m_model->gemstones().size()) {
        lblSources->setText(tr("Select a stone to see the sources of its figures (the full list: "
                               "Information, Sources of the Figures)."));
        return;
    }
    const Gemstone& stone = m_model->gemstones().at(row);
    const Bibliography bibliography = Bibliography::shipped();
    // S.G., R.I. and hardness were checked against GIA and Webster for every stone; a stone with
    // optical data names its own works too.
    QStringList works{bibliography.work(QStringLiteral("GIA")),
                      bibliography.work(QStringLiteral("Webster"))};
    if (const StoneOptics* optics = m_optics.find(stone.StoneID, stone.StoneName)) {
        for (const QString& work : bibliography.works(optics->sources)) {
            if (!works.contains(work))
                works << work;
        }
    }
    lblSources->setText(
        tr("Sources of %1: %2.").arg(stone.StoneName, works.join(QStringLiteral("; "))));
}
