#pragma once

#include <QString>

// A stone's length, width and depth texts shared by the screens of one tool. Every assignment
// applies the number-field rule (a text with the other decimal separator or a non-digit is emptied,
// with its alert) and then always posts the field's update notification, also when the text is
// unchanged or was emptied, so every screen showing the value copies the cleaned text back.
class DimensionSharedValues
{
public:
    // The locale's decimal separator when the values were created ("." when the locale has none);
    // named in the separator alert.
    const QString& decimalSeparator() const { return m_decimalSeparator; }

    const QString& length() const { return m_length; }
    const QString& width() const { return m_width; }
    const QString& depth() const { return m_depth; }

    // Each posts its field's notification with no object.
    void setLength(const QString& text);
    void setWidth(const QString& text);
    void setDepth(const QString& text);
    // Empties all three (three notifications).
    void clear();

    const QString& lengthNotification() const { return m_lengthNotification; }
    const QString& widthNotification() const { return m_widthNotification; }
    const QString& depthNotification() const { return m_depthNotification; }

    DimensionSharedValues(const DimensionSharedValues&) = delete;
    DimensionSharedValues& operator=(const DimensionSharedValues&) = delete;

protected:
    DimensionSharedValues(const QString& lengthNotification, const QString& widthNotification,
                          const QString& depthNotification);
    ~DimensionSharedValues() = default;

private:
    void assign(QString& field, const QString& text, const QString& notification);

    QString m_lengthNotification;
    QString m_widthNotification;
    QString m_depthNotification;
    QString m_decimalSeparator;
    QString m_length;
    QString m_width;
    QString m_depth;
};
