#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class DictionaryFilterDelegate;
class QComboBox;
class QLineEdit;
class QPushButton;

// The filter strip above the dictionary table: what to filter by, the search text and Search.
// Numeric filter types accept only number text with the locale's decimal separator; the search
// hands the text on with "." as decimal point.
class DictionaryFilterViewController : public QWidget
{
    Q_OBJECT
public:
    explicit DictionaryFilterViewController(QWidget* parent = nullptr);

    // "Name", "S.G.", "R.I.", "Hardness", in the order of the combo box.
    static const QStringList& filterItems();

    // Search button and Enter in the search field. Without a delegate, or without a filter type
    // chosen, nothing happens.
    void searchAction();
    // On "ClearAllFields": empties the search text and searches, which lists the whole catalogue.
    void resetValue();

    // Not owned: the dictionary table, set once by the home screen.
    DictionaryFilterDelegate* delegate = nullptr;

    const QString decimalSeparator;
    QComboBox* dropDownFilter = nullptr;
    QLineEdit* txtfSearchValue = nullptr;
    QPushButton* btnSearch = nullptr;

private:
    void filterTypeChanged();
    void searchTextEdited(const QString& text);
};
