#pragma once

#include "core/base/DimensionType.h"
#include "core/base/Gemstone.h"
#include "core/base/Shape.h"
#include "core/identify/Identification.h"
#include "core/report/RecordBuilder.h"
#include "ui/widgets/FocusAwareTextField.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

struct Stone;
class AppEvents;
class Catalogue;
class DimensionFields;
class DimensionValues;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Side menu of the gemstone estimator: shape, dimensions and weight of the unknown stone, the
// computed S.G. and Calculate, which matches the S.G. against the catalogue. Also builds the
// gemstone estimator's report record. The dimensions are the gemstone tool's values; the status
// panel's Clear All and Record reach it through the events.
class GemstoneEstimatorInputs : public QWidget
{
    Q_OBJECT
public:
    GemstoneEstimatorInputs(const Catalogue& catalogue, DimensionValues& dimensions,
                            AppEvents& events, QWidget* parent = nullptr);

    // Absent until the shape list reports its first selection.
    const std::optional<Shape>& selectedShape() const { return m_selectedShape; }

    // Handlers of user (and programmatic) changes.
    void comboBoxSelectionDidChange();
    void controlTextDidChange(QLineEdit* field);

    // Calculate: the S.G. from weight, shape and dimensions, and the catalogue stones it matches.
    // No match alerts and asks every tool to clear its inputs.
    void calculateAction();
    // Clear All: empties the dimensions, the weight and the S.G.
    void resetValue();
    // The status panel's Record: checks the inputs and the matches, hands the record to the report
    // and confirms.
    void addRecord();

    // The stones of the last calculation in catalogue order, and their names joined for a record.
    const QList<Gemstone>& matchedGemstones() const { return m_matches; }
    QString concatenatedStones() const;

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
    // Under the S.G.: why the measurements look like no cut stone's (empty when they do).
    QLabel* lblMeasurementNote = nullptr;
    QPushButton* btnCalculate = nullptr;

Q_SIGNALS:
    // Sent just before the record goes to the report: the stone as this tool knows it
    // (dimensions, weight, the S.G. found, the matching stones), for the register.
    void stoneRecorded(const Stone& stone, const RecordPtr& record);
    // The chosen shape.
    void shapeChanged(const Shape& shape);
    // A calculation went through: the matching stones in catalogue order (maybe none).
    void gemstonesMatched(const QList<Gemstone>& gemstones);
    // A dimension field gained focus.
    void readingDimensionSelected(DimensionType dimension);
    // A calculation went through with a known shape: the same measurement, for ranking the
    // closest stones with each stone's own factor.
    void measurementCalculated(const Identification::Input& input);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void fillShapes();
    void setSelectedShape(const Shape& shape);
    void setLengthFieldEnabled(bool enabled);
    RecordInput recordInput() const;
    // The inputs a calculation used, to tell whether the matches still belong to the fields.
    QStringList calculationInputs() const;
    // Empties the S.G. and the matches once an input differs from what they were calculated for.
    void dropStaleResults();

    const Catalogue& m_catalogue;
    DimensionValues& m_dimensions;
    AppEvents& m_events;
    DimensionFields* m_dimensionFields = nullptr;
    QList<Shape> m_shapes;
    std::optional<Shape> m_selectedShape;
    bool m_lengthEditable = true;
    std::optional<QStringList> m_calculatedInputs;
    QList<Gemstone> m_matches;
};
