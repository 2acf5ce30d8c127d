/*
 * Keeps the dictionary selection in a single function-local static instance; the setter stores the
 * index first, so observers reading gemstoneIndex() during the notification see the new row.
 */
#include "core/DictionarySharedValues.h"

#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"

DictionarySharedValues& DictionarySharedValues::shared()
{
    static DictionarySharedValues instance;
    return instance;
}

void DictionarySharedValues::setGemstoneIndex(int index)
{
    m_gemstoneIndex = index;
    NotificationCenter::defaultCenter().post(NotificationNames::DictionaryIndexChange);
}
