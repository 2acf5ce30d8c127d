#pragma once

#include <QMetaType>
#include <QString>

// The gauge as the connector last opened it.
struct GaugeDescription
{
    int productId = 0;
    int vendorId = 0;
    QString name;

    friend bool operator==(const GaugeDescription&, const GaugeDescription&) = default;
};
Q_DECLARE_METATYPE(GaugeDescription)
