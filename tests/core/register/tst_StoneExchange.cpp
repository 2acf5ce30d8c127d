// The register's exchange files: one fixed header, every field back as it was, strict values,
// and each line that cannot be read named with its number.
#include "StoneFixtures.h"
#include "core/register/StoneExchange.h"
#include "core/register/StoneFields.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QTest>

namespace {

// Gives the stone a fixed number and fixed UTC times so that written and read copies compare
// equal. The 890 milliseconds on created test that milliseconds survive the round trip.
Stone numbered(Stone stone)
{
    stone.number = QStringLiteral("2026-000123");
    stone.created = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890), Qt::UTC);
    stone.changed = QDateTime(QDate(2026, 3, 5), QTime(0, 0), Qt::UTC);
    return stone;
}

// Wraps the bytes in a read-only QBuffer and picks the CSV or the JSON Lines reader. Every
// ReadLine the reader hands over is collected in order, including those with a problem. The
// file-level error, empty when the whole file could be read, goes to problem only when a pointer
// is given.
QList<StoneExchange::ReadLine> readLines(const QByteArray& bytes, bool csv,
                                         QString* problem = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QList<StoneExchange::ReadLine> lines;
    // Captures lines by reference; the reader calls it once for each line it reports.
    const auto take = [&](const StoneExchange::ReadLine& line) { lines << line; };
    const QString error =
        csv ? StoneExchange::readCsv(buffer, take) : StoneExchange::readJsonLines(buffer, take);
    if (problem)
        *problem = error;
    return lines;
}

// Formats each line that has a problem as "line N: problem", skipping good lines, so a test can
// compare every message in one list.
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

// Registers Stone as a metatype so it can be a QTest data column.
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
    void rfc4180_data();
    void rfc4180();
    void linesAreBounded_data();
    void linesAreBounded();
    void bytesThatAreNotTextAreNamedOnTheirLine_data();
    void bytesThatAreNotTextAreNamedOnTheirLine();
    void utf16IsRead_data();
    void utf16IsRead();
    void formulaCellsAreWrittenSafeAndReadBack();
    void importAppliesTheOneCheck_data();
    void importAppliesTheOneCheck();
    void measurementsKeepTheirResolution_data();
    void measurementsKeepTheirResolution();
    void caratText_data();
    void caratText();
};

void tst_StoneExchange::headerIsTheDocumentedOne()
{
    // The header is compared byte for byte: every column in a fixed order, no spaces, and a CRLF
    // line end.
    QCOMPARE(
        StoneExchange::csvHeader(),
        QByteArray("number,created,changed,measured_by,length_mm,length_source,width_mm,"
                   "width_source,depth_mm,depth_source,min_diameter_mm,min_diameter_source,"
                   "max_diameter_mm,max_diameter_source,shape,cutting_style,species,species_id,"
                   "species_nature,variety,"
                   "species_source,identify_score,identify_readings,colour,colour_family,"
                   "transparency,phenomenon,treatment,treatment_note,ri_low,ri_high,birefringence,"
                   "optic_character,sg,sg_method,hardness,fluorescence_lw,fluorescence_sw,"
                   "estimated_weight_ct,refined_low_ct,refined_high_ct,scale_weight_ct,"
                   "price_per_carat_minor,price_total_minor,currency,comments,attachments\r\n"));
}

void tst_StoneExchange::everyFieldRoundTrips_data()
{
    // Rows cover both formats with the full fixture, with a stone holding only a number and times,
    // and with awkward values.
    QTest::addColumn<bool>("csv");
    QTest::addColumn<Stone>("stone");
    QTest::newRow("csv, every field") << true << numbered(everyFieldStone());
    QTest::newRow("json, every field") << false << numbered(everyFieldStone());
    QTest::newRow("csv, nothing but a number") << true << numbered(Stone());
    QTest::newRow("json, nothing but a number") << false << numbered(Stone());
    // The comments mix quotes, both kinds of line break, commas, a semicolon, a tab and a trailing
    // space, and the colour has spaces at both ends. A scale weight of 1 mct is the smallest carat
    // step, and a price of 0 must come back as 0, not as absent.
    Stone awkward = numbered(Stone());
    awkward.comments = QStringLiteral("\"\"\n\r\n,;\t end ");
    awkward.colour = QStringLiteral("  spaces kept  ");
    awkward.identifyScore = 1.0000000000000002; // the shortest text reads back the same double
    awkward.scaleWeightMct = 1;
    awkward.priceTotalMinor = 0;
    QTest::newRow("csv, awkward") << true << awkward;
    QTest::newRow("json, awkward") << false << awkward;
}

void tst_StoneExchange::everyFieldRoundTrips()
{
    QFETCH(bool, csv);
    QFETCH(Stone, stone);
    // Writes the same stone twice, so the reader must keep both lines and not stop after the
    // first.
    const QByteArray bytes = csv ? StoneExchange::csvHeader() + StoneExchange::csvLine(stone) +
                                       StoneExchange::csvLine(stone)
                                 : StoneExchange::jsonLine(stone) + StoneExchange::jsonLine(stone);
    // Decoding and re-encoding the written bytes yields the same bytes only if they were valid
    // UTF-8.
    QVERIFY(QString::fromUtf8(bytes).toUtf8() == bytes); // UTF-8 throughout
    const auto lines = readLines(bytes, csv);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.first().problem, QString());
    QCOMPARE(lines.first().stone, stone);
    QCOMPARE(lines.last().stone, stone);
    QCOMPARE(lines.first().line, 2 - (csv ? 0 : 1));
}

// Values are written bare unless they need quotes. Empty fields stay empty, so the number is
// followed by bare commas. The comments are quoted because they hold a comma and quotes, and each
// inner quote is doubled. The empty attachments column then ends the line with CRLF. A
// scaleWeightMct of 1500 is written as 1.500.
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
    // The header starts with a UTF-8 byte-order mark and names only three columns. Columns left
    // out keep their defaults, so the number stays empty. The trailing blank line yields no entry,
    // and "1.2" carats become 1200 mct.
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
    // Header faults are file-level: no line is returned and only the error names the fault. The
    // same holds for an unknown column, a column named twice, and empty input.
    QVERIFY(readLines("species,weight\nRuby,1\n", true, &problem).isEmpty());
    QCOMPARE(problem, QStringLiteral("unknown column \"weight\""));
    QVERIFY(readLines("species,species\nRuby,Ruby\n", true, &problem).isEmpty());
    QCOMPARE(problem, QStringLiteral("column \"species\" twice"));
    QVERIFY(readLines("", true, &problem).isEmpty());
    QCOMPARE(problem, QStringLiteral("the file is empty"));
}

void tst_StoneExchange::unreadableLinesAreNamed_data()
{
    // Each body is appended after the header number,length_mm,treatment. "read" counts the lines
    // returned without a problem.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<int>("read");

    // A comma is never taken as a decimal point, even inside quotes.
    QTest::newRow("decimal comma")
        << QByteArray("A,\"6,5\",heated\n")
        << QStringList{QStringLiteral("line 2: length_mm: \"6,5\" is not a number")} << 0;
    // Exponent notation is refused, so only plain decimal text is a number.
    QTest::newRow("exponent") << QByteArray("A,1e3,heated\n")
                              << QStringList{QStringLiteral(
                                     "line 2: length_mm: \"1e3\" is not a number")}
                              << 0;
    // An unknown choice is refused, but B's empty treatment is read, so an empty choice means
    // unset.
    QTest::newRow("unknown choice")
        << QByteArray("A,1,boiled\nB,2,\n")
        << QStringList{QStringLiteral("line 2: treatment: \"boiled\" is not one of its choices")}
        << 1;
    // The count of values is checked against the header's three columns. The short line is named,
    // and the next line is still read.
    QTest::newRow("too few values") << QByteArray("A,1\nB,2,heated\n")
                                    << QStringList{QStringLiteral("line 2: 2 values, not 3")} << 1;
    // The quoted value spans lines 2 and 3: the next stone is on line 4.
    QTest::newRow("line break in a value, then a bad line")
        << QByteArray("\"A\nstill A\",1,heated\nB,x,heated\n")
        << QStringList{QStringLiteral("line 4: length_mm: \"x\" is not a number")} << 1;
    QTest::newRow("quote never closed")
        << QByteArray("A,1,heated\n\"B,2,heated\nC,3,\n")
        << QStringList{QStringLiteral("line 3: a quoted value is not closed")} << 2;
}

void tst_StoneExchange::unreadableLinesAreNamed()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, named);
    QFETCH(int, read);
    const auto lines = readLines("number,length_mm,treatment\n" + body, true);
    // The named messages and the count of good lines are checked separately, so a reader that
    // drops bad lines entirely would fail the second comparison.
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
    // The first line's ri_low is read from a JSON number into the optional double.
    QCOMPARE(lines.first().stone.riLow, std::optional<double>(1.76));
}

void tst_StoneExchange::fieldTexts_data()
{
    // readBack is StoneFields::text after a successful setText, which is the canonical text
    // written to exchange files.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("readBack");

    // Carats always read back with three decimals. More than three are refused rather than
    // rounded, unlike the measurements in measurementsKeepTheirResolution.
    QTest::newRow("carats padded") << "scale_weight_ct"
                                   << "1.2" << true << "1.200";
    QTest::newRow("carats whole") << "estimated_weight_ct"
                                  << "3" << true << "3.000";
    QTest::newRow("carats, 4 decimals") << "scale_weight_ct"
                                        << "1.2345" << false << "";
    // Minor units are whole integers written as they were, with no scaling; "12.50" is refused.
    QTest::newRow("minor units") << "price_total_minor"
                                 << "255875" << true << "255875";
    QTest::newRow("minor units, decimals") << "price_total_minor"
                                           << "12.50" << false << "";
    // A leading point is accepted and reads back with a 0 before it.
    QTest::newRow("number, leading point") << "ri_low"
                                           << ".5" << true << "0.5";
    QTest::newRow("number, two points") << "ri_low"
                                        << "1.7.6" << false << "";
    // Both "nan" and a non-ASCII digit are refused, so only ASCII decimal text is a number.
    QTest::newRow("number, nan") << "sg"
                                 << "nan" << false << "";
    QTest::newRow("number, arabic digits") << "sg"
                                           << "٣" << false << "";
    // Times read back in UTC with milliseconds and Z. An offset is converted: 07:06 at +02:00 is
    // 05:06Z.
    QTest::newRow("time") << "created"
                          << "2026-03-04T05:06:07.890Z" << true << "2026-03-04T05:06:07.890Z";
    QTest::newRow("time with zone")
        << "created"
        << "2026-03-04T07:06:07.890+02:00" << true << "2026-03-04T05:06:07.890Z";
    QTest::newRow("time, not one") << "created"
                                   << "yesterday" << false << "";
    // Choices are matched by key, so "Heated", a display form, is refused, while "heated" is
    // accepted.
    QTest::newRow("choice") << "optic_character"
                            << "biaxial_positive" << true << "biaxial_positive";
    QTest::newRow("choice, display name") << "treatment"
                                          << "Heated" << false << "";
    // Families are matched in any case with spaces around ';' ignored, and are written lower-case,
    // joined by ';', in the order given. One unknown family refuses the whole value, and an empty
    // text means none.
    QTest::newRow("colour families, any case, in the order given")
        << "colour_family"
        << "Green; RED" << true << "green;red";
    QTest::newRow("colour families, none") << "colour_family"
                                           << "" << true << "";
    QTest::newRow("colour families, one unknown") << "colour_family"
                                                  << "red;mauve" << false << "";
    // An empty source is accepted and reads back as "typed".
    QTest::newRow("source may not be empty") << "length_source"
                                             << "" << true << "typed";
    // Attachments are a JSON array of objects. They read back with the keys in the order name,
    // stored, and an entry without "stored" is refused.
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
    // A refused value must leave the stone exactly as it was. Its problem must start with the key
    // and a quoted copy of the text.
    QCOMPARE(StoneFields::setText(stone, *field, text, &problem), accepted);
    if (accepted) {
        QCOMPARE(StoneFields::text(stone, *field), readBack);
    } else {
        QCOMPARE(stone, before); // a refused value changes nothing
        QVERIFY(problem.startsWith(key + QStringLiteral(": \"")));
    }
}

void tst_StoneExchange::rfc4180_data()
{
    // Each body follows the header species,colour; colours lists the colour of every line read
    // without a problem.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("colours");
    QTest::addColumn<QStringList>("named");

    // One stray quote once swallowed the rest of the file as one value.
    QTest::newRow("quote inside an unquoted value is text")
        << QByteArray("A,red\"ish\nB,blue\nC,green\n") << QStringList{"red\"ish", "blue", "green"}
        << QStringList();
    // A quote is text wherever it does not open a value, including at a value's end.
    QTest::newRow("quote at the end of an unquoted value")
        << QByteArray("A,6\"\nB,blue\n") << QStringList{"6\"", "blue"} << QStringList();
    // Inside quotes, a doubled quote is one quote and a CRLF belongs to the value.
    QTest::newRow("doubled quotes and a line break inside quotes")
        << QByteArray("A,\"say \"\"hi\"\"\r\nthere\"\r\nB,blue\r\n")
        << QStringList{"say \"hi\"\r\nthere", "blue"} << QStringList();
    // Spaces are kept on both bare and quoted values; nothing is trimmed.
    QTest::newRow("spaces are the value's own")
        << QByteArray("A, red \nB,\" blue \"\n") << QStringList{" red ", " blue "} << QStringList();
    // A lone CR ends a line just as LF and CRLF do.
    QTest::newRow("lone CR ends a line")
        << QByteArray("A,red\rB,blue\r") << QStringList{"red", "blue"} << QStringList();
    // Text after a closing quote makes that line a problem, and B on the next line is still read.
    QTest::newRow("text after a closing quote")
        << QByteArray("A,\"red\"dish\nB,blue\n") << QStringList{"blue"}
        << QStringList{"line 2: text after a closing quote"};
    // A line of only spaces is skipped like an empty one, without a problem.
    QTest::newRow("whitespace-only line skipped")
        << QByteArray("A,red\n   \nB,blue\n") << QStringList{"red", "blue"} << QStringList();
}

void tst_StoneExchange::rfc4180()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, colours);
    QFETCH(QStringList, named);
    const auto lines = readLines("species,colour\n" + body, true);
    QStringList read;
    for (const auto& line : lines) {
        if (line.problem.isEmpty())
            read << line.stone.colour;
    }
    QCOMPARE(read, colours);
    QCOMPARE(problems(lines), named);
}

void tst_StoneExchange::linesAreBounded_data()
{
    // A row gives the file and its format, the problems expected, and the species of the lines
    // read without a problem.
    QTest::addColumn<bool>("csv");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QStringList>("species");

    // huge exceeds the bound by 10 bytes, while justFits leaves 20 bytes of room for the rest of
    // its line.
    const QByteArray huge(StoneExchange::maxLineBytes + 10, 'x');
    const QByteArray justFits(StoneExchange::maxLineBytes - 20, ' ');
    QTest::newRow("csv, one long line")
        << true << "species,comments\nA,a\nB," + huge + "\nC,c\n"
        << QStringList{"line 3: longer than 1 MiB"} << QStringList{"A", "C"};
    QTest::newRow("csv, quote left open for more than the bound")
        << true << "species,comments\nA,\"" + QByteArray(600000, '\n') + huge + "\nC,c\n"
        << QStringList{"line 2: longer than 1 MiB", "line 600002: longer than 1 MiB"}
        << QStringList{"C"};
    // A line under the byte bound is parsed, then refused by the stone check's 64 KiB limit on
    // comments.
    QTest::newRow("csv, a line within the bound")
        << true << "species,comments\nA,a" + justFits + "\nC,c\n"
        << QStringList{"line 2: comments is longer than 64 KiB."} << QStringList{"C"};
    // An over-long header is a file-level error: no lines are returned and none are named.
    QTest::newRow("csv, long header") << true << "species" + huge + "\nA\n"
                                      << QStringList() << QStringList();
    // The JSON bound also holds for a line ending in CRLF, and the lines around it are still read.
    QTest::newRow("json, one long line")
        << false << "{\"species\":\"A\"}\n{\"species\":\"" + huge + "\"}\r\n{\"species\":\"C\"}\n"
        << QStringList{"line 2: longer than 1 MiB"} << QStringList{"A", "C"};
    // The bound applies even when the file never ends a line.
    QTest::newRow("json, no line end at all")
        << false << "{\"species\":\"" + huge + "\"}" << QStringList{"line 1: longer than 1 MiB"}
        << QStringList();
}

void tst_StoneExchange::linesAreBounded()
{
    QFETCH(bool, csv);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, named);
    QFETCH(QStringList, species);
    QString error;
    const auto lines = readLines(bytes, csv, &error);
    QStringList read;
    for (const auto& line : lines) {
        if (line.problem.isEmpty())
            read << line.stone.species;
    }
    QCOMPARE(problems(lines), named);
    QCOMPARE(read, species);
    // Only a row whose tag contains "header" expects a file-level error; every other row expects
    // none.
    if (QByteArray(QTest::currentDataTag()).contains("header"))
        QCOMPARE(error, QStringLiteral("the header is longer than 1 MiB"));
    else
        QCOMPARE(error, QString());
}

void tst_StoneExchange::bytesThatAreNotTextAreNamedOnTheirLine_data()
{
    QTest::addColumn<bool>("csv");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("named");

    // The explicit length of 16 keeps the bytes after the embedded NUL, which would otherwise end
    // the literal. Lines A and C are still read.
    QTest::newRow("csv, NUL") << true << QByteArray("species\nA\nB\0x\nC\n", 16)
                              << QStringList{"line 3: holds a NUL character"};
    QTest::newRow("csv, invalid UTF-8") << true << QByteArray("species\nA\nB\xFF\xFE\nC\n")
                                        << QStringList{"line 3: is not valid UTF-8"};
    // 18 bytes: the 15-byte object, its LF, the NUL and a final LF.
    QTest::newRow("json, NUL") << false << QByteArray("{\"species\":\"A\"}\n\0\n", 18)
                               << QStringList{"line 2: holds a NUL character"};
    // 0xC3 starts a two-byte UTF-8 sequence but is followed by a quote, so the sequence is
    // invalid.
    QTest::newRow("json, invalid UTF-8")
        << false << QByteArray("{\"species\":\"A\"}\n{\"species\":\"\xC3\"}\n")
        << QStringList{"line 2: is not valid UTF-8"};
}

void tst_StoneExchange::bytesThatAreNotTextAreNamedOnTheirLine()
{
    QFETCH(bool, csv);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, named);
    QCOMPARE(problems(readLines(bytes, csv)), named);
}

void tst_StoneExchange::utf16IsRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The same CSV text is encoded four ways; the reader must find UTF-16 in either byte order
    // even without a byte-order mark.
    const QString text = QStringLiteral("species,colour\r\nRubin,rot \u00e9\r\n");
    const auto encoded = [&text](QStringConverter::Encoding encoding, bool mark) {
        QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom
                                              : QStringConverter::Flag::Default);
        return QByteArray(encoder.encode(text));
    };
    QTest::newRow("UTF-16 LE, no byte-order mark") << encoded(QStringConverter::Utf16LE, false);
    QTest::newRow("UTF-16 BE, no byte-order mark") << encoded(QStringConverter::Utf16BE, false);
    QTest::newRow("UTF-16 LE, marked") << encoded(QStringConverter::Utf16LE, true);
    QTest::newRow("UTF-8, marked") << encoded(QStringConverter::Utf8, true);
}

void tst_StoneExchange::utf16IsRead()
{
    QFETCH(QByteArray, bytes);
    QString error;
    // Every encoding must give one stone with the é intact and no file-level error.
    const auto lines = readLines(bytes, true, &error);
    QCOMPARE(error, QString());
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().problem, QString());
    QCOMPARE(lines.first().stone.species, QStringLiteral("Rubin"));
    QCOMPARE(lines.first().stone.colour, QStringLiteral("rot \u00e9"));
}

// Values starting with =, + or @ are written with a leading apostrophe. The formula is also quoted
// because it holds quotes, so the apostrophe sits inside those quotes.
void tst_StoneExchange::formulaCellsAreWrittenSafeAndReadBack()
{
    Stone stone;
    stone.species = QStringLiteral("=HYPERLINK(\"http://x\")");
    stone.colour = QStringLiteral("+red");
    stone.comments = QStringLiteral("@SUM(A1)");
    stone.variety = QStringLiteral("'=already guarded");
    stone.scaleWeightMct = 1500;
    const QByteArray line = StoneExchange::csvLine(stone);
    QVERIFY(line.contains(",\"'=HYPERLINK(\"\"http://x\"\")\","));
    QVERIFY(line.contains(",'+red,"));
    QVERIFY(line.contains(",'@SUM(A1),"));
    // No cell may begin with a formula sign.
    QVERIFY(!line.contains(",=") && !line.contains(",+") && !line.contains(",@"));
    // Reading the line back gives the original stone. This includes variety, whose text itself
    // began with an apostrophe, so writer and reader agree on which apostrophes they added.
    const auto lines = readLines(StoneExchange::csvHeader() + line, true);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().stone, stone);
}

void tst_StoneExchange::importAppliesTheOneCheck_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("named");
    // Rows repeat cases from tst_StoneCheck, and import reports the same messages prefixed with
    // their line.
    QTest::newRow("number near 2^63")
        << QByteArray("number\n2026-9223372036854775806\n")
        << "line 2: number 2026-9223372036854775806 is beyond the register's numbers: a sequence "
           "ends at 999999999999.";
    QTest::newRow("negative weight") << QByteArray("scale_weight_ct\n-1.5\n")
                                     << "line 2: scale_weight_ct must be more than 0 ct.";
    QTest::newRow("zero weight") << QByteArray("estimated_weight_ct\n0\n")
                                 << "line 2: estimated_weight_ct must be more than 0 ct.";
    QTest::newRow("negative price") << QByteArray("price_total_minor\n-500\n")
                                    << "line 2: price_total_minor must not be negative.";
    // A 1 followed by 308 zeros is 1e308 in plain digits. It parses as a number and is refused by
    // the range check, not by parsing.
    QTest::newRow("length 1e308")
        << QByteArray("length_mm\n1" + QByteArray(308, '0') + "\n")
        << "line 2: length_mm must not be more than 327.67 mm, the gauge's range.";
    QTest::newRow("hardness 50")
        << QByteArray("hardness\n50\n")
        << "line 2: A hardness of 50 cannot be: the Mohs scale runs from 1 to 10.";
    QTest::newRow("S.G. 25") << QByteArray("sg\n25\n")
                             << "line 2: An S.G. of 25.00 cannot be: gems lie between 1.00 and "
                                "8.00.";
}

void tst_StoneExchange::importAppliesTheOneCheck()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, named);
    // Each file holds one bad stone, so exactly one message is expected.
    QCOMPARE(problems(readLines(line, true)), QStringList{named});
}

void tst_StoneExchange::measurementsKeepTheirResolution_data()
{
    // Measurements are kept to each field's resolution: S.G. in hundredths, R.I. in thousandths,
    // millimetres in hundredths, birefringence in thousandths, and hardness as given in these
    // rows.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("json");
    QTest::addColumn<QString>("kept");
    QTest::newRow("S.G. noise") << "sg"
                                << "5.609999999999999" << 5.609999999999999 << "5.61";
    QTest::newRow("R.I. noise") << "ri_low"
                                << "1.7429999999999999" << 1.7429999999999999 << "1.743";
    QTest::newRow("R.I. fourth decimal") << "ri_high"
                                         << "1.7625" << 1.7625 << "1.763";
    QTest::newRow("mm to hundredths") << "length_mm"
                                      << "7.123" << 7.123 << "7.12";
    QTest::newRow("hardness") << "hardness"
                              << "7.25" << 7.25 << "7.25";
    QTest::newRow("birefringence") << "birefringence"
                                   << "0.0081" << 0.0081 << "0.008";
}

// Text and JSON input must give the same kept text and equal stones. jsonLine must then write the
// kept value as a JSON number after a colon.
void tst_StoneExchange::measurementsKeepTheirResolution()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(double, json);
    QFETCH(QString, kept);
    const StoneField field = *StoneFields::fromKey(key);
    Stone fromText;
    QVERIFY(StoneFields::setText(fromText, field, text));
    QCOMPARE(StoneFields::text(fromText, field), kept);
    Stone fromJson;
    QVERIFY(StoneFields::setJson(fromJson, field, json));
    QCOMPARE(StoneFields::text(fromJson, field), kept);
    QCOMPARE(fromJson, fromText);
    // Written so in JSON Lines too: the number's shortest form is the kept one.
    QVERIFY2(StoneExchange::jsonLine(fromText).contains(":" + kept.toUtf8()),
             StoneExchange::jsonLine(fromText).constData());
}

void tst_StoneExchange::caratText_data()
{
    // Millicarats are shown with three decimals: 7 is 0.007, -500 keeps its sign as -0.500 though
    // its whole part is 0, and 123456789 is 123456.789.
    QTest::addColumn<qint64>("mct");
    QTest::addColumn<QString>("text");
    QTest::newRow("under a carat, negative") << qint64(-500) << "-0.500";
    QTest::newRow("negative") << qint64(-1500) << "-1.500";
    QTest::newRow("zero") << qint64(0) << "0.000";
    QTest::newRow("small") << qint64(7) << "0.007";
    QTest::newRow("large") << qint64(123456789) << "123456.789";
}

void tst_StoneExchange::caratText()
{
    QFETCH(qint64, mct);
    QFETCH(QString, text);
    QCOMPARE(StoneFields::caratText(mct), text);
}

// Runs the exchange tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_StoneExchange)
#include "tst_StoneExchange.moc"
