#include "estimators/SMWeightEstimatorViewController.h"

#include "estimators/Shape.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SMWeightEstimatorViewController::SMWeightEstimatorViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SMWeightEstimatorViewController"));
    dropdownGemstone = new QComboBox(this);
    dropdownShape = new QComboBox(this);
    for (const Shape& shape : makeWeightShapes())
        dropdownShape->addItem(shape.name);

    lblLength = new QLabel(tr("Length"), this);
    lblDiameter = new QLabel(tr("Width"), this);
    txfLength = new QLineEdit(this);
    txtfDiameter = new QLineEdit(this);
    txtfDepth = new QLineEdit(this);
    txtfPricePerCatet = new QLineEdit(this);
    txtfWeight = new QLineEdit(this);
    txtfPrice = new QLineEdit(this);
    btnCalculate = new QPushButton(tr("Calculate"), this);

    addRemoveContainer = new QWidget(this);
    btnAdd = new QPushButton(tr("Add"), addRemoveContainer);
    btnRemove = new QPushButton(tr("Remove"), addRemoveContainer);
    auto* addRemove = new QHBoxLayout(addRemoveContainer);
    addRemove->setContentsMargins(0, 0, 0, 0);
    addRemove->addWidget(btnAdd);
    addRemove->addWidget(btnRemove);

    auto* form = new QFormLayout;
    form->addRow(tr("Gemstone"), dropdownGemstone);
    form->addRow(tr("Shape"), dropdownShape);
    form->addRow(lblLength, txfLength);
    form->addRow(lblDiameter, txtfDiameter);
    form->addRow(tr("Depth"), txtfDepth);
    form->addRow(tr("Price per carat"), txtfPricePerCatet);
    form->addRow(tr("Weight (ct)"), txtfWeight);
    form->addRow(tr("Price"), txtfPrice);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(btnCalculate);
    layout->addWidget(addRemoveContainer);
    layout->addStretch(1);
}
