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
    const QString separator = QStringLiteral(",");
    // Each record is written as it is read, so that a long file is never held whole; only a list
    // with refined columns waits to the end, where its records tell whether any has a value.
    QList<RecordPtr> held;
    bool holding = false;
    qsizetype written = 0;
    QString line;
    ReportFile::RecordSink sink;
    sink.begin = [&](bool refinedColumns) {
        holding = refinedColumns;
        if (!holding)
            m_out << ReportFile::headerLine(titles, separator, false);
    };
    // The Save action writes the table's positions as the ids.
    sink.take = [&](const RecordPtr& record) {
        record->setId(QString::number(++written));
        if (holding) {
            held.append(record);
            return;
        }
        line.clear();
        ReportFile::appendRecordLine(line, *record, separator, false);
        m_out << line;
    };
    const ReportFile::ImportResult result =
        ReportFile::importCSV(path, titles, separator, QStringLiteral("."), {}, sink);
    if (!result.ok) {
        m_err << "gemcalc: report " << path << ": " << result.error << "\n";
        return 1;
    }
    if (holding)
        m_out << ReportFile::makeCSVText(held, titles, std::nullopt, separator);
    m_out.flush();
    for (const ReportFile::SkippedLine& skipped : result.skipped)
        m_err << "line " << skipped.line << ": " << skipped.reason << "\n";
    return result.skipped.isEmpty() ? 0 : 1;
}
