#include "device/HidapiReadWorker.h"

#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QWaitCondition>

#include <hidapi.h>

// The reader against a stand-in for hidapi, linked in place of the library: hid_write stalls
// until the test lets it go, as a gauge that does not take its output reports makes the
// kernel wait.
namespace {

struct StallingGauge
{
    QMutex mutex;
    QWaitCondition released;
    bool stalling = true;
    QList<QByteArray> written;
    QSemaphore writeEntered;
    int closes = 0;

    void reset()
    {
        QMutexLocker lock(&mutex);
        stalling = true;
        written.clear();
        writeEntered.acquire(writeEntered.available());
        closes = 0;
    }
    void release()
    {
        QMutexLocker lock(&mutex);
        stalling = false;
        released.wakeAll();
    }
    qsizetype writes()
    {
        QMutexLocker lock(&mutex);
        return written.size();
    }
};

StallingGauge gauge;
hid_device* const fakeDevice = reinterpret_cast<hid_device*>(&gauge);

} // namespace

int HID_API_EXPORT hid_write(hid_device*, const unsigned char* data, size_t length)
{
    QMutexLocker lock(&gauge.mutex);
    gauge.written.append(QByteArray(reinterpret_cast<const char*>(data), qsizetype(length)));
    gauge.writeEntered.release();
    // The kernel's own limit for one report, so that even a reader that never looks at its stop
    // request ends.
    if (gauge.stalling)
        gauge.released.wait(&gauge.mutex, QDeadlineTimer(5000));
    return int(length);
}

int HID_API_EXPORT hid_read_timeout(hid_device*, unsigned char*, size_t, int milliseconds)
{
    QThread::msleep(ulong(milliseconds));
    return 0;
}

void HID_API_EXPORT hid_close(hid_device*)
{
    QMutexLocker lock(&gauge.mutex);
    ++gauge.closes;
}

class tst_HidapiReadWorker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { gauge.reset(); }
    void stopDuringStalledWriteDoesNotWaitForIt();
    void onlyTheNewestPollWaits();

private:
    static QThread* startReader(HidapiReadWorker* worker)
    {
        auto* thread = new QThread;
        worker->moveToThread(thread);
        connect(thread, &QThread::started, worker, &HidapiReadWorker::run);
        thread->start();
        return thread;
    }
};

void tst_HidapiReadWorker::stopDuringStalledWriteDoesNotWaitForIt()
{
    auto* worker = new HidapiReadWorker(fakeDevice, 1);
    QThread* thread = startReader(worker);
    worker->queueWrite("poll 0");
    QVERIFY(gauge.writeEntered.tryAcquire(1, 5000));
    for (int i = 1; i <= 50; ++i)
        worker->queueWrite("poll " + QByteArray::number(i));

    // Returns while the write is still stalled, says so, and leaves the device open under it.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("gauge reader did not stop within 100 ms"));
    QVERIFY(!HidapiReadWorker::stop(thread, worker, fakeDevice, 100));
    QCOMPARE(gauge.writes(), 1);
    QCOMPARE(gauge.closes, 0);

    // Once the stalled call returns the reader looks at the stop before the next write, then
    // closes the device and goes away on its own.
    gauge.release();
    QTRY_COMPARE(gauge.closes, 1);
    QTRY_COMPARE(HidapiReadWorker::alive(), 0);
    QCOMPARE(gauge.writes(), 1);
}

void tst_HidapiReadWorker::onlyTheNewestPollWaits()
{
    auto* worker = new HidapiReadWorker(fakeDevice, 2);
    QThread* thread = startReader(worker);
    worker->queueWrite("poll 0");
    QVERIFY(gauge.writeEntered.tryAcquire(1, 5000));
    for (int i = 1; i <= 50; ++i)
        worker->queueWrite("poll " + QByteArray::number(i));
    gauge.release();
    QVERIFY(gauge.writeEntered.tryAcquire(1, 5000));

    QVERIFY(HidapiReadWorker::stop(thread, worker, fakeDevice, 5000));
    QCOMPARE(gauge.written, (QList<QByteArray>{"poll 0", "poll 50"}));
    QCOMPARE(gauge.closes, 1);
    QCOMPARE(HidapiReadWorker::alive(), 0);
}

QTEST_GUILESS_MAIN(tst_HidapiReadWorker)
#include "tst_HidapiReadWorker.moc"
