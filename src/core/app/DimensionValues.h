#pragma once

#include "core/base/DimensionType.h"

#include <QObject>
#include <QString>

// A stone's length, width and depth texts shared by the screens of one tool. Every assignment
// applies the number-field rule (a text with the other decimal separator or a non-digit is emptied,
// with its alert) and then always emits the field's signal, also when the text is unchanged or was
// emptied, so every screen showing the value copies the cleaned text back.
class DimensionValues : public QObject
{
    Q_OBJECT
public:
    explicit DimensionValues(QObject* parent = nullptr);

    // The locale's decimal separator when the values were created ("." when the locale has none);
    // named in the separator alert.
    const QString& decimalSeparator() const { return m_decimalSeparator; }

    const QString& length() const { return m_length; }
    const QString& width() const { return m_width; }
    const QString& depth() const { return m_depth; }
    const QString& value(DimensionType dimension) const;

    void setLength(const QString& text);
    void setWidth(const QString& text);
    void setDepth(const QString& text);
    void setValue(DimensionType dimension, const QString& text);
    // A gauge reading handed to a dimension: assigned as by setValue, then announced so that the
    // screens can show where it went.
    void assignReading(DimensionType dimension, const QString& text);
    // Empties all three (three signals).
    void clear();

Q_SIGNALS:
    void lengthChanged(const QString& text);
    void widthChanged(const QString& text);
    void depthChanged(const QString& text);
    void readingAssigned(DimensionType dimension);

private:
    QString m_decimalSeparator;
    QString m_length;
    QString m_width;
    QString m_depth;
};
