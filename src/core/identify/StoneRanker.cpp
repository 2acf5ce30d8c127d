/*
 * Ranks catalogue stones against an identification input, then groups them by species or turns the
 * top of the ranking into a verdict. The figures each stone is scored on are prepared on first use
 * in ranked() and kept in mutable members, so const callers share one preparation. Both rank and
 * rankSpecies map each candidate's row back into the catalogue's gemstone list. verdict works on a
 * list that rank produced, using leadingTie and speciesOf to decide whether a variety can be
 * named.
 */
#include "core/identify/StoneRanker.h"

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/StoneOptics.h"

#include <QHash>

StoneRanker::StoneRanker(const Catalogue& catalogue, const OpticsTable& optics)
    : m_catalogue(catalogue), m_optics(optics)
{
}

std::vector<Identification::Candidate> StoneRanker::ranked(const Identification::Input& input) const
{
    const QList<Gemstone>& stones = m_catalogue.gemstones();
    // A catalogue replaced outright (tests) has another size: prepare again.
    if (!m_ready || m_prepared.size() != std::size_t(stones.size())) {
        m_prepared = Identification::prepare(stones, m_optics);
        m_ready = true;
    }
    return Identification::rank(input, m_prepared);
}

QList<RankedStone> StoneRanker::rank(const Identification::Input& input, int limit) const
{
    const QList<Gemstone>& stones = m_catalogue.gemstones();
    const std::vector<Identification::Candidate> all = ranked(input);
    // Example: limit 3 with scores 9, 8, 7, 7, 5 starts count at 3. all[3] ties all[2], so count
    // becomes 4, and all[4] differs, so the loop stops. With limit 0 the loop never runs, because
    // it needs count > 0.
    std::size_t count = limit < 0 ? all.size() : std::min(all.size(), std::size_t(limit));
    while (count > 0 && count < all.size() &&
           Identification::sameScore(all[count].score, all[count - 1].score))
        ++count;
    QList<RankedStone> result;
    result.reserve(qsizetype(count));
    for (std::size_t i = 0; i < count; ++i)
        result.append({stones.at(all[i].row), all[i]});
    return result;
}

QList<SpeciesGroup> StoneRanker::rankSpecies(const Identification::Input& input, int limit) const
{
    const QList<Gemstone>& stones = m_catalogue.gemstones();
    QList<SpeciesGroup> groups;
    QHash<QString, qsizetype> bySpecies;
    for (const Identification::Candidate& c : ranked(input)) {
        const Gemstone& stone = stones.at(c.row);
        const QString species = speciesOf(stone);
        const QString key = species.toLower();
        auto it = bySpecies.constFind(key);
        if (it == bySpecies.constEnd()) {
            // Groups are opened in rank order, so the first `limit` species seen are the best
            // ones. A stone of a species already grouped is still added once the limit is reached;
            // only new species are skipped. A limit of zero or less gives no groups.
            if (groups.size() >= limit)
                continue;
            it = bySpecies.insert(key, groups.size());
            groups.append({species, {}});
        }
        groups[*it].stones.append({stone, c});
    }
    for (SpeciesGroup& g : groups) {
        if (g.stones.size() == 1)
            g.name = g.stones.first().stone.StoneName;
    }
    return groups;
}

int StoneRanker::leadingTie(const QList<RankedStone>& stones)
{
    int count = 0;
    // On an empty list the loop body never runs, so stones.first() is never reached and the result
    // is 0.
    for (const RankedStone& s : stones) {
        if (!Identification::sameScore(s.candidate.score, stones.first().candidate.score))
            break;
        ++count;
    }
    return count;
}

QString StoneRanker::speciesOf(const Gemstone& stone) const
{
    const StoneOptics* o = m_optics.find(stone.StoneID, stone.StoneName);
    return o && !o->species.isEmpty() ? o->species : stone.StoneName;
}

Verdict StoneRanker::verdict(const Identification::Input& input,
                             const QList<RankedStone>& stones) const
{
    Verdict v;
    if (stones.isEmpty())
        return v;
    v.colours = input.colours;
    v.phenomena = input.phenomena;
    const Gemstone& first = stones.first().stone;
    v.species = speciesOf(first);
    // A stone whose name is its species has no variety to name.
    if (first.StoneName.compare(v.species, Qt::CaseInsensitive) == 0)
        return v;
    v.variety = first.StoneName;
    // A colour names the variety only when the first stone is described in it.
    const Identification::Agreement colour =
        stones.first().candidate.judgement(Identification::Property::Colour).agreement;
    // The variety stands when the user gave colours and the first stone agrees on colour.
    if (!input.colours.isEmpty() && colour == Identification::Agreement::Agree)
        return v;
    const int tied = leadingTie(stones);
    // Example: two varieties of one species tie at the top with no colour given, so the variety is
    // cleared and only the species is named.
    for (int i = 1; i < tied; ++i) {
        if (speciesOf(stones.at(i).stone).compare(v.species, Qt::CaseInsensitive) == 0) {
            v.variety.clear();
            break;
        }
    }
    return v;
}
