#include "ui/stones/StoneIntake.h"

#include "core/base/Currency.h"
#include "core/base/NumericText.h"

#include <cmath>

std::optional<double> StoneIntake::number(const QString& text, const QString& separator)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const std::optional<double> value =
        NumericText::wholeNumber(NumericText::withDotDecimal(trimmed, separator));
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<qint64> StoneIntake::milliCarats(const QString& text, const QString& separator)
{
    const std::optional<double> carats = number(text, separator);
    if (!carats)
        return std::nullopt;
    return std::llround(*carats * 1000);
}

std::optional<qint64> StoneIntake::minorUnits(const QString& text, const QString& separator,
                                              const QString& currency)
{
    const std::optional<double> amount = number(text, separator);
    if (!amount)
        return std::nullopt;
    return std::llround(*amount * std::pow(10, Currency::exponent(currency)));
}

Stone StoneIntake::fromRecordInput(const RecordInput& input, const QString& separator)
{
    Stone stone;
    if (input.shape)
        stone.shape = shapeTypeFromRaw(input.shape->id);
    const ShapeGroup group =
        input.shape ? shapeGroupForName(input.shape->name) : ShapeGroup::Unknown;
    const auto mm = [&separator](const QString& text) {
        Measurement m;
        m.mm = number(text, separator);
        return m;
    };
    switch (group) {
    case ShapeGroup::Oval:
        stone.maxDiameter = mm(input.length);
        stone.minDiameter = mm(input.width);
        break;
    case ShapeGroup::Round:
        stone.maxDiameter = mm(input.width);
        stone.minDiameter = mm(input.width);
        break;
    default:
        if (input.lengthUsed)
            stone.length = mm(input.length);
        stone.width = mm(input.width);
        break;
    }
    stone.depth = mm(input.depth);
    return stone;
}

RecordPtr StoneIntake::recordFor(const Stone& stone, const QString& separator)
{
    RecordInput input;
    QString name = stone.species;
    if (!stone.variety.isEmpty())
        name = name.isEmpty() ? stone.variety : name + QStringLiteral(" (") + stone.variety + u')';
    input.stoneName = name;
    if (stone.shape) {
        const int raw = int(*stone.shape);
        input.shape = Shape{raw, shapeDisplayName(*stone.shape), shapeDisplayName(*stone.shape)};
    }
    const auto text = [&separator](const std::optional<double>& mm) {
        return mm ? QString::number(*mm, 'f', 2).replace(u'.', separator) : QString();
    };
    const ShapeGroup group =
        stone.shape ? shapeGroupForName(shapeDisplayName(*stone.shape)) : ShapeGroup::Unknown;
    input.lengthUsed = group != ShapeGroup::Round;
    switch (group) {
    case ShapeGroup::Oval:
        input.length = text(stone.maxDiameter.mm);
        input.width = text(stone.minDiameter.mm);
        break;
    case ShapeGroup::Round:
        input.width = text(stone.maxDiameter.mm ? stone.maxDiameter.mm : stone.minDiameter.mm);
        break;
    default:
        input.length = text(stone.length.mm);
        input.width = text(stone.width.mm);
        break;
    }
    input.depth = text(stone.depth.mm);
    if (const std::optional<qint64> weight = stone.weightMct())
        input.weight = NumericText::scaledText(*weight, 3, separator);
    RecordPtr record = RecordBuilder::build(input);
    record->setRegisterNumber(stone.number);
    return record;
}
