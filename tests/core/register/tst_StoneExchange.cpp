// The register's exchange files: one fixed header, every field back as it was, strict values,
// and each line that cannot be read named with its number.
#include "StoneFixtures.h"
#include "core/register/StoneExchange.h"
#include "core/register/StoneFields.h"

#include <QBuffer>
#include <QTest>

namespace {

Stone numbered(Stone stone)
{
    stone.number = QStringLiteral("2026-000123");
    stone.created = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890), Qt::UTC);
    stone.changed = QDateTime(QDate(2026, 3, 5), QTime(0, 0), Qt::UTC);
    return stone;
}

QList<StoneExchange::ReadLine> readLines(const QByteArray& bytes, bool csv,
                                         QString* problem = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QList<StoneExchange::ReadLine> lines;
    const auto take = [&](const StoneExchange::ReadLine& line) { lines << line; };
    const QString error =
        csv ? StoneExchange::readCsv(buffer, take) : StoneExchange::readJsonLines(buffer, take);
    if (problem)
        *problem = error;
    return lines;
}

QStringList problems(const QList<StoneExchange::ReadLine>& lines)
{
    QStringList named;
    for (const auto& line : lines) {
        if (!line.problem.isEmpty())
            named << QStringLiteral("line %1: %2").arg(line.line).arg(line.problem);
    }
    return named;
}

} // namespace

Q_DECLARE_METATYPE(Stone)

class tst_StoneExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headerIsTheDocumentedOne();
    void everyFieldRoundTrips_data();
    void everyFieldRoundTrips();
    void csvValuesAreQuotedOnlyWhenNeeded();
    void csvMayLeaveOutColumns();
    void csvWithUnknownColumnIsRefused();
    void unreadableLinesAreNamed_data();
    void unreadableLinesAreNamed();
    void jsonUnreadableLinesAreNamed();
    void fieldTexts_data();
    void fieldTexts();
    void checks_data();
    void checks();
};

void tst_StoneExchange::headerIsTheDocumentedOne()
{
    QCOMPARE(
        StoneExchange::csvHeader(),
        QByteArray("number,created,changed,measured_by,length_mm,length_source,width_mm,"
                   "width_source,depth_mm,depth_source,min_diameter_mm,min_diameter_source,"
                   "max_diameter_mm,max_diameter_source,shape,cutting_style,species,variety,"
                   "species_source,identify_score,identify_readings,colour,colour_family,"
                   "transparency,phenomenon,treatment,treatment_note,ri_low,ri_high,birefringence,"
                   "optic_character,sg,sg_method,hardness,fluorescence_lw,fluorescence_sw,"
                   "estimated_weight_ct,refined_low_ct,refined_high_ct,scale_weight_ct,"
                   "price_per_carat_minor,price_total_minor,currency,comments,attachments\r\n"));
}

void tst_StoneExchange::everyFieldRoundTrips_data()
{
    QTest::addColumn<bool>("csv");
    QTest::addColumn<Stone>("stone");
    QTest::newRow("csv, every field") << true << numbered(everyFieldStone());
    QTest::newRow("json, every field") << false << numbered(everyFieldStone());
    QTest::newRow("csv, nothing but a number") << true << numbered(Stone());
    QTest::newRow("json, nothing but a number") << false << numbered(Stone());
    Stone awkward = numbered(Stone());
    awkward.comments = QStringLiteral("\"\"\n\r\n,;\t end ");
    awkward.colour = QStringLiteral("  spaces kept  ");
    awkward.riLow = 1.0000000000000002; // the shortest text still reads back the same double
    awkward.scaleWeightMct = 1;
    awkward.priceTotalMinor = 0;
    QTest::newRow("csv, awkward") << true << awkward;
    QTest::newRow("json, awkward") << false << awkward;
}

void tst_StoneExchange::everyFieldRoundTrips()
{
    QFETCH(bool, csv);
    QFETCH(Stone, stone);
    const QByteArray bytes = csv ? StoneExchange::csvHeader() + StoneExchange::csvLine(stone) +
                                       StoneExchange::csvLine(stone)
                                 : StoneExchange::jsonLine(stone) + StoneExchange::jsonLine(stone);
    QVERIFY(QString::fromUtf8(bytes).toUtf8() == bytes); // UTF-8 throughout
    const auto lines = readLines(bytes, csv);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.first().problem, QString());
    QCOMPARE(lines.first().stone, stone);
    QCOMPARE(lines.last().stone, stone);
    QCOMPARE(lines.first().line, 2 - (csv ? 0 : 1));
}

void tst_StoneExchange::csvValuesAreQuotedOnlyWhenNeeded()
{
    Stone stone;
    stone.number = QStringLiteral("N-1");
    stone.species = QStringLiteral("Ruby");
    stone.comments = QStringLiteral("say \"hi\", twice");
    stone.scaleWeightMct = 1500;
    const QByteArray line = StoneExchange::csvLine(stone);
    QVERIFY(line.startsWith("N-1,,,,"));
    QVERIFY(line.contains(",Ruby,"));
    QVERIFY(line.contains(",1.500,"));
    QVERIFY(line.endsWith(",\"say \"\"hi\"\", twice\",\r\n"));
}

void tst_StoneExchange::csvMayLeaveOutColumns()
{
    QString problem;
    const auto lines = readLines(
        "\xEF\xBB\xBFspecies,scale_weight_ct,treatment\nRuby,1.2,heated\n\n", true, &problem);
    QCOMPARE(problem, QString());
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().stone.species, QStringLiteral("Ruby"));
    QCOMPARE(lines.first().stone.scaleWeightMct, std::optional<qint64>(1200));
    QCOMPARE(lines.first().stone.treatment, std::optional<Treatment>(Treatment::Heated));
    QVERIFY(lines.first().stone.number.isEmpty());
}

void tst_StoneExchange::csvWithUnknownColumnIsRefused()
{
    QString problem;
    QVERIFY(readLines("species,weight\nRuby,1\n", true, &problem).isEmpty());
    QCOMPARE(problem, QStringLiteral("unknown column \"weight\""));
    QVERIFY(readLines("species,species\nRuby,Ruby\n", true, &problem).isEmpty());
    QCOMPARE(problem, QStringLiteral("column \"species\" twice"));
    QVERIFY(readLines("", true, &problem).isEmpty());
    QCOMPARE(problem, QStringLiteral("the file is empty"));
}

void tst_StoneExchange::unreadableLinesAreNamed_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<int>("read");

    QTest::newRow("decimal comma")
        << QByteArray("A,\"6,5\",heated\n")
        << QStringList{QStringLiteral("line 2: length_mm: \"6,5\" is not a number")} << 0;
    QTest::newRow("exponent") << QByteArray("A,1e3,heated\n")
                              << QStringList{QStringLiteral(
                                     "line 2: length_mm: \"1e3\" is not a number")}
                              << 0;
    QTest::newRow("unknown choice")
        << QByteArray("A,1,boiled\nB,2,\n")
        << QStringList{QStringLiteral("line 2: treatment: \"boiled\" is not one of its choices")}
        << 1;
    QTest::newRow("too few values") << QByteArray("A,1\nB,2,heated\n")
                                    << QStringList{QStringLiteral("line 2: 2 values, not 3")} << 1;
    // The quoted value spans lines 2 and 3: the next stone is on line 4.
    QTest::newRow("line break in a value, then a bad line")
        << QByteArray("\"A\nstill A\",1,heated\nB,x,heated\n")
        << QStringList{QStringLiteral("line 4: length_mm: \"x\" is not a number")} << 1;
    QTest::newRow("quote never closed")
        << QByteArray("A,1,heated\n\"B,2,heated\nC,3,\n")
        << QStringList{QStringLiteral("line 3: a quote is not closed")} << 1;
}

void tst_StoneExchange::unreadableLinesAreNamed()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, named);
    QFETCH(int, read);
    const auto lines = readLines("number,length_mm,treatment\n" + body, true);
    QCOMPARE(problems(lines), named);
    QCOMPARE(int(lines.size() - named.size()), read);
}

void tst_StoneExchange::jsonUnreadableLinesAreNamed()
{
    const auto lines = readLines("{\"species\":\"Ruby\",\"ri_low\":1.76}\n"
                                 "not json\n"
                                 "{\"species\":\"Ruby\",\"weight\":1}\n"
                                 "\n"
                                 "{\"scale_weight_ct\":1.2345}\n"
                                 "{\"ri_low\":\"1.76\",\"price_total_minor\":12.5}\n"
                                 "[1,2]\n",
                                 false);
    QCOMPARE(
        problems(lines),
        (QStringList{QStringLiteral("line 2: not a JSON object"),
                     QStringLiteral("line 3: unknown field \"weight\""),
                     QStringLiteral("line 5: scale_weight_ct: 1.2345 has more than 3 decimals"),
                     QStringLiteral("line 6: price_total_minor: 12.5 is not a whole number"),
                     QStringLiteral("line 7: not a JSON object")}));
    QCOMPARE(lines.first().stone.riLow, std::optional<double>(1.76));
}

void tst_StoneExchange::fieldTexts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("carats padded") << "scale_weight_ct"
                                   << "1.2" << true << "1.200";
    QTest::newRow("carats whole") << "estimated_weight_ct"
                                  << "3" << true << "3.000";
    QTest::newRow("carats, 4 decimals") << "scale_weight_ct"
                                        << "1.2345" << false << "";
    QTest::newRow("minor units") << "price_total_minor"
                                 << "255875" << true << "255875";
    QTest::newRow("minor units, decimals") << "price_total_minor"
                                           << "12.50" << false << "";
    QTest::newRow("number, leading point") << "ri_low"
                                           << ".5" << true << "0.5";
    QTest::newRow("number, two points") << "ri_low"
                                        << "1.7.6" << false << "";
    QTest::newRow("number, nan") << "sg"
                                 << "nan" << false << "";
    QTest::newRow("number, arabic digits") << "sg"
                                           << "٣" << false << "";
    QTest::newRow("time") << "created"
                          << "2026-03-04T05:06:07.890Z" << true << "2026-03-04T05:06:07.890Z";
    QTest::newRow("time with zone")
        << "created"
        << "2026-03-04T07:06:07.890+02:00" << true << "2026-03-04T05:06:07.890Z";
    QTest::newRow("time, not one") << "created"
                                   << "yesterday" << false << "";
    QTest::newRow("choice") << "optic_character"
                            << "biaxial_positive" << true << "biaxial_positive";
    QTest::newRow("choice, display name") << "treatment"
                                          << "Heated" << false << "";
    QTest::newRow("colour families, any case, in the order given")
        << "colour_family"
        << "Green; RED" << true << "green;red";
    QTest::newRow("colour families, none") << "colour_family"
                                           << "" << true << "";
    QTest::newRow("colour families, one unknown") << "colour_family"
                                                  << "red;mauve" << false << "";
    QTest::newRow("source may not be empty") << "length_source"
                                             << "" << true << "typed";
    QTest::newRow("attachments") << "attachments"
                                 << "[{\"stored\":\"ab.jpg\",\"name\":\"a b\"}]" << true
                                 << "[{\"name\":\"a b\",\"stored\":\"ab.jpg\"}]";
    QTest::newRow("attachments, broken") << "attachments"
                                         << "[{\"name\":\"a\"}]" << false << "";
}

void tst_StoneExchange::fieldTexts()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, readBack);
    const auto field = StoneFields::fromKey(key);
    QVERIFY(field);
    Stone stone = everyFieldStone();
    const Stone before = stone;
    QString problem;
    QCOMPARE(StoneFields::setText(stone, *field, text, &problem), accepted);
    if (accepted) {
        QCOMPARE(StoneFields::text(stone, *field), readBack);
    } else {
        QCOMPARE(stone, before); // a refused value changes nothing
        QVERIFY(problem.startsWith(key + QStringLiteral(": \"")));
    }
}

void tst_StoneExchange::checks_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");

    QTest::newRow("fixture") << "comments"
                             << "x" << true;
    QTest::newRow("zero length") << "length_mm"
                                 << "0" << false;
    QTest::newRow("negative weight") << "scale_weight_ct"
                                     << "-1" << false;
    QTest::newRow("zero birefringence") << "birefringence"
                                        << "0" << true;
    QTest::newRow("R.I. low above high") << "ri_low"
                                         << "1.771" << false;
    QTest::newRow("R.I. low at high") << "ri_low"
                                      << "1.770" << true;
    QTest::newRow("min above max diameter") << "min_diameter_mm"
                                            << "8.2" << false;
    QTest::newRow("refined range reversed") << "refined_low_ct"
                                            << "2.1" << false;
    QTest::newRow("hardness above Mohs") << "hardness"
                                         << "10.5" << false;
    QTest::newRow("currency lower case") << "currency"
                                         << "eur" << false;
    QTest::newRow("free price") << "price_total_minor"
                                << "0" << true;
}

void tst_StoneExchange::checks()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(bool, passes);
    Stone stone = everyFieldStone();
    QVERIFY(StoneFields::setText(stone, *StoneFields::fromKey(key), text));
    QCOMPARE(StoneFields::check(stone).isEmpty(), passes);
}

QTEST_GUILESS_MAIN(tst_StoneExchange)
#include "tst_StoneExchange.moc"
