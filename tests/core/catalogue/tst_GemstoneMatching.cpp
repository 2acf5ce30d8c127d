#include "FixtureCatalogue.h"

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/GemstoneMatching.h"

#include <QObject>
#include <QTest>

namespace {

} // namespace

class tst_GemstoneMatching : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rangeContains_data();
    void rangeContains();
    void keepsCatalogueOrder();
    void sgTextThatIsNotANumberReadsZero_data();
    void sgTextThatIsNotANumberReadsZero();
    void concatenatedStones_data();
    void concatenatedStones();
    void concatenatedStonesOfNothing();
};

void tst_GemstoneMatching::rangeContains_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<double>("sg");
    QTest::addColumn<bool>("matches");

    QTest::newRow("inside, spaced") << "3.60 - 3.70" << 3.68 << true;
    QTest::newRow("lower end included") << "3.68-3.90" << 3.68 << true;
    QTest::newRow("upper end included") << "3.50-3.68" << 3.68 << true;
    QTest::newRow("above") << "3.69-3.90" << 3.68 << false;
    QTest::newRow("no dash") << "3.5" << 3.5 << false;
    QTest::newRow("empty") << "" << 0.0 << false;
    QTest::newRow("dashes only") << " - - " << 0.0 << false;
    QTest::newRow("bad lower end reads 0") << "x-3.7" << 0.0 << true;
    QTest::newRow("bad lower end, 3.7") << "x-3.7" << 3.7 << true;
    QTest::newRow("bad lower end, above") << "x-3.7" << 3.71 << false;
    QTest::newRow("double dash") << "2.6--2.7" << 2.65 << true;
    QTest::newRow("leading dash is one piece") << "-2.6" << 1.0 << false;
    QTest::newRow("third piece ignored") << "2.6-2.7-9" << 2.65 << true;
    QTest::newRow("reversed range") << "2.7-2.6" << 2.65 << false;
    QTest::newRow("tab kept: that end reads 0") << "2.6\t-2.7" << 1.0 << true;
    QTest::newRow("huge upper end") << "1-1e999" << 1e300 << true;
    QTest::newRow("hexadecimal end") << "0x1-0x9" << 2.0 << false;
}

void tst_GemstoneMatching::rangeContains()
{
    QFETCH(QString, range);
    QFETCH(double, sg);
    QFETCH(bool, matches);
    QCOMPARE(GemstoneMatching::rangeContains(range, sg), matches);
    // The same through the catalogue's ranges read once.
    const Catalogue one(QList<Gemstone>{makeStone("Stone", range, "", "")});
    QCOMPARE(GemstoneMatching::matchCatalogue(QString::number(sg, 'g', 17), one).size(),
             qsizetype(matches ? 1 : 0));
}

void tst_GemstoneMatching::keepsCatalogueOrder()
{
    const QList<Gemstone> catalogue{makeStone("Zircon", "3.90-4.73"),
                                    makeStone("Amber", "1.05-1.09"),
                                    makeStone("Almandine", "3.93-4.30"), makeStone("Broken", "4.0"),
                                    makeStone("Zircon", "4.00-4.10")};
    QCOMPARE(stoneNames(GemstoneMatching::matchGemstones("4.05", catalogue)),
             (QStringList{"Zircon", "Almandine", "Zircon"}));
    QVERIFY(GemstoneMatching::matchGemstones("9.0", catalogue).isEmpty());
    QVERIFY(GemstoneMatching::matchGemstones("4.05", {}).isEmpty());
}

void tst_GemstoneMatching::sgTextThatIsNotANumberReadsZero_data()
{
    QTest::addColumn<QString>("sgText");
    QTest::newRow("comma") << "3,68";
    QTest::newRow("inf") << "inf";
    QTest::newRow("nan") << "nan";
    QTest::newRow("spaces") << " 3.68";
    QTest::newRow("empty") << "";
}

void tst_GemstoneMatching::sgTextThatIsNotANumberReadsZero()
{
    QFETCH(QString, sgText);
    const QList<Gemstone> catalogue{makeStone("Zero", "x-1"), makeStone("Garnet", "3.60-3.70")};
    QCOMPARE(stoneNames(GemstoneMatching::matchGemstones(sgText, catalogue)), QStringList{"Zero"});
}

void tst_GemstoneMatching::concatenatedStones_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");

    QTest::newRow("three") << QStringList{"A", "B", "C"} << "."
                           << "A; B; C";
    QTest::newRow("first not repeated") << QStringList{"A", "B", "A"} << "."
                                        << "A; B; A";
    QTest::newRow("single") << QStringList{"A"} << "."
                            << "A";
    QTest::newRow("same twice") << QStringList{"A", "A"} << "."
                                << "A";
    QTest::newRow("comma separator") << QStringList{"A", "B"} << ","
                                     << "A, B";
    QTest::newRow("no separator") << QStringList{"A", "B"} << ""
                                  << "A; B";
    QTest::newRow("other separator")
        << QStringList{"A", "B"} << QString::fromUtf8("\u066b") << "A, B";
}

void tst_GemstoneMatching::concatenatedStones()
{
    QFETCH(QStringList, names);
    QFETCH(QString, separator);
    QFETCH(QString, text);
    QList<Gemstone> stones;
    for (const QString& name : names)
        stones << makeStone(name);
    QCOMPARE(GemstoneMatching::concatenatedStones(stones, separator), text);
}

void tst_GemstoneMatching::concatenatedStonesOfNothing()
{
    QTest::ignoreMessage(QtInfoMsg, "Concatenated Stones: ");
    QCOMPARE(GemstoneMatching::concatenatedStones({}, QStringLiteral(".")), QString());
}

QTEST_GUILESS_MAIN(tst_GemstoneMatching)

#include "tst_GemstoneMatching.moc"
