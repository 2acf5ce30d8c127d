#include "IdentificationTestInputs.h"

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/StoneOptics.h"
#include "core/identify/Identification.h"
#include "core/identify/StoneRanker.h"

#include <QObject>
#include <QSet>
#include <QTest>

#include <cmath>

using namespace Identification;

namespace {

Input seen(Input input, QList<ColourFamily> colours, QList<OpticalPhenomenon> phenomena = {})
{
    input.colours = colours;
    input.phenomena = phenomena;
    return input;
}

// Five stones whose figures reach every branch of the scoring: two varieties of one species (one
// with a colour-change phenomenon), a singly refractive stone, an aggregate with a wide range and
// a stone the optical data does not know.
std::vector<PreparedStone> pinnedStones()
{
    const QList<Gemstone> stones{stone("1", "Blue", "3.95-4.05", "1.762", "1.770"),
                                 stone("2", "Changing", "3.95-4.05", "1.760", "1.772"),
                                 stone("3", "Single", "3.58-3.61", "1.712", "1.720"),
                                 stone("4", "Grains", "2.90-3.40", "1.60", "1.69"),
                                 stone("5", "Unknown", "2.60-2.70", "1.54", "1.55")};
    StoneOptics blue;
    blue.stoneId = "1";
    blue.stoneName = "Blue";
    blue.species = "Kind";
    blue.opticCharacter = OpticCharacter::Uniaxial;
    blue.birefringenceMin = 0.008;
    blue.birefringenceMax = 0.009;
    blue.colours = {ColourFamily::Blue, ColourFamily::Violet};
    blue.tradeRank = 2;
    StoneOptics changing = blue;
    changing.stoneId = "2";
    changing.stoneName = "Changing";
    changing.colours = {ColourFamily::Green, ColourFamily::Red, ColourFamily::Blue};
    changing.phenomena = {OpticalPhenomenon::ColourChange};
    changing.tradeRank = 5;
    StoneOptics single;
    single.stoneId = "3";
    single.stoneName = "Single";
    single.species = "Other";
    single.opticCharacter = OpticCharacter::Isotropic;
    single.colours = {ColourFamily::Red, ColourFamily::Pink, ColourFamily::Blue};
    StoneOptics grains;
    grains.stoneId = "4";
    grains.stoneName = "Grains";
    grains.species = "Grains";
    grains.opticCharacter = OpticCharacter::Aggregate;
    grains.colours = {ColourFamily::Green, ColourFamily::White};
    grains.origin = "synthetic";
    return prepare(stones,
                   OpticsTable{{{"1", blue}, {"2", changing}, {"3", single}, {"4", grains}}});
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
    void textbookVarieties_data();
    void textbookVarieties();
    void withoutAColourCorundumRecordsCorundum();
    void overlappingRangesTie();
    void narrowConstantsTellMore();
    void impliedBirefringenceCountsAgainstSinglyRefractive();
    void colourNeverRulesOut();
    void diamondByDimensionsAlone();
    void contradictoryInputsStillRank();
    void overTheLimitMatchesOnlyStonesAboveIt();
    void missingFiguresAreUnknownAndTiesKeepCatalogueOrder();
    void aWideRangeHoldingTheReadingBeatsANarrowOneFarOff_data();
    void aWideRangeHoldingTheReadingBeatsANarrowOneFarOff();
    void pyropeAheadOfHessonite_data();
    void pyropeAheadOfHessonite();
    void equalScoresGoNaturalThenByTrade();
    void rankerNeverCutsATie();
    void speciesFoldTheirVarieties();
    void missingBirefringenceIsNoAgreement();
    void shippedOpticsCoverTheCatalogue();
    void tradeColumn();
    void rankingIsPinned_data();
    void rankingIsPinned();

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
    QTest::newRow("spessartine at the limit") << readings({1.81}, 4.15, iso) << "Garnet" << 1;
    Input moissanite = readings({}, 3.22, uni);
    moissanite.overTheLimit = true;
    moissanite.birefringence = 0.043;
    QTest::newRow("moissanite") << moissanite << "Moissanite" << 1;
    Input cz = readings({}, 5.80, iso);
    cz.overTheLimit = true;
    QTest::newRow("cubic zirconia") << cz << "Cubic zirconia" << 1;
    Input diamond = readings({}, 3.52, iso);
    diamond.overTheLimit = true;
    diamond.hardness = 10;
    QTest::newRow("diamond over the limit") << diamond << "Diamond" << 1;
    // A reflectance meter's reading above the limit is a number like any other.
    QTest::newRow("diamond, reflectance") << readings({2.417}, 3.52) << "Diamond" << 1;
    QTest::newRow("cubic zirconia, reflectance") << readings({2.16}, 5.80) << "Cubic zirconia" << 1;
    // Cut to diamond proportions and measured with the gauge: the weight of a 6.50 x 3.90 mm
    // round brilliant of each (diamond factor 0.001732 x S.G.), and the R.I.
    const auto brilliant = [](float weight, QList<double> ri, bool overTheLimit) {
        Input input = readings(ri, {}, OpticCharacter::Isotropic);
        input.dimensions = DimensionMeasurement{ShapeType::Round, 0, 6.50f, 3.90f, weight};
        input.overTheLimit = overTheLimit;
        return input;
    };
    QTest::newRow("diamond from dimensions, OTL") << brilliant(1.00f, {}, true) << "Diamond" << 1;
    QTest::newRow("CZ from dimensions, OTL") << brilliant(1.65f, {}, true) << "Cubic zirconia" << 1;
    QTest::newRow("CZ from dimensions, reflectance")
        << brilliant(1.65f, {2.16}, false) << "Cubic zirconia" << 1;
    QTest::newRow("YAG from dimensions") << brilliant(1.29f, {1.833}, false) << "YAG" << 1;
    QTest::newRow("GGG from dimensions") << brilliant(2.01f, {1.97}, false) << "GGG" << 1;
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

void tst_Identification::textbookVarieties_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<QString>("first");

    // Constants as the references print them (GIA; Webster): each variety shares its species'
    // R.I. and S.G., and only the colour or phenomenon names it.
    using C = ColourFamily;
    using P = OpticalPhenomenon;
    const auto uni = OpticCharacter::Uniaxial;
    const auto bi = OpticCharacter::Biaxial;
    const auto iso = OpticCharacter::Isotropic;
    const Input corundum = readings({1.762, 1.770}, 4.00, uni);
    QTest::newRow("ruby") << seen(corundum, {C::Red}) << "Ruby";
    QTest::newRow("blue sapphire") << seen(corundum, {C::Blue}) << "Sapphire";
    QTest::newRow("padparadscha") << seen(corundum, {C::Pink, C::Orange})
                                  << "Padparadscha Sapphire";
    QTest::newRow("star sapphire") << seen(corundum, {C::Blue}, {P::Asterism}) << "Star Sapphire";
    QTest::newRow("star ruby") << seen(corundum, {C::Red}, {P::Asterism}) << "Star Ruby";
    const Input beryl = readings({1.577, 1.583}, 2.72, uni);
    QTest::newRow("emerald") << seen(beryl, {C::Green}) << "Emerald";
    QTest::newRow("aquamarine") << seen(readings({1.570, 1.575}, 2.69, uni), {C::Blue})
                                << "Aquamarine";
    QTest::newRow("morganite") << seen(readings({1.585, 1.594}, 2.80, uni), {C::Pink})
                               << "Morganite";
    const Input quartz = readings({1.544, 1.553}, 2.65, uni);
    QTest::newRow("amethyst") << seen(quartz, {C::Violet}) << "Amethyst";
    QTest::newRow("citrine") << seen(quartz, {C::Yellow}) << "Citrine";
    const Input grossular = readings({1.742}, 3.60, iso);
    QTest::newRow("tsavorite") << seen(grossular, {C::Green}) << "Tsavorite";
    QTest::newRow("hessonite") << seen(grossular, {C::Orange}) << "Hessonite";
    QTest::newRow("tanzanite") << seen(readings({1.691, 1.700}, 3.35, bi), {C::Blue, C::Violet})
                               << "Tanzanite";
    const Input chrysoberyl = readings({1.746, 1.755}, 3.73, bi);
    QTest::newRow("alexandrite") << seen(chrysoberyl, {C::Green, C::Red}, {P::ColourChange})
                                 << "Alexandrite";
    QTest::newRow("cat's-eye chrysoberyl")
        << seen(chrysoberyl, {C::Yellow}, {P::Chatoyancy}) << "Cat's Eye Chrysoberyl";
    // A cabochon: one spot reading, and the polariscope stays light.
    Input jadeite = seen(readings({1.66}, 3.34, OpticCharacter::Aggregate), {C::Green});
    jadeite.spotReading = true;
    QTest::newRow("jadeite by spot R.I.") << jadeite << "Jadeite";
    // Spinel's own constant; isotropic, as taaffeite (1.717-1.730, red to purple) was told from
    // spinel by its double refraction.
    QTest::newRow("spinel, one R.I. 1.718 and red")
        << seen(readings({1.718}, {}, iso), {C::Red}) << "Spinel";
    // An oval 8 x 6 x 4 mm of 1.04 ct (S.G. 2.65 with the coloured-stone factor) and quartz's
    // own R.I.: quartz ahead of scapolite (1.536-1.596, birefringence 0.004-0.037).
    Input oval = seen(readings({1.544, 1.553}), {C::Colourless});
    oval.dimensions = DimensionMeasurement{ShapeType::Oval, 8.0f, 6.0f, 4.0f, 1.04f};
    QTest::newRow("quartz, S.G. from dimensions") << oval << "Rock Crystal";
}

void tst_Identification::textbookVarieties()
{
    QFETCH(Input, input);
    QFETCH(QString, first);
    QVERIFY(inputProblem(input).isEmpty());
    const std::vector<Candidate> ranked = rank(input, m_prepared);
    QStringList top;
    for (std::size_t i = 0; i < 5; ++i)
        top << m_catalogue.gemstones().at(ranked[i].row).StoneName +
                   QStringLiteral(" %1").arg(ranked[i].score, 0, 'f', 1);
    QVERIFY2(m_catalogue.gemstones().at(ranked.front().row).StoneName == first,
             qPrintable(top.join(", ")));
    QVERIFY(ranked.front().score <= 100.0);
}

void tst_Identification::withoutAColourCorundumRecordsCorundum()
{
    // Ruby's constants and nothing else: its varieties tie, and the verdict is the species.
    const StoneRanker ranker(m_catalogue, m_optics);
    const Input corundum = readings({1.762, 1.770}, 4.00, OpticCharacter::Uniaxial);
    const QList<RankedStone> ranked = ranker.rank(corundum, 10);
    QVERIFY(StoneRanker::leadingTie(ranked) >= 3);
    // The common variety first, the rare ones after it.
    QCOMPARE(ranked.first().stone.StoneName, QStringLiteral("Sapphire"));
    const Verdict plain = ranker.verdict(corundum, ranked);
    QCOMPARE(plain.species, QStringLiteral("Corundum"));
    QCOMPARE(plain.variety, QString());
    QVERIFY(plain.colours.isEmpty());

    // A colour names the variety, and the verdict carries the colour for the record.
    const Input red = seen(corundum, {ColourFamily::Red});
    const Verdict ruby = ranker.verdict(red, ranker.rank(red, 10));
    QCOMPARE(ruby.species, QStringLiteral("Corundum"));
    QCOMPARE(ruby.variety, QStringLiteral("Ruby"));
    QCOMPARE(ruby.colours, QList<ColourFamily>{ColourFamily::Red});

    // A colour none of the varieties is described in names none of them.
    const Input grey = seen(corundum, {ColourFamily::Grey, ColourFamily::Red});
    const QList<RankedStone> greyRanked = ranker.rank(grey, 10);
    QCOMPARE(greyRanked.first().candidate.judgement(Property::Colour).agreement,
             Agreement::Disagree);
    QCOMPARE(ranker.verdict(grey, greyRanked).variety, QString());

    // A stone that is its own species has no variety.
    const Input spinel = readings({1.718}, 3.60, OpticCharacter::Isotropic);
    const Verdict own = ranker.verdict(spinel, ranker.rank(spinel, 10));
    QCOMPARE(own.species, QStringLiteral("Spinel"));
    QCOMPARE(own.variety, QString());
    QVERIFY(ranker.verdict(corundum, {}).isEmpty());
}

void tst_Identification::overlappingRangesTie()
{
    // R.I. 1.746 lies inside pyrope's (1.714-1.756), Malaya garnet's (1.742-1.780) and
    // rhodolite's (1.745-1.770) ranges: garnets all, they tie however wide each range.
    const std::vector<Candidate> ranked =
        rank(readings({1.746}, {}, OpticCharacter::Isotropic), m_prepared);
    const auto scoreOf = [&](const QString& name) {
        for (const Candidate& c : ranked) {
            if (m_catalogue.gemstones().at(c.row).StoneName == name)
                return c.score;
        }
        return -1.0;
    };
    QVERIFY(sameScore(scoreOf("Pyrope"), scoreOf("Malaya Garnet")));
    QVERIFY(sameScore(scoreOf("Pyrope"), scoreOf("Rhodolite")));
    QVERIFY(sameScore(scoreOf("Pyrope"), ranked.front().score));
    QCOMPARE(speciesOf(ranked.front()), QStringLiteral("Garnet"));
}

void tst_Identification::narrowConstantsTellMore()
{
    // Both ranges hold the reading; the narrow one is the likelier stone.
    const QList<Gemstone> stones{stone("1", "Wide", "2.50-2.90", "1.500", "1.600"),
                                 stone("2", "Narrow", "2.64-2.66", "1.543", "1.546")};
    const OpticsTable none{QHash<QString, StoneOptics>{}};
    const std::vector<Candidate> ranked = rank(readings({1.544}, 2.65), prepare(stones, none));
    QCOMPARE(ranked[0].row, 1);
    QCOMPARE(ranked[0].score, 100.0);
    QVERIFY(ranked[1].score < 50);
    QVERIFY(ranked[1].disagreements().isEmpty());

    // The shipped catalogue: one R.I. of 1.718 (no colour) puts spinel ahead of the garnets
    // that also hold it, and S.G. 3.18 no longer ranks dravite (3.03-3.18) first.
    const std::vector<Candidate> one =
        rank(readings({1.718}, {}, OpticCharacter::Isotropic), m_prepared);
    QCOMPARE(speciesOf(one.front()), QStringLiteral("Spinel"));
    const std::vector<Candidate> sg = rank(readings({}, 3.18), m_prepared);
    QVERIFY(m_catalogue.gemstones().at(sg.front().row).StoneName != u"Dravite");
}

void tst_Identification::impliedBirefringenceCountsAgainstSinglyRefractive()
{
    // Two edges 0.008 apart: no singly refractive stone agrees, and the score shows it.
    const std::vector<Candidate> ranked = rank(readings({1.790, 1.798}), m_prepared);
    int seen = 0;
    for (const Candidate& c : ranked) {
        const QString name = m_catalogue.gemstones().at(c.row).StoneName;
        if (name != u"Almandine" && name != u"Glass")
            continue;
        ++seen;
        QCOMPARE(c.judgement(Property::Birefringence).agreement, Agreement::Disagree);
        QVERIFY(c.disagreements().contains(QStringLiteral("Birefringence")));
        QVERIFY2(c.score < 60, qPrintable(name + QString::number(c.score)));
    }
    QCOMPARE(seen, 2);
}

void tst_Identification::colourNeverRulesOut()
{
    // Ruby's constants seen green: no corundum is described in green but sapphire, so sapphire
    // leads; ruby drops behind it yet stays listed with a score.
    const Input green =
        seen(readings({1.762, 1.770}, 4.00, OpticCharacter::Uniaxial), {ColourFamily::Green});
    const std::vector<Candidate> ranked = rank(green, m_prepared);
    QCOMPARE(m_catalogue.gemstones().at(ranked.front().row).StoneName, QStringLiteral("Sapphire"));
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        if (m_catalogue.gemstones().at(ranked[i].row).StoneName != u"Ruby")
            continue;
        QVERIFY(ranked[i].score > 0);
        QVERIFY(ranked[i].score < ranked.front().score);
        QCOMPARE(ranked[i].judgement(Property::Colour).agreement, Agreement::Disagree);
        // Still ahead of stones whose constants miss: a colour is no constant.
        QCOMPARE(speciesOf(ranked[i]), QStringLiteral("Corundum"));
        QVERIFY(i < 10);
        return;
    }
    QFAIL("ruby not listed");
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
    // Quartz's R.I., corundum's S.G. and a diamond's hardness: each possible, together no stone.
    Input input = readings({1.544, 1.553}, 4.00, OpticCharacter::Uniaxial);
    input.hardness = 10;
    QVERIFY(inputProblem(input).isEmpty());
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
    Input otl;
    otl.overTheLimit = true;
    const std::vector<Candidate> ranked = rank(otl, prepare(stones, none));
    const auto ri = [&](int i) {
        return ranked[std::size_t(i)].judgement(Property::RefractiveIndex);
    };
    QCOMPARE(ranked[0].row, 2);
    QCOMPARE(ri(0).agreement, Agreement::Agree);
    QVERIFY(ri(0).overTheLimit);
    // Reaching above the limit with its top only: the lower edge would have been seen.
    QCOMPARE(ranked[1].row, 3);
    QCOMPARE(ri(1).agreement, Agreement::Near);
    // Stopping just below the limit is no agreement, however close.
    QCOMPARE(ranked[2].row, 1);
    QCOMPARE(ri(2).agreement, Agreement::Disagree);
    QCOMPARE(ranked[3].row, 0);
    QCOMPARE(ri(3).agreement, Agreement::Disagree);
    QVERIFY(ranked[2].score > ranked[3].score);

    // A reflectance meter's 2.417 agrees only with a range that holds it.
    const QList<Gemstone> high{stone("1", "Sphene-like", "3.5-3.6", "1.885", "2.050"),
                               stone("2", "Rhodochrosite-like", "3.5-3.6", "1.597", "1.817"),
                               stone("3", "Diamond-like", "3.5-3.6", "2.417", "2.417")};
    const std::vector<Candidate> reflectance = rank(readings({2.417}, 3.52), prepare(high, none));
    QCOMPARE(reflectance[0].row, 2);
    QCOMPARE(reflectance[0].judgement(Property::RefractiveIndex).agreement, Agreement::Agree);
    for (std::size_t i : {std::size_t(1), std::size_t(2)}) {
        QCOMPARE(reflectance[i].judgement(Property::RefractiveIndex).agreement,
                 Agreement::Disagree);
        QVERIFY(reflectance[i].score < 80);
    }
}

void tst_Identification::missingFiguresAreUnknownAndTiesKeepCatalogueOrder()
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
    // No optic figure is unknown: worse than agreeing, better than disagreeing; the two stones
    // without one tie and keep catalogue order.
    QCOMPARE(ranked[0].row, 1);
    QCOMPARE(ranked[1].row, 0);
    QCOMPARE(ranked[2].row, 3);
    QCOMPARE(ranked[1].score, ranked[2].score);
    QCOMPARE(ranked[1].judgement(Property::OpticCharacter).agreement, Agreement::Unknown);
    QVERIFY(ranked[1].score < ranked[0].score - 5);
    QVERIFY(ranked[3].score < ranked[2].score - 5);
    QCOMPARE(ranked[1].judgement(Property::RefractiveIndex).agreement, Agreement::Agree);
    QCOMPARE(ranked[3].row, 2);
    QCOMPARE(ranked[3].disagreements(), QStringList{"Optic character"});

    const std::vector<Candidate> nothing = rank(Input{}, prepare(stones, optics));
    for (std::size_t i = 0; i < nothing.size(); ++i) {
        QCOMPARE(nothing[i].row, int(i));
        QCOMPARE(nothing[i].score, 0.0);
    }
}

void tst_Identification::aWideRangeHoldingTheReadingBeatsANarrowOneFarOff_data()
{
    QTest::addColumn<Input>("input");

    // "Wide" holds each reading; "Narrow" misses it by several times the instrument's
    // resolution. However telling a hit on its narrow range would be, a miss is a miss.
    Input sg;
    sg.sg = 3.00;
    QTest::newRow("typed S.G.") << sg;
    Input hydro;
    hydro.hydrostatic = Hydrostatic{3.00, 2.00}; // S.G. 3.00 +- 0.05
    QTest::newRow("hydrostatic S.G.") << hydro;
    QTest::newRow("R.I.") << readings({1.600});
    Input hard;
    hard.hardness = 7.0;
    QTest::newRow("hardness") << hard;
    Input all = readings({1.600}, 3.00);
    all.hardness = 7.0;
    QTest::newRow("all three") << all;
}

void tst_Identification::aWideRangeHoldingTheReadingBeatsANarrowOneFarOff()
{
    QFETCH(Input, input);
    Gemstone narrow = stone("1", "Narrow", "1.505-1.51", "1.620", "1.621");
    Gemstone wide = stone("2", "Wide", "2.00-4.00", "1.50", "1.70");
    narrow.HardnessMin = narrow.HardnessMax = QStringLiteral("9");
    wide.HardnessMin = QStringLiteral("5");
    wide.HardnessMax = QStringLiteral("9");
    if (input.sg || input.hydrostatic)
        narrow.SgRange = QStringLiteral("3.20-3.21");
    const OpticsTable none{QHash<QString, StoneOptics>{}};
    // Catalogue order favours the narrow stone: only the judgement can put the wide one first.
    const std::vector<Candidate> ranked = rank(input, prepare({narrow, wide}, none));
    QCOMPARE(ranked[0].row, 1);
    QCOMPARE(ranked[0].score, 100.0);
    QVERIFY(ranked[1].score < ranked[0].score);
    QVERIFY(!ranked[1].disagreements().isEmpty());
}

void tst_Identification::pyropeAheadOfHessonite_data()
{
    QTest::addColumn<Input>("input");

    // A pyrope: R.I. 1.746, 1.600 ct in air and 1.177 in water (S.G. 3.78), hardness 7.25.
    // Hessonite's S.G. (3.57-3.73) misses it; pyrope's (3.62-3.87) holds it.
    Input weighed = readings({1.746});
    weighed.hydrostatic = Hydrostatic{1.600, 1.177};
    weighed.hardness = 7.25;
    QTest::newRow("hydrostatic") << weighed;
    Input fine = weighed;
    fine.balanceResolution = 0.001;
    QTest::newRow("hydrostatic, 0.001 ct balance") << fine;
    Input typed = readings({1.746}, 1.600 / 0.423);
    typed.hardness = 7.25;
    QTest::newRow("typed S.G.") << typed;
    typed.weight = 1.600;
    QTest::newRow("typed S.G. with the weight") << typed;
    typed.sg = 3.78;
    QTest::newRow("typed 3.78") << typed;
}

void tst_Identification::pyropeAheadOfHessonite()
{
    QFETCH(Input, input);
    const std::vector<Candidate> ranked = rank(input, m_prepared);
    const auto position = [&](const QString& name) {
        for (std::size_t i = 0; i < ranked.size(); ++i) {
            if (m_catalogue.gemstones().at(ranked[i].row).StoneName == name)
                return int(i);
        }
        return -1;
    };
    QVERIFY(position("Pyrope") >= 0);
    QVERIFY2(position("Pyrope") < position("Hessonite"),
             qPrintable(m_catalogue.gemstones().at(ranked.front().row).StoneName));
    QCOMPARE(speciesOf(ranked.front()), QStringLiteral("Garnet"));
}

void tst_Identification::equalScoresGoNaturalThenByTrade()
{
    // Five stones with the same constants: the readings cannot separate them.
    QList<Gemstone> stones;
    QHash<QString, StoneOptics> rows;
    const struct
    {
        const char* name;
        const char* origin;
        int trade;
    } fixture[] = {{"Glass-like", "imitation", 0}, {"Synthetic-like", "synthetic", 1},
                   {"Rare", "natural", 0},         {"Common", "natural", 7},
                   {"Commonest", "natural", 2},    {"Cultured-like", "cultured", 0}};
    for (const auto& f : fixture) {
        const QString id = QString::number(stones.size() + 1);
        stones << stone(id, QString::fromLatin1(f.name), "2.6-2.7", "1.54", "1.55");
        StoneOptics o;
        o.stoneId = id;
        o.stoneName = QString::fromLatin1(f.name);
        o.origin = QString::fromLatin1(f.origin);
        o.tradeRank = f.trade;
        rows.insert(id, o);
    }
    const OpticsTable optics{rows};
    const std::vector<Candidate> ranked = rank(readings({1.545}, 2.65), prepare(stones, optics));
    QStringList order;
    for (const Candidate& c : ranked)
        order << stones.at(c.row).StoneName;
    QCOMPARE(order, QStringList({"Commonest", "Common", "Rare", "Cultured-like", "Synthetic-like",
                                 "Glass-like"}));
    QCOMPARE(tieCount(ranked, 0), 6);
    QCOMPARE(ranked.front().score, 100.0);

    // A better score still comes first, whatever its origin: only the imitation holds 2.69.
    QList<Gemstone> shifted = stones;
    for (qsizetype i = 1; i < shifted.size(); ++i)
        shifted[i].SgRange = QStringLiteral("2.60-2.65");
    const std::vector<Candidate> glassFirst =
        rank(readings({1.545}, 2.69), prepare(shifted, optics));
    QCOMPARE(glassFirst.front().row, 0);
    QCOMPARE(tieCount(glassFirst, 0), 1);
}

void tst_Identification::rankerNeverCutsATie()
{
    Catalogue catalogue(QList<Gemstone>{
        stone("1", "A", "2.6-2.7", "1.54", "1.55"), stone("2", "B", "2.6-2.7", "1.54", "1.55"),
        stone("3", "C", "2.6-2.7", "1.54", "1.55"), stone("4", "D", "3.0-3.1", "1.54", "1.55")});
    const OpticsTable none{QHash<QString, StoneOptics>{}};
    const StoneRanker ranker(catalogue, none);
    const QList<RankedStone> two = ranker.rank(readings({1.545}, 2.65), 2);
    QCOMPARE(two.size(), 3);
    QCOMPARE(StoneRanker::leadingTie(two), 3);
    QCOMPARE(ranker.rank(readings({1.545}, 2.65), -1).size(), 4);
    QCOMPARE(StoneRanker::leadingTie({}), 0);
    // No tie at the cut: the limit holds.
    QCOMPARE(ranker.rank(readings({1.545}, 3.05), 1).size(), 1);
}

void tst_Identification::speciesFoldTheirVarieties()
{
    // The shipped catalogue: quartz's many varieties fold into one line, and the list holds ten
    // species, each once.
    const StoneRanker ranker(m_catalogue, m_optics);
    const QList<SpeciesGroup> groups = ranker.rankSpecies(readings({1.544, 1.553}, 2.65), 10);
    QCOMPARE(groups.size(), 10);
    QCOMPARE(groups.first().name, QStringLiteral("Quartz"));
    QVERIFY(groups.first().stones.size() >= 8);
    QSet<QString> seen;
    for (const SpeciesGroup& g : groups) {
        QVERIFY2(!seen.contains(g.name), qPrintable(g.name));
        seen.insert(g.name);
        for (qsizetype i = 1; i < g.stones.size(); ++i)
            QVERIFY(g.stones[i].candidate.score <= g.stones[i - 1].candidate.score);
        QCOMPARE(g.score(), g.stones.first().candidate.score);
    }
    // A species of one stone is named by it; diamond opens to show its synthetic after it.
    Input brilliant;
    brilliant.dimensions = DimensionMeasurement{ShapeType::Round, 0, 6.50f, 3.90f, 1.00f};
    const QList<SpeciesGroup> dims = ranker.rankSpecies(brilliant, 10);
    QCOMPARE(dims.first().name, QStringLiteral("Diamond"));
    QCOMPARE(dims.first().stones.size(), 2);
    QCOMPARE(dims.first().stones.at(0).stone.StoneName, QStringLiteral("Diamond"));
    QCOMPARE(dims.first().stones.at(1).stone.StoneName, QStringLiteral("Synthetic Diamond"));
    bool single = false;
    for (const SpeciesGroup& g : dims) {
        if (g.stones.size() == 1) {
            QCOMPARE(g.name, g.stones.first().stone.StoneName);
            single = true;
        }
    }
    QVERIFY(single);
}

void tst_Identification::missingBirefringenceIsNoAgreement()
{
    // An aggregate such as jasper has no birefringence in the catalogue: it cannot agree with a
    // measured one, so a stone whose figure agrees comes first, never the aggregate.
    Input input = readings({1.544});
    input.birefringence = 0.009;
    const std::vector<Candidate> ranked = rank(input, m_prepared);
    QVERIFY(m_catalogue.gemstones().at(ranked.front().row).StoneName != u"Jasper");
    QCOMPARE(ranked.front().judgement(Property::Birefringence).agreement, Agreement::Agree);
    bool sawUnknown = false;
    for (const Candidate& c : ranked) {
        if (c.judgement(Property::Birefringence).agreement == Agreement::Unknown) {
            sawUnknown = true;
            QVERIFY(c.score < ranked.front().score);
            QCOMPARE(c.judgement(Property::Birefringence).measured, 0.009);
        }
    }
    QVERIFY(sawUnknown);
    QCOMPARE(agreementText(Agreement::Unknown), QStringLiteral("not known"));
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

void tst_Identification::tradeColumn()
{
    // Twelve fields with a trade rank; eleven (a file from before the column) without one.
    const QHash<QString, StoneOptics> rows = OpticsTable::parse(
        "StoneID,StoneName,Species,BirefMin,BirefMax,OpticCharacter,OpticSign,Dispersion,"
        "CrystalSystem,Origin,Sources,Trade\n"
        "1,A,S,,,isotropic,,,cubic,natural,GIA,3\n"
        "2,B,S,,,isotropic,,,cubic,natural,GIA\n"
        "3,C,S,,,isotropic,,,cubic,natural,GIA,often\n"
        "4,D,S,,,isotropic,,,cubic,natural,GIA,1,extra\n");
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.value("1").tradeRank, 3);
    QCOMPARE(rows.value("2").tradeRank, 0);
    QCOMPARE(rows.value("3").tradeRank, 0);

    // Fourteen: the colours and phenomena too; an unknown key leaves its cell empty.
    const QHash<QString, StoneOptics> described = OpticsTable::parse(
        "StoneID,StoneName,Species,BirefMin,BirefMax,OpticCharacter,OpticSign,Dispersion,"
        "CrystalSystem,Origin,Sources,Trade,Colours,Phenomena\n"
        "1,A,S,,,biaxial,,,,natural,GIA,10,Green;RED,colour_change\n"
        "2,B,S,,,biaxial,,,,natural,GIA,10,green;mauve,shimmer\n");
    QCOMPARE(described.value("1").colours,
             (QList<ColourFamily>{ColourFamily::Green, ColourFamily::Red}));
    QCOMPARE(described.value("1").phenomena,
             QList<OpticalPhenomenon>{OpticalPhenomenon::ColourChange});
    QCOMPARE(described.value("1").tradeRank, 10);
    QVERIFY(described.value("2").colours.isEmpty());
    QVERIFY(described.value("2").phenomena.isEmpty());

    // The shipped column ranks every stone: diamond first, and a rare variety after its common
    // one.
    const auto rankOf = [&](const char* id) { return m_optics.rows().value(id).tradeRank; };
    QCOMPARE(rankOf("1"), 1);                   // Diamond
    QCOMPARE(rankOf("15"), 2);                  // Sapphire
    QCOMPARE(rankOf("13"), 3);                  // Ruby
    for (const char* rare : {"14", "16", "17"}) // star ruby, star sapphire, padparadscha
        QVERIFY(rankOf(rare) > rankOf("13"));
    QVERIFY(rankOf("29") > rankOf("28")); // alexandrite after chrysoberyl
    for (const StoneOptics& o : m_optics.rows()) {
        QVERIFY2(o.tradeRank > 0, qPrintable(o.stoneName));
        // Every stone is described in at least one colour.
        QVERIFY2(!o.colours.isEmpty(), qPrintable(o.stoneName));
    }
}

void tst_Identification::rankingIsPinned_data()
{
    QTest::addColumn<Input>("input");
    // Each stone's row and score, best first, the score to the last bit (17 digits).
    QTest::addColumn<QString>("expected");

    Input everything;
    everything.dimensions = DimensionMeasurement{ShapeType::Oval, 8.0f, 6.0f, 4.0f, 1.63f};
    everything.sg = 4.00;
    everything.hydrostatic = Hydrostatic{1.63, 1.22};
    everything.refractiveIndices = {1.762, 1.770};
    everything.birefringence = 0.008;
    everything.opticCharacter = OpticCharacter::Uniaxial;
    everything.hardness = 9;
    everything.colours = {ColourFamily::Blue, ColourFamily::Violet};
    everything.phenomena = {OpticalPhenomenon::ColourChange};
    QTest::newRow("every property")
        << everything
        << QStringLiteral("0:90.572366426390673 1:90.572366426390673 4:5.7018551482719255 "
                          "3:5.283371026673259 2:4.9304679100026991");
    QTest::newRow("two readings, implied birefringence")
        << readings({1.714, 1.722}, 3.60)
        << QStringLiteral("2:43.662000212500452 0:3.7275937203149407 1:3.7275937203149407 "
                          "4:3.0578769216063928 3:3.0578769216063928");
    Input over;
    over.overTheLimit = true;
    over.hardness = 7.5;
    QTest::newRow("over the limit")
        << over
        << QStringLiteral("1:100 0:92.594543263195533 2:27.435421269473764 3:17.819828712699081 "
                          "4:15.073739419037432");
    Input spot = seen(readings({1.66}, {}, OpticCharacter::Uniaxial), {ColourFamily::Green});
    spot.spotReading = true;
    QTest::newRow("spot reading of an aggregate")
        << spot
        << QStringLiteral("3:87.055056329612412 1:6.3095734448019316 0:4.7817624989501848 "
                          "4:4.7817624989501848 2:2.9775649853047486");
    Input round;
    round.dimensions = DimensionMeasurement{ShapeType::Round, 0, 6.5f, 3.9f, 1.02f};
    round.colours = {ColourFamily::Red};
    QTest::newRow("dimensions and a colour")
        << round
        << QStringLiteral("3:50 2:31.277777723948912 1:18.301082962789724 4:17.051545417677115 "
                          "0:9.1505414813948622");
}

void tst_Identification::rankingIsPinned()
{
    // The scores come out the same to the last bit however the ranking is reworked for speed:
    // these figures are those of the ranking before its rework; only a change to the scoring
    // model itself may change them.
    QFETCH(Input, input);
    QFETCH(QString, expected);
    QStringList got;
    for (const Candidate& c : rank(input, pinnedStones()))
        got << QStringLiteral("%1:%2").arg(c.row).arg(QString::number(c.score, 'g', 17));
    QCOMPARE(got.join(u' '), expected);
}

QTEST_GUILESS_MAIN(tst_Identification)

#include "tst_Identification.moc"
