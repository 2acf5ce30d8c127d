#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

class Catalogue;

// `gemcalc identify`: ranks the catalogue against the properties given and prints the best
// candidates, one "candidate: NAME<TAB>SCORE" line each, best first.
namespace GemcalcIdentify {

// arguments[0] is the program name, the rest the command's options. usageError prints the
// problem with the usage and gives exit code 2.
int run(const QStringList& arguments, const std::function<const Catalogue&()>& catalogue,
        QTextStream& out, const std::function<int(const QString&)>& usageError,
        const std::function<bool(const QString&)>& useCatalogue);

QString usageLine();
QString helpParagraph();

} // namespace GemcalcIdentify
