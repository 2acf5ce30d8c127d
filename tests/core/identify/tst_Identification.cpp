#include "core/catalogue/Catalogue.h"
#include "core/catalogue/StoneOptics.h"
#include "core/identify/Identification.h"

#include <QObject>
#include <QTest>

#include <cmath>

using namespace Identification;

Q_DECLARE_METATYPE(Identification::Input)

namespace {

Input readings(QList<double> ri, std::optional<double> sg = {},
               std::optional<OpticCharacter> optic = {})
{
    Input input;
    input.refractiveIndices = ri;
    input.sg = sg;
    input.opticCharacter = optic;
    return input;
}

Gemstone stone(const QString& id, const QString& name, const QString& sg, const QString& riMin,
               const QString& riMax)
{
    Gemstone s;
    s.StoneID = id;
    s.StoneName = name;
    s.SgRange = sg;
    s.RiMin = riMin;
    s.RiMax = riMax;
    s.HardnessMin = QStringLiteral("7");
    s.HardnessMax = QStringLiteral("8");
    return s;
}

} // namespace

// Ranks the shipped catalogue with its optical data, as the screens and gemcalc do.
class tst_Identification : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void textbookStones_data();
    void textbookStones();
    void diamondByDimensionsAlone();
    void contradictoryInputsStillRank();
    void overTheLimitMatchesOnlyStonesAboveIt();
    void missingFiguresAreNeutralAndTiesKeepCatalogueOrder();
    void hydrostaticWindowFollowsTheWeighings();
    void unusableInputs_data();
    void unusableInputs();
    void shippedOpticsCoverTheCatalogue();

private:
    QString speciesOf(const Candidate& c) const;

    Catalogue m_catalogue;
    OpticsTable m_optics;
    std::vector<PreparedStone> m_prepared;
};

void tst_Identification::initTestCase()
{
    m_prepared = prepare(m_catalogue.gemstones(), m_optics);
    QCOMPARE(m_prepared.size(), std::size_t(m_catalogue.gemstones().size()));
}

QString tst_Identification::speciesOf(const Candidate& c) const
{
    const Gemstone& s = m_catalogue.gemstones().at(c.row);
    const StoneOptics* o = m_optics.find(s.StoneID, s.StoneName);
    return o ? o->species : QString();
}

void tst_Identification::textbookStones_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<QString>("species");
    QTest::addColumn<int>("within"); // 1: first; 3: look-alikes the properties cannot separate

    const auto uni = OpticCharacter::Uniaxial;
    const auto bi = OpticCharacter::Biaxial;
    const auto iso = OpticCharacter::Isotropic;
    QTest::newRow("corundum") << readings({1.762, 1.770}, 4.00, uni) << "Corundum" << 1;
    QTest::newRow("beryl (emerald)") << readings({1.577, 1.583}, 2.72, uni) << "Beryl" << 1;
    QTest::newRow("quartz") << readings({1.544, 1.553}, 2.65, uni) << "Quartz" << 1;
    QTest::newRow("spinel") << readings({1.718}, 3.60, iso) << "Spinel" << 1;
    QTest::newRow("topaz") << readings({1.610, 1.619}, 3.53, bi) << "Topaz" << 1;
    QTest::newRow("tourmaline") << readings({1.624, 1.644}, 3.06, uni) << "Tourmaline" << 1;
    QTest::newRow("peridot") << readings({1.654, 1.690}, 3.34, bi) << "Peridot" << 1;
    QTest::newRow("pyrope") << readings({1.746}, 3.78, iso) << "Garnet" << 1;
    QTest::newRow("almandine") << readings({1.790}, 4.10, iso) << "Garnet" << 1;
    QTest::newRow("spessartine over the limit") << readings({1.82}, 4.15, iso) << "Garnet" << 1;
    Input moissanite = readings({1.9}, 3.22, uni);
    moissanite.birefringence = 0.043;
    QTest::newRow("moissanite") << moissanite << "Moissanite" << 1;
    QTest::newRow("cubic zirconia") << readings({2.0}, 5.80, iso) << "Cubic zirconia" << 1;
    Input diamond = readings({1.85}, 3.52, iso);
    diamond.hardness = 10;
    QTest::newRow("diamond over the limit") << diamond << "Diamond" << 1;
    Input hydro = readings({1.718}, {}, iso);
    hydro.hydrostatic = Hydrostatic{3.60, 2.60};
    QTest::newRow("spinel, hydrostatic") << hydro << "Spinel" << 1;
    Input heavy;
    heavy.hydrostatic = Hydrostatic{5.80, 4.80};
    QTest::newRow("hydrostatic alone") << heavy << "Cubic zirconia" << 1;
    // Biaxial chrysoberyl against uniaxial corundum at the same S.G. range's edge.
    QTest::newRow("chrysoberyl") << readings({1.746, 1.755}, 3.73, bi) << "Chrysoberyl" << 1;
    // Without the polariscope, quartz and iolite overlap in R.I. and S.G.
    QTest::newRow("quartz, no optic character") << readings({1.544, 1.553}, 2.65) << "Quartz" << 3;
}

void tst_Identification::textbookStones()
{
    QFETCH(Input, input);
    QFETCH(QString, species);
    QFETCH(int, within);
    const std::vector<Candidate> ranked = rank(input, m_prepared);
    QStringList top;
    for (int i = 0; i < within; ++i)
        top << speciesOf(ranked.at(std::size_t(i)));
    QVERIFY2(top.contains(species),
             qPrintable(top.join(", ") +
                        " / first: " + m_catalogue.gemstones().at(ranked.front().row).StoneName));
}

void tst_Identification::diamondByDimensionsAlone()
{
    // 1.00 ct round of 6.50 x 3.90 mm: S.G. 3.18 with the other species' factor, 3.50 with
    // diamond's.
    Input input;
    input.dimensions = DimensionMeasurement{ShapeType::Round, 0, 6.50f, 3.90f, 1.00f};
    const std::vector<Candidate> ranked = rank(input, m_prepared);
    for (const Candidate& c : ranked) {
        const Gemstone& s = m_catalogue.gemstones().at(c.row);
        const StoneOptics* o = m_optics.find(s.StoneID, s.StoneName);
        if (o && o->origin == u"natural") {
            QCOMPARE(s.StoneName, QStringLiteral("Diamond"));
            QCOMPARE(c.judgement(Property::DimensionSg).agreement, Agreement::Agree);
            QVERIFY(std::abs(c.judgement(Property::DimensionSg).measured - 3.504) < 0.001);
            break;
        }
    }
    QCOMPARE(m_catalogue.gemstones().at(ranked.front().row).StoneName, QStringLiteral("Diamond"));
}

void tst_Identification::contradictoryInputsStillRank()
{
    // Quartz's R.I., corundum's S.G., a diamond's hardness and a singly refractive stone.
    Input input = readings({1.544, 1.553}, 4.00, OpticCharacter::Isotropic);
    input.hardness = 10;
    input.birefringence = 0.2;
    const std::vector<Candidate> ranked = rank(input, m_prepared);
    QCOMPARE(ranked.size(), m_prepared.size());
    for (const Candidate& c : ranked) {
        QVERIFY(c.score >= 0 && c.score <= 100);
        QVERIFY(std::isfinite(c.score));
    }
    QVERIFY(ranked.front().score > 0);
    QVERIFY(!ranked.front().disagreements().isEmpty());
    QVERIFY(ranked.front().score < 90);
}

void tst_Identification::overTheLimitMatchesOnlyStonesAboveIt()
{
    const QList<Gemstone> stones{stone("1", "Low", "3.0-3.1", "1.54", "1.55"),
                                 stone("2", "Edge", "3.0-3.1", "1.78", "1.805"),
                                 stone("3", "High", "3.0-3.1", "1.90", "2.00"),
                                 stone("4", "Reaching", "3.0-3.1", "1.79", "1.82")};
    const OpticsTable none{QHash<QString, StoneOptics>{}};
    const std::vector<Candidate> ranked = rank(readings({1.95}), prepare(stones, none));
    QCOMPARE(ranked[0].row, 2);
    QCOMPARE(ranked[1].row, 3); // ties keep catalogue order
    QCOMPARE(ranked[0].score, ranked[1].score);
    QCOMPARE(ranked[0].judgement(Property::RefractiveIndex).agreement, Agreement::Agree);
    QCOMPARE(ranked[2].row, 1);
    QCOMPARE(ranked[2].judgement(Property::RefractiveIndex).agreement, Agreement::Agree);
    QVERIFY(ranked[2].score < ranked[1].score);
    QCOMPARE(ranked[3].judgement(Property::RefractiveIndex).agreement, Agreement::Disagree);
}

void tst_Identification::missingFiguresAreNeutralAndTiesKeepCatalogueOrder()
{
    const QList<Gemstone> stones{stone("1", "NoOptics", "2.6-2.7", "1.54", "1.55"),
                                 stone("2", "Uniaxial", "2.6-2.7", "1.54", "1.55"),
                                 stone("3", "Biaxial", "2.6-2.7", "1.54", "1.55"),
                                 stone("4", "Twin", "2.6-2.7", "1.54", "1.55")};
    StoneOptics uni;
    uni.stoneId = "2";
    uni.stoneName = "Uniaxial";
    uni.opticCharacter = OpticCharacter::Uniaxial;
    StoneOptics bi = uni;
    bi.stoneId = "3";
    bi.stoneName = "Biaxial";
    bi.opticCharacter = OpticCharacter::Biaxial;
    StoneOptics wrongName = uni;
    wrongName.stoneId = "4"; // id of another stone: not used
    const OpticsTable optics{{{"2", uni}, {"3", bi}, {"4", wrongName}}};

    Input input = readings({1.545}, 2.65, OpticCharacter::Uniaxial);
    const std::vector<Candidate> ranked = rank(input, prepare(stones, optics));
    // No optic figure counts neither way: the score is the other properties' alone, so the two
    // stones without one tie and keep catalogue order, below the stone that also agrees on it
    // and above the one that disagrees.
    QCOMPARE(ranked[0].row, 1);
    QCOMPARE(ranked[1].row, 0);
    QCOMPARE(ranked[2].row, 3);
    QCOMPARE(ranked[1].score, ranked[2].score);
    QCOMPARE(ranked[1].judgement(Property::OpticCharacter).agreement, Agreement::NotJudged);
    QCOMPARE(ranked[1].judgement(Property::RefractiveIndex).agreement, Agreement::Agree);
    QCOMPARE(ranked[3].row, 2);
    QCOMPARE(ranked[3].disagreements(), QStringList{"Optic character"});

    const std::vector<Candidate> nothing = rank(Input{}, prepare(stones, optics));
    for (std::size_t i = 0; i < nothing.size(); ++i) {
        QCOMPARE(nothing[i].row, int(i));
        QCOMPARE(nothing[i].score, 0.0);
    }
}

void tst_Identification::hydrostaticWindowFollowsTheWeighings()
{
    // 4.00 ct in air, 3.00 in water: S.G. 4.00, window 0.005 * 7 / 1 = 0.035. A stone ending
    // 0.03 below agrees; one 0.06 below is near.
    const QList<Gemstone> stones{stone("1", "Close", "3.90-3.97", "1.5", "1.6"),
                                 stone("2", "Nearby", "3.90-3.94", "1.5", "1.6"),
                                 stone("3", "Far", "3.00-3.10", "1.5", "1.6")};
    const OpticsTable none{QHash<QString, StoneOptics>{}};
    Input input;
    input.hydrostatic = Hydrostatic{4.00, 3.00};
    const std::vector<Candidate> ranked = rank(input, prepare(stones, none));
    QCOMPARE(ranked[0].judgement(Property::HydrostaticSg).agreement, Agreement::Agree);
    QCOMPARE(ranked[0].judgement(Property::HydrostaticSg).measured, 4.0);
    QCOMPARE(ranked[1].judgement(Property::HydrostaticSg).agreement, Agreement::Near);
    QCOMPARE(ranked[2].judgement(Property::HydrostaticSg).agreement, Agreement::Disagree);
}

void tst_Identification::unusableInputs_data()
{
    QTest::addColumn<Input>("input");
    Input water;
    water.hydrostatic = Hydrostatic{2.0, 2.0};
    QTest::newRow("water not below air") << water;
    Input zero;
    zero.dimensions = DimensionMeasurement{ShapeType::Oval, 8, 6, 0, 1};
    QTest::newRow("zero depth") << zero;
    QTest::newRow("three readings") << readings({1.5, 1.6, 1.7});
    Input nan = readings({std::nan("")});
    QTest::newRow("not a number") << nan;
}

void tst_Identification::unusableInputs()
{
    QFETCH(Input, input);
    QVERIFY(!inputProblem(input).isEmpty());
    const std::vector<Candidate> ranked = rank(input, m_prepared);
    QCOMPARE(ranked.size(), m_prepared.size());
    QCOMPARE(ranked.front().score, 0.0);
}

void tst_Identification::shippedOpticsCoverTheCatalogue()
{
    // Every catalogue stone has its row, written for the same name, with sound figures.
    for (const Gemstone& s : m_catalogue.gemstones()) {
        const StoneOptics* o = m_optics.find(s.StoneID, s.StoneName);
        QVERIFY2(o, qPrintable(s.StoneID + " " + s.StoneName));
        QVERIFY(!o->species.isEmpty());
        QVERIFY2(QStringList({"natural", "synthetic", "imitation", "treated", "cultured"})
                     .contains(o->origin),
                 qPrintable(o->origin));
        QVERIFY(!o->sources.isEmpty());
        if (o->birefringenceMin)
            QVERIFY(*o->birefringenceMin <= *o->birefringenceMax);
        QVERIFY(o->opticSign.isEmpty() || o->opticSign == u"+" || o->opticSign == u"-");
    }
    QCOMPARE(m_optics.rows().size(), m_catalogue.gemstones().size());
}

QTEST_GUILESS_MAIN(tst_Identification)

#include "tst_Identification.moc"
