#include "core/catalogue/DictionaryTableModel.h"

#include "core/catalogue/DictionaryFilter.h"

DictionaryTableModel::DictionaryTableModel(const QString& decimalSeparator, QObject* parent)
    : QAbstractTableModel(parent), m_decimalSeparator(decimalSeparator)
{
}

const QStringList& DictionaryTableModel::columnIdentifiers()
{
    static const QStringList identifiers{QStringLiteral("StoneID"), QStringLiteral("StoneName"),
                                         QStringLiteral("S.G."), QStringLiteral("RI"),
                                         QStringLiteral("Hardness")};
    return identifiers;
}

QString DictionaryTableModel::cellText(const Gemstone& stone, int row, int column,
                                       const QString& decimalSeparator)
{
    switch (column) {
    case StoneID:
        return DictionaryFilter::stoneIdText(stone.StoneID, row);
    case StoneName:
        return stone.StoneName;
    case SG:
        return DictionaryFilter::displayText(stone.SgRange, decimalSeparator);
    case RI:
        return DictionaryFilter::displayText(stone.Ri, decimalSeparator);
    case Hardness:
        return DictionaryFilter::displayText(stone.Hardness, decimalSeparator);
    default:
        return QString();
    }
}

void DictionaryTableModel::setGemstones(const QList<Gemstone>& gemstones)
{
    beginResetModel();
    m_gemstones = gemstones;
    endResetModel();
}

int DictionaryTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_gemstones.size());
}

int DictionaryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DictionaryTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(m_gemstones.at(index.row()), index.row(), index.column(),
                        m_decimalSeparator);
    case Qt::TextAlignmentRole:
        return index.column() == StoneName ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                           : QVariant(Qt::AlignCenter);
    case ColumnIdentifierRole:
        return columnIdentifiers().value(index.column());
    default:
        return QVariant();
    }
}

QVariant DictionaryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        static const char* const titles[ColumnCount] = {QT_TR_NOOP("ID"), QT_TR_NOOP("Gemstone"),
                                                        QT_TR_NOOP("S.G."), QT_TR_NOOP("R.I."),
                                                        QT_TR_NOOP("Hardness")};
        return tr(titles[section]);
    }
    if (role == ColumnIdentifierRole)
        return columnIdentifiers().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
