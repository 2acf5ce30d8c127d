#pragma once

#include <QString>

// The weight estimator's length, width and depth texts, shared by its side menu, its detail view
// and the report screen. Every assignment applies the number-field rule (a text with the other
// decimal separator or a non-digit is emptied, with its alert) and then always posts the field's
// update notification, so every screen showing the value copies the cleaned text back.
class WeightEstimatorSharedValues
{
public:
    static WeightEstimatorSharedValues& shared();

    // The locale's decimal separator when the object was created; named in the separator alert.
    const QString& decimalSeparator() const { return m_decimalSeparator; }

    const QString& length() const { return m_length; }
    const QString& width() const { return m_width; }
    const QString& depth() const { return m_depth; }

    // Posts "WeightEstimatorLengthUpdated" (resp. Width, Depth) with no object.
    void setLength(const QString& text);
    void setWidth(const QString& text);
    void setDepth(const QString& text);

    WeightEstimatorSharedValues(const WeightEstimatorSharedValues&) = delete;
    WeightEstimatorSharedValues& operator=(const WeightEstimatorSharedValues&) = delete;

private:
    WeightEstimatorSharedValues();
    void assign(QString& field, const QString& text, const QString& notification);

    QString m_decimalSeparator;
    QString m_length;
    QString m_width;
    QString m_depth;
};
