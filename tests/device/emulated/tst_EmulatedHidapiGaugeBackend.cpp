#include "EmulatedGauge.h"

#include "device/HidapiGaugeBackend.h"
#include "device/HidapiReadWorker.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

// The real backend (libusb preparation, hidapi's hidraw backend, the read worker) against an
// emulated gauge: what it writes reaches the gauge, what the gauge sends arrives whole and in
// order, and unplugging ends the reader.
class tst_EmulatedHidapiGaugeBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void preparesAndOpensTheGauge();
    void pollsReachTheGaugeAndReportsComeBackInOrder();
    void unplugWhileReadingEndsTheReader();
    void replugOpensTheNewNode();
    void closingASilentGaugeIsPrompt();

private:
    static QByteArray poll();
    // Sends one poll and waits for the report it brings back.
    static QByteArray exchange(HidapiGaugeBackend& backend, QSignalSpy& reports);
};

QByteArray tst_EmulatedHidapiGaugeBackend::poll()
{
    QByteArray report(8, '\0');
    report[0] = 0x32;
    report[1] = 0x64;
    return report;
}

QByteArray tst_EmulatedHidapiGaugeBackend::exchange(HidapiGaugeBackend& backend,
                                                    QSignalSpy& reports)
{
    const qsizetype before = reports.count();
    backend.sendOutputReport(poll());
    if (!QTest::qWaitFor([&] { return reports.count() > before; }, 2000))
        return {};
    return reports.at(before).at(1).toByteArray();
}

void tst_EmulatedHidapiGaugeBackend::initTestCase()
{
    if (!EmulatedGauge::available())
        QFAIL("run this test inside umockdev-wrapper (CTest does)");
}

void tst_EmulatedHidapiGaugeBackend::init()
{
    QCOMPARE(HidapiReadWorker::alive(), 0);
}

void tst_EmulatedHidapiGaugeBackend::preparesAndOpensTheGauge()
{
    EmulatedGauge gauge;
    HidapiGaugeBackend backend;
    QCOMPARE(backend.prepareUsb().status, UsbPreparation::Status::NotFound);
    QVERIFY(!backend.openHid(1).opened);

    gauge.plug();
    const UsbPreparation usb = backend.prepareUsb();
    QCOMPARE(usb.status, UsbPreparation::Status::Ready);
    const HidOpening hid = backend.openHid(1);
    QVERIFY(hid.opened);
    QCOMPARE(hid.productName, EmulatedGauge::productName());
    backend.closeHid();
    QCOMPARE(HidapiReadWorker::alive(), 0);
}

void tst_EmulatedHidapiGaugeBackend::pollsReachTheGaugeAndReportsComeBackInOrder()
{
    EmulatedGauge gauge;
    gauge.plug();
    HidapiGaugeBackend backend;
    QSignalSpy reports(&backend, &GaugeBackend::inputReportReceived);
    QVERIFY(backend.openHid(42).opened);

    const QList<int> positions{1234, -1234, 0, 32767, -1};
    for (int position : positions)
        gauge.queuePosition(position);
    QList<QByteArray> received;
    for (qsizetype i = 0; i < positions.size(); ++i)
        received.append(exchange(backend, reports));

    // Report id 0 leads every request, then the 8 report bytes.
    QCOMPARE(gauge.requests().size(), positions.size());
    QCOMPARE(gauge.requests().first(), QByteArray(1, '\0') + poll());
    const QList<QByteArray> expected{QByteArray::fromHex("d204"), QByteArray::fromHex("d284"),
                                     QByteArray::fromHex("0000"), QByteArray::fromHex("ff7f"),
                                     QByteArray::fromHex("0180")};
    for (qsizetype i = 0; i < positions.size(); ++i) {
        QCOMPARE(received.at(i).size(), EmulatedGauge::InputReportSize);
        QCOMPARE(received.at(i).left(2), expected.at(i));
        QCOMPARE(reports.at(i).at(0).toULongLong(), 42u);
    }
    backend.closeHid();
}

void tst_EmulatedHidapiGaugeBackend::unplugWhileReadingEndsTheReader()
{
    EmulatedGauge gauge;
    gauge.plug();
    HidapiGaugeBackend backend;
    QSignalSpy reports(&backend, &GaugeBackend::inputReportReceived);
    QSignalSpy removed(&backend, &GaugeBackend::deviceRemoved);
    QVERIFY(backend.openHid(5).opened);
    gauge.queuePosition(100);
    QVERIFY(!exchange(backend, reports).isEmpty());

    QElapsedTimer clock;
    clock.start();
    gauge.unplug();
    QVERIFY(removed.wait(1000));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().toULongLong(), 5u);

    // Nothing is read after the removal; the reader is already out of its loop.
    const qsizetype readings = reports.count();
    backend.sendOutputReport(poll());
    QTest::qWait(100);
    QCOMPARE(reports.count(), readings);
    clock.restart();
    backend.closeHid();
    QVERIFY(clock.elapsed() < 500);
    QCOMPARE(HidapiReadWorker::alive(), 0);
    QCOMPARE(backend.prepareUsb().status, UsbPreparation::Status::NotFound);
    QVERIFY(!backend.openHid(6).opened);
}

void tst_EmulatedHidapiGaugeBackend::replugOpensTheNewNode()
{
    EmulatedGauge gauge;
    gauge.plug();
    HidapiGaugeBackend backend;
    QSignalSpy reports(&backend, &GaugeBackend::inputReportReceived);
    QSignalSpy removed(&backend, &GaugeBackend::deviceRemoved);
    QVERIFY(backend.openHid(1).opened);
    gauge.unplug();
    QVERIFY(removed.wait(1000));
    backend.closeHid();

    gauge.plug();
    QCOMPARE(gauge.node(), QStringLiteral("/dev/hidraw1"));
    QCOMPARE(backend.prepareUsb().status, UsbPreparation::Status::Ready);
    QVERIFY(backend.openHid(2).opened);
    gauge.queuePosition(-250);
    QCOMPARE(exchange(backend, reports).left(2), QByteArray::fromHex("fa80"));
    QCOMPARE(reports.last().first().toULongLong(), 2u);
    backend.closeHid();
}

void tst_EmulatedHidapiGaugeBackend::closingASilentGaugeIsPrompt()
{
    EmulatedGauge gauge;
    gauge.plug();
    gauge.setSilent(true);
    HidapiGaugeBackend backend;
    QSignalSpy reports(&backend, &GaugeBackend::inputReportReceived);
    QSignalSpy removed(&backend, &GaugeBackend::deviceRemoved);
    QVERIFY(backend.openHid(1).opened);
    // One at a time: the reader keeps only the latest request not yet written.
    for (int i = 1; i <= 5; ++i) {
        backend.sendOutputReport(poll());
        QTRY_COMPARE_WITH_TIMEOUT(gauge.requests().size(), i, 1000);
    }
    QCOMPARE(reports.count(), 0);
    QCOMPARE(removed.count(), 0);

    QElapsedTimer clock;
    clock.start();
    backend.closeHid();
    QVERIFY2(clock.elapsed() < 200, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(HidapiReadWorker::alive(), 0);
}

QTEST_GUILESS_MAIN(tst_EmulatedHidapiGaugeBackend)
#include "tst_EmulatedHidapiGaugeBackend.moc"
