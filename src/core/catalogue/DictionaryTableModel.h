#pragma once

#include "core/base/Gemstone.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

// The rows of the dictionary table: identifier, name, S.G. range, R.I. and hardness of each stone
// in list order. Cell texts come from DictionaryFilter (StoneID rule, "," display under a ","
// locale); only the rows the view asks for are formatted, so a long catalogue costs nothing extra.
class DictionaryTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { StoneID = 0, StoneName = 1, SG = 2, RI = 3, Hardness = 4, ColumnCount = 5 };
    // The identifier of a column ("StoneID", "StoneName", "S.G.", "RI", "Hardness").
    static constexpr int ColumnIdentifierRole = Qt::UserRole;

    explicit DictionaryTableModel(const QString& decimalSeparator, QObject* parent = nullptr);

    static const QStringList& columnIdentifiers();
    // The text of a cell; empty for a column that is not one of the five.
    static QString cellText(const Gemstone& stone, int row, int column,
                            const QString& decimalSeparator);

    const QList<Gemstone>& gemstones() const { return m_gemstones; }
    // Replaces every row (a model reset: the view drops its selection).
    void setGemstones(const QList<Gemstone>& gemstones);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<Gemstone> m_gemstones;
    const QString m_decimalSeparator;
};
