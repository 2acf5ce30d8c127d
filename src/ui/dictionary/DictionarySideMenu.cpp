#include "ui/dictionary/DictionarySideMenu.h"

#include "core/app/AppEvents.h"
#include "core/app/DictionarySelection.h"
#include "core/base/NumericText.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/DictionaryFilter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QVBoxLayout>

DictionarySideMenu::DictionarySideMenu(const Catalogue& catalogue, DictionarySelection& selection,
                                       AppEvents& events, QWidget* parent)
    : QWidget(parent), decimalSeparator(NumericText::localeDecimalSeparator()),
      m_selection(selection), m_filteredGemstones(catalogue.gemstones())
{
    setObjectName(QStringLiteral("DictionarySideMenu"));

    // A string-list model fills ten thousand names at once, where addItem would insert one by one.
    m_names = new QStringListModel(this);
    dropDownGemstone = new QComboBox(this);
    dropDownGemstone->setObjectName(QStringLiteral("dropDownGemstone"));
    dropDownGemstone->setModel(m_names);
    dropDownGemstone->setMaxVisibleItems(20);
    // Sizing to the contents would measure every name of the list.
    dropDownGemstone->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    dropDownGemstone->setMinimumContentsLength(16);
    dropDownGemstone->setToolTip(tr("Stones listed in the dictionary table"));

    txtfSG = new QLineEdit(this);
    txtfRI = new QLineEdit(this);
    txtfHardness = new QLineEdit(this);
    // Shown, not typed: a read-only field drawn on the panel's colour so it does not invite typing.
    for (QLineEdit* field : {txtfSG, txtfRI, txtfHardness}) {
        field->setReadOnly(true);
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        field->setPalette(palette);
    }
    txtfSG->setObjectName(QStringLiteral("txtfSG"));
    txtfRI->setObjectName(QStringLiteral("txtfRI"));
    txtfHardness->setObjectName(QStringLiteral("txtfHardness"));

    auto* form = new QFormLayout;
    form->addRow(tr("Gemstone"), dropDownGemstone);
    form->addRow(tr("S.G."), txtfSG);
    form->addRow(tr("R.I."), txtfRI);
    form->addRow(tr("Hardness"), txtfHardness);

    auto* heading = new QLabel(tr("Gemstone Dictionary"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addStretch(1);

    connect(&m_selection, &DictionarySelection::indexChanged, this,
            &DictionarySideMenu::showSelectedIndex);
    connect(&events, &AppEvents::dictionaryItemsFiltered, this,
            &DictionarySideMenu::showFilteredGemstones);
    connect(dropDownGemstone, &QComboBox::currentIndexChanged, this,
            &DictionarySideMenu::gemstoneSelectionChanged);
    fillDropDown();
}

void DictionarySideMenu::fillDropDown()
{
    QStringList names;
    names.reserve(m_filteredGemstones.size());
    for (const Gemstone& stone : m_filteredGemstones)
        names.append(stone.StoneName);
    {
        const QSignalBlocker blocker(dropDownGemstone);
        m_names->setStringList(names);
        dropDownGemstone->setCurrentIndex(-1);
    }
    if (m_filteredGemstones.isEmpty()) {
        // Nothing is listed, so nothing is chosen: keep no values of a stone the filter dropped.
        for (QLineEdit* field : {txtfSG, txtfRI, txtfHardness})
            field->clear();
        return;
    }
    dropDownGemstone->setCurrentIndex(0);
}

void DictionarySideMenu::showFilteredGemstones(const QList<Gemstone>& gemstones)
{
    m_filteredGemstones = gemstones;
    fillDropDown();
}

void DictionarySideMenu::showSelectedIndex(int index)
{
    if (dropDownGemstone->currentIndex() == index || index < 0 ||
        index >= dropDownGemstone->count())
        return;
    dropDownGemstone->setCurrentIndex(index);
}

void DictionarySideMenu::gemstoneSelectionChanged(int index)
{
    if (index < 0)
        return;
    m_selection.setGemstoneIndex(index);
    showValues(m_selection.gemstoneIndex());
}

void DictionarySideMenu::showValues(int index)
{
    if (index < 0 || index >= m_filteredGemstones.size())
        return;
    const Gemstone& stone = m_filteredGemstones.at(index);
    txtfSG->setText(DictionaryFilter::displayText(stone.SgRange, decimalSeparator));
    txtfRI->setText(DictionaryFilter::displayText(stone.Ri, decimalSeparator));
    txtfHardness->setText(DictionaryFilter::displayText(stone.Hardness, decimalSeparator));
}
