#include "app/AppDelegate.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} gemgauge[%{pid}] %{message}"));
    qInfo("[INFO] Print main test");
    QApplication app(argc, argv);
    AppDelegate delegate(app);
    return delegate.run();
}
