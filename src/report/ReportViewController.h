#pragma once

#include "device/MeasurementsDelegate.h"
#include "estimators/GemstoneWeightDelegate.h"

#include <QWidget>

#include <optional>

class QLineEdit;
class QTableWidget;

// The report tool: the table of measured stones and the dimension fields of the next one.
class ReportViewController : public QWidget, public MeasurementsDelegate, public GemstoneWeightDelegate
{
    Q_OBJECT
public:
    explicit ReportViewController(QWidget* parent = nullptr);

    // MeasurementsDelegate
    void measurementEntered(DimensionType dimension, const QString& value) override;
    void clearMeasurements() override;

    // GemstoneWeightDelegate
    void updateShape(const Shape& shape) override;
    void updateGemstone(const Gemstone& gemstone) override;
    void updateWeight(const QString& text) override;
    void updatePrice(const QString& text) override;
    void updatePricePerCarat(const QString& text) override;
    void addRecordRequested(const RecordPtr& record) override;
    void removeRecordRequested() override;

    QLineEdit* txtfLength = nullptr;
    QLineEdit* txtfWidth = nullptr;
    QLineEdit* txtfDepth = nullptr;
    QWidget* lengthStackView = nullptr;
    QTableWidget* tableView = nullptr;
    std::optional<Shape> shape;
};
