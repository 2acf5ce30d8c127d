/*
 * Builds the dictionary side menu: a gemstone drop-down stacked above three labelled fields (S.G.,
 * R.I., Hardness) in a form layout, with the form pinned to the top of the widget.
 */
#include "catalogue/SideDictionaryMenuViewController.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

SideDictionaryMenuViewController::SideDictionaryMenuViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SideDictionaryMenuViewController"));
    dropdownGemstone = new QComboBox(this);
    txtfSG = new QLineEdit(this);
    txtfRI = new QLineEdit(this);
    txtfHardness = new QLineEdit(this);
    // Read-only, so the user can select and copy the shown values but not type into them.
    for (QLineEdit* field : {txtfSG, txtfRI, txtfHardness})
        field->setReadOnly(true);

    auto* form = new QFormLayout;
    form->addRow(tr("Gemstone"), dropdownGemstone);
    form->addRow(tr("S.G."), txtfSG);
    form->addRow(tr("R.I."), txtfRI);
    form->addRow(tr("Hardness"), txtfHardness);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // The stretch takes up any extra height, so the rows stay at the top when the menu is taller
    // than its contents.
    layout->addStretch(1);
}
