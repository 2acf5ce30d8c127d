#pragma once

#include "core/base/Gemstone.h"
#include "core/identify/Identification.h"

#include <QList>

#include <vector>

class Catalogue;
class OpticsTable;

// A ranked catalogue stone with its verdicts.
struct RankedStone
{
    Gemstone stone;
    Identification::Candidate candidate;
};

// Identification over one run's catalogue and optical data, the figures prepared on first use.
class StoneRanker
{
public:
    StoneRanker(const Catalogue& catalogue, const OpticsTable& optics);

    // The best `limit` stones (all with limit < 0), best first.
    QList<RankedStone> rank(const Identification::Input& input, int limit = -1) const;

    const OpticsTable& optics() const { return m_optics; }

private:
    const Catalogue& m_catalogue;
    const OpticsTable& m_optics;
    mutable std::vector<Identification::PreparedStone> m_prepared;
    mutable bool m_ready = false;
};
