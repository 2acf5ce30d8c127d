#include "core/catalogue/GemstoneMatchModel.h"

#include "core/base/NumericText.h"
#include "core/base/RangeText.h"

#include <limits>

namespace {

// Lower end of a range such as "2.60-2.65" or "7-7.5", read as the matching reads it (a piece
// that is not a number is 0); empty fields sort last.
double numericSortKey(const QString& field)
{
    return RangeText::firstPieceValue(field).value_or(std::numeric_limits<double>::max());
}

const QString& numericField(const Gemstone& stone, int column)
{
    switch (column) {
    case GemstoneMatchModel::SpecificGravity:
        return stone.SgRange;
    case GemstoneMatchModel::RefractiveIndex:
        return stone.Ri;
    default:
        return stone.Hardness;
    }
}

} // namespace

GemstoneMatchModel::GemstoneMatchModel(QObject* parent)
    : QAbstractTableModel(parent), m_decimalSeparator(NumericText::localeDecimalSeparator())
{
}

void GemstoneMatchModel::setGemstones(const QList<Gemstone>& gemstones)
{
    beginResetModel();
    m_gemstones = gemstones;
    m_decimalSeparator = NumericText::localeDecimalSeparator();
    for (QList<double>& keys : m_sortKeys)
        keys.clear();
    endResetModel();
}

QString GemstoneMatchModel::columnIdentifier(int column)
{
    switch (column) {
    case StoneName:
        return QStringLiteral("StoneName");
    case SpecificGravity:
        return QStringLiteral("S.G.");
    case RefractiveIndex:
        return QStringLiteral("RI");
    case Hardness:
        return QStringLiteral("Hardness");
    default:
        return QString();
    }
}

QString GemstoneMatchModel::cellText(const Gemstone& stone, int column,
                                     const QString& decimalSeparator)
{
    switch (column) {
    case StoneName:
        return stone.StoneName;
    case SpecificGravity:
    case RefractiveIndex:
    case Hardness: {
        QString text = numericField(stone, column);
        return text.replace(QLatin1Char('.'), decimalSeparator);
    }
    default:
        return QString();
    }
}

int GemstoneMatchModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_gemstones.size());
}

int GemstoneMatchModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GemstoneMatchModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_gemstones.size() || index.column() >= ColumnCount)
        return {};
    const Gemstone& stone = m_gemstones.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(stone, index.column(), m_decimalSeparator);
    case SortKeyRole:
        if (index.column() == StoneName)
            return stone.StoneName;
        return sortKey(index.row(), index.column());
    default:
        return {};
    }
}

double GemstoneMatchModel::sortKey(int row, int column) const
{
    QList<double>& keys = m_sortKeys.at(column - SpecificGravity);
    if (keys.isEmpty()) {
        keys.reserve(m_gemstones.size());
        for (const Gemstone& stone : m_gemstones)
            keys.append(numericSortKey(numericField(stone, column)));
    }
    return keys.at(row);
}

QVariant GemstoneMatchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case StoneName:
        return tr("Stone Name");
    case SpecificGravity:
        return tr("S.G.");
    case RefractiveIndex:
        return tr("R.I.");
    case Hardness:
        return tr("Hardness");
    default:
        return {};
    }
}
