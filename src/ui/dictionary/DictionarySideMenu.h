#pragma once

#include "core/base/Gemstone.h"

#include <QList>
#include <QString>
#include <QWidget>

class AppEvents;
class Catalogue;
class DictionarySelection;
class QComboBox;
class QLineEdit;
class QStringListModel;

// Side menu of the dictionary: a combo box of the stones the table lists and the S.G. range, R.I.
// and hardness of the chosen one. Combo box and table stay on the same stone through the
// dictionary selection.
class DictionarySideMenu : public QWidget
{
    Q_OBJECT
public:
    // Lists the whole catalogue until the table announces a filtered list.
    DictionarySideMenu(const Catalogue& catalogue, DictionarySelection& selection,
                       AppEvents& events, QWidget* parent = nullptr);

    const QList<Gemstone>& filteredGemstones() const { return m_filteredGemstones; }

    const QString decimalSeparator;
    QComboBox* dropDownGemstone = nullptr;
    QLineEdit* txtfSG = nullptr;
    QLineEdit* txtfRI = nullptr;
    QLineEdit* txtfHardness = nullptr;

public Q_SLOTS:
    // Moves the combo box to the selected index unless it is already there or the index is
    // outside the list.
    void showSelectedIndex(int index);
    // Takes over the table's list and chooses its first stone.
    void showFilteredGemstones(const QList<Gemstone>& gemstones);

private:
    void fillDropDown();
    void gemstoneSelectionChanged(int index);
    void showValues(int index);

    DictionarySelection& m_selection;
    QList<Gemstone> m_filteredGemstones;
    QStringListModel* m_names = nullptr;
};
