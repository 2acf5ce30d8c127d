/*
 * Holds the selected dictionary row in one process-wide instance; each assignment stores the index
 * and then posts DictionaryIndexChange to the default centre.
 */
#include "catalogue/DictionarySharedValues.h"

#include "app/NotificationCenter.h"
#include "app/NotificationNames.h"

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
