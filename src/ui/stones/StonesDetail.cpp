#include "ui/stones/StonesDetail.h"

#include "core/base/Alert.h"
#include "core/register/StoneFields.h"
#include "core/register/StoneListModel.h"
#include "core/register/StoneNames.h"
#include "ui/stones/StoneAttachmentsView.h"
#include "ui/stones/StoneForm.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString stoneCount(int count)
{
    return count == 1 ? QCoreApplication::translate("StonesDetail", "1 stone")
                      : QCoreApplication::translate("StonesDetail", "%1 stones").arg(count);
}

ExchangeFormat formatOf(const QString& path)
{
    return path.endsWith(QStringLiteral(".jsonl"), Qt::CaseInsensitive) ? ExchangeFormat::JsonLines
                                                                        : ExchangeFormat::Csv;
}

QString exchangeFilter()
{
    return QCoreApplication::translate("StonesDetail",
                                       "Stones (*.csv *.jsonl);;CSV (*.csv);;JSON Lines (*.jsonl)");
}

} // namespace

StonesDetail::StonesDetail(StoneRegister& stones, QWidget* parent)
    : QWidget(parent), m_stones(stones)
{
    setObjectName(QStringLiteral("StonesDetail"));
    m_model = new StoneListModel(stones, this);

    stonesTable = new QTableView(this);
    stonesTable->setObjectName(QStringLiteral("stonesTable"));
    stonesTable->setModel(m_model);
    stonesTable->setSortingEnabled(true);
    stonesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    stonesTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    stonesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stonesTable->setAlternatingRowColors(true);
    stonesTable->verticalHeader()->hide();
    stonesTable->verticalHeader()->setDefaultSectionSize(22);
    stonesTable->horizontalHeader()->setStretchLastSection(true);
    stonesTable->horizontalHeader()->setSortIndicator(int(StoneColumn::Number), Qt::AscendingOrder);
    stonesTable->setMinimumHeight(160);

    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblStoneCount"));

    form = new StoneForm(this);
    attachments = new StoneAttachmentsView(stones, this);
    historyTable = new QTableWidget(0, 5, this);
    historyTable->setObjectName(QStringLiteral("historyTable"));
    historyTable->setHorizontalHeaderLabels(
        {tr("When"), tr("Who"), tr("Field"), tr("Before"), tr("After")});
    historyTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    historyTable->verticalHeader()->hide();
    historyTable->horizontalHeader()->setStretchLastSection(true);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("stoneTabs"));
    tabs->addTab(form, tr("Details"));
    tabs->addTab(attachments, tr("Attachments"));
    tabs->addTab(historyTable, tr("History"));

    auto* top = new QWidget(this);
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->addWidget(lblCount);
    topColumn->addWidget(stonesTable, 1);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(top);
    splitter->addWidget(tabs);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(splitter);

    connect(form, &StoneForm::saveRequested, this, &StonesDetail::saveStone);
    connect(attachments, &StoneAttachmentsView::attachmentsChanged, this,
            [this](const QString& number) {
                showHistory(number);
                m_model->refresh();
            });
    connect(stonesTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                const QString number =
                    m_model->data(m_model->index(current.row(), 0), StoneListModel::numberRole)
                        .toString();
                if (!number.isEmpty() && number != form->stone().number)
                    openNumber(number);
            });
    connect(stonesTable->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                m_query.sortBy = StoneColumn(column);
                m_query.descending = order == Qt::DescendingOrder;
            });
    connect(m_model, &QAbstractItemModel::modelReset, this, &StonesDetail::showCount);

    chooseExportPath = [this] {
        return QFileDialog::getSaveFileName(this, tr("Export Stones"), QString(), exchangeFilter());
    };
    chooseImportPath = [this] {
        return QFileDialog::getOpenFileName(this, tr("Import Stones"), QString(), exchangeFilter());
    };

    if (!m_stones.isOpen()) {
        lblCount->setText(tr("The stone register is not open: %1").arg(m_stones.lastError()));
        setEnabled(false);
        return;
    }
    runQuery();
}

StonesDetail::~StonesDetail() = default;

bool StonesDetail::exportStones(const QString& path)
{
    if (path.isEmpty())
        return false;
    QStringList numbers;
    for (const QModelIndex& index : stonesTable->selectionModel()->selectedRows())
        numbers << m_model->data(index, StoneListModel::numberRole).toString();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !m_stones.exportTo(file, formatOf(path), numbers)) {
        showAlert(tr("Warning"), tr("The stones could not be written to %1.").arg(path),
                  AlertStyle::Warning);
        return false;
    }
    showConfirmation(QStringLiteral("Success"),
                     numbers.isEmpty()
                         ? tr("Every stone was written to %1.").arg(path)
                         : tr("%1 written to %2.").arg(stoneCount(int(numbers.size())), path));
    return true;
}

bool StonesDetail::importStones(const QString& path)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showAlert(tr("Warning"), tr("%1 cannot be read.").arg(path), AlertStyle::Warning);
        return false;
    }
    const ImportResult result = m_stones.importFrom(file, formatOf(path), m_who);
    refresh();
    QString message = tr("%1 added to the register.").arg(stoneCount(result.imported));
    if (const int skipped = int(result.unreadable.size()); skipped > 0) {
        const QString lines = result.unreadable.mid(0, 10).join(QStringLiteral("; "));
        message +=
            u' ' + (skipped == 1 ? tr("1 line could not be read: %1").arg(lines)
                                 : tr("%1 lines could not be read: %2").arg(skipped).arg(lines));
    }
    showAlert(result.unreadable.isEmpty() ? QStringLiteral("Success") : tr("Warning"), message,
              AlertStyle::Warning);
    return result.imported > 0;
}

void StonesDetail::setMeasuredBy(const QString& who)
{
    m_who = who;
    attachments->measuredBy = who;
}

const Stone& StonesDetail::shownStone() const
{
    return form->stone();
}

void StonesDetail::runQuery()
{
    if (m_stones.isOpen())
        m_model->setQuery(m_query);
    showCount();
}

void StonesDetail::showCount()
{
    if (m_stones.isOpen())
        lblCount->setText(stoneCount(m_model->rowCount()));
}

void StonesDetail::submitSearch(const QString& text)
{
    const QString trimmed = text.trimmed();
    m_query.text = trimmed;
    runQuery();
    if (!trimmed.isEmpty() && m_stones.contains(trimmed))
        openNumber(trimmed);
}

void StonesDetail::setFilter(const StoneFilter& filter)
{
    m_query.filter = filter;
    runQuery();
}

void StonesDetail::refresh()
{
    if (m_stones.isOpen())
        m_model->refresh();
    showCount();
}

bool StonesDetail::openNumber(const QString& number)
{
    const std::optional<Stone> stone = m_stones.get(number);
    if (!stone)
        return false;
    form->setStone(*stone);
    attachments->setStone(*stone);
    showHistory(number);
    const int row = m_model->rowOfNumber(number);
    if (row >= 0) {
        const QModelIndex index = m_model->index(row, 0);
        if (stonesTable->currentIndex().row() != row)
            stonesTable->setCurrentIndex(index);
        stonesTable->scrollTo(index);
    }
    return true;
}

QList<Stone> StonesDetail::selectedStones() const
{
    QList<int> rows;
    for (const QModelIndex& index : stonesTable->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QList<Stone> stones;
    for (int row : rows) {
        const QString number =
            m_model->data(m_model->index(row, 0), StoneListModel::numberRole).toString();
        if (const auto stone = m_stones.get(number))
            stones << *stone;
    }
    return stones;
}

void StonesDetail::saveStone()
{
    QString problem;
    std::optional<Stone> edited = form->editedStone(&problem);
    if (!edited) {
        showAlert(tr("Warning"), problem, AlertStyle::Warning);
        return;
    }
    if (*edited == form->stone())
        return;
    if (!m_stones.update(*edited, m_who)) {
        showAlert(tr("Warning"), tr("The stone could not be saved: %1").arg(m_stones.lastError()),
                  AlertStyle::Critical);
        return;
    }
    const QString number = edited->number;
    m_model->refresh();
    openNumber(number);
    Q_EMIT stoneChanged(number);
}

void StonesDetail::showHistory(const QString& number)
{
    const QList<StoneChange> changes = m_stones.history(number);
    historyTable->setRowCount(0);
    historyTable->setRowCount(int(changes.size()));
    // Newest first: the latest change is what the user looks for.
    for (int i = 0; i < changes.size(); ++i) {
        const StoneChange& change = changes.at(changes.size() - 1 - i);
        const std::optional<StoneField> field = StoneFields::fromKey(change.field);
        const QString fieldName = change.field == u"created" ? tr("Added to the register")
                                  : field                    ? StoneNames::name(*field)
                                                             : change.field;
        const QStringList cells{QLocale().toString(change.when.toLocalTime(), QLocale::ShortFormat),
                                change.who, fieldName, change.oldValue, change.newValue};
        for (int c = 0; c < cells.size(); ++c)
            historyTable->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
    historyTable->resizeColumnsToContents();
}
