#pragma once

#include <QObject>

// The row of the dictionary list that is selected, shared by the dictionary table and its side
// menu. Every assignment emits indexChanged(), also when the value is unchanged; the two screens
// stop the echo themselves by comparing with what they already show.
class DictionarySelection : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    int gemstoneIndex() const { return m_gemstoneIndex; }
    void setGemstoneIndex(int index);

Q_SIGNALS:
    void indexChanged(int index);

private:
    int m_gemstoneIndex = 0;
};
