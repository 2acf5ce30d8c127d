/*
 * Checks that a Record reads back, field by field, exactly what was put into it. Each test builds
 * the expected values as plain optionals, then compares them through compareFields against the
 * record's three accessors. The fields are filled one at a time, through views of QStrings, or
 * through views of UTF-8 bytes. Seeded generators make every random sequence repeat from run to
 * run. The last two tests keep an absent field apart from an empty one, and check that copies of
 * the refined figures and register number are independent.
 */
#include "core/report/Record.h"

#include <QRandomGenerator>
#include <QTest>

#include <array>

namespace {

using Fields = std::array<std::optional<QString>, recordFieldCount>;

// Texts that try the packed storage: empty, non-ASCII (ÿ is the letter whose code is 0xff),
// a pair of surrogates, and one longer than any 16-bit offset could reach.
QList<std::optional<QString>> samples()
{
    // Absent comes first. A null QString and an empty literal follow, and both are present values
    // that hold no text.
    return {std::nullopt,
            QString(),
            QStringLiteral(""),
            QStringLiteral("7.25"),
            QStringLiteral("Sapphire"),
            QString::fromUtf8("Ø 7,5 ÿ"),
            QString::fromUtf8("翡翠 \U0001F48E"),
            QString(70000, u'x')};
}

// An absent field and an empty one differ only in has() and value(). For both, text() returns an
// empty string.
void compareFields(const Record& record, const Fields& expected)
{
    for (int i = 0; i < recordFieldCount; ++i) {
        const auto field = RecordField(i);
        QCOMPARE(record.has(field), expected[size_t(i)].has_value());
        QCOMPARE(record.value(field), expected[size_t(i)]);
        QCOMPARE(record.text(field), expected[size_t(i)].value_or(QString()));
    }
}

} // namespace

class tst_Record : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void setInAnyOrderKeepsTheOthers();
    void setFieldsMatchesSettingEach();
    void absentAndEmptyDiffer();
    void utf8FieldsRoundTrip();
    void setUtf8FieldsReadsBadBytesAsFromUtf8_data();
    void setUtf8FieldsReadsBadBytesAsFromUtf8();
    void extrasAreCopiedNotShared();
};

// Every field set, replaced (shorter, longer, same length) and cleared in a random order, with
// all ten checked after each step against plain optionals.
void tst_Record::setInAnyOrderKeepsTheOthers()
{
    // With the fixed seed, a failure reported at step N recurs at step N on every run.
    QRandomGenerator random(26);
    const auto texts = samples();
    Record record;
    Fields expected;
    for (int step = 0; step < 2000; ++step) {
        const int field = random.bounded(recordFieldCount);
        const std::optional<QString>& text = texts.at(random.bounded(int(texts.size())));
        record.set(RecordField(field), text);
        expected[size_t(field)] = text;
        compareFields(record, expected);
        // A failing QCOMPARE returns only from compareFields. This check stops the loop and names
        // the step that broke.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("after step %1").arg(step)));
    }
}

void tst_Record::setFieldsMatchesSettingEach()
{
    QRandomGenerator random(7);
    const auto texts = samples();
    for (int round = 0; round < 200; ++round) {
        Fields expected;
        Record::FieldViews views;
        for (size_t i = 0; i < expected.size(); ++i) {
            expected[i] = texts.at(random.bounded(int(texts.size())));
            // An absent sample leaves views[i] default-constructed. The record must then report
            // that field as absent.
            if (expected[i])
                views[i] = QStringView(*expected[i]);
        }
        Record record;
        record.setId(QStringLiteral("replaced whole"));
        // The record already holds an id. Only the fields are compared, so setFields must leave
        // each of them as the views give it.
        record.setFields(views);
        compareFields(record, expected);
    }
}

void tst_Record::utf8FieldsRoundTrip()
{
    QRandomGenerator random(11);
    const auto texts = samples();
    for (int round = 0; round < 200; ++round) {
        Fields expected;
        Record source;
        for (size_t i = 0; i < expected.size(); ++i) {
            expected[i] = texts.at(random.bounded(int(texts.size())));
            source.set(RecordField(i), expected[i]);
        }
        Record copy;
        copy.setId(QStringLiteral("replaced whole"));
        // The copy takes the source's own byte views, so the text passes through UTF-8 and must
        // come back unchanged.
        copy.setUtf8Fields(source.utf8Fields());
        compareFields(copy, expected);
    }
}

void tst_Record::setUtf8FieldsReadsBadBytesAsFromUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The record's own field separator, a lone continuation byte, a truncated sequence and an
    // encoded surrogate: what a damaged or foreign database might hand over.
    QTest::newRow("separator byte") << QByteArray("7.2\xff"
                                                  "5");
    QTest::newRow("lone continuation") << QByteArray("\x80Ruby");
    QTest::newRow("cut short") << QByteArray("Spinel \xe7\xbf");
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80x");
}

void tst_Record::setUtf8FieldsReadsBadBytesAsFromUtf8()
{
    QFETCH(QByteArray, bytes);
    Record::Utf8Views views;
    // Only two views are filled. Every other field must read back as absent, as the
    // default-constructed expected array says.
    views[size_t(RecordField::StoneName)] = QByteArrayView(bytes);
    views[size_t(RecordField::Weight)] = QByteArrayView("1.25");
    Record record;
    record.setUtf8Fields(views);
    Fields expected;
    // The expected text is whatever QString::fromUtf8 makes of the same bytes. A bad sequence must
    // therefore decode in the record exactly as it does there.
    expected[size_t(RecordField::StoneName)] = QString::fromUtf8(bytes);
    expected[size_t(RecordField::Weight)] = QStringLiteral("1.25");
    compareFields(record, expected);
}

void tst_Record::absentAndEmptyDiffer()
{
    Record record;
    QVERIFY(!record.weight());
    record.setWeight(QString());
    // A present but empty weight compares unequal to std::nullopt, so the presence is kept.
    QCOMPARE(record.weight(), std::optional<QString>(QString()));
    QVERIFY(record.has(RecordField::Weight));
    record.setWeight(std::nullopt);
    QVERIFY(!record.has(RecordField::Weight));
    // After clearing, text() gives the same empty string as for an empty value; only has() shows
    // the difference.
    QCOMPARE(record.text(RecordField::Weight), QString());

    RefinedRecordFields empty;
    // The same difference between absent and empty holds for a refined field.
    empty.girdle = QString();
    record.setRefined(empty);
    QCOMPARE(record.refined().girdle, std::optional<QString>(QString()));
}

void tst_Record::extrasAreCopiedNotShared()
{
    Record original;
    original.setStoneName(QStringLiteral("Diamond"));
    RefinedRecordFields refined;
    refined.weight = QStringLiteral("0.90");
    original.setRefined(refined);
    original.setRegisterNumber(QStringLiteral("2026-000042"));

    // Each of the three kinds of data is changed in the copy, and the original must keep its own
    // values.
    Record copy = original;
    copy.setStoneName(QStringLiteral("Spinel"));
    copy.setRefined({});
    copy.setRegisterNumber(std::nullopt);
    QVERIFY(copy.refined().isEmpty());
    QVERIFY(!copy.registerNumber());
    QCOMPARE(original.stoneName(), std::optional<QString>(QStringLiteral("Diamond")));
    QCOMPARE(original.refined(), refined);
    QCOMPARE(original.registerNumber(), std::optional<QString>(QStringLiteral("2026-000042")));

    // Assigning back must bring the extras over again, not leave the copy's cleared ones.
    copy = original;
    QCOMPARE(copy.refined(), refined);
    QCOMPARE(copy.registerNumber(), original.registerNumber());
}

QTEST_GUILESS_MAIN(tst_Record)
#include "tst_Record.moc"
