#include "core/estimate/RefinedEstimate.h"

#include "core/estimate/WeightEstimator.h"

#include <QObject>
#include <QTest>

#include <limits>

using WeightCorrections::GirdleClass;

Q_DECLARE_METATYPE(ShapeType)
Q_DECLARE_METATYPE(WeightCorrections::GirdleClass)
Q_DECLARE_METATYPE(RefinedInput)
Q_DECLARE_METATYPE(RefinedRefusal)

namespace {

Gemstone stone(const QString& name, const QString& sg, const QString& sgMin, const QString& sgMax)
{
    Gemstone g;
    g.StoneName = name;
    g.SgAverage = sg;
    g.SgMin = sgMin;
    g.SgMax = sgMax;
    return g;
}

// As the shipped catalogue has them.
Gemstone diamond()
{
    return stone("Diamond", "3.52", "3.50", "3.53");
}
Gemstone sapphire()
{
    return stone("Sapphire", "4.00", "3.95", "4.03");
}

RefinedInput input(ShapeType shape, const Gemstone& gem, double l, double w, double d)
{
    RefinedInput in;
    in.shape = shape;
    in.stone = gem;
    in.length = l;
    in.width = w;
    in.depth = d;
    return in;
}

bool near(double a, double b, double relative = 1e-9)
{
    return qAbs(a - b) <= relative * qMax(qAbs(a), qAbs(b));
}

} // namespace

class tst_RefinedEstimate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ratioAwareRows_data();
    void ratioAwareRows();
    void ratioOutsideTheTable();
    void girdleAndAdjustment_data();
    void girdleAndAdjustment();
    void fixedFactorShapesFollowTheEstimator_data();
    void fixedFactorShapesFollowTheEstimator();
    void colouredStonesFollowThePublishedFormulas_data();
    void colouredStonesFollowThePublishedFormulas();
    void squareDiamondTakesTheSquareFactor_data();
    void squareDiamondTakesTheSquareFactor();
    void rangeHoldsEverySourceOfError();
    void rangeStraddlingOneCaratWarns();
    void noEstimateWithoutItsInputs_data();
    void noEstimateWithoutItsInputs();
    void texts();
};

void tst_RefinedEstimate::ratioAwareRows_data()
{
    QTest::addColumn<ShapeType>("shape");
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("depth");
    QTest::addColumn<double>("factor");

    // Each published row reached through measured dimensions at the row's ratio.
    QTest::newRow("emerald 1.00") << ShapeType::Emerald << 6.0 << 6.0 << 4.0 << 0.0080;
    QTest::newRow("emerald 1.50") << ShapeType::Emerald << 7.5 << 5.0 << 3.4 << 0.0092;
    QTest::newRow("emerald 2.00") << ShapeType::Emerald << 10.0 << 5.0 << 3.3 << 0.0100;
    QTest::newRow("emerald 2.50") << ShapeType::Emerald << 10.0 << 4.0 << 2.7 << 0.0106;
    QTest::newRow("marquise 1.50") << ShapeType::Marquise << 9.0 << 6.0 << 3.6 << 0.00565;
    QTest::newRow("marquise 2.00") << ShapeType::Marquise << 10.0 << 5.0 << 3.0 << 0.00580;
    QTest::newRow("marquise 2.50") << ShapeType::Marquise << 12.5 << 5.0 << 3.0 << 0.00585;
    QTest::newRow("marquise 3.00") << ShapeType::Marquise << 12.0 << 4.0 << 2.5 << 0.00595;
    QTest::newRow("pear 1.25") << ShapeType::Pear << 7.5 << 6.0 << 3.6 << 0.00615;
    QTest::newRow("pear 1.50") << ShapeType::Pear << 9.0 << 6.0 << 3.6 << 0.00600;
    QTest::newRow("pear 2.00") << ShapeType::Pear << 10.0 << 5.0 << 3.0 << 0.00575;
    QTest::newRow("pear between, 1.75") << ShapeType::Pear << 8.75 << 5.0 << 3.0 << 0.005875;
}

void tst_RefinedEstimate::ratioAwareRows()
{
    QFETCH(ShapeType, shape);
    QFETCH(double, length);
    QFETCH(double, width);
    QFETCH(double, depth);
    QFETCH(double, factor);

    const auto refined = RefinedEstimator::estimate(input(shape, diamond(), length, width, depth));
    QVERIFY(refined);
    QVERIFY(refined->ratioAware);
    QVERIFY(!refined->ratioOutsideTable);
    QVERIFY(near(refined->ratio, length / width));
    QVERIFY(near(refined->factor, factor));
    // The table's factor includes diamond's S.G.: with Medium and no adjustment it is the weight.
    const double expected = length * width * depth * factor;
    QVERIFY2(near(refined->weight, expected), qPrintable(QString::number(refined->weight)));
    QCOMPARE(refined->weightHundredths, WeightCorrections::tradeRoundedHundredths(expected));
    QCOMPARE(refined->uncertainty, 0.05);
}

void tst_RefinedEstimate::ratioOutsideTheTable()
{
    // A 3.4 : 1 marquise takes the 3.00 row and says so.
    const auto refined =
        RefinedEstimator::estimate(input(ShapeType::Marquise, diamond(), 13.6, 4.0, 2.4));
    QVERIFY(refined);
    QVERIFY(refined->ratioOutsideTable);
    QCOMPARE(refined->tableRatio, 3.0);
    QVERIFY(near(refined->factor, 0.00595));
    QVERIFY(near(refined->weight, 13.6 * 4.0 * 2.4 * 0.00595));
    // A sapphire marquise keeps the estimator's fixed factor: no ratio is used.
    const auto other =
        RefinedEstimator::estimate(input(ShapeType::Marquise, sapphire(), 13.6, 4.0, 2.4));
    QVERIFY(other);
    QVERIFY(!other->ratioAware);
    QCOMPARE(other->uncertainty, 0.08);
}

void tst_RefinedEstimate::girdleAndAdjustment_data()
{
    QTest::addColumn<ShapeType>("shape");
    QTest::addColumn<double>("width");
    QTest::addColumn<GirdleClass>("girdle");
    QTest::addColumn<double>("adjust");
    QTest::addColumn<double>("multiplier");

    QTest::newRow("medium changes nothing")
        << ShapeType::Round << 6.5 << GirdleClass::Medium << 0.0 << 1.0;
    QTest::newRow("thick, 4.10 small band")
        << ShapeType::Round << 4.10 << GirdleClass::Thick << 0.0 << 1.04;
    QTest::newRow("thick, 4.15 middle band")
        << ShapeType::Round << 4.15 << GirdleClass::Thick << 0.0 << 1.03;
    QTest::newRow("very thick, 6.90 middle band")
        << ShapeType::Round << 6.90 << GirdleClass::VeryThick << 0.0 << 1.05;
    QTest::newRow("very thick, 7.00 large band")
        << ShapeType::Round << 7.00 << GirdleClass::VeryThick << 0.0 << 1.035;
    QTest::newRow("thin pear by its width")
        << ShapeType::Pear << 5.0 << GirdleClass::Thin << 0.0 << 0.98;
    QTest::newRow("custom +6 % for a bulge")
        << ShapeType::Oval << 6.0 << GirdleClass::Medium << 6.0 << 1.06;
    QTest::newRow("girdle and custom together")
        << ShapeType::Emerald << 5.0 << GirdleClass::SlightlyThick << 5.0 << 1.02 * 1.05;
    QTest::newRow("custom -3 %") << ShapeType::Round << 6.5 << GirdleClass::Medium << -3.0 << 0.97;
    QTest::newRow("a cabochon has no girdle")
        << ShapeType::Cabochon << 8.0 << GirdleClass::Thick << 0.0 << 1.0;
}

void tst_RefinedEstimate::girdleAndAdjustment()
{
    QFETCH(ShapeType, shape);
    QFETCH(double, width);
    QFETCH(GirdleClass, girdle);
    QFETCH(double, adjust);
    QFETCH(double, multiplier);

    const Gemstone gem = shape == ShapeType::Cabochon ? sapphire() : diamond();
    RefinedInput plain = input(shape, gem, width * 1.5, width, width * 0.6);
    const auto base = RefinedEstimator::estimate(plain);
    RefinedInput corrected = plain;
    corrected.girdle = girdle;
    corrected.adjustPercent = adjust;
    const auto refined = RefinedEstimator::estimate(corrected);
    QVERIFY(base && refined);
    QVERIFY2(near(refined->weight, base->weight * multiplier),
             qPrintable(QString::number(refined->weight / base->weight, 'g', 12)));
    QVERIFY(near(refined->low, base->low * multiplier));
    QVERIFY(near(refined->high, base->high * multiplier));
}

void tst_RefinedEstimate::fixedFactorShapesFollowTheEstimator_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("stoneName");
    QTest::addColumn<QString>("sg");
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("depth");

    // The worked examples of the estimator, refined with Medium and no adjustment. Coloured stones
    // take the published coloured-stone formulas instead (below).
    QTest::newRow("round diamond") << "Round"
                                   << "Diamond"
                                   << "3.52" << 0.0 << 6.5 << 3.9;
    QTest::newRow("oval diamond") << "Oval"
                                  << "Diamond"
                                  << "3.52" << 8.0 << 6.0 << 4.0;
    QTest::newRow("heart diamond") << "Heart"
                                   << "Diamond"
                                   << "3.52" << 7.0 << 7.5 << 4.2;
    QTest::newRow("oblong rectangular diamond") << "Rectangular"
                                                << "Diamond"
                                                << "3.52" << 7.0 << 5.0 << 3.5;
    QTest::newRow("oval moissanite") << "Oval"
                                     << "Moissanite"
                                     << "3.22" << 8.0 << 6.0 << 4.0;
}

void tst_RefinedEstimate::fixedFactorShapesFollowTheEstimator()
{
    QFETCH(QString, shape);
    QFETCH(QString, stoneName);
    QFETCH(QString, sg);
    QFETCH(double, length);
    QFETCH(double, width);
    QFETCH(double, depth);

    const QList<Shape> shapes = makeWeightShapes();
    const auto it =
        std::find_if(shapes.begin(), shapes.end(), [&](const Shape& s) { return s.name == shape; });
    QVERIFY(it != shapes.end());
    const Gemstone gem = stone(stoneName, sg, sg, sg);

    WeightInput plain;
    plain.shape = *it;
    plain.stone = gem;
    plain.length = plain.lengthField = length > 0 ? QString::number(length) : QString();
    plain.width = plain.widthField = QString::number(width);
    plain.depth = plain.depthField = QString::number(depth);
    plain.lengthEditable = shape != u"Round";
    const WeightResult result = WeightEstimator::calculate(plain);
    QVERIFY(!result.alert);

    const auto refined = RefinedEstimator::estimate(
        input(static_cast<ShapeType>(it->id), gem, length, width, depth));
    QVERIFY(refined);
    QVERIFY(!refined->ratioAware);
    QCOMPARE(refined->method, RefinedMethod::Estimator);
    // The same figure before rounding: the hundredths agree with the estimator's weight.
    QVERIFY2(qAbs(refined->weight - double(result.weight)) <= 0.005 + 1e-6,
             qPrintable(QString::number(refined->weight)));
    QCOMPARE(refined->uncertainty, shape == u"Round" ? 0.05 : 0.08);
}

void tst_RefinedEstimate::colouredStonesFollowThePublishedFormulas_data()
{
    QTest::addColumn<RefinedInput>("in");
    QTest::addColumn<double>("expected");
    // Figures of the other published methods for the same stone, all inside the range.
    QTest::addColumn<QList<double>>("alternatives");

    const Gemstone ruby = stone("Ruby", "4.00", "4.00", "4.00");
    const Gemstone spinel = stone("Spinel", "3.60", "3.60", "3.60");
    const Gemstone beryl = stone("Beryl", "2.72", "2.72", "2.72");
    const Gemstone topaz = stone("Topaz", "3.53", "3.53", "3.53");
    const double diamondScale = 4.00 / 3.52;

    // Marquise 10 × 5 × 3.5: GIA 0.0016; charts with 0.0017; the diamond L/W factor (2.00 row,
    // 0.00580) × S.G. ratio. The estimator's 1.37 ct lies far above all three.
    QTest::newRow("sapphire marquise")
        << input(ShapeType::Marquise, sapphire(), 10, 5, 3.5) << 10 * 5 * 3.5 * 4.00 * 0.0016
        << QList<double>{10 * 5 * 3.5 * 4.00 * 0.0017, 10 * 5 * 3.5 * 0.00580 * diamondScale};
    QTest::newRow("ruby round") << input(ShapeType::Round, ruby, 0, 6.0, 3.6)
                                << 6.0 * 6.0 * 3.6 * 4.00 * 0.0018
                                << QList<double>{6.0 * 6.0 * 3.6 * 0.0061 * diamondScale};
    QTest::newRow("spinel oval, mean diameter")
        << input(ShapeType::Oval, spinel, 8, 6, 4) << 7.0 * 7.0 * 4 * 3.60 * 0.0020
        << QList<double>{8.0 * 6 * 4 * 3.60 * 0.0020};
    QTest::newRow("beryl emerald cut")
        << input(ShapeType::Emerald, beryl, 8, 6, 4) << 8.0 * 6 * 4 * 2.72 * 0.0025
        << QList<double>{8.0 * 6 * 4 * 2.72 * (0.0080 + (0.0092 - 0.0080) * (8.0 / 6 - 1) / 0.5) /
                         3.52};
    QTest::newRow("beryl square step cut")
        << input(ShapeType::Emerald, beryl, 6.2, 6, 4) << 6.2 * 6 * 4 * 2.72 * 0.0023
        << QList<double>{6.2 * 6 * 4 * 2.72 * 0.0025};
    QTest::newRow("topaz pear") << input(ShapeType::Pear, topaz, 9, 6, 3.6)
                                << 9.0 * 6 * 3.6 * 3.53 * 0.0018
                                << QList<double>{9.0 * 6 * 3.6 * 0.00600 * 3.53 / 3.52};
    QTest::newRow("ruby heart") << input(ShapeType::Heart, ruby, 7, 7.5, 4.2)
                                << 7.0 * 7.5 * 4.2 * 4.00 * 0.0018
                                << QList<double>{7.0 * 7.5 * 4.2 * 4.00 * 0.0021};
    QTest::newRow("spinel rectangle brilliant") << input(ShapeType::Rectangular, spinel, 8, 6, 4)
                                                << 8.0 * 6 * 4 * 3.60 * 0.0026 << QList<double>{};
    QTest::newRow("spinel square brilliant")
        << input(ShapeType::Rectangular, spinel, 6, 6, 4) << 6.0 * 6 * 4 * 3.60 * 0.0026
        << QList<double>{6.0 * 6 * 4 * 0.0083 * 3.60 / 3.52};
    QTest::newRow("ruby square cushion") << input(ShapeType::Cushion, ruby, 6.1, 6, 4)
                                         << 6.05 * 6.05 * 4 * 4.00 * 0.0018 << QList<double>{};
    QTest::newRow("ruby rectangular cushion") << input(ShapeType::Cushion, ruby, 8, 6, 4)
                                              << 7.0 * 7.0 * 4 * 4.00 * 0.0022 << QList<double>{};
    QTest::newRow("sapphire cabochon, 0.0026–0.0027")
        << input(ShapeType::Cabochon, sapphire(), 18, 13, 6) << 18.0 * 13 * 6 * 4.00 * 0.00265
        << QList<double>{18.0 * 13 * 6 * 4.00 * 0.0026, 18.0 * 13 * 6 * 4.00 * 0.0027};
}

void tst_RefinedEstimate::colouredStonesFollowThePublishedFormulas()
{
    QFETCH(RefinedInput, in);
    QFETCH(double, expected);
    QFETCH(QList<double>, alternatives);

    const auto refined = RefinedEstimator::estimate(in);
    QVERIFY(refined);
    QCOMPARE(refined->method, RefinedMethod::ColouredStone);
    QVERIFY(!refined->ratioAware);
    QVERIFY2(near(refined->weight, expected),
             qPrintable(QString::number(refined->weight, 'g', 10)));
    for (double alternative : alternatives) {
        QVERIFY2(refined->low < alternative && alternative < refined->high,
                 qPrintable(QStringLiteral("%1 outside %2 – %3")
                                .arg(alternative)
                                .arg(refined->low)
                                .arg(refined->high)));
    }
    QVERIFY(refined->low < refined->weight && refined->weight < refined->high);
}

void tst_RefinedEstimate::squareDiamondTakesTheSquareFactor_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("square");

    QTest::newRow("princess 5.5 × 5.5") << 5.5 << 5.5 << true;
    QTest::newRow("L/W 1.05") << 5.25 << 5.0 << true;
    QTest::newRow("entered the other way round") << 5.0 << 5.25 << true;
    QTest::newRow("L/W 1.06 is oblong") << 5.3 << 5.0 << false;
}

void tst_RefinedEstimate::squareDiamondTakesTheSquareFactor()
{
    QFETCH(double, length);
    QFETCH(double, width);
    QFETCH(bool, square);

    const auto refined =
        RefinedEstimator::estimate(input(ShapeType::Rectangular, diamond(), length, width, 4.0));
    QVERIFY(refined);
    if (!square) {
        QCOMPARE(refined->method, RefinedMethod::Estimator);
        QCOMPARE(refined->uncertainty, 0.08);
        return;
    }
    QCOMPARE(refined->method, RefinedMethod::DiamondSquare);
    QCOMPARE(refined->factor, 0.0083);
    QVERIFY(near(refined->weight, length * width * 4.0 * 0.0083));
    QCOMPARE(refined->uncertainty, 0.05);
    if (length == width)
        QCOMPARE(refined->weightHundredths, 100LL); // the estimator's formula gives 1.07
}

void tst_RefinedEstimate::rangeHoldsEverySourceOfError()
{
    // Round diamond 6.50 × 3.90: the dimensions at ±0.01 mm, S.G. 3.50–3.53, then ±5 %.
    const auto refined =
        RefinedEstimator::estimate(input(ShapeType::Round, diamond(), 0, 6.5, 3.9));
    QVERIFY(refined);
    const double k = 0.001732f;
    const double low = 6.49 * 6.49 * 3.89 * 3.50 * k * 0.95;
    const double high = 6.51 * 6.51 * 3.91 * 3.53 * k * 1.05;
    QVERIFY2(near(refined->low, low, 1e-6), qPrintable(QString::number(refined->low, 'g', 10)));
    QVERIFY2(near(refined->high, high, 1e-6), qPrintable(QString::number(refined->high, 'g', 10)));
    QVERIFY(refined->low < refined->weight && refined->weight < refined->high);

    // A stone without a catalogue minimum and maximum keeps its average at both ends.
    const auto noRange = RefinedEstimator::estimate(
        input(ShapeType::Round, stone("Diamond", "3.52", "", ""), 0, 6.5, 3.9));
    QVERIFY(noRange);
    QVERIFY(noRange->high < refined->high && noRange->low > refined->low);
}

void tst_RefinedEstimate::rangeStraddlingOneCaratWarns()
{
    RefinedInput in = input(ShapeType::Round, diamond(), 0, 6.5, 3.9);
    in.pricePerCarat = 5000;
    const auto refined = RefinedEstimator::estimate(in);
    QVERIFY(refined);
    QCOMPARE(refined->weightHundredths, 100LL);
    QCOMPARE(refined->lowHundredths, 94LL);
    QCOMPARE(refined->highHundredths, 106LL);
    QCOMPARE(refined->priceBreaks, QList<double>{1.00});
    QCOMPARE(RefinedEstimator::rangeText(*refined), QStringLiteral("0.94 – 1.06 ct"));
    QCOMPARE(RefinedEstimator::priceRangeText(*refined), QStringLiteral("4700.00 – 5300.00"));
    QCOMPARE(RefinedEstimator::priceBreakWarning(*refined),
             QStringLiteral(
                 "The range crosses the 1.00 ct price break: weigh the stone before pricing it."));

    // Well inside 1.10–1.40 ct: no break, no warning.
    const auto clear = RefinedEstimator::estimate(input(ShapeType::Round, diamond(), 0, 7.2, 4.3));
    QVERIFY(clear);
    QVERIFY(clear->priceBreaks.isEmpty());
    QVERIFY(RefinedEstimator::priceBreakWarning(*clear).isEmpty());
}

void tst_RefinedEstimate::noEstimateWithoutItsInputs_data()
{
    QTest::addColumn<RefinedInput>("in");
    QTest::addColumn<RefinedRefusal>("why");
    QTest::newRow("no S.G.") << input(ShapeType::Round, stone("Diamond", "", "", ""), 0, 6.5, 3.9)
                             << RefinedRefusal::NoSg;
    QTest::newRow("no width") << input(ShapeType::Round, diamond(), 0, 0, 3.9)
                              << RefinedRefusal::Dimension;
    QTest::newRow("no depth") << input(ShapeType::Oval, diamond(), 8, 6, 0)
                              << RefinedRefusal::Dimension;
    QTest::newRow("no length") << input(ShapeType::Marquise, diamond(), 0, 5, 3)
                               << RefinedRefusal::Dimension;
    RefinedInput all = input(ShapeType::Round, diamond(), 0, 6.5, 3.9);
    all.adjustPercent = -100;
    QTest::newRow("adjustment of -100 %") << all << RefinedRefusal::Adjustment;
    QTest::newRow("overflowing dimensions")
        << input(ShapeType::Oval, diamond(), 1e30, 1e30, 1e30) << RefinedRefusal::TooLarge;
    // A price typed as 1e300 reads as infinity in single precision: no price range of inf or nan.
    RefinedInput priced = input(ShapeType::Round, diamond(), 0, 6.5, 3.9);
    priced.pricePerCarat = double(std::numeric_limits<float>::infinity());
    QTest::newRow("overflowing price") << priced << RefinedRefusal::Price;
}

void tst_RefinedEstimate::noEstimateWithoutItsInputs()
{
    QFETCH(RefinedInput, in);
    QFETCH(RefinedRefusal, why);
    QVERIFY(!RefinedEstimator::estimate(in));
    QCOMPARE(RefinedEstimator::refusal(in), why);
    // A stone that can be estimated is refused for no reason.
    QCOMPARE(RefinedEstimator::refusal(input(ShapeType::Round, diamond(), 0, 6.5, 3.9)),
             RefinedRefusal::None);
}

void tst_RefinedEstimate::texts()
{
    RefinedEstimate e;
    e.lowHundredths = 96;
    e.highHundredths = 105;
    e.priceLow = 4800;
    e.priceHigh = 5250.5;
    e.priceBreaks = {0.50, 1.00};
    QCOMPARE(RefinedEstimator::caratText(101), QStringLiteral("1.01"));
    QCOMPARE(RefinedEstimator::caratText(100, ","), QStringLiteral("1,00"));
    QCOMPARE(RefinedEstimator::rangeText(e), QStringLiteral("0.96 – 1.05 ct"));
    QCOMPARE(RefinedEstimator::rangeText(e, ","), QStringLiteral("0,96 – 1,05 ct"));
    QCOMPARE(RefinedEstimator::priceRangeText(e), QStringLiteral("4800.00 – 5250.50"));
    QCOMPARE(RefinedEstimator::ratioText(2.0 / 3.0 * 3), QStringLiteral("2.00"));
    QCOMPARE(RefinedEstimator::priceBreakWarning(e),
             QStringLiteral("The range crosses the price breaks 0.50 ct, 1.00 ct: weigh the "
                            "stone before pricing it."));
}

QTEST_APPLESS_MAIN(tst_RefinedEstimate)
#include "tst_RefinedEstimate.moc"
