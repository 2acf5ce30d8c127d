#pragma once

#include "ui/widgets/FocusAwareTextField.h"
#include "core/Shape.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class DimensionFields;
class GemstoneSpecificationDelegate;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Side menu of the gemstone estimator: shape, dimensions and weight of the unknown stone, the
// computed S.G. and Calculate. Also builds the gemstone estimator's report record.
class SMGemstoneViewController : public QWidget, public FocusAwareTextFieldDelegate
{
    Q_OBJECT
public:
    explicit SMGemstoneViewController(QWidget* parent = nullptr);

    // Not owned: the gemstone estimator's detail view, set once by the home screen.
    GemstoneSpecificationDelegate* delegate = nullptr;

    // Absent until the shape list reports its first selection.
    const std::optional<Shape>& selectedShape() const { return m_selectedShape; }

    // Handlers of user (and programmatic) changes.
    void comboBoxSelectionDidChange();
    void controlTextDidChange(QLineEdit* field);
    void textFieldDidGainFocus(FocusAwareTextField* field) override;

    // Calculate: the S.G. from weight, shape and dimensions, handed to the detail view.
    void calculateAction();
    // "ClearAllFields": empties the dimensions, the weight and the S.G.
    void resetValue();
    // "ADDREPORT2": checks the inputs and the matches, posts the record and confirms.
    void addRecord2();

    // Whether the shape uses the length slot (not Round).
    bool isLengthEditable() const { return m_lengthEditable; }

    // The locale's decimal separator when the menu was created.
    const QString decimalSeparator;

    QComboBox* dropdownShape = nullptr;
    QLabel* lblLength = nullptr;
    QLabel* lblWidth = nullptr;
    QLabel* lblLengthSIUnit = nullptr;
    FocusAwareTextField* txtfLength = nullptr;
    FocusAwareTextField* txtfWidth = nullptr;
    FocusAwareTextField* txtfDepth = nullptr;
    QLineEdit* txtfWeight = nullptr;
    QLineEdit* txtfSG = nullptr;
    QPushButton* btnCalculate = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    void buildLayout();
    void subscribe();
    DimensionFields dimensionFields() const;
    void fillShapes();
    void setSelectedShape(const Shape& shape);
    void setLengthFieldEnabled(bool enabled);
    bool recordFieldsComplete();
    // The inputs a calculation used, to tell whether the matches still belong to the fields.
    QStringList calculationInputs() const;

    QList<Shape> m_shapes;
    std::optional<Shape> m_selectedShape;
    bool m_lengthEditable = true;
    std::optional<QStringList> m_calculatedInputs;
    GemstoneSpecificationDelegate* m_delegateToldShape = nullptr;
};
