/*
 * Names shared by the posters and observers of the NotificationCenter. Each is a C++17 inline
 * variable, so every file that includes the header uses one object per name. Delivery matches
 * names by string equality, so the quoted text, not the constant's identifier, is what senders and
 * receivers must agree on.
 */
#pragma once

#include <QString>

// Every notification name of the application, spelled exactly once.
namespace NotificationNames {
// The text is in capitals, unlike the identifier; Global posts it on every reading assignment.
inline const QString USBDeviceReadingUpdated = QStringLiteral("USBDEVICEREADINGUPDATED");
inline const QString HIDDeviceDataReceived = QStringLiteral("HIDDeviceDataReceived");
inline const QString HIDDeviceConnected = QStringLiteral("HIDDeviceConnected");
inline const QString HIDDeviceDisconnected = QStringLiteral("HIDDeviceDisconnected");
inline const QString WeightEstimatorLengthUpdated = QStringLiteral("WeightEstimatorLengthUpdated");
inline const QString WeightEstimatorWidthUpdated = QStringLiteral("WeightEstimatorWidthUpdated");
inline const QString WeightEstimatorDepthUpdated = QStringLiteral("WeightEstimatorDepthUpdated");
// GemstoneEstimatorSharedValues passes these three to its base class as its length, width and
// depth notifications.
inline const QString GemstoneEstimatorLengthUpdated = QStringLiteral("GemstoneEstimatorLengthUpdated");
inline const QString GemstoneEstimatorWidthUpdated = QStringLiteral("GemstoneEstimatorWidthUpdated");
inline const QString GemstoneEstimatorDepthUpdated = QStringLiteral("GemstoneEstimatorDepthUpdated");
// DictionarySharedValues posts this on every selection assignment, even when the index is
// unchanged.
inline const QString DictionaryIndexChange = QStringLiteral("DictionaryIndexChange");
inline const QString DictionaryItemsFiltered = QStringLiteral("DictionaryItemsFiltered");
inline const QString ClearAllFields = QStringLiteral("ClearAllFields");
// Here the texts differ from the identifiers, for example UpdateRecordList carries
// "UPDADERECORDLIST"; anything matching on the text must use it exactly as written.
inline const QString AddReport = QStringLiteral("ADDREPORT");
inline const QString AddReport2 = QStringLiteral("ADDREPORT2");
inline const QString UpdateRecordList = QStringLiteral("UPDADERECORDLIST");
inline const QString USBDeviceConnected = QStringLiteral("USBDeviceConnected");
inline const QString USBDeviceDisconnected = QStringLiteral("USBDeviceDisconnected");
inline const QString SerialDeviceAdded = QStringLiteral("SerialDeviceAdded");
inline const QString SerialDeviceRemoved = QStringLiteral("SerialDeviceRemoved");
} // namespace NotificationNames
