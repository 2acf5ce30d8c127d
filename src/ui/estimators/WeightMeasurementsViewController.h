#pragma once

#include "ui/widgets/FocusAwareTextField.h"
#include "core/DimensionType.h"
#include "ui/estimators/GemstoneWeightDelegate.h"

#include <QWidget>

#include <optional>

class DimensionFields;
class QLabel;
class QLineEdit;

// Detail view of the weight estimator: the shape's picture and the three dimension fields, which
// mirror the weight estimator's shared values.
class WeightMeasurementsViewController : public QWidget,
                                         public GemstoneWeightDelegate,
                                         public FocusAwareTextFieldDelegate
{
    Q_OBJECT
public:
    explicit WeightMeasurementsViewController(QWidget* parent = nullptr);

    const std::optional<Shape>& shape() const { return m_shape; }
    // Shows the shape: picture, captions, the length row (hidden for Round), and hands the shape
    // to the reading panel.
    void setShape(const std::optional<Shape>& shape);
    // Resource path of the picture shown, empty before the first shape.
    QString shapeImageResource() const;

    // The reading panel's Enter, handed on by the home screen.
    void measurementEntered(DimensionType dimension, const QString& value);
    void clearMeasurements();

    // GemstoneWeightDelegate
    void updateShape(const Shape& shape) override;
    void updateGemstone(const Gemstone& gemstone) override;
    void updateWeight(const QString& text) override;
    void updatePrice(const QString& text) override;
    void updatePricePerCarat(const QString& text) override;
    void addRecordRequested(const RecordPtr& record) override;
    void removeRecordRequested() override;

    // FocusAwareTextFieldDelegate
    void textFieldDidGainFocus(FocusAwareTextField* field) override;

    void controlTextDidChange(QLineEdit* field);

    QWidget* shapeImageView = nullptr;
    QLabel* lblShapeName = nullptr;
    QLabel* lblLength = nullptr;
    QLabel* lblWidth = nullptr;
    QLabel* lblDepth = nullptr;
    FocusAwareTextField* txtfLength = nullptr;
    FocusAwareTextField* txtfWidth = nullptr;
    FocusAwareTextField* txtfDepth = nullptr;
    QWidget* lengthStackView = nullptr;

private:
    void buildLayout();
    DimensionFields dimensionFields() const;

    std::optional<Shape> m_shape;
};
