/*
 * Builds an HIDDevice from a property map such as the HID monitor builds, accepting each property
 * only when its value has the expected type.
 */
#include "device/monitors/HIDDevice.h"

namespace {

int intProperty(const QVariantMap& properties, const QString& key)
{
    const QVariant value = properties.value(key);
    bool ok = false;
    const int number = value.toInt(&ok);
    // A string that parses as a number, such as "12", is still refused. A missing key gives an
    // invalid QVariant, so toInt fails and the result is 0.
    return ok && value.typeId() != QMetaType::QString ? number : 0;
}

QString textProperty(const QVariantMap& properties, const QString& key)
{
    const QVariant value = properties.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

HIDDevice HIDDevice::fromProperties(const QVariantMap& properties)
{
    HIDDevice device;
    device.id = textProperty(properties, LocationIDKey);
    device.vendorId = intProperty(properties, VendorIDKey);
    device.productId = intProperty(properties, ProductIDKey);
    device.reportSize = intProperty(properties, MaxInputReportSizeKey);
    // The monitor's node is the location, which is the hidraw path put under LocationID.
    device.device = device.id;
    device.name = textProperty(properties, ProductKey);
    return device;
}
