/*
 * Tests the checks that Identification applies to an Input before ranking, and the S.G. tolerance
 * those checks feed. inputProblem returns an empty QString for a usable input and otherwise a
 * message, which some rows compare word for word. rank still returns one Candidate per prepared
 * stone for a refused input, but with a front score of 0. The ranking tests share m_prepared, the
 * whole catalogue prepared once in initTestCase. The hydrostatic test instead prepares two stones
 * of its own against an empty optics table, so only their S.G. ranges can decide the order.
 */
#include "IdentificationTestInputs.h"

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/StoneOptics.h"
#include "core/identify/Identification.h"

#include <QObject>
#include <QTest>

#include <cmath>

using namespace Identification;

// The readings identification refuses, and the window each measurement is judged within.
class tst_IdentificationInput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other slots, so every ranking test reads the same m_prepared.
    void initTestCase();
    void hydrostaticWindowFollowsTheBalance_data();
    void hydrostaticWindowFollowsTheBalance();
    void typedSgGetsTheWeighingsTolerance();
    void unusableInputs_data();
    void unusableInputs();
    void impossibleReadings_data();
    void impossibleReadings();
    void possibleReadingsPass_data();
    void possibleReadingsPass();

private:
    Catalogue m_catalogue;
    OpticsTable m_optics;
    // Built from m_catalogue and m_optics in initTestCase; each rank call here reads it and never
    // changes it.
    std::vector<PreparedStone> m_prepared;
};

void tst_IdentificationInput::initTestCase()
{
    m_prepared = prepare(m_catalogue.gemstones(), m_optics);
}

void tst_IdentificationInput::hydrostaticWindowFollowsTheBalance_data()
{
    QTest::addColumn<double>("resolution");
    QTest::addColumn<int>("close");  // agreement of a range ending 0.03 below
    QTest::addColumn<int>("nearby"); // and 0.06 below

    // 4.00 ct in air, 3.00 in water: S.G. 4.00, window resolution * 7 / 1.
    QTest::newRow("default 0.01 ct: window 0.07")
        << defaultBalanceResolution << int(Agreement::Agree) << int(Agreement::Agree);
    // With a window of 0.035, Close's top of 3.97 lies 0.03 below 4.00, inside the window, and
    // agrees. Nearby's 3.94 lies 0.06 below, outside it, and comes out only Near. At 0.001 both
    // lie outside the 0.007 window and disagree; at 0.01 both lie inside 0.07.
    QTest::newRow("0.005 ct: window 0.035")
        << 0.005 << int(Agreement::Agree) << int(Agreement::Near);
    QTest::newRow("0.001 ct: window 0.007")
        << 0.001 << int(Agreement::Disagree) << int(Agreement::Disagree);
}

void tst_IdentificationInput::hydrostaticWindowFollowsTheBalance()
{
    QFETCH(double, resolution);
    QFETCH(int, close);
    QFETCH(int, nearby);
    // The two stones differ only in the top of their S.G. range, so the hydrostatic judgement
    // alone separates them.
    const QList<Gemstone> stones{stone("1", "Close", "3.90-3.97", "1.5", "1.6"),
                                 stone("2", "Nearby", "3.90-3.94", "1.5", "1.6")};
    // An empty optics table keeps catalogue optics out of the preparation.
    const OpticsTable none{QHash<QString, StoneOptics>{}};
    Input input;
    input.hydrostatic = Hydrostatic{4.00, 3.00};
    input.balanceResolution = resolution;
    // Pins the default so that the first row's label, a window of 0.07, stays true.
    QCOMPARE(defaultBalanceResolution, 0.01);
    // Confirms the window each row's label claims before the judgements are checked against it.
    QVERIFY(std::abs(hydrostaticWindow(4.00, 3.00, resolution) - 7 * resolution) < 1e-12);
    const std::vector<Candidate> ranked = rank(input, prepare(stones, none));
    // Close, row 0 of the list, ranks first, so ranked[1] is Nearby; the measured S.G. is 4.00 /
    // (4.00 − 3.00) = 4.0.
    QCOMPARE(ranked[0].row, 0);
    QCOMPARE(ranked[0].judgement(Property::HydrostaticSg).measured, 4.0);
    QCOMPARE(int(ranked[0].judgement(Property::HydrostaticSg).agreement), close);
    QCOMPARE(int(ranked[1].judgement(Property::HydrostaticSg).agreement), nearby);

    Input zero = input;
    // A balance resolution of zero is refused as an input problem.
    zero.balanceResolution = 0;
    QVERIFY(!inputProblem(zero).isEmpty());
}

void tst_IdentificationInput::typedSgGetsTheWeighingsTolerance()
{
    // 1.600 ct in air, 1.177 in water: S.G. 3.78. Typed with the stone's weight, the same S.G.
    // gets the same window and the same judgement.
    Input weighed;
    weighed.hydrostatic = Hydrostatic{1.600, 1.177};
    // 1.600 / 0.423 ≈ 3.78, the S.G. the weighings give.
    const double sg = 1.600 / (1.600 - 1.177);
    Input typed;
    typed.sg = sg;
    typed.weight = 1.600;
    // With balanceResolution left unset, a typed S.G. plus its weight gets the same tolerance as
    // the weighings at the 0.01 default.
    QVERIFY(std::abs(typedSgTolerance(typed) - hydrostaticWindow(1.600, 1.177, 0.01)) < 1e-9);
    typed.balanceResolution = weighed.balanceResolution = 0.001;
    // Lowering both resolutions to 0.001 narrows both tolerances alike.
    QVERIFY(std::abs(typedSgTolerance(typed) - hydrostaticWindow(1.600, 1.177, 0.001)) < 1e-9);
    const std::vector<Candidate> a = rank(weighed, m_prepared);
    const std::vector<Candidate> b = rank(typed, m_prepared);
    // Both inputs rank the full m_prepared, so the lists have equal length; each row and score
    // must match position by position.
    for (std::size_t i = 0; i < a.size(); ++i) {
        QCOMPARE(a[i].row, b[i].row);
        QVERIFY(sameScore(a[i].score, b[i].score));
    }
    // The dimensions' weight serves as well; without any weight the S.G. keeps its two decimals.
    Input measured = typed;
    measured.weight.reset();
    // Without a weight the tolerance falls back to the fixed typedSgWindow.
    QCOMPARE(typedSgTolerance(measured), typedSgWindow);
    // The weight comes from the dimension measurement as a float, hence the looser 1e-6 bound.
    measured.dimensions = DimensionMeasurement{ShapeType::Round, 0, 6.5f, 3.9f, 1.600f};
    QVERIFY(std::abs(typedSgTolerance(measured) - hydrostaticWindow(1.600, 1.177, 0.001)) < 1e-6);
    // A weight alone is no property to rank by.
    Input weightOnly;
    weightOnly.weight = 1.0;
    // Setting only a weight still leaves the input empty.
    QVERIFY(weightOnly.isEmpty());
}

void tst_IdentificationInput::unusableInputs_data()
{
    QTest::addColumn<Input>("input");
    Input water;
    // Equal weights in air and water leave no difference to divide by.
    water.hydrostatic = Hydrostatic{2.0, 2.0};
    QTest::newRow("water not below air") << water;
    Input zero;
    zero.dimensions = DimensionMeasurement{ShapeType::Oval, 8, 6, 0, 1};
    QTest::newRow("zero depth") << zero;
    // Three R.I. readings are more than the input accepts.
    QTest::newRow("three readings") << readings({1.5, 1.6, 1.7});
    Input nan = readings({std::nan("")});
    QTest::newRow("not a number") << nan;
}

void tst_IdentificationInput::unusableInputs()
{
    QFETCH(Input, input);
    // Each of these is refused with some message.
    QVERIFY(!inputProblem(input).isEmpty());
    const std::vector<Candidate> ranked = rank(input, m_prepared);
    // Ranking still lists every prepared stone, but the best score is 0, so none is favoured.
    QCOMPARE(ranked.size(), m_prepared.size());
    QCOMPARE(ranked.front().score, 0.0);
}

void tst_IdentificationInput::impossibleReadings_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<QString>("message");

    QTest::newRow("R.I. 3.5") << readings({3.5})
                              << "An R.I. of 3.500 cannot be: readings lie between 1.30 and 3.30 "
                                 "(above 1.81, give \"over the limit\" or a reflectance meter's "
                                 "value).";
    QTest::newRow("R.I. 0.5") << readings({0.5})
                              << "An R.I. of 0.500 cannot be: readings lie between 1.30 and 3.30 "
                                 "(above 1.81, give \"over the limit\" or a reflectance meter's "
                                 "value).";
    // Over the limit with two readings is refused; with one reading it passes in
    // possibleReadingsPass.
    Input otlTwo = readings({1.6, 1.7});
    otlTwo.overTheLimit = true;
    QTest::newRow("OTL with two readings")
        << otlTwo << "Over the limit leaves room for one R.I. reading only.";
    QTest::newRow("S.G. 25") << readings({}, 25.0)
                             << "An S.G. of 25.00 cannot be: gems lie between 1.00 and 8.00.";
    QTest::newRow("S.G. 0.8") << readings({}, 0.8)
                              << "An S.G. of 0.80 cannot be: gems lie between 1.00 and 8.00.";
    Input hydro;
    // 1.00 / (1.00 − 0.98) = 50, outside 1.00 to 8.00.
    hydro.hydrostatic = Hydrostatic{1.00, 0.98};
    QTest::newRow("hydrostatic S.G. 50")
        << hydro
        << "The weights in air and in water give an S.G. of 50.00, which cannot be: gems lie "
           "between 1.00 and 8.00. Check the weighings.";
    Input hard;
    hard.hardness = 15;
    QTest::newRow("hardness 15") << hard
                                 << "A hardness of 15 cannot be: the Mohs scale runs from 1 to 10.";
    Input soft;
    soft.hardness = 0.5;
    QTest::newRow("hardness 0.5")
        << soft << "A hardness of 0.5 cannot be: the Mohs scale runs from 1 to 10.";
    Input biref = readings({1.544});
    biref.birefringence = 0.5;
    QTest::newRow("birefringence 0.5")
        << biref << "A birefringence of 0.500 cannot be: no gem exceeds 0.30.";
    // readings takes R.I. values, an optional S.G. and an optic character.
    Input isoBiref = readings({1.718}, {}, OpticCharacter::Isotropic);
    isoBiref.birefringence = 0.009;
    QTest::newRow("isotropic with a birefringence")
        << isoBiref << "An isotropic stone has no birefringence: 0.009 was given.";
    QTest::newRow("isotropic with two R.I.s")
        << readings({1.718, 1.760}, {}, OpticCharacter::Isotropic)
        << "An isotropic stone gives one R.I.: the readings 1.718 and 1.760 differ.";
    // The pair's difference is 1.553 − 1.544 = 0.009; a given 0.040 disagrees with it.
    Input mismatch = readings({1.544, 1.553});
    mismatch.birefringence = 0.040;
    QTest::newRow("birefringence against the pair")
        << mismatch
        << "The birefringence 0.040 does not match the difference of the R.I. readings, 0.009.";
}

void tst_IdentificationInput::impossibleReadings()
{
    QFETCH(Input, input);
    QFETCH(QString, message);
    // The message must match exactly, wording and decimals included.
    QCOMPARE(inputProblem(input), message);
    // Nothing is ranked on it.
    QCOMPARE(rank(input, m_prepared).front().score, 0.0);
}

void tst_IdentificationInput::possibleReadingsPass_data()
{
    QTest::addColumn<Input>("input");
    // The ends of every range, and the neighbours of the refusals above.
    QTest::newRow("R.I. 1.30 and 3.30") << readings({1.30, 3.30});
    // 3.22 lies inside the 1.30 to 3.30 range, as a reflectance meter's value would.
    QTest::newRow("haematite by reflectance") << readings({3.22});
    Input otl = readings({1.76});
    otl.overTheLimit = true;
    QTest::newRow("one edge and one over the limit") << otl;
    QTest::newRow("S.G. 1.00") << readings({}, 1.00);
    QTest::newRow("S.G. 8.00") << readings({}, 8.00);
    Input hydro;
    hydro.hydrostatic = Hydrostatic{7.0, 6.0};
    // 7.0 / (7.0 − 6.0) = 7, inside the S.G. range.
    QTest::newRow("hydrostatic S.G. 7") << hydro;
    Input hardness;
    hardness.hardness = 10;
    QTest::newRow("hardness 10") << hardness;
    Input rutile = readings({});
    // 0.287 lies just under the 0.30 ceiling.
    rutile.birefringence = 0.287;
    QTest::newRow("synthetic rutile's birefringence") << rutile;
    Input pair = readings({1.544, 1.553});
    // 0.012 is 0.003 from the pair's 0.009.
    pair.birefringence = 0.012;
    QTest::newRow("birefringence within 0.005 of the pair") << pair;
    Input iso = readings({1.718, 1.720}, {}, OpticCharacter::Isotropic);
    // The readings differ by 0.002 and the birefringence matches, so the isotropic character is
    // accepted, where a 0.009 birefringence is refused.
    iso.birefringence = 0.002;
    QTest::newRow("isotropic within the resolution") << iso;
}

void tst_IdentificationInput::possibleReadingsPass()
{
    QFETCH(Input, input);
    // An acceptable input yields the empty string, not just a short message.
    QCOMPARE(inputProblem(input), QString());
}

QTEST_GUILESS_MAIN(tst_IdentificationInput)

#include "tst_IdentificationInput.moc"
