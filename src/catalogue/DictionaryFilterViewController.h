#pragma once

#include <QWidget>

class DictionaryFilterDelegate;
class QComboBox;
class QLineEdit;
class QPushButton;

// The filter strip above the dictionary table: what to filter by, the search text, Search.
class DictionaryFilterViewController : public QWidget
{
    Q_OBJECT
public:
    explicit DictionaryFilterViewController(QWidget* parent = nullptr);

    // Not owned: the dictionary table, set once by the home screen.
    DictionaryFilterDelegate* delegate = nullptr;

    QComboBox* dropdownFilter = nullptr;
    QLineEdit* txtfSearch = nullptr;
    QPushButton* btnSearch = nullptr;
};
