#include "core/base/FloatText.h"

#include <QObject>
#include <QTest>

#include <limits>

class tst_FloatText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rounding_data();
    void rounding();
    void shortestText_data();
    void shortestText();
};

void tst_FloatText::rounding_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("sg");

    // Both rules round halves away from zero; they differ only in how they get there.
    QTest::newRow("0.125") << 0.125f << "0.13"
                           << "0.13";
    QTest::newRow("2.675") << 2.675f << "2.68"
                           << "2.68";
    QTest::newRow("2.995") << 2.995f << "3.0"
                           << "3.0";
    QTest::newRow("0.005") << 0.005f << "0.01"
                           << "0.01";
    QTest::newRow("below half") << 2.6749f << "2.67"
                                << "2.67";
    QTest::newRow("negative half") << -0.125f << "-0.13"
                                   << "-0.13";
    QTest::newRow("1.00457") << 1.00457f << "1.0"
                             << "1.0";
    QTest::newRow("zero") << 0.0f << "0.0"
                          << "0.0";
    QTest::newRow("large") << 123456.789f << "123456.79"
                           << "123456.79";
    QTest::newRow("beyond 2^24") << 3.0e7f << "3e+07"
                                 << "3e+07";
    QTest::newRow("overflow to inf") << 3.0e38f << "inf"
                                     << "inf";
    QTest::newRow("inf") << std::numeric_limits<float>::infinity() << "inf"
                         << "inf";
    QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN() << "nan"
                         << "nan";
}

void tst_FloatText::rounding()
{
    QFETCH(float, value);
    QFETCH(QString, weight);
    QFETCH(QString, sg);
    QCOMPARE(FloatText::shortestText(FloatText::roundToHundredths(value)), weight);
    QCOMPARE(FloatText::shortestText(FloatText::roundSg(value)), sg);
}

void tst_FloatText::shortestText_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole") << 1.0f << "."
                           << "1.0";
    QTest::newRow("two decimals") << 1.63f << "."
                                  << "1.63";
    QTest::newRow("price digits") << 6600.0005f << "."
                                  << "6600.0005";
    QTest::newRow("thousands") << 14050.0f << "."
                               << "14050.0";
    QTest::newRow("small positional") << 0.0001f << "."
                                      << "0.0001";
    QTest::newRow("below 0.0001") << 5e-05f << "."
                                  << "5e-05";
    QTest::newRow("below 0.0001 digits") << 1.25e-07f << "."
                                         << "1.25e-07";
    QTest::newRow("2^24 positional") << 16777216.0f << "."
                                     << "16777216.0";
    QTest::newRow("above 2^24") << 16777218.0f << "."
                                << "1.6777218e+07";
    QTest::newRow("2e+07") << 2e7f << "."
                           << "2e+07";
    QTest::newRow("large exponent") << 3.4028235e38f << "."
                                    << "3.4028235e+38";
    QTest::newRow("negative") << -2.5f << "."
                              << "-2.5";
    QTest::newRow("negative zero") << -0.0f << "."
                                   << "-0.0";
    QTest::newRow("zero") << 0.0f << "."
                          << "0.0";
    QTest::newRow("comma") << 2038.315f << ","
                           << "2038,315";
    QTest::newRow("comma whole") << 1.0f << ","
                                 << "1,0";
    QTest::newRow("comma exponent") << 16777218.0f << ","
                                    << "1,6777218e+07";
    QTest::newRow("other separator keeps point") << 1.5f << QString::fromUtf8("\u066b") << "1.5";
    QTest::newRow("empty separator keeps point") << 1.5f << ""
                                                 << "1.5";
    QTest::newRow("-inf") << -std::numeric_limits<float>::infinity() << ","
                          << "-inf";
}

void tst_FloatText::shortestText()
{
    QFETCH(float, value);
    QFETCH(QString, separator);
    QFETCH(QString, text);
    QCOMPARE(FloatText::shortestText(value, separator), text);
}

QTEST_GUILESS_MAIN(tst_FloatText)

#include "tst_FloatText.moc"
