/*
 * Keeps one report row compactly: the present fields sit back to back in a single UTF-8 byte
 * buffer, each ended by the 0xff byte, and a 16-bit mask marks which fields are present. A field
 * is located by counting the present fields before it in the mask and skipping that many
 * terminators from the buffer's start. Single-field writes either overwrite in place or rebuild
 * the buffer at its exact size, while the bulk setters build the whole buffer in one pass. The
 * rarely used extras are heap-allocated only while they hold something, and copying a record
 * copies them too.
 */
#include "core/report/Record.h"

#include <QStringEncoder>
#include <QVarLengthArray>

#include <cstring>

namespace {

constexpr char fieldEnd = '\xff';

// Returns the index of the terminator after start; start must be the first byte of a present
// field, so that a terminator follows it.
qsizetype endFrom(const QByteArray& text, qsizetype start)
{
    const void* end = std::memchr(text.constData() + start, fieldEnd, size_t(text.size() - start));
    return static_cast<const char*>(end) - text.constData();
}

} // namespace

Record::Record(const Record& other)
    : m_text(other.m_text),
      m_extras(other.m_extras ? std::make_unique<Extras>(*other.m_extras) : nullptr),
      m_present(other.m_present)
{
}

Record& Record::operator=(const Record& other)
{
    if (this != &other) {
        m_text = other.m_text;
        m_extras = other.m_extras ? std::make_unique<Extras>(*other.m_extras) : nullptr;
        m_present = other.m_present;
    }
    return *this;
}

Record::~Record() = default;

qsizetype Record::startOf(RecordField which) const
{
    // Counts the present fields below this one. For example, with Id, Shape and Width present
    // (bits 0, 2, 4) and Width asked for, bit - 1 is 0b1111, two set bits remain, and two
    // terminators are skipped. For an absent field this is where it would be inserted.
    int before = qPopulationCount(quint16(m_present & (bit(which) - 1)));
    qsizetype start = 0;
    for (; before > 0; --before)
        start = endFrom(m_text, start) + 1;
    return start;
}

std::optional<QString> Record::value(RecordField which) const
{
    if (!has(which))
        return std::nullopt;
    const qsizetype start = startOf(which);
    return QString::fromUtf8(m_text.constData() + start, endFrom(m_text, start) - start);
}

QString Record::text(RecordField which) const
{
    return value(which).value_or(QString());
}

void Record::set(RecordField which, const std::optional<QString>& text)
{
    if (!text && !has(which))
        return;
    const qsizetype start = startOf(which);
    // Includes the terminator; an absent field occupies nothing.
    const qsizetype oldSize = has(which) ? endFrom(m_text, start) + 1 - start : 0;
    QByteArray bytes;
    if (text) {
        bytes = text->toUtf8();
        bytes.append(fieldEnd);
    }
    // An equal-length replacement, such as "1.20" becoming "1.35", is copied over the old bytes
    // without allocating.
    if (bytes.size() == oldSize) {
        if (oldSize > 0)
            std::memcpy(m_text.data() + start, bytes.constData(), size_t(oldSize));
    } else {
        // Built at its exact size: growing in place would keep spare room in every record.
        QByteArray next(m_text.size() - oldSize + bytes.size(), Qt::Uninitialized);
        char* out = next.data();
        std::memcpy(out, m_text.constData(), size_t(start));
        std::memcpy(out + start, bytes.constData(), size_t(bytes.size()));
        std::memcpy(out + start + bytes.size(), m_text.constData() + start + oldSize,
                    size_t(m_text.size() - start - oldSize));
        m_text = std::move(next);
    }
    // The mask changes last because startOf above must see the old layout.
    m_present = text ? quint16(m_present | bit(which)) : quint16(m_present & ~bit(which));
}

void Record::setFields(const FieldViews& fields)
{
    qsizetype room = 0;
    for (const std::optional<QStringView>& field : fields)
        room += field ? field->size() * 3 + 1 : 0;
    QVarLengthArray<char, 1024> buffer(room);
    // Stateless keeps each field's encoding independent of the field before it.
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    char* out = buffer.data();
    quint16 present = 0;
    for (int i = 0; i < recordFieldCount; ++i) {
        if (const std::optional<QStringView>& field = fields[size_t(i)]) {
            out = utf8.appendToBuffer(out, *field);
            *out++ = fieldEnd;
            present |= bit(RecordField(i));
        }
    }
    m_text = QByteArray(buffer.constData(), out - buffer.constData());
    m_present = present;
}

Record::Utf8Views Record::utf8Fields() const
{
    Utf8Views fields;
    qsizetype start = 0;
    for (int i = 0; i < recordFieldCount; ++i) {
        if (!has(RecordField(i)))
            continue;
        // Walks the buffer once, so each view costs one terminator search rather than a startOf
        // call.
        const qsizetype end = endFrom(m_text, start);
        fields[size_t(i)] = QByteArrayView(m_text.constData() + start, end - start);
        start = end + 1;
    }
    return fields;
}

void Record::setUtf8Fields(const Utf8Views& fields)
{
    qsizetype room = 0;
    bool clean = true;
    for (const std::optional<QByteArrayView>& field : fields) {
        if (field) {
            room += field->size() + 1;
            // The separator byte is never UTF-8, so a valid field cannot hold it.
            clean = clean && field->isValidUtf8();
        }
    }
    // Any invalid field sends the whole set through QString decoding and re-encoding, so the
    // buffer only ever holds valid UTF-8 plus terminators.
    if (!clean) {
        std::array<QString, recordFieldCount> texts;
        FieldViews views;
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i]) {
                texts[i] = QString::fromUtf8(*fields[i]);
                views[i] = texts[i];
            }
        }
        setFields(views);
        return;
    }
    QByteArray text(room, Qt::Uninitialized);
    char* out = text.data();
    quint16 present = 0;
    for (int i = 0; i < recordFieldCount; ++i) {
        if (const std::optional<QByteArrayView>& field = fields[size_t(i)]) {
            // An empty view may have no data pointer, so nothing is copied from it.
            if (!field->isEmpty())
                std::memcpy(out, field->data(), size_t(field->size()));
            out += field->size();
            *out++ = fieldEnd;
            present |= bit(RecordField(i));
        }
    }
    m_text = std::move(text);
    m_present = present;
}

RefinedRecordFields Record::refined() const
{
    return m_extras ? m_extras->refined : RefinedRecordFields();
}

void Record::setRefined(const RefinedRecordFields& fields)
{
    // Clearing values on a record without extras allocates nothing.
    if (!m_extras && fields.isEmpty())
        return;
    if (!m_extras)
        m_extras = std::make_unique<Extras>();
    m_extras->refined = fields;
    dropEmptyExtras();
}

std::optional<QString> Record::registerNumber() const
{
    return m_extras ? m_extras->registerNumber : std::nullopt;
}

void Record::setRegisterNumber(const std::optional<QString>& number)
{
    if (!m_extras && !number)
        return;
    if (!m_extras)
        m_extras = std::make_unique<Extras>();
    m_extras->registerNumber = number;
    dropEmptyExtras();
}

void Record::dropEmptyExtras()
{
    // Frees the extras once both members are empty, so records without them stay one pointer wide.
    if (m_extras && m_extras->refined.isEmpty() && !m_extras->registerNumber)
        m_extras.reset();
}
