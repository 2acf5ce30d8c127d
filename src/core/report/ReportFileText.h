#pragma once

#include "core/report/ReportFile.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringView>

#include <functional>
#include <optional>

// The import's reading of a report file's bytes as text: in pieces, never the whole file at once,
// with the encoding found and the file judged text or not before anything is built from it.
namespace ReportFileText {

// Read in pieces of this many bytes.
inline constexpr qint64 pieceBytes = 1 << 20;

// Replaces unpaired surrogates, which no encoder can write back, with U+FFFD, from `from` on.
// A high surrogate at the very end is left for the next piece to pair when more text follows.
void replaceLoneSurrogates(QString& text, qsizetype from = 0, bool moreFollows = false);

// What tells a text from a binary file, counted over the text a piece at a time.
class TextCheck
{
public:
    void add(QStringView text);
    // Why the text so far is not a report file's text, or empty.
    QString reason() const;

private:
    bool m_nul = false;
    qsizetype m_controls = 0;
    qsizetype m_size = 0;
};

// The encoding the file's first bytes name: a byte-order mark, or UTF-16 known by its zero bytes;
// nothing for text that is to be taken as UTF-8 (or Windows-1252 when it is not).
std::optional<QStringConverter::Encoding> markedEncoding(QByteArrayView start);

// How the file's bytes become text.
struct TextEncoding
{
    // Named by a byte-order mark, or UTF-16 known by its zero bytes.
    std::optional<QStringConverter::Encoding> marked;
    bool windows1252 = false;

    QStringDecoder decoder() const;
};

// The first reading of a file: its encoding, whether it is text at all, and its length within
// the limit, all before anything is built from it.
struct Scan
{
    QString error;
    bool cancelled = false;
    TextEncoding encoding;
    qint64 bytes = 0;
};

// Reads the device from the start to its end and back to the start; progress hears 0 to 20.
Scan scan(QIODevice& device, qint64 limit, const ReportFile::Progress& progress);

// The file's text, decoded a piece at a time after the scan.
class DecodedFile
{
public:
    DecodedFile(QIODevice& device, const Scan& scanned);

    // Appends at least `atLeast` characters (fewer only at the end); false when nothing was left.
    bool append(QString& text, qsizetype atLeast);
    int percent() const { return int(100 * (m_total - m_left) / m_total); }
    // Why the reading stopped short, or empty.
    const QString& error() const { return m_error; }

private:
    QIODevice& m_device;
    QStringDecoder m_decoder;
    qint64 m_left;
    qint64 m_total;
    QString m_error;
};

// The text being parsed, as much of it as the record being read needs: the whole text, or a
// window over a file that moves on as records are taken from it.
class TextWindow
{
public:
    // Appends at least `atLeast` characters to the text (fewer only at the end); false when
    // nothing is left.
    using More = std::function<bool(QString& text, qsizetype atLeast)>;

    explicit TextWindow(QStringView whole) : m_text(whole), m_total(whole.size()), m_ended(true) {}
    TextWindow(More more, std::function<int()> percent)
        : m_more(std::move(more)), m_percent(std::move(percent))
    {
    }

    QStringView rest() const { return m_text.sliced(m_pos); }
    bool ended() const { return m_ended; }
    bool hadText() const { return !m_text.isEmpty() || m_taken > 0; }
    void take(qsizetype count)
    {
        m_pos += count;
        m_taken += count;
    }
    // How far the reading has gone, 0 to 100.
    int percent() const;
    // More text after the rest: at least as much again as the rest holds, so that a record
    // that spans many pieces is read again only a few times.
    void more();

private:
    More m_more;
    std::function<int()> m_percent;
    QString m_buffer;
    QStringView m_text;
    qsizetype m_pos = 0;
    qsizetype m_taken = 0;
    qsizetype m_total = 0;
    bool m_ended = false;
};

} // namespace ReportFileText
