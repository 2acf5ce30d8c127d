#pragma once

#include "core/Gemstone.h"

#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QStringListModel;

// Side menu of the dictionary: a combo box of the stones the table lists and the S.G. range, R.I.
// and hardness of the chosen one. Combo box and table stay on the same stone through the shared
// dictionary index.
class SideDictionaryMenuViewController : public QWidget
{
    Q_OBJECT
public:
    explicit SideDictionaryMenuViewController(QWidget* parent = nullptr);

    // On "DictionaryIndexChange": moves the combo box to the shared index unless it is already
    // there or the index is outside the list.
    void updateData();
    // On "DictionaryItemsFiltered": takes over the list when the object is a list of Gemstone.
    void updateDropDownGemstones(const QVariant& object);

    const QList<Gemstone>& filteredGemstones() const { return m_filteredGemstones; }

    const QString decimalSeparator;
    QComboBox* dropDownGemstone = nullptr;
    QLineEdit* txtfSG = nullptr;
    QLineEdit* txtfRI = nullptr;
    QLineEdit* txtfHardness = nullptr;

private:
    void fillDropDown();
    void gemstoneSelectionChanged(int index);
    void showValues(int index);

    QList<Gemstone> m_filteredGemstones;
    QStringListModel* m_names = nullptr;
};
