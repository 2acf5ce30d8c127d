#include "CheckedCatalogue.h"

#include "core/base/BoundedFile.h"
#include "core/catalogue/CatalogueLoader.h"

#include <QStringDecoder>

namespace CheckedCatalogue {

namespace {
constexpr int entryFieldCount = 14;
}

std::optional<QList<Gemstone>> load(const QString& path, QString& reason)
{
    const BoundedFile::Result read = BoundedFile::read(path, CatalogueLoader::maxFileSize);
    if (!read.ok()) {
        reason = read.error;
        return std::nullopt;
    }
    const QByteArray& bytes = read.bytes;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError()) {
        reason = QStringLiteral("not UTF-8 text");
        return std::nullopt;
    }
    // The loader keeps only entries of fourteen fields; here a line that has another count is
    // the reason the file is refused.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines.at(i);
        line.remove(u'"');
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype fields = line.count(u',') + 1;
        if (fields != entryFieldCount) {
            reason = QStringLiteral("line %1 has %2 fields, expected %3")
                         .arg(i + 1)
                         .arg(fields)
                         .arg(entryFieldCount);
            return std::nullopt;
        }
    }
    QList<Gemstone> stones = CatalogueLoader::parse(text);
    if (stones.isEmpty()) {
        reason = QStringLiteral("no gemstone entries");
        return std::nullopt;
    }
    return stones;
}

} // namespace CheckedCatalogue
