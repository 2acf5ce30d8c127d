#pragma once

#include "core/base/DimensionType.h"
#include "core/base/Shape.h"

#include <QWidget>

#include <optional>

class GaugeReading;
class HIDDeviceConnector;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The strip above the detail area: the gauge's latest reading, the dimension it belongs to,
// Enter (hand the reading to the current tool) and Reset (make the current position zero).
class ReadingPanel : public QWidget
{
    Q_OBJECT
public:
    ReadingPanel(GaugeReading& reading, HIDDeviceConnector& connector, QWidget* parent = nullptr);

    const std::optional<Shape>& selectedShape() const { return m_selectedShape; }
    // Stores the shape of the current tool and rebuilds the dimension list for it.
    void setSelectedShape(const std::optional<Shape>& shape);

    // Selects the list entry of a dimension for the current shape; the Round list has no length
    // entry, so its length selects the diameter. Entries the list lacks leave it as it is.
    void selectDimension(DimensionType dimension);
    // The dimension Enter hands the reading to: the selected entry's, length when none is.
    DimensionType selectedDimension() const;

    void setDimensionItems(const QStringList& items);

    // Hands the reading to the current tool, then selects the next dimension (wrapping). With an
    // empty list it hands nothing over and says so in the panel.
    void enterAction();
    // The Space shortcut: Enter, unless the focus is in a text field other than a dimension
    // field.
    void spaceAction();
    void resetAction();

    QString decimalSeparator;
    QLabel* lblMeasurements = nullptr;
    QComboBox* dropdownValues = nullptr;
    QLineEdit* txtfMeasurementValue = nullptr;
    QPushButton* btnEnter = nullptr;
    QPushButton* btnReset = nullptr;
    QLabel* lblNote = nullptr; // says why an Enter did nothing

Q_SIGNALS:
    // Enter: the shown reading text (with the locale's separator) for the selected dimension.
    void measurementEntered(DimensionType dimension, const QString& value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showReading(const QString& text);
    bool lacksLengthEntry() const;

    HIDDeviceConnector& m_connector;
    std::optional<Shape> m_selectedShape;
};
