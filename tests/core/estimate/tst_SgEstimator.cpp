#include "FixtureCatalogue.h"

#include "core/estimate/SgEstimator.h"

#include "core/base/Shape.h"

#include <QObject>
#include <QTest>

namespace {

Shape gemShape(const QString& name)
{
    return shapeNamed(makeGemstoneShapes(), name);
}

// Inputs as the side menu holds them: shared values and fields carry the same texts; the Round's
// length field is disabled.
SgInput input(const QString& shape, const QString& length, const QString& width,
              const QString& depth, const QString& weight,
              const QString& separator = QStringLiteral("."))
{
    SgInput in;
    in.shape = gemShape(shape);
    in.length = in.lengthField = length;
    in.width = in.widthField = width;
    in.depth = in.depthField = depth;
    in.weightField = weight;
    in.lengthEnabled = shape != u"Round";
    in.decimalSeparator = separator;
    return in;
}

} // namespace

class tst_SgEstimator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void workedExamples_data();
    void workedExamples();
    void alerts_data();
    void alerts();
    void noShapeIsNotSupported();
    void zeroCheckReadsTheFields();
    void anyTextGivesAResultOrAlert_data();
    void anyTextGivesAResultOrAlert();
};

void tst_SgEstimator::workedExamples_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("depth");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("sgText");
    QTest::addColumn<QString>("shown");

    QTest::newRow("Cushion") << "Cushion"
                             << "7"
                             << "6"
                             << "4"
                             << "1.2"
                             << "."
                             << "2.98"
                             << "2.98";
    QTest::newRow("Cabochon") << "Cabochon"
                              << "10"
                              << "8"
                              << "5"
                              << "3.0"
                              << "."
                              << "2.83"
                              << "2.83";
    QTest::newRow("Heart") << "Heart"
                           << "7"
                           << "7"
                           << "4"
                           << "1.0"
                           << "."
                           << "2.73"
                           << "2.73";
    QTest::newRow("Marquise") << "Marquise"
                              << "10"
                              << "5"
                              << "3.2"
                              << "0.8"
                              << "."
                              << "2.56"
                              << "2.56";
    QTest::newRow("Oval") << "Oval"
                          << "8"
                          << "6"
                          << "4"
                          << "1.5"
                          << "."
                          << "3.68"
                          << "3.68";
    QTest::newRow("Pear") << "Pear"
                          << "9"
                          << "6"
                          << "3.6"
                          << "1.05"
                          << "."
                          << "2.86"
                          << "2.86";
    QTest::newRow("Round") << "Round"
                           << ""
                           << "6.5"
                           << "3.9"
                           << "1.0"
                           << "."
                           << "3.18"
                           << "3.18";
    QTest::newRow("Emerald") << "Emerald"
                             << "9"
                             << "7"
                             << "4.5"
                             << "2.5"
                             << "."
                             << "3.37"
                             << "3.37";
    QTest::newRow("Rectangular") << "Rectangular"
                                 << "10"
                                 << "5"
                                 << "3"
                                 << "1.1"
                                 << "."
                                 << "2.76"
                                 << "2.76";
    QTest::newRow("Oval, comma") << "Oval"
                                 << "8"
                                 << "6"
                                 << "4"
                                 << "1,5"
                                 << ","
                                 << "3.68"
                                 << "3,68";
    QTest::newRow("comma half is not zero") << "Oval"
                                            << "8"
                                            << "6"
                                            << "4"
                                            << "0,5"
                                            << ","
                                            << "1.23"
                                            << "1,23";
    QTest::newRow("Oval, equal diameters") << "Oval"
                                           << "6"
                                           << "6"
                                           << "4"
                                           << "1.5"
                                           << "."
                                           << "5.01"
                                           << "5.01";
    QTest::newRow("Oval, zero width") << "Oval"
                                      << "8"
                                      << "0"
                                      << "4"
                                      << "1.5"
                                      << "."
                                      << "11.27"
                                      << "11.27";
    QTest::newRow("whole result") << "Cushion"
                                  << "10"
                                  << "10"
                                  << "10"
                                  << "4.8"
                                  << "."
                                  << "2.0"
                                  << "2.0";
}

void tst_SgEstimator::workedExamples()
{
    QFETCH(QString, shape);
    QFETCH(QString, length);
    QFETCH(QString, width);
    QFETCH(QString, depth);
    QFETCH(QString, weight);
    QFETCH(QString, separator);
    QFETCH(QString, sgText);
    QFETCH(QString, shown);

    const SgResult result =
        SgEstimator::calculate(input(shape, length, width, depth, weight, separator));
    QVERIFY(!result.alert);
    QCOMPARE(result.sgText, sgText);
    QCOMPARE(result.displayText, shown);
}

void tst_SgEstimator::alerts_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("depth");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("message");

    const QString missing = QStringLiteral("Please insert all value");
    const QString diameters = QStringLiteral("Min.Dia. should not be more than Max.Dia.");
    const QString zero = QStringLiteral("Value should not be 0");
    QTest::newRow("Cushion length empty") << "Cushion"
                                          << ""
                                          << "6"
                                          << "4"
                                          << "1" << missing;
    QTest::newRow("width empty") << "Heart"
                                 << "7"
                                 << ""
                                 << "4"
                                 << "1" << missing;
    QTest::newRow("depth empty") << "Round"
                                 << ""
                                 << "6"
                                 << ""
                                 << "1" << missing;
    QTest::newRow("weight empty") << "Pear"
                                  << "9"
                                  << "6"
                                  << "3.6"
                                  << "" << missing;
    QTest::newRow("Oval min above max") << "Oval"
                                        << "6"
                                        << "6.1"
                                        << "4"
                                        << "1" << diameters;
    QTest::newRow("Oval diameters before zero") << "Oval"
                                                << "6"
                                                << "6.1"
                                                << "0"
                                                << "0" << diameters;
    QTest::newRow("Cushion zero width") << "Cushion"
                                        << "7"
                                        << "0"
                                        << "4"
                                        << "1" << zero;
    QTest::newRow("zero depth") << "Round"
                                << ""
                                << "6.5"
                                << "0.0"
                                << "1" << zero;
    QTest::newRow("zero length") << "Emerald"
                                 << "0"
                                 << "7"
                                 << "4"
                                 << "1" << zero;
    QTest::newRow("zero weight") << "Rectangular"
                                 << "10"
                                 << "5"
                                 << "3"
                                 << ".0" << zero;
    QTest::newRow("weight not a number") << "Rectangular"
                                         << "10"
                                         << "5"
                                         << "3"
                                         << "abc" << zero;
    QTest::newRow("weight hexadecimal") << "Rectangular"
                                        << "10"
                                        << "5"
                                        << "3"
                                        << "0x1A" << zero;
    QTest::newRow("weight underflows") << "Rectangular"
                                       << "10"
                                       << "5"
                                       << "3"
                                       << "1e-999" << zero;
}

void tst_SgEstimator::alerts()
{
    QFETCH(QString, shape);
    QFETCH(QString, length);
    QFETCH(QString, width);
    QFETCH(QString, depth);
    QFETCH(QString, weight);
    QFETCH(QString, message);

    const SgResult result = SgEstimator::calculate(input(shape, length, width, depth, weight));
    QVERIFY(result.alert);
    QCOMPARE(result.alert->title, QStringLiteral("Warning"));
    QCOMPARE(result.alert->message, message);
    QVERIFY(result.sgText.isEmpty());
}

void tst_SgEstimator::noShapeIsNotSupported()
{
    SgInput none = input("Cushion", "7", "6", "4", "1.2", ",");
    none.shape.reset();
    SgInput outside = none;
    outside.shape = Shape{9, QStringLiteral("Trillion"), QString()};
    for (const SgInput& in : {none, outside}) {
        QTest::ignoreMessage(QtInfoMsg, "not supported");
        const SgResult result = SgEstimator::calculate(in);
        QVERIFY(!result.alert);
        QVERIFY(result.notSupported);
        QCOMPARE(result.sgText, QStringLiteral("0.0"));
        QCOMPARE(result.displayText, QStringLiteral("0,0"));
    }
}

void tst_SgEstimator::zeroCheckReadsTheFields()
{
    // The check reads the field texts; the formula reads the shared values.
    SgInput in = input("Cushion", "7", "6", "4", "1.2");
    in.width = QStringLiteral("0");
    SgResult result = SgEstimator::calculate(in);
    QVERIFY(!result.alert);
    QCOMPARE(result.sgText, QStringLiteral("inf"));

    in = input("Cushion", "7", "6", "4", "1.2");
    in.widthField = QStringLiteral("0");
    result = SgEstimator::calculate(in);
    QVERIFY(result.alert);
    QCOMPARE(result.alert->message, QStringLiteral("Value should not be 0"));

    // Round ignores the unused length, even when the field is enabled and reads 0.
    in = input("Round", "0", "6.5", "3.9", "1.0");
    in.lengthEnabled = true;
    result = SgEstimator::calculate(in);
    QVERIFY(!result.alert);
    QCOMPARE(result.sgText, QStringLiteral("3.18"));
}

void tst_SgEstimator::anyTextGivesAResultOrAlert_data()
{
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("sgText");

    QTest::newRow("trailing text") << "1.2 ct"
                                   << "2.98";
    QTest::newRow("huge") << "1e30"
                          << "2.4801588e+30";
    QTest::newRow("beyond float") << "1e39"
                                  << "inf";
    QTest::newRow("negative") << "-1.2"
                              << "-2.98";
    QTest::newRow("tiny") << "1e-9"
                          << "0.0";
}

void tst_SgEstimator::anyTextGivesAResultOrAlert()
{
    QFETCH(QString, weight);
    QFETCH(QString, sgText);
    const SgResult result = SgEstimator::calculate(input("Cushion", "7", "6", "4", weight));
    QVERIFY(!result.alert);
    QCOMPARE(result.sgText, sgText);
}

QTEST_GUILESS_MAIN(tst_SgEstimator)

#include "tst_SgEstimator.moc"
