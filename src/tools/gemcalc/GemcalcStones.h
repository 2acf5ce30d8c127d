#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// `gemcalc stones`: the stone register from the command line (add, list, search, show, export,
// import) on the same core as the Stones tool.
namespace GemcalcStones {

// arguments[0] is the program name, the rest the command's words and options. A usage problem
// is one line on err and a pointer to the command's help, exit code 2.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

QString usageLines();
QString helpParagraph();

} // namespace GemcalcStones
