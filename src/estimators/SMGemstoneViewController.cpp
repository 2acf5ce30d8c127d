#include "estimators/SMGemstoneViewController.h"

#include "estimators/Shape.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SMGemstoneViewController::SMGemstoneViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SMGemstoneViewController"));
    dropdownShape = new QComboBox(this);
    for (const Shape& shape : makeGemStoneShapes())
        dropdownShape->addItem(shape.name);
    txtfWeight = new QLineEdit(this);
    txtfLength = new QLineEdit(this);
    txtfWidth = new QLineEdit(this);
    txtfDepth = new QLineEdit(this);
    txtfSG = new QLineEdit(this);
    btnCalculate = new QPushButton(tr("Calculate"), this);

    auto* form = new QFormLayout;
    form->addRow(tr("Weight (ct)"), txtfWeight);
    form->addRow(tr("Shape"), dropdownShape);
    form->addRow(tr("Length"), txtfLength);
    form->addRow(tr("Width"), txtfWidth);
    form->addRow(tr("Depth"), txtfDepth);
    form->addRow(tr("S.G."), txtfSG);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(btnCalculate);
    layout->addStretch(1);
}
