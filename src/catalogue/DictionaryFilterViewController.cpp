#include "catalogue/DictionaryFilterViewController.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

DictionaryFilterViewController::DictionaryFilterViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DictionaryFilterViewController"));
    dropdownFilter = new QComboBox(this);
    dropdownFilter->addItems({QStringLiteral("Name"), QStringLiteral("S.G."), QStringLiteral("R.I."),
                              QStringLiteral("Hardness")});
    txtfSearch = new QLineEdit(this);
    btnSearch = new QPushButton(tr("Search"), this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->addWidget(new QLabel(tr("Filter by"), this));
    layout->addWidget(dropdownFilter);
    layout->addWidget(txtfSearch, 1);
    layout->addWidget(btnSearch);
}
