#pragma once

#include <QtGlobal>

// One vendor/product pair the USB monitor watches for.
struct USBMonitorData
{
    quint16 vendorId = 0;
    quint16 productId = 0;
};
