#pragma once

#include "core/base/Gemstone.h"
#include "core/base/RangeEnds.h"
#include "core/base/Shape.h"

#include <QList>
#include <QString>

#include <vector>

// The two shape lists and the gemstone catalogue of one run. The catalogue file is read on the
// first request and kept: a catalogue that came out empty stays empty.
class Catalogue
{
public:
    // Reads the shipped catalogue.
    Catalogue();
    // Reads the catalogue from another file (tests and command-line tools).
    explicit Catalogue(const QString& cataloguePath);
    // Holds the given stones and reads no file (tests).
    explicit Catalogue(const QList<Gemstone>& gemstones);

    const QList<Shape>& weightShapes() const { return m_weightShapes; }
    const QList<Shape>& gemstoneShapes() const { return m_gemstoneShapes; }
    const QList<Gemstone>& gemstones() const;
    // SgRange and Hardness of every stone read as numbers, in gemstones() order; read on the
    // first request and kept with the stones.
    const std::vector<RangeEnds>& sgRangeEnds() const;
    const std::vector<RangeEnds>& hardnessEnds() const;

    // Replaces the stones outright (tests).
    void setGemstones(const QList<Gemstone>& gemstones);

    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

private:
    void readEnds() const;

    QList<Shape> m_weightShapes;
    QList<Shape> m_gemstoneShapes;
    QString m_cataloguePath;
    mutable QList<Gemstone> m_gemstones;
    mutable bool m_gemstonesRead = false;
    mutable std::vector<RangeEnds> m_sgRangeEnds;
    mutable std::vector<RangeEnds> m_hardnessEnds;
    mutable bool m_endsRead = false;
};
