#pragma once

// Start-up measurement shared by startup_probe (the application) and startup_probe_minimal (a
// bare Qt Widgets window). bench/run passes the launch moment in GEMGAUGE_PROBE_LAUNCH_NS
// (nanoseconds since the epoch); once the first frame of a top-level window is painted and on
// screen the probe notes the time since launch, waits a second of idle time, prints one line and
// quits the event loop:
//   startup_ms=<milliseconds> rss_kib=<resident set size>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

class StartupProbe : public QObject
{
public:
    explicit StartupProbe(QObject* parent = nullptr) : QObject(parent)
    {
        const qint64 launch = qEnvironmentVariable("GEMGAUGE_PROBE_LAUNCH_NS").toLongLong();
        m_launchNs = launch > 0 ? launch : nowNs();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_shown && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            m_shown = true;
            // The window's own Paint comes before its children are drawn and the frame is
            // flushed: the frame is complete when the event loop next gets control.
            QMetaObject::invokeMethod(this, &StartupProbe::framePainted, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void framePainted()
    {
        const double startupMs = double(nowNs() - m_launchNs) / 1e6;
        QTimer::singleShot(1000, this, [startupMs] {
            std::printf("startup_ms=%.1f rss_kib=%lld\n", startupMs, residentKib());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }

    static qint64 nowNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    static long long residentKib()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    }

    qint64 m_launchNs = 0;
    bool m_shown = false;
};
