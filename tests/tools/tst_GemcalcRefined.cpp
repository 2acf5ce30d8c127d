/*
 * Runs the gemcalc binary as a child process with `weight … --refined` against a three-stone
 * catalogue it writes into a temporary directory. The test then checks the exact standard output,
 * standard error and exit code. initTestCase must run first, because refined and parcel both pass
 * the catalogue path it stores. refined takes each row from refined_data, appends `--catalogue`,
 * and compares the child's streams and exit code. parcel feeds a CSV of stones through `--csv`,
 * where failing rows carry their error in the last column instead of stopping the run.
 */
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// gemcalc weight … --refined, run as a user's script would, on a small catalogue of its own.
class tst_GemcalcRefined : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this before every other slot, so the catalogue exists before any row starts
    // gemcalc.
    void initTestCase();
    // Each row gives the arguments, the expected exit code (0 success, 1 refused estimate, 2 usage
    // error), and the exact stdout and stderr.
    void refined_data();
    void refined();
    void parcel();

private:
    // The directory and the files written into it live as long as this test object; QTemporaryDir
    // removes them on destruction.
    QTemporaryDir m_dir;
    // The absolute catalogue path, set in initTestCase and appended by refined and given to
    // parcel's run.
    QString m_catalogue;
};

void tst_GemcalcRefined::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The same catalogue is read by every case, so the expected figures below depend on these
    // rows.
    m_catalogue = m_dir.filePath(QStringLiteral("stones.csv"));
    QFile file(m_catalogue);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Glass has "x" where the other rows have an S.G., so it is the stone that can get a plain
    // estimate but no refined one. Garnet's S.G. range 3.50-4.30 is what widens its refined range.
    file.write("StoneID,StoneName,SgAverage,SgMin,SgMax,SgRange,Ri,RiMin,RiMax,Hardness,HMin,Hmax,"
               "Stonenameusb,SgAverageusb\n"
               "1,Diamond,3.52,3.50,3.53,3.50-3.53,2.417,2.417,2.417,10,10,10,Diamond,3.52\n"
               "9,Garnet,4.00,3.50,4.30,3.50-4.30,1.72-1.94,1.72,1.94,6.5-7.5,6.5,7.5,Garnet,4.00\n"
               "12,Glass,x,,,,,,,,,,Glass,x\n");
}

void tst_GemcalcRefined::refined_data()
{
    // In refined, a usage error (code 2) is matched only as a prefix of stderr.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // Length 10 over width 5 gives the printed `ratio: 2.00`, and 0.83 ct × 4000 gives `price:
    // 3320.0`.
    const QStringList marquise{
        "weight",  "--shape", "Marquise", "--stone", "Diamond",           "--length", "10",
        "--width", "5",       "--depth",  "3",       "--price-per-carat", "4000",     "--refined"};
    // The worked example of the guide: the estimator's lines unchanged, then the refined ones.
    QTest::newRow("marquise, thick girdle")
        << marquise + QStringList{"--girdle", "thick"} << 0
        << "weight: 0.83\nprice: 3320.0\nrefined: 0.89\nrange: 0.84-0.95\nratio: 2.00\n"
           "price-break: 0.90\n"
        << "";
    // Without `--girdle` the refined figures are lower than the thick row's (0.87 against 0.89),
    // showing medium is the default.
    QTest::newRow("marquise, medium by default")
        << marquise << 0
        << "weight: 0.83\nprice: 3320.0\nrefined: 0.87\nrange: 0.81-0.92\nratio: 2.00\n"
           "price-break: 0.90\n"
        << "";
    // Round takes no length, so no ratio line is printed. 1.0 ct × 5000 gives 5000.0, and the
    // lowercase "diamond" is expected to match the catalogue's "Diamond".
    QTest::newRow("round straddling 1.00")
        << QStringList{"weight", "--shape", "Round", "--stone",           "diamond", "--width",
                       "6.5",    "--depth", "3.9",   "--price-per-carat", "5000",    "--refined"}
        << 0 << "weight: 1.0\nprice: 5000.0\nrefined: 1.00\nrange: 0.94-1.06\nprice-break: 1.00\n"
        << "";
    // 13.6 / 4 = 3.40 falls beyond the table, so a warning goes to stderr. The run still succeeds
    // with exit 0, and with no price per carat the price is 0.0.
    QTest::newRow("ratio outside the table")
        << QStringList{"weight", "--shape", "Marquise", "--stone", "Diamond", "--length",
                       "13.6",   "--width", "4",        "--depth", "2.4",     "--refined"}
        << 0 << "weight: 0.73\nprice: 0.0\nrefined: 0.77\nrange: 0.72-0.82\nratio: 3.40\n"
        << "gemcalc: L/W 3.40 lies outside the table; the factor of 3.00 is used\n";
    // A coloured stone: GIA's oval 0.0020 × ((L + W) / 2)² × D × S.G., the range also holding
    // L × W × D × 0.0020 and S.G. 3.50-4.30, ±8 %.
    QTest::newRow("oval garnet, custom +6 %")
        << QStringList{"weight",  "--shape", "Oval",    "--stone", "Garnet",    "--length", "8.0",
                       "--width", "6.0",     "--depth", "4.0",     "--refined", "--adjust", "6"}
        << 0 << "weight: 1.63\nprice: 0.0\nrefined: 1.66\nrange: 1.30-1.94\nprice-break: 1.50\n"
        << "";

    // The strict number rule: the one line on standard error, exit 2, nothing computed.
    const QStringList stone{"weight",  "--shape", "Round",   "--stone", "Diamond",
                            "--width", "6.5",     "--depth", "3.9",     "--refined"};
    // Built in full rather than from `stone` because the width itself is the bad value.
    QTest::newRow("decimal comma")
        << QStringList{"weight",  "--shape", "Round",   "--stone", "Diamond",
                       "--width", "6,5",     "--depth", "3.9",     "--refined"}
        << 2 << ""
        << "gemcalc: --width: \"6,5\" is not a number\n";
    QTest::newRow("zero depth") << QStringList{"weight",  "--shape",  "Round", "--stone",
                                               "Diamond", "--width",  "6.5",   "--depth",
                                               "0",       "--refined"}
                                << 2 << ""
                                << "gemcalc: --depth: \"0\" must be positive\n";
    // The `--option=value` form lets a leading minus reach the value instead of being read as an
    // option.
    QTest::newRow("negative price per carat")
        << stone + QStringList{"--price-per-carat=-5"} << 2 << ""
        << "gemcalc: --price-per-carat: \"-5\" must be positive\n";
    QTest::newRow("adjust not a number") << stone + QStringList{"--adjust", "5%"} << 2 << ""
                                         << "gemcalc: --adjust: \"5%\" is not a number\n";
    QTest::newRow("adjust of -100 %") << stone + QStringList{"--adjust=-100"} << 2 << ""
                                      << "gemcalc: --adjust: \"-100\" must be above -100\n";
    QTest::newRow("unknown girdle")
        << stone + QStringList{"--girdle", "extremely-thick"} << 2 << ""
        << "gemcalc: --girdle: \"extremely-thick\" is not one of extremely-thin, thin, medium, "
           "slightly-thick, thick, very-thick\n";
    QTest::newRow("no stone") << QStringList{"weight", "--shape", "Round", "--width",
                                             "6.5",    "--depth", "3.9",   "--refined"}
                              << 2 << ""
                              << "gemcalc: missing --stone\n";
    // The `-` path is never read here; the clash between `--csv` and the stone options is rejected
    // first.
    QTest::newRow("a parcel with stone options")
        << QStringList{"weight", "--csv", "-", "--refined", "--girdle", "thick"} << 2 << ""
        << "gemcalc: --csv takes the stones from the file; give no other stone options\n";
    // Zero is accepted where a negative value is rejected, so "positive" in the rule above admits
    // 0 for this option.
    QTest::newRow("price per carat 0, the screen's default")
        << stone + QStringList{"--price-per-carat=0"} << 0
        << "weight: 1.0\nprice: 0.0\nrefined: 1.00\nrange: 0.94-1.06\nprice-break: 1.00\n"
        << "";
    // `--girdle` is only known together with `--refined`; without it the option parser rejects it
    // by name.
    QTest::newRow("girdle without --refined")
        << QStringList{"weight", "--shape", "Round", "--stone",  "Diamond", "--width",
                       "6.5",    "--depth", "3.9",   "--girdle", "thick"}
        << 2 << ""
        << "gemcalc: Unknown option 'girdle'.\n";
    // The plain estimate is still printed, with weight 0.0, before the refusal, and the exit code
    // is 1 rather than 2.
    QTest::newRow("stone without an S.G.")
        << QStringList{"weight",  "--shape", "Round",   "--stone", "Glass",
                       "--width", "6.5",     "--depth", "3.9",     "--refined"}
        << 1 << "weight: 0.0\nprice: 0.0\n"
        << "gemcalc: no refined estimate: the stone has no S.G. in the catalogue\n";
    // The refusal names its real reason, not a missing S.G.
    QTest::newRow("dimensions too large to round")
        << QStringList{"weight",  "--shape", "Round",   "--stone", "Diamond",
                       "--width", "99999",   "--depth", "99999",   "--refined"}
        << 1 << "weight: 6.0964576e+12\nprice: 0.0\n"
        << "gemcalc: no refined estimate: the dimensions give a weight too large to round\n";
    // An oval whose length 6.0 is below its width 6.1 is refused with exit 1 and nothing on
    // stdout.
    QTest::newRow("a check refuses the stone")
        << QStringList{"weight", "--shape", "Oval", "--stone", "Diamond", "--length",
                       "6.0",    "--width", "6.1",  "--depth", "3.9",     "--refined"}
        << 1 << ""
        << "Warning: Min.Dia. should not be more than Max.Dia.\n";
}

void tst_GemcalcRefined::refined()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // Added last so every row shares the test catalogue without repeating it.
    arguments << QStringLiteral("--catalogue") << m_catalogue;

    QProcess process;
    // GEMCALC_BINARY must be a string literal defined at build time, since QStringLiteral accepts
    // only literals.
    process.start(QStringLiteral(GEMCALC_BINARY), arguments);
    QVERIFY(process.waitForStarted());
    // Closing stdin means a child that reads standard input gets end of file instead of waiting
    // for input that never comes.
    process.closeWriteChannel();
    // waitForFinished gives up after its default 30 seconds and returns false, failing the row.
    QVERIFY(process.waitForFinished());
    // Both streams are read only after exit; the row compares them whole.
    const QString stdOut = QString::fromUtf8(process.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(stdOut, out);
    // A usage error adds the usage after its line.
    if (err.isEmpty())
        QVERIFY2(stdErr.isEmpty(), qPrintable(stdErr));
    else
        QVERIFY2(code == 2 ? stdErr.startsWith(err) : stdErr == err, qPrintable(stdErr));
    // Checked last, so a mismatch in the streams is reported first with stderr shown.
    QCOMPARE(process.exitCode(), code);
}

void tst_GemcalcRefined::parcel()
{
    const QString path = m_dir.filePath(QStringLiteral("parcel.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Five rows: two good ones matching the option cases above, one stone without an S.G., one
    // unknown girdle and one adjust of -100.
    file.write("shape,stone,length,width,depth,price-per-carat,girdle,adjust\n"
               "Round,Diamond,,6.5,3.9,5000,,\n"
               "Marquise,Diamond,10,5,3,4000,thick,\n"
               "Round,Glass,,6.5,3.9,,,\n"
               "Round,Diamond,,6.5,3.9,,extremely-thick,\n"
               "Round,Diamond,,6.5,3.9,,,-100\n");
    // Closing flushes the data to disk before gemcalc opens the file.
    file.close();

    QProcess process;
    process.start(QStringLiteral(GEMCALC_BINARY),
                  {"weight", "--csv", path, "--refined", "--catalogue", m_catalogue});
    QVERIFY(process.waitForStarted());
    QVERIFY(process.waitForFinished());
    // Each stone as with options: the estimator's figures, then the refined ones.
    QCOMPARE(
        QString::fromUtf8(process.readAllStandardOutput()),
        QStringLiteral(
            "shape,stone,length,width,depth,price-per-carat,girdle,adjust,weight,price,"
            "refined,range,ratio,price-breaks,error\n"
            "Round,Diamond,,6.5,3.9,5000,,,1.0,5000.0,1.00,0.94-1.06,,1.00,\n"
            "Marquise,Diamond,10,5,3,4000,thick,,0.83,3320.0,0.89,0.84-0.95,2.00,0.90,\n"
            "Round,Glass,,6.5,3.9,,,,,,,,,,no refined estimate: the stone has no S.G. in "
            "the catalogue\n"
            "Round,Diamond,,6.5,3.9,,extremely-thick,,,,,,,,\"girdle: \"\"extremely-thick\"\" "
            "is not one of extremely-thin, thin, medium, slightly-thick, thick, very-thick\"\n"
            "Round,Diamond,,6.5,3.9,,,-100,,,,,,,\"adjust: \"\"-100\"\" must be above -100\"\n"));
    // Any failing row makes the whole run exit 1, even though the good rows are still printed.
    QCOMPARE(process.exitCode(), 1);
}

// Runs the test with a QCoreApplication; the moc include below is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(tst_GemcalcRefined)
#include "tst_GemcalcRefined.moc"
