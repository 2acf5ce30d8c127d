#include "core/estimate/WeightCorrections.h"

#include <QObject>
#include <QTest>

using namespace WeightCorrections;

Q_DECLARE_METATYPE(ShapeType)
Q_DECLARE_METATYPE(WeightCorrections::GirdleClass)
Q_DECLARE_METATYPE(WeightCorrections::SizeBand)

class tst_WeightCorrections : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ratioFactor_data();
    void ratioFactor();
    void onlyEmeraldMarquiseAndPearFollowTheRatio();
    void girdleTable_data();
    void girdleTable();
    void sizeBandEdges_data();
    void sizeBandEdges();
    void girdleOptionNames();
    void tradeRounding_data();
    void tradeRounding();
    void priceBreaksWithin_data();
    void priceBreaksWithin();
    void methodUncertainty();
};

void tst_WeightCorrections::ratioFactor_data()
{
    QTest::addColumn<ShapeType>("shape");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("outside");
    QTest::addColumn<double>("tableRatio");

    // Every row of the published table, at its own ratio.
    QTest::newRow("emerald 1.00") << ShapeType::Emerald << 1.00 << 0.0080 << false << 1.00;
    QTest::newRow("emerald 1.50") << ShapeType::Emerald << 1.50 << 0.0092 << false << 1.50;
    QTest::newRow("emerald 2.00") << ShapeType::Emerald << 2.00 << 0.0100 << false << 2.00;
    QTest::newRow("emerald 2.50") << ShapeType::Emerald << 2.50 << 0.0106 << false << 2.50;
    QTest::newRow("marquise 1.50") << ShapeType::Marquise << 1.50 << 0.00565 << false << 1.50;
    QTest::newRow("marquise 2.00") << ShapeType::Marquise << 2.00 << 0.00580 << false << 2.00;
    QTest::newRow("marquise 2.50") << ShapeType::Marquise << 2.50 << 0.00585 << false << 2.50;
    QTest::newRow("marquise 3.00") << ShapeType::Marquise << 3.00 << 0.00595 << false << 3.00;
    QTest::newRow("pear 1.25") << ShapeType::Pear << 1.25 << 0.00615 << false << 1.25;
    QTest::newRow("pear 1.50") << ShapeType::Pear << 1.50 << 0.00600 << false << 1.50;
    QTest::newRow("pear 2.00") << ShapeType::Pear << 2.00 << 0.00575 << false << 2.00;

    // Linear between rows, also where the rows are unevenly spaced.
    QTest::newRow("emerald 1.25, halfway") << ShapeType::Emerald << 1.25 << 0.0086 << false << 1.25;
    QTest::newRow("emerald 2.40") << ShapeType::Emerald << 2.40 << 0.01048 << false << 2.40;
    QTest::newRow("marquise 1.75") << ShapeType::Marquise << 1.75 << 0.005725 << false << 1.75;
    QTest::newRow("marquise 2.75") << ShapeType::Marquise << 2.75 << 0.0059 << false << 2.75;
    QTest::newRow("pear 1.30") << ShapeType::Pear << 1.30 << 0.00612 << false << 1.30;
    QTest::newRow("pear 1.75") << ShapeType::Pear << 1.75 << 0.005875 << false << 1.75;

    // Outside the table: the nearest row, flagged.
    QTest::newRow("emerald below") << ShapeType::Emerald << 0.95 << 0.0080 << true << 1.00;
    QTest::newRow("emerald above") << ShapeType::Emerald << 3.10 << 0.0106 << true << 2.50;
    QTest::newRow("marquise below") << ShapeType::Marquise << 1.20 << 0.00565 << true << 1.50;
    QTest::newRow("marquise above") << ShapeType::Marquise << 3.40 << 0.00595 << true << 3.00;
    QTest::newRow("pear below") << ShapeType::Pear << 1.10 << 0.00615 << true << 1.25;
    QTest::newRow("pear above") << ShapeType::Pear << 2.60 << 0.00575 << true << 2.00;
}

void tst_WeightCorrections::ratioFactor()
{
    QFETCH(ShapeType, shape);
    QFETCH(double, ratio);
    QFETCH(double, factor);
    QFETCH(bool, outside);
    QFETCH(double, tableRatio);

    const RatioFactor row = WeightCorrections::ratioFactor(shape, ratio);
    QVERIFY2(qAbs(row.factor - factor) < 1e-12, qPrintable(QString::number(row.factor, 'g', 17)));
    QCOMPARE(row.outsideTable, outside);
    QVERIFY(qAbs(row.tableRatio - tableRatio) < 1e-12);
}

void tst_WeightCorrections::onlyEmeraldMarquiseAndPearFollowTheRatio()
{
    for (int raw = 0; raw <= 8; ++raw) {
        const auto shape = static_cast<ShapeType>(raw);
        const bool expected =
            shape == ShapeType::Emerald || shape == ShapeType::Marquise || shape == ShapeType::Pear;
        QCOMPARE(hasRatioFactor(shape), expected);
    }
}

void tst_WeightCorrections::girdleTable_data()
{
    QTest::addColumn<GirdleClass>("girdle");
    QTest::addColumn<QList<double>>("factors"); // small, middle, large band

    QTest::newRow("extremely thin")
        << GirdleClass::ExtremelyThin << QList<double>{0.97, 0.96, 0.95};
    QTest::newRow("thin") << GirdleClass::Thin << QList<double>{0.985, 0.98, 0.975};
    QTest::newRow("medium") << GirdleClass::Medium << QList<double>{1.00, 1.00, 1.00};
    QTest::newRow("slightly thick")
        << GirdleClass::SlightlyThick << QList<double>{1.03, 1.02, 1.01};
    QTest::newRow("thick") << GirdleClass::Thick << QList<double>{1.04, 1.03, 1.02};
    QTest::newRow("very thick") << GirdleClass::VeryThick << QList<double>{1.07, 1.05, 1.035};
}

void tst_WeightCorrections::girdleTable()
{
    QFETCH(GirdleClass, girdle);
    QFETCH(QList<double>, factors);

    // Each row at a width inside each band, as the gauge would read it (a float).
    const float widths[] = {3.60f, 5.50f, 8.25f};
    for (int band = 0; band < 3; ++band) {
        QCOMPARE(sizeBandForWidth(widths[band]), static_cast<SizeBand>(band));
        QCOMPARE(girdleFactor(girdle, sizeBandForWidth(widths[band])), factors.at(band));
    }
}

void tst_WeightCorrections::sizeBandEdges_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<SizeBand>("band");

    QTest::newRow("3.10 first of the small band") << 3.10f << SizeBand::Small;
    QTest::newRow("below the table") << 2.50f << SizeBand::Small;
    QTest::newRow("4.10 last of the small band") << 4.10f << SizeBand::Small;
    QTest::newRow("4.12 between bands, lower") << 4.12f << SizeBand::Small;
    QTest::newRow("4.14 between bands, lower") << 4.14f << SizeBand::Small;
    QTest::newRow("4.15 first of the middle band") << 4.15f << SizeBand::Middle;
    QTest::newRow("6.90 last of the middle band") << 6.90f << SizeBand::Middle;
    QTest::newRow("6.99 between bands, lower") << 6.99f << SizeBand::Middle;
    QTest::newRow("7.00 first of the large band") << 7.00f << SizeBand::Large;
    QTest::newRow("15.00") << 15.0f << SizeBand::Large;
}

void tst_WeightCorrections::sizeBandEdges()
{
    QFETCH(float, width);
    QFETCH(SizeBand, band);
    QCOMPARE(sizeBandForWidth(width), band);
    // The edge decides the factor, too: thick is 1.04 / 1.03 / 1.02 by band.
    QCOMPARE(girdleFactor(GirdleClass::Thick, sizeBandForWidth(width)),
             (QList<double>{1.04, 1.03, 1.02}).at(int(band)));
}

void tst_WeightCorrections::girdleOptionNames()
{
    const QStringList names{"extremely-thin", "thin",  "medium",
                            "slightly-thick", "thick", "very-thick"};
    for (int i = 0; i < girdleClassCount; ++i) {
        const auto girdle = static_cast<GirdleClass>(i);
        QCOMPARE(girdleOptionName(girdle), names.at(i));
        QCOMPARE(girdleFromOptionName(names.at(i)), std::optional(girdle));
    }
    QCOMPARE(girdleDisplayName(GirdleClass::SlightlyThick), QStringLiteral("Slightly thick"));
    // No factor is published for extremely thick girdles, so there is no such class.
    QCOMPARE(girdleFromOptionName("extremely-thick"), std::nullopt);
    QCOMPARE(girdleFromOptionName("Thick"), std::nullopt);
}

void tst_WeightCorrections::tradeRounding_data()
{
    QTest::addColumn<double>("carats");
    QTest::addColumn<qlonglong>("hundredths");

    QTest::newRow("0.125 drops the 5") << 0.125 << 12LL;
    QTest::newRow("0.999 rounds up to 1.00") << 0.999 << 100LL;
    QTest::newRow("0.129 rounds up") << 0.129 << 13LL;
    QTest::newRow("0.128 drops the 8") << 0.128 << 12LL;
    QTest::newRow("1.00 stays") << 1.0 << 100LL;
    QTest::newRow("2.005 drops the 5") << 2.005 << 200LL;
    QTest::newRow("float noise below 0.125") << 0.12499999 << 12LL;
    QTest::newRow("0.1289 reads 0.129 on a scale") << 0.1289 << 13LL;
    QTest::newRow("0.1284 reads 0.128") << 0.1284 << 12LL;
    QTest::newRow("1.499 rounds up to 1.50") << 1.499 << 150LL;
    QTest::newRow("zero") << 0.0 << 0LL;
}

void tst_WeightCorrections::tradeRounding()
{
    QFETCH(double, carats);
    QFETCH(qlonglong, hundredths);
    QCOMPARE(tradeRoundedHundredths(carats), hundredths);
    QCOMPARE(tradeRounded(carats), double(hundredths) / 100.0);
}

void tst_WeightCorrections::priceBreaksWithin_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QList<double>>("breaks");

    QTest::newRow("straddles 1.00") << 0.96 << 1.05 << QList<double>{1.00};
    QTest::newRow("may just reach 1.00") << 0.95 << 1.00 << QList<double>{1.00};
    QTest::newRow("starts at 1.00") << 1.00 << 1.05 << QList<double>{};
    QTest::newRow("two breaks") << 0.28 << 0.52 << QList<double>{0.30, 0.50};
    QTest::newRow("between breaks") << 1.10 << 1.40 << QList<double>{};
    QTest::newRow("above the last") << 5.10 << 6.00 << QList<double>{};
    QTest::newRow("every break") << 0.01 << 9.99 << QList<double>{0.30, 0.50, 0.70, 0.90, 1.00,
                                                                  1.50, 2.00, 3.00, 4.00, 5.00};
}

void tst_WeightCorrections::priceBreaksWithin()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QList<double>, breaks);
    QCOMPARE(WeightCorrections::priceBreaksWithin(low, high), breaks);
}

void tst_WeightCorrections::methodUncertainty()
{
    QCOMPARE(WeightCorrections::methodUncertainty(ShapeType::Round, false), 0.05);
    QCOMPARE(WeightCorrections::methodUncertainty(ShapeType::Marquise, true), 0.05);
    // A marquise of another species keeps the fixed factor and its wider uncertainty.
    QCOMPARE(WeightCorrections::methodUncertainty(ShapeType::Marquise, false), 0.08);
    QCOMPARE(WeightCorrections::methodUncertainty(ShapeType::Oval, false), 0.08);
    QCOMPARE(WeightCorrections::methodUncertainty(ShapeType::Cushion, false), 0.08);
}

QTEST_APPLESS_MAIN(tst_WeightCorrections)
#include "tst_WeightCorrections.moc"
