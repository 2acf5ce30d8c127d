/*
 * Writes and reads the register archive as a stream of records, each a head line and a body.
 * Writer builds every record through head() and record(), hashing the body with SHA-256. It also
 * counts stones, changes, change sets and files, so that end() can write those totals. read()
 * pulls bytes through Input, which buffers the device in fixed pieces. For each record it parses
 * the head, bounds the length and checks the body's hash. The *From helpers then turn the JSON
 * into the record's type, which is handed to the caller's Reading callbacks. File records skip
 * JSON: readFile streams their bodies to disk while hashing them.
 */
#include "core/register/RegisterArchive.h"

#include "core/register/AttachmentCopy.h"
#include "core/register/StoneFields.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <optional>

namespace {

// Read and written in pieces of this many bytes.
constexpr qint64 pieceBytes = 256 * 1024;

// The one key read and written outside StoneFields: stoneJson inserts it after the fields, and
// stoneFrom deals with it before asking StoneFields::fromKey.
const QString versionKey = QStringLiteral("version");

// True only for 64 lowercase hex digits, optionally followed by a dot and 1 to 10 of a-z or 0-9,
// whose first 64 characters equal hash. The form leaves no room for a slash or "..". An uppercase
// digest or a ".JPEG" suffix fails it.
bool storedNameOf(const QString& name, const QByteArray& hash)
{
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{64}(\\.[a-z0-9]{1,10})?$"));
    return form.match(name).hasMatch() && name.left(64).toLatin1() == hash;
}

// Compact output keeps a body on one line for a person reading the file. The reader goes by
// LENGTH, not by line ends.
QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// UTC with milliseconds, the same form changeFrom and changeSetFrom parse back with
// Qt::ISODateWithMs.
QString timeText(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// The device's bytes through a buffer of its own: one read of the device per piece, whatever
// the records' sizes.
class Input
{
public:
    explicit Input(QIODevice& device) : m_device(device) {}

    // The next line without its "\n", at most maxBytes long; nothing at the end of the file or
    // when the line is longer (ended() tells which).
    std::optional<QByteArray> line(qsizetype maxBytes)
    {
        // Looks for '\n' in what is buffered. When none is there, it fills once more and searches
        // again. Bytes already consumed are dropped by fill, so m_pos restarts at 0 after each
        // fill.
        for (;;) {
            const qsizetype end = m_bytes.indexOf('\n', m_pos);
            if (end >= 0) {
                // A line of exactly maxBytes bytes plus its '\n' is taken. With maxBytes 200, a
                // 201-byte line gives nothing.
                if (end - m_pos > maxBytes)
                    return std::nullopt;
                QByteArray taken = m_bytes.mid(m_pos, end - m_pos);
                m_pos = end + 1;
                return taken;
            }
            // Stops filling once the unended remainder is already over the bound, so a file with
            // no newline cannot grow the buffer. An unended tail at the end of the file also gives
            // nothing, and atEnd() then reports false because bytes remain.
            if (m_bytes.size() - m_pos > maxBytes || !fill())
                return std::nullopt;
        }
    }

    // Hands the next length bytes to take piece by piece; false when the file ends first or take
    // returns false.
    bool take(qint64 length, const std::function<bool(QByteArrayView)>& take)
    {
        // Each view points into m_bytes and is only valid during the call, since fill() reshapes
        // the buffer.
        while (length > 0) {
            if (m_pos == m_bytes.size() && !fill())
                return false;
            // With 600000 bytes wanted and 100 buffered, the first slice is 100 bytes. The rest
            // comes in slices of at most one piece per fill.
            const qint64 here = std::min<qint64>(length, m_bytes.size() - m_pos);
            if (!take(QByteArrayView(m_bytes).sliced(m_pos, here)))
                return false;
            m_pos += here;
            length -= here;
        }
        return true;
    }

    // The line end after a body.
    bool lineEnd()
    {
        // Takes exactly one byte. Anything but '\n' means the head's LENGTH did not match the
        // body.
        if (m_pos == m_bytes.size() && !fill())
            return false;
        return m_bytes.at(m_pos++) == '\n';
    }

    // Tries one more fill, so a device that still has bytes is not taken as ended. A failed read
    // also counts as the end here, with error() set.
    bool atEnd() { return m_pos == m_bytes.size() && !fill(); }
    const QString& error() const { return m_error; }

private:
    bool fill()
    {
        // Drops the consumed bytes first, so the buffer holds the unread tail plus at most one
        // piece.
        m_bytes.remove(0, m_pos);
        m_pos = 0;
        const qsizetype held = m_bytes.size();
        m_bytes.resize(held + pieceBytes);
        const qint64 read = m_device.read(m_bytes.data() + held, pieceBytes);
        // Trims the room back to what was read. A failed read (-1) leaves the buffer as it was
        // before the resize.
        m_bytes.resize(held + std::max<qint64>(read, 0));
        // A read that fails (a cancel, a disk error) is not the end of the file.
        if (read < 0 && m_error.isEmpty())
            m_error = m_device.errorString();
        // Both the end of the file (0) and a failure (-1) give false. Only m_error tells them
        // apart.
        return read > 0;
    }

    QIODevice& m_device;
    QByteArray m_bytes;
    qsizetype m_pos = 0;
    QString m_error;
};

// The parts of a head line; name is empty when the line has no NAME.
struct Head
{
    QByteArray kind;
    qint64 length = 0;
    QByteArray hash;
    QString name;
};

// "stone 312 9f…" → its parts; nothing when the line is not of that form.
std::optional<Head> parseHead(const QByteArray& line)
{
    // The kind is 1 to 16 lowercase letters and the length has no leading zero and at most 12
    // digits, so it fits in qint64 before any bound is checked. The hash is 64 lowercase hex
    // digits and the optional name is 1 to 80 non-space characters, with single spaces between all
    // of them. "stone 312 <hash>" gives kind "stone", length 312 and an empty name.
    static const QRegularExpression form(
        QStringLiteral("^([a-z]{1,16}) (0|[1-9][0-9]{0,11}) ([0-9a-f]{64})(?: (\\S{1,80}))?$"));
    const auto match = form.match(QString::fromLatin1(line));
    if (!match.hasMatch())
        return std::nullopt;
    return Head{match.captured(1).toLatin1(), match.captured(2).toLongLong(),
                match.captured(3).toLatin1(), match.captured(4)};
}

// Nothing both for text that is not JSON and for JSON that is an array or a bare value.
std::optional<QJsonObject> jsonObject(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Stops at the first problem. An unknown key returns at once, and setJson reports a bad value
// through problem, which ends the loop. After the loop, a stone without a version of at least 1,
// or without a number, is refused.
QString stoneFrom(const QJsonObject& object, Stone& stone)
{
    QString problem;
    for (auto it = object.begin(); it != object.end() && problem.isEmpty(); ++it) {
        if (it.key() == versionKey) {
            // toInteger(-1) gives -1 for a fractional or out-of-range number, so 1.5 is refused
            // just as 0 is.
            if (!it.value().isDouble() || it.value().toInteger(-1) < 1)
                return QStringLiteral("a stone's version is not a whole number above 0");
            stone.version = it.value().toInteger();
            continue;
        }
        const auto field = StoneFields::fromKey(it.key());
        if (!field)
            return QStringLiteral("a stone has the field \"%1\", which this version does not know")
                .arg(it.key());
        StoneFields::setJson(stone, *field, it.value(), &problem);
    }
    if (problem.isEmpty() && stone.version < 1)
        problem = QStringLiteral("a stone has no version");
    if (problem.isEmpty() && stone.number.isEmpty())
        problem = QStringLiteral("a stone has no number");
    return problem;
}

// Exactly the listed keys are admitted: the key count, together with the six string checks and the
// version check below, leaves no room for another key.
QString changeFrom(const QJsonObject& object, StoneChange& change)
{
    const auto text = [&](const char* key, QString& into) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isString())
            return false;
        into = value.toString();
        return true;
    };
    QString when;
    // An archive written before change sets has no "set": its rows belong to none.
    const QJsonValue set = object.value(QLatin1String("set"));
    // An object with "set" must have 8 keys. Without it, 7 are expected: number, when, who, field,
    // old, new and version.
    const qsizetype size = set.isUndefined() ? 7 : 8;
    if (object.size() != size || !text("number", change.number) || !text("when", when) ||
        !text("who", change.who) || !text("field", change.field) || !text("old", change.oldValue) ||
        !text("new", change.newValue))
        return QStringLiteral("a history row is not of the archive's form");
    const QJsonValue version = object.value(versionKey);
    change.version = version.toInteger(-1);
    // Rows from archives without "set" get 0, the id the format uses for "no change set".
    change.changeSet = set.isUndefined() ? 0 : set.toInteger(-1);
    change.when = QDateTime::fromString(when, Qt::ISODateWithMs);
    // Refuses a version that is missing, negative or fractional, an unreadable time, an empty
    // field, and a "set" that is not a non-negative whole number.
    if (!version.isDouble() || change.version < 0 || !change.when.isValid() ||
        change.field.isEmpty() || !(set.isUndefined() || set.isDouble()) || change.changeSet < 0)
        return QStringLiteral("a history row of %1 is not of the archive's form")
            .arg(change.number);
    // Converted to UTC so times read back compare the same however their offset was written.
    change.when = change.when.toUTC();
    return QString();
}

// Exactly five keys. A null "undoes" leaves set.undoes untouched, while a number must be at least
// 1, as must the id.
QString changeSetFrom(const QJsonObject& object, ChangeSet& set)
{
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue when = object.value(QLatin1String("when"));
    const QJsonValue who = object.value(QLatin1String("who"));
    const QJsonValue action = object.value(QLatin1String("action"));
    const QJsonValue undoes = object.value(QLatin1String("undoes"));
    const QString bad = QStringLiteral("a change set is not of the archive's form");
    if (object.size() != 5 || !id.isDouble() || !when.isString() || !who.isString() ||
        !action.isString() || !(undoes.isNull() || undoes.isDouble()))
        return bad;
    set.id = id.toInteger(-1);
    set.when = QDateTime::fromString(when.toString(), Qt::ISODateWithMs).toUTC();
    set.who = who.toString();
    set.action = action.toString();
    if (undoes.isDouble())
        set.undoes = undoes.toInteger(-1);
    if (set.id < 1 || !set.when.isValid() || set.action.isEmpty() ||
        (set.undoes && *set.undoes < 1))
        return bad;
    return QString();
}

// Exactly "prefix" and "sequences". Every sequence value must be a whole number of at least 0, and
// an empty sequences object is accepted.
std::optional<RegisterArchive::Register> registerFrom(const QJsonObject& object)
{
    RegisterArchive::Register read;
    const QJsonValue prefix = object.value(QLatin1String("prefix"));
    const QJsonValue sequences = object.value(QLatin1String("sequences"));
    if (object.size() != 2 || !prefix.isString() || !sequences.isObject())
        return std::nullopt;
    read.prefix = prefix.toString();
    const QJsonObject list = sequences.toObject();
    for (auto it = list.begin(); it != list.end(); ++it) {
        const qint64 last = it.value().toInteger(-1);
        if (!it.value().isDouble() || last < 0)
            return std::nullopt;
        read.sequences.insert(it.key(), last);
    }
    return read;
}

// Reads the body of a file record into its place (or over it, when an intact copy is there).
QString readFile(Input& input, const Head& head, const RegisterArchive::Reading& reading)
{
    if (!storedNameOf(head.name, head.hash))
        return QStringLiteral("an attached file's name \"%1\" is not its content's hash")
            .arg(head.name.left(80));
    if (head.length > AttachmentCopy::defaultMaxBytes)
        return QStringLiteral("attached file %1 is larger than any a stone keeps").arg(head.name);
    const QString target = reading.fileTarget(head.name);
    if (target.isEmpty())
        return QStringLiteral("attached file %1 has nowhere to go").arg(head.name);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The decision made here, before anything is read, fixes whether the body is written or only
    // hashed.
    const bool there = AttachmentCopy::isIntact(target, QString::fromLatin1(head.hash));
    QSaveFile copy(target);
    if (!there) {
        if (!copy.open(QIODevice::WriteOnly))
            return QStringLiteral("the attachment folder cannot be written (%1)")
                .arg(copy.errorString());
        // Owner-only permissions, as exportFile gives its files.
        copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const bool whole = input.take(head.length, [&](QByteArrayView piece) {
        hash.addData(piece);
        // When the copy is there already, the write is skipped. A short write returns false and
        // stops take().
        return there || copy.write(piece.data(), piece.size()) == piece.size();
    });
    // lineEnd() is only tried once the body is whole and matches its hash.
    if (!whole || hash.result().toHex() != head.hash || !input.lineEnd()) {
        if (!there)
            copy.cancelWriting();
        return whole ? QStringLiteral("attached file %1 is damaged").arg(head.name)
                     : QStringLiteral("the archive ends within attached file %1").arg(head.name);
    }
    if (!there) {
        if (!copy.commit())
            return QStringLiteral("attached file %1 could not be kept: %2")
                .arg(head.name, copy.errorString());
        // Only files written anew are reported; skipped intact copies are not.
        reading.kept(target);
    }
    return QString();
}

} // namespace

namespace RegisterArchive {

// Every field StoneFields::all() lists, under its exchange key, plus "version".
QByteArray stoneJson(const Stone& stone)
{
    QJsonObject object;
    for (StoneField field : StoneFields::all())
        object.insert(StoneFields::key(field), StoneFields::json(stone, field));
    object.insert(versionKey, stone.version);
    return json(object);
}

QByteArray changeJson(const StoneChange& change)
{
    // Always writes "set", so rows from this writer have the 8-key form changeFrom expects.
    return json(QJsonObject{{QStringLiteral("number"), change.number},
                            {QStringLiteral("when"), timeText(change.when)},
                            {QStringLiteral("who"), change.who},
                            {QStringLiteral("field"), change.field},
                            {QStringLiteral("old"), change.oldValue},
                            {QStringLiteral("new"), change.newValue},
                            {versionKey, change.version},
                            {QStringLiteral("set"), change.changeSet}});
}

// An absent undoes is written as JSON null, which changeSetFrom reads back as no value.
QByteArray changeSetJson(const ChangeSet& set)
{
    return json(QJsonObject{{QStringLiteral("id"), set.id},
                            {QStringLiteral("when"), timeText(set.when)},
                            {QStringLiteral("who"), set.who},
                            {QStringLiteral("action"), set.action},
                            {QStringLiteral("undoes"),
                             set.undoes ? QJsonValue(*set.undoes) : QJsonValue(QJsonValue::Null)}});
}

// A partial write counts as a failure, with the device's own reason kept in m_error.
bool Writer::write(const QByteArray& bytes)
{
    if (m_device.write(bytes) == bytes.size())
        return true;
    m_error = m_device.errorString();
    return false;
}

namespace {

// The name is appended only when given, so JSON records have three fields and file records four.
QByteArray head(const char* kind, qint64 length, const QByteArray& hash,
                const QString& name = QString())
{
    QByteArray line = QByteArray(kind) + ' ' + QByteArray::number(length) + ' ' + hash;
    if (!name.isEmpty())
        line += ' ' + name.toLatin1();
    return line + '\n';
}

// For an "end" body of 60 bytes this gives "end 60 <its sha256 hex>\n", then the body, then "\n".
QByteArray record(const char* kind, const QByteArray& body)
{
    return head(kind, body.size(),
                QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex()) +
           body + '\n';
}

} // namespace

bool Writer::begin(const Register& register_)
{
    QJsonObject sequences;
    for (auto it = register_.sequences.cbegin(); it != register_.sequences.cend(); ++it)
        sequences.insert(it.key(), it.value());
    // The magic line and the register record go out in a single write.
    return write(magic + record("register", json({{QStringLiteral("prefix"), register_.prefix},
                                                  {QStringLiteral("sequences"), sequences}})));
}

bool Writer::file(const QString& storedName, const QString& path)
{
    // The hash is taken from the name itself, so storedNameOf checks only its form here. The
    // content is checked against it once copied.
    const QByteArray hash = storedName.left(64).toLatin1();
    QFile source(path);
    if (!storedNameOf(storedName, hash) || !source.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("attached file %1 cannot be read").arg(storedName);
        return false;
    }
    // The head carries the size at opening. The copy below must add up to exactly that many bytes.
    if (!write(head("file", source.size(), hash, storedName)))
        return false;
    QCryptographicHash written(QCryptographicHash::Sha256);
    qint64 left = source.size();
    while (left > 0) {
        // Reads at most what is left, so a file that grew after opening contributes only its first
        // size bytes. An empty read ends the loop with left above 0.
        const QByteArray piece = source.read(std::min(left, pieceBytes));
        if (piece.isEmpty())
            break;
        written.addData(piece);
        if (!write(piece))
            return false;
        left -= piece.size();
    }
    // Short, or changed since it was kept: the archive would not restore.
    if (left != 0 || written.result().toHex() != hash) {
        m_error = QStringLiteral("attached file %1 is damaged or changed while it was read")
                      .arg(storedName);
        return false;
    }
    // The line end after the body.
    if (!write("\n"))
        return false;
    // Counted only once the whole record is written, so end() totals what the reader will count.
    ++m_files;
    return true;
}

bool Writer::changeSet(const ChangeSet& set)
{
    if (!write(record("changeset", changeSetJson(set))))
        return false;
    ++m_changeSets;
    return true;
}

bool Writer::stone(const Stone& stone, const QList<StoneChange>& history)
{
    // The stone and its rows go out together, each row right after its stone, as the reader
    // requires.
    QByteArray bytes = record("stone", stoneJson(stone));
    for (const StoneChange& change : history)
        bytes += record("change", changeJson(change));
    if (!write(bytes))
        return false;
    ++m_stones;
    m_changes += history.size();
    return true;
}

bool Writer::end()
{
    // Always writes "changesets", even 0; the reader accepts that and only drops the key when it
    // is absent.
    return write(record("end", json({{QStringLiteral("stones"), m_stones},
                                     {QStringLiteral("changes"), m_changes},
                                     {QStringLiteral("changesets"), m_changeSets},
                                     {QStringLiteral("files"), m_files}})));
}

QString read(QIODevice& device, const Reading& reading)
{
    Input input(device);
    // A read error from the device, such as a ProgressDevice cancel, is reported in place of the
    // format's own message.
    const auto failed = [&](const QString& why) {
        return input.error().isEmpty() ? why : input.error();
    };
    const auto first = input.line(maxHeadBytes);
    // The line plus '\n' must equal the magic exactly. A first line beginning with the same words
    // but another version number is taken as coming from a newer program.
    if (!first || *first + '\n' != QByteArray(magic)) {
        if (first && first->startsWith("GemGauge register archive "))
            return QStringLiteral("the archive was made by a newer version of the program");
        return failed(QStringLiteral("not a GemGauge register archive"));
    }
    // Counted as records are read, then compared with the end record.
    qint64 stones = 0, changes = 0, changeSets = 0, files = 0;
    bool begun = false;
    QString lastNumber;
    for (;;) {
        const auto line = input.line(maxHeadBytes);
        if (!line)
            return failed(input.atEnd() ? QStringLiteral("the archive ends before its last record")
                                        : QStringLiteral("the archive is damaged"));
        const auto head = parseHead(*line);
        if (!head)
            return QStringLiteral("the archive is damaged");
        // File records may come at any point after the register record and are counted apart from
        // the JSON kinds.
        if (head->kind == "file") {
            if (!begun)
                return QStringLiteral("the archive is damaged");
            if (const QString why = readFile(input, *head, reading); !why.isEmpty())
                return failed(why);
            ++files;
            continue;
        }
        // A JSON body over maxJsonBytes (8 MiB) is refused before a byte of it is held, and JSON
        // records carry no NAME.
        if (head->length > maxJsonBytes || !head->name.isEmpty())
            return QStringLiteral("the archive is damaged");
        QByteArray body;
        if (!input.take(head->length, [&](QByteArrayView piece) {
                body += piece;
                return true;
            }))
            return failed(QStringLiteral("the archive ends before its last record"));
        if (!input.lineEnd())
            return failed(QStringLiteral("the archive is damaged"));
        // The hash is checked before the body is parsed.
        if (QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() != head->hash)
            return QStringLiteral("the archive is damaged: a %1 record does not match its hash")
                .arg(QString::fromLatin1(head->kind));
        const auto object = jsonObject(body);
        if (!object)
            return QStringLiteral("the archive is damaged");
        if (head->kind == "register") {
            const auto read = registerFrom(*object);
            // A second register record is damage.
            if (begun || !read)
                return QStringLiteral("the archive is damaged");
            begun = true;
            if (const QString why = reading.begin(*read); !why.isEmpty())
                return why;
        } else if (head->kind == "stone" && begun) {
            Stone stone;
            if (const QString why = stoneFrom(*object, stone); !why.isEmpty())
                return why;
            // Remembered so the change rows that follow can be matched to this stone.
            lastNumber = stone.number;
            ++stones;
            if (const QString refused = reading.stone(stone); !refused.isEmpty())
                return refused;
        } else if (head->kind == "changeset" && begun && stones == 0) {
            ChangeSet set;
            if (const QString why = changeSetFrom(*object, set); !why.isEmpty())
                return why;
            ++changeSets;
            if (const QString refused = reading.changeSet(set); !refused.isEmpty())
                return refused;
        } else if (head->kind == "change" && begun) {
            StoneChange change;
            if (const QString why = changeFrom(*object, change); !why.isEmpty())
                return why;
            // Each row must name the stone read last, so rows cannot be moved to another stone.
            if (lastNumber.isEmpty() || change.number != lastNumber)
                return QStringLiteral("a history row of %1 is not beside its stone")
                    .arg(change.number.left(40));
            ++changes;
            if (const QString refused = reading.change(change); !refused.isEmpty())
                return refused;
        } else if (head->kind == "end" && begun) {
            QJsonObject expected{{QStringLiteral("stones"), stones},
                                 {QStringLiteral("changes"), changes},
                                 {QStringLiteral("changesets"), changeSets},
                                 {QStringLiteral("files"), files}};
            // An archive written before change sets counts none.
            if (changeSets == 0 && !object->contains(QLatin1String("changesets")))
                expected.remove(QLatin1String("changesets"));
            // The objects must match key for key and number for number; an extra key in the end
            // record also fails.
            if (*object != expected)
                return QStringLiteral("the archive is incomplete: it holds other records than "
                                      "its end counts");
            // Anything after the end record, even one byte, is refused.
            if (!input.atEnd())
                return QStringLiteral("the archive is damaged: there is more after its end");
            // Empty on success, or a device error that came up while checking for the end.
            return input.error();
        } else {
            return QStringLiteral("the archive is damaged");
        }
    }
}

} // namespace RegisterArchive
