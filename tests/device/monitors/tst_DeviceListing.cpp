/*
 * Checks the text DeviceListing::format makes from a hand-built snapshot. It has one section each
 * for HID, USB and serial devices, and it marks entries with the gauge's vendor and product ids.
 * It notes HID nodes the access check rejects, and it adds a hint when the gauge is on USB without
 * a HID node.
 */
#include "device/monitors/DeviceListing.h"

#include <QTest>

class tst_DeviceListing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pointsOutTheGaugeAndLockedNodes()
    {
        DeviceListing::Snapshot snapshot;
        snapshot.hid = {
            HIDDevice::fromProperties({{"LocationID", "/dev/hidraw0"},
                                       {"VendorID", 0x046D},
                                       {"ProductID", 0xC52B},
                                       {"Product", "USB Receiver"}}),
            HIDDevice::fromProperties(
                {{"LocationID", "/dev/hidraw1"}, {"VendorID", 0x04D8}, {"ProductID", 0xFDFA}})};
        // makeId(1, 5) is printed zero-padded as bus 001 device 005.
        snapshot.usb = {{USBDevice::makeId(1, 5), 0x04D8, 0xFDFA, QStringLiteral("Digital Gauge")}};
        SerialDevice adapter;
        adapter.path = QStringLiteral("/dev/ttyUSB0");
        adapter.name = QStringLiteral("FT232R USB UART");
        adapter.vendorName = QStringLiteral("FTDI");
        adapter.vendorId = 0x0403;
        adapter.productId = 0x6001;
        SerialDevice builtIn;
        builtIn.path = QStringLiteral("/dev/ttyS0");
        snapshot.serial = {adapter, builtIn};

        // The access check is given each HID node path; refusing only /dev/hidraw1 puts the
        // permission note on that line alone.
        const QString text = DeviceListing::format(
            snapshot, [](const QString& node) { return node != QLatin1String("/dev/hidraw1"); });

        // The last empty string is there because the text ends with a newline.
        QCOMPARE(text.split(QLatin1Char('\n')),
                 (QStringList{
                     "HID devices:",
                     "  /dev/hidraw0  046d:c52b  \"USB Receiver\"",
                     "  /dev/hidraw1  04d8:fdfa  (no name)  [gauge]  [no read/write permission]",
                     "USB devices:",
                     "  bus 001 device 005  04d8:fdfa  \"Digital Gauge\"  [gauge]",
                     "Serial devices:",
                     "  /dev/ttyUSB0  0403:6001  \"FT232R USB UART\"  by FTDI",
                     "  /dev/ttyS0",
                     "",
                 }));
    }

    void saysWhenNothingIsFound()
    {
        DeviceListing::Snapshot snapshot;
        // The gauge is on USB with no name and there are no HID entries, the case that produces
        // the closing hint line.
        snapshot.usb = {{USBDevice::makeId(2, 3), 0x04D8, 0xFDFA, QString()}};
        const QString text = DeviceListing::format(snapshot, [](const QString&) { return true; });
        QCOMPARE(text.split(QLatin1Char('\n')),
                 (QStringList{
                     "HID devices:",
                     "  none found",
                     "USB devices:",
                     "  bus 002 device 003  04d8:fdfa  (no name)  [gauge]",
                     "Serial devices:",
                     "  none found",
                     "The gauge is on the USB bus but no HID device node was made for it.",
                     "",
                 }));
    }
};

QTEST_GUILESS_MAIN(tst_DeviceListing)
#include "tst_DeviceListing.moc"
