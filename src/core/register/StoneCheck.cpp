/*
 * Judges a stone's fields and returns the first problem found as a translated sentence, or an
 * empty string when there is none. problem() runs its checks in a fixed order and stops at the
 * first non-empty answer: the number's sequence bound, then each text field's size and NUL, then
 * dimensions, weights, prices and score, then the low/high pairs, then the Identify readings
 * through Identification::inputProblem, and last the currency code. sequenceOf reads the digits
 * after the last dash, saturating past maxSequence. numberOrder uses it to split a number into a
 * prefix and a sequence for sorting, and falls back to the whole number and 0.
 */
#include "core/register/StoneCheck.h"

#include "core/identify/Identification.h"
#include "core/register/Stone.h"
#include "core/register/StoneFields.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Every sentence below is looked up in the "StoneCheck" translation context.
QString tr(const char* text)
{
    return QCoreApplication::translate("StoneCheck", text);
}

QString key(StoneField field)
{
    return StoneFields::key(field);
}

// Only fields of Text kind are checked, in StoneFields order; the first field that is too long or
// holds a NUL wins, so a later field's problem shows only once the earlier ones pass.
QString textProblem(const Stone& stone)
{
    for (StoneField field : StoneFields::all()) {
        if (StoneFields::kind(field) != StoneFields::Kind::Text)
            continue;
        const QString text = StoneFields::text(stone, field);
        // Three UTF-8 bytes at most per UTF-16 unit: most texts are judged without encoding.
        if (text.size() * 3 > StoneCheck::maxTextBytes &&
            text.toUtf8().size() > StoneCheck::maxTextBytes)
            return tr("%1 is longer than 64 KiB.").arg(key(field));
        // A NUL ends the text for SQLite's text functions, the search among them.
        if (text.contains(QChar(u'\0')))
            return tr("%1 holds a NUL character.").arg(key(field));
    }
    return QString();
}

QString numberProblem(const Stone& stone)
{
    // Each dimension is either absent (no mm) or a finite value in (0, 327.67]; NaN fails the
    // first test because the comparison is negated, so mm = NaN gives "must be more than 0 mm".
    const std::pair<StoneField, const Measurement*> dimensions[] = {
        {StoneField::LengthMm, &stone.length},
        {StoneField::WidthMm, &stone.width},
        {StoneField::DepthMm, &stone.depth},
        {StoneField::MinDiameterMm, &stone.minDiameter},
        {StoneField::MaxDiameterMm, &stone.maxDiameter},
    };
    for (const auto& [field, m] : dimensions) {
        if (!m->mm)
            continue;
        if (!(std::isfinite(*m->mm) && *m->mm > 0))
            return tr("%1 must be more than 0 mm.").arg(key(field));
        if (*m->mm > StoneCheck::largestDimensionMm)
            return tr("%1 must not be more than 327.67 mm, the gauge's range.").arg(key(field));
    }
    // Weights are held in milli-carats and 0 is refused like a negative: 0.000 ct fails while
    // 0.001 ct (1 mct) passes.
    const std::pair<StoneField, const std::optional<qint64>*> weights[] = {
        {StoneField::EstimatedWeightCt, &stone.estimatedWeightMct},
        {StoneField::RefinedLowCt, &stone.refinedLowMct},
        {StoneField::RefinedHighCt, &stone.refinedHighMct},
        {StoneField::ScaleWeightCt, &stone.scaleWeightMct},
    };
    for (const auto& [field, mct] : weights) {
        if (*mct && **mct <= 0)
            return tr("%1 must be more than 0 ct.").arg(key(field));
    }
    // A price of 0 is allowed; only values below 0 are refused.
    const std::pair<StoneField, const std::optional<qint64>*> prices[] = {
        {StoneField::PricePerCaratMinor, &stone.pricePerCaratMinor},
        {StoneField::PriceTotalMinor, &stone.priceTotalMinor},
    };
    for (const auto& [field, minor] : prices) {
        if (*minor && **minor < 0)
            return tr("%1 must not be negative.").arg(key(field));
    }
    // A score of 0 passes; NaN or infinity gets the same "must not be negative" sentence.
    if (stone.identifyScore && !(std::isfinite(*stone.identifyScore) && *stone.identifyScore >= 0))
        return tr("%1 must not be negative.").arg(key(StoneField::IdentifyScore));
    return QString();
}

} // namespace

// A dash at index 0 (no prefix) or at the end (no digits) gives nothing: "-5" and "2026-" →
// nullopt, "2026-12a" → nullopt, "2026-000123" → dash at 4 → 123. Only ASCII digits are read, and
// leading zeros vanish from the value.
std::optional<qint64> StoneCheck::sequenceOf(const QString& number)
{
    const qsizetype dash = number.lastIndexOf(u'-');
    if (dash <= 0 || dash + 1 == number.size())
        return std::nullopt;
    qint64 sequence = 0;
    for (const QChar c : QStringView(number).sliced(dash + 1)) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Saturates past the bound: no number of digits overflows.
        sequence = std::min(sequence * 10 + (c.unicode() - u'0'), maxSequence + 1);
    }
    return sequence;
}

// A number keeps its prefix/sequence split only when the sequence is within maxSequence and has at
// most 18 digits. So "A-" plus 18 digits ending in 1 → {"A", 1}, but the same with 19 digits →
// {number, 0}, and "2026-1000000000000" (above maxSequence) → {"2026-1000000000000", 0}.
std::pair<QString, qint64> StoneCheck::numberOrder(const QString& number)
{
    const qsizetype dash = number.lastIndexOf(u'-');
    const auto sequence = sequenceOf(number);
    if (!sequence || *sequence > maxSequence || number.size() - dash - 1 > sequenceDigitsAtMost)
        return {number, 0};
    return {number.left(dash), *sequence};
}

QString StoneCheck::problem(const Stone& stone)
{
    // Only a number of the PREFIX-DIGITS form is bounded here; a number of any other form passes
    // this test.
    if (const auto sequence = sequenceOf(stone.number); sequence && *sequence > maxSequence)
        return tr("number %1 is beyond the register's numbers: a sequence ends at %2.")
            .arg(stone.number)
            .arg(maxSequence);
    if (const QString text = textProblem(stone); !text.isEmpty())
        return text;
    if (const QString number = numberProblem(stone); !number.isEmpty())
        return number;

    // True only when both ends are present and low exceeds high; a missing end or equal ends pass.
    const auto above = [](const auto& low, const auto& high) {
        return low && high && *low > *high;
    };
    if (above(stone.minDiameter.mm, stone.maxDiameter.mm))
        return tr("The minimum diameter must not be more than the maximum diameter.");
    if (above(stone.riLow, stone.riHigh))
        return tr("The low R.I. must not be above the high R.I.");
    if (above(stone.refinedLowMct, stone.refinedHighMct))
        return tr("The refined range must not end below its start.");

    // The readings Identify takes are judged by Identify's own rules.
    Identification::Input readings;
    // Only present R.I. values go into the list, so Identify may receive two, one or none.
    for (const auto& ri : {stone.riLow, stone.riHigh}) {
        if (ri)
            readings.refractiveIndices << *ri;
    }
    readings.birefringence = stone.birefringence;
    readings.sg = stone.sg;
    readings.hardness = stone.hardness;
    if (const QString identify = Identification::inputProblem(readings); !identify.isEmpty())
        return identify;
    // Static so the pattern is compiled once; an empty currency is allowed, and [A-Z] takes ASCII
    // capitals only, so "eur" or "EU" are refused.
    static const QRegularExpression currency(QStringLiteral("^[A-Z]{3}$"));
    if (!stone.currency.isEmpty() && !currency.match(stone.currency).hasMatch())
        return tr("The currency is a code of three capital letters, such as EUR.");
    return QString();
}
