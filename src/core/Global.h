#pragma once

#include <QString>

// Holds the text of the last gauge reading. Every assignment posts "USBDEVICEREADINGUPDATED",
// even when the text is unchanged.
class Global
{
public:
    static Global& shared();

    const QString& usb_device_reading() const { return m_reading; }
    void set_usb_device_reading(const QString& text);

private:
    Global() = default;
    QString m_reading = QStringLiteral("0.00");
};
