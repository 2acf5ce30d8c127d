#include "device/SimulatedGaugeBackend.h"

#include "device/HIDDeviceConnector.h"

#include <QMetaObject>

#include <algorithm>
#include <cstdlib>

SimulatedGaugeBackend::SimulatedGaugeBackend(QObject* parent) : GaugeBackend(parent)
{
    m_thread.setObjectName(QStringLiteral("SimulatedGauge"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

SimulatedGaugeBackend::~SimulatedGaugeBackend()
{
    m_thread.quit();
    m_thread.wait();
    delete m_worker; // its thread has finished, so nothing of it can still run
}

QByteArray SimulatedGaugeBackend::encodeReport(int hundredths)
{
    const int magnitude = std::min(std::abs(hundredths), MaxMagnitude);
    QByteArray report(HIDDeviceConnector::ReportLength, '\0');
    report[0] = char(magnitude & 0xFF);
    report[1] = char(((magnitude >> 8) & 0x7F) | (hundredths < 0 ? 0x80 : 0x00));
    return report;
}

UsbPreparation SimulatedGaugeBackend::prepareUsb()
{
    if (!m_usbResults.isEmpty())
        return m_usbResults.takeFirst();
    UsbPreparation result;
    result.status = m_plugged ? UsbPreparation::Status::Ready : UsbPreparation::Status::NotFound;
    return result;
}

HidOpening SimulatedGaugeBackend::openHid(quint64 session)
{
    closeHid();
    HidOpening result;
    if (!m_plugged)
        return result;
    m_session = session;
    result.opened = true;
    result.productName = m_productName;
    Q_EMIT openChanged(true);
    return result;
}

void SimulatedGaugeBackend::sendOutputReport(const QByteArray& report)
{
    if (!isOpen())
        return;
    {
        QMutexLocker lock(&m_outputMutex);
        m_outputReports.append(report);
    }
    Q_EMIT outputReportReceived(report);
}

void SimulatedGaugeBackend::closeHid()
{
    if (!isOpen())
        return;
    m_session = 0;
    Q_EMIT openChanged(false);
}

void SimulatedGaugeBackend::setPlugged(bool plugged)
{
    if (plugged == m_plugged)
        return;
    m_plugged = plugged;
    if (!plugged && isOpen()) {
        const quint64 session = m_session;
        QMetaObject::invokeMethod(
            m_worker, [this, session] { Q_EMIT deviceRemoved(session); }, Qt::QueuedConnection);
    }
    Q_EMIT pluggedChanged(plugged);
}

void SimulatedGaugeBackend::setPosition(int hundredths)
{
    m_position = std::clamp(hundredths, -MaxMagnitude, MaxMagnitude);
}

void SimulatedGaugeBackend::measure()
{
    sendFromWorker(encodeReport(m_position));
}

void SimulatedGaugeBackend::injectReport(const QByteArray& report)
{
    sendFromWorker(report);
}

// The signal is emitted on the worker thread, so the connector receives it through a queued
// connection exactly as it receives a real gauge's reports.
void SimulatedGaugeBackend::sendFromWorker(const QByteArray& report)
{
    if (!m_plugged || !isOpen())
        return;
    const quint64 session = m_session;
    QMetaObject::invokeMethod(
        m_worker, [this, session, report] { Q_EMIT inputReportReceived(session, report); },
        Qt::QueuedConnection);
}

void SimulatedGaugeBackend::queueUsbPreparations(const QList<UsbPreparation>& results)
{
    m_usbResults.append(results);
}

QList<QByteArray> SimulatedGaugeBackend::outputReports() const
{
    QMutexLocker lock(&m_outputMutex);
    return m_outputReports;
}

void SimulatedGaugeBackend::clearOutputReports()
{
    QMutexLocker lock(&m_outputMutex);
    m_outputReports.clear();
}

void SimulatedGaugeBackend::waitForWorker()
{
    QMetaObject::invokeMethod(
        m_worker, [] {}, Qt::BlockingQueuedConnection);
}
