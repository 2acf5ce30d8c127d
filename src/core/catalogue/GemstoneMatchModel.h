#pragma once

#include "core/base/Gemstone.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <array>

// The catalogue stones that match a computed S.G., one row per stone in list order, with the
// name, S.G. range, R.I. and hardness. Numbers are shown with the locale's decimal separator.
// SortKeyRole gives a key that sorts the numeric columns by value (lower end of a range).
class GemstoneMatchModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        StoneName = 0,
        SpecificGravity = 1,
        RefractiveIndex = 2,
        Hardness = 3,
        ColumnCount = 4
    };
    static constexpr int SortKeyRole = Qt::UserRole;

    explicit GemstoneMatchModel(QObject* parent = nullptr);

    const QList<Gemstone>& gemstones() const { return m_gemstones; }
    // Replaces every row; the decimal separator of the locale is read again here.
    void setGemstones(const QList<Gemstone>& gemstones);

    // The identifier of a column: "StoneName", "S.G.", "RI" or "Hardness"; empty for any other.
    static QString columnIdentifier(int column);
    // The text a cell shows: the field, "." replaced by the decimal separator for the numbers.
    static QString cellText(const Gemstone& stone, int column, const QString& decimalSeparator);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // SortKeyRole of a number column as a plain value (for the sorting proxy).
    double sortKey(int row, int column) const;

private:
    QList<Gemstone> m_gemstones;
    QString m_decimalSeparator;
    // Sort keys of the three number columns, worked out for a whole column when first asked for:
    // a sort asks for them n log n times.
    mutable std::array<QList<double>, 3> m_sortKeys;
};
