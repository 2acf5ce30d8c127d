#include "core/app/DictionarySelection.h"

void DictionarySelection::setGemstoneIndex(int index)
{
    m_gemstoneIndex = index;
    Q_EMIT indexChanged(index);
}
