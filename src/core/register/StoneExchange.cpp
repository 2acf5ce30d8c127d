#include "core/register/StoneExchange.h"

#include "core/base/BoundedFile.h"
#include "core/base/CsvRowReader.h"
#include "core/base/CsvSafeText.h"
#include "core/register/StoneCheck.h"
#include "core/register/StoneFields.h"
#include "core/report/ReportFileText.h"

#include <QFileDevice>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <optional>
#include <vector>

namespace {

// Read in pieces of this many bytes.
constexpr qint64 pieceBytes = 256 * 1024;

// The file's text as UTF-8 bytes, a piece at a time: UTF-8 as it is (a byte-order mark left
// out), UTF-16 (marked, or known by its zero bytes as the report import knows it) re-encoded.
class Utf8Pieces
{
public:
    explicit Utf8Pieces(QIODevice& device) : m_device(device)
    {
        const QByteArray start = device.peek(4096);
        const auto marked = ReportFileText::markedEncoding(start);
        if (marked && *marked != QStringConverter::Utf8)
            m_decoder.emplace(*marked);
        else if (start.startsWith("\xEF\xBB\xBF"))
            device.skip(3);
    }

    // Appends the next piece; false at the end of the file or when it cannot be read (error()
    // then says why: a read that failed, a cancel among them, is never the file's end).
    bool append(QByteArray& bytes)
    {
        QByteArray piece(pieceBytes, Qt::Uninitialized);
        const qint64 got = m_device.read(piece.data(), pieceBytes);
        if (got <= 0) {
            const auto* file = qobject_cast<const QFileDevice*>(&m_device);
            if (got < 0)
                m_error = m_device.errorString();
            else if (file && file->error() != QFileDevice::NoError)
                m_error = file->errorString();
            return false;
        }
        piece.truncate(got);
        if (m_decoder)
            bytes += QString(m_decoder->decode(piece)).toUtf8();
        else
            bytes += piece;
        return true;
    }

    const QString& error() const { return m_error; }

private:
    QIODevice& m_device;
    std::optional<QStringDecoder> m_decoder;
    QString m_error;
};

// The file's records or lines in order, each within maxLineBytes: bytes held are at most one
// such line and one piece, whatever the file.
class BoundedLines
{
public:
    enum class Next { Taken, TooLong, End };

    explicit BoundedLines(QIODevice& device) : m_pieces(device) {}

    // The next CSV record (one line, or more inside quotes).
    Next record(CsvByteRows::Status& status, CsvByteRows::Fields& fields,
                std::vector<QByteArray>& owned)
    {
        for (;;) {
            if (m_pos == m_bytes.size() && !fill())
                return Next::End;
            CsvByteRows reader(rest(), m_line);
            status = reader.read(',', fields, owned);
            if (!m_ended && reader.mayContinue(status)) {
                if (rest().size() > StoneExchange::maxLineBytes)
                    return tooLong(true);
                fill();
                continue;
            }
            if (reader.consumed() > StoneExchange::maxLineBytes + 2) // its line break aside
                return tooLong(true);
            m_taken = rest().first(reader.consumed());
            m_lineTaken = m_line;
            m_pos += reader.consumed();
            m_line = reader.line();
            return Next::Taken;
        }
    }

    // The next line without its line end (LF or CR LF).
    Next line()
    {
        for (;;) {
            if (m_pos == m_bytes.size() && !fill())
                return Next::End;
            const qsizetype end = rest().indexOf('\n');
            if (end < 0 && !m_ended) {
                if (rest().size() > StoneExchange::maxLineBytes)
                    return tooLong(false);
                fill();
                continue;
            }
            QByteArrayView line = end < 0 ? rest() : rest().first(end);
            if (line.size() > StoneExchange::maxLineBytes + 1)
                return tooLong(false);
            if (line.endsWith('\r'))
                line.chop(1);
            m_taken = line;
            m_lineTaken = m_line++;
            m_pos += end < 0 ? rest().size() : end + 1;
            return Next::Taken;
        }
    }

    // The bytes of what was taken, valid until the next call.
    QByteArrayView taken() const { return m_taken; }
    // The line it starts on (1-based).
    qsizetype takenLine() const { return m_lineTaken; }
    const QString& error() const { return m_pieces.error(); }

private:
    QByteArrayView rest() const { return QByteArrayView(m_bytes).sliced(m_pos); }

    bool fill()
    {
        m_bytes.remove(0, m_pos);
        m_pos = 0;
        if (!m_ended && !m_pieces.append(m_bytes))
            m_ended = true;
        return m_pos < m_bytes.size();
    }

    // What is too long is refused on its first line; reading goes on at the line after it, which
    // may lie beyond the bytes held: those before it are let go as they come. A lone CR ends a
    // line of CSV, never one of JSON Lines.
    Next tooLong(bool crEnds)
    {
        m_lineTaken = m_line++;
        m_taken = {};
        for (;;) {
            const QByteArrayView left = rest();
            const qsizetype lf = left.indexOf('\n');
            const qsizetype cr = crEnds ? left.indexOf('\r') : -1;
            const qsizetype end = lf < 0 ? cr : cr < 0 ? lf : std::min(lf, cr);
            if (end >= 0 && !(left.at(end) == '\r' && end + 1 == left.size() && !m_ended)) {
                const bool pair =
                    left.at(end) == '\r' && end + 1 < left.size() && left.at(end + 1) == '\n';
                m_pos += end + (pair ? 2 : 1);
                return Next::TooLong;
            }
            // Keeps a CR at the end, which an LF in the next piece may pair with.
            m_pos = end >= 0 ? m_pos + end : m_bytes.size();
            if (!fill() && m_ended) {
                m_pos = m_bytes.size();
                return Next::TooLong;
            }
        }
    }

    Utf8Pieces m_pieces;
    QByteArray m_bytes;
    qsizetype m_pos = 0;
    qsizetype m_line = 1;
    bool m_ended = false;
    QByteArrayView m_taken;
    qsizetype m_lineTaken = 0;
};

// Why the bytes of a line cannot be a stone's text, or empty.
QString textProblem(QByteArrayView bytes)
{
    if (bytes.contains('\0'))
        return QStringLiteral("holds a NUL character");
    if (!bytes.isValidUtf8())
        return QStringLiteral("is not valid UTF-8");
    return QString();
}

QString tooLongProblem()
{
    return QStringLiteral("longer than %1").arg(BoundedFile::sizeText(StoneExchange::maxLineBytes));
}

// A stone read is still refused when its fields cannot be, as the form and gemcalc refuse it.
void check(StoneExchange::ReadLine& read)
{
    if (read.problem.isEmpty())
        read.problem = StoneCheck::problem(read.stone);
}

// Reads line after line (or record after record) with next, names each one too long, and hands
// the rest to readOne, which fills the line in or says it is blank (false); take hears the
// others in order.
template <typename NextLine, typename ReadOne>
void eachLine(BoundedLines& lines, NextLine next,
              const std::function<void(const StoneExchange::ReadLine&)>& take, ReadOne readOne)
{
    for (;;) {
        const BoundedLines::Next got = next();
        if (got == BoundedLines::Next::End)
            return;
        StoneExchange::ReadLine read;
        read.line = lines.takenLine();
        if (got == BoundedLines::Next::TooLong)
            read.problem = tooLongProblem();
        else if (!readOne(read))
            continue;
        take(read);
    }
}

} // namespace

namespace StoneExchange {

QByteArray csvHeader()
{
    QStringList keys;
    for (StoneField field : StoneFields::all())
        keys << StoneFields::key(field);
    return keys.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

QByteArray csvLine(const Stone& stone)
{
    QByteArray line;
    for (StoneField field : StoneFields::all()) {
        if (field != StoneField::Number)
            line += ',';
        line += CsvSafeText::cell(StoneFields::text(stone, field)).toUtf8();
    }
    return line + "\r\n";
}

QByteArray jsonLine(const Stone& stone)
{
    QJsonObject object;
    for (StoneField field : StoneFields::all())
        object.insert(StoneFields::key(field), StoneFields::json(stone, field));
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QString readCsv(QIODevice& device, const std::function<void(const ReadLine&)>& take)
{
    BoundedLines lines(device);
    CsvByteRows::Status status;
    CsvByteRows::Fields fields;
    std::vector<QByteArray> owned;
    BoundedLines::Next next = lines.record(status, fields, owned);
    while (next == BoundedLines::Next::Taken && status == CsvByteRows::Status::Blank)
        next = lines.record(status, fields, owned);
    if (next == BoundedLines::Next::End)
        return lines.error().isEmpty() ? QStringLiteral("the file is empty") : lines.error();
    if (next == BoundedLines::Next::TooLong)
        return QStringLiteral("the header is %1").arg(tooLongProblem());
    if (const QString problem = textProblem(lines.taken()); !problem.isEmpty())
        return QStringLiteral("the header %1").arg(problem);
    QList<StoneField> columns;
    for (const QByteArrayView value : std::as_const(fields)) {
        const QString name = QString::fromUtf8(value);
        const auto field = StoneFields::fromKey(name.trimmed());
        if (!field)
            return QStringLiteral("unknown column \"%1\"").arg(name);
        if (columns.contains(*field))
            return QStringLiteral("column \"%1\" twice").arg(name);
        columns << *field;
    }
    eachLine(
        lines, [&] { return lines.record(status, fields, owned); }, take,
        [&](ReadLine& read) {
            if (status == CsvByteRows::Status::Blank ||
                (fields.size() == 1 && fields.front().trimmed().isEmpty()))
                return false;
            if (status == CsvByteRows::Status::OpenQuote) {
                read.problem = QStringLiteral("a quoted value is not closed");
            } else if (status == CsvByteRows::Status::TextAfterQuote) {
                read.problem = QStringLiteral("text after a closing quote");
            } else if (const QString problem = textProblem(lines.taken()); !problem.isEmpty()) {
                read.problem = problem;
            } else if (fields.size() != columns.size()) {
                read.problem =
                    QStringLiteral("%1 values, not %2").arg(fields.size()).arg(columns.size());
            } else {
                for (qsizetype i = 0; i < columns.size() && read.problem.isEmpty(); ++i) {
                    const QString value = QString::fromUtf8(fields.at(i));
                    StoneFields::setText(read.stone, columns.at(i),
                                         CsvSafeText::restored(value).toString(), &read.problem);
                }
                check(read);
            }
            return true;
        });
    return lines.error();
}

QString readJsonLines(QIODevice& device, const std::function<void(const ReadLine&)>& take)
{
    BoundedLines lines(device);
    eachLine(
        lines, [&] { return lines.line(); }, take,
        [&](ReadLine& read) {
            const QByteArrayView line = lines.taken();
            if (line.trimmed().isEmpty())
                return false;
            if (const QString problem = textProblem(line); !problem.isEmpty()) {
                read.problem = problem;
                return true;
            }
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &error);
            if (error.error != QJsonParseError::NoError || !document.isObject()) {
                read.problem = QStringLiteral("not a JSON object");
                return true;
            }
            const QJsonObject object = document.object();
            for (auto it = object.begin(); it != object.end() && read.problem.isEmpty(); ++it) {
                const auto field = StoneFields::fromKey(it.key());
                if (!field)
                    read.problem = QStringLiteral("unknown field \"%1\"").arg(it.key());
                else
                    StoneFields::setJson(read.stone, *field, it.value(), &read.problem);
            }
            check(read);
            return true;
        });
    return lines.error();
}

} // namespace StoneExchange
