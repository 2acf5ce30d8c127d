#pragma once

#include "core/base/DimensionType.h"
#include "core/base/Shape.h"
#include "ui/widgets/FocusAwareTextField.h"

#include <QWidget>

#include <optional>

class DimensionFields;
class DimensionValues;
class QLabel;
class ShapePicture;

// Detail view of the weight estimator: the shape's picture and the three dimension fields, which
// mirror the weight tool's dimension values.
class WeightEstimatorDetail : public QWidget
{
    Q_OBJECT
public:
    explicit WeightEstimatorDetail(DimensionValues& dimensions, QWidget* parent = nullptr);

    const std::optional<Shape>& shape() const { return m_shape; }
    // Shows the shape: picture, captions and the length row (hidden for Round).
    void setShape(const std::optional<Shape>& shape);
    // Resource path of the picture shown, empty before the first shape.
    QString shapeImageResource() const;

    // A gauge reading entered on the reading panel for one of the dimensions.
    void measurementEntered(DimensionType dimension, const QString& value);

    ShapePicture* shapeImageView = nullptr;
    QLabel* lblShapeName = nullptr;
    QLabel* lblLength = nullptr;
    QLabel* lblWidth = nullptr;
    QLabel* lblDepth = nullptr;
    FocusAwareTextField* txtfLength = nullptr;
    FocusAwareTextField* txtfWidth = nullptr;
    FocusAwareTextField* txtfDepth = nullptr;
    QWidget* lengthStackView = nullptr;

Q_SIGNALS:
    // A dimension field gained focus.
    void readingDimensionSelected(DimensionType dimension);

private:
    void buildLayout();

    DimensionValues& m_dimensions;
    std::optional<Shape> m_shape;
};
