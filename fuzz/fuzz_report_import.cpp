// Report files picked by the user. Besides not crashing: what the import reads, saved again
// and read back, must come back unchanged (nothing lost on a save after an import).
#include "core/RecordListModel.h"
#include "core/ReportFile.h"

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
    const QList<RecordPtr> records = ReportFile::parseRecords(text, titles, separator);
    (void)ReportFile::headingFromPath(text.left(256));

    const QString saved = ReportFile::makeCSVText(records, titles, std::nullopt, separator);
    const QList<RecordPtr> again =
        ReportFile::parseRecords(ReportFile::decodeText(saved.toUtf8()), titles, separator);
    if (again.size() != records.size())
        std::abort();
    for (qsizetype i = 0; i < records.size(); ++i) {
        for (int f = 0; f < recordFieldCount; ++f) {
            const auto field = static_cast<RecordField>(f);
            if (records.at(i)->text(field) != again.at(i)->text(field))
                std::abort();
        }
    }
    return 0;
}
