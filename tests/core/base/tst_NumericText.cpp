#include "core/base/NumericText.h"

#include "AlertRecorder.h"

#include <QLocale>
#include <QObject>
#include <QTest>

#include <limits>

class tst_NumericText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void numberFieldRule_data();
    void numberFieldRule();
    void separatorFollowsLocale();
    void leadingNumber_data();
    void leadingNumber();
    void leadingOutOfRange();
    void wholeNumber_data();
    void wholeNumber();
    void withDotDecimal();
    void scaledText_data();
    void scaledText();
};

void tst_NumericText::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

void tst_NumericText::numberFieldRule_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("checkSeparator");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("message");

    const QString wrongDot = QStringLiteral("Please use '.' as decimals!");
    const QString wrongComma = QStringLiteral("Please use ',' as decimals!");
    const QString notNumber = QStringLiteral("Please insert number only!");
    QTest::newRow("dot: 12,5 separator field") << "en_US"
                                               << "12,5" << true << "" << wrongDot;
    QTest::newRow("dot: 12,5 digits field") << "en_US"
                                            << "12,5" << false << "" << notNumber;
    QTest::newRow("dot: 12.5") << "en_US"
                               << "12.5" << true << "12.5"
                               << "";
    QTest::newRow("dot: 1.2.3") << "en_US"
                                << "1.2.3" << true << "1.2.3"
                                << "";
    QTest::newRow("dot: minus") << "en_US"
                                << "-5" << true << "" << notNumber;
    QTest::newRow("dot: plus") << "en_US"
                               << "+5" << false << "" << notNumber;
    QTest::newRow("dot: space") << "en_US"
                                << "1 000" << true << "" << notNumber;
    QTest::newRow("dot: exponent") << "en_US"
                                   << "1e3" << true << "" << notNumber;
    QTest::newRow("dot: letter") << "en_US"
                                 << "abc" << false << "" << notNumber;
    QTest::newRow("dot: arabic digit")
        << "en_US" << QString::fromUtf8("\u0661") << false << "" << notNumber;
    QTest::newRow("dot: empty") << "en_US"
                                << "" << true << ""
                                << "";
    QTest::newRow("comma: 12,5") << "de_DE"
                                 << "12,5" << true << "12,5"
                                 << "";
    QTest::newRow("comma: 12.5 separator field") << "de_DE"
                                                 << "12.5" << true << "" << wrongComma;
    QTest::newRow("comma: 12.5 digits field") << "de_DE"
                                              << "12.5" << false << "" << notNumber;
    QTest::newRow("comma: 0,5,5") << "de_DE"
                                  << "0,5,5" << true << "0,5,5"
                                  << "";
}

void tst_NumericText::numberFieldRule()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, checkSeparator);
    QFETCH(QString, kept);
    QFETCH(QString, message);
    QLocale::setDefault(QLocale(locale));
    const QString owner = NumericText::localeDecimalSeparator();

    AlertRecorder alerts;
    QCOMPARE(NumericText::applyNumberFieldRule(text, checkSeparator, owner), kept);
    if (message.isEmpty()) {
        QCOMPARE(alerts.count(), 0);
    } else {
        QCOMPARE(alerts.count(), 1);
        QCOMPARE(alerts.last().title, QString());
        QCOMPARE(alerts.last().message, message);
        QCOMPARE(alerts.last().style, AlertStyle::Warning);
    }
}

void tst_NumericText::separatorFollowsLocale()
{
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    QCOMPARE(NumericText::localeDecimalSeparator(), QStringLiteral(","));
    QVERIFY(NumericText::usesLocaleDecimalSeparator(QStringLiteral("1,5")));
    QVERIFY(!NumericText::usesLocaleDecimalSeparator(QStringLiteral("1.5")));
    QLocale::setDefault(QLocale::c());
    QCOMPARE(NumericText::localeDecimalSeparator(), QStringLiteral("."));
    QVERIFY(!NumericText::usesLocaleDecimalSeparator(QStringLiteral("1,5")));
}

void tst_NumericText::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("plain") << "12.34" << 12.34;
    QTest::newRow("1.2.3") << "1.2.3" << 1.2;
    QTest::newRow("leading spaces and tab") << " \t 7.5" << 7.5;
    QTest::newRow("plus sign") << "+3" << 3.0;
    QTest::newRow("minus sign") << "-2.5" << -2.5;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("sign then space") << "- 5" << 0.0;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("point last") << "5." << 5.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("negative exponent") << "25E-1" << 2.5;
    QTest::newRow("exponent without digits") << "2e" << 2.0;
    QTest::newRow("exponent sign without digits") << "2e+x" << 2.0;
    QTest::newRow("trailing text") << "2.5 carats" << 2.5;
    QTest::newRow("comma stops") << "1,5" << 1.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("spaces only") << "   " << 0.0;
    QTest::newRow("hexadecimal") << "0x1A" << 0.0;
    QTest::newRow("inf") << "inf" << 0.0;
    QTest::newRow("infinity") << "-Infinity" << 0.0;
    QTest::newRow("nan") << "nan" << 0.0;
    QTest::newRow("no-break space not skipped") << QString::fromUtf8("\u00a05") << 0.0;
    QTest::newRow("zero underflow") << "1e-999" << 0.0;
    QTest::newRow("long zero mantissa")
        << "0.000000000000000000000000000000000000000000000000000001e-300" << 0.0;
}

void tst_NumericText::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(NumericText::leadingDouble(text), expected);
    QCOMPARE(NumericText::leadingFloat(text), float(expected));
}

void tst_NumericText::leadingOutOfRange()
{
    const double inf = std::numeric_limits<double>::infinity();
    QCOMPARE(NumericText::leadingDouble(QStringLiteral("1e999")), inf);
    QCOMPARE(NumericText::leadingDouble(QStringLiteral("-1e99999999999999999999")), -inf);
    QCOMPARE(NumericText::leadingDouble(QString(400, u'9')), inf);
    QCOMPARE(NumericText::leadingDouble(QStringLiteral("0.") + QString(400, u'0') + u'1'), 0.0);
    QCOMPARE(NumericText::leadingDouble(QStringLiteral("1e308")), 1e308);
    // Out of float range but inside double range.
    QCOMPARE(NumericText::leadingFloat(QStringLiteral("1e39")),
             std::numeric_limits<float>::infinity());
    QCOMPARE(NumericText::leadingFloat(QStringLiteral("-1e39")),
             -std::numeric_limits<float>::infinity());
    QCOMPARE(NumericText::leadingFloat(QStringLiteral("1e-50")), 0.0f);
    QCOMPARE(NumericText::leadingFloat(QStringLiteral("3.4e38")), 3.4e38f);
    // The float is read directly, not through a double (which would round twice).
    QVERIFY(NumericText::leadingFloat(QStringLiteral("1.00000005960464477539062500000001")) ==
            1.00000012f);
}

void tst_NumericText::wholeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");

    QTest::newRow("integer") << "12" << true << 12.0;
    QTest::newRow("decimal") << "2.65" << true << 2.65;
    QTest::newRow("negative") << "-3.7" << true << -3.7;
    QTest::newRow("plus") << "+4" << true << 4.0;
    QTest::newRow("exponent") << "1e3" << true << 1000.0;
    QTest::newRow("point first") << ".5" << true << 0.5;
    QTest::newRow("point last") << "5." << true << 5.0;
    QTest::newRow("huge") << "1e999" << true << std::numeric_limits<double>::infinity();
    QTest::newRow("leading space") << " 2" << false << 0.0;
    QTest::newRow("trailing space") << "2 " << false << 0.0;
    QTest::newRow("trailing text") << "2x" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("comma") << "1,5" << false << 0.0;
    QTest::newRow("dangling exponent") << "2e" << false << 0.0;
    QTest::newRow("letters") << "A12" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("sign only") << "-" << false << 0.0;
    QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
}

void tst_NumericText::wholeNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const std::optional<double> result = NumericText::wholeNumber(text);
    QCOMPARE(result.has_value(), isNumber);
    if (isNumber)
        QCOMPARE(*result, value);
}

void tst_NumericText::withDotDecimal()
{
    QCOMPARE(NumericText::withDotDecimal(QStringLiteral("1,5,2"), QStringLiteral(",")),
             QStringLiteral("1.5.2"));
    QCOMPARE(NumericText::withDotDecimal(QStringLiteral("1,5"), QStringLiteral(".")),
             QStringLiteral("1,5"));
    QCOMPARE(NumericText::withDotDecimal(QStringLiteral("1,5"), QString()), QStringLiteral("1,5"));
}

void tst_NumericText::scaledText_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    QTest::newRow("carats") << qint64(1234) << 3 << "."
                            << "1.234";
    QTest::newRow("under a carat, negative") << qint64(-500) << 3 << "."
                                             << "-0.500";
    QTest::newRow("no decimals") << qint64(1500) << 0 << "."
                                 << "1500";
    QTest::newRow("locale's comma") << qint64(125) << 2 << ","
                                    << "1,25";
    QTest::newRow("zero") << qint64(0) << 2 << "."
                          << "0.00";
    // No double between: the last digit of a large amount stays.
    QTest::newRow("beyond a double's integers") << qint64(9007199254740993) << 2 << "."
                                                << "90071992547409.93";
    QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << 3 << "."
                                   << "-9223372036854775.808";
}

void tst_NumericText::scaledText()
{
    QFETCH(qint64, value);
    QFETCH(int, decimals);
    QFETCH(QString, separator);
    QFETCH(QString, text);
    QCOMPARE(NumericText::scaledText(value, decimals, separator), text);
}

QTEST_GUILESS_MAIN(tst_NumericText)

#include "tst_NumericText.moc"
