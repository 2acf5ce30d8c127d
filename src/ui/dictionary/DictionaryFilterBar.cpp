#include "ui/dictionary/DictionaryFilterBar.h"

#include "core/app/AppEvents.h"
#include "core/base/NumericText.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

DictionaryFilterBar::DictionaryFilterBar(AppEvents& events, QWidget* parent)
    : QWidget(parent), decimalSeparator(NumericText::localeDecimalSeparator())
{
    setObjectName(QStringLiteral("DictionaryFilterBar"));

    dropDownFilter = new QComboBox(this);
    dropDownFilter->setObjectName(QStringLiteral("dropDownFilter"));
    dropDownFilter->addItems(filterItems());
    dropDownFilter->setCurrentIndex(0);

    txtfSearchValue = new QLineEdit(this);
    txtfSearchValue->setObjectName(QStringLiteral("txtfSearchValue"));
    txtfSearchValue->setPlaceholderText(tr("Search text; empty lists every stone"));
    txtfSearchValue->setClearButtonEnabled(true);

    btnSearch = new QPushButton(tr("Search"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    auto* caption = new QLabel(tr("Filter by"), this);
    caption->setBuddy(dropDownFilter);
    layout->addWidget(caption);
    layout->addWidget(dropDownFilter);
    layout->addWidget(txtfSearchValue, 1);
    layout->addWidget(btnSearch);

    connect(dropDownFilter, &QComboBox::currentIndexChanged, this,
            &DictionaryFilterBar::filterTypeChanged);
    connect(txtfSearchValue, &QLineEdit::textEdited, this, &DictionaryFilterBar::searchTextEdited);
    connect(txtfSearchValue, &QLineEdit::returnPressed, this, &DictionaryFilterBar::searchAction);
    connect(btnSearch, &QPushButton::clicked, this, &DictionaryFilterBar::searchAction);

    connect(&events, &AppEvents::clearAllRequested, this, &DictionaryFilterBar::resetValue);
}

const QStringList& DictionaryFilterBar::filterItems()
{
    static const QStringList items{QStringLiteral("Name"), QStringLiteral("S.G."),
                                   QStringLiteral("R.I."), QStringLiteral("Hardness")};
    return items;
}

void DictionaryFilterBar::searchAction()
{
    const int type = dropDownFilter->currentIndex();
    if (type < 0 || type >= filterItems().size())
        return;
    QString searchValue = txtfSearchValue->text();
    if (decimalSeparator == u",")
        searchValue.replace(u',', u'.');
    Q_EMIT filterRequested(filterItems().at(type), searchValue);
}

void DictionaryFilterBar::resetValue()
{
    txtfSearchValue->clear();
    searchAction();
}

void DictionaryFilterBar::filterTypeChanged()
{
    txtfSearchValue->clear();
}

void DictionaryFilterBar::searchTextEdited(const QString& text)
{
    const QString type = filterItems().value(dropDownFilter->currentIndex());
    if (type.isEmpty() || type == u"Name") {
        qDebug().noquote() << "unsupported";
        return;
    }
    const QString kept = NumericText::applyNumberFieldRule(text, true, decimalSeparator);
    if (kept != text)
        txtfSearchValue->setText(kept);
}
