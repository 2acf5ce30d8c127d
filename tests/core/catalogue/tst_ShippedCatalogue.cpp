#include "core/catalogue/Catalogue.h"
#include "core/catalogue/CatalogueLoader.h"

#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <optional>
#include <utility>

namespace {

const QString kHeader = QStringLiteral("StoneID,StoneName,SgAverage,SgMin,SgMax,SgRange,Ri,RiMin,"
                                       "RiMax,Hardness,HMin,Hmax,Stonenameusb,SgAverageusb");

// The shipped file's lines, without the line-break characters.
QStringList shippedLines()
{
    QFile file(QString::fromLatin1(CatalogueLoader::shippedPath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll())
        .split(QRegularExpression("\\r\\n|\\n"), Qt::SkipEmptyParts);
}

std::optional<double> plainNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\d+(\\.\\d+)?$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    return text.toDouble();
}

// "min-max" with spaces allowed around the dash and min <= max.
std::optional<std::pair<double, double>> range(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)\\s*-\\s*(\\d+(?:\\.\\d+)?)\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const double lo = m.captured(1).toDouble(), hi = m.captured(2).toDouble();
    if (lo > hi)
        return std::nullopt;
    return std::pair{lo, hi};
}

bool numberOrRange(const QString& text)
{
    return plainNumber(text.trimmed()) || range(text);
}

} // namespace

class tst_ShippedCatalogue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileHasHeaderAndEveryLineLoads();
    void speciesRulesFindTheirEntries();
    void everyEntryIsSound_data();
    void everyEntryIsSound();
    void defaultCatalogueIsTheSortedShippedFile();
};

void tst_ShippedCatalogue::fileHasHeaderAndEveryLineLoads()
{
    const QStringList lines = shippedLines();
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.first(), kHeader);
    for (const QString& line : lines.mid(1)) {
        QVERIFY2(!line.contains('"'), qPrintable(line));
        QVERIFY2(line.count(',') == 13,
                 qPrintable(line)); // a comma inside a field would drop the row
    }
    const QList<Gemstone> stones =
        CatalogueLoader::loadFromFile(QString::fromLatin1(CatalogueLoader::shippedPath));
    QCOMPARE(stones.size(), lines.size() - 1);
    QVERIFY(stones.size() >= 120);
}

void tst_ShippedCatalogue::speciesRulesFindTheirEntries()
{
    const Catalogue catalogue;
    const QList<Gemstone>& stones = catalogue.gemstones();
    QStringList ids;
    QSet<QString> names;
    for (const Gemstone& s : stones) {
        ids << s.StoneID;
        names << s.StoneName;
        if (s.StoneName == QLatin1String("Diamond"))
            QCOMPARE(s.SgAverage, QStringLiteral("3.52"));
    }
    QVERIFY(names.contains("Diamond"));
    QVERIFY(names.contains("Moissanite"));
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size()); // identifiers are unique
}

void tst_ShippedCatalogue::everyEntryIsSound_data()
{
    QTest::addColumn<Gemstone>("stone");
    const Catalogue catalogue;
    for (const Gemstone& s : catalogue.gemstones())
        QTest::newRow(qPrintable(s.StoneID + " " + s.StoneName)) << s;
}

void tst_ShippedCatalogue::everyEntryIsSound()
{
    QFETCH(Gemstone, stone);
    QVERIFY(plainNumber(stone.StoneID));
    QVERIFY(!stone.StoneName.trimmed().isEmpty());
    QCOMPARE(stone.StoneName, stone.StoneName.trimmed());

    const auto sgRange = range(stone.SgRange);
    QVERIFY2(sgRange, qPrintable(stone.SgRange));
    const auto sgMin = plainNumber(stone.SgMin), sgMax = plainNumber(stone.SgMax);
    const auto sgAverage = plainNumber(stone.SgAverage);
    QVERIFY(sgMin && sgMax && sgAverage);
    QCOMPARE(*sgMin, sgRange->first);
    QCOMPARE(*sgMax, sgRange->second);
    QVERIFY2(*sgAverage >= *sgMin && *sgAverage <= *sgMax, qPrintable(stone.SgAverage));
    QVERIFY(*sgAverage > 0);

    QVERIFY2(numberOrRange(stone.Ri), qPrintable(stone.Ri));
    QVERIFY2(numberOrRange(stone.Hardness), qPrintable(stone.Hardness));
    QVERIFY(plainNumber(stone.RiMin) && plainNumber(stone.RiMax));
    QVERIFY(plainNumber(stone.HardnessMin) && plainNumber(stone.HardnessMax));
    QVERIFY(*plainNumber(stone.RiMin) <= *plainNumber(stone.RiMax));
    QVERIFY(*plainNumber(stone.HardnessMin) <= *plainNumber(stone.HardnessMax));
}

void tst_ShippedCatalogue::defaultCatalogueIsTheSortedShippedFile()
{
    const Catalogue catalogue;
    const QList<Gemstone> stones = catalogue.gemstones();
    QCOMPARE(stones,
             CatalogueLoader::loadFromFile(QString::fromLatin1(CatalogueLoader::shippedPath)));
    QCOMPARE(catalogue.gemstones(), stones);
    QCOMPARE(catalogue.weightShapes(), makeWeightShapes());
    QCOMPARE(catalogue.gemstoneShapes(), makeGemstoneShapes());
}

QTEST_GUILESS_MAIN(tst_ShippedCatalogue)
#include "tst_ShippedCatalogue.moc"
