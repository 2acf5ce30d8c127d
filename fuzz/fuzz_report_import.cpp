// Report files picked by the user. Besides not crashing: what the import reads, saved again
// and read back, must come back unchanged (nothing lost on a save after an import), and every
// record-bearing line is either read or listed as skipped.
#include "core/report/RecordListModel.h"
#include "core/report/ReportFile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // First byte picks the separator, as the locale would.
    const QString separator = (data[0] & 1) ? QStringLiteral(";") : QStringLiteral(",");
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QStringList& titles = RecordListModel::columnTitles();

    const QString text = ReportFile::decodeText(bytes);
    (void)ReportFile::headingFromPath(text.left(256));
    if (!ReportFile::notTextReason(text).isEmpty())
        return 0;
    const ReportFile::ParseResult read = ReportFile::parse(text, titles, separator);
    if (!read.error.isEmpty())
        return 0;
    if (read.records.size() + read.skipped.size() != read.lineCount)
        std::abort();

    // The saved text is the application's own: it is read without the gate for outside files.
    const QString saved = ReportFile::makeCSVText(read.records, titles, std::nullopt, separator);
    const ReportFile::ParseResult again =
        ReportFile::parse(ReportFile::decodeText(saved.toUtf8()), titles, separator);
    if (!again.skipped.isEmpty() || again.records.size() != read.records.size())
        std::abort();
    for (qsizetype i = 0; i < read.records.size(); ++i) {
        for (int f = 0; f < recordFieldCount; ++f) {
            const auto field = static_cast<RecordField>(f);
            if (read.records.at(i)->text(field) != again.records.at(i)->text(field))
                std::abort();
        }
    }
    return 0;
}
