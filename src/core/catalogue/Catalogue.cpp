#include "core/catalogue/Catalogue.h"

#include "core/catalogue/CatalogueLoader.h"

Catalogue::Catalogue() : Catalogue(QString::fromLatin1(CatalogueLoader::shippedPath)) {}

Catalogue::Catalogue(const QString& cataloguePath)
    : m_weightShapes(makeWeightShapes()), m_gemstoneShapes(makeGemstoneShapes()),
      m_cataloguePath(cataloguePath)
{
}

Catalogue::Catalogue(const QList<Gemstone>& gemstones)
    : m_weightShapes(makeWeightShapes()), m_gemstoneShapes(makeGemstoneShapes()),
      m_gemstones(gemstones), m_gemstonesRead(true)
{
}

const QList<Gemstone>& Catalogue::gemstones() const
{
    // Read on first use: the start-up window does not need the catalogue.
    if (!m_gemstonesRead) {
        m_gemstones = CatalogueLoader::loadFromFile(m_cataloguePath);
        m_gemstonesRead = true;
    }
    return m_gemstones;
}

void Catalogue::setGemstones(const QList<Gemstone>& gemstones)
{
    m_gemstones = gemstones;
    m_gemstonesRead = true;
    m_endsRead = false;
}

const std::vector<RangeEnds>& Catalogue::sgRangeEnds() const
{
    readEnds();
    return m_sgRangeEnds;
}

const std::vector<RangeEnds>& Catalogue::hardnessEnds() const
{
    readEnds();
    return m_hardnessEnds;
}

void Catalogue::readEnds() const
{
    if (m_endsRead)
        return;
    const QList<Gemstone>& stones = gemstones();
    m_sgRangeEnds.clear();
    m_hardnessEnds.clear();
    m_sgRangeEnds.reserve(size_t(stones.size()));
    m_hardnessEnds.reserve(size_t(stones.size()));
    for (const Gemstone& stone : stones) {
        m_sgRangeEnds.push_back(RangeEnds::of(stone.SgRange));
        m_hardnessEnds.push_back(RangeEnds::of(stone.Hardness));
    }
    m_endsRead = true;
}
