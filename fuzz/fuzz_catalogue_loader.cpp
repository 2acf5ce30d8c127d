// Catalogue bytes of any shape: the loader must never crash, and what it keeps must be
// well-formed entries in StoneName order.
#include "core/CatalogueLoader.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<Gemstone> stones = CatalogueLoader::loadFromData(bytes);
    for (qsizetype i = 0; i < stones.size(); ++i) {
        const Gemstone& stone = stones.at(i);
        if (stone.StoneName.contains(u'"') || stone.StoneID.contains(u'"') ||
            stone.SgAverageUsb.contains(u'"'))
            std::abort(); // quotes are deleted while reading
        if (i > 0 && stones.at(i - 1).StoneName > stone.StoneName)
            std::abort(); // sorted by name
    }
    return 0;
}
