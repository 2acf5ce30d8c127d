#pragma once

#include <QString>
#include <QStringList>

// The application's command line, read before any window or display exists, so that --help and
// a mistyped option answer on a machine without one.
struct LaunchOptions
{
    bool help = false;
    bool version = false;
    bool listDevices = false;
    bool watch = false;
    bool simulatedGauge = false;
    bool noRecordBook = false;
    // "Unknown option 'simulated-guage'.": the run stops with it (exit code 2). The options
    // the parser knows are set beside it.
    QString error;
    // Qt's -platform option, when given (it overrides QT_QPA_PLATFORM).
    QString platform;

    // arguments[0] is the program. Qt's own options (-platform, -style, …) are let through.
    static LaunchOptions parse(const QStringList& arguments);
    // The usage and the options, for --help.
    static QString helpText();
    // "gemgauge 1.0.0" and a newline, for --version.
    static QString versionText();
    // The one console line for a start without a display, or empty when a window can be opened
    // as far as the environment tells: X11 and Wayland need their server's address, which Qt
    // would otherwise miss by aborting. platformVariable is QT_QPA_PLATFORM.
    QString noDisplayLine(const QString& platformVariable, const QString& display,
                          const QString& waylandDisplay) const;
};
