#pragma once

#include <QWidget>

class GemstoneWeightDelegate;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Side menu of the weight estimator (and input panel of the report tool): species, shape,
// dimensions, price per carat, and the computed weight and price.
class SMWeightEstimatorViewController : public QWidget
{
    Q_OBJECT
public:
    explicit SMWeightEstimatorViewController(QWidget* parent = nullptr);

    // Not owned: the weight detail view in weight mode, the report screen in report mode.
    GemstoneWeightDelegate* delegate = nullptr;

    QComboBox* dropdownGemstone = nullptr;
    QComboBox* dropdownShape = nullptr;
    QLabel* lblLength = nullptr;
    QLabel* lblDiameter = nullptr;
    QLineEdit* txfLength = nullptr;
    QLineEdit* txtfDiameter = nullptr;
    QLineEdit* txtfDepth = nullptr;
    QLineEdit* txtfPricePerCatet = nullptr;
    QLineEdit* txtfWeight = nullptr;
    QLineEdit* txtfPrice = nullptr;
    QPushButton* btnCalculate = nullptr;
    // Add and remove buttons, shown only beside the report.
    QWidget* addRemoveContainer = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
};
