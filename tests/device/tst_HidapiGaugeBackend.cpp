#include "device/HidapiGaugeBackend.h"

#include <QSignalSpy>
#include <QTest>

// The real backend on a machine without the gauge: every step reports "not there" and nothing
// is left open. Skipped where a gauge is actually plugged in.
class tst_HidapiGaugeBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void withoutGaugeNothingOpens();
};

void tst_HidapiGaugeBackend::withoutGaugeNothingOpens()
{
    HidapiGaugeBackend backend;
    const UsbPreparation usb = backend.prepareUsb();
    if (usb.status != UsbPreparation::Status::NotFound)
        QSKIP("a gauge is connected to this machine");

    QSignalSpy reports(&backend, &GaugeBackend::inputReportReceived);
    const HidOpening hid = backend.openHid(1);
    QVERIFY(!hid.opened);
    QVERIFY(hid.productName.isEmpty());
    backend.sendOutputReport(QByteArray(8, '\0')); // ignored: nothing is open
    backend.closeHid();
    backend.closeHid();
    QCOMPARE(reports.count(), 0);
}

QTEST_GUILESS_MAIN(tst_HidapiGaugeBackend)
#include "tst_HidapiGaugeBackend.moc"
