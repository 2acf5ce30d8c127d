#pragma once

#include "core/app/DimensionValues.h"
#include "core/base/DimensionType.h"
#include "core/base/Shape.h"
#include "core/identify/Identification.h"
#include "core/identify/StoneRanker.h"
#include "core/report/RecordBuilder.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

struct Stone;
class AppEvents;
class QCheckBox;
class Catalogue;
class DimensionFields;
class FocusAwareTextField;
class QComboBox;
class QLineEdit;
class QPushButton;

// Side menu of the Identify tool: every property the bench can measure, typed with the locale's
// decimal separator or taken from the gauge, and Identify, which ranks the catalogue. Also builds
// the tool's report record: the candidates' names, best first.
class IdentifyInputs : public QWidget
{
    Q_OBJECT
public:
    IdentifyInputs(const Catalogue& catalogue, const StoneRanker& ranker, AppEvents& events,
                   QWidget* parent = nullptr);

    // How many candidates the result holds (and the record names).
    static constexpr int candidateCount = 10;

    // Fills shape, dimensions and weight from the gemstone estimator's measurement.
    void useMeasurement(const std::optional<Shape>& shape, const QString& length,
                        const QString& width, const QString& depth, const QString& weight);
    // A gauge reading entered on the reading panel for one of the dimensions.
    void measurementEntered(DimensionType dimension, const QString& value);
    // The remembered balance resolution (a number text with a dot; empty keeps the default).
    void restoreBalanceResolution(const QString& text);
    // True while the widget is marked as holding the reading the last Identify refused.
    static bool isMarkedRefused(const QWidget* widget);
    // The shape chosen (none: no dimension S.G.).
    std::optional<Shape> selectedShape() const;

    // Reads every field; a half-filled dimension block or an unusable value alerts and gives
    // nothing.
    std::optional<Identification::Input> readInput() const;
    void identifyAction();
    void resetValue();
    void addRecord();
    // The stone as identified: readings, the first candidate as species with its score, and
    // the ranking in the comments.
    Stone registerStone(const RecordInput& input) const;

    const QList<RankedStone>& result() const { return m_result; }
    // What the stone was identified as, with the colours and phenomena chosen (empty until
    // Identify and after Clear All).
    const Verdict& verdict() const { return m_verdict; }
    const QString decimalSeparator;

    QComboBox* dropdownShape = nullptr;
    FocusAwareTextField* txtfLength = nullptr;
    FocusAwareTextField* txtfWidth = nullptr;
    FocusAwareTextField* txtfDepth = nullptr;
    QLineEdit* txtfWeight = nullptr;
    QLineEdit* txtfSG = nullptr;
    QLineEdit* txtfWeightInAir = nullptr;
    QLineEdit* txtfWeightInWater = nullptr;
    // The balance's resolution in carats, for the hydrostatic S.G.'s tolerance; remembered.
    QLineEdit* txtfBalance = nullptr;
    QLineEdit* txtfRI1 = nullptr;
    QLineEdit* txtfRI2 = nullptr;
    QLineEdit* txtfBirefringence = nullptr;
    // The refractometer showed no edge: the R.I. lies above its limit.
    QCheckBox* chkOverTheLimit = nullptr;
    // The one R.I. is a spot reading of a cabochon.
    QCheckBox* chkSpot = nullptr;
    QComboBox* dropdownOptic = nullptr;
    QLineEdit* txtfHardness = nullptr;
    // The colour seen, a second one (bicolour, pleochroic, colour change), and a phenomenon.
    QComboBox* dropdownColour = nullptr;
    QComboBox* dropdownSecondColour = nullptr;
    QComboBox* dropdownPhenomenon = nullptr;
    QPushButton* btnIdentify = nullptr;
    QPushButton* btnUseEstimator = nullptr;

Q_SIGNALS:
    // Sent just before the record goes to the report: the readings and the ranked verdict, for
    // the register.
    void stoneRecorded(const Stone& stone, const RecordPtr& record);
    void shapeChanged(const std::optional<Shape>& shape);
    void readingDimensionSelected(DimensionType dimension);
    // "Use the Gemstone Estimator's measurement" was pressed.
    void estimatorMeasurementRequested();
    // The balance resolution was typed: a number text with a dot decimal, to remember.
    void balanceResolutionEdited(const QString& text);
    // Identify ranked the catalogue: the best candidates, best first, and what they name the stone
    // (both empty after Clear All).
    void identified(const QList<RankedStone>& stones, const Verdict& verdict);

private:
    void buildLayout();
    void shapeSelected();
    QStringList inputTexts() const;
    // Empties the candidates once an input differs from what they were ranked for.
    void dropStaleResult();
    // Marks the widgets that hold a refused reading; each mark goes when its widget is edited.
    void markRefused(const QList<QWidget*>& widgets) const;
    void clearRefusedMarks() const;

    const Catalogue& m_catalogue;
    const StoneRanker& m_ranker;
    AppEvents& m_events;
    DimensionValues m_dimensions;
    DimensionFields* m_dimensionFields = nullptr;
    QList<RankedStone> m_result;
    Verdict m_verdict;
    std::optional<QStringList> m_rankedInputs;
};
