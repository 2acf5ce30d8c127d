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
    QString HMin;
    QString Hmax;
    QString Stonenameusb;
    QString SgAverageusb;

    friend bool operator==(const Gemstone&, const Gemstone&) = default;
};

Q_DECLARE_METATYPE(Gemstone)
Q_DECLARE_METATYPE(QList<Gemstone>)
