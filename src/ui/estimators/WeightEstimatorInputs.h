#pragma once

#include "core/base/DimensionType.h"
#include "core/base/Gemstone.h"
#include "core/base/Shape.h"
#include "core/report/Record.h"
#include "core/report/RecordBuilder.h"
#include "ui/widgets/FocusAwareTextField.h"

#include <QList>
#include <QWidget>

#include <optional>

class AppEvents;
class Catalogue;
class DimensionFields;
class DimensionValues;
class QComboBox;
struct Stone;
class QLabel;
class QLineEdit;
class QPushButton;
class RefinedEstimateView;

// Side menu of the weight estimator (and input panel of the report tool): species, shape,
// dimensions, price per carat, and the computed weight and price. The dimensions are the weight
// tool's values; the status panel's Clear All and Report reach it through the events.
class WeightEstimatorInputs : public QWidget
{
    Q_OBJECT
public:
    WeightEstimatorInputs(const Catalogue& catalogue, DimensionValues& dimensions,
                          AppEvents& events, QWidget* parent = nullptr);

    const std::optional<Shape>& selectedShape() const { return m_selectedShape; }
    // Applies the shape to the captions and the length slot and emits shapeChanged.
    void setSelectedShape(const Shape& shape);
    const std::optional<Gemstone>& selectedGemstone() const { return m_selectedGemstone; }
    // The currency (ISO 4217) prices are typed in: the settings' default.
    void setCurrency(const QString& code) { m_currency = code; }
    void setSelectedGemstone(const Gemstone& gemstone);

    // Beside the report: shows the Add and Remove buttons.
    void setReportMode(bool reportMode);
    bool isReportMode() const;

    // Handlers of user (and programmatic) changes.
    void comboBoxSelectionDidChange(QComboBox* comboBox);
    void controlTextDidChange(QLineEdit* field);

    // Actions.
    void calculateAction();
    void addAction();
    void removeAction();
    // Clear All: empties the dimensions and results, price per carat back to "0".
    void resetValue();
    // The status panel's Report: checks the inputs, hands the record to the report and confirms.
    void addRecord();

    // The record check (alert on the first empty required field) and the record of the inputs.
    bool validateFields();
    RecordPtr createRecord() const;

    // Whether the length field takes input for the current shape (not for Round).
    bool isLengthEditable() const;

    // Puts back the price per carat the user last typed (a remembered choice).
    void restorePricePerCarat(const QString& text);

    // The locale's decimal separator when the menu was created.
    const QString decimalSeparator;

    QComboBox* dropdownGemstone = nullptr;
    QComboBox* dropdownShape = nullptr;
    QLabel* lblLength = nullptr;
    QLabel* lblDiameter = nullptr;
    QLabel* lblLengthSIUnit = nullptr;
    FocusAwareTextField* txtfLength = nullptr;
    FocusAwareTextField* txtfDiameter = nullptr;
    FocusAwareTextField* txtfDepth = nullptr;
    QLineEdit* txtfPricePerCarat = nullptr;
    QLineEdit* txtfWeight = nullptr;
    QLineEdit* txtfPrice = nullptr;
    QPushButton* btnCalculate = nullptr;
    // Add and remove buttons, shown only in report mode.
    QWidget* addRemoveContainer = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    // Under the results: why the measurements look like no cut stone's (empty when they do).
    QLabel* lblMeasurementNote = nullptr;
    // Below the weight and price: the refined estimate, updated on Calculate.
    RefinedEstimateView* refinedView = nullptr;

Q_SIGNALS:
    // The chosen shape, also re-told whenever the menu (or its report row) is shown, so that the
    // screen now beside it shows it.
    void shapeChanged(const Shape& shape);
    // Report mode: Add with complete inputs, and Remove Selected.
    void recordAddRequested(const RecordPtr& record);
    // Sent just before the record goes to the report: the stone as this tool knows it (species,
    // shape, dimensions, estimated and refined weight, price), for the register.
    void stoneRecorded(const Stone& stone, const RecordPtr& record);
    void recordRemoveRequested();
    // A dimension field gained focus.
    void readingDimensionSelected(DimensionType dimension);
    // The user typed in the price per carat; carries the text that the field kept.
    void pricePerCaratEdited(const QString& text);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void connectControls();
    void fillComboBoxes();
    void appear();
    void setLengthSlotEnabled(bool enabled);
    void restoreStoneText();
    Stone registerStone(const Record& record) const;
    RecordInput recordInput() const;
    // What the refined figures were computed for: shape, stone and the three dimensions.
    QStringList refinedKey() const;
    // Every input the shown results depend on.
    QStringList resultInputs() const;
    // Empties the weight, price and refined figures once an input differs from what they were
    // calculated for, so that no stale figure is shown or recorded.
    void dropStaleResults();

    DimensionValues& m_dimensions;
    AppEvents& m_events;
    DimensionFields* m_dimensionFields = nullptr;
    QList<Shape> m_shapes;
    QList<Gemstone> m_gemstones;
    std::optional<Shape> m_selectedShape;
    std::optional<Gemstone> m_selectedGemstone;
    QString m_currency = QStringLiteral("EUR");
    std::optional<QStringList> m_calculatedInputs;
};
