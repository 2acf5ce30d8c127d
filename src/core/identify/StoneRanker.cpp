#include "core/identify/StoneRanker.h"

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/StoneOptics.h"

StoneRanker::StoneRanker(const Catalogue& catalogue, const OpticsTable& optics)
    : m_catalogue(catalogue), m_optics(optics)
{
}

QList<RankedStone> StoneRanker::rank(const Identification::Input& input, int limit) const
{
    const QList<Gemstone>& stones = m_catalogue.gemstones();
    // A catalogue replaced outright (tests) has another size: prepare again.
    if (!m_ready || m_prepared.size() != std::size_t(stones.size())) {
        m_prepared = Identification::prepare(stones, m_optics);
        m_ready = true;
    }
    const std::vector<Identification::Candidate> ranked = Identification::rank(input, m_prepared);
    QList<RankedStone> result;
    const std::size_t count =
        limit < 0 ? ranked.size() : std::min(ranked.size(), std::size_t(limit));
    result.reserve(qsizetype(count));
    for (std::size_t i = 0; i < count; ++i)
        result.append({stones.at(ranked[i].row), ranked[i]});
    return result;
}
