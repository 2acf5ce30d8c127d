#include "core/report/ReportFileText.h"

#include "core/base/BoundedFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>

#include <algorithm>

namespace ReportFileText {

namespace {

// The number of bytes at the end that begin a UTF-8 sequence the next piece completes.
qsizetype unfinishedUtf8(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, bytes.size()); ++back) {
        const uchar c = uchar(bytes[bytes.size() - back]);
        if ((c & 0xC0) == 0x80)
            continue;
        const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// Appends the decoded bytes to text, which grows only by what they decode to.
void decodeInto(QStringDecoder& decoder, QByteArrayView bytes, QString& text)
{
    const qsizetype at = text.size();
    text.resize(at + decoder.requiredSpace(bytes.size()));
    const QChar* end = decoder.appendToBuffer(text.data() + at, bytes);
    text.truncate(end - text.constData());
}

// UTF-16 written without a byte-order mark (some spreadsheets' "Unicode text") shows as a zero
// byte beside nearly every Latin character, always on the same side of the pair; UTF-8 text and
// Windows-1252 text hold no zero bytes at all.
std::optional<QStringConverter::Encoding> unmarkedUtf16(QByteArrayView start)
{
    const qsizetype pairs = start.size() / 2;
    if (pairs < 2)
        return std::nullopt;
    qsizetype zeroFirst = 0;
    qsizetype zeroSecond = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        zeroFirst += start[2 * i] == 0;
        zeroSecond += start[2 * i + 1] == 0;
    }
    if (zeroSecond * 2 >= pairs && zeroFirst * 8 < zeroSecond)
        return QStringConverter::Utf16LE;
    if (zeroFirst * 2 >= pairs && zeroSecond * 8 < zeroFirst)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

bool readFailed(const QIODevice& device)
{
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    return file && file->error() != QFileDevice::NoError;
}

} // namespace

std::optional<QStringConverter::Encoding> markedEncoding(QByteArrayView start)
{
    if (auto marked =
            QStringConverter::encodingForData(start.first(std::min<qsizetype>(4, start.size()))))
        return marked;
    return unmarkedUtf16(start);
}

void replaceLoneSurrogates(QString& text, qsizetype from, bool moreFollows)
{
    const QChar* begin = text.constData();
    const QChar* end = begin + text.size();
    const QChar* found = std::find_if(begin + from, end, [](QChar c) { return c.isSurrogate(); });
    if (found == end)
        return;
    const qsizetype n = text.size();
    QChar* out = text.data();
    for (qsizetype i = found - begin; i < n; ++i) {
        if (out[i].isHighSurrogate() && i + 1 < n && out[i + 1].isLowSurrogate())
            ++i;
        else if (out[i].isHighSurrogate() && i + 1 == n && moreFollows)
            break;
        else if (out[i].isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
}

void TextCheck::add(QStringView text)
{
    m_nul = m_nul || text.contains(QChar(u'\0'));
    // A branch-free count over blocks, in 32-bit lanes, that the compiler turns into vector code.
    const char16_t* units = text.utf16();
    for (qsizetype left = text.size(); left > 0;) {
        const qsizetype block = std::min<qsizetype>(left, 1 << 20);
        quint32 count = 0;
        for (qsizetype i = 0; i < block; ++i) {
            const quint32 u = units[i];
            count +=
                quint32(u < 0x20) & quint32(u != u'\t') & quint32(u != u'\n') & quint32(u != u'\r');
            count += quint32(u - 0x7F < 0x21);
        }
        m_controls += count;
        units += block;
        left -= block;
    }
    m_size += text.size();
}

QString TextCheck::reason() const
{
    if (m_nul)
        return QStringLiteral("it is not a text file (it holds NUL characters)");
    // Text a person or a spreadsheet wrote has next to no control characters.
    if (m_controls * 10 > m_size)
        return QStringLiteral("it is not a text file (it is mostly non-printing characters)");
    return QString();
}

QStringDecoder TextEncoding::decoder() const
{
    if (marked)
        return QStringDecoder(*marked);
    if (!windows1252)
        return QStringDecoder(QStringConverter::Utf8);
    QStringDecoder windows("windows-1252");
    return windows.isValid() ? std::move(windows) : QStringDecoder(QStringConverter::Latin1);
}

Scan scan(QIODevice& device, qint64 limit, const ReportFile::Progress& progress)
{
    Scan result;
    const qint64 total = std::max<qint64>(device.size(), 1);
    // A byte-order mark names the encoding, or the zero bytes of UTF-16 without one; otherwise
    // UTF-8, and text that is not valid UTF-8 is taken as Windows-1252, the usual encoding of a
    // spreadsheet's "CSV" on Western systems.
    result.encoding.marked = markedEncoding(device.peek(4096));
    for (;;) {
        const bool checkUtf8 = !result.encoding.marked && !result.encoding.windows1252;
        QStringDecoder decoder = result.encoding.decoder();
        TextCheck check;
        QString text;
        QByteArray unfinished;
        bool utf8 = true;
        qint64 read = 0;
        for (;;) {
            const QByteArray piece = device.read(std::min(pieceBytes, limit + 1 - read));
            if (piece.isEmpty())
                break;
            read += piece.size();
            if (read > limit) {
                result.error = QStringLiteral("larger than %1").arg(BoundedFile::sizeText(limit));
                return result;
            }
            if (progress && !progress(int(std::min<qint64>(20, 20 * read / total)))) {
                result.cancelled = true;
                return result;
            }
            if (checkUtf8 && utf8) {
                const QByteArray whole = unfinished + piece;
                const qsizetype open = unfinishedUtf8(whole);
                utf8 = QByteArrayView(whole).chopped(open).isValidUtf8();
                unfinished = whole.right(open);
            }
            text.clear();
            decodeInto(decoder, piece, text);
            check.add(text);
        }
        if (readFailed(device) || !device.reset()) {
            result.error = device.errorString();
            return result;
        }
        if (checkUtf8 && !(utf8 && unfinished.isEmpty())) {
            result.encoding.windows1252 = true;
            continue;
        }
        result.error = check.reason();
        result.bytes = read;
        return result;
    }
}

DecodedFile::DecodedFile(QIODevice& device, const Scan& scanned)
    : m_device(device), m_decoder(scanned.encoding.decoder()), m_left(scanned.bytes),
      m_total(std::max<qint64>(scanned.bytes, 1))
{
}

bool DecodedFile::append(QString& text, qsizetype atLeast)
{
    const qsizetype start = text.size();
    // A high surrogate left at the end last time is paired or replaced now.
    const qsizetype from = start > 0 && text.at(start - 1).isHighSurrogate() ? start - 1 : start;
    while (text.size() - start < atLeast && m_left > 0) {
        const QByteArray piece = m_device.read(std::min(pieceBytes, m_left));
        if (piece.isEmpty()) {
            if (readFailed(m_device))
                m_error = m_device.errorString();
            m_left = 0;
            break;
        }
        m_left -= piece.size();
        decodeInto(m_decoder, piece, text);
    }
    replaceLoneSurrogates(text, from, m_left > 0);
    return text.size() > start || m_left > 0;
}

int TextWindow::percent() const
{
    if (m_percent)
        return m_percent();
    return m_total > 0 ? int(100 * m_pos / m_total) : 100;
}

void TextWindow::more()
{
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    if (!m_more(m_buffer, std::max<qsizetype>(pieceBytes, m_buffer.size())))
        m_ended = true;
    m_text = m_buffer;
}

} // namespace ReportFileText
