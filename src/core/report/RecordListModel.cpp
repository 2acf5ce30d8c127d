#include "core/report/RecordListModel.h"

#include <algorithm>

namespace {

QString positionText(int row)
{
    return QString::number(row + 1);
}

} // namespace

RecordListModel::RecordListModel(QObject* parent) : QAbstractTableModel(parent) {}

const QStringList& RecordListModel::columnTitles()
{
    static const QStringList titles{
        QStringLiteral("StoneID"),     QStringLiteral("StoneName"),
        QStringLiteral("Shape"),       QStringLiteral("Length(mm.)"),
        QStringLiteral("Width(mm.)"),  QStringLiteral("Diameter(mm.)"),
        QStringLiteral("MaxDia(mm.)"), QStringLiteral("MinDia(mm.)"),
        QStringLiteral("Depth(mm.)"),  QStringLiteral("Weight(ct.)"),
    };
    return titles;
}

const QStringList& RecordListModel::columnIdentifiers()
{
    static const QStringList identifiers{
        QStringLiteral("stoneID"), QStringLiteral("stoneName"), QStringLiteral("shape"),
        QStringLiteral("length"),  QStringLiteral("width"),     QStringLiteral("diameter"),
        QStringLiteral("maxDia"),  QStringLiteral("minDia"),    QStringLiteral("depth"),
        QStringLiteral("weight"),
    };
    return identifiers;
}

int RecordListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

int RecordListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : recordFieldCount;
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size() || index.column() >= recordFieldCount)
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};

    Record& record = *m_records.at(index.row());
    const RecordField field = fieldForColumn(index.column());
    if (field == RecordField::Id) {
        // Presenting the ID cell is what gives the record its position as id.
        QString position = positionText(index.row());
        if (record.id() != position)
            record.setId(position);
        return position;
    }
    return record.text(field);
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < recordFieldCount ? QVariant(columnTitles().at(section))
                                                          : QVariant();
    return positionText(section);
}

Qt::ItemFlags RecordListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

RecordPtr RecordListModel::recordAt(int row) const
{
    return row >= 0 && row < m_records.size() ? m_records.at(row) : RecordPtr();
}

void RecordListModel::appendRecord(const RecordPtr& record)
{
    if (!record)
        return;
    const int row = int(m_records.size());
    beginInsertRows(QModelIndex(), row, row);
    m_records.append(record);
    m_dirty = true;
    endInsertRows();
}

void RecordListModel::insertRecord(int row, const RecordPtr& record)
{
    if (!record)
        return;
    row = std::clamp(row, 0, int(m_records.size()));
    beginInsertRows(QModelIndex(), row, row);
    m_records.insert(row, record);
    m_dirty = true;
    endInsertRows();
    // The rows below moved down: present their ids again.
    if (row + 1 < m_records.size())
        Q_EMIT dataChanged(index(row + 1, 0), index(int(m_records.size()) - 1, 0),
                           {Qt::DisplayRole});
}

bool RecordListModel::removeRecordAt(int row)
{
    if (row < 0 || row >= m_records.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_records.removeAt(row);
    m_dirty = true;
    endRemoveRows();
    // The rows that moved up have new positions: present their ids again.
    if (row < m_records.size())
        Q_EMIT dataChanged(index(row, 0), index(int(m_records.size()) - 1, 0), {Qt::DisplayRole});
    return true;
}

void RecordListModel::clear()
{
    beginResetModel();
    m_records.clear();
    // An empty list holds nothing to lose.
    m_dirty = false;
    endResetModel();
}

void RecordListModel::replaceAll(const QList<RecordPtr>& records, bool saved)
{
    beginResetModel();
    m_records.clear();
    m_records.reserve(records.size());
    for (const RecordPtr& record : records) {
        if (record)
            m_records.append(record);
    }
    m_dirty = !saved && !m_records.isEmpty();
    endResetModel();
}

void RecordListModel::setHeading(const QString& heading)
{
    if (heading == m_heading)
        return;
    m_heading = heading;
    Q_EMIT headingChanged(m_heading);
}

void RecordListModel::markSaved()
{
    m_dirty = false;
    Q_EMIT saved();
}

void RecordListModel::assignPositionIds()
{
    for (int row = 0; row < m_records.size(); ++row)
        m_records.at(row)->setId(positionText(row));
}
