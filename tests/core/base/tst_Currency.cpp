// Money in each currency's own minor unit: a yen has no decimals, a dinar three.
#include "core/base/Currency.h"

#include <QTest>

class tst_Currency : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exponents_data();
    void exponents();
    void amounts_data();
    void amounts();
    void unreadableAmounts_data();
    void unreadableAmounts();
    void codesInAnyCase();
};

void tst_Currency::exponents_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("exponent");
    QTest::newRow("yen") << "JPY" << 0;
    QTest::newRow("won") << "KRW" << 0;
    QTest::newRow("dollar") << "USD" << 2;
    QTest::newRow("euro") << "EUR" << 2;
    QTest::newRow("franc") << "CHF" << 2;
    QTest::newRow("pound") << "GBP" << 2;
    QTest::newRow("Bahraini dinar") << "BHD" << 3;
    QTest::newRow("Kuwaiti dinar") << "KWD" << 3;
    QTest::newRow("Omani rial") << "OMR" << 3;
    QTest::newRow("Jordanian dinar") << "JOD" << 3;
    QTest::newRow("Tunisian dinar") << "TND" << 3;
    QTest::newRow("Chilean unit of account") << "CLF" << 4;
    QTest::newRow("unknown code") << "XYZ" << 2;
    QTest::newRow("none") << "" << 2;
}

void tst_Currency::exponents()
{
    QFETCH(QString, code);
    QFETCH(int, exponent);
    QCOMPARE(Currency::exponent(code), exponent);
}

void tst_Currency::amounts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("minor");
    QTest::addColumn<QString>("shown");
    // A JPY price is never 100 times off, a BHD price keeps its third digit.
    QTest::newRow("yen") << "JPY"
                         << "1500" << qint64(1500) << "1500";
    QTest::newRow("euro") << "EUR"
                          << "12.5" << qint64(1250) << "12.50";
    QTest::newRow("euro cents only") << "EUR"
                                     << "0.07" << qint64(7) << "0.07";
    QTest::newRow("dinar") << "BHD"
                           << "1.25" << qint64(1250) << "1.250";
    QTest::newRow("dinar's last digit") << "BHD"
                                        << "0.005" << qint64(5) << "0.005";
    QTest::newRow("negative") << "EUR"
                              << "-0.5" << qint64(-50) << "-0.50";
    QTest::newRow("beyond a double's integers")
        << "EUR"
        << "123456789012345.67" << qint64(12345678901234567) << "123456789012345.67";
}

void tst_Currency::amounts()
{
    QFETCH(QString, code);
    QFETCH(QString, typed);
    QFETCH(qint64, minor);
    QFETCH(QString, shown);
    QCOMPARE(Currency::readAmount(typed, code), std::optional<qint64>(minor));
    QCOMPARE(Currency::amountText(minor, code), shown);
    QCOMPARE(Currency::readAmount(shown, code), std::optional<qint64>(minor));
}

void tst_Currency::unreadableAmounts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("typed");
    QTest::newRow("cents of a yen") << "JPY"
                                    << "1500.5";
    QTest::newRow("a third decimal of a euro") << "EUR"
                                               << "12.345";
    QTest::newRow("a fourth of a dinar") << "BHD"
                                         << "1.2345";
    QTest::newRow("comma") << "EUR"
                           << "12,50";
    QTest::newRow("exponent") << "EUR"
                              << "1e3";
    QTest::newRow("point alone") << "EUR"
                                 << "12.";
    QTest::newRow("empty") << "EUR"
                           << "";
    QTest::newRow("sixteen digits") << "EUR"
                                    << "1234567890123456";
}

void tst_Currency::unreadableAmounts()
{
    QFETCH(QString, code);
    QFETCH(QString, typed);
    QCOMPARE(Currency::readAmount(typed, code), std::nullopt);
}

void tst_Currency::codesInAnyCase()
{
    QCOMPARE(Currency::known(QStringLiteral("jpy")), std::optional<QString>(QStringLiteral("JPY")));
    QCOMPARE(Currency::known(QStringLiteral("XYZ")), std::nullopt);
    const QStringList codes = Currency::codes();
    QVERIFY(codes.contains(QStringLiteral("EUR")));
    QVERIFY(std::is_sorted(codes.cbegin(), codes.cend()));
}

QTEST_GUILESS_MAIN(tst_Currency)
#include "tst_Currency.moc"
