#include "ui/home/AppDelegate.h"

#include <QApplication>

#include <algorithm>
#include <string_view>

int main(int argc, char* argv[])
{
    // The device listing only prints: give it a platform that needs no display.
    if (std::find(argv + 1, argv + argc, std::string_view("--list-devices")) != argv + argc)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qSetMessagePattern(
        QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} gemgauge[%{pid}] %{message}"));
    qInfo("[INFO] Print main test");
    QApplication app(argc, argv);
    AppDelegate delegate(app);
    return delegate.run();
}
