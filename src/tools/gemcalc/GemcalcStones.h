#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

// `gemcalc stones`: the stone register from the command line (add, list, search, show, export,
// import) on the same core as the Stones tool.
namespace GemcalcStones {

// arguments[0] is the program name, the rest the command's words and options. usageError
// prints the problem with the usage and gives exit code 2.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err,
        const std::function<int(const QString&)>& usageError);

QString usageLines();
QString helpParagraph();

} // namespace GemcalcStones
