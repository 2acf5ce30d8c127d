// gemcalc report FILE: the import of the report screen, for scripts. The records go to standard
// output as the Save action writes them under a "." locale, each line that could not be read to
// standard error.
#include "GemcalcTool.h"

#include "core/report/RecordListModel.h"
#include "core/report/ReportFile.h"

int GemcalcTool::runReport(const QStringList& arguments)
{
    const QStringList given = arguments.mid(1);
    if (given.size() == 1 && (given.first() == u"--help" || given.first() == u"-h")) {
        m_out << helpText();
        return 0;
    }
    if (given.size() != 1 || (given.first().startsWith(u'-') && given.first() != u"-"))
        return usageError(QStringLiteral("report takes one FILE"));
    const QString path = given.first() == u"-" ? QStringLiteral("/dev/stdin") : given.first();
    const QStringList& titles = RecordListModel::columnTitles();
    const ReportFile::ImportResult result =
        ReportFile::importCSV(path, titles, QStringLiteral(","), QStringLiteral("."));
    if (!result.ok) {
        m_err << "gemcalc: report " << path << ": " << result.error << "\n";
        return 1;
    }
    // The Save action writes the table's positions as the ids.
    for (qsizetype i = 0; i < result.records.size(); ++i)
        result.records.at(i)->id = QString::number(i + 1);
    m_out << ReportFile::makeCSVText(result.records, titles, std::nullopt, QStringLiteral(","));
    m_out.flush();
    for (const ReportFile::SkippedLine& skipped : result.skipped)
        m_err << "line " << skipped.line << ": " << skipped.reason << "\n";
    return result.skipped.isEmpty() ? 0 : 1;
}
