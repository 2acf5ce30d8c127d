#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One catalogue entry: fourteen texts kept exactly as read from the catalogue file.
struct Gemstone
{
    QString StoneID;
    QString StoneName;
    QString SgAverage;
    QString SgMin;
    QString SgMax;
    QString SgRange;
    QString Ri;
    QString RiMin;
    QString RiMax;
    QString Hardness;
    // The file's header calls the next four HMin, Hmax, Stonenameusb and SgAverageusb.
    QString HardnessMin;
    QString HardnessMax;
    QString StoneNameUsb;
    QString SgAverageUsb;

    friend bool operator==(const Gemstone&, const Gemstone&) = default;
};

// Fourteen QStrings move as bytes: lists of stones grow by moving memory, not by copying and
// releasing every string.
Q_DECLARE_TYPEINFO(Gemstone, Q_RELOCATABLE_TYPE);

Q_DECLARE_METATYPE(Gemstone)
Q_DECLARE_METATYPE(QList<Gemstone>)
