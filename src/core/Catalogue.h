#pragma once

#include "core/Gemstone.h"
#include "core/Shape.h"

#include <QList>
#include <QString>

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

    // Replaces the stones outright (tests).
    void setGemstones(const QList<Gemstone>& gemstones);

    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

private:
    QList<Shape> m_weightShapes;
    QList<Shape> m_gemstoneShapes;
    QString m_cataloguePath;
    mutable QList<Gemstone> m_gemstones;
    mutable bool m_gemstonesRead = false;
};
