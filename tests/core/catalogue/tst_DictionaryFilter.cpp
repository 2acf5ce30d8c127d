#include "FixtureCatalogue.h"

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/DictionaryFilter.h"

#include <QObject>
#include <QTest>

#include <limits>

namespace {

const QList<Gemstone>& catalogue()
{
    static const QList<Gemstone> stones{
        makeStone("Garnet", "3.50-4.30", "1.72-1.94", "6.5-7.5"),
        makeStone("Quartz", "2.60-2.70", "1.544-1.553", "7"),
        makeStone("Ruby", "3.97-4.05", "1.762 - 1.770", "9"),
        makeStone("Rutile", "4.20-4.30", "2.6", "6-6.5"),
        makeStone("Topaz", "3.49-3.57", "", "8"),
    };
    return stones;
}

} // namespace

class tst_DictionaryFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void numberTest_data();
    void numberTest();
    void filter_data();
    void filter();
    void catalogueFilterEqualsListFilter_data();
    void catalogueFilterEqualsListFilter();
    void riFilterWritesPieces();
    void stoneIdText_data();
    void stoneIdText();
    void displayText();
};

void tst_DictionaryFilter::numberTest_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("kept");

    QTest::newRow("inside") << "2.60-2.70"
                            << "2.65" << true;
    QTest::newRow("spaced, below") << "2.66 - 2.70"
                                   << "2.65" << false;
    QTest::newRow("single-point range") << "2.65-2.65"
                                        << "2.65" << true;
    QTest::newRow("single number below") << "2.6"
                                         << "3" << true;
    QTest::newRow("single number above") << "3.5"
                                         << "3" << false;
    QTest::newRow("single number equal") << "3"
                                         << "3" << true;
    QTest::newRow("single piece not a number") << "n/a"
                                               << "3" << false;
    QTest::newRow("abc reads 0: range") << "2.60-2.70"
                                        << "abc" << false;
    QTest::newRow("abc reads 0: range with 0") << "x-2.70"
                                               << "abc" << true;
    QTest::newRow("abc reads 0: single 0") << "0"
                                           << "abc" << true;
    QTest::newRow("hardness 7 inside") << "6.5-7.5"
                                       << "7" << true;
    QTest::newRow("hardness 7 below") << "7.5-8"
                                      << "7" << false;
    QTest::newRow("empty field") << ""
                                 << "0" << false;
    QTest::newRow("dashes only") << " - "
                                 << "0" << false;
    QTest::newRow("spaced search is not a number") << "2.60-2.70"
                                                   << " 2.65" << false;
    QTest::newRow("search inf is not a number") << "x-1"
                                                << "inf" << true;
    QTest::newRow("search hexadecimal is not a number") << "x-1"
                                                        << "0x2" << true;
    QTest::newRow("huge search") << "1-1e999"
                                 << "1e300" << true;
    QTest::newRow("comma search is not a number") << "0-1"
                                                  << "0,5" << true;
}

void tst_DictionaryFilter::numberTest()
{
    QFETCH(QString, field);
    QFETCH(QString, search);
    QFETCH(bool, kept);
    QCOMPARE(DictionaryFilter::numberTest(field, search), kept);
}

void tst_DictionaryFilter::filter_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("kept");

    const QStringList all{"Garnet", "Quartz", "Ruby", "Rutile", "Topaz"};
    QTest::newRow("name ru") << "Name"
                             << "ru" << QStringList{"Ruby", "Rutile"};
    QTest::newRow("name RU") << "Name"
                             << "RU" << QStringList{"Ruby", "Rutile"};
    QTest::newRow("name inside word") << "Name"
                                      << "uby" << QStringList{};
    QTest::newRow("S.G. 4.25") << "S.G."
                               << "4.25" << QStringList{"Garnet", "Rutile"};
    QTest::newRow("S.G. abc") << "S.G."
                              << "abc" << QStringList{};
    QTest::newRow("R.I. 1.55") << "R.I."
                               << "1.55" << QStringList{"Quartz"};
    QTest::newRow("R.I. single") << "R.I."
                                 << "3" << QStringList{"Rutile"};
    QTest::newRow("hardness 7") << "Hardness"
                                << "7" << QStringList{"Garnet", "Quartz"};
    QTest::newRow("empty search") << "S.G."
                                  << "" << all;
    QTest::newRow("empty search, name") << "Name"
                                        << "" << all;
    QTest::newRow("unknown type") << "Colour"
                                  << "red" << all;
    QTest::newRow("type is case-sensitive") << "name"
                                            << "ru" << all;
}

void tst_DictionaryFilter::filter()
{
    QFETCH(QString, type);
    QFETCH(QString, search);
    QFETCH(QStringList, kept);
    QCOMPARE(stoneNames(DictionaryFilter::filter(catalogue(), type, search)), kept);
}

void tst_DictionaryFilter::catalogueFilterEqualsListFilter_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("search");

    QTest::newRow("name, mixed case") << "Name"
                                      << "rU";
    QTest::newRow("name, longer than names") << "Name"
                                             << "Quartzite and more";
    QTest::newRow("name, dotted capital I") << "Name"
                                            << "i";
    QTest::newRow("name, long s") << "Name"
                                  << "s";
    QTest::newRow("name, Kelvin sign") << "Name"
                                       << "k";
    QTest::newRow("name, sharp s") << "Name"
                                   << "straß";
    QTest::newRow("S.G. in range") << "S.G."
                                   << "4.25";
    QTest::newRow("S.G. at an end") << "S.G."
                                    << "3.49";
    QTest::newRow("S.G. not a number") << "S.G."
                                       << "x";
    QTest::newRow("S.G. single and odd fields") << "S.G."
                                                << "0";
    QTest::newRow("hardness single") << "Hardness"
                                     << "8";
    QTest::newRow("hardness range") << "Hardness"
                                    << "6.2";
    QTest::newRow("hardness not a number") << "Hardness"
                                           << "abc";
    QTest::newRow("empty search") << "S.G."
                                  << "";
    QTest::newRow("unknown type") << "Colour"
                                  << "red";
}

// The catalogue's ranges read once must keep every stone the text reading keeps, including names
// whose lower case is not one unit per unit.
void tst_DictionaryFilter::catalogueFilterEqualsListFilter()
{
    QFETCH(QString, type);
    QFETCH(QString, search);

    QList<Gemstone> stones = catalogue();
    stones << makeStone(QString::fromUtf16(u"\u0130nce"), "-3.6", "", "7 -")
           << makeStone(QString::fromUtf16(u"\u017Fpinel"), "abc-", "", " - ")
           << makeStone(QString::fromUtf16(u"\u212Aunzite"), "0", "", "nan")
           << makeStone(QString::fromUtf16(u"Stra\u00dfe"), "1e1-2e1", "", "1e999")
           << makeStone("", "", "", "");
    const Catalogue indexed(stones);
    const QList<Gemstone> expected = DictionaryFilter::filter(stones, type, search);
    QCOMPARE(DictionaryFilter::filter(indexed, type, search), expected);
    if (type == u"Name") {
        QList<Gemstone> lowered;
        for (const Gemstone& stone : stones) {
            if (stone.StoneName.toLower().startsWith(search.toLower()))
                lowered << stone;
        }
        QCOMPARE(expected, lowered);
    }
}

void tst_DictionaryFilter::riFilterWritesPieces()
{
    QTest::ignoreMessage(QtInfoMsg, R"([R.I Comp] ["1.72", "1.94"])");
    QTest::ignoreMessage(QtInfoMsg, R"([R.I Comp] ["1.544", "1.553"])");
    QTest::ignoreMessage(QtInfoMsg, R"([R.I Comp] ["1.762", "1.770"])");
    QTest::ignoreMessage(QtInfoMsg, R"([R.I Comp] ["2.6"])");
    QTest::ignoreMessage(QtInfoMsg, R"([R.I Comp] [])");
    DictionaryFilter::filter(catalogue(), QStringLiteral("R.I."), QStringLiteral("1.55"));
}

void tst_DictionaryFilter::stoneIdText_data()
{
    QTest::addColumn<QString>("stoneId");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shown");

    QTest::newRow("whole") << "12" << 5 << "12";
    QTest::newRow("decimal truncated") << "7.9" << 0 << "7";
    QTest::newRow("negative truncated toward zero") << "-3.7" << 0 << "-3";
    QTest::newRow("small negative") << "-0.5" << 0 << "0";
    QTest::newRow("not a number, row 0") << "A12" << 0 << "1";
    QTest::newRow("not a number, row 41") << "A12" << 41 << "42";
    QTest::newRow("empty") << "" << 2 << "3";
    QTest::newRow("leading space") << " 12" << 2 << "3";
    QTest::newRow("exponent") << "1e3" << 0 << "1000";
    // Read as a double: 2^63 - 1 becomes 2^63, just past the 64-bit range.
    QTest::newRow("2^63 - 1") << "9223372036854775807" << 0 << "9223372036854775808";
    QTest::newRow("smallest 64-bit") << "-9223372036854775808" << 0 << "-9223372036854775808";
    QTest::newRow("beyond 64 bits") << "1e20" << 0 << "100000000000000000000";
    QTest::newRow("beyond 64 bits, negative") << "-1e19" << 0 << "-10000000000000000000";
    QTest::newRow("infinite") << "1e999" << 0 << "1e999";
    QTest::newRow("inf spelled") << "inf" << 0 << "1";
    QTest::newRow("nan spelled") << "nan" << 3 << "4";
    QTest::newRow("hexadecimal") << "0x1F" << 3 << "4";
    QTest::newRow("last row") << "x" << std::numeric_limits<int>::max() << "2147483648";
}

void tst_DictionaryFilter::stoneIdText()
{
    QFETCH(QString, stoneId);
    QFETCH(int, row);
    QFETCH(QString, shown);
    QCOMPARE(DictionaryFilter::stoneIdText(stoneId, row), shown);
}

void tst_DictionaryFilter::displayText()
{
    QCOMPARE(DictionaryFilter::displayText(QStringLiteral("2.60-2.70"), QStringLiteral(",")),
             QStringLiteral("2,60-2,70"));
    QCOMPARE(DictionaryFilter::displayText(QStringLiteral("2.60-2.70"), QStringLiteral(".")),
             QStringLiteral("2.60-2.70"));
    QCOMPARE(DictionaryFilter::displayText(QStringLiteral("2.60-2.70"), QStringLiteral("'")),
             QStringLiteral("2.60-2.70"));
}

QTEST_GUILESS_MAIN(tst_DictionaryFilter)

#include "tst_DictionaryFilter.moc"
