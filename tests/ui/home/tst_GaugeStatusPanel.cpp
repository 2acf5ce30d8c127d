#include "device/HIDDeviceConnector.h"
#include "device/SimulatedGaugeBackend.h"
#include "ui/home/AppContext.h"
#include "ui/home/GaugeStatusPanel.h"
#include "ui/home/StatusPanelControls.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

Q_DECLARE_METATYPE(StatusPanelControls)

class tst_GaugeStatusPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void disconnectBeforeConnectShowsZeroAndAnnouncesNothing_data();
    void disconnectBeforeConnectShowsZeroAndAnnouncesNothing();
    void followsConnectAndUnplug();
    void passesEveryReadingOnInOrder();
    void controlsApplyAtOnceAndAsAWhole_data();
    void controlsApplyAtOnceAndAsAWhole();
    void buttonsRaiseTheirEvents_data();
    void buttonsRaiseTheirEvents();

private:
    std::unique_ptr<GaugeStatusPanel> makePanel();

    // The application's context: its connector announces through its events.
    std::optional<AppContext> m_context;
    SimulatedGaugeBackend* m_gauge = nullptr;
    std::unique_ptr<GaugeStatusPanel> m_panel;
};

std::unique_ptr<GaugeStatusPanel> tst_GaugeStatusPanel::makePanel()
{
    return std::make_unique<GaugeStatusPanel>(m_context->connector(), m_context->events,
                                              m_context->reading);
}

void tst_GaugeStatusPanel::init()
{
    m_context.emplace();
    auto gauge = std::make_unique<SimulatedGaugeBackend>();
    m_gauge = gauge.get();
    m_context->connector().setBackend(std::move(gauge));
    m_panel = makePanel();
    m_context->reading.setText(QStringLiteral("untouched"));
}

void tst_GaugeStatusPanel::cleanup()
{
    m_panel.reset();
    m_gauge = nullptr;
    m_context.reset();
    QLocale::setDefault(QLocale::c());
}

void tst_GaugeStatusPanel::disconnectBeforeConnectShowsZeroAndAnnouncesNothing_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("zero");
    QTest::newRow("dot") << QLocale(QLocale::English, QLocale::UnitedStates) << "0.00";
    QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany) << "0,00";
}

void tst_GaugeStatusPanel::disconnectBeforeConnectShowsZeroAndAnnouncesNothing()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, zero);
    // The panel takes the separator when it is created.
    m_panel.reset();
    QLocale::setDefault(locale);
    m_panel = makePanel();
    QSignalSpy disconnected(&m_context->events, &AppEvents::gaugeDisconnected);

    m_panel->lblDeviceStatus->setText(QStringLiteral("Connected"));
    QTest::mouseClick(m_panel->btnDisconnect, Qt::LeftButton);

    QCOMPARE(m_panel->lblDeviceStatus->text(), QStringLiteral("Disconnected"));
    QCOMPARE(m_context->reading.text(), zero);
    QCOMPARE(disconnected.count(), 0);
}

void tst_GaugeStatusPanel::followsConnectAndUnplug()
{
    const QString disconnectedLamp = m_panel->viewDeviceStatus->styleSheet();
    QTest::mouseClick(m_panel->btnConnect, Qt::LeftButton);
    QVERIFY(m_context->connector().connectionStatus());
    QCOMPARE(m_panel->lblDeviceStatus->text(), QStringLiteral("Connected"));
    const QString connectedLamp = m_panel->viewDeviceStatus->styleSheet();
    QVERIFY(connectedLamp != disconnectedLamp);
    QCOMPARE(m_context->reading.text(), QStringLiteral("untouched"));

    m_gauge->setPlugged(false);
    QTRY_COMPARE(m_panel->lblDeviceStatus->text(), QStringLiteral("Disconnected"));
    QCOMPARE(m_context->reading.text(), QStringLiteral("0.00"));
    QCOMPARE(m_panel->viewDeviceStatus->styleSheet(), disconnectedLamp);
}

void tst_GaugeStatusPanel::passesEveryReadingOnInOrder()
{
    QSignalSpy shown(&m_context->reading, &GaugeReading::changed);
    m_context->connector().connectDataToDevice();
    for (int position : {1234, 1240, 1240}) {
        m_gauge->setPosition(position);
        m_gauge->measure();
    }
    m_gauge->waitForWorker();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(shown.count(), 3);
    QCOMPARE(m_context->reading.text(), QStringLiteral("12.40"));
    QCOMPARE(shown.at(0).at(0).toString(), QStringLiteral("12.34"));
    QCOMPARE(shown.at(1).at(0).toString(), QStringLiteral("12.40"));

    // A panel that is gone passes nothing on.
    m_panel.reset();
    Q_EMIT m_context->events.gaugeReadingReceived(QStringLiteral("1.00"));
    QCOMPARE(m_context->reading.text(), QStringLiteral("12.40"));
}

void tst_GaugeStatusPanel::controlsApplyAtOnceAndAsAWhole_data()
{
    QTest::addColumn<StatusPanelControls>("first");
    QTest::addColumn<StatusPanelControls>("controls");

    const StatusPanelControls none{false, false, false, false, false, false, false};
    const StatusPanelControls all{true, true, true, true, true, true, true};
    const StatusPanelControls weightConnected{false, true, true, true, true, false, false};
    const StatusPanelControls gemstoneDisconnected{true, false, false, false, false, true, false};
    const StatusPanelControls reportShownDisabled{true, false, false, true, false, false, false};
    QTest::newRow("everything off") << all << none;
    QTest::newRow("everything on") << none << all;
    QTest::newRow("weight, connected") << gemstoneDisconnected << weightConnected;
    QTest::newRow("gemstone, not connected") << weightConnected << gemstoneDisconnected;
    QTest::newRow("report shown but disabled") << all << reportShownDisabled;
}

void tst_GaugeStatusPanel::controlsApplyAtOnceAndAsAWhole()
{
    QFETCH(StatusPanelControls, first);
    QFETCH(StatusPanelControls, controls);

    // Whatever was applied before leaves no trace.
    m_panel->setControls(first);
    m_panel->setControls(controls);

    QCOMPARE(m_panel->btnConnect->isEnabled(), controls.connectEnabled);
    QCOMPARE(m_panel->btnDisconnect->isEnabled(), controls.disconnectEnabled);
    QCOMPARE(m_panel->btnClearAll->isEnabled(), controls.clearAllEnabled);
    QCOMPARE(m_panel->btnReport->isHidden(), !controls.reportVisible);
    QCOMPARE(m_panel->btnReport->isEnabled(), controls.reportEnabled);
    QCOMPARE(m_panel->btnRecord->isHidden(), !controls.recordVisible);
    QCOMPARE(m_panel->btnRecord->isEnabled(), controls.recordEnabled);

    // Connecting and disconnecting leave the buttons to the home screen.
    m_context->connector().connectDataToDevice();
    m_context->connector().disconnectDataToDevice();
    QCOMPARE(m_panel->btnConnect->isEnabled(), controls.connectEnabled);
    QCOMPARE(m_panel->btnDisconnect->isEnabled(), controls.disconnectEnabled);
}

void tst_GaugeStatusPanel::buttonsRaiseTheirEvents_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("event");
    QTest::newRow("Clear All") << "btnClearAll"
                               << "Clear All"
                               << "clearAll";
    QTest::newRow("Report") << "btnReport"
                            << "Report"
                            << "weightRecord";
    QTest::newRow("Record") << "btnRecord"
                            << "Record"
                            << "gemstoneRecord";
}

void tst_GaugeStatusPanel::buttonsRaiseTheirEvents()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, event);
    AppEvents& events = m_context->events;
    QStringList raised;
    connect(&events, &AppEvents::clearAllRequested, this, [&] { raised << "clearAll"; });
    connect(&events, &AppEvents::weightRecordRequested, this, [&] { raised << "weightRecord"; });
    connect(&events, &AppEvents::gemstoneRecordRequested, this,
            [&] { raised << "gemstoneRecord"; });

    auto* pushButton = m_panel->findChild<QPushButton*>(button);
    QVERIFY(pushButton);
    QCOMPARE(pushButton->text(), caption);
    QTest::mouseClick(pushButton, Qt::LeftButton);
    QCOMPARE(raised, QStringList{event});
    disconnect(&events, nullptr, this, nullptr);
}

QTEST_MAIN(tst_GaugeStatusPanel)
#include "tst_GaugeStatusPanel.moc"
