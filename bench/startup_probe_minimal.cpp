// The comparison for startup_probe: the smallest Qt Widgets program that shows a window.
#include "startup_probe_common.h"

#include <QLabel>

int main(int argc, char* argv[])
{
    StartupProbe probe;
    QApplication app(argc, argv);
    app.installEventFilter(&probe);
    QLabel window(QStringLiteral("Hello"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
