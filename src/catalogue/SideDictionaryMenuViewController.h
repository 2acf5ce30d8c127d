#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;

// Side menu of the dictionary: the chosen stone and its values.
class SideDictionaryMenuViewController : public QWidget
{
    Q_OBJECT
public:
    explicit SideDictionaryMenuViewController(QWidget* parent = nullptr);

    QComboBox* dropdownGemstone = nullptr;
    QLineEdit* txtfSG = nullptr;
    QLineEdit* txtfRI = nullptr;
    QLineEdit* txtfHardness = nullptr;
};
