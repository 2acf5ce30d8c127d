#pragma once

#include "core/Shape.h"

#include <QWidget>

#include <optional>

class MeasurementsDelegate;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The strip above the detail area: the gauge's latest reading, the dimension it belongs to,
// Enter (hand the reading to the current tool) and Reset (make the current position zero).
class MeasurementsViewController : public QWidget
{
    Q_OBJECT
public:
    explicit MeasurementsViewController(QWidget* parent = nullptr);

    // Not owned; cleared and set by the home screen on every navigation.
    MeasurementsDelegate* delegate = nullptr;

    const std::optional<Shape>& selectedShape() const { return m_selectedShape; }
    // Stores the shape of the current tool and rebuilds the dimension list for it.
    void setSelectedShape(const std::optional<Shape>& shape);

    const std::optional<int>& selectedField() const { return m_selectedField; }
    // Stores the index and selects that dimension when it is in range.
    void setSelectedField(std::optional<int> index);

    void setDimensionItems(const QStringList& items);

    void updateMeasurement();
    void enterAction();
    void resetAction();

    QString decimalSeparator;
    QLabel* lblMeasurements = nullptr;
    QComboBox* dropdownValues = nullptr;
    QLineEdit* txtfMeasurementValue = nullptr;
    QLineEdit* txtfDate = nullptr;
    QPushButton* btnEnter = nullptr;
    QPushButton* btnReset = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<Shape> m_selectedShape;
    std::optional<int> m_selectedField;
};
