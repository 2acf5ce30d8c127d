/*
 * Runs the gemcalc program's `stones` command as a separate process and checks its exit code,
 * standard output and standard error. Each test works on a register inside its own temporary
 * directory, so numbering always starts at the current year's 000001. Most runs go through
 * gemcalc(), or start() followed by finish(); both put "stones" first and "--register" last, so a
 * test passes only the command and its options. Some tests go further: they limit file sizes in
 * the child, kill it mid-import, overwrite the register's header, or start two processes at once,
 * and then check that the register holds all of an operation or none of it.
 */
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

// `gemcalc stones` as a script would use it, on registers of its own.
class tst_GemcalcStones : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void addShowSearch();
    void addErrors_data();
    void addErrors();
    void usageErrors_data();
    void usageErrors();
    void choicesByTheirScreenNames();
    void aPriceWithoutCurrencyIsInTheDefault();
    void unknownNumberIsRefused();
    void exportImportRoundTrip_data();
    void exportImportRoundTrip();
    void importNamesUnreadableLines();
    void missingAttachmentIsShownAsMissing();
    void showEscapesControlCharacters();
    void exportIsOwnerOnly();
    void listCellsAreSpreadsheetSafe();
    void importRefusesWhatIsNotARegularFile_data();
    void importRefusesWhatIsNotARegularFile();
    void numberedLinesKeepTheirNumbers();
    void importOnAFullDiskAddsNothing();
    void killedImportAddsAllOrNothing();
    void attachOnAFullDiskAddsNothing();
    void attachmentLimitIsAnOption();
    void aDamagedRegisterIsSalvaged();
    void twoProcessesSalvageOnce();
    void twoProcessesCreateOneRegister();
    void twoProcessesEditOneStoneFromAStaleCopy();
    void editErrors_data();
    void editErrors();

private:
    // Outcome of one run of the program. Output is decoded as UTF-8.
    struct Run
    {
        // Stays -1 when the process never started or did not exit normally (crash, kill). A test
        // that expects 0, 1, 2, 3 or 4 therefore fails in those cases instead of passing by
        // accident.
        int code = -1;
        QString out;
        QString err;
    };
    // Runs one command to completion. registerPath replaces m_register when it is not empty. When
    // inChild is set it runs in the child after fork and before exec, which is where the full-disk
    // tests lower RLIMIT_FSIZE.
    Run gemcalc(QStringList arguments, const QString& registerPath = {},
                const std::function<void()>& inChild = {});
    // Number of stones in m_register: the `list` lines minus its header line.
    int stoneCount();
    // Writes `stones` unnumbered Spinel rows to the directory's many.csv and returns its path, or
    // an empty string if the file cannot be opened.
    QString writeImport(int stones);
    // Started, not waited for.
    std::unique_ptr<QProcess> start(QStringList arguments);
    // Waits for a process that is already started and collects its Run. Because it is static and
    // takes any QProcess, it also serves processes started outside gemcalc().
    static Run finish(QProcess& process);
    // Resolves a file name inside this test's temporary directory.
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Replaced in init() before every test function. Destroying the previous one removes its
    // directory along with any register, exports and attachments a test left behind.
    std::unique_ptr<QTemporaryDir> m_dir;
    // records.sqlite inside m_dir, the register every gemcalc() call uses unless given another.
    QString m_register;
};

tst_GemcalcStones::Run tst_GemcalcStones::gemcalc(QStringList arguments,
                                                  const QString& registerPath,
                                                  const std::function<void()>& inChild)
{
    // "stones" goes in front and "--register" at the end, so a test's own options stay in their
    // order between the two.
    arguments.prepend(QStringLiteral("stones"));
    arguments << QStringLiteral("--register")
              << (registerPath.isEmpty() ? m_register : registerPath);
    QProcess process;
    // Only set when asked for: the modifier runs in the forked child, so anything it changes
    // (signal dispositions, rlimits) affects only that child.
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(QStringLiteral(GEMCALC_BINARY), arguments);
    return finish(process);
}

// Unlike gemcalc(), this always uses m_register and returns at once. The caller must pass the
// process to finish(). The process is on the heap so that two of them can run at the same time.
std::unique_ptr<QProcess> tst_GemcalcStones::start(QStringList arguments)
{
    arguments.prepend(QStringLiteral("stones"));
    arguments << QStringLiteral("--register") << m_register;
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(GEMCALC_BINARY), arguments);
    return process;
}

tst_GemcalcStones::Run tst_GemcalcStones::finish(QProcess& process)
{
    // A program that cannot be started gives the default Run: code -1 and empty output.
    if (!process.waitForStarted())
        return {};
    // Closes the child's standard input, so a command that reads it sees end of input instead of
    // waiting.
    process.closeWriteChannel();
    // Waits up to a minute, which is long enough for the 20000-stone imports.
    process.waitForFinished(60000);
    // A crash or a kill gives NormalExit false, and the code becomes -1 instead of whatever
    // exitCode() reports.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

int tst_GemcalcStones::stoneCount()
{
    // The limit is far above any count these tests build, so every stone is listed. For a header
    // and 300 rows there are 301 line ends, giving 300. If `list` prints nothing, the result is
    // -1.
    return int(gemcalc({"list", "--limit", "1000000"}).out.count(QLatin1Char('\n'))) - 1;
}

// A CSV file of unnumbered stones.
QString tst_GemcalcStones::writeImport(int stones)
{
    // The name is always the same, so a second call in one test overwrites the first file.
    const QString file = path(QStringLiteral("many.csv"));
    QFile csv(file);
    if (!csv.open(QIODevice::WriteOnly))
        return QString();
    // No number column, so the register numbers every row itself.
    QByteArray text = "species,colour,comments\n";
    for (int i = 0; i < stones; ++i)
        text += "Spinel,red,lot " + QByteArray::number(i) + " of a large parcel\n";
    // The file is closed, and so flushed, when `csv` goes out of scope on return, before the path
    // is handed to the program.
    csv.write(text);
    return file;
}

// Qt Test calls this before each test function, so no test sees another's stones.
void tst_GemcalcStones::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_register = path(QStringLiteral("records.sqlite"));
}

void tst_GemcalcStones::addShowSearch()
{
    // Colour family is given twice with mixed case, to show that repeated values are joined and
    // lowercased. The length source and scale weight also determine the `weighed` column in the
    // search output.
    const Run added = gemcalc({"add",
                               "--species",
                               "Corundum",
                               "--variety",
                               "Sapphire",
                               "--colour",
                               "cornflower blue",
                               "--colour-family",
                               "Blue",
                               "--colour-family",
                               "VIOLET",
                               "--length-mm",
                               "8.12",
                               "--length-source",
                               "gauge",
                               "--scale-weight-ct",
                               "2.047",
                               "--treatment",
                               "heated",
                               "--price-per-carat-minor",
                               "125000",
                               "--currency",
                               "EUR",
                               "--who",
                               "ana"});
    QCOMPARE(added.err, QString());
    QCOMPARE(added.code, 0);
    // The first stone in an empty register is numbered <year>-000001, with the sequence padded to
    // six digits.
    const QString number = QStringLiteral("%1-000001").arg(QDate::currentDate().year());
    QCOMPARE(added.out, QStringLiteral("number: %1\n").arg(number));

    const Run shown = gemcalc({"show", number, "--history"});
    QCOMPARE(shown.code, 0);
    QVERIFY(shown.out.startsWith(QStringLiteral("number: %1\ncreated: ").arg(number)));
    // width_mm was never given, so it is expected as a field with an empty value, not as a missing
    // line.
    for (const char* line :
         {"\nmeasured_by: ana\n", "\nlength_mm: 8.12\n", "\nlength_source: gauge\n",
          "\nwidth_mm: \n", "\nscale_weight_ct: 2.047\n", "\ntreatment: heated\n",
          "\ncolour: cornflower blue\n", "\ncolour_family: blue;violet\n"})
        QVERIFY2(shown.out.contains(QLatin1String(line)), line);
    QVERIFY(shown.out.contains(QStringLiteral("\nhistory: ")));
    // A history row is tab-separated: who, field, old value (empty, since the number is new), new
    // value.
    QVERIFY(shown.out.contains(QStringLiteral("\tana\tnumber\t\t") + number));

    // A second stone, so that searches and filters below have something to exclude.
    gemcalc({"add", "--species", "Spinel", "--colour", "blue"});
    const QString header = QStringLiteral(
        "number,created,species,variety,shape,weight_ct,weighed,colour,treatment,measured_by\n");
    const Run found = gemcalc({"search", "cornflower"});
    QCOMPARE(found.code, 0);
    QVERIFY(found.out.startsWith(header));
    // Two line ends mean the header plus exactly one matching row: "cornflower" matches only the
    // Sapphire.
    QCOMPARE(found.out.count(QLatin1Char('\n')), 2);
    // Shape is empty between variety and weight; `scale` in the weighed column comes from
    // --scale-weight-ct.
    QVERIFY(found.out.contains(QStringLiteral(",Corundum,Sapphire,,2.047,scale,cornflower blue,"
                                              "heated,ana\n")));
    // "blue" matches both stones (cornflower blue and blue), so header plus two rows.
    QCOMPARE(gemcalc({"search", "blue"}).out.count(QLatin1Char('\n')), 3);
    // The species filter matches "Spinel" given in lower case.
    QCOMPARE(gemcalc({"list", "--species", "spinel"}).out.count(QLatin1Char('\n')), 2);
    // --min-weight includes a stone weighing exactly that much: 2.047 passes 2.047.
    QCOMPARE(gemcalc({"list", "--treatment", "heated", "--min-weight", "2.047"})
                 .out.count(QLatin1Char('\n')),
             2);
    // Sorted by species descending, Spinel comes before Corundum, so the first row alone must
    // equal what a search for spinel prints.
    QCOMPARE(gemcalc({"list", "--limit", "1", "--sort", "species", "--descending"}).out,
             gemcalc({"search", "spinel"}).out);
}

void tst_GemcalcStones::addErrors_data()
{
    // Each row gives the arguments, the expected exit code and the start of the expected standard
    // error. Code 2 means the arguments were refused; code 1 means the register refused the stone.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    // Decimals take a point; a comma is not read as one.
    QTest::newRow("decimal comma") << QStringList{"add", "--ri-low", "1,76"} << 2
                                   << "gemcalc: --ri-low: \"1,76\" is not a number\n";
    QTest::newRow("zero size") << QStringList{"add", "--length-mm", "0"} << 2
                               << "gemcalc: --length-mm: \"0\" must be positive\n";
    QTest::newRow("negative price") << QStringList{"add", "--price-total-minor", "-5"} << 2
                                    << "gemcalc: --price-total-minor: \"-5\" must be positive\n";
    QTest::newRow("four decimals of a carat")
        << QStringList{"add", "--scale-weight-ct", "1.2345"} << 2
        << "gemcalc: --scale-weight-ct: \"1.2345\" is not a weight in carats with at most 3 "
           "decimals\n";
    QTest::newRow("unknown choice")
        << QStringList{"add", "--treatment", "boiled"} << 2
        << "gemcalc: --treatment: \"boiled\" is not one of none_indicated, heated, "
           "oiled_resin_filled, glass_filled, diffused, irradiated, coated, other, "
           "not_determined\n";
    QTest::newRow("unknown shape")
        << QStringList{"add", "--shape", "Ovall"} << 2
        << "gemcalc: --shape: \"Ovall\" is not one of cushion, cabochon, heart, marquise, oval, "
           "pear, round, emerald, rectangular\n";
    // Only the start of the currency list is checked, because the message is compared by prefix.
    QTest::newRow("unknown currency") << QStringList{"add", "--currency", "XYZ"} << 2
                                      << "gemcalc: --currency: \"XYZ\" is not one of AED, AFN, ";
    QTest::newRow("unknown colour family")
        << QStringList{"add", "--colour-family", "red", "--colour-family", "Mauve"} << 2
        << "gemcalc: --colour-family: \"red;Mauve\" is not one of colourless, white, grey, "
           "black, brown, red, orange, yellow, green, blue, violet, purple, pink, "
           "multicoloured\n";
    // --created is not an option of `add`: the register sets it.
    QTest::newRow("set by the register") << QStringList{"add", "--created", "2026-01-01"} << 2
                                         << "gemcalc: unknown option '--created'\n";
    QTest::newRow("twice") << QStringList{"add", "--species", "a", "--species", "b"} << 2
                           << "gemcalc: --species given more than once\n";
    QTest::newRow("missing attachment") << QStringList{"add", "--attach", "/no/such.jpg"} << 2
                                        << "gemcalc: cannot read '/no/such.jpg'\n";
    // A sequence close to the largest 64-bit value passes the argument checks and is refused by
    // the register, so the exit code is 1. There is no trailing newline here because only a prefix
    // is compared.
    QTest::newRow("number near 2^63")
        << QStringList{"add", "--number", "2026-9223372036854775806"} << 1
        << "gemcalc: stones: number 2026-9223372036854775806 is beyond the register's numbers";
    // Each value is valid alone; only the pair is refused, and by the register.
    QTest::newRow("R.I. reversed")
        << QStringList{"add", "--ri-low", "1.78", "--ri-high", "1.76"} << 1
        << "gemcalc: stones: The low R.I. must not be above the high R.I.\n";
}

void tst_GemcalcStones::addErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, message);
    const Run run = gemcalc(arguments);
    QCOMPARE(run.code, code);
    // Compared by prefix, so messages may carry more after the expected start. The actual error is
    // printed on failure.
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    // A refused add prints nothing, in particular no number.
    QCOMPARE(run.out, QString());
    // Nothing was added.
    QCOMPARE(gemcalc({"list"}).out.count(QLatin1Char('\n')), 1);
}

// Every row here is refused as a usage error, so each expects exit code 2. Only the first line is
// given and it is compared by prefix.
void tst_GemcalcStones::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no command") << QStringList{} << "gemcalc: stones needs a command";
    QTest::newRow("unknown command")
        << QStringList{"frob"} << "gemcalc: unknown stones command 'frob'";
    QTest::newRow("search without text")
        << QStringList{"search"} << "gemcalc: search takes one TEXT";
    QTest::newRow("show without number") << QStringList{"show"} << "gemcalc: show takes one NUMBER";
    // `export` has no default format.
    QTest::newRow("export without format") << QStringList{"export"} << "gemcalc: missing --format";
    QTest::newRow("export as xml")
        << QStringList{"export", "--format", "xml"}
        << "gemcalc: --format: \"xml\" is not one of csv, jsonl, archive";
    QTest::newRow("import unreadable")
        << QStringList{"import", "/no/such.csv"} << "gemcalc: cannot read '/no/such.csv'";
    QTest::newRow("limit not a number") << QStringList{"list", "--limit", "ten"}
                                        << "gemcalc: --limit: \"ten\" is not a whole number";
    QTest::newRow("bad date") << QStringList{"list", "--from", "1/2/2026"}
                              << "gemcalc: --from: \"1/2/2026\" is not a date (YYYY-MM-DD)";
    QTest::newRow("bad weight") << QStringList{"list", "--max-weight", "2,5"}
                                << "gemcalc: --max-weight: \"2,5\" is not a number";
    // --colour is an option of `add` and `edit`, not a filter of `list`.
    QTest::newRow("unknown option")
        << QStringList{"list", "--colour", "red"} << "gemcalc: unknown option '--colour'";
    QTest::newRow("unknown shape filter")
        << QStringList{"list", "--shape", "egg"}
        << "gemcalc: --shape: \"egg\" is not one of cushion, cabochon, heart, marquise, oval, "
           "pear, round, emerald, rectangular";
    // price is not a sortable column, and the list of columns in the message is exact up to its
    // end.
    QTest::newRow("unknown column")
        << QStringList{"list", "--sort", "price"}
        << "gemcalc: --sort: \"price\" is not one of number, created, species, variety, shape, "
           "weight_ct, colour, treatment, measured_by";
}

void tst_GemcalcStones::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run run = gemcalc(arguments);
    // Every usage error exits with 2, whatever the command.
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    // One line, and where to look: never the whole usage.
    QCOMPARE(run.err.count(u'\n'), 2);
    QVERIFY2(run.err.endsWith(QStringLiteral("\nTry 'gemcalc stones --help'\n")),
             qPrintable(run.err));
}

void tst_GemcalcStones::choicesByTheirScreenNames()
{
    // Each choice is given as it might appear on screen, with capitals, a space or a hyphen; the
    // currency is given in lower case.
    const Run added =
        gemcalc({"add", "--shape", "Oval", "--cutting-style", "BRILLIANT", "--transparency",
                 "semi-transparent", "--treatment", "Not determined", "--species-nature",
                 "Synthetic", "--currency", "jpy", "--price-total-minor", "150000"});
    QCOMPARE(added.err, QString());
    QCOMPARE(added.code, 0);
    const QString number = QStringLiteral("%1-000001").arg(QDate::currentDate().year());
    // The show output must hold the stored forms: lower case, underscores, and the currency in
    // capitals.
    const QString shown = gemcalc({"show", number}).out;
    for (const char* line :
         {"\nshape: oval\n", "\ncutting_style: brilliant\n", "\ntransparency: semi_transparent\n",
          "\ntreatment: not_determined\n", "\nspecies_nature: synthetic\n", "\ncurrency: JPY\n",
          "\nprice_total_minor: 150000\n"})
        QVERIFY2(shown.contains(QLatin1String(line)), line);
    // Filters accept the same loose forms: upper case, and a hyphen in place of the underscore.
    QCOMPARE(gemcalc({"list", "--shape", "OVAL", "--treatment", "not-determined"}).out.count(u'\n'),
             2);
    // Every column the header names sorts, in any case.
    for (const char* column : {"weight_ct", "WEIGHT_CT", "measured_by", "weight", "number"})
        QCOMPARE(gemcalc({"list", "--sort", column}).code, 0);
}

void tst_GemcalcStones::aPriceWithoutCurrencyIsInTheDefault()
{
    // The application's settings, as gemcalc finds them.
    const QString config = path(QStringLiteral("config"));
    // The program finds GemGauge/GemGauge.ini under XDG_CONFIG_HOME, which the lambda below points
    // at this directory.
    QVERIFY(QDir().mkpath(config + QStringLiteral("/GemGauge")));
    QFile ini(config + QStringLiteral("/GemGauge/GemGauge.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Makes BHD the default currency.
    ini.write("[register]\ncurrency=BHD\n");
    ini.close();
    // Same as gemcalc(), except that the environment replaces XDG_CONFIG_HOME so that the program
    // reads this test's settings.
    const auto run = [&](QStringList arguments) {
        arguments.prepend(QStringLiteral("stones"));
        arguments << QStringLiteral("--register") << m_register;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(GEMCALC_BINARY), arguments);
        return finish(process);
    };
    // A price without --currency, so the stone should take the default from the settings file.
    QCOMPARE(run({"add", "--price-total-minor", "1250"}).code, 0);
    // A stone with no price, to check that the default is not applied to it.
    QCOMPARE(run({"add", "--species", "Spinel"}).code, 0);
    const int year = QDate::currentDate().year();
    QVERIFY(run({"show", QStringLiteral("%1-000001").arg(year)})
                .out.contains(QStringLiteral("\ncurrency: BHD\n")));
    // No price, no currency.
    QVERIFY(run({"show", QStringLiteral("%1-000002").arg(year)})
                .out.contains(QStringLiteral("\ncurrency: \n")));
}

void tst_GemcalcStones::unknownNumberIsRefused()
{
    // The register is empty, so any number is unknown; the literal year does not matter.
    const Run run = gemcalc({"show", "2026-999999"});
    QCOMPARE(run.code, 1);
    QCOMPARE(run.err,
             QStringLiteral("gemcalc: stones: number 2026-999999 is not in the register\n"));
    // Exporting a single unknown number fails in the same way as showing it.
    const Run exported = gemcalc({"export", "--format", "csv", "2026-999999"});
    QCOMPARE(exported.code, 1);
    // A register that cannot be made.
    const Run blocked = gemcalc({"list"}, QStringLiteral("/proc/no/records.sqlite"));
    QCOMPARE(blocked.code, 1);
    QVERIFY(blocked.err.startsWith(QStringLiteral("gemcalc: stones: register /proc/no/")));
}

void tst_GemcalcStones::exportImportRoundTrip_data()
{
    // Each export format must import back to the same register contents.
    QTest::addColumn<QString>("format");
    QTest::newRow("csv") << "csv";
    QTest::newRow("jsonl") << "jsonl";
    QTest::newRow("archive") << "archive";
}

void tst_GemcalcStones::exportImportRoundTrip()
{
    QFETCH(QString, format);
    // The comments hold a line break, double quotes and a comma, which test the quoting of each
    // format. The readings test that decimals survive the trip, for example 4.00.
    QCOMPARE(gemcalc({"add", "--species", "Ruby", "--comments", "line one\nline \"two\", end",
                      "--ri-low", "1.762", "--sg-method", "hydrostatic", "--sg", "4.00"})
                 .code,
             0);
    QCOMPARE(gemcalc({"add", "--species", "Spinel"}).code, 0);
    const QString file = path(QStringLiteral("out.") + format);
    const Run exported = gemcalc({"export", "--format", format, "--output", file});
    QCOMPARE(exported.err, QString());
    QCOMPARE(exported.code, 0);
    const QString other = path(QStringLiteral("other.sqlite"));
    // Imported into a second, new register next to the first.
    const Run imported = gemcalc({"import", file}, other);
    QCOMPARE(imported.err, QString());
    QCOMPARE(imported.out, QStringLiteral("imported: 2\n"));
    QCOMPARE(imported.code, 0);
    const QString number = QStringLiteral("%1-000001").arg(QDate::currentDate().year());
    // The whole show output of the first stone must match in both registers: number, created time,
    // readings and comments.
    QCOMPARE(gemcalc({"show", number}, other).out, gemcalc({"show", number}).out);
    // Exported to standard output, the same bytes.
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The same export written to standard output must give the same bytes as the file written with
    // --output.
    QCOMPARE(gemcalc({"export", "--format", format}).out.toUtf8(), written.readAll());
}

void tst_GemcalcStones::importNamesUnreadableLines()
{
    const QString file = path(QStringLiteral("in.csv"));
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write(
        "species,ri_low,treatment\nRuby,1.76,heated\nSpinel,1.7x,\nGarnet,,oiled\nZircon,,\n");
    csv.close();
    const Run run = gemcalc({"import", file});
    // Exit 1 reports that some lines were refused, while the count on standard output still
    // reports the lines that went in.
    QCOMPARE(run.code, 1);
    QCOMPARE(run.out, QStringLiteral("imported: 2\n"));
    // Each refused line is named by its line number and column; the rest of the file is still
    // imported.
    QCOMPARE(run.err, QStringLiteral("line 3: ri_low: \"1.7x\" is not a number\n"
                                     "line 4: treatment: \"oiled\" is not one of its choices\n"));
}

void tst_GemcalcStones::missingAttachmentIsShownAsMissing()
{
    const QString photo = path(QStringLiteral("front.jpg"));
    QFile file(photo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    file.close();
    // The file is four bytes of text, so attaching does not depend on the contents being a real
    // image.
    QCOMPARE(gemcalc({"add", "--attach", photo}).code, 0);
    const QString number = QStringLiteral("%1-000001").arg(QDate::currentDate().year());
    // An attachment line shows the name given, then a tab, then a stored name of 64 lowercase hex
    // digits keeping the extension.
    QVERIFY(gemcalc({"show", number})
                .out.contains(QRegularExpression(
                    QStringLiteral("\nattachment: front.jpg\t[0-9a-f]{64}\\.jpg\n"))));
    // Attachments are kept in a folder named after the register with "-attachments" added.
    // Removing it leaves the register pointing at files that are gone.
    QDir(m_register + QStringLiteral("-attachments")).removeRecursively();
    const Run shown = gemcalc({"show", number});
    // A missing attachment is not an error: show still exits 0, and only that line gains
    // "\tmissing".
    QCOMPARE(shown.code, 0);
    QVERIFY(shown.out.contains(QRegularExpression(
        QStringLiteral("\nattachment: front.jpg\t[0-9a-f]{64}\\.jpg\tmissing\n"))));
}

void tst_GemcalcStones::showEscapesControlCharacters()
{
    // A file name may hold a line break: shown raw it would print a false "species:" line.
    const QString photo = path(QStringLiteral("evil\nspecies: Diamond.jpg"));
    QFile file(photo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    file.close();
    QCOMPARE(
        gemcalc({"add", "--species", "Glass", "--comments", "red\x1b[31m\\", "--attach", photo})
            .code,
        0);
    const QString number = QStringLiteral("%1-000001").arg(QDate::currentDate().year());
    const Run shown = gemcalc({"show", number, "--history"});
    QCOMPARE(shown.code, 0);
    // Exactly one species line: the name's line break must not start a line of its own.
    QCOMPARE(shown.out.count(QStringLiteral("\nspecies: ")), 1);
    QVERIFY(shown.out.contains(QStringLiteral("\nspecies: Glass\n")));
    // The line break in the name is shown as the two characters backslash and n.
    QVERIFY(shown.out.contains(QStringLiteral("\nattachment: evil\\nspecies: Diamond.jpg\t")));
    // ESC is shown as \x1b, and the backslash is doubled.
    QVERIFY(shown.out.contains(QStringLiteral("\ncomments: red\\x1b[31m\\\\\n")));
    // No raw ESC reaches the output anywhere, including the history.
    QVERIFY(!shown.out.contains(QChar(0x1b)));
}

void tst_GemcalcStones::exportIsOwnerOnly()
{
    QCOMPARE(gemcalc({"add", "--species", "Ruby"}).code, 0);
    const QString fresh = path(QStringLiteral("fresh.csv"));
    const QString existing = path(QStringLiteral("existing.csv"));
    QFile before(existing);
    // An existing export target that the group and others can read, to check that export narrows
    // the mode of a file that is already there.
    QVERIFY(before.open(QIODevice::WriteOnly));
    before.close();
    QVERIFY(before.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Both a new file and the existing one must end up readable and writable by the owner alone.
    for (const QString& output : {fresh, existing}) {
        QCOMPARE(gemcalc({"export", "--format", "csv", "--output", output}).code, 0);
        // The User bits report the current user's access and repeat the Owner bits here, so they
        // are masked out. This leaves Owner, Group and Other to compare.
        const auto permissions =
            QFile::permissions(output) &
            ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        QCOMPARE(permissions, ownerOnly);
    }
}

void tst_GemcalcStones::listCellsAreSpreadsheetSafe()
{
    QCOMPARE(
        gemcalc({"add", "--species", "=HYPERLINK(\"x\")", "--colour", "@red", "--variety", "-1+2"})
            .code,
        0);
    const Run listed = gemcalc({"list"});
    QCOMPARE(listed.code, 0);
    // Each such cell gets a leading apostrophe. The HYPERLINK cell also holds quotes, so it is
    // wrapped in quotes with each inner quote doubled. Species and variety are adjacent columns.
    QVERIFY2(listed.out.contains(QStringLiteral(",\"'=HYPERLINK(\"\"x\"\")\",'-1+2,")),
             qPrintable(listed.out));
    QVERIFY(listed.out.contains(QStringLiteral(",'@red,")));
}

void tst_GemcalcStones::importRefusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("file");
    // A device that never ends, a FIFO and a directory. The empty row stands for this test's own
    // directory.
    QTest::newRow("device") << "/dev/zero";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("folder") << "";
}

void tst_GemcalcStones::importRefusesWhatIsNotARegularFile()
{
    QFETCH(QString, file);
    if (file == u"fifo") {
        file = path(file);
        // Mode 0600. A program that opened this FIFO to read would wait for a writer that never
        // comes.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (file.isEmpty()) {
        file = m_dir->path();
    }
    // Both text formats must refuse these files in the same way.
    for (const char* format : {"csv", "jsonl"}) {
        const Run run = gemcalc({"import", file, "--format", QLatin1String(format)});
        // The refusal is a usage error with code 2, and the message after "cannot read" gives the
        // reason.
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.startsWith(QStringLiteral("gemcalc: cannot read '%1': ").arg(file)),
                 qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }
}

void tst_GemcalcStones::numberedLinesKeepTheirNumbers()
{
    // An unnumbered line first once took the number a later line holds, and that line was lost.
    const QString year = QString::number(QDate::currentDate().year());
    const QString file = path(QStringLiteral("mixed.csv"));
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::WriteOnly));
    // Line order: unnumbered Ruby, Spinel numbered 1, unnumbered Garnet, Topaz numbered 3.
    // Sequence 2 is deliberately left free.
    csv.write(QStringLiteral("number,species\n,Ruby\n%1-000001,Spinel\n,Garnet\n%1-000003,Topaz\n")
                  .arg(year)
                  .toUtf8());
    csv.close();
    const Run run = gemcalc({"import", file});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, QStringLiteral("imported: 4\n"));
    // Returns the species shown for sequence N of the current year, or an empty string if the show
    // output has no species line. The sequence is padded to six digits, so 4 becomes 000004.
    const auto species = [&](int sequence) {
        const QString number =
            QStringLiteral("%1-%2").arg(year).arg(sequence, 6, 10, QLatin1Char('0'));
        const QString shown = gemcalc({"show", number}).out;
        const qsizetype at = shown.indexOf(QStringLiteral("\nspecies: "));
        // 10 is the length of "\nspecies: ". The value runs from there to the next line end.
        return at < 0 ? QString() : shown.mid(at + 10, shown.indexOf(u'\n', at + 1) - at - 10);
    };
    // The numbers given in the file are kept exactly.
    QCOMPARE(species(1), QStringLiteral("Spinel"));
    QCOMPARE(species(3), QStringLiteral("Topaz"));
    // The unnumbered ones in file order, after every number the file holds.
    QCOMPARE(species(4), QStringLiteral("Ruby"));
    // The free number 2 is not filled: unnumbered lines continue after the highest number in the
    // file, here 3.
    QCOMPARE(species(5), QStringLiteral("Garnet"));
}

void tst_GemcalcStones::importOnAFullDiskAddsNothing()
{
    // One stone before the import, so the count after it shows whether any imported stone stayed.
    QCOMPARE(gemcalc({"add", "--species", "Ruby"}).code, 0);
    const QString file = writeImport(20000);
    QVERIFY(!file.isEmpty());
    // The disk fills up a little way into the import: no file may grow past 256 KiB more.
    const qint64 room =
        QFileInfo(m_register).size() + QFileInfo(m_register + "-wal").size() + 256 * 1024;
    const Run full = gemcalc({"import", file}, QString(), [room] {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error, so the program reports
        // it instead of being killed by the signal.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{rlim_t(room), rlim_t(room)};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    QCOMPARE(full.code, 1);
    // Exit 1, with a count of 0 instead of the rows written before the failure.
    QCOMPARE(full.out, QStringLiteral("imported: 0\n"));
    QVERIFY2(full.err.startsWith(QStringLiteral("gemcalc: stones: %1: ").arg(file)),
             qPrintable(full.err));
    // Only the stone added before the import is left.
    QCOMPARE(stoneCount(), 1);
    // With room again the same file goes in whole, once.
    QCOMPARE(gemcalc({"import", file}).out, QStringLiteral("imported: 20000\n"));
    QCOMPARE(stoneCount(), 20001);
}

void tst_GemcalcStones::killedImportAddsAllOrNothing()
{
    const QString file = writeImport(20000);
    QVERIFY(!file.isEmpty());
    // Three kill times, to catch the import at different stages. Each round removes the register,
    // its -wal and its -shm first, so each round starts empty.
    for (const int afterMs : {150, 600, 1500}) {
        QFile::remove(m_register);
        QFile::remove(m_register + "-wal");
        QFile::remove(m_register + "-shm");
        QProcess process;
        process.start(QStringLiteral(GEMCALC_BINARY),
                      {"stones", "import", file, "--register", m_register});
        QVERIFY(process.waitForStarted());
        QTest::qWait(afterMs);
        // No handler or cleanup in the program runs, so whatever is on disk is all the register
        // has.
        process.kill(); // SIGKILL: nothing of the program runs after it
        process.waitForFinished(10000);
        const int count = stoneCount();
        // Any count other than none or all means a partial import survived the kill. The count is
        // printed on failure.
        QVERIFY2(count == 0 || count == 20000, qPrintable(QString::number(count)));
    }
}

void tst_GemcalcStones::attachOnAFullDiskAddsNothing()
{
    QCOMPARE(gemcalc({"add", "--species", "Ruby"}).code, 0); // the register exists
    const QString photo = path(QStringLiteral("front.jpg"));
    QFile file(photo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 600000 bytes against a 100000-byte file limit: the copy of the attachment is bound to fail.
    file.write(QByteArray(600000, 'j'));
    file.close();
    // Once the stone was added first and its copy cut short: exit 1 without the number, and a
    // second try added the stone twice.
    const Run full = gemcalc({"add", "--species", "Spinel", "--attach", photo}, QString(), [] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{rlim_t(100000), rlim_t(100000)};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    // Exit 1 with nothing on standard output: no number is given for a stone that was not added.
    QCOMPARE(full.code, 1);
    QCOMPARE(full.out, QString());
    QVERIFY2(full.err.startsWith(QStringLiteral("gemcalc: stones: front.jpg could not be copied")),
             qPrintable(full.err));
    // Still only the Ruby: the Spinel was not added without its attachment.
    QCOMPARE(stoneCount(), 1);
    const QDir folder(m_register + QStringLiteral("-attachments"));
    // No partial copy is left in the attachments folder.
    QCOMPARE(folder.entryList(QDir::Files), QStringList());

    const Run again = gemcalc({"add", "--species", "Spinel", "--attach", photo});
    QCOMPARE(again.code, 0);
    // The failed try did not use up a number: the Spinel is 000002.
    const QString number = QStringLiteral("%1-000002").arg(QDate::currentDate().year());
    QCOMPARE(again.out, QStringLiteral("number: %1\n").arg(number));
    QCOMPARE(stoneCount(), 2);
    // The stored copy is whole and present, so show does not mark it missing.
    QVERIFY(!gemcalc({"show", number}).out.contains(QStringLiteral("\tmissing")));
}

void tst_GemcalcStones::attachmentLimitIsAnOption()
{
    const QString photo = path(QStringLiteral("large.jpg"));
    QFile file(photo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 1.5 MiB, above a 1 MiB limit and below a 2 MiB one.
    file.write(QByteArray(1536 * 1024, 'j'));
    file.close();
    const Run refused =
        gemcalc({"add", "--species", "Spinel", "--attach", photo, "--attachment-limit-mib", "1"});
    QCOMPARE(refused.code, 1);
    // Exit 1 and a message about the most a stone keeps; no stone is added.
    QVERIFY2(refused.err.contains(QStringLiteral("the most a stone keeps")),
             qPrintable(refused.err));
    QCOMPARE(stoneCount(), 0);
    // A limit of 0 is refused as a usage error, with code 2.
    QCOMPARE(gemcalc({"add", "--attach", photo, "--attachment-limit-mib", "0"}).code, 2);
    QCOMPARE(gemcalc({"add", "--attach", photo, "--attachment-limit-mib", "2"}).code, 0);
    QCOMPARE(stoneCount(), 1);
}

void tst_GemcalcStones::aDamagedRegisterIsSalvaged()
{
    // 300 stones, so there is something to salvage.
    QCOMPARE(gemcalc({"import", writeImport(300)}).code, 0);
    {
        QFile file(m_register);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The first 16 bytes of an SQLite file are its header string. Overwriting them in place,
        // without truncating the file, leaves the pages after them readable.
        file.write(QByteArray(16, 'x')); // no longer an SQLite file by its name
    }
    const Run listed = gemcalc({"list", "--limit", "1000"});
    // Exit 4 signals that the register was salvaged, yet the list is complete: the header line and
    // all 300 rows.
    QCOMPARE(listed.code, 4);
    QCOMPARE(listed.out.count(QLatin1Char('\n')), 301); // the header and every stone
    // The damaged file is set aside exactly once, as records.sqlite.damaged- followed by a suffix,
    // and the error names that path.
    const QStringList aside = QDir(m_dir->path()).entryList({"records.sqlite.damaged-*"});
    QCOMPARE(aside.size(), 1);
    QVERIFY2(listed.err.startsWith(
                 QStringLiteral("gemcalc: stones: register %1: the register was damaged (its "
                                "header is damaged); all of it could be read: 300 stones")
                     .arg(m_register)) &&
                 listed.err.contains(path(aside.first())),
             qPrintable(listed.err));
    // Said once; the numbers go on.
    const Run added = gemcalc({"add", "--species", "Ruby"});
    QCOMPARE(added.code, 0);
    QCOMPARE(added.err, QString());
    // Numbering continues after the salvaged stones: the next one is 000301, and the salvage is
    // not reported again.
    QCOMPARE(added.out, QStringLiteral("number: %1-000301\n").arg(QDate::currentDate().year()));
}

void tst_GemcalcStones::twoProcessesSalvageOnce()
{
    QCOMPARE(gemcalc({"import", writeImport(200)}).code, 0);
    {
        QFile file(m_register);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.write(QByteArray(16, 'x'));
    }
    // The second waits for the first's salvage and finds the new file sound.
    QProcess first;
    QProcess second;
    for (QProcess* process : {&first, &second})
        process->start(QStringLiteral(GEMCALC_BINARY),
                       {"stones", "list", "--limit", "1000", "--register", m_register});
    const Run one = finish(first);
    const Run two = finish(second);
    // Exactly one process salvaged (code 4) and the other ran normally (code 0), in either order.
    QCOMPARE(QList<int>({one.code, two.code}).count(4), 1);
    QCOMPARE(QList<int>({one.code, two.code}).count(0), 1);
    // Each process lists all 200 stones.
    QCOMPARE(one.out.count(QLatin1Char('\n')), 201);
    QCOMPARE(two.out.count(QLatin1Char('\n')), 201);
    // Only one damaged copy was set aside, so the register was not salvaged twice.
    QCOMPARE(QDir(m_dir->path()).entryList({"records.sqlite.damaged-*"}).size(), 1);
    QCOMPARE(stoneCount(), 200);
}

void tst_GemcalcStones::twoProcessesCreateOneRegister()
{
    // Once 1 in 30 of such pairs was refused with "database is locked".
    for (int round = 0; round < 15; ++round) {
        const QString fresh = path(QStringLiteral("fresh-%1.sqlite").arg(round));
        QProcess first;
        QProcess second;
        for (QProcess* process : {&first, &second})
            process->start(QStringLiteral(GEMCALC_BINARY),
                           {"stones", "add", "--species", "Ruby", "--register", fresh});
        // Waiting on each process with its own timeout. A failed run shows its standard error.
        for (QProcess* process : {&first, &second}) {
            QVERIFY(process->waitForFinished(60000));
            QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
        }
        // Header plus two rows: both stones went into the one register.
        QCOMPARE(gemcalc({"list"}, fresh).out.count(QLatin1Char('\n')), 3);
    }
}

void tst_GemcalcStones::twoProcessesEditOneStoneFromAStaleCopy()
{
    QCOMPARE(gemcalc({"add", "--species", "Spinel", "--colour", "red"}).code, 0);
    const QString number = QStringLiteral("%1-000001").arg(QDate::currentDate().year());
    // A newly added stone is at version 1.
    QVERIFY(gemcalc({"show", number}).out.contains(QStringLiteral("\nversion: 1\n")));

    // Both from version 1, at the same time, each a field of its own: both changes stay,
    // whichever comes second.
    const auto colour =
        start({"edit", number, "--colour", "pink", "--if-version", "1", "--who", "ben"});
    const auto species =
        start({"edit", number, "--species", "Ruby", "--if-version", "1", "--who", "ana"});
    const Run first = finish(*colour);
    const Run second = finish(*species);
    QCOMPARE(first.err, QString());
    QCOMPARE(second.err, QString());
    QCOMPARE(first.code, 0);
    QCOMPARE(second.code, 0);
    // One edit gave version 2 and the other version 3; which got which depends on timing.
    QCOMPARE(QSet<QString>({first.out, second.out}),
             QSet<QString>({QStringLiteral("version: 2\n"), QStringLiteral("version: 3\n")}));
    const Run shown = gemcalc({"show", number, "--history"});
    // Both changes are kept, and the history records who changed which field, with the old and new
    // values.
    for (const char* line : {"\ncolour: pink\n", "\nspecies: Ruby\n", "\nversion: 3\n",
                             "\tben\tcolour\tred\tpink\n", "\tana\tspecies\tSpinel\tRuby\n"})
        QVERIFY2(shown.out.contains(QLatin1String(line)), line);

    // A third, still from version 1, on a field changed since: refused, naming it.
    const Run stale = gemcalc(
        {"edit", number, "--colour", "orange", "--comments", "re-cut", "--if-version", "1"});
    // Exit 3 is used for a conflict with a change made in the meantime.
    QCOMPARE(stale.code, 3);
    QCOMPARE(stale.out, QString());
    QVERIFY2(stale.err.startsWith(QStringLiteral("gemcalc: stones: stone %1 was changed by "
                                                 "someone else meanwhile: colour\n")
                                      .arg(number)),
             qPrintable(stale.err));
    const Run after = gemcalc({"show", number});
    QVERIFY(after.out.contains(QStringLiteral("\ncolour: pink\n")));
    // The comments part of the refused edit was not written either, and the version stayed at 3.
    QVERIFY(after.out.contains(QStringLiteral("\ncomments: \n")));
    QVERIFY(after.out.contains(QStringLiteral("\nversion: 3\n")));
    // From the version shown, it goes through.
    const Run fresh = gemcalc({"edit", number, "--colour", "orange", "--if-version", "3"});
    QCOMPARE(fresh.out, QStringLiteral("version: 4\n"));
    // Colour families joined by ';' in one option, any case.
    QCOMPARE(gemcalc({"edit", number, "--colour-family", "Orange;PINK"}).out,
             QStringLiteral("version: 5\n"));
    QVERIFY(
        gemcalc({"show", number}).out.contains(QStringLiteral("\ncolour_family: orange;pink\n")));
}

void tst_GemcalcStones::editErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // "N" stands for the number of the stone that editErrors() adds, and is replaced there.
    QTest::newRow("no field") << QStringList{"edit", "N"} << 2
                              << "gemcalc: edit needs at least one --FIELD VALUE\n";
    QTest::newRow("no number") << QStringList{"edit", "--colour", "red"} << 2
                               << "gemcalc: edit takes one NUMBER\n";
    // A stone's number cannot be changed by edit.
    QTest::newRow("the number is the register's") << QStringList{"edit", "N", "--number", "X-1"}
                                                  << 2 << "gemcalc: unknown option '--number'\n";
    QTest::newRow("version not a number")
        << QStringList{"edit", "N", "--colour", "red", "--if-version", "two"} << 2
        << "gemcalc: --if-version: \"two\" is not a version\n";
    QTest::newRow("unread value") << QStringList{"edit", "N", "--ri-low", "1,7"} << 2
                                  << "gemcalc: --ri-low: \"1,7\" is not a number\n";
    // A literal number that is not in the register gives exit 1, not a usage error.
    QTest::newRow("unknown number")
        << QStringList{"edit", "2026-999999", "--colour", "red"} << 1
        << "gemcalc: stones: number 2026-999999 is not in the register\n";
    // 1.80 is valid alone but lies above the stone's stored high R.I. of 1.77, so the register
    // refuses it.
    QTest::newRow("readings that cannot be")
        << QStringList{"edit", "N", "--ri-low", "1.80"} << 1
        << "gemcalc: stones: The low R.I. must not be above the high R.I.\n";
}

void tst_GemcalcStones::editErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, message);
    // Every row starts from one stone with R.I. 1.76 to 1.77. That is what makes a low R.I. of
    // 1.80 impossible.
    QCOMPARE(gemcalc({"add", "--ri-low", "1.76", "--ri-high", "1.77"}).code, 0);
    const QString number = QStringLiteral("%1-000001").arg(QDate::currentDate().year());
    // The anchors replace only an argument that is exactly "N", never an N inside another
    // argument.
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^N$")), number);
    const Run run = gemcalc(arguments);
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    // Nothing was written.
    QVERIFY(gemcalc({"show", number}).out.contains(QStringLiteral("\nversion: 1\n")));
}

// main() with a QCoreApplication and no GUI. The moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(tst_GemcalcStones)
#include "tst_GemcalcStones.moc"
