/*
 * Tests the HID monitor's filtering and parsing pieces without hardware, then starts and stops the
 * real monitor. Filters become matching dictionaries that carry usage keys only when the filter
 * sets them. A device's property map matches when any dictionary agrees with it. fromProperties
 * turns such a map into an HIDDevice, and maxInputReportSize reads a report descriptor. The last
 * test checks that the monitor thread starts and stops twice.
 */
#include "EmissionLog.h"

#include "device/monitors/HIDDeviceMonitor.h"
#include "device/monitors/HIDReportDescriptor.h"

#include <QTest>

// Lets HIDMonitorData be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(HIDMonitorData)

namespace {

using Properties = QVariantMap;

// Property map shaped like what the monitor matches against: the ids plus the device's usage page
// and usage.
Properties deviceProperties(int vendorId, int productId, int usagePage, int usage)
{
    return {{"VendorID", vendorId},
            {"ProductID", productId},
            {"DeviceUsagePage", usagePage},
            {"DeviceUsage", usage}};
}

} // namespace

class tst_HIDDeviceMonitor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchingDictionaryHasUsageOnlyWhenGiven_data()
    {
        QTest::addColumn<HIDMonitorData>("filter");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("vendor and product only")
            << HIDMonitorData{0x04D8, 0xFDFA, std::nullopt, std::nullopt}
            << QVariantMap{{"VendorID", 0x04D8}, {"ProductID", 0xFDFA}};
        QTest::newRow("with usage page")
            << HIDMonitorData{0x04D8, 0xFDFA, 0xFF00, std::nullopt}
            << QVariantMap{
                   {"VendorID", 0x04D8}, {"ProductID", 0xFDFA}, {"DeviceUsagePage", 0xFF00}};
        // Each optional field adds its key only when set; the three rows add them one at a time.
        QTest::newRow("with usage page and usage") << HIDMonitorData{0x04D8, 0xFDFA, 0xFF00, 1}
                                                   << QVariantMap{{"VendorID", 0x04D8},
                                                                  {"ProductID", 0xFDFA},
                                                                  {"DeviceUsagePage", 0xFF00},
                                                                  {"DeviceUsage", 1}};
    }

    void matchingDictionaryHasUsageOnlyWhenGiven()
    {
        QFETCH(HIDMonitorData, filter);
        QFETCH(QVariantMap, expected);
        // A single filter gives a single dictionary, so the whole list is compared.
        QCOMPARE(HIDDeviceMonitor::matchingDictionaries({filter}), QList<QVariantMap>{expected});
    }

    void devicesMatchTheirFilters_data()
    {
        QTest::addColumn<QList<HIDMonitorData>>("filters");
        QTest::addColumn<Properties>("device");
        QTest::addColumn<bool>("matches");

        const HIDMonitorData gauge{0x04D8, 0xFDFA, std::nullopt, std::nullopt};
        const HIDMonitorData gaugeVendorPage{0x04D8, 0xFDFA, 0xFF00, 1};
        QTest::newRow("no usage: any usage matches")
            << QList{gauge} << deviceProperties(0x04D8, 0xFDFA, 0x0001, 6) << true;
        QTest::newRow("no usage: other product")
            << QList{gauge} << deviceProperties(0x04D8, 0xFDFB, 0xFF00, 1) << false;
        QTest::newRow("no usage: other vendor")
            << QList{gauge} << deviceProperties(0x04D9, 0xFDFA, 0xFF00, 1) << false;
        QTest::newRow("usage: same")
            << QList{gaugeVendorPage} << deviceProperties(0x04D8, 0xFDFA, 0xFF00, 1) << true;
        QTest::newRow("usage: other usage")
            << QList{gaugeVendorPage} << deviceProperties(0x04D8, 0xFDFA, 0xFF00, 2) << false;
        QTest::newRow("usage: other page")
            << QList{gaugeVendorPage} << deviceProperties(0x04D8, 0xFDFA, 0x0001, 1) << false;
        // A filter with usage keys rejects a device that lacks them, rather than treating the
        // missing keys as a match.
        QTest::newRow("usage: device without usage")
            << QList{gaugeVendorPage} << Properties{{"VendorID", 0x04D8}, {"ProductID", 0xFDFA}}
            << false;
        QTest::newRow("second filter matches")
            << QList{HIDMonitorData{0x046D, 0xC52B, std::nullopt, std::nullopt}, gauge}
            << deviceProperties(0x04D8, 0xFDFA, 0xFF00, 1) << true;
        // With no filters there is nothing to match, so no device matches.
        QTest::newRow("no filters")
            << QList<HIDMonitorData>{} << deviceProperties(0x04D8, 0xFDFA, 0xFF00, 1) << false;
    }

    void devicesMatchTheirFilters()
    {
        QFETCH(QList<HIDMonitorData>, filters);
        QFETCH(Properties, device);
        QFETCH(bool, matches);
        // matches takes the dictionaries, not the filters, so each row also exercises the
        // conversion.
        QCOMPARE(HIDDeviceMonitor::matches(HIDDeviceMonitor::matchingDictionaries(filters), device),
                 matches);
    }

    void deviceIsBuiltFromItsProperties()
    {
        // A string LocationID fills both the id and the device node path.
        const HIDDevice full = HIDDevice::fromProperties({{"LocationID", "/dev/hidraw3"},
                                                          {"VendorID", 0x04D8},
                                                          {"ProductID", 0xFDFA},
                                                          {"MaxInputReportSize", 8},
                                                          {"Product", "Digital Gauge"}});
        QCOMPARE(full.id, QStringLiteral("/dev/hidraw3"));
        QCOMPARE(full.device, QStringLiteral("/dev/hidraw3"));
        QCOMPARE(full.vendorId, 0x04D8);
        QCOMPARE(full.productId, 0xFDFA);
        QCOMPARE(full.reportSize, 8);
        QCOMPARE(full.name, QStringLiteral("Digital Gauge"));

        // No product name, a numeric location and no report size: empty values, no failure.
        const HIDDevice bare = HIDDevice::fromProperties(
            {{"LocationID", 0x14200000}, {"VendorID", 0x04D8}, {"ProductID", 0xFDFA}});
        QCOMPARE(bare.name, QString());
        // A numeric LocationID gives an empty id.
        QCOMPARE(bare.id, QString());
        QCOMPARE(bare.reportSize, 0);
        QCOMPARE(bare.vendorId, 0x04D8);
    }

    void largestInputReportOfADescriptor_data()
    {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<int>("size");
        // Vendor page, one collection: 8 bytes in, 8 bytes out.
        QTest::newRow("unnumbered 8-byte reports")
            << QByteArray::fromHex("0600ff0901a101 7508 9508 1500 26ff00 0901 8102 0901 9102 c0")
            << 8;
        // Two numbered input reports of 3 and 6 bytes: the largest plus the ID byte.
        QTest::newRow("numbered reports")
            << QByteArray::fromHex("0600ff0901a101 8501 7508 9503 0901 8102 8502 9506 0901 8102 c0")
            << 7;
        // Global state pushed for a 2-byte report and restored for the rest.
        QTest::newRow("push and pop")
            << QByteArray::fromHex("0600ff0901a101 7508 9504 a4 9502 0901 8102 b4 0901 8102 c0")
            << 6;
        // With no input report the size is 0, as for an empty descriptor.
        QTest::newRow("output only")
            << QByteArray::fromHex("0600ff0901a101 7508 9508 0901 9102 c0") << 0;
        // A truncated item at the end still leaves the size worked out from the items before it.
        QTest::newRow("cut off item") << QByteArray::fromHex("7508 9508 8102 26ff") << 8;
        QTest::newRow("long item skipped") << QByteArray::fromHex("fe0210aabb 7508 9504 8102") << 4;
        QTest::newRow("empty") << QByteArray() << 0;
    }

    void largestInputReportOfADescriptor()
    {
        QFETCH(QByteArray, descriptor);
        QFETCH(int, size);
        QCOMPARE(HIDReportDescriptor::maxInputReportSize(descriptor), size);
    }

    void startsAndStopsWithoutDevicesOrPermission()
    {
        // The lambdas below have no context object, so Qt calls them directly on whatever thread
        // emits, which lets the log record the monitor's thread.
        EmissionLog log;
        HIDDeviceMonitor monitor({{0x04D8, 0xFDFA, std::nullopt, std::nullopt}});
        connect(&monitor, &HIDDeviceMonitor::deviceAdded,
                [&log](const HIDDevice& d) { log.append(d.device); });
        connect(&monitor, &HIDDeviceMonitor::deviceRemoved,
                [&log](const HIDDevice& d) { log.append(d.device); });
        // Two rounds check that a stopped monitor can be started again.
        for (int round = 0; round < 2; ++round) {
            monitor.start();
            QVERIFY(monitor.isRunning());
            QTest::qWait(300); // lets the loop list the devices at least once
            monitor.stop();
            // On a machine without a matching device, or without access to its nodes, the log
            // stays empty and only the running states are checked.
            QVERIFY(!monitor.isRunning());
        }
        // Whatever it found was announced from its own thread.
        for (const EmissionLog::Entry& entry : log.entries())
            QVERIFY(entry.thread != QThread::currentThread());
    }
};

// Uses a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(tst_HIDDeviceMonitor)
#include "tst_HIDDeviceMonitor.moc"
