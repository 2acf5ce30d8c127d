#pragma once

#include "core/register/Stone.h"
#include "core/register/StoneRegister.h"

#include <QMap>
#include <QString>

#include <functional>

// What can still be read of a damaged register, read in its engine's own way: a part that cannot
// be read is passed over, never stops the reading of the rest. RegisterSalvage carries it into a
// new register.
class DamagedRegister
{
public:
    virtual ~DamagedRegister() = default;

    // False when not even the register's tables can be found: nothing can be read.
    virtual bool readable() = 0;
    // The register's settings (the number prefix, its layout step among them).
    virtual QMap<QString, QString> settings() = 0;
    // The highest sequence the counter of each prefix had given or passed.
    virtual QMap<QString, qint64> sequences() = 0;
    // Every stone that can be read, with its attachment list and version; key is the damaged
    // register's own key of the stone, which its history rows name.
    virtual void stones(const std::function<void(qint64 key, const Stone& stone)>& visit) = 0;
    // Every change set that can be read, oldest first, with the damaged register's own ids (which
    // its history rows and later undos name); none from a layout without them.
    virtual void changeSets(const std::function<void(const ChangeSet& set)>& visit) = 0;
    // Every history row that can be read, oldest first, with its stone's key.
    virtual void
    history(const std::function<void(qint64 key, const StoneChange& change)>& visit) = 0;
    // False once anything could not be read (a damaged page passed over, a row that is not one).
    virtual bool complete() const = 0;
};
