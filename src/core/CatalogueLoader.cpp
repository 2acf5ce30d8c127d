#include "core/CatalogueLoader.h"

#include <QDebug>
#include <QFile>
#include <QStringDecoder>
#include <QStringView>

#include <algorithm>
#include <optional>

namespace {

constexpr int kFieldCount = 14;

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A: // LF
    case 0x000B: // vertical tab
    case 0x000C: // form feed
    case 0x000D: // CR: a CR LF pair ends two lines, the second one empty
    case 0x0085: // NEL
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

// Maps a UTF-16 code unit so that unit order equals code-point order: surrogates (D800-DFFF) encode
// code points above FFFF and must sort after E000-FFFF.
char16_t codePointOrderKey(char16_t unit)
{
    if (unit >= 0xE000)
        return char16_t(unit - 0x800);
    if (unit >= 0xD800)
        return char16_t(unit + 0x2000);
    return unit;
}

bool lessByCodePoint(const QString& a, const QString& b)
{
    return std::lexicographical_compare(
        a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size(),
        [](char16_t x, char16_t y) { return codePointOrderKey(x) < codePointOrderKey(y); });
}

std::optional<Gemstone> gemstoneFromLine(QStringView line)
{
    QString text = line.toString();
    text.remove(QLatin1Char('"'));
    const QStringList f = text.split(QLatin1Char(','));
    if (f.size() != kFieldCount)
        return std::nullopt;
    return Gemstone{f[0], f[1], f[2], f[3],  f[4],  f[5],  f[6],
                    f[7], f[8], f[9], f[10], f[11], f[12], f[13]};
}

void logError(const QString& description)
{
    qInfo().noquote() << description;
}

} // namespace

namespace CatalogueLoader {

QList<Gemstone> parse(const QString& text)
{
    QList<Gemstone> stones;
    const QStringView all(text);
    qsizetype lineStart = 0;
    bool firstLine = true;
    for (qsizetype i = 0; i <= all.size(); ++i) {
        if (i < all.size() && !isLineBreak(all[i]))
            continue;
        const QStringView line = all.mid(lineStart, i - lineStart);
        lineStart = i + 1;
        if (firstLine) {
            firstLine = false;
            continue;
        }
        if (auto stone = gemstoneFromLine(line))
            stones.append(std::move(*stone));
    }
    std::stable_sort(stones.begin(), stones.end(), [](const Gemstone& a, const Gemstone& b) {
        return lessByCodePoint(a.StoneName, b.StoneName);
    });
    return stones;
}

QList<Gemstone> loadFromData(const QByteArray& data)
{
    // Stateless: a sequence cut off at the end is an error, not state kept for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(data);
    if (decoder.hasError()) {
        logError(QStringLiteral("The catalogue is not valid UTF-8 text."));
        return {};
    }
    return parse(text);
}

QList<Gemstone> loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logError(QStringLiteral("Cannot open the catalogue %1: %2").arg(path, file.errorString()));
        return {};
    }
    // A sequential or growing file may report a wrong size, so the bound also applies to what is
    // read.
    const QByteArray data = file.size() > maxFileSize ? QByteArray() : file.read(maxFileSize + 1);
    if (file.size() > maxFileSize || data.size() > maxFileSize) {
        logError(QStringLiteral("The catalogue %1 is larger than %2 bytes and was not read.")
                     .arg(path)
                     .arg(maxFileSize));
        return {};
    }
    if (file.error() != QFileDevice::NoError) {
        logError(QStringLiteral("Cannot read the catalogue %1: %2").arg(path, file.errorString()));
        return {};
    }
    return loadFromData(data);
}

} // namespace CatalogueLoader
