#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class AppEvents;
class QComboBox;
class QLineEdit;
class QPushButton;

// The filter strip above the dictionary table: what to filter by, the search text and Search.
// Numeric filter types accept only number text with the locale's decimal separator; the search
// hands the text on with "." as decimal point.
class DictionaryFilterBar : public QWidget
{
    Q_OBJECT
public:
    // Clears the search on AppEvents::clearAllRequested.
    explicit DictionaryFilterBar(AppEvents& events, QWidget* parent = nullptr);

    // "Name", "S.G.", "R.I.", "Hardness", in the order of the combo box.
    static const QStringList& filterItems();

    const QString decimalSeparator;
    QComboBox* dropDownFilter = nullptr;
    QLineEdit* txtfSearchValue = nullptr;
    QPushButton* btnSearch = nullptr;

public Q_SLOTS:
    // Search button and Enter in the search field: emits filterRequested. Without a filter type
    // chosen, nothing happens.
    void searchAction();
    // Empties the search text and searches, which lists the whole catalogue.
    void resetValue();

Q_SIGNALS:
    // filterType is "Name", "S.G.", "R.I." or "Hardness"; searchValue uses "." as decimal point.
    void filterRequested(const QString& filterType, const QString& searchValue);

private:
    void filterTypeChanged();
    void searchTextEdited(const QString& text);
};
