#pragma once

#include "ui/widgets/FocusAwareTextField.h"
#include "core/Gemstone.h"
#include "core/Shape.h"
#include "core/Record.h"

#include <QList>
#include <QWidget>

#include <optional>

class DimensionFields;
class GemstoneWeightDelegate;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Side menu of the weight estimator (and input panel of the report tool): species, shape,
// dimensions, price per carat, and the computed weight and price.
class SMWeightEstimatorViewController : public QWidget, public FocusAwareTextFieldDelegate
{
    Q_OBJECT
public:
    explicit SMWeightEstimatorViewController(QWidget* parent = nullptr);

    // Not owned: the weight detail view in weight mode, the report screen in report mode.
    GemstoneWeightDelegate* delegate = nullptr;

    const std::optional<Shape>& selectedShape() const { return m_selectedShape; }
    // Applies the shape to the captions and the length slot and tells the delegate.
    void setSelectedShape(const Shape& shape);
    const std::optional<Gemstone>& selectedGemstone() const { return m_selectedGemstone; }
    void setSelectedGemstone(const Gemstone& gemstone);

    // Handlers of user (and programmatic) changes.
    void comboBoxSelectionDidChange(QComboBox* comboBox);
    void controlTextDidChange(QLineEdit* field);
    void textFieldDidGainFocus(FocusAwareTextField* field) override;

    // Actions.
    void calculateAction();
    void addAction();
    void removeAction();
    // "ClearAllFields": empties the dimensions and results, price per carat back to "0".
    void resetValue();
    // "ADDREPORT": checks the inputs, posts the record to the report and confirms.
    void addRecord();

    // The record check (alert on the first empty required field) and the record of the inputs.
    bool validateFields();
    RecordPtr createRecord() const;

    // Whether the length field takes input for the current shape (not for Round).
    bool isLengthEditable() const;

    // The locale's decimal separator when the menu was created.
    const QString decimalSeparator;

    QComboBox* dropdownGemstone = nullptr;
    QComboBox* dropdownShape = nullptr;
    QLabel* lblLength = nullptr;
    QLabel* lblDiameter = nullptr;
    QLabel* lblLengthSIUnit = nullptr;
    FocusAwareTextField* txfLength = nullptr;
    FocusAwareTextField* txtfDiameter = nullptr;
    FocusAwareTextField* txtfDepth = nullptr;
    QLineEdit* txtfPricePerCatet = nullptr;
    QLineEdit* txtfWeight = nullptr;
    QLineEdit* txtfPrice = nullptr;
    QPushButton* btnCalculate = nullptr;
    // Add and remove buttons, shown only beside the report.
    QWidget* addRemoveContainer = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void connectControls();
    void fillComboBoxes();
    void appear();
    void setLengthSlotEnabled(bool enabled);
    DimensionFields dimensionFields() const;
    void restoreStoneText();

    QList<Shape> m_shapes;
    QList<Gemstone> m_gemstones;
    std::optional<Shape> m_selectedShape;
    std::optional<Gemstone> m_selectedGemstone;
};
