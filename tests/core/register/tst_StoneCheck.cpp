// The one check of a stone's fields that the form, gemcalc and the import share: what it refuses,
// in whose words, and what it lets through.
#include "StoneFixtures.h"
#include "core/register/StoneCheck.h"
#include "core/register/StoneFields.h"

#include <QTest>

// A QtTest class: each private slot runs as a test, and oneField runs once for every row that
// oneField_data adds.
class tst_StoneCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixturePasses();
    void oneField_data();
    void oneField();
};

void tst_StoneCheck::fixturePasses()
{
    // An empty QString means no problem, so the fully filled fixture and a default Stone with no
    // fields set must both pass. Fields left empty are therefore never refused for being absent.
    QCOMPARE(StoneCheck::problem(everyFieldStone()), QString());
    QCOMPARE(StoneCheck::problem(Stone()), QString());
}

void tst_StoneCheck::oneField_data()
{
    // Each row names a field by its key, the text set on that field over the fixture, and the
    // exact message expected, word for word.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem"); // empty: passes

    // The sequence after "2026-" is 9223372036854775806, just under the largest signed 64-bit
    // value. It must be refused by the register's sequence bound, with the number quoted back as
    // it was typed.
    QTest::newRow("number near 2^63")
        << "number"
        << "2026-9223372036854775806"
        << "number 2026-9223372036854775806 is beyond the register's numbers: a sequence ends at "
           "999999999999.";
    // Forty nines are more than any 64-bit integer holds, yet the message is the same as for a
    // number that does fit.
    QTest::newRow("number with more digits than 64 bits hold")
        << "number" << "2026-" + QString(40, u'9')
        << "number 2026-" + QString(40, u'9') +
               " is beyond the register's numbers: a sequence ends at 999999999999.";
    // Twelve nines, 999999999999, is the last sequence accepted, so the bound is inclusive.
    QTest::newRow("number at the end of the sequence") << "number"
                                                       << "2026-999999999999"
                                                       << "";
    // A number without the year-dash-sequence shape passes, so the sequence bound is applied only
    // to numbers of that shape.
    QTest::newRow("number of another form") << "number"
                                            << "LOT7/A-x9"
                                            << "";
    // A length must be strictly positive: 0 is refused, not treated as absent.
    QTest::newRow("zero length") << "length_mm"
                                 << "0"
                                 << "length_mm must be more than 0 mm.";
    // The bound is exact to the hundredth: 327.68 is refused, while 327.67 in the next row passes.
    QTest::newRow("length beyond the gauge") << "length_mm"
                                             << "327.68"
                                             << "length_mm must not be more than 327.67 mm, "
                                                "the gauge's range.";
    QTest::newRow("length at the gauge's end") << "length_mm"
                                               << "327.67"
                                               << "";
    // Scale weight and estimated weight share one rule, more than 0 ct. The message names the
    // field by its key.
    QTest::newRow("negative weight") << "scale_weight_ct"
                                     << "-1.5"
                                     << "scale_weight_ct must be more than 0 ct.";
    QTest::newRow("zero weight") << "estimated_weight_ct"
                                 << "0"
                                 << "estimated_weight_ct must be more than 0 ct.";
    // A price may be 0 but not below it, unlike weights, where 0 is refused.
    QTest::newRow("negative price") << "price_total_minor"
                                    << "-500"
                                    << "price_total_minor must not be negative.";
    QTest::newRow("free") << "price_total_minor"
                          << "0"
                          << "";
    // The readings must agree as Identify judges them: 0 beside two different R.I. does not.
    QTest::newRow("zero birefringence beside an R.I. pair")
        << "birefringence"
        << "0"
        << "The birefringence 0.000 does not match the difference of the R.I. readings, 0.008.";
    // The fixture's R.I. pair differs by 0.008, so 0.5 would also fail to match it. The test
    // expects the absolute bound's message, so that bound is reported ahead of the agreement
    // check.
    QTest::newRow("birefringence beyond any gem")
        << "birefringence"
        << "0.5"
        << "A birefringence of 0.500 cannot be: no gem exceeds 0.30.";
    // Setting the low reading 0.001 above the fixture's high reading gives the order message
    // rather than a birefringence mismatch, so order is judged first.
    QTest::newRow("R.I. low above high") << "ri_low"
                                         << "1.771"
                                         << "The low R.I. must not be above the high R.I.";
    // The low reading set equal to the high one passes the order rule, but the difference becomes
    // 0.000. The fixture's birefringence of 0.008 then no longer agrees, and that mismatch is what
    // gets reported.
    QTest::newRow("R.I. low at high") << "ri_low"
                                      << "1.770"
                                      << "The birefringence 0.008 does not match the difference "
                                         "of the R.I. readings, 0.000.";
    // 0.9 lies below the 1.30 floor, so it is refused by range before any comparison with the high
    // reading or the birefringence.
    QTest::newRow("R.I. below the refractometer")
        << "ri_low"
        << "0.9"
        << "An R.I. of 0.900 cannot be: readings lie between 1.30 and 3.30 (above 1.81, give "
           "\"over the limit\" or a reflectance meter's value).";
    // 8.2 as the minimum exceeds the fixture's maximum diameter, so the pair is judged together.
    QTest::newRow("min above max diameter")
        << "min_diameter_mm"
        << "8.2"
        << "The minimum diameter must not be more than the maximum diameter.";
    // A refined low of 2.1 lies above the fixture's refined high, so the refined range reads as
    // reversed.
    QTest::newRow("refined range reversed") << "refined_low_ct"
                                            << "2.1"
                                            << "The refined range must not end below its start.";
    // The hardness range is 1 to 10, and S.G. in the next row is bounded from 1.00 to 8.00. Each
    // message quotes the value with its own number of decimals.
    QTest::newRow("hardness 50") << "hardness"
                                 << "50"
                                 << "A hardness of 50 cannot be: the Mohs scale runs from 1 to 10.";
    QTest::newRow("S.G. 25") << "sg"
                             << "25"
                             << "An S.G. of 25.00 cannot be: gems lie between 1.00 and 8.00.";
    // Only three capital letters pass: "eur" is refused rather than upper-cased.
    QTest::newRow("currency lower case")
        << "currency"
        << "eur"
        << "The currency is a code of three capital letters, such as EUR.";
    // A NUL inside a text field is refused, and the message names the field by its key.
    QTest::newRow("NUL in a name")
        << "species" << QStringLiteral("Ru\u0000by") << "species holds a NUL character.";
    // 65536 ASCII characters are 65536 bytes, exactly the limit, and pass. One character more is
    // refused by the next row.
    QTest::newRow("comments at 64 KiB") << "comments" << QString(64 * 1024, u'x') << "";
    QTest::newRow("comments above 64 KiB")
        << "comments" << QString(64 * 1024 + 1, u'x') << "comments is longer than 64 KiB.";
    // Counted in UTF-8 bytes: 30,000 three-byte characters are 90,000 bytes.
    QTest::newRow("comments above 64 KiB in UTF-8")
        << "comments" << QString(30000, QChar(0x20AC)) << "comments is longer than 64 KiB.";
}

// Starts from the full fixture, so the row's field is the only one that differs. setText must
// accept the text, so any refusal comes from StoneCheck and not from parsing. fromKey is
// dereferenced unchecked, so every row's key must be a known field.
void tst_StoneCheck::oneField()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, problem);
    Stone stone = everyFieldStone();
    QVERIFY(StoneFields::setText(stone, *StoneFields::fromKey(key), text));
    QCOMPARE(StoneCheck::problem(stone), problem);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_StoneCheck)
#include "tst_StoneCheck.moc"
