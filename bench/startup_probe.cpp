// Start-up of the application as it launches: same delegate, same window, same event loop.
#include "startup_probe_common.h"

#include "ui/home/AppDelegate.h"

int main(int argc, char* argv[])
{
    StartupProbe probe;
    QApplication app(argc, argv);
    app.installEventFilter(&probe);
    AppDelegate delegate(app);
    return delegate.run();
}
