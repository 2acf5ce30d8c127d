#include "core/Global.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "device/HIDDeviceConnector.h"
#include "ui/home/SMDeviceStatusViewController.h"
#include "device/SimulatedGaugeBackend.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>

class tst_SMDeviceStatusViewController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void disconnectBeforeConnectShowsZeroAndPostsNothing_data();
    void disconnectBeforeConnectShowsZeroAndPostsNothing();
    void followsConnectAndUnplug();
    void passesEveryReadingOnInOrder();
    void ignoresPayloadsThatAreNotReadings_data();
    void ignoresPayloadsThatAreNotReadings();
    void stateRequestsApplyOnTheNextTurnInOrder_data();
    void stateRequestsApplyOnTheNextTurnInOrder();
    void buttonsPostTheirNotifications_data();
    void buttonsPostTheirNotifications();

private:
    void observe(const QString& name);
    QStringList postedNames() const { return m_names; }

    SMDeviceStatusViewController* m_panel = nullptr;
    SimulatedGaugeBackend* m_gauge = nullptr;
    QObject* m_observer = nullptr;
    QStringList m_names;
};

void tst_SMDeviceStatusViewController::init()
{
    auto gauge = std::make_unique<SimulatedGaugeBackend>();
    m_gauge = gauge.get();
    HIDDeviceConnector::sharedInstance().setBackend(std::move(gauge));
    m_panel = new SMDeviceStatusViewController;
    m_observer = new QObject;
    m_names.clear();
    Global::shared().set_usb_device_reading(QStringLiteral("untouched"));
}

void tst_SMDeviceStatusViewController::cleanup()
{
    delete m_observer;
    delete m_panel;
    HIDDeviceConnector::sharedInstance().setBackend(nullptr);
    QLocale::setDefault(QLocale::c());
}

void tst_SMDeviceStatusViewController::observe(const QString& name)
{
    NotificationCenter::defaultCenter().addObserver(m_observer, name, [this, name](const QVariant&) { m_names << name; });
}

void tst_SMDeviceStatusViewController::disconnectBeforeConnectShowsZeroAndPostsNothing_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("zero");
    QTest::newRow("dot") << QLocale(QLocale::English, QLocale::UnitedStates) << "0.00";
    QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany) << "0,00";
}

void tst_SMDeviceStatusViewController::disconnectBeforeConnectShowsZeroAndPostsNothing()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, zero);
    // The panel takes the separator when it is created.
    delete m_panel;
    QLocale::setDefault(locale);
    m_panel = new SMDeviceStatusViewController;
    observe(NotificationNames::HIDDeviceDisconnected);

    m_panel->lblDeviceStatus->setText(QStringLiteral("Connected"));
    m_panel->btnConnect->setEnabled(false);
    QTest::mouseClick(m_panel->btnDisconnnect, Qt::LeftButton);
    QCOMPARE(Global::shared().usb_device_reading(), QStringLiteral("untouched")); // deferred
    QCoreApplication::sendPostedEvents();

    QCOMPARE(m_panel->lblDeviceStatus->text(), QStringLiteral("Disconnected"));
    QCOMPARE(Global::shared().usb_device_reading(), zero);
    QVERIFY(m_panel->btnConnect->isEnabled());
    QVERIFY(postedNames().isEmpty());
}

void tst_SMDeviceStatusViewController::followsConnectAndUnplug()
{
    QTest::mouseClick(m_panel->btnConnect, Qt::LeftButton);
    QVERIFY(HIDDeviceConnector::sharedInstance().connectionStatus());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_panel->lblDeviceStatus->text(), QStringLiteral("Connected"));
    QVERIFY(!m_panel->btnConnect->isEnabled());
    const QString connectedLamp = m_panel->viewDeviceStatus->styleSheet();

    m_gauge->setPlugged(false);
    QTRY_COMPARE(m_panel->lblDeviceStatus->text(), QStringLiteral("Disconnected"));
    QCOMPARE(Global::shared().usb_device_reading(), QStringLiteral("0.00"));
    QVERIFY(m_panel->btnConnect->isEnabled());
    QVERIFY(m_panel->viewDeviceStatus->styleSheet() != connectedLamp);
}

void tst_SMDeviceStatusViewController::passesEveryReadingOnInOrder()
{
    QStringList shown;
    NotificationCenter::defaultCenter().addObserver(m_observer, NotificationNames::USBDeviceReadingUpdated,
                                                    [&](const QVariant&) {
                                                        shown << Global::shared().usb_device_reading();
                                                    });
    HIDDeviceConnector::sharedInstance().connectDataToDevice();
    for (int position : {1234, 1240}) {
        m_gauge->setPosition(position);
        m_gauge->measure();
    }
    m_gauge->waitForWorker();
    QCoreApplication::sendPostedEvents(); // the two readings, then the deferred connected state
    QCOMPARE(shown, (QStringList{"12.34", "12.40"}));
}

void tst_SMDeviceStatusViewController::ignoresPayloadsThatAreNotReadings_data()
{
    QTest::addColumn<QVariant>("object");
    QTest::newRow("none") << QVariant();
    QTest::newRow("text") << QVariant(QStringLiteral("12.34"));
    QTest::newRow("no data") << QVariant(QVariantMap{{QStringLiteral("value"), QStringLiteral("12.34")}});
    QTest::newRow("data not text") << QVariant(QVariantMap{{QStringLiteral("data"), QVariantList{1}}});
}

void tst_SMDeviceStatusViewController::ignoresPayloadsThatAreNotReadings()
{
    QFETCH(QVariant, object);
    NotificationCenter::defaultCenter().post(NotificationNames::HIDDeviceDataReceived, object);
    QCOMPARE(Global::shared().usb_device_reading(), QStringLiteral("untouched"));
}

void tst_SMDeviceStatusViewController::stateRequestsApplyOnTheNextTurnInOrder_data()
{
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<bool>("reportHidden");
    QTest::addColumn<bool>("reportEnabled");
    QTest::addColumn<bool>("recordHidden");
    QTest::addColumn<bool>("recordEnabled");

    QTest::newRow("hide, show report") << QStringList{"hideReport", "showReport"} << false << true << false << true;
    QTest::newRow("show, hide report") << QStringList{"showReport", "hideReport"} << true << false << false << true;
    QTest::newRow("unhide keeps disabled") << QStringList{"hideReport", "unhideReport"} << false << false << false
                                           << true;
    QTest::newRow("show, hide record") << QStringList{"showRecord", "hideRecord"} << false << true << true << false;
    QTest::newRow("hide, show record") << QStringList{"hideRecord", "showRecord"} << false << true << false << true;
}

void tst_SMDeviceStatusViewController::stateRequestsApplyOnTheNextTurnInOrder()
{
    QFETCH(QStringList, requests);
    QFETCH(bool, reportHidden);
    QFETCH(bool, reportEnabled);
    QFETCH(bool, recordHidden);
    QFETCH(bool, recordEnabled);

    const QMap<QString, void (SMDeviceStatusViewController::*)()> request{
        {"hideReport", &SMDeviceStatusViewController::hideReportButton},
        {"showReport", &SMDeviceStatusViewController::showReportButton},
        {"unhideReport", &SMDeviceStatusViewController::unhideReportButton},
        {"hideRecord", &SMDeviceStatusViewController::hideRecordButton},
        {"showRecord", &SMDeviceStatusViewController::showRecordButton},
    };
    for (const QString& name : requests)
        (m_panel->*request.value(name))();
    // Nothing changes before the next turn.
    QVERIFY(!m_panel->btnReport->isHidden() && m_panel->btnReport->isEnabled());
    QVERIFY(!m_panel->btnRecord2->isHidden() && m_panel->btnRecord2->isEnabled());

    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_panel->btnReport->isHidden(), reportHidden);
    QCOMPARE(m_panel->btnReport->isEnabled(), reportEnabled);
    QCOMPARE(m_panel->btnRecord2->isHidden(), recordHidden);
    QCOMPARE(m_panel->btnRecord2->isEnabled(), recordEnabled);
}

void tst_SMDeviceStatusViewController::buttonsPostTheirNotifications_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::newRow("Clear All") << "btnClearAll" << NotificationNames::ClearAllFields;
    QTest::newRow("Report") << "btnReport" << NotificationNames::AddReport;
    QTest::newRow("Record") << "btnRecord2" << NotificationNames::AddReport2;
}

void tst_SMDeviceStatusViewController::buttonsPostTheirNotifications()
{
    QFETCH(QString, button);
    QFETCH(QString, name);
    for (const QString& each : {NotificationNames::ClearAllFields, NotificationNames::AddReport, NotificationNames::AddReport2})
        observe(each);
    QTest::mouseClick(m_panel->findChild<QPushButton*>(button), Qt::LeftButton);
    QCOMPARE(postedNames(), QStringList{name});
}

QTEST_MAIN(tst_SMDeviceStatusViewController)
#include "tst_SMDeviceStatusViewController.moc"
