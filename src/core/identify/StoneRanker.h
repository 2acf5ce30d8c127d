#pragma once

#include "core/base/Gemstone.h"
#include "core/identify/Identification.h"

#include <QList>
#include <QString>

#include <vector>

class Catalogue;
class OpticsTable;

// A ranked catalogue stone with its verdicts.
struct RankedStone
{
    Gemstone stone;
    Identification::Candidate candidate;
};

// The stones of one species in rank order, the best first: the species' place in a list of
// closest stones. A species of one stone is named by that stone.
struct SpeciesGroup
{
    QString name;
    QList<RankedStone> stones;

    double score() const { return stones.isEmpty() ? 0.0 : stones.first().candidate.score; }
};

// What Identify names the stone: the first candidate's species and variety; the species alone
// (variety empty) when varieties of that species share the first score and no colour the first
// one is described in was given, since constants alone cannot tell them apart. With the colours
// and phenomena the user chose, for the record.
struct Verdict
{
    QString species;
    QString variety;
    QList<ColourFamily> colours;
    QList<OpticalPhenomenon> phenomena;

    bool isEmpty() const { return species.isEmpty(); }
};

// Identification over one run's catalogue and optical data, the figures prepared on first use.
class StoneRanker
{
public:
    StoneRanker(const Catalogue& catalogue, const OpticsTable& optics);

    // The best `limit` stones (all with limit < 0), best first. A tie is never cut: stones that
    // share the last kept one's score are kept too.
    QList<RankedStone> rank(const Identification::Input& input, int limit = -1) const;
    // The best `limit` species, best first, each with its stones (a stone without optical data is
    // a species of its own).
    QList<SpeciesGroup> rankSpecies(const Identification::Input& input, int limit) const;

    // How many stones share the first one's score (0 for an empty list).
    static int leadingTie(const QList<RankedStone>& stones);
    // The verdict on the ranked stones for this input.
    Verdict verdict(const Identification::Input& input, const QList<RankedStone>& stones) const;
    // The species a stone belongs to: its optical data's, else its own name.
    QString speciesOf(const Gemstone& stone) const;

    const OpticsTable& optics() const { return m_optics; }

private:
    std::vector<Identification::Candidate> ranked(const Identification::Input& input) const;

    const Catalogue& m_catalogue;
    const OpticsTable& m_optics;
    mutable std::vector<Identification::PreparedStone> m_prepared;
    mutable bool m_ready = false;
};
