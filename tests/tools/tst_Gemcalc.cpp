#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Runs the gemcalc binary as a user's script would, on a small catalogue of its own.
class tst_Gemcalc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void commands_data();
    void commands();
    void usesTheShippedCatalogueByDefault();
    void commandHelp_data();
    void commandHelp();
    void sgClosestStones_data();
    void sgClosestStones();
    void identifyWithTheShippedCatalogue_data();
    void identifyWithTheShippedCatalogue();
    void implausibleDimensionsAreWarned_data();
    void implausibleDimensionsAreWarned();
    void weightParcel();
    void sgParcelFromStandardInput();
    void parcelErrors_data();
    void parcelErrors();
    void brokenCatalogueIsAnError_data();
    void brokenCatalogueIsAnError();
    void report_data();
    void report();
    void reportProblemIsPrintedOnce_data();
    void reportProblemIsPrintedOnce();
    void reportKeepsRefinedColumns();
    void inputWithoutEndIsRefused_data();
    void inputWithoutEndIsRefused();
    void formulaLikeValuesRoundTrip();
    void resultOutOfRangeIsRefused_data();
    void resultOutOfRangeIsRefused();

private:
    struct Run
    {
        int code = -1;
        QString out;
        QString err;
    };
    Run gemcalc(const QStringList& arguments, const QByteArray& input = {});
    QString writeFile(const QString& name, const QByteArray& content);

    QTemporaryDir m_dir;
    QString m_catalogue;
};

tst_Gemcalc::Run tst_Gemcalc::gemcalc(const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(QStringLiteral(GEMCALC_BINARY), arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QString tst_Gemcalc::writeFile(const QString& name, const QByteArray& content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(content);
    return path;
}

void tst_Gemcalc::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_catalogue = writeFile(
        QStringLiteral("stones.csv"),
        "StoneID,StoneName,SgAverage,SgMin,SgMax,SgRange,Ri,RiMin,RiMax,Hardness,HMin,Hmax,"
        "Stonenameusb,SgAverageusb\n"
        "1,Diamond,3.52,3.50,3.53,3.50-3.53,2.417,2.417,2.417,10,10,10,Diamond,3.52\n"
        "3,Moissanite,3.22,3.20,3.24,3.20-3.24,2.648-2.691,2.648,2.691,9.25,9.25,9.25,Moissanite,3."
        "22\n"
        "A7,Spinel,3.60,3.58,3.61,3.58 - 3.70,1.718,1.712,1.762,8,8,8,Spinel,3.60\n"
        "-3.7,Pyrope,3.78,3.65,3.87,3.65-3.87,1.714-1.742,1.714,1.742,7-7.5,7,7.5,Pyrope,3.78\n"
        "9,Garnet,4.00,3.50,4.30,3.50-4.30,1.72-1.94,1.72,1.94,6.5-7.5,6.5,7.5,Garnet,4.00\n");
    QVERIFY(!m_catalogue.isEmpty());
}

void tst_Gemcalc::commands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // start of standard error

    QTest::newRow("weight round diamond")
        << QStringList{"weight", "--shape", "Round", "--stone",           "diamond", "--width",
                       "6.5",    "--depth", "3.9",   "--price-per-carat", "5000"}
        << 0 << "weight: 1.0\nprice: 5000.0\n"
        << "";
    QTest::newRow("weight heart, = form")
        << QStringList{"weight",      "--shape=heart", "--stone=DIAMOND",       "--length=7",
                       "--width=7.5", "--depth=4.2",   "--price-per-carat=5000"}
        << 0 << "weight: 1.32\nprice: 6600.0005\n"
        << "";
    QTest::newRow("weight oval, no price per carat")
        << QStringList{"weight", "--shape", "Oval", "--stone", "Garnet", "--length",
                       "8.0",    "--width", "6.0",  "--depth", "4.0"}
        << 0 << "weight: 1.63\nprice: 0.0\n"
        << "";
    // Without a stone there is no S.G.: a weight of 0.0 would pass for a result.
    QTest::newRow("weight without stone")
        << QStringList{"weight",  "--shape", "Emerald", "--length", "8",
                       "--width", "6",       "--depth", "4"}
        << 2 << ""
        << "gemcalc: missing --stone\n";
    QTest::newRow("weight with an empty stone")
        << QStringList{"weight", "--shape", "Round", "--stone", "", "--width", "6", "--depth", "4"}
        << 2 << ""
        << "gemcalc: missing --stone\n";
    QTest::newRow("weight length missing")
        << QStringList{"weight",  "--shape", "Emerald", "--stone", "Garnet",
                       "--width", "6",       "--depth", "4"}
        << 1 << ""
        << "Warning: Please insert all value\n";
    QTest::newRow("weight oval diameters")
        << QStringList{"weight", "--shape", "Oval", "--stone", "Garnet", "--length",
                       "6",      "--width", "6.1",  "--depth", "4"}
        << 1 << ""
        << "Warning: Min.Dia. should not be more than Max.Dia.\n";
    QTest::newRow("weight diamond cushion")
        << QStringList{"weight", "--shape", "Cushion", "--stone", "Diamond", "--length",
                       "7",      "--width", "7",       "--depth", "5"}
        << 1 << ""
        << "Warning: Cabochon and Cushion shapes are unavailable for diamond\n";
    QTest::newRow("weight moissanite oval")
        << QStringList{"weight", "--shape", "Oval", "--stone", "moissanite", "--length",
                       "8",      "--width", "6",    "--depth", "4"}
        << 1 << ""
        << "Warning: Moissanite is available Weight Estiator Round shape only\n";
    QTest::newRow("weight unknown shape")
        << QStringList{"weight", "--shape", "Trillion", "--width", "6", "--depth", "4"} << 2 << ""
        << "gemcalc: unknown shape 'Trillion'";
    QTest::newRow("weight unknown stone")
        << QStringList{"weight",  "--shape", "Round",   "--stone", "Unobtainium",
                       "--width", "6",       "--depth", "4"}
        << 2 << ""
        << "gemcalc: unknown stone 'Unobtainium'";
    QTest::newRow("weight missing width")
        << QStringList{"weight", "--shape", "Round", "--depth", "4"} << 2 << ""
        << "gemcalc: missing --width";
    QTest::newRow("weight option of another command")
        << QStringList{"weight",  "--shape", "Round",    "--width", "6",
                       "--depth", "4",       "--weight", "1"}
        << 2 << ""
        << "gemcalc: Unknown option 'weight'.";
    QTest::newRow("weight option twice")
        << QStringList{"weight", "--shape", "Round", "--width", "6", "--width", "7", "--depth", "4"}
        << 2 << ""
        << "gemcalc: --width given more than once";
    // Every number option is read by the screens' rule with "." decimals, and must be positive.
    const QStringList roundGarnet{"weight", "--shape", "Round", "--stone", "Garnet"};
    QTest::newRow("decimal comma")
        << roundGarnet + QStringList{"--width", "6,5", "--depth", "3.9"} << 2 << ""
        << "gemcalc: --width: \"6,5\" is not a number\n";
    QTest::newRow("text") << roundGarnet + QStringList{"--width", "abc", "--depth", "3.9"} << 2
                          << ""
                          << "gemcalc: --width: \"abc\" is not a number\n";
    QTest::newRow("inf") << roundGarnet + QStringList{"--width", "inf", "--depth", "3.9"} << 2 << ""
                         << "gemcalc: --width: \"inf\" is not a number\n";
    QTest::newRow("hex") << roundGarnet + QStringList{"--width", "6", "--depth", "0x10"} << 2 << ""
                         << "gemcalc: --depth: \"0x10\" is not a number\n";
    QTest::newRow("exponent") << roundGarnet + QStringList{"--width", "1e30", "--depth", "3"} << 2
                              << ""
                              << "gemcalc: --width: \"1e30\" is not a number\n";
    QTest::newRow("two dots") << roundGarnet + QStringList{"--width", "6.5.1", "--depth", "3"} << 2
                              << ""
                              << "gemcalc: --width: \"6.5.1\" is not a number\n";
    QTest::newRow("price nan") << roundGarnet + QStringList{"--width",           "6",
                                                            "--depth",           "3",
                                                            "--price-per-carat", "nan"}
                               << 2 << ""
                               << "gemcalc: --price-per-carat: \"nan\" is not a number\n";
    // 0 is the screen's own default price per carat; below it is refused.
    QTest::newRow("price zero") << roundGarnet + QStringList{"--width",           "6",
                                                             "--depth",           "3",
                                                             "--price-per-carat", "0"}
                                << 0 << "weight: 0.82\nprice: 0.0\n"
                                << "";
    QTest::newRow("price negative")
        << roundGarnet + QStringList{"--width", "6", "--depth", "3", "--price-per-carat", "-1"} << 2
        << ""
        << "gemcalc: --price-per-carat: \"-1\" must be positive\n";
    QTest::newRow("negative weight")
        << QStringList{"sg",      "--shape", "Round",    "--width", "6.5",
                       "--depth", "3.9",     "--weight", "-1"}
        << 2 << ""
        << "gemcalc: --weight: \"-1\" must be positive\n";

    QTest::newRow("sg oval matches")
        << QStringList{"sg", "--shape", "Oval", "--length", "8",  "--width",
                       "6",  "--depth", "4",    "--weight", "1.5"}
        << 0
        << "sg: 3.68\nmatch: Garnet\nmatch: Pyrope\nmatch: Spinel\nclosest: Pyrope\t100\n"
           "closest: Spinel\t100\nclosest: Garnet\t80\nclosest: Moissanite\t9\n"
           "closest: Diamond\t5\n"
        << "";
    QTest::newRow("sg round needs no length")
        << QStringList{"sg",      "--shape", "Round",    "--width", "6.5",
                       "--depth", "3.9",     "--weight", "1.0"}
        << 0
        << "sg: 3.18\nclosest: Diamond\t100\nclosest: Moissanite\t17\nclosest: Spinel\t9\n"
           "closest: Pyrope\t7\nclosest: Garnet\t7\n"
        << "Result: Not Found in Record\n";
    QTest::newRow("sg zero") << QStringList{"sg", "--shape", "Cushion", "--length", "7", "--width",
                                            "0",  "--depth", "4",       "--weight", "1"}
                             << 2 << ""
                             << "gemcalc: --width: \"0\" must be positive\n";
    QTest::newRow("sg empty weight")
        << QStringList{"sg", "--shape", "Cushion", "--length", "7", "--width",
                       "6",  "--depth", "4",       "--weight", ""}
        << 2 << ""
        << "gemcalc: --weight: \"\" is not a number\n";
    QTest::newRow("sg missing weight")
        << QStringList{"sg", "--shape", "Cushion", "--length", "7", "--width", "6", "--depth", "4"}
        << 2 << ""
        << "gemcalc: missing --weight";

    QTest::newRow("dictionary all") << QStringList{"dictionary"} << 0
                                    << "1,Diamond,3.50-3.53,2.417,10\n"
                                       "9,Garnet,3.50-4.30,1.72-1.94,6.5-7.5\n"
                                       "3,Moissanite,3.20-3.24,2.648-2.691,9.25\n"
                                       "-3,Pyrope,3.65-3.87,1.714-1.742,7-7.5\n"
                                       "5,Spinel,3.58 - 3.70,1.718,8\n"
                                    << "";
    QTest::newRow("dictionary S.G.")
        << QStringList{"dictionary", "--filter", "S.G.", "--value", "3.6"} << 0
        << "9,Garnet,3.50-4.30,1.72-1.94,6.5-7.5\n"
           "2,Spinel,3.58 - 3.70,1.718,8\n"
        << "";
    QTest::newRow("dictionary name any case")
        << QStringList{"dictionary", "--filter", "Name", "--value", "MO"} << 0
        << "3,Moissanite,3.20-3.24,2.648-2.691,9.25\n"
        << "";
    QTest::newRow("dictionary R.I. quiet")
        << QStringList{"dictionary", "--filter", "R.I.", "--value", "2.5"} << 0
        << "1,Diamond,3.50-3.53,2.417,10\n2,Spinel,3.58 - 3.70,1.718,8\n"
        << "";
    QTest::newRow("dictionary nothing")
        << QStringList{"dictionary", "--filter", "Name", "--value", "Zzz"} << 0 << ""
        << "Result: Not Found in Record\n";
    QTest::newRow("dictionary filter name in lower case")
        << QStringList{"dictionary", "--filter", "name", "--value", "MO"} << 0
        << "3,Moissanite,3.20-3.24,2.648-2.691,9.25\n"
        << "";
    QTest::newRow("dictionary filter s.g. in lower case")
        << QStringList{"dictionary", "--filter", "s.g.", "--value", "3.6"} << 0
        << "9,Garnet,3.50-4.30,1.72-1.94,6.5-7.5\n"
           "2,Spinel,3.58 - 3.70,1.718,8\n"
        << "";
    QTest::newRow("dictionary value not a number")
        << QStringList{"dictionary", "--filter", "Hardness", "--value", "abc"} << 2 << ""
        << "gemcalc: --value: \"abc\" is not a number\n";
    QTest::newRow("dictionary bad filter")
        << QStringList{"dictionary", "--filter", "Colour", "--value", "red"} << 2 << ""
        << "gemcalc: unknown filter 'Colour'";
    QTest::newRow("dictionary value alone") << QStringList{"dictionary", "--value", "3"} << 2 << ""
                                            << "gemcalc: --filter and --value go together";

    QTest::newRow("identify diamond by dimensions")
        << QStringList{"identify", "--shape",  "round", "--width", "6.5", "--depth",
                       "3.9",      "--weight", "1.00",  "--top",   "2"}
        << 0 << "candidate: Diamond\t100\ncandidate: Moissanite\t17\n"
        << "";
    // Diamond and moissanite both lie above the limit: a tie, the natural stone first.
    QTest::newRow("identify over the limit")
        << QStringList{"identify", "--ri", "OTL", "--top", "1"} << 0
        << "candidate: Diamond\t100\ncandidate: Moissanite\t100\ntie: 2\n"
        << "";
    QTest::newRow("identify OTL twice")
        << QStringList{"identify", "--ri", "otl", "--ri", "OTL"} << 2 << ""
        << "gemcalc: --ri OTL given more than once";
    // Readings no gem gives: refused like any other bad number.
    const auto refused = [](const char* name, const QStringList& options, const QString& message) {
        QTest::newRow(name) << QStringList{"identify"} + options << 2 << ""
                            << QStringLiteral("gemcalc: ") + message;
    };
    refused("identify R.I. 3.5", {"--ri", "3.5"}, "An R.I. of 3.500 cannot be");
    refused("identify R.I. 0.5", {"--ri", "0.5"}, "An R.I. of 0.500 cannot be");
    refused("identify S.G. 25", {"--sg", "25"},
            "An S.G. of 25.00 cannot be: gems lie between 1.00 and 8.00.");
    refused("identify hydrostatic S.G. 50", {"--hydrostatic", "1.00,0.98"},
            "The weights in air and in water give an S.G. of 50.00, which cannot be");
    refused("identify hardness 15", {"--hardness", "15"},
            "A hardness of 15 cannot be: the Mohs scale runs from 1 to 10.");
    refused("identify birefringence 0.5", {"--ri", "1.544", "--biref", "0.5"},
            "A birefringence of 0.500 cannot be: no gem exceeds 0.30.");
    refused("identify isotropic with a birefringence", {"--optic", "isotropic", "--biref", "0.009"},
            "An isotropic stone has no birefringence: 0.009 was given.");
    refused("identify isotropic with two R.I.s",
            {"--optic", "isotropic", "--ri", "1.718", "--ri", "1.760"},
            "An isotropic stone gives one R.I.: the readings 1.718 and 1.760 differ.");
    refused("identify birefringence against the pair",
            {"--ri", "1.544", "--ri", "1.553", "--biref", "0.040"},
            "The birefringence 0.040 does not match the difference of the R.I. readings, 0.009.");
    QTest::newRow("identify needs a property") << QStringList{"identify"} << 2 << ""
                                               << "gemcalc: identify needs at least one property";
    QTest::newRow("identify comma decimal") << QStringList{"identify", "--ri", "1,54"} << 2 << ""
                                            << "gemcalc: --ri: \"1,54\" is not a number";
    QTest::newRow("identify three readings")
        << QStringList{"identify", "--ri", "1.5", "--ri", "1.6", "--ri", "1.7"} << 2 << ""
        << "gemcalc: --ri given more than twice";
    QTest::newRow("identify water not below air")
        << QStringList{"identify", "--hydrostatic", "2,2"} << 2 << ""
        << "gemcalc: --hydrostatic: the weight in water must be less than the weight in air";
    QTest::newRow("identify zero weight")
        << QStringList{"identify", "--shape", "Round",    "--width", "6",
                       "--depth",  "4",       "--weight", "0"}
        << 2 << ""
        << "gemcalc: --weight: \"0\" must be positive";
    QTest::newRow("identify length for an oval")
        << QStringList{"identify", "--shape", "Oval",     "--width", "6",
                       "--depth",  "4",       "--weight", "1"}
        << 2 << ""
        << "gemcalc: missing --length";
    QTest::newRow("identify optic") << QStringList{"identify", "--optic", "cubic"} << 2 << ""
                                    << "gemcalc: --optic: \"cubic\" is not isotropic";
    // Three stones hold S.G. 3.66: the narrowest range (spinel's 3.58-3.70, against pyrope's
    // 3.65-3.87 and garnet's 3.50-4.30) makes the likeliest stone, and there is no tie to keep.
    QTest::newRow("identify narrowest range")
        << QStringList{"identify", "--sg", "3.66", "--top", "1"} << 0 << "candidate: Spinel\t100\n"
        << "";
    QTest::newRow("identify no tie") << QStringList{"identify", "--sg", "3.22", "--top", "1"} << 0
                                     << "candidate: Moissanite\t100\n"
                                     << "";
    QTest::newRow("identify unknown colour")
        << QStringList{"identify", "--colour", "mauve"} << 2 << ""
        << "gemcalc: --colour: \"mauve\" is not one of colourless, white, grey";
    QTest::newRow("identify three colours")
        << QStringList{"identify", "--colour", "red", "--colour", "blue", "--colour", "green"} << 2
        << ""
        << "gemcalc: --colour given more than twice";
    QTest::newRow("identify unknown phenomenon")
        << QStringList{"identify", "--phenomenon", "sheen"} << 2 << ""
        << "gemcalc: --phenomenon: \"sheen\" is not one of asterism, chatoyancy";
    QTest::newRow("identify spot without a reading")
        << QStringList{"identify", "--spot", "--sg", "3.3"} << 2 << ""
        << "gemcalc: A spot reading needs its R.I.";
    QTest::newRow("identify balance zero")
        << QStringList{"identify", "--sg", "3.6", "--balance", "0"} << 2 << ""
        << "gemcalc: --balance: \"0\" must be positive";
    QTest::newRow("identify weight alone") << QStringList{"identify", "--weight", "1.6"} << 2 << ""
                                           << "gemcalc: identify needs at least one property";

    QTest::newRow("no command") << QStringList{} << 2 << ""
                                << "gemcalc: no command given";
    QTest::newRow("unknown command") << QStringList{"price"} << 2 << ""
                                     << "gemcalc: unknown command 'price'";
    QTest::newRow("stray argument") << QStringList{"dictionary", "extra"} << 2 << ""
                                    << "gemcalc: unexpected argument 'extra'";
    QTest::newRow("missing catalogue")
        << QStringList{"dictionary", "--catalogue", "/nonexistent/x.csv"} << 1 << ""
        << "gemcalc: catalogue /nonexistent/x.csv: ";
}

void tst_Gemcalc::commands()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    if (!arguments.isEmpty() && !arguments.contains(QStringLiteral("--catalogue")))
        arguments << QStringLiteral("--catalogue") << m_catalogue;

    const Run run = gemcalc(arguments);
    QCOMPARE(run.out, out);
    QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.startsWith(err), qPrintable(run.err));
    QCOMPARE(run.code, code);
    if (code == 2)
        QVERIFY(run.err.contains(QStringLiteral("usage: gemcalc weight")));
}

void tst_Gemcalc::usesTheShippedCatalogueByDefault()
{
    const Run help = gemcalc({QStringLiteral("--help")});
    QCOMPARE(help.code, 0);
    for (const char* documented :
         {"weight", "sg", "dictionary", "--csv", "--catalogue", "Not Found in Record"})
        QVERIFY2(help.out.contains(QString::fromLatin1(documented)), documented);

    const Run run = gemcalc(
        {"weight", "--shape", "Round", "--stone", "Diamond", "--width", "6.5", "--depth", "3.9"});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, QStringLiteral("weight: 1.0\nprice: 0.0\n"));
}

void tst_Gemcalc::commandHelp_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("documented");

    QTest::newRow("identify --help")
        << QStringList{"identify", "--help"}
        << QStringList{"gemcalc identify", "--ri R|OTL",        "--hydrostatic", "candidate: NAME",
                       "--colour NAME",    "--phenomenon NAME", "aggregate",     "--spot"};
    QTest::newRow("identify -h, after other options")
        << QStringList{"identify", "--ri", "1.544", "-h"} << QStringList{"gemcalc identify"};
    QTest::newRow("sg --help names its factors and identify")
        << QStringList{"sg", "--help"}
        << QStringList{"gemcalc sg", "use\n              the coloured-stone factors",
                       "For R.I. and other properties use identify"};
    QTest::newRow("stones --help")
        << QStringList{"stones", "--help"}
        << QStringList{"gemcalc stones edit NUMBER", "(100 MiB unless set)", "exits 4."};
    QTest::newRow("--help") << QStringList{"--help"}
                            << QStringList{"gemcalc stones add", "gemcalc identify"};
}

void tst_Gemcalc::commandHelp()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, documented);
    const Run run = gemcalc(arguments);
    QCOMPARE(run.code, 0);
    QCOMPARE(run.err, QString());
    for (const QString& text : documented)
        QVERIFY2(run.out.contains(text), qPrintable(text));
    // Readable in a terminal of 100 columns.
    for (const QString& line : run.out.split(u'\n'))
        QVERIFY2(line.size() <= 100, qPrintable(line));
}

void tst_Gemcalc::sgClosestStones_data()
{
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("stone");
    QTest::addColumn<bool>("first");

    // 6.50 x 3.90 mm round brilliants of diamond and its imitations, weighed as cut to diamond
    // proportions (0.001732 x S.G.), with the shipped catalogue. Dimensions alone cannot tell
    // cubic zirconia from a coloured stone of the S.G. its weight gives with the coloured-stone
    // factor, but it must be among the closest.
    QTest::newRow("diamond") << "1.00"
                             << "Diamond" << true;
    QTest::newRow("cubic zirconia") << "1.65"
                                    << "Cubic Zirconia" << false;
}

void tst_Gemcalc::sgClosestStones()
{
    QFETCH(QString, weight);
    QFETCH(QString, stone);
    QFETCH(bool, first);
    const Run run = gemcalc(
        {"sg", "--shape", "Round", "--width", "6.50", "--depth", "3.90", "--weight", weight});
    QCOMPARE(run.code, 0);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines.first().startsWith(QStringLiteral("sg: ")));
    QStringList closest;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("closest: ")))
            closest << line;
        else // the estimate's own lines come first
            QVERIFY2(closest.isEmpty(), qPrintable(line));
    }
    QCOMPARE(closest.size(), 10);
    const QString line = QStringLiteral("closest: %1\t").arg(stone);
    if (first)
        QVERIFY2(closest.first().startsWith(line), qPrintable(closest.first()));
    else
        QVERIFY2(!closest.filter(line).isEmpty(), qPrintable(closest.join(u'\n')));
}

void tst_Gemcalc::identifyWithTheShippedCatalogue_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("first"); // the first candidates, in order
    QTest::addColumn<QString>("after");     // a stone that must come after the first, if listed

    // Round brilliants of 6.50 x 3.90 mm, weighed as cut to diamond proportions (0.001732 x
    // S.G.), with the refractometer's verdict.
    const QStringList round{"identify", "--shape", "Round",     "--width", "6.50", "--depth",
                            "3.90",     "--optic", "isotropic", "--top",   "1"};
    QTest::newRow("diamond") << round + QStringList{"--weight", "1.00", "--ri", "OTL"}
                             << QStringList{"Diamond", "Synthetic Diamond"} << "";
    QTest::newRow("cubic zirconia") << round + QStringList{"--weight", "1.65", "--ri", "OTL"}
                                    << QStringList{"Cubic Zirconia"} << "";
    QTest::newRow("cubic zirconia, reflectance")
        << round + QStringList{"--weight", "1.65", "--ri", "2.16"} << QStringList{"Cubic Zirconia"}
        << "";
    QTest::newRow("YAG") << round + QStringList{"--weight", "1.29", "--ri", "1.833"}
                         << QStringList{"YAG"} << "";
    QTest::newRow("GGG") << round + QStringList{"--weight", "2.01", "--ri", "1.97"}
                         << QStringList{"GGG"} << "";
    // A pyrope: hessonite's S.G. range misses 3.78, however it is given. Malaya garnet and
    // rhodolite hold every reading too: the first ones tie, pyrope among them.
    const QStringList pyrope{"identify", "--ri", "1.746", "--hardness", "7.25", "--top", "10"};
    QTest::newRow("pyrope, hydrostatic") << pyrope + QStringList{"--hydrostatic", "1.600,1.177"}
                                         << QStringList{"Pyrope"} << "Hessonite";
    QTest::newRow("pyrope, 0.001 ct balance")
        << pyrope + QStringList{"--hydrostatic", "1.600,1.177", "--balance", "0.001"}
        << QStringList{"Pyrope"} << "Hessonite";
    QTest::newRow("pyrope, typed with the weight")
        << pyrope + QStringList{"--sg", "3.78", "--weight", "1.600"} << QStringList{"Pyrope"}
        << "Hessonite";
    QTest::newRow("pyrope, typed")
        << pyrope + QStringList{"--sg", "3.78"} << QStringList{"Pyrope"} << "Hessonite";
    // The colour seen and the phenomenon name the variety; colour names in any case.
    const QStringList corundum{"identify", "--ri", "1.762",   "--ri",    "1.770",
                               "--sg",     "4.00", "--optic", "uniaxial"};
    QTest::newRow("ruby") << corundum + QStringList{"--colour", "RED"} << QStringList{"Ruby"}
                          << "Sapphire";
    QTest::newRow("padparadscha, two colours")
        << corundum + QStringList{"--colour", "Pink", "--colour", "orange"}
        << QStringList{"Padparadscha Sapphire"} << "Sapphire";
    QTest::newRow("star sapphire")
        << corundum + QStringList{"--colour", "blue", "--phenomenon", "asterism"}
        << QStringList{"Star Sapphire"} << "Sapphire";
    QTest::newRow("alexandrite") << QStringList{"identify",     "--ri",     "1.746", "--ri",
                                                "1.755",        "--sg",     "3.73",  "--colour",
                                                "green",        "--colour", "red",   "--phenomenon",
                                                "colour-change"}
                                 << QStringList{"Alexandrite"} << "Chrysoberyl";
    QTest::newRow("jadeite, spot reading of a cabochon")
        << QStringList{"identify", "--ri",    "1.66",      "--spot",   "--sg",
                       "3.34",     "--optic", "aggregate", "--colour", "green"}
        << QStringList{"Jadeite"} << "";
}

void tst_Gemcalc::identifyWithTheShippedCatalogue()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, first);
    QFETCH(QString, after);
    const Run run = gemcalc(arguments);
    QCOMPARE(run.code, 0);
    QStringList names;
    QList<int> scores;
    int tie = 1;
    for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("candidate: "))) {
            names << line.mid(11).section(u'\t', 0, 0);
            scores << line.section(u'\t', 1).toInt();
        } else if (line.startsWith(QStringLiteral("tie: "))) {
            tie = line.mid(5).toInt();
        } else {
            QFAIL(qPrintable(line));
        }
    }
    QVERIFY2(names.size() >= tie, qPrintable(run.out));
    // The first stones in order; a stone that ties with others is only asked to be among them.
    if (tie > first.size()) {
        for (const QString& stone : first)
            QVERIFY2(names.mid(0, tie).contains(stone), qPrintable(run.out));
    } else {
        QCOMPARE(names.mid(0, first.size()), first);
    }
    if (!after.isEmpty() && names.contains(after)) {
        QVERIFY2(names.indexOf(first.first()) < names.indexOf(after), qPrintable(run.out));
        QVERIFY(scores.at(names.indexOf(after)) < scores.first());
    }
}

void tst_Gemcalc::implausibleDimensionsAreWarned_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("warning");

    QTest::newRow("round 50 mm deep")
        << QStringList{"weight",  "--shape", "Round",   "--stone", "Diamond",
                       "--width", "6.5",     "--depth", "50"}
        << "weight: "
        << "warning: The depth 50.00 mm is more than 1.5 times the width 6.50 mm: no cut stone is "
           "that deep. Check the measurements.\n";
    QTest::newRow("length for a round")
        << QStringList{"weight", "--shape", "Round", "--stone", "Diamond", "--length",
                       "7",      "--width", "6.5",   "--depth", "3.9"}
        << "weight: 1.0\n"
        << "warning: A Round has no length: 7.00 mm was ignored.\n";
    QTest::newRow("over 100 mm")
        << QStringList{"sg", "--shape", "Pear", "--length", "120", "--width",
                       "60", "--depth", "40",   "--weight", "1000"}
        << "sg: "
        << "warning: A dimension of 120.00 mm is larger than any cut stone";
    QTest::newRow("S.G. from dimensions below any gem")
        << QStringList{"sg",      "--shape", "Round",    "--width", "6.5",
                       "--depth", "3.9",     "--weight", "0.1"}
        << "sg: 0.32\n"
        << "warning: An S.G. of 0.32 is outside what any gem has (1.00 to 8.00)";
}

void tst_Gemcalc::implausibleDimensionsAreWarned()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, result);
    QFETCH(QString, warning);
    const Run run = gemcalc(arguments);
    // The result stands; the warning is added.
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.startsWith(result), qPrintable(run.out));
    QVERIFY2(run.err.startsWith(warning), qPrintable(run.err));
}

void tst_Gemcalc::weightParcel()
{
    const QString parcel = writeFile(QStringLiteral("parcel.csv"),
                                     "Shape, Stone ,length,width,depth,price-per-carat\r\n"
                                     "Round,Diamond,,6.5,3.9,5000\r\n"
                                     "\r\n"
                                     "Cushion,Diamond,7,7,5,100\r\n"
                                     "Oval,Garnet,\"8,0\",6,4,1\r\n"
                                     "Oval,Garnet,6,6.1,4,1\r\n"
                                     "Oval,Garnet,8.0,6.0,4.0,1250.5\r\n"
                                     "Round,Unobtainium,,6,4,1\r\n"
                                     "Round,Garnet,,6\r\n");
    const Run run = gemcalc({"weight", "--csv", parcel, "--catalogue", m_catalogue});
    QCOMPARE(run.out,
             QStringLiteral(
                 "shape,stone,length,width,depth,price-per-carat,weight,price,error\n"
                 "Round,Diamond,,6.5,3.9,5000,1.0,5000.0,\n"
                 "Cushion,Diamond,7,7,5,100,,,Warning: Cabochon and Cushion shapes are "
                 "unavailable for diamond\n"
                 "Oval,Garnet,\"8,0\",6,4,1,,,\"length: \"\"8,0\"\" is not a number\"\n"
                 "Oval,Garnet,6,6.1,4,1,,,Warning: Min.Dia. should not be more than Max.Dia.\n"
                 "Oval,Garnet,8.0,6.0,4.0,1250.5,1.63,2038.315,\n"
                 "Round,Unobtainium,,6,4,1,,,unknown stone 'Unobtainium'\n"
                 "Round,Garnet,,6,,,,,\"expected 6 fields, found 4\"\n"));
    QCOMPARE(run.code, 1);
}

void tst_Gemcalc::sgParcelFromStandardInput()
{
    const Run run = gemcalc({"sg", "--csv", "-", "--catalogue", m_catalogue},
                            "weight,shape,length,width,depth\n"
                            "1.5,Oval,8,6,4\n"
                            "1.0,Round,,6.5,3.9\n");
    QCOMPARE(run.out, QStringLiteral("shape,length,width,depth,weight,sg,matches,error\n"
                                     "Oval,8,6,4,1.5,3.68,Garnet; Pyrope; Spinel,\n"
                                     "Round,,6.5,3.9,1.0,3.18,,\n"));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.code, 0);
}

void tst_Gemcalc::parcelErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("err");

    QTest::newRow("unknown column")
        << QStringList{"weight"} << QByteArray("shape,width,depth,colour\n")
        << "gemcalc: unknown column 'colour'";
    QTest::newRow("missing column") << QStringList{"sg"} << QByteArray("shape,length,width,depth\n")
                                    << "gemcalc: missing column 'weight'";
    QTest::newRow("column twice") << QStringList{"sg"}
                                  << QByteArray("shape,width,width,depth,weight\n")
                                  << "gemcalc: column 'width' given more than once";
    QTest::newRow("csv with stone options")
        << QStringList{"weight", "--shape", "Round"} << QByteArray("shape,width,depth\n")
        << "gemcalc: --csv takes the stones from the file";
}

void tst_Gemcalc::parcelErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, content);
    QFETCH(QString, err);
    const QString path = writeFile(QStringLiteral("bad.csv"), content);
    const Run run = gemcalc(arguments + QStringList{"--csv", path, "--catalogue", m_catalogue});
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.startsWith(err), qPrintable(run.err));
    QCOMPARE(run.out, QString());

    const Run missing =
        gemcalc({arguments.first(), "--csv", m_dir.filePath(QStringLiteral("none.csv"))});
    QCOMPARE(missing.code, 2);
}

void tst_Gemcalc::brokenCatalogueIsAnError_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");

    const QByteArray header = "StoneID,StoneName,SgAverage,SgMin,SgMax,SgRange,Ri,RiMin,RiMax,"
                              "Hardness,HMin,Hmax,Stonenameusb,SgAverageusb\n";
    const QStringList weight{"weight",  "--shape", "Round",   "--stone", "Garnet",
                             "--width", "6.5",     "--depth", "3.9"};
    const QStringList sg{"sg",      "--shape", "Round",    "--width", "6.5",
                         "--depth", "3.9",     "--weight", "1"};
    QTest::newRow("not UTF-8, weight")
        << weight << header + "9,Garnet\xE9,4.00,3.50,4.30,3.50-4.30,1.72,1.72,1.94,7,7,7,G,4\n"
        << "not UTF-8 text";
    QTest::newRow("wrong fields, sg") << sg << header + "9,Garnet,4.00,3.50\n"
                                      << "line 2 has 4 fields, expected 14";
    QTest::newRow("no entries, dictionary")
        << QStringList{"dictionary"} << header << "no gemstone entries";
    // Identify and the refined estimate once said it twice and exited 2, as for a wrong option.
    QTest::newRow("no entries, identify")
        << QStringList{"identify", "--ri", "1.76"} << header << "no gemstone entries";
    QTest::newRow("wrong fields, refined weight")
        << weight + QStringList{"--refined"} << header + "9,Garnet,4.00,3.50\n"
        << "line 2 has 4 fields, expected 14";
}

void tst_Gemcalc::brokenCatalogueIsAnError()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString path = writeFile(QStringLiteral("broken.csv"), content);
    const Run run = gemcalc(arguments + QStringList{"--catalogue", path});
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("gemcalc: catalogue %1: %2\n").arg(path, reason));
    QCOMPARE(run.code, 1);
}

void tst_Gemcalc::report_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("records"); // the lines after the header
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("code");

    QTest::newRow("semicolon file with decimal commas")
        << QByteArray("StoneName;Shape;Diameter(mm.);Depth(mm.);Weight(ct.)\n"
                      "Ruby;Round;6,5;3,9;1,02\nSpinel;Round;6;3,5;0,8\n")
        << "    1,    Ruby,    Round,    ,    ,    6.5,    ,    ,    3.9,    1.02\n"
           "    2,    Spinel,    Round,    ,    ,    6,    ,    ,    3.5,    0.8\n"
        << "" << 0;
    QTest::newRow("quoted names with commas and line breaks")
        << QByteArray("StoneName,Shape,Weight(ct.)\n\"Ruby, Burma\",Oval,1.5\n"
                      "\"Star\nSapphire\",Oval,2\n")
        << "    1,\"    Ruby, Burma\",    Oval,    ,    ,    ,    ,    ,    ,    1.5\n"
           "    2,\"    Star\nSapphire\",    Oval,    ,    ,    ,    ,    ,    ,    2\n"
        << "" << 0;
    QTest::newRow("CRLF with a byte-order mark")
        << QByteArray("\xEF\xBB\xBFStoneName,Shape\r\nRuby,Oval\r\n")
        << "    1,    Ruby,    Oval,    ,    ,    ,    ,    ,    ,    \n"
        << "" << 0;
    QTest::newRow("cut off in the middle of a line")
        << QByteArray("StoneName,Shape,Weight(ct.)\nRuby,Oval,1.5\nSpinel,Ov")
        << "    1,    Ruby,    Oval,    ,    ,    ,    ,    ,    ,    1.5\n"
        << "line 3: 2 values where the header has 3\n"
        << 1;
}

void tst_Gemcalc::report()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, records);
    QFETCH(QString, err);
    QFETCH(int, code);
    const QString path = writeFile(QStringLiteral("report.csv"), content);
    const Run run = gemcalc({"report", path});
    QCOMPARE(run.out, QStringLiteral("StoneID,StoneName,Shape,Length(mm.),Width(mm.),"
                                     "Diameter(mm.),MaxDia(mm.),MinDia(mm.),Depth(mm.),"
                                     "Weight(ct.)\n") +
                          records);
    QCOMPARE(run.err, err);
    QCOMPARE(run.code, code);

    const Run binary = gemcalc({"report", writeFile(QStringLiteral("x.png"),
                                                    QByteArray("\x89PNG\r\n\x1a\n\0\0\0\r", 12))});
    QCOMPARE(binary.code, 1);
    QVERIFY2(binary.err.startsWith(QStringLiteral("gemcalc: report ")), qPrintable(binary.err));
    QCOMPARE(gemcalc({"report"}).code, 2);
}

// A file that cannot be read is one line on standard error, not the import's console line as
// well.
void tst_Gemcalc::reportProblemIsPrintedOnce_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("folder") << m_dir.path();
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("none.csv"));
    QTest::newRow("not a report") << writeFile(QStringLiteral("notes.csv"), "Hello,World\n");
}

void tst_Gemcalc::reportProblemIsPrintedOnce()
{
    QFETCH(QString, path);
    const Run run = gemcalc({"report", path});
    QCOMPARE(run.code, 1);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err.count(u'\n'), 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("gemcalc: report ") + path + ": "),
             qPrintable(run.err));
}

// Records are written as they are read; a list with refined figures still gets its refined
// columns, and one whose refined columns are all empty keeps the older form.
void tst_Gemcalc::reportKeepsRefinedColumns()
{
    const QString header = QStringLiteral("StoneID,StoneName,Shape,Length(mm.),Width(mm.),"
                                          "Diameter(mm.),MaxDia(mm.),MinDia(mm.),Depth(mm.),"
                                          "Weight(ct.)");
    const Run refined = gemcalc(
        {"report", writeFile(QStringLiteral("refined.csv"), "StoneName,Weight(ct.),Refined(ct.)\n"
                                                            "Ruby,1.5,1.52\nSpinel,2,\n")});
    QCOMPARE(refined.code, 0);
    QVERIFY2(refined.out.startsWith(header + ",Refined(ct.)"), qPrintable(refined.out));
    QVERIFY2(refined.out.contains(QStringLiteral("    1,    Ruby,")), qPrintable(refined.out));
    QCOMPARE(refined.out.count(u'\n'), 3);
    const Run empty = gemcalc({"report", writeFile(QStringLiteral("empty-refined.csv"),
                                                   "StoneName,Weight(ct.),Refined(ct.)\n"
                                                   "Ruby,1.5,\n")});
    QCOMPARE(empty.out, header + "\n    1,    Ruby,    ,    ,    ,    ,    ,    ,    ,    1.5\n");
}

// A device never ends and a FIFO blocks the opening itself: both are refused at once, where
// they once grew to gigabytes or waited for ever.
void tst_Gemcalc::inputWithoutEndIsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");

    const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
    if (!QFile::exists(fifo))
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString regular = QStringLiteral("not a regular file");
    QTest::newRow("dictionary, catalogue /dev/zero")
        << QStringList{"dictionary", "--catalogue", "/dev/zero"} << 1 << regular;
    QTest::newRow("weight, catalogue FIFO")
        << QStringList{"weight",  "--shape", "Round",       "--width", "6",
                       "--depth", "4",       "--catalogue", fifo}
        << 1 << regular;
    QTest::newRow("report /dev/zero") << QStringList{"report", "/dev/zero"} << 1 << regular;
    QTest::newRow("report FIFO") << QStringList{"report", fifo} << 1 << regular;
    QTest::newRow("weight, csv /dev/zero")
        << QStringList{"weight", "--csv", "/dev/zero"} << 2 << regular;
    QTest::newRow("sg, csv FIFO") << QStringList{"sg", "--csv", fifo} << 2 << regular;
}

void tst_Gemcalc::inputWithoutEndIsRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, err);
    QElapsedTimer clock;
    clock.start();
    const Run run = gemcalc(arguments);
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
}

// A line without end on standard input is cut at the limit, not read into memory whole.
void tst_Gemcalc::formulaLikeValuesRoundTrip()
{
    const Run endless = gemcalc({"weight", "--csv", "-"}, QByteArray(1 << 17, '\0'));
    QCOMPARE(endless.code, 1);
    QVERIFY2(endless.err.contains(QStringLiteral("line 1 is longer than")),
             qPrintable(endless.err));

    // A shape a spreadsheet would run as a formula is written behind an apostrophe; reading
    // that form gives back the value, written the same again. A negative number stays a number.
    const Run run = gemcalc({"weight", "--csv", "-"}, "shape,width,depth\n=1+2,6,4\n'=1+2,-1,4\n");
    const QStringList lines = run.out.split(u'\n');
    QVERIFY2(lines.size() >= 3, qPrintable(run.out));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("'=1+2,")), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).startsWith(QStringLiteral("'=1+2,")), qPrintable(lines.at(2)));
    QVERIFY2(lines.at(2).contains(QStringLiteral(",-1,")), qPrintable(lines.at(2)));
}

// Single precision overflows long before the options stop being numbers: a result of inf or nan
// was printed with exit 0.
void tst_Gemcalc::resultOutOfRangeIsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("err");

    const QString huge = QStringLiteral("1") + QString(38, u'0');
    const QString tiny = QStringLiteral("0.") + QString(29, u'0') + QStringLiteral("1");
    QTest::newRow("weight, huge width")
        << QStringList{"weight",  "--shape", "Round",   "--stone", "Diamond",
                       "--width", huge,      "--depth", "4"}
        << QStringLiteral("gemcalc: --width: \"%1\" puts the weight out of range").arg(huge);
    QTest::newRow("price, 301 digits") << QStringList{"weight",
                                                      "--shape",
                                                      "Round",
                                                      "--stone",
                                                      "Diamond",
                                                      "--width",
                                                      "6.5",
                                                      "--depth",
                                                      "3.9",
                                                      "--price-per-carat",
                                                      QStringLiteral("9") + QString(300, u'0')}
                                       << QStringLiteral("gemcalc: --price-per-carat: ");
    QTest::newRow("sg, vanishing dimensions")
        << QStringList{"sg", "--shape", "Round", "--width", tiny, "--depth", tiny, "--weight", "1"}
        << QStringLiteral("gemcalc: --width: \"%1\" puts the S.G. out of range").arg(tiny);
}

void tst_Gemcalc::resultOutOfRangeIsRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    const Run run = gemcalc(arguments + QStringList{"--catalogue", m_catalogue});
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.startsWith(err), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(tst_Gemcalc)

#include "tst_Gemcalc.moc"
