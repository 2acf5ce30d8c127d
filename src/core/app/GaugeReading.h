#pragma once

#include <QObject>
#include <QString>

// The text of the last gauge reading as shown to the user. Every assignment emits changed(),
// also when the text is the same: the reading panel shows each reading as it arrives.
class GaugeReading : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    const QString& text() const { return m_text; }
    void setText(const QString& text);

Q_SIGNALS:
    void changed(const QString& text);

private:
    QString m_text = QStringLiteral("0.00");
};
