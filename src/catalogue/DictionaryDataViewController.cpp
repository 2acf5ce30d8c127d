#include "catalogue/DictionaryDataViewController.h"

#include <QTableWidget>
#include <QVBoxLayout>

DictionaryDataViewController::DictionaryDataViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DictionaryDataViewController"));
    tableView = new QTableWidget(0, 4, this);
    tableView->setHorizontalHeaderLabels({tr("Gemstone"), tr("S.G."), tr("R.I."), tr("Hardness")});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tableView);
}

void DictionaryDataViewController::filterGemstones(const QString&, const QString&) {}
