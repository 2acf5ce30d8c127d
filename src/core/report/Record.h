#pragma once

#include "core/report/RefinedRecordFields.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include <array>
#include <memory>
#include <optional>

// The ten fields of a record in report order: the order of the report table's columns and of
// the values in a written report file.
enum class RecordField {
    Id,
    StoneName,
    Shape,
    Length,
    Width,
    Diameter,
    MaxDia,
    MinDia,
    Depth,
    Weight
};
inline constexpr int recordFieldCount = 10;

// One report row. Records are shared: the producer and the report list hold the same object,
// so an id written through the list is seen by every holder. An absent field shows as empty.
//
// A report may hold millions of rows, so a record is kept small: the present fields live in one
// UTF-8 buffer, a bit per field says which are present, and the figures only some records carry
// (refined weight, register number) are allocated when set. Make records with
// RecordPtr::create(), which puts the count and the record in one allocation.
class Record
{
public:
    Record() = default;
    Record(const Record& other);
    Record& operator=(const Record& other);
    Record(Record&&) noexcept = default;
    Record& operator=(Record&&) noexcept = default;
    ~Record();

    std::optional<QString> value(RecordField which) const;
    // The field's text, empty when absent.
    QString text(RecordField which) const;
    bool has(RecordField which) const { return m_present & bit(which); }
    // std::nullopt makes the field absent.
    void set(RecordField which, const std::optional<QString>& text);
    // All ten fields at once, in field order (absent where empty): what a reader of many
    // records uses, one allocation per record instead of one per field.
    using FieldViews = std::array<std::optional<QStringView>, recordFieldCount>;
    void setFields(const FieldViews& fields);
    // The same in UTF-8, as a database hands them over; views into the record from utf8Fields()
    // stay valid until it changes. Bytes that are not UTF-8 are read as QString::fromUtf8 reads
    // them.
    using Utf8Views = std::array<std::optional<QByteArrayView>, recordFieldCount>;
    Utf8Views utf8Fields() const;
    void setUtf8Fields(const Utf8Views& fields);

    std::optional<QString> id() const { return value(RecordField::Id); }
    std::optional<QString> stoneName() const { return value(RecordField::StoneName); }
    std::optional<QString> shape() const { return value(RecordField::Shape); }
    std::optional<QString> length() const { return value(RecordField::Length); }
    std::optional<QString> width() const { return value(RecordField::Width); }
    std::optional<QString> diameter() const { return value(RecordField::Diameter); }
    std::optional<QString> maxDia() const { return value(RecordField::MaxDia); }
    std::optional<QString> minDia() const { return value(RecordField::MinDia); }
    std::optional<QString> depth() const { return value(RecordField::Depth); }
    std::optional<QString> weight() const { return value(RecordField::Weight); }

    void setId(const std::optional<QString>& text) { set(RecordField::Id, text); }
    void setStoneName(const std::optional<QString>& text) { set(RecordField::StoneName, text); }
    void setShape(const std::optional<QString>& text) { set(RecordField::Shape, text); }
    void setLength(const std::optional<QString>& text) { set(RecordField::Length, text); }
    void setWidth(const std::optional<QString>& text) { set(RecordField::Width, text); }
    void setDiameter(const std::optional<QString>& text) { set(RecordField::Diameter, text); }
    void setMaxDia(const std::optional<QString>& text) { set(RecordField::MaxDia, text); }
    void setMinDia(const std::optional<QString>& text) { set(RecordField::MinDia, text); }
    void setDepth(const std::optional<QString>& text) { set(RecordField::Depth, text); }
    void setWeight(const std::optional<QString>& text) { set(RecordField::Weight, text); }

    // Refined weight figures, outside the ten fields (weight estimator records only).
    RefinedRecordFields refined() const;
    void setRefined(const RefinedRecordFields& fields);
    // The stone's number in the register, outside the ten fields: report files never carry it.
    std::optional<QString> registerNumber() const;
    void setRegisterNumber(const std::optional<QString>& number);

private:
    struct Extras
    {
        RefinedRecordFields refined;
        std::optional<QString> registerNumber;
    };

    static quint16 bit(RecordField which) { return quint16(1u << int(which)); }
    // Where the field starts in m_text (or would start, when absent).
    qsizetype startOf(RecordField which) const;
    void dropEmptyExtras();

    // The present fields in field order, each followed by 0xff: a byte UTF-8 never holds.
    QByteArray m_text;
    std::unique_ptr<Extras> m_extras;
    quint16 m_present = 0;
};

using RecordPtr = QSharedPointer<Record>;
Q_DECLARE_METATYPE(RecordPtr)
