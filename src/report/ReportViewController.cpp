#include "report/ReportViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

ReportViewController::ReportViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportViewController"));
    txtfLength = new QLineEdit(this);
    txtfWidth = new QLineEdit(this);
    txtfDepth = new QLineEdit(this);

    lengthStackView = new QWidget(this);
    auto* lengthRow = new QHBoxLayout(lengthStackView);
    lengthRow->setContentsMargins(0, 0, 0, 0);
    lengthRow->addWidget(new QLabel(tr("Length"), lengthStackView));
    lengthRow->addWidget(txtfLength);

    auto* fields = new QHBoxLayout;
    fields->addWidget(lengthStackView);
    fields->addWidget(new QLabel(tr("Width"), this));
    fields->addWidget(txtfWidth);
    fields->addWidget(new QLabel(tr("Depth"), this));
    fields->addWidget(txtfDepth);

    tableView = new QTableWidget(0, 8, this);
    tableView->setHorizontalHeaderLabels({tr("ID"), tr("Stone"), tr("Shape"), tr("Length"), tr("Width"),
                                          tr("Depth"), tr("Weight"), tr("Diameter")});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(tableView, 1);
}

void ReportViewController::measurementEntered(DimensionType, const QString&) {}
void ReportViewController::clearMeasurements() {}

void ReportViewController::updateShape(const Shape& newShape)
{
    shape = newShape;
}

void ReportViewController::updateGemstone(const Gemstone&) {}
void ReportViewController::updateWeight(const QString&) {}
void ReportViewController::updatePrice(const QString&) {}
void ReportViewController::updatePricePerCarat(const QString&) {}
void ReportViewController::addRecordRequested(const RecordPtr&) {}
void ReportViewController::removeRecordRequested() {}
