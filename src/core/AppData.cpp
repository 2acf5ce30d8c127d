/*
 * Builds the process-wide shape lists and catalogue lazily, each guarded by its own
 * std::call_once, so each list is computed once even when two threads ask first. The catalogue
 * path starts at the shipped file and can be changed only until the catalogue has been read; the
 * testing hook marks the catalogue as read and then overwrites it.
 */
#include "core/AppData.h"

#include "core/CatalogueLoader.h"

AppData::AppData()
    : m_cataloguePath(QString::fromLatin1(CatalogueLoader::shippedPath))
{
}

AppData& AppData::shared()
{
    // Function-local static: created exactly once even when first requested from two threads.
    static AppData instance;
    return instance;
}

QList<Shape> AppData::weightShapes()
{
    std::call_once(m_weightShapesOnce, [this] { m_weightShapes = makeWeightShapes(); });
    return m_weightShapes;
}

QList<Shape> AppData::gemStoneShapes()
{
    std::call_once(m_gemStoneShapesOnce, [this] { m_gemStoneShapes = makeGemStoneShapes(); });
    return m_gemStoneShapes;
}

QList<Gemstone> AppData::gemstones()
{
    std::call_once(m_gemstonesOnce, [this] {
        m_gemstones = CatalogueLoader::loadFromFile(m_cataloguePath);
        // Set inside the once-block, so setCataloguePath refuses a new path as soon as loading has
        // run, even if the load produced an empty list.
        m_gemstonesRead = true;
    });
    return m_gemstones;
}

bool AppData::setCataloguePath(const QString& path)
{
    if (m_gemstonesRead)
        return false;
    m_cataloguePath = path;
    return true;
}

void AppData::replaceGemstonesForTesting(const QList<Gemstone>& gemstones)
{
    // Using up the once-flag first stops a later gemstones() call from reading the file and
    // overwriting the replacement.
    std::call_once(m_gemstonesOnce, [this] { m_gemstonesRead = true; });
    m_gemstones = gemstones;
}
