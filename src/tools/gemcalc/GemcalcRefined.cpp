// gemcalc weight … --refined: the estimator's weight and price lines, then the refined figures.
#include "GemcalcTool.h"

#include "NumberOption.h"

#include "core/estimate/RefinedEstimate.h"

#include <QCommandLineParser>

namespace {

const QStringList valueOptions{"shape",           "stone",     "length", "width",  "depth",
                               "price-per-carat", "catalogue", "girdle", "adjust", "csv"};

QString girdleChoices()
{
    QStringList names;
    for (int i = 0; i < WeightCorrections::girdleClassCount; ++i)
        names << WeightCorrections::girdleOptionName(
            static_cast<WeightCorrections::GirdleClass>(i));
    return names.join(QStringLiteral(", "));
}

QString hundredthsText(double value)
{
    return QString::number(value, 'f', 2);
}

// Why there is no refined estimate, after "no refined estimate: ". Without an input the stone
// is not in the catalogue, so it has no S.G. either.
QString refusalText(const std::optional<RefinedInput>& input)
{
    switch (input ? RefinedEstimator::refusal(*input) : RefinedRefusal::NoSg) {
    case RefinedRefusal::Dimension:
        return QStringLiteral("a dimension the shape needs is not above zero");
    case RefinedRefusal::Adjustment:
        return QStringLiteral("the adjustment must be above -100");
    case RefinedRefusal::Price:
        return QStringLiteral("the price per carat is too large");
    case RefinedRefusal::TooLarge:
        return QStringLiteral("the dimensions give a weight too large to round");
    case RefinedRefusal::None:
    case RefinedRefusal::NoSg:
        break;
    }
    return QStringLiteral("the stone has no S.G. in the catalogue");
}

// A parcel's columns: the estimator's, then the corrections, which may be left empty.
const QStringList parcelInputs{"shape", "stone",           "length", "width",
                               "depth", "price-per-carat", "girdle", "adjust"};
const QStringList parcelResults{"weight", "price", "refined", "range", "ratio", "price-breaks"};

// The girdle class or the custom adjustment that is not one; empty when both pass.
QString correctionProblem(const QString& girdleName, const QString& adjustText,
                          const QString& prefix, WeightCorrections::GirdleClass& girdle,
                          double& adjust)
{
    QString problem;
    girdle = WeightCorrections::GirdleClass::Medium;
    adjust = 0;
    if (!adjustText.isEmpty()) {
        const auto percent =
            NumberOption::number(prefix + QStringLiteral("adjust"), adjustText, problem);
        if (!problem.isEmpty())
            return problem;
        if (!(*percent > -100.0))
            return QStringLiteral("%1adjust: \"%2\" must be above -100").arg(prefix, adjustText);
        adjust = *percent;
    }
    if (!girdleName.isEmpty()) {
        const auto chosen = WeightCorrections::girdleFromOptionName(girdleName.toLower());
        if (!chosen)
            return QStringLiteral("%1girdle: \"%2\" is not one of %3")
                .arg(prefix, girdleName, girdleChoices());
        girdle = *chosen;
    }
    return problem;
}

} // namespace

int GemcalcTool::runRefinedWeight(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    parser.addOption(QCommandLineOption(QStringLiteral("refined")));
    for (const QString& name : valueOptions)
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        m_out << helpText();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    Values values;
    for (const QString& name : valueOptions) {
        const QStringList given = parser.values(name);
        if (given.size() > 1)
            return usageError(QStringLiteral("--%1 given more than once").arg(name));
        if (!given.isEmpty())
            values.insert(name, given.first());
    }
    if (values.contains(QStringLiteral("csv"))) {
        if (values.size() > (values.contains(QStringLiteral("catalogue")) ? 2 : 1))
            return usageError(QStringLiteral(
                "--csv takes the stones from the file; give no other stone options"));
        if (!useCatalogue(values.contains(QStringLiteral("catalogue"))
                              ? std::optional<QString>(values.value(QStringLiteral("catalogue")))
                              : std::nullopt))
            return 1;
        return runCsv(
            values.value(QStringLiteral("csv")),
            {parcelInputs, {"shape", "width", "depth"}, parcelResults, &GemcalcTool::refinedFor});
    }
    for (const char* required : {"shape", "width", "depth", "stone"}) {
        if (!values.contains(QLatin1String(required)))
            return usageError(QStringLiteral("missing --%1").arg(QLatin1String(required)));
    }

    // Strict numbers: a refused one is the only line on standard error.
    QString problem;
    for (const char* name : {"length", "width", "depth", "price-per-carat"}) {
        const QString option = QLatin1String(name);
        if (!values.contains(option))
            continue;
        // A price per carat of 0 is the screen's own default.
        if (option == u"price-per-carat" ? !NumberOption::notNegative(QStringLiteral("--") + option,
                                                                      values.value(option), problem)
                                         : !NumberOption::positive(QStringLiteral("--") + option,
                                                                   values.value(option), problem))
            break;
    }
    auto girdle = WeightCorrections::GirdleClass::Medium;
    double adjust = 0;
    if (problem.isEmpty())
        problem = correctionProblem(values.value(QStringLiteral("girdle")),
                                    values.value(QStringLiteral("adjust")), QStringLiteral("--"),
                                    girdle, adjust);
    if (!problem.isEmpty()) {
        m_err << "gemcalc: " << problem << "\n";
        return 2;
    }
    if (!useCatalogue(values.contains(QStringLiteral("catalogue"))
                          ? std::optional<QString>(values.value(QStringLiteral("catalogue")))
                          : std::nullopt))
        return 1;

    // The estimator's lines first, exactly as without --refined.
    const Outcome outcome = weightFor(values);
    if (outcome.code == 2)
        return usageError(outcome.error);
    if (outcome.code == 1) {
        m_err << outcome.error << "\n";
        return 1;
    }
    m_out << "weight: " << outcome.results.at(0) << "\n";
    m_out << "price: " << outcome.results.at(1) << "\n";

    const auto input = RefinedEstimator::inputFor(m_lastWeightInput, girdle, adjust);
    const auto refined = input ? RefinedEstimator::estimate(*input) : std::nullopt;
    if (!refined) {
        m_out.flush();
        m_err << "gemcalc: no refined estimate: " << refusalText(input) << "\n";
        return 1;
    }
    m_out << "refined: " << RefinedEstimator::caratText(refined->weightHundredths) << "\n";
    m_out << "range: " << RefinedEstimator::caratText(refined->lowHundredths) << "-"
          << RefinedEstimator::caratText(refined->highHundredths) << "\n";
    if (refined->ratioAware)
        m_out << "ratio: " << RefinedEstimator::ratioText(refined->ratio) << "\n";
    for (double priceBreak : refined->priceBreaks)
        m_out << "price-break: " << hundredthsText(priceBreak) << "\n";
    if (refined->ratioAware && refined->ratioOutsideTable) {
        m_out.flush();
        m_err << "gemcalc: L/W " << RefinedEstimator::ratioText(refined->ratio)
              << " lies outside the table; the factor of "
              << RefinedEstimator::ratioText(refined->tableRatio) << " is used\n";
    }
    return 0;
}

GemcalcTool::Outcome GemcalcTool::refinedFor(const Values& values)
{
    Outcome outcome;
    WeightCorrections::GirdleClass girdle;
    double adjust = 0;
    outcome.error = correctionProblem(values.value(QStringLiteral("girdle")).trimmed(),
                                      values.value(QStringLiteral("adjust")).trimmed(), QString(),
                                      girdle, adjust);
    if (!outcome.error.isEmpty()) {
        outcome.code = 1;
        return outcome;
    }
    outcome = weightFor(values);
    if (outcome.code != 0)
        return outcome;
    const auto input = RefinedEstimator::inputFor(m_lastWeightInput, girdle, adjust);
    const auto refined = input ? RefinedEstimator::estimate(*input) : std::nullopt;
    if (!refined) {
        outcome.code = 1;
        outcome.results.clear();
        outcome.error = QStringLiteral("no refined estimate: ") + refusalText(input);
        return outcome;
    }
    QStringList breaks;
    for (double priceBreak : refined->priceBreaks)
        breaks << hundredthsText(priceBreak);
    outcome.results << RefinedEstimator::caratText(refined->weightHundredths)
                    << RefinedEstimator::caratText(refined->lowHundredths) + u'-' +
                           RefinedEstimator::caratText(refined->highHundredths)
                    << (refined->ratioAware ? RefinedEstimator::ratioText(refined->ratio)
                                            : QString())
                    << breaks.join(QStringLiteral("; "));
    return outcome;
}
