#pragma once

#include "core/register/Stone.h"
#include "core/register/StoneFields.h"

#include <QList>

#include <optional>

// What one edit of a stone changes, and the version of the stone it started from: the register
// writes only these fields, so that an edit made from a stale copy cannot undo another's change
// of a field it did not touch.
struct StoneEdit
{
    // The edited stone: its number names the stone; only the listed fields are read.
    Stone values;
    // The fields the edit sets. A listed field whose value is still the one of baseVersion is
    // not a change of this edit and is left as it is now.
    QList<StoneField> fields;
    // The version values was loaded at. A later change by someone else to a field of this edit
    // is a conflict; later changes of other fields are kept beside this edit's. None: the fields
    // are written over whatever is stored (a tool that sets fields it did not read).
    std::optional<qint64> baseVersion;

    // The fields a person may edit (not the number, times or attachments).
    static bool editable(StoneField field);
    // The fields that differ between the stone as loaded and as edited, from the loaded version.
    static StoneEdit between(const Stone& loaded, const Stone& edited);
    // Every editable field of the stone, from its version (none when it has none): what differs
    // from that version is written.
    static StoneEdit whole(const Stone& stone);
};
