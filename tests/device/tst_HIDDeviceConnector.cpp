#include "StdoutCapture.h"

#include "device/HIDDeviceConnector.h"
#include "device/SimulatedGaugeBackend.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

QByteArray report(std::initializer_list<int> values)
{
    QByteArray result = bytes(values);
    result.resize(HIDDeviceConnector::ReportLength, '\0');
    return result;
}

UsbPreparation usb(UsbPreparation::Status status, int code = 0, bool permissionDenied = false)
{
    UsbPreparation result;
    result.status = status;
    result.code = code;
    result.permissionDenied = permissionDenied;
    return result;
}

} // namespace

class tst_HIDDeviceConnector : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void decodesReports_data();
    void decodesReports();
    void signBitCarriesOverToTheNextReport();
    void zeroingSubtractsTheCurrentPosition();
    void malformedReportsAreReadSafely_data();
    void malformedReportsAreReadSafely();
    void connectSendsTheConnectReportThenPolls();
    void tearDownAnnouncesOnceWithTheGauge_data();
    void tearDownAnnouncesOnceWithTheGauge();
    void queuedReportsAreDroppedAfterDisconnect();
    void connectWithoutGaugeAnnouncesNothing();
    void disconnectWhenNeverConnectedAnnouncesNothing();
    void usbPreparationProblems_data();
    void usbPreparationProblems();
    void applicationTerminatedIsSilent();

private:
    HIDDeviceConnector& connector() { return *m_connector; }
    QStringList readings() const;
    // Every announcement so far, in order: "connected", "disconnected" or "reading".
    QStringList announcements() const { return m_announcements; }
    void forgetAnnouncements();
    void connectGauge();
    void deliver();
    void sendAndDeliver(const QByteArray& input);

    std::optional<HIDDeviceConnector> m_connector;
    SimulatedGaugeBackend* m_gauge = nullptr;
    std::optional<QSignalSpy> m_readings;
    std::optional<QSignalSpy> m_connected;
    std::optional<QSignalSpy> m_disconnected;
    QStringList m_announcements;
};

void tst_HIDDeviceConnector::init()
{
    m_connector.emplace();
    auto gauge = std::make_unique<SimulatedGaugeBackend>();
    m_gauge = gauge.get();
    connector().setBackend(std::move(gauge));

    m_readings.emplace(&connector(), &HIDDeviceConnector::readingReceived);
    m_connected.emplace(&connector(), &HIDDeviceConnector::connected);
    m_disconnected.emplace(&connector(), &HIDDeviceConnector::disconnected);
    m_announcements.clear();
    connect(&connector(), &HIDDeviceConnector::connected, this,
            [this] { m_announcements << "connected"; });
    connect(&connector(), &HIDDeviceConnector::disconnected, this,
            [this] { m_announcements << "disconnected"; });
    connect(&connector(), &HIDDeviceConnector::readingReceived, this,
            [this] { m_announcements << "reading"; });
}

void tst_HIDDeviceConnector::cleanup()
{
    m_readings.reset();
    m_connected.reset();
    m_disconnected.reset();
    m_gauge = nullptr;
    m_connector.reset();
}

void tst_HIDDeviceConnector::forgetAnnouncements()
{
    m_readings->clear();
    m_connected->clear();
    m_disconnected->clear();
    m_announcements.clear();
}

QStringList tst_HIDDeviceConnector::readings() const
{
    QStringList result;
    for (const QList<QVariant>& arguments : *m_readings)
        result << arguments.at(0).toString();
    return result;
}

void tst_HIDDeviceConnector::connectGauge()
{
    connector().connectDataToDevice();
    QVERIFY(connector().connectionStatus());
    forgetAnnouncements();
    m_gauge->clearOutputReports();
}

// Lets everything the gauge has sent travel through the worker thread and the main queue.
void tst_HIDDeviceConnector::deliver()
{
    m_gauge->waitForWorker();
    QCoreApplication::sendPostedEvents();
}

void tst_HIDDeviceConnector::sendAndDeliver(const QByteArray& input)
{
    m_gauge->injectReport(input);
    deliver();
}

void tst_HIDDeviceConnector::decodesReports_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("raw");

    QTest::newRow("1234") << report({0xD2, 0x04}) << "12.34" << 1234.0;
    QTest::newRow("-1234") << report({0xD2, 0x84}) << "-12.34" << -1234.0;
    QTest::newRow("5") << report({0x05, 0x00}) << "0.05" << 5.0;
    QTest::newRow("-5") << report({0x05, 0x80}) << "-0.05" << -5.0;
    QTest::newRow("700") << report({0xBC, 0x02}) << "7.00" << 700.0;
    QTest::newRow("0") << report({0x00, 0x00}) << "0.00" << 0.0;
    QTest::newRow("32767") << report({0xFF, 0x7F}) << "327.67" << 32767.0;
    QTest::newRow("bytes 2-7 unused")
        << report({0xD2, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) << "12.34" << 1234.0;
}

void tst_HIDDeviceConnector::decodesReports()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, text);
    QFETCH(double, raw);

    connectGauge();
    sendAndDeliver(input);
    QCOMPARE(readings(), QStringList{text});
    QCOMPARE(connector().receivedValue(), raw);
}

void tst_HIDDeviceConnector::signBitCarriesOverToTheNextReport()
{
    connectGauge();
    for (const QByteArray& input :
         {report({0xD2, 0x84}), report({0xD2, 0x04}), report({0xD2, 0x04}), report({0xD2, 0x84})})
        m_gauge->injectReport(input);
    deliver();
    QCOMPARE(readings(), (QStringList{"-12.34", "-12.34", "12.34", "-12.34"}));
}

void tst_HIDDeviceConnector::zeroingSubtractsTheCurrentPosition()
{
    connectGauge();
    m_gauge->setPosition(1234);
    m_gauge->measure();
    deliver();
    connector().updateDataOffset();
    QCOMPARE(connector().receivedValueOffset(), 1234.0);

    for (int position : {1240, 1230, 1234}) {
        m_gauge->setPosition(position);
        m_gauge->measure();
    }
    deliver();
    QCOMPARE(readings(), (QStringList{"12.34", "0.06", "-0.04", "0.00"}));

    // A new connection starts from a zero point of zero again.
    connector().disconnectDataToDevice();
    connectGauge();
    QCOMPARE(connector().receivedValueOffset(), 0.0);
}

void tst_HIDDeviceConnector::malformedReportsAreReadSafely_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("texts");

    // Each input follows a negative reading and precedes a positive report of 7.
    QTest::newRow("empty") << QByteArray() << QStringList{"-0.07"};
    QTest::newRow("one byte") << bytes({0xD2}) << QStringList{"-0.07"};
    QTest::newRow("two bytes") << bytes({0xD2, 0x04}) << QStringList{"-12.34", "0.07"};
    QByteArray oversized(64, char(0xEE));
    oversized[0] = char(0x05);
    oversized[1] = char(0x00);
    QTest::newRow("oversized") << oversized << QStringList{"-0.05", "0.07"};
}

void tst_HIDDeviceConnector::malformedReportsAreReadSafely()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, texts);

    connectGauge();
    // A negative report first: an ignored report must not disturb the sign carry-over either.
    sendAndDeliver(report({0x01, 0x80}));
    forgetAnnouncements();
    sendAndDeliver(input);
    sendAndDeliver(report({0x07, 0x00}));
    QCOMPARE(readings(), texts);
    QVERIFY(connector().connectionStatus());
}

void tst_HIDDeviceConnector::connectSendsTheConnectReportThenPolls()
{
    QTest::ignoreMessage(QtInfoMsg, "[INFO] Send (50,100) is Data to Device");
    QTest::ignoreMessage(QtInfoMsg, "[INFO] Connect >> ");
    connector().connectDataToDevice();

    QVERIFY(connector().connectionStatus());
    QVERIFY(connector().deviceStatus());
    QCOMPARE(announcements(), QStringList{"connected"});
    // One connect report from the HID set-up and one from Connect itself.
    const QByteArray connectReport = report({0x00, 0x50});
    QCOMPARE(m_gauge->outputReports(), (QList<QByteArray>{connectReport, connectReport}));

    const QByteArray poll = report({0x32, 0x64});
    QTRY_VERIFY(m_gauge->outputReports().size() >= 4);
    QCOMPARE(m_gauge->outputReports().mid(2, 2), (QList<QByteArray>{poll, poll}));

    connector().disconnectDataToDevice();
    m_gauge->clearOutputReports();
    QTest::qWait(300);
    QVERIFY(m_gauge->outputReports().isEmpty());
}

void tst_HIDDeviceConnector::tearDownAnnouncesOnceWithTheGauge_data()
{
    QTest::addColumn<bool>("unplug");
    QTest::newRow("Disconnect") << false;
    QTest::newRow("unplugged") << true;
}

void tst_HIDDeviceConnector::tearDownAnnouncesOnceWithTheGauge()
{
    QFETCH(bool, unplug);
    m_gauge->setProductName(QStringLiteral("Gauge 150"));
    connectGauge();
    const GaugeDescription gauge{65018, 1240, QStringLiteral("Gauge 150")};
    QCOMPARE(connector().gaugeDescription(), gauge);

    // While the announcement runs, the connector still describes the gauge it is leaving.
    std::optional<GaugeDescription> describedDuringAnnouncement;
    connect(&connector(), &HIDDeviceConnector::disconnected, this,
            [&] { describedDuringAnnouncement = connector().gaugeDescription(); });

    if (unplug) {
        m_gauge->setPlugged(false);
        QTRY_COMPARE(m_disconnected->count(), 1);
    } else {
        QTest::ignoreMessage(QtInfoMsg, "[INFO] terminated >> ");
        connector().disconnectDataToDevice();
    }
    // A second tear-down has nothing left to announce.
    connector().disconnectDataToDevice();
    deliver();

    QCOMPARE(announcements(), QStringList{"disconnected"});
    QCOMPARE(m_disconnected->first().at(0).value<GaugeDescription>(), gauge);
    QCOMPARE(describedDuringAnnouncement, std::optional<GaugeDescription>(gauge));
    QVERIFY(!connector().connectionStatus());
    QVERIFY(!connector().deviceStatus());
    QCOMPARE(connector().gaugeDescription(), GaugeDescription());
    QVERIFY(!m_gauge->isOpen());
}

void tst_HIDDeviceConnector::queuedReportsAreDroppedAfterDisconnect()
{
    connectGauge();
    m_gauge->setPosition(1234);
    m_gauge->measure();
    m_gauge->waitForWorker(); // the reading now waits in the main queue
    connector().disconnectDataToDevice();
    QCoreApplication::sendPostedEvents();
    QVERIFY(readings().isEmpty());

    // Nor does it surface in the next session.
    m_gauge->measure();
    m_gauge->waitForWorker();
    QVERIFY(readings().isEmpty());
    connectGauge();
    QCoreApplication::sendPostedEvents();
    QVERIFY(readings().isEmpty());
    m_gauge->measure();
    deliver();
    QCOMPARE(readings(), QStringList{"12.34"});
}

void tst_HIDDeviceConnector::connectWithoutGaugeAnnouncesNothing()
{
    m_gauge->setPlugged(false);
    QTest::ignoreMessage(QtInfoMsg, "[INFO] Connect >> ");
    StdoutCapture out;
    connector().connectDataToDevice();
    QCOMPARE(out.text(), QByteArray("Device not found\n"));
    QVERIFY(announcements().isEmpty());
    QVERIFY(!connector().connectionStatus());
    QVERIFY(m_gauge->outputReports().isEmpty());
}

void tst_HIDDeviceConnector::disconnectWhenNeverConnectedAnnouncesNothing()
{
    QTest::ignoreMessage(QtInfoMsg, "[INFO] terminated >> ");
    connector().disconnectDataToDevice();
    QVERIFY(announcements().isEmpty());
    QVERIFY(!connector().connectionStatus());
    QVERIFY(!connector().deviceStatus());
}

void tst_HIDDeviceConnector::usbPreparationProblems_data()
{
    using S = UsbPreparation::Status;
    QTest::addColumn<QList<UsbPreparation>>("results");
    QTest::addColumn<bool>("plugged");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("connected");

    QTest::newRow("permission")
        << QList<UsbPreparation>{usb(S::OpenFailed, -3, true)} << true
        << QStringList{"Could not open device (error: fffffffd)",
                       "You do not have permission to use the gauge: install the udev rule "
                       "packaging/udev/70-gemgauge.rules (see README.md) and plug the "
                       "gauge in again."}
        << false;
    QTest::newRow("open failed") << QList<UsbPreparation>{usb(S::OpenFailed, -4)} << true
                                 << QStringList{"Could not open device (error: fffffffc)"} << false;
    QTest::newRow("no configuration")
        << QList<UsbPreparation>{usb(S::ConfigurationFailed, -1)} << true
        << QStringList{"Could not set active configuration (error: ffffffff)"} << false;
    QTest::newRow("interface on retry")
        << QList<UsbPreparation>{usb(S::NoInterface), usb(S::NoInterface)} << true << QStringList()
        << true;
    QTest::newRow("no interface, gives up")
        << QList<UsbPreparation>{usb(S::NoInterface), usb(S::NoInterface), usb(S::NoInterface)}
        << true
        << QStringList{"The gauge shows no USB interface after 3 attempts; unplug it, plug it in "
                       "again and press "
                       "Connect."}
        << false;
    QTest::newRow("USB ready, no HID device")
        << QList<UsbPreparation>{usb(S::Ready)} << false << QStringList() << false;
}

void tst_HIDDeviceConnector::usbPreparationProblems()
{
    QFETCH(QList<UsbPreparation>, results);
    QFETCH(bool, plugged);
    QFETCH(QStringList, lines);
    QFETCH(bool, connected);

    m_gauge->setPlugged(plugged);
    m_gauge->queueUsbPreparations(results);
    if (connected)
        QTest::ignoreMessage(QtInfoMsg, "[INFO] Send (50,100) is Data to Device");
    QTest::ignoreMessage(QtInfoMsg, "[INFO] Connect >> ");
    StdoutCapture out;
    connector().connectDataToDevice();
    const QByteArray expected =
        lines.isEmpty() ? QByteArray() : (lines.join(u'\n') + u'\n').toLocal8Bit();
    QCOMPARE(out.text(), expected);
    QCOMPARE(connector().connectionStatus(), connected);
    QCOMPARE(m_connected->count(), connected ? 1 : 0);
    QCOMPARE(announcements().size(), m_connected->count());
}

void tst_HIDDeviceConnector::applicationTerminatedIsSilent()
{
    connector().applicationTerminated(); // never connected
    connectGauge();
    m_gauge->measure();
    m_gauge->waitForWorker();
    connector().applicationTerminated();
    QCoreApplication::sendPostedEvents();
    QVERIFY(announcements().isEmpty());
    QVERIFY(!m_gauge->isOpen());
    QCOMPARE(connector().gaugeDescription(), GaugeDescription());
    connector().disconnectDataToDevice();
    QVERIFY(announcements().isEmpty());
}

QTEST_GUILESS_MAIN(tst_HIDDeviceConnector)
#include "tst_HIDDeviceConnector.moc"
