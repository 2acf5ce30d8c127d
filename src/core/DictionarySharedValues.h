#pragma once

// The row of the dictionary list that is selected, shared by the dictionary table and its side
// menu. Every assignment posts "DictionaryIndexChange", also when the value is unchanged; the two
// screens stop the echo themselves by comparing with what they already show.
class DictionarySharedValues
{
public:
    static DictionarySharedValues& shared();

    int gemstoneIndex() const { return m_gemstoneIndex; }
    void setGemstoneIndex(int index);

    DictionarySharedValues(const DictionarySharedValues&) = delete;
    DictionarySharedValues& operator=(const DictionarySharedValues&) = delete;

private:
    DictionarySharedValues() = default;
    int m_gemstoneIndex = 0;
};
