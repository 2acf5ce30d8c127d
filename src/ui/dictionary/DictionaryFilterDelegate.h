#pragma once

#include <QString>

// Receiver of the dictionary filter panel's search: the dictionary table.
class DictionaryFilterDelegate
{
public:
    virtual ~DictionaryFilterDelegate() = default;

    // filterType is "Name", "S.G.", "R.I." or "Hardness"; searchValue uses "." as decimal point.
    virtual void filterGemstones(const QString& filterType, const QString& searchValue) = 0;
};
