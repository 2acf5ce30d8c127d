#include "GemcalcTool.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// The domain's diagnostic console lines are for the application's console; the tool's standard
// error carries only its own messages and real warnings.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    QTextStream(stderr) << message << Qt::endl;
}

} // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(quietMessages);
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    GemcalcTool tool(out, err);
    const int code = tool.run(QCoreApplication::arguments());
    out.flush();
    err.flush();
    return code;
}
