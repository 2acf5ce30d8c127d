// Catalogue bytes of any shape: the loader must never crash, and what it keeps must be exactly
// what the plain reading of the format gives: lines split at every line break, the header
// dropped, quotes deleted, fields split at commas, lines of fourteen fields kept, stably sorted
// by StoneName in code-point order.
#include "core/catalogue/CatalogueLoader.h"

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QList<Gemstone> plainReading(const QString& text)
{
    QList<QString> lines{QString()};
    for (QChar c : text) {
        if (isLineBreak(c))
            lines.append(QString());
        else
            lines.last().append(c);
    }
    QList<Gemstone> stones;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = QString(lines[i]).remove(u'"').split(u',');
        if (f.size() == 14)
            stones.append(Gemstone{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9],
                                   f[10], f[11], f[12], f[13]});
    }
    std::stable_sort(stones.begin(), stones.end(), [](const Gemstone& a, const Gemstone& b) {
        return a.StoneName.toUcs4() < b.StoneName.toUcs4();
    });
    return stones;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<Gemstone> stones = CatalogueLoader::loadFromData(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError()) {
        if (!stones.isEmpty())
            std::abort(); // text that is not UTF-8 is refused whole
        return 0;
    }
    if (stones != plainReading(text))
        std::abort();
    return 0;
}
