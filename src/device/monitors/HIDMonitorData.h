#pragma once

#include <optional>

// One filter of the HID monitor: vendor and product, optionally narrowed to one usage page and
// usage of the device.
struct HIDMonitorData
{
    int vendorId = 0;
    int productId = 0;
    std::optional<int> usagePage;
    std::optional<int> usage;
};
