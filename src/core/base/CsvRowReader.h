#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <type_traits>
#include <vector>

// Reads CSV records (RFC 4180) from text at hand, one record at a time: one line, or more when a
// quoted value holds line breaks. A value is quoted only when its first character is a quote; a
// quote anywhere else in an unquoted value is text ("red"ish" is the value red"ish). LF, CR LF and
// a lone CR each end a line. Values point into the text, or into the owned strings when they had
// to be rebuilt (doubled quotes, text after a closing quote).
//
// Works on decoded text (QStringView) and on UTF-8 bytes (QByteArrayView) alike: every character
// it looks for is ASCII, which no byte of a multi-byte UTF-8 sequence can be.
template <typename View, typename Owned> class CsvRowReader
{
public:
    using Char = std::remove_cv_t<std::remove_pointer_t<decltype(std::declval<View>().data())>>;
    using Fields = QVarLengthArray<View, 16>;

    // Blank: an empty line. OpenQuote: the text ended inside a quoted value (only its first line
    // is taken). TextAfterQuote: a closing quote followed by more than the separator or the line's
    // end, which RFC 4180 does not allow (read as text after the value when blanks are trimmed).
    enum class Status { Read, Blank, OpenQuote, TextAfterQuote };
    // Trimmed: spaces and tabs around a value (and before its opening quote) are dropped, as a
    // spreadsheet's padded columns need. Kept: every character belongs to its value.
    enum class Blanks { Kept, Trimmed };

    CsvRowReader(View text, qsizetype line, Blanks blanks = Blanks::Kept)
        : m_begin(text.data()), m_pos(text.data()), m_end(text.data() + text.size()), m_line(line),
          m_trim(blanks == Blanks::Trimmed)
    {
    }

    // The line the next record starts on.
    qsizetype line() const { return m_line; }
    qsizetype consumed() const { return m_pos - m_begin; }
    // The record read may go on in text not yet at hand: it ended where the text ends, or its
    // quote was not closed before that.
    bool mayContinue(Status status) const { return status == Status::OpenQuote || m_pos >= m_end; }

    Status read(Char separator, Fields& fields, std::vector<Owned>& owned)
    {
        fields.clear();
        owned.clear();
        const Char* p = m_pos;
        const qsizetype startLine = m_line;
        if (p < m_end && isLineBreak(*p)) {
            m_pos = skipLineBreak(p);
            return Status::Blank;
        }
        bool strayText = false;
        for (;;) {
            const Char* q = p;
            while (m_trim && q < m_end && isBlank(*q))
                ++q;
            if (q < m_end && *q == u'"') {
                const Char* inner = ++q;
                bool doubled = false;
                for (;; ++q) {
                    if (q == m_end) {
                        // Not closed: only this line is lost, reading goes on at the next one.
                        m_line = startLine;
                        const Char* next = m_pos;
                        while (next < m_end && !isLineBreak(*next))
                            ++next;
                        m_pos = next < m_end ? skipLineBreak(next) : m_end;
                        return Status::OpenQuote;
                    }
                    if (*q == u'"') {
                        if (q + 1 < m_end && q[1] == u'"') {
                            doubled = true;
                            ++q;
                            continue;
                        }
                        break;
                    }
                    if (*q == u'\n' || (*q == u'\r' && !(q + 1 < m_end && q[1] == u'\n')))
                        ++m_line;
                }
                View value(inner, q - inner);
                const Char* rest = ++q;
                while (q < m_end && *q != separator && !isLineBreak(*q))
                    ++q;
                const View tail = trimmed(View(rest, q - rest));
                strayText = strayText || !View(rest, q - rest).isEmpty();
                if (doubled || !tail.isEmpty()) {
                    Owned rebuilt;
                    rebuilt.reserve(value.size() + tail.size());
                    for (qsizetype i = 0; i < value.size(); ++i) {
                        rebuilt.append(value[i]);
                        if (value[i] == u'"')
                            ++i; // the second of a doubled pair
                    }
                    rebuilt.append(tail);
                    owned.push_back(std::move(rebuilt));
                    value = owned.back();
                }
                fields.append(trimmed(value));
            } else {
                while (q < m_end && *q != separator && !isLineBreak(*q))
                    ++q;
                fields.append(trimmed(View(p, q - p)));
            }
            p = q;
            if (p < m_end && *p == separator) {
                ++p;
                continue;
            }
            m_pos = p < m_end ? skipLineBreak(p) : m_end;
            return strayText && !m_trim ? Status::TextAfterQuote : Status::Read;
        }
    }

private:
    static bool isBlank(Char c) { return c == u' ' || c == u'\t'; }
    static bool isLineBreak(Char c) { return c == u'\n' || c == u'\r'; }

    View trimmed(View value) const
    {
        if (!m_trim)
            return value;
        qsizetype begin = 0;
        qsizetype end = value.size();
        while (begin < end && isBlank(value[begin]))
            ++begin;
        while (end > begin && isBlank(value[end - 1]))
            --end;
        return value.sliced(begin, end - begin);
    }

    // A CR LF pair is one line break.
    const Char* skipLineBreak(const Char* p)
    {
        ++m_line;
        if (*p == u'\r' && p + 1 < m_end && p[1] == u'\n')
            return p + 2;
        return p + 1;
    }

    const Char* m_begin;
    const Char* m_pos;
    const Char* m_end;
    qsizetype m_line;
    bool m_trim;
};

// Over decoded text, and over UTF-8 bytes.
using CsvTextRows = CsvRowReader<QStringView, QString>;
using CsvByteRows = CsvRowReader<QByteArrayView, QByteArray>;
