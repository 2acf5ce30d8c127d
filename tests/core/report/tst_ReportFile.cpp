/*
 * Tests ReportFile's writing, saving and importing of stone reports. makeCSVText builds the text
 * from records, titles, an optional heading and a separator that fieldSeparator picks from the
 * decimal sign; saveCSV writes it to a path and keeps the old file when it fails. importCSV reads
 * a file to the same result as parse over decodeText of its bytes, returning records, skipped
 * lines with reasons, a line count and a heading taken from the file name. Further cases bound the
 * import against odd encodings, non-files and oversized or hostile input, and check that values a
 * spreadsheet would evaluate are written behind an apostrophe and read back unchanged.
 */
#include "core/base/CsvSafeText.h"
#include "core/report/RecordListModel.h"
#include "core/report/ReportFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

#include <unistd.h>

namespace {

// The model's column titles, shared by every write and read in these tests.
const QStringList titles = RecordListModel::columnTitles();

// A record written as its ten fields in report order, "~" for an absent field.
QString describe(const RecordPtr& record)
{
    QStringList fields;
    for (int f = 0; f < recordFieldCount; ++f)
        fields << record->value(static_cast<RecordField>(f)).value_or(QStringLiteral("~"));
    return fields.join(u'|');
}

QStringList describeAll(const QList<RecordPtr>& records)
{
    QStringList out;
    for (const RecordPtr& record : records)
        out << describe(record);
    return out;
}

// Every record's ten field texts (absent and empty alike), as a save writes them.
QStringList texts(const QList<RecordPtr>& records)
{
    QStringList out;
    for (const RecordPtr& record : records) {
        for (int f = 0; f < recordFieldCount; ++f)
            out << record->text(static_cast<RecordField>(f));
    }
    return out;
}

// A number text with the given decimal separator in place of ".".
QString inLocale(const char* number, const QString& decimal)
{
    // Every dot is replaced, so "8.1" with "," becomes "8,1".
    return QString::fromLatin1(number).replace(u'.', decimal);
}

// An oval whose diameters fill MaxDia and MinDia, with no length, width or diameter.
RecordPtr ovalRecord(const QString& decimal)
{
    auto record = RecordPtr::create();
    record->setId(QStringLiteral("12"));
    record->setStoneName(QStringLiteral("Ruby"));
    record->setShape(QStringLiteral("Oval"));
    record->setMaxDia(inLocale("8.1", decimal));
    record->setMinDia(inLocale("6.0", decimal));
    record->setDepth(inLocale("4.2", decimal));
    record->setWeight(inLocale("1.5", decimal));
    return record;
}

// A round stone without id or name, so its written line starts with two padded empty values.
RecordPtr roundRecord(const QString& decimal)
{
    auto record = RecordPtr::create();
    record->setShape(QStringLiteral("Round"));
    record->setDiameter(inLocale("6.5", decimal));
    record->setDepth(inLocale("3.9", decimal));
    record->setWeight(inLocale("1.02", decimal));
    return record;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // Gives an empty array when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_ReportFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldSeparatorFollowsDecimalSeparator_data();
    void fieldSeparatorFollowsDecimalSeparator();
    void writtenText_data();
    void writtenText();
    void saveAndImportRoundTrip();
    void saveReplacesWholeFile();
    void failedSaveKeepsOldFile();
    void saveIntoReadOnlyFolderKeepsOldFile();
    void importReadsLines_data();
    void importReadsLines();
    void importOfExportedFileReadsItsRecords();
    void unreadableLinesAreCounted_data();
    void unreadableLinesAreCounted();
    void notAReportIsRefused_data();
    void notAReportIsRefused();
    void quotedValuesSurviveASave();
    void decodingIsTotalAndStable_data();
    void decodingIsTotalAndStable();
    void unreadablePathFails_data();
    void unreadablePathFails();
    void headingFromFileName_data();
    void headingFromFileName();
    void nonUtf8FileKeepsAccents_data();
    void nonUtf8FileKeepsAccents();
    void hostileInputIsBounded_data();
    void hostileInputIsBounded();
    void formulaLikeValuesAreWrittenAsText_data();
    void formulaLikeValuesAreWrittenAsText();
    void spreadsheetShowsFormulaLikeValuesAsText();
    void inputWithoutEndIsRefused_data();
    void inputWithoutEndIsRefused();
    void readingInPiecesMatchesTheWholeText_data();
    void readingInPiecesMatchesTheWholeText();
    void sinkTakesTheRecordsInOrder();
};

void tst_ReportFile::fieldSeparatorFollowsDecimalSeparator_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("separator");
    QTest::newRow("dot") << "."
                         << ",";
    QTest::newRow("comma") << ","
                           << ";";
    // A decimal sign other than "." or "," keeps the comma as field separator.
    QTest::newRow("other") << "\u066B"
                           << ",";
}

void tst_ReportFile::fieldSeparatorFollowsDecimalSeparator()
{
    QFETCH(QString, decimal);
    QFETCH(QString, separator);
    QCOMPARE(ReportFile::fieldSeparator(decimal), separator);
}

void tst_ReportFile::writtenText_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<bool>("withRecords");
    QTest::addColumn<QVariant>("heading");
    QTest::addColumn<QByteArray>("expected");

    // The header is the titles joined by the separator and ended by LF, with none of the padding
    // the values get.
    const QByteArray dotHeader = "StoneID,StoneName,Shape,Length(mm.),Width(mm.),Diameter(mm.),"
                                 "MaxDia(mm.),MinDia(mm.),Depth(mm.),Weight(ct.)\n";
    const QByteArray commaHeader = "StoneID;StoneName;Shape;Length(mm.);Width(mm.);Diameter(mm.);"
                                   "MaxDia(mm.);MinDia(mm.);Depth(mm.);Weight(ct.)\n";

    QTest::newRow("empty save") << "." << false << QVariant() << dotHeader;
    // A heading is written as its own line, then an empty line, then the header.
    QTest::newRow("empty export") << "." << false << QVariant("Lot 7") << "Lot 7\n\n" + dotHeader;
    // A heading of spaces alone is still written exactly as given.
    QTest::newRow("blank heading export") << "." << false << QVariant("  ") << "  \n\n" + dotHeader;
    // Shown as text by a spreadsheet, one cell (the name of an imported file gave this heading).
    QTest::newRow("formula heading export") << "." << false << QVariant("=2+3,=HYPERLINK(A1)")
                                            << "\"'=2+3,=HYPERLINK(A1)\"\n\n" + dotHeader;
    // Each value follows four spaces, and an absent field is the four spaces alone.
    QTest::newRow("dot save")
        << "." << true << QVariant()
        << dotHeader + "    12,    Ruby,    Oval,    ,    ,    ,    8.1,    6.0,    4.2,    1.5\n"
                       "    ,    ,    Round,    ,    ,    6.5,    ,    ,    3.9,    1.02\n";
    // With "," as decimal the fields are split by ";"; the bytes of the heading's é are split from
    // the following "c" because a hex escape would otherwise swallow it.
    QTest::newRow("comma export")
        << "," << true << QVariant("Rubis d\u00E9c")
        << "Rubis d\xC3\xA9"
           "c\n\n" +
               commaHeader +
               "    12;    Ruby;    Oval;    ;    ;    ;    8,1;    6,0;    4,2;    1,5\n"
               "    ;    ;    Round;    ;    ;    6,5;    ;    ;    3,9;    1,02\n";
}

void tst_ReportFile::writtenText()
{
    QFETCH(QString, decimal);
    QFETCH(bool, withRecords);
    QFETCH(QVariant, heading);
    QFETCH(QByteArray, expected);

    QList<RecordPtr> records;
    if (withRecords)
        records = {ovalRecord(decimal), roundRecord(decimal)};
    const std::optional<QString> headingText =
        heading.isValid() ? std::optional(heading.toString()) : std::nullopt;
    const QString text =
        ReportFile::makeCSVText(records, titles, headingText, ReportFile::fieldSeparator(decimal));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("out.csv");
    QVERIFY(ReportFile::saveCSV(path, text).ok);
    // Compared as bytes, so encoding and line ends are part of the check.
    QCOMPARE(readFile(path), expected); // UTF-8, no byte-order mark, LF line ends
}

void tst_ReportFile::saveAndImportRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The whole trip runs once per decimal sign, writing over the same path.
    for (const QString decimal : {".", ","}) {
        auto partial = RecordPtr::create(); // only depth and weight: still ten values
        partial->setDepth(inLocale("2.5", decimal));
        partial->setWeight(inLocale("0.9", decimal));
        const QList<RecordPtr> records{ovalRecord(decimal), roundRecord(decimal), partial};
        const QString separator = ReportFile::fieldSeparator(decimal);

        // The heading expected below is this file name without its extension.
        const QString path = dir.filePath("Lot of June.csv");
        QVERIFY(ReportFile::saveCSV(
                    path, ReportFile::makeCSVText(records, titles, std::nullopt, separator))
                    .ok);
        const ReportFile::ImportResult result = ReportFile::importCSV(path, titles, separator);
        QVERIFY(result.ok);
        QCOMPARE(result.heading, QStringLiteral("Lot of June"));
        // Written absent fields come back as empty texts, which show and write the same.
        QStringList expected = describeAll(records);
        // Absent fields are written as empty values and read back as empty texts, so "~" becomes
        // empty in the expectation.
        expected.replaceInStrings(QStringLiteral("~"), QString());
        QCOMPARE(describeAll(result.records), expected);
    }
}

void tst_ReportFile::saveReplacesWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.csv");
    // A longer old file must leave no tail behind the shorter new text.
    QVERIFY(writeFile(path, QByteArray(10000, 'x')));
    QVERIFY(ReportFile::saveCSV(path, QStringLiteral("A\n")).ok);
    QCOMPARE(readFile(path), QByteArray("A\n"));
}

void tst_ReportFile::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    // A plain file used as a folder makes the target path impossible to create.
    const QString notAFolder = dir.filePath("plain");
    QVERIFY(writeFile(notAFolder, "old content"));
    const ReportFile::SaveResult result =
        ReportFile::saveCSV(notAFolder + "/report.csv", QStringLiteral("new\n"));
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    // The plain file is untouched after the failed save.
    QCOMPARE(readFile(notAFolder), QByteArray("old content"));
}

void tst_ReportFile::saveIntoReadOnlyFolderKeepsOldFile()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("locked");
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + "/report.csv";
    QVERIFY(writeFile(path, "old content\n"));
    // Read and search only, so no file can be created or replaced in the folder.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Restores write permission at scope exit, so the temporary folder can be removed.
    auto unlock = qScopeGuard([&] {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    });
    // A user who can still write there, as root can, would not see the expected failure, so the
    // test is skipped.
    if (::access(folder.toLocal8Bit().constData(), W_OK) == 0)
        QSKIP("permissions do not restrict this user (running as root)");

    QVERIFY(!ReportFile::saveCSV(path, QStringLiteral("new\n")).ok);
    QCOMPARE(readFile(path), QByteArray("old content\n"));
    // The attempted save leaves no other file in the folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"report.csv"});
}

void tst_ReportFile::importReadsLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("records");

    const QByteArray header = "StoneID,StoneName,Shape,Length(mm.),Width(mm.),Diameter(mm.),"
                              "MaxDia(mm.),MinDia(mm.),Depth(mm.),Weight(ct.)";
    const QByteArray round =
        "    1,    Ruby,    Round,    ,    ,    6.5,    ,    ,    3.9,    1.02";
    const QStringList roundFields{"1|Ruby|Round|||6.5|||3.9|1.02"};

    // LF, CR LF and lone CR all end lines, and the last line may lack an end.
    QTest::newRow("LF") << header + "\n" + round + "\n"
                        << "," << roundFields;
    QTest::newRow("CR LF") << header + "\r\n" + round + "\r\n"
                           << "," << roundFields;
    QTest::newRow("CR only, no final newline") << header + "\r" + round << "," << roundFields;
    // Columns are matched by title in any order and any subset; values are trimmed of spaces and
    // tabs, and titles not in the file leave their fields absent.
    QTest::newRow("reordered columns")
        << QByteArray("Weight(ct.),Shape,StoneName,Diameter(mm.)\n 1.02\t, Round ,\tRuby,6.5\n")
        << "," << QStringList{"~|Ruby|Round|~|~|6.5|~|~|~|1.02"};
    // A title with a trailing space still matches.
    QTest::newRow("header titles trimmed") << QByteArray("StoneID ,StoneName\n7,Ruby\n") << ","
                                           << QStringList{"7|Ruby|~|~|~|~|~|~|~|~"};
    // When a title repeats, the value of the later column is kept.
    QTest::newRow("later duplicate title wins") << QByteArray("StoneName,StoneName\nRuby,Spinel\n")
                                                << "," << QStringList{"~|Spinel|~|~|~|~|~|~|~|~"};
    // Lines with more or fewer values than the header are left out, here the first two data lines.
    QTest::newRow("wrong value counts skipped")
        << QByteArray("StoneName,Shape\nRuby,Oval,extra\nSapphire\nSpinel,Round\n") << ","
        << QStringList{"~|Spinel|Round|~|~|~|~|~|~|~"};
    // Quoted values keep the separator, doubled quotes turn into one quote, a line break may sit
    // inside, and spaces around the quotes are dropped.
    QTest::newRow("quoted values keep separators, quotes and line breaks")
        << QByteArray("\"StoneName\",\"Shape\"\n\"Ruby\",\"Oval\"\n\"Ruby, Spinel\",Oval\n"
                      "\"Star \"\"Rosa\"\"\nlot 2\",  \"Pear\"  \n")
        << ","
        << QStringList{"~|Ruby|Oval|~|~|~|~|~|~|~", "~|Ruby, Spinel|Oval|~|~|~|~|~|~|~",
                       "~|Star \"Rosa\"\nlot 2|Pear|~|~|~|~|~|~|~"};
    // Under ";" a file with "," fields is still read, and its dot decimals become commas.
    QTest::newRow("comma file under a semicolon locale")
        << QByteArray("StoneName,Depth(mm.)\nRuby,3.9\n") << ";"
        << QStringList{"~|Ruby|~|~|~|~|~|~|3,9|~"};
    QTest::newRow("semicolon file with decimal commas")
        << QByteArray("Shape;Depth(mm.)\nRound;3,9\n") << ";"
        << QStringList{"~|~|Round|~|~|~|~|~|3,9|~"};
    // Under "," a ";" file is still read: numbers with a decimal comma become dot decimals, while
    // text such as "Ruby, Burma" and "n/a" is kept as written.
    QTest::newRow("semicolon file with decimal commas under a dot locale")
        << QByteArray("StoneName;Shape;Depth(mm.);Weight(ct.)\nRuby, Burma;Round;3,9;-1,25\n"
                      "Spinel;Oval;4.1;n/a\n")
        << ","
        << QStringList{"~|Ruby, Burma|Round|~|~|~|~|~|3.9|-1.25",
                       "~|Spinel|Oval|~|~|~|~|~|4.1|n/a"};
    // Empty lines, with LF or CR LF, give no records.
    QTest::newRow("blank lines are not records")
        << QByteArray("StoneName\n\nRuby\r\n\r\n") << "," << QStringList{"~|Ruby|~|~|~|~|~|~|~|~"};
    // Repeated values share strings: a column cycling through more values than are remembered
    // must still give each row its own.
    QTest::newRow("repeating values")
        << QByteArray("StoneName,Shape\nA,Oval\nB,Round\nC,Oval\nD,Pear\nE,Heart\nF,Round\n"
                      "A,Marquise\nB,Oval\nB,Oval\n")
        << "," << QStringList{"~|A|Oval|~|~|~|~|~|~|~",     "~|B|Round|~|~|~|~|~|~|~",
                              "~|C|Oval|~|~|~|~|~|~|~",     "~|D|Pear|~|~|~|~|~|~|~",
                              "~|E|Heart|~|~|~|~|~|~|~",    "~|F|Round|~|~|~|~|~|~|~",
                              "~|A|Marquise|~|~|~|~|~|~|~", "~|B|Oval|~|~|~|~|~|~|~",
                              "~|B|Oval|~|~|~|~|~|~|~"};
    // The UTF-8 byte-order mark is dropped, so the first title still matches.
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBFStoneName\nGr\xC3\xBCn\n")
                                           << "," << QStringList{"~|Gr\u00FCn|~|~|~|~|~|~|~|~"};
}

void tst_ReportFile::importReadsLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, separator);
    QFETCH(QStringList, records);

    QTemporaryDir dir;
    const QString path = dir.filePath("in.csv");
    QVERIFY(writeFile(path, content));
    const ReportFile::ImportResult result = ReportFile::importCSV(path, titles, separator);
    QVERIFY(result.ok);
    // The heading is the name "in.csv" without its extension.
    QCOMPARE(result.heading, QStringLiteral("in"));
    QCOMPARE(describeAll(result.records), records);
}

void tst_ReportFile::importOfExportedFileReadsItsRecords()
{
    // The exported copy starts with the heading and an empty line; the header follows.
    QTemporaryDir dir;
    const QString path = dir.filePath("temp.csv");
    // Saved with the heading "June lot", yet an import takes its heading from the file name.
    const QList<RecordPtr> records{ovalRecord("."), roundRecord(".")};
    QVERIFY(ReportFile::saveCSV(
                path, ReportFile::makeCSVText(records, titles, QStringLiteral("June lot"), ","))
                .ok);

    const ReportFile::ImportResult result = ReportFile::importCSV(path, titles, ",");
    QVERIFY(result.ok);
    QCOMPARE(result.heading, QStringLiteral("temp"));
    QCOMPARE(describeAll(result.records),
             QStringList({"12|Ruby|Oval||||8.1|6.0|4.2|1.5", "||Round|||6.5|||3.9|1.02"}));
    // The heading line and the empty line after it are not reported as skipped.
    QVERIFY(result.skipped.isEmpty());
}

void tst_ReportFile::unreadableLinesAreCounted_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<int>("lineCount");

    const QByteArray header = "StoneID;StoneName;Shape;Length(mm.);Width(mm.);Diameter(mm.);"
                              "MaxDia(mm.);MinDia(mm.);Depth(mm.);Weight(ct.)\r\n";
    QTest::newRow("CRLF with a mark, cut off in the middle of a line")
        << QByteArray("\xEF\xBB\xBF") + header +
               "1;Ruby;Oval;;;;8,1;6,0;4,2;1,5\r\n2;Spinel;Round;;;6,5;;;3,9;1,02\r\n3;Gar"
        << QStringList{"1|Ruby|Oval||||8.1|6.0|4.2|1.5", "2|Spinel|Round|||6.5|||3.9|1.02"}
        << QStringList{"4: 2 values where the header has 10"} << 3;
    QTest::newRow("quote left open: only its line is lost")
        << QByteArray("StoneName,Shape\n\"Ruby,Oval\nSpinel,Round\n")
        << QStringList{"~|Spinel|Round|~|~|~|~|~|~|~"}
        << QStringList{"2: a quoted value is not closed"} << 2;
    QTest::newRow("wrong widths, line numbers after a multi-line value")
        << QByteArray("StoneName,Shape\n\"A\nB\",Oval\nRuby,Oval,extra\nSapphire\n")
        << QStringList{"~|A\nB|Oval|~|~|~|~|~|~|~"}
        << QStringList{"4: 3 values where the header has 2", "5: 1 value where the header has 2"}
        << 3;
}

void tst_ReportFile::unreadableLinesAreCounted()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, records);
    QFETCH(QStringList, skipped);
    QFETCH(int, lineCount);
    QTemporaryDir dir;
    const QString path = dir.filePath("partial.csv");
    QVERIFY(writeFile(path, content));
    // Read for a "." locale: the ";" file's decimal commas come back as ".".
    const ReportFile::ImportResult result = ReportFile::importCSV(path, titles, ",");
    QVERIFY(result.ok);
    QCOMPARE(describeAll(result.records), records);
    QStringList lines;
    for (const ReportFile::SkippedLine& line : result.skipped)
        lines << QStringLiteral("%1: %2").arg(line.line).arg(line.reason);
    QCOMPARE(lines, skipped);
    QCOMPARE(result.lineCount, qsizetype(lineCount));
}

void tst_ReportFile::notAReportIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    // Each of these must be refused outright rather than read as a report with skipped lines.
    QTest::newRow("empty file") << QByteArray();
    // A header with no known title is refused.
    QTest::newRow("no known title") << QByteArray("a,b\n1,2\n");
    // The explicit length keeps the NUL bytes, at which a plain literal would end.
    QTest::newRow("NUL bytes") << QByteArray("StoneName,Shape\nRuby\0\0\0,Oval\n", 29);
    QTest::newRow("PNG header") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // Control characters on many lines are refused, though the header itself is valid.
    QTest::newRow("control characters")
        << QByteArray("StoneName\n") +
               QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\n", 9).repeated(20);
}

void tst_ReportFile::notAReportIsRefused()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("picked.csv");
    QVERIFY(writeFile(path, content));
    const ReportFile::ImportResult result = ReportFile::importCSV(path, titles, ",");
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(result.records.isEmpty());
}

void tst_ReportFile::quotedValuesSurviveASave()
{
    // Values that hold the separator, a quote or a line break are quoted on save; everything
    // else is written exactly as before.
    auto record = roundRecord(".");
    // The name holds the separator, quotes and a line break, so it is the value that gets quoted.
    record->setStoneName(QStringLiteral("Ruby, \"pigeon blood\"\nBurma"));
    const QString text =
        ReportFile::makeCSVText({record, roundRecord(".")}, titles, std::nullopt, ",");
    // The quotes enclose the padding too, and the inner quotes are doubled.
    QVERIFY(text.contains(QStringLiteral("\"    Ruby, \"\"pigeon blood\"\"\nBurma\"")));
    QVERIFY(text.endsWith(
        QStringLiteral("    ,    ,    Round,    ,    ,    6.5,    ,    ,    3.9,    1.02\n")));
    // Parsed back, the quoted value keeps its line break and the text still gives two records.
    const QList<RecordPtr> again = ReportFile::parseRecords(text, titles, ",");
    QCOMPARE(again.size(), 2);
    QCOMPARE(again.first()->stoneName(), record->stoneName());
}

void tst_ReportFile::decodingIsTotalAndStable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The fuzz finding: UTF-16 with an unpaired surrogate among the values.
    QTest::newRow("UTF-16, lone surrogate") << QByteArray::fromBase64(
        "//5TAHUAbwBuAGUATgBhAG0AZQAsAFMAaABhAHAAZQAKAFIAdQBiAHkALABPAHYAYQC5ubm5"
        "ubm5ubm5ubm5ubm5ubm5ubm5bt25ubm5ubm5ubm5ublsAAoA");
    // A low surrogate with no high one before it, in big-endian UTF-16.
    QTest::newRow("UTF-16 BE, lone low surrogate")
        << QByteArray("\xFE\xFF\0S\0t\0o\0n\0e\0N\0a\0m\0e\0\n\xDC\x00\0x\0\n", 28);
    // A byte-order mark followed by invalid UTF-8 sequences in the value.
    QTest::newRow("UTF-8 with mark, broken sequence")
        << QByteArray("\xEF\xBB\xBFStoneName\nRub\xC3y\xF0\x9F\n");
    // Bytes for which Windows-1252 defines no character.
    QTest::newRow("Windows-1252 undefined bytes")
        << QByteArray("StoneName\nR\x81\x8D\x8F\x90\x9D\n");
}

void tst_ReportFile::decodingIsTotalAndStable()
{
    QFETCH(QByteArray, bytes);
    const QString text = ReportFile::decodeText(bytes);
    // A surrogate passes only as a high one directly followed by a low one; any other surrogate
    // fails the case.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else
            QVERIFY2(!text.at(i).isSurrogate(), "an unpaired surrogate stayed in the text");
    }
    const QList<RecordPtr> records = ReportFile::parseRecords(text, titles, ",");
    // Every case must still give at least one record.
    QVERIFY(!records.isEmpty());
    const QString saved = ReportFile::makeCSVText(records, titles, std::nullopt, ",");
    // Writing, encoding as UTF-8, decoding and parsing again must leave every field text as it
    // was.
    const QList<RecordPtr> again =
        ReportFile::parseRecords(ReportFile::decodeText(saved.toUtf8()), titles, ",");
    QCOMPARE(texts(again), texts(records));
}

void tst_ReportFile::unreadablePathFails_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("missing") << "nowhere/report.csv";
    // A folder fails like a missing file.
    QTest::newRow("folder") << ".";
}

void tst_ReportFile::unreadablePathFails()
{
    QFETCH(QString, relativePath);
    QTemporaryDir dir;
    const ReportFile::ImportResult result =
        ReportFile::importCSV(dir.filePath(relativePath), titles, ",");
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(result.records.isEmpty());
}

void tst_ReportFile::headingFromFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("heading");
    QTest::newRow("plain") << "/home/u/Lot A.csv"
                           << "Lot A";
    // Only the last extension is dropped.
    QTest::newRow("two dots") << "/home/u/lot.v2.csv"
                              << "lot.v2";
    QTest::newRow("no extension") << "/home/u/lot"
                                  << "lot";
    // Percent escapes are decoded as UTF-8.
    QTest::newRow("percent escapes") << "/home/u/Lot%20B%C3%A9.csv"
                                     << "Lot B\u00E9";
    // An escape that is not valid UTF-8 leaves the name as written.
    QTest::newRow("escape not UTF-8 kept") << "/home/u/Lot%FF.csv"
                                           << "Lot%FF";
    // A lone "%" without hex digits stays.
    QTest::newRow("broken escape kept") << "/home/u/100%.csv"
                                        << "100%";
}

void tst_ReportFile::headingFromFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, heading);
    QCOMPARE(ReportFile::headingFromPath(path), heading);
}

void tst_ReportFile::nonUtf8FileKeepsAccents_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    // Bytes invalid as UTF-8 are read as Latin-1 or Windows-1252, so 0xE9 gives é and 0x96 an en
    // dash.
    QTest::newRow("Latin-1") << QByteArray("StoneName,Shape\nCitrin\xE9,Oval\n") << "Citrin\u00E9";
    QTest::newRow("Windows-1252") << QByteArray("StoneName,Shape\nSpinel \x96 Burma,Oval\n")
                                  << "Spinel \u2013 Burma";
    // Little-endian UTF-16 behind its mark.
    QTest::newRow("UTF-16 with mark")
        << QByteArray("\xFF\xFES\0t\0o\0n\0e\0N\0a\0m\0e\0\n\0\xE9\0\n\0", 26) << "\u00E9";
    // Once refused as "not a text file" for its zero bytes.
    QTest::newRow("UTF-16 without mark")
        << QByteArray("S\0t\0o\0n\0e\0N\0a\0m\0e\0\n\0R\0u\0b\0\xE9\0\n\0", 30) << "Rub\u00E9";
    // Big-endian UTF-16 without a mark is recognised as well.
    QTest::newRow("UTF-16 big-endian without mark")
        << QByteArray("\0S\0t\0o\0n\0e\0N\0a\0m\0e\0\n\0R\0u\0b\0\xE9\0\n", 30) << "Rub\u00E9";
}

void tst_ReportFile::nonUtf8FileKeepsAccents()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath("legacy.csv");
    QVERIFY(writeFile(path, content));
    const ReportFile::ImportResult result = ReportFile::importCSV(path, titles, ",");
    QVERIFY(result.ok);
    QVERIFY(!result.records.isEmpty());
    QCOMPARE(result.records.first()->stoneName(), std::optional<QString>(name));
}

void tst_ReportFile::hostileInputIsBounded_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("records");

    // A fixed seed gives the same noise on every run.
    QRandomGenerator random(20240611);
    // One MiB of random bytes, filled four at a time.
    QByteArray noise(1 << 20, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    // A count of -1 means the import must fail; any other count is the number of records expected.
    QTest::newRow("random bytes, refused") << noise << -1;

    // A header of 10000 titles, only the first of them known, then 50 lines of 10000 values each.
    QByteArray wide = QByteArray("StoneName") + QByteArray(",x").repeated(9999) + '\n';
    wide += (QByteArray("Ruby") + QByteArray(",1").repeated(9999) + '\n').repeated(50);
    // All 50 lines are read, as each has as many values as the header.
    QTest::newRow("10000 columns") << wide << 50;

    // One MiB of "a," pairs gives 2^19 + 1 values against a two-title header, so each of the eight
    // lines is skipped and no record is expected.
    const QByteArray longLine = QByteArray("a,").repeated(1 << 19);
    QTest::newRow("1 MB lines") << QByteArray("StoneName,Shape\n") + (longLine + '\n').repeated(8)
                                << 0;
}

void tst_ReportFile::hostileInputIsBounded()
{
    QFETCH(QByteArray, content);
    QFETCH(int, records);
    QTemporaryDir dir;
    const QString path = dir.filePath("hostile.csv");
    QVERIFY(writeFile(path, content));
    const ReportFile::ImportResult result = ReportFile::importCSV(path, titles, ",");
    // ok must hold exactly when a count was given.
    QCOMPARE(result.ok, records >= 0);
    if (records >= 0)
        QCOMPARE(result.records.size(), records);
}

// What a spreadsheet would evaluate is written behind an apostrophe, and our own import takes
// exactly the value back; numbers and plain text are written as before.
void tst_ReportFile::formulaLikeValuesAreWrittenAsText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written"); // the cell in the file, after its padding
    QTest::newRow("formula") << "=1+2"
                             << "'=1+2";
    QTest::newRow("plus") << "+SUM(A1:A9)"
                          << "'+SUM(A1:A9)";
    QTest::newRow("minus text") << "-Ruby"
                                << "'-Ruby";
    QTest::newRow("at") << "@cmd"
                        << "'@cmd";
    // A leading tab is guarded as well.
    QTest::newRow("tab") << "\t=1"
                         << "'\t=1";
    // A guarded formula gets one more apostrophe, so the import can strip exactly one.
    QTest::newRow("already guarded") << "'=1+2"
                                     << "''=1+2";
    // Numbers with a sign stay bare.
    QTest::newRow("negative number") << "-3.5"
                                     << "-3.5";
    QTest::newRow("signed number") << "+0.75"
                                   << "+0.75";
    // An apostrophe before plain text is left alone.
    QTest::newRow("apostrophe text") << "'tis"
                                     << "'tis";
    QTest::newRow("plain") << "Ruby"
                           << "Ruby";
}

void tst_ReportFile::formulaLikeValuesAreWrittenAsText()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    auto record = RecordPtr::create();
    record->setStoneName(value);
    record->setShape(QStringLiteral("Oval"));
    const QString text = ReportFile::makeCSVText({record}, titles, std::nullopt, ",");
    // The second comma field of the first record line is the stone name, with its four spaces of
    // padding.
    QCOMPARE(text.split(u'\n').at(1).section(u',', 1, 1), QStringLiteral("    ") + written);

    QTemporaryDir dir;
    const QString path = dir.filePath("lot.csv");
    QVERIFY(ReportFile::saveCSV(path, text).ok);
    const ReportFile::ImportResult result = ReportFile::importCSV(path, titles, ",");
    QVERIFY(result.ok);
    QCOMPARE(result.records.size(), 1);
    // The import removes the apostrophe it added and gives back the value.
    QCOMPARE(*result.records.at(0)->stoneName(), value);
}

// LibreOffice Calc's own reading of a written report, converted headless to CSV again: no
// value and no heading is evaluated and the heading stays one cell, where the same formula
// written bare is evaluated. Skipped where LibreOffice is not installed.
void tst_ReportFile::spreadsheetShowsFormulaLikeValuesAsText()
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        QSKIP("LibreOffice is not installed");
    // Formulas starting with "=", "+", "-" and "@", and one already guarded.
    const QStringList values{"=1+2", "+1+2", "-1+2", "@SUM(1;2)", "=HYPERLINK(A1)", "'=1+2"};
    QList<RecordPtr> records;
    for (const QString& value : values) {
        auto record = RecordPtr::create();
        record->setStoneName(value);
        records.append(record);
    }
    QTemporaryDir dir;
    const QString safe = dir.filePath("safe.csv");
    const QString heading = QStringLiteral("=2+3,=HYPERLINK(A1)");
    // The heading holds a comma, so it tests that it stays one cell.
    QVERIFY(ReportFile::saveCSV(safe, ReportFile::makeCSVText(records, titles, heading, ",")).ok);
    const QString bare = dir.filePath("bare.csv");
    // The same formula written without any guard, as the control case.
    QVERIFY(writeFile(bare, "StoneName\n=1+2\n"));

    QProcess conversion;
    conversion.start(
        office, {"-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString(),
                 "--headless", "--convert-to", "csv", "--outdir", dir.filePath("out"), safe, bare});
    // Waits up to 180 seconds for both files to be converted.
    QVERIFY(conversion.waitForFinished(180000));
    QCOMPARE(conversion.exitCode(), 0);
    QFile bareShown(dir.filePath("out/bare.csv"));
    QVERIFY(bareShown.open(QIODevice::ReadOnly));
    // The bare file's value row shows the computed 3, proving that the program evaluates such a
    // cell.
    QCOMPARE(bareShown.readAll().split('\n').value(1).trimmed(), QByteArray("3")); // evaluated bare

    QFile shown(dir.filePath("out/safe.csv"));
    QVERIFY(shown.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = shown.readAll().split('\n');
    // The heading comes out as one quoted cell, still behind its apostrophe.
    QVERIFY2(lines.at(0).startsWith("\"'=2+3,=HYPERLINK(A1)\","), lines.at(0).constData());
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Values start on the fourth output line, after heading, empty line and header, in the
        // second column.
        const QByteArray cell = lines.value(3 + i).split(',').value(1).trimmed();
        // Each cell must show what CsvSafeText::neutralised gives for its value, so nothing was
        // evaluated.
        QCOMPARE(QString::fromUtf8(cell), CsvSafeText::neutralised(values.at(i)));
    }
}

// A device reports no size and never ends; a FIFO blocks on opening; a huge file is refused
// before it is read.
void tst_ReportFile::inputWithoutEndIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("device") << "device";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("over the limit") << "huge";
}

void tst_ReportFile::inputWithoutEndIsRefused()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // The device case reads /dev/zero, which never ends.
    QString path = QStringLiteral("/dev/zero");
    if (kind == u"fifo") {
        path = dir.filePath("fifo.csv");
        // A FIFO with no writer, so opening it for reading would block.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"huge") {
        path = dir.filePath("huge.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(ReportFile::maxImportSize + 1)); // sparse: costs no disk
    }
    QElapsedTimer clock;
    clock.start();
    const ReportFile::ImportResult result = ReportFile::importCSV(path, titles, ",");
    // Each kind must be refused within five seconds, before any long read or wait.
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(!result.ok);
    // The error names the reason: the size limit for the huge file, and for the others that the
    // path is not a regular file.
    QVERIFY2(result.error.contains(kind == u"huge" ? QStringLiteral("larger than 256 MiB")
                                                   : QStringLiteral("not a regular file")),
             qPrintable(result.error));
}

// The import reads a file in pieces of 1 MiB. Whatever falls on a piece's edge (a CR LF pair, a
// quoted value with line breaks, a UTF-8 sequence, a UTF-16 surrogate pair, a quote never
// closed, Windows-1252 bytes found only late) reads as the whole text does.
void tst_ReportFile::readingInPiecesMatchesTheWholeText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The reader's piece size, 1 MiB.
    constexpr qsizetype piece = 1 << 20;
    const QByteArray header = titles.join(u',').toUtf8() + "\r\n";
    // Rows up to `at` bytes from the start, then the tail.
    auto fileWith = [&](qsizetype at, const QByteArray& tail) {
        QByteArray bytes = header;
        // Rows are added until the text is within 80 bytes of `at`, then a line of spaces ending
        // in CR LF pads it so that the tail starts exactly at byte `at`.
        for (int n = 0; bytes.size() < at - 80; ++n)
            bytes += QByteArray::number(n) + ",Spinel,Oval,,,,8.1,6.0,4.1,1.5\r\n";
        bytes += QByteArray(at - bytes.size() - 2, ' ') + "\r\n";
        return bytes + tail;
    };
    const QByteArray row = "7,Ruby,Oval,,,,8.1,6.0,4.1,1.5\r\n";
    for (qsizetype shift : {-2, -1, 0, 1, 2}) {
        const QByteArray name = QByteArray::number(shift);
        // The row is 32 bytes long, so at shift 0 it starts 31 bytes before the edge, its CR is
        // the last byte of the first piece and its LF the first byte of the next.
        QTest::newRow("CR LF on the edge " + name) << fileWith(piece + shift - 31, row + row);
        // Here the edge falls inside the quoted value, past its first line break.
        QTest::newRow("quoted line breaks on the edge " + name) << fileWith(
            piece + shift - 10, "8,\"Star\r\nSapphire\r\n\",Oval,,,,8,6,4,1.5\r\n" + row);
        // At shift 0 the four-byte sequence starts two bytes before the edge and ends two bytes
        // after it.
        QTest::newRow("UTF-8 on the edge " + name) << fileWith(
            piece + shift - 7, "9,Gr \xF0\x9F\x92\x8E\xC3\xBCn,Oval,,,,8,6,4,1\n" + row);
    }
    // Three MiB of "x" follow without a line end, so the last line runs on across several pieces.
    QTest::newRow("quote never closed")
        << fileWith(1000, "10,\"Star,Oval,,,,8,6,4,1\n" + row) + QByteArray(3 * piece, 'x');
    // The one byte that is not valid UTF-8 lies in the third piece, after two pieces that decode
    // as UTF-8.
    QTest::newRow("Windows-1252 late") << fileWith(2 * piece + 5, "11,Gr\xFCn,Oval,,,,8,6,4,1\n");
    QByteArray utf16 = "\xFF\xFE";
    // The stone's high surrogate ends the first piece, its low one begins the second.
    for (QChar c : QString::fromUtf8(fileWith(piece / 2 - 8, {})))
        utf16 += QByteArray(reinterpret_cast<const char*>(&c), 2);
    const QString stone = QStringLiteral("1,Gem \U0001F48E,Oval,,,,8,6,4,1\n");
    for (QChar c : stone)
        utf16 += QByteArray(reinterpret_cast<const char*>(&c), 2);
    QTest::newRow("UTF-16 pair on the edge") << utf16;
}

void tst_ReportFile::readingInPiecesMatchesTheWholeText()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("lot.csv");
    QVERIFY(writeFile(path, bytes));
    const ReportFile::ParseResult whole =
        ReportFile::parse(ReportFile::decodeText(bytes), titles, ",");
    QVERIFY(whole.error.isEmpty());
    // The import logs a total as an info message, which is expected and kept out of the output.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("total: "));
    const ReportFile::ImportResult read = ReportFile::importCSV(path, titles, ",");
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(read.lineCount, whole.lineCount);
    QCOMPARE(read.records.size(), whole.records.size());
    QCOMPARE(texts(read.records), texts(whole.records));
    QCOMPARE(read.skipped.size(), whole.skipped.size());
    for (qsizetype i = 0; i < read.skipped.size(); ++i) {
        QCOMPARE(read.skipped.at(i).line, whole.skipped.at(i).line);
        QCOMPARE(read.skipped.at(i).reason, whole.skipped.at(i).reason);
    }
}

// With a sink the records go to it as they are read, none kept in the result; the header's
// refined columns are told first.
void tst_ReportFile::sinkTakesTheRecordsInOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lot.csv");
    // Topaz has one value for a three-title header and is skipped, while the Spinel line has an
    // empty refined value.
    QVERIFY(writeFile(path, "StoneName,Weight(ct.),Refined(ct.)\nRuby,1.5,1.52\nSpinel,2,\n"
                            "Topaz\n"));
    QList<bool> begun;
    QStringList taken;
    ReportFile::RecordSink sink;
    // begin learns whether the header has refined columns.
    sink.begin = [&](bool refined) { begun << refined; };
    sink.take = [&](const RecordPtr& record) {
        // begin has run exactly once before any record arrives.
        QCOMPARE(begun.size(), 1);
        taken << record->text(RecordField::StoneName);
    };
    // The logged total is 2, the records that reached the sink.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("total: 2"));
    const ReportFile::ImportResult read =
        ReportFile::importCSV(path, titles, ",", QString(), {}, sink);
    QVERIFY(read.ok);
    QCOMPARE(begun, QList<bool>{true});
    QCOMPARE(taken, (QStringList{"Ruby", "Spinel"}));
    QVERIFY(read.records.isEmpty());
    QCOMPARE(read.skipped.size(), 1);
    // lineCount still counts all three data lines, the skipped one included.
    QCOMPARE(read.lineCount, 3);
}

QTEST_GUILESS_MAIN(tst_ReportFile)
#include "tst_ReportFile.moc"
