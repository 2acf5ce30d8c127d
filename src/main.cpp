#include "core/app/LaunchOptions.h"
#include "ui/home/AppDelegate.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

QString noDisplayLine(const LaunchOptions& options)
{
    return options.noDisplayLine(qEnvironmentVariable("QT_QPA_PLATFORM"),
                                 qEnvironmentVariable("DISPLAY"),
                                 qEnvironmentVariable("WAYLAND_DISPLAY"));
}

// While the application object connects to the display, Qt's own complaints are held back: a
// display that is named but cannot be reached ends the run with the program's one line instead
// of the toolkit's text and an abort.
QtMessageHandler previousHandler = nullptr;
bool connecting = false;

void connectingMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr,
                     "gemgauge: the display %s cannot be opened; run it in a desktop session, "
                     "or with QT_QPA_PLATFORM=offscreen for tests\n",
                     qPrintable(qEnvironmentVariable("DISPLAY")));
        std::_Exit(1);
    }
    if (!connecting && previousHandler)
        previousHandler(type, context, text);
}

} // namespace

int main(int argc, char* argv[])
{
    // Read before QApplication, which needs a display: --help, --version and a mistyped option
    // answer without one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const LaunchOptions options = LaunchOptions::parse(arguments);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "gemgauge: %s\nTry 'gemgauge --help'.\n", qPrintable(options.error));
        return 2;
    }
    if (options.help) {
        std::fputs(qPrintable(LaunchOptions::helpText()), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(qPrintable(LaunchOptions::versionText()), stdout);
        return 0;
    }
    // The device listing only prints: give it a platform that needs no display.
    if (options.listDevices)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else if (const QString line = noDisplayLine(options); !line.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(line));
        return 1;
    }
    qSetMessagePattern(
        QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} gemgauge[%{pid}] %{message}"));
    connecting = true;
    previousHandler = qInstallMessageHandler(connectingMessages);
    QApplication app(argc, argv);
    connecting = false;
    qInstallMessageHandler(previousHandler);
    // After the display answered: a run that cannot start prints its one line and nothing else.
    qInfo("[INFO] Print main test");
    AppDelegate delegate(app);
    return delegate.run();
}
