#pragma once

#include "core/Gemstone.h"
#include "core/Shape.h"

#include <QList>
#include <QString>

#include <mutex>

// The one holder of the two shape lists and the catalogue. Each list is built on its first read and
// kept for the run: a catalogue that came out empty stays empty.
class AppData
{
public:
    static AppData& shared();

    QList<Shape> weightShapes();
    QList<Shape> gemStoneShapes();
    QList<Gemstone> gemstones();

    // Reads the catalogue from another file instead of the shipped one. Takes effect only before the
    // catalogue is first read; returns false afterwards. For tests and command-line tools.
    bool setCataloguePath(const QString& path);
    // Replaces the catalogue outright, loaded or not. For tests only.
    void replaceGemstonesForTesting(const QList<Gemstone>& gemstones);

    AppData(const AppData&) = delete;
    AppData& operator=(const AppData&) = delete;

private:
    AppData();

    std::once_flag m_weightShapesOnce, m_gemStoneShapesOnce, m_gemstonesOnce;
    QList<Shape> m_weightShapes, m_gemStoneShapes;
    QList<Gemstone> m_gemstones;
    QString m_cataloguePath;
    bool m_gemstonesRead = false;
};
