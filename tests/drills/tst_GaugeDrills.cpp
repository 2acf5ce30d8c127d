// Unplug and Disconnect drills with the simulated gauge behind the real connector and status
// panel: readings that arrived stay in order, none arrives after the link is gone, the
// disconnection is announced once, and the gauge can be connected again.
#include "device/HIDDeviceConnector.h"
#include "device/SimulatedGaugeBackend.h"
#include "ui/home/AppContext.h"
#include "ui/home/GaugeStatusPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

class tst_GaugeDrills : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void linkLostWhileReportsStream_data();
    void linkLostWhileReportsStream();
    void reconnectsAfterUnplug();

private:
    // Lets every report and removal sent so far reach the connector.
    void deliverPending();
    void measure(int hundredths);
    HIDDeviceConnector& connector() { return m_context->connector(); }

    std::optional<AppContext> m_context;
    SimulatedGaugeBackend* m_gauge = nullptr;
    std::unique_ptr<GaugeStatusPanel> m_panel;
    QStringList m_readings;
    int m_disconnections = 0;
};

void tst_GaugeDrills::init()
{
    m_context.emplace();
    auto gauge = std::make_unique<SimulatedGaugeBackend>();
    m_gauge = gauge.get();
    connector().setBackend(std::move(gauge));
    m_panel =
        std::make_unique<GaugeStatusPanel>(connector(), m_context->events, m_context->reading);
    m_readings.clear();
    m_disconnections = 0;
    AppEvents& events = m_context->events;
    connect(&events, &AppEvents::gaugeReadingReceived, this,
            [this](const QString& reading) { m_readings << reading; });
    connect(&events, &AppEvents::gaugeDisconnected, this, [this] { ++m_disconnections; });

    m_panel->btnConnect->click();
    QVERIFY(connector().connectionStatus());
}

void tst_GaugeDrills::cleanup()
{
    m_panel.reset();
    m_gauge = nullptr;
    m_context.reset();
}

void tst_GaugeDrills::deliverPending()
{
    m_gauge->waitForWorker();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

void tst_GaugeDrills::measure(int hundredths)
{
    m_gauge->setPosition(hundredths);
    m_gauge->measure();
}

void tst_GaugeDrills::linkLostWhileReportsStream_data()
{
    QTest::addColumn<bool>("unplug");
    QTest::addColumn<bool>("pressDisconnect");
    QTest::addColumn<QStringList>("expected"); // readings that must arrive, in order

    // A negative reading last: the report after a negative one keeps its sign (gauge quirk).
    const QStringList streamed{"12.34", "327.67", "0.00", "7.10", "-0.05"};
    // Reports the gauge sent before it was pulled are delivered ahead of its removal.
    QTest::newRow("unplugged mid-stream") << true << false << streamed;
    // After Disconnect the gauge is silent, even for reports already waiting in the queue.
    QTest::newRow("Disconnect with reports queued") << false << true << QStringList{};
    // Both at once: still one announcement and nothing after Disconnect.
    QTest::newRow("unplugged, then Disconnect before the removal arrives")
        << true << true << QStringList{};
}

void tst_GaugeDrills::linkLostWhileReportsStream()
{
    QFETCH(bool, unplug);
    QFETCH(bool, pressDisconnect);
    QFETCH(QStringList, expected);

    measure(100);
    deliverPending();
    QCOMPARE(m_readings, QStringList{"1.00"});
    m_readings.clear();

    for (int hundredths : {1234, 32767, 0, 710, -5})
        measure(hundredths);
    m_gauge->waitForWorker(); // every report is now queued for the main thread
    if (unplug)
        m_gauge->setPlugged(false);
    if (pressDisconnect)
        m_panel->btnDisconnect->click();
    deliverPending();

    QCOMPARE(m_readings, expected);
    QCOMPARE(m_disconnections, 1);
    // The panel shows the disconnected state and the reading returns to zero.
    QCOMPARE(m_panel->lblDeviceStatus->text(), QStringLiteral("Disconnected"));
    QCOMPARE(m_context->reading.text(), "0" + m_panel->decimalSeparator + "00");
    QVERIFY(!connector().connectionStatus());
    QCOMPARE(connector().gaugeDescription(), GaugeDescription());

    // A gauge that is gone stays silent, and a second Disconnect announces nothing.
    m_readings.clear();
    measure(500);
    m_gauge->injectReport(SimulatedGaugeBackend::encodeReport(600));
    m_panel->btnDisconnect->click();
    deliverPending();
    QCOMPARE(m_readings, QStringList{});
    QCOMPARE(m_disconnections, 1);
}

void tst_GaugeDrills::reconnectsAfterUnplug()
{
    measure(250);
    m_gauge->setPlugged(false);
    deliverPending();
    QCOMPARE(m_disconnections, 1);

    // Connect while the gauge is out finds nothing and announces nothing.
    m_panel->btnConnect->click();
    QVERIFY(!connector().connectionStatus());

    m_gauge->setPlugged(true);
    m_panel->btnConnect->click();
    QVERIFY(connector().connectionStatus());
    m_readings.clear();
    measure(-1234);
    deliverPending();
    QCOMPARE(m_readings, QStringList{"-12.34"});
    QCOMPARE(m_context->reading.text(), QStringLiteral("-12.34"));
}

QTEST_MAIN(tst_GaugeDrills)
#include "tst_GaugeDrills.moc"
