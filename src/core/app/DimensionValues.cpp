#include "core/app/DimensionValues.h"

#include "core/base/NumericText.h"

DimensionValues::DimensionValues(QObject* parent)
    : QObject(parent), m_decimalSeparator(NumericText::localeDecimalSeparator())
{
}

const QString& DimensionValues::value(DimensionType dimension) const
{
    switch (dimension) {
    case DimensionType::length:
        return m_length;
    case DimensionType::width:
        return m_width;
    case DimensionType::depth:
        break;
    }
    return m_depth;
}

// Always emitted, also for an unchanged or emptied value: the screens copy the cleaned text.
void DimensionValues::setLength(const QString& text)
{
    m_length = NumericText::applyNumberFieldRule(text, true, m_decimalSeparator);
    Q_EMIT lengthChanged(m_length);
}

void DimensionValues::setWidth(const QString& text)
{
    m_width = NumericText::applyNumberFieldRule(text, true, m_decimalSeparator);
    Q_EMIT widthChanged(m_width);
}

void DimensionValues::setDepth(const QString& text)
{
    m_depth = NumericText::applyNumberFieldRule(text, true, m_decimalSeparator);
    Q_EMIT depthChanged(m_depth);
}

void DimensionValues::setValue(DimensionType dimension, const QString& text)
{
    switch (dimension) {
    case DimensionType::length:
        setLength(text);
        break;
    case DimensionType::width:
        setWidth(text);
        break;
    case DimensionType::depth:
        setDepth(text);
        break;
    }
}

void DimensionValues::assignReading(DimensionType dimension, const QString& text)
{
    setValue(dimension, text);
    Q_EMIT readingAssigned(dimension);
}

void DimensionValues::clear()
{
    setLength(QString());
    setWidth(QString());
    setDepth(QString());
}
