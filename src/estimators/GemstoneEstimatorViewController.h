#pragma once

#include "device/MeasurementsDelegate.h"
#include "estimators/GemstoneSpecificationDelegate.h"

#include <QWidget>

#include <optional>

class QLineEdit;
class QTableWidget;

// Detail view of the gemstone estimator: the dimension fields and the matching catalogue stones.
class GemstoneEstimatorViewController : public QWidget,
                                        public MeasurementsDelegate,
                                        public GemstoneSpecificationDelegate
{
    Q_OBJECT
public:
    explicit GemstoneEstimatorViewController(QWidget* parent = nullptr);

    // MeasurementsDelegate
    void measurementEntered(DimensionType dimension, const QString& value) override;
    void clearMeasurements() override;

    // GemstoneSpecificationDelegate
    void updateShape(const Shape& shape) override;
    void updateSpecificGravity(const QString& sgText) override;
    QString concatenatedStones() override;

    QLineEdit* txtfLength = nullptr;
    QLineEdit* txtfWidth = nullptr;
    QLineEdit* txtfDepth = nullptr;
    QTableWidget* tableView = nullptr;
    std::optional<Shape> shape;
};
