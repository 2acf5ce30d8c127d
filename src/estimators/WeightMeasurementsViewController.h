#pragma once

#include "device/MeasurementsDelegate.h"
#include "estimators/GemstoneWeightDelegate.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;

// Detail view of the weight estimator: the shape's picture and the three dimension fields.
class WeightMeasurementsViewController : public QWidget, public MeasurementsDelegate, public GemstoneWeightDelegate
{
    Q_OBJECT
public:
    explicit WeightMeasurementsViewController(QWidget* parent = nullptr);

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

    QLabel* shapeImageView = nullptr;
    QLabel* lblLength = nullptr;
    QLabel* lblWidth = nullptr;
    QLabel* lblDepth = nullptr;
    QLineEdit* txtfLength = nullptr;
    QLineEdit* txtfWidth = nullptr;
    QLineEdit* txtfDepth = nullptr;
    QWidget* lengthStackView = nullptr;
    std::optional<Shape> shape;
};
