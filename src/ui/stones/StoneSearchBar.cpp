#include "ui/stones/StoneSearchBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

StoneSearchBar::StoneSearchBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StoneSearchBar"));
    txtfSearch = new QLineEdit(this);
    txtfSearch->setObjectName(QStringLiteral("txtfStoneSearch"));
    txtfSearch->setPlaceholderText(tr("Register number, species, variety, colour, comments…"));
    txtfSearch->setClearButtonEnabled(true);
    btnSearch = new QPushButton(tr("Search"), this);
    btnSearch->setObjectName(QStringLiteral("btnStoneSearch"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->addWidget(new QLabel(tr("Find"), this));
    row->addWidget(txtfSearch, 1);
    row->addWidget(btnSearch);

    const auto submit = [this] { Q_EMIT searchSubmitted(txtfSearch->text()); };
    connect(txtfSearch, &QLineEdit::returnPressed, this, submit);
    connect(btnSearch, &QPushButton::clicked, this, submit);
}
