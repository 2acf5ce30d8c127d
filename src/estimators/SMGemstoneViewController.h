#pragma once

#include <QWidget>

class GemstoneSpecificationDelegate;
class QComboBox;
class QLineEdit;
class QPushButton;

// Side menu of the gemstone estimator: weight, shape and dimensions of the unknown stone.
class SMGemstoneViewController : public QWidget
{
    Q_OBJECT
public:
    explicit SMGemstoneViewController(QWidget* parent = nullptr);

    // Not owned: the gemstone estimator's detail view, set once by the home screen.
    GemstoneSpecificationDelegate* delegate = nullptr;

    QComboBox* dropdownShape = nullptr;
    QLineEdit* txtfWeight = nullptr;
    QLineEdit* txtfLength = nullptr;
    QLineEdit* txtfWidth = nullptr;
    QLineEdit* txtfDepth = nullptr;
    QLineEdit* txtfSG = nullptr;
    QPushButton* btnCalculate = nullptr;
};
