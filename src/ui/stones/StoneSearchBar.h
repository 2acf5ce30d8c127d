#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

// The strip above the list of stones: one field for a register number or any text. Enter (what a
// barcode scanner sends after the number) or Search hands the text on.
class StoneSearchBar : public QWidget
{
    Q_OBJECT
public:
    explicit StoneSearchBar(QWidget* parent = nullptr);

    QLineEdit* txtfSearch = nullptr;
    QPushButton* btnSearch = nullptr;

Q_SIGNALS:
    void searchSubmitted(const QString& text);
};
