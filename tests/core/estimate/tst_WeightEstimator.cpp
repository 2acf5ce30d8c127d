#include "FixtureCatalogue.h"

#include "core/estimate/WeightEstimator.h"

#include "core/base/Shape.h"

#include <QObject>
#include <QTest>

namespace {

Shape weightShape(const QString& name)
{
    return shapeNamed(makeWeightShapes(), name);
}

std::optional<Gemstone> stone(const QString& name, const QString& sgAverage)
{
    if (name.isEmpty())
        return std::nullopt;
    Gemstone gemstone;
    gemstone.StoneName = name;
    gemstone.SgAverage = sgAverage;
    return gemstone;
}

// Inputs as the side menu holds them: shared values and fields carry the same texts.
WeightInput input(const QString& shape, const std::optional<Gemstone>& gemstone,
                  const QString& length, const QString& width, const QString& depth,
                  const QString& pricePerCarat, const QString& separator = QStringLiteral("."))
{
    WeightInput in;
    in.shape = weightShape(shape);
    in.stone = gemstone;
    in.length = in.lengthField = length;
    in.width = in.widthField = width;
    in.depth = in.depthField = depth;
    in.pricePerCarat = pricePerCarat;
    in.lengthEditable = shape != u"Round";
    in.decimalSeparator = separator;
    return in;
}

} // namespace

class tst_WeightEstimator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void workedExamples_data();
    void workedExamples();
    void alerts_data();
    void alerts();
    void noShapeCountsAsCushion();
    void shapeOutsideTheListIsNotSupported();
    void anyTextGivesAResult_data();
    void anyTextGivesAResult();
    void shapeRefusal_data();
    void shapeRefusal();
};

void tst_WeightEstimator::workedExamples_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("stoneName");
    QTest::addColumn<QString>("sgAverage");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("depth");
    QTest::addColumn<QString>("pricePerCarat");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("price");

    QTest::newRow("Round, diamond") << "Round"
                                    << "Diamond"
                                    << "3.52"
                                    << ""
                                    << "6.5"
                                    << "3.9"
                                    << "5000"
                                    << "."
                                    << "1.0"
                                    << "5000.0";
    // Laboratory-grown diamond is weighed as diamond, whatever the name says it is.
    for (const char* name : {"Synthetic Diamond", "Laboratory-grown diamond", "lab grown diamond"})
        QTest::newRow(name) << "Round" << name << "3.52"
                            << ""
                            << "6.5"
                            << "3.9"
                            << "5000"
                            << "."
                            << "1.0"
                            << "5000.0";
    QTest::newRow("Round, other") << "Round"
                                  << "Topaz"
                                  << "3.52"
                                  << ""
                                  << "6.5"
                                  << "3.9"
                                  << "300"
                                  << "."
                                  << "1.11"
                                  << "333.0";
    QTest::newRow("Oval, other") << "Oval"
                                 << "Garnet"
                                 << "4.00"
                                 << "8.0"
                                 << "6.0"
                                 << "4.0"
                                 << "1250.5"
                                 << "."
                                 << "1.63"
                                 << "2038.315";
    QTest::newRow("Oval, diamond") << "Oval"
                                   << "diamond"
                                   << "3.52"
                                   << "8.0"
                                   << "6.0"
                                   << "4.0"
                                   << "300"
                                   << "."
                                   << "1.22"
                                   << "366.0";
    QTest::newRow("Emerald, other") << "Emerald"
                                    << "Emerald"
                                    << "2.72"
                                    << "8.0"
                                    << "6.0"
                                    << "4.0"
                                    << "5000"
                                    << "."
                                    << "1.37"
                                    << "6850.0";
    QTest::newRow("Cushion, any") << "Cushion"
                                  << "Garnet"
                                  << "4.00"
                                  << "7.0"
                                  << "7.0"
                                  << "5.0"
                                  << "1250.5"
                                  << "."
                                  << "2.35"
                                  << "2938.6748";
    QTest::newRow("Heart, diamond") << "Heart"
                                    << "DIAMOND"
                                    << "3.52"
                                    << "7.0"
                                    << "7.5"
                                    << "4.2"
                                    << "5000"
                                    << "."
                                    << "1.32"
                                    << "6600.0005";
    QTest::newRow("Cabochon, any") << "Cabochon"
                                   << "Quartz"
                                   << "2.65"
                                   << "10.0"
                                   << "8.0"
                                   << "5.0"
                                   << "5000"
                                   << "."
                                   << "2.81"
                                   << "14050.0";
    QTest::newRow("Oval, comma") << "Oval"
                                 << "Garnet"
                                 << "4.00"
                                 << "8,0"
                                 << "6,0"
                                 << "4,0"
                                 << "1250,5"
                                 << ","
                                 << "1,63"
                                 << "2038,315";
    QTest::newRow("Round, moissanite as diamond") << "Round"
                                                  << "Moissanite"
                                                  << "3.52"
                                                  << ""
                                                  << "6.5"
                                                  << "3.9"
                                                  << "5000"
                                                  << "."
                                                  << "1.0"
                                                  << "5000.0";
    // Moissanite on another shape would use the other species' factor.
    QTest::newRow("Oval, moissanite as other") << "Oval"
                                               << "Moissanite"
                                               << "4.00"
                                               << "8.0"
                                               << "6.0"
                                               << "4.0"
                                               << "1250.5"
                                               << "."
                                               << "1.63"
                                               << "2038.315";
    QTest::newRow("Oval, equal diameters") << "Oval"
                                           << "Garnet"
                                           << "4.00"
                                           << "6.0"
                                           << "6.0"
                                           << "4.0"
                                           << "1"
                                           << "."
                                           << "1.2"
                                           << "1.2";
    QTest::newRow("no stone") << "Heart"
                              << ""
                              << ""
                              << "7.0"
                              << "7.5"
                              << "4.2"
                              << "5000"
                              << "."
                              << "0.0"
                              << "0.0";
    QTest::newRow("SgAverage not a number") << "Heart"
                                            << "Odd"
                                            << "n/a"
                                            << "7.0"
                                            << "7.5"
                                            << "4.2"
                                            << "5000"
                                            << "."
                                            << "0.0"
                                            << "0.0";
    QTest::newRow("SgAverage with comma reads to it") << "Heart"
                                                      << "Odd"
                                                      << "3,52"
                                                      << "7.0"
                                                      << "7.5"
                                                      << "4.2"
                                                      << "1"
                                                      << "."
                                                      << "1.23"
                                                      << "1.23";
    QTest::newRow("empty price per carat") << "Emerald"
                                           << "Emerald"
                                           << "2.72"
                                           << "8.0"
                                           << "6.0"
                                           << "4.0"
                                           << ""
                                           << "."
                                           << "1.37"
                                           << "0.0";
    QTest::newRow("zero dimension") << "Emerald"
                                    << "Emerald"
                                    << "2.72"
                                    << "8.0"
                                    << "0"
                                    << "4.0"
                                    << "10"
                                    << "."
                                    << "0.0"
                                    << "0.0";
}

void tst_WeightEstimator::workedExamples()
{
    QFETCH(QString, shape);
    QFETCH(QString, stoneName);
    QFETCH(QString, sgAverage);
    QFETCH(QString, length);
    QFETCH(QString, width);
    QFETCH(QString, depth);
    QFETCH(QString, pricePerCarat);
    QFETCH(QString, separator);
    QFETCH(QString, weight);
    QFETCH(QString, price);

    const WeightResult result = WeightEstimator::calculate(
        input(shape, stone(stoneName, sgAverage), length, width, depth, pricePerCarat, separator));
    QVERIFY(!result.alert);
    QVERIFY(!result.notSupported);
    QCOMPARE(result.weightText, weight);
    QCOMPARE(result.priceText, price);
}

void tst_WeightEstimator::alerts_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("depth");
    QTest::addColumn<QString>("message");

    const QString missing = QStringLiteral("Please insert all value");
    const QString diameters = QStringLiteral("Min.Dia. should not be more than Max.Dia.");
    QTest::newRow("length empty") << "Cushion"
                                  << ""
                                  << "7"
                                  << "5" << missing;
    QTest::newRow("width empty") << "Cushion"
                                 << "7"
                                 << ""
                                 << "5" << missing;
    QTest::newRow("depth empty") << "Round"
                                 << ""
                                 << "6.5"
                                 << "" << missing;
    QTest::newRow("oval min above max") << "Oval"
                                        << "6.0"
                                        << "6.1"
                                        << "4" << diameters;
    // Empty beats the diameter check.
    QTest::newRow("oval empty depth") << "Oval"
                                      << "6.0"
                                      << "6.1"
                                      << "" << missing;
}

void tst_WeightEstimator::alerts()
{
    QFETCH(QString, shape);
    QFETCH(QString, length);
    QFETCH(QString, width);
    QFETCH(QString, depth);
    QFETCH(QString, message);

    const WeightResult result = WeightEstimator::calculate(
        input(shape, stone("Garnet", "4.0"), length, width, depth, "100"));
    QVERIFY(result.alert);
    QCOMPARE(result.alert->title, QStringLiteral("Warning"));
    QCOMPARE(result.alert->message, message);
    QVERIFY(result.weightText.isEmpty());
    QVERIFY(result.priceText.isEmpty());
}

void tst_WeightEstimator::noShapeCountsAsCushion()
{
    WeightInput in = input("Cushion", stone("Garnet", "4.00"), "7.0", "7.0", "5.0", "1250.5");
    in.shape.reset();
    const WeightResult result = WeightEstimator::calculate(in);
    QCOMPARE(result.weightText, QStringLiteral("2.35"));
    QCOMPARE(result.priceText, QStringLiteral("2938.6748"));
}

void tst_WeightEstimator::shapeOutsideTheListIsNotSupported()
{
    for (const int id : {9, -1}) {
        WeightInput in = input("Cushion", stone("Garnet", "4.00"), "7.0", "7.0", "5.0", "1250.5");
        in.shape->id = id;
        QTest::ignoreMessage(QtInfoMsg, "not supported");
        const WeightResult result = WeightEstimator::calculate(in);
        QVERIFY(!result.alert);
        QVERIFY(result.notSupported);
        QCOMPARE(result.weightText, QStringLiteral("0.0"));
        QCOMPARE(result.priceText, QStringLiteral("0.0"));
    }
}

void tst_WeightEstimator::anyTextGivesAResult_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("price");

    // The text goes into the width slot of an Emerald (8 × ? × 4, S.G. 2.72) and into the price
    // per carat.
    QTest::newRow("letters") << "abc"
                             << "0.0"
                             << "0.0";
    QTest::newRow("hexadecimal") << "0x1A"
                                 << "0.0"
                                 << "0.0";
    QTest::newRow("inf") << "inf"
                         << "0.0"
                         << "0.0";
    QTest::newRow("nan") << "nan"
                         << "0.0"
                         << "0.0";
    QTest::newRow("space") << " "
                           << "0.0"
                           << "0.0";
    QTest::newRow("trailing text") << "6 mm"
                                   << "1.37"
                                   << "8.22";
    QTest::newRow("huge") << "1e38"
                          << "inf"
                          << "inf";
    QTest::newRow("beyond double") << "1e999"
                                   << "inf"
                                   << "inf";
    QTest::newRow("large finite") << "1e6"
                                  << "227870.72"
                                  << "2.2787072e+11";
    QTest::newRow("negative") << "-6"
                              << "-1.37"
                              << "8.22";
}

void tst_WeightEstimator::anyTextGivesAResult()
{
    QFETCH(QString, text);
    QFETCH(QString, weight);
    QFETCH(QString, price);
    const WeightResult result = WeightEstimator::calculate(
        input("Emerald", stone("Emerald", "2.72"), "8", text, "4", text));
    QVERIFY(!result.alert);
    QCOMPARE(result.weightText, weight);
    QCOMPARE(result.priceText, price);
}

void tst_WeightEstimator::shapeRefusal_data()
{
    QTest::addColumn<QString>("stoneName");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("message");

    const QString diamond =
        QStringLiteral("Cabochon and Cushion shapes are unavailable for diamond");
    const QString moissanite =
        QStringLiteral("Moissanite is available Weight Estiator Round shape only");
    QTest::newRow("diamond cushion") << "Diamond"
                                     << "Cushion" << diamond;
    QTest::newRow("diamond cabochon") << "diamond"
                                      << "Cabochon" << diamond;
    QTest::newRow("diamond heart") << "Diamond"
                                   << "Heart"
                                   << "";
    QTest::newRow("diamond round") << "Diamond"
                                   << "Round"
                                   << "";
    QTest::newRow("moissanite oval") << "MOISSANITE"
                                     << "Oval" << moissanite;
    QTest::newRow("moissanite cushion") << "Moissanite"
                                        << "Cushion" << moissanite;
    QTest::newRow("moissanite round") << "Moissanite"
                                      << "Round"
                                      << "";
    QTest::newRow("other cushion") << "Garnet"
                                   << "Cushion"
                                   << "";
    QTest::newRow("no stone") << ""
                              << "Cabochon"
                              << "";
}

void tst_WeightEstimator::shapeRefusal()
{
    QFETCH(QString, stoneName);
    QFETCH(QString, shape);
    QFETCH(QString, message);
    const std::optional<EstimatorAlert> refusal =
        WeightEstimator::shapeRefusal(stone(stoneName, "3.52"), weightShape(shape));
    QCOMPARE(refusal.has_value(), !message.isEmpty());
    if (refusal) {
        QCOMPARE(refusal->title, QStringLiteral("Warning"));
        QCOMPARE(refusal->message, message);
    }
}

QTEST_GUILESS_MAIN(tst_WeightEstimator)

#include "tst_WeightEstimator.moc"
