#pragma once

#include <QString>

// The gemstone estimator's length, width and depth texts, shared by its side menu and its detail
// view. Every assignment stores the text, applies the number-field rule (a text with the other
// decimal separator or a non-digit is emptied, with its alert) and then always posts the field's
// update notification, so both screens copy the cleaned text back into their fields.
class GemstoneEstimatorSharedValues
{
public:
    static GemstoneEstimatorSharedValues& shared();

    // The locale's decimal separator when the object was created ("." when the locale has none);
    // named in the separator alert.
    const QString& decimalSeparator() const { return m_decimalSeparator; }

    const QString& length() const { return m_length; }
    const QString& width() const { return m_width; }
    const QString& depth() const { return m_depth; }

    // Post "GemstoneEstimatorLengthUpdated" (resp. Width, Depth) with no object, also when the
    // text is unchanged or was emptied by a check.
    void setLength(const QString& text);
    void setWidth(const QString& text);
    void setDepth(const QString& text);
    // Empties all three (three notifications).
    void clear();

    GemstoneEstimatorSharedValues(const GemstoneEstimatorSharedValues&) = delete;
    GemstoneEstimatorSharedValues& operator=(const GemstoneEstimatorSharedValues&) = delete;

private:
    GemstoneEstimatorSharedValues();
    void assign(QString& field, const QString& text, const QString& notification);

    QString m_decimalSeparator;
    QString m_length;
    QString m_width;
    QString m_depth;
};
