/*
 * Builds StoneEdits. between() lists the editable fields whose text differs between two copies and
 * keeps the loaded number and version. whole() lists every editable field and takes the stone's
 * version only when it is above 0.
 */
#include "core/register/StoneEdit.h"

bool StoneEdit::editable(StoneField field)
{
    return field != StoneField::Number && field != StoneField::Created &&
           field != StoneField::Changed && field != StoneField::Attachments;
}

StoneEdit StoneEdit::between(const Stone& loaded, const Stone& edited)
{
    StoneEdit edit{edited, {}, loaded.version};
    // The edit names the stone by its loaded number, whatever the edited copy holds there.
    edit.values.number = loaded.number;
    for (StoneField field : StoneFields::all()) {
        if (editable(field) && StoneFields::text(loaded, field) != StoneFields::text(edited, field))
            edit.fields << field;
    }
    return edit;
}

StoneEdit StoneEdit::whole(const Stone& stone)
{
    StoneEdit edit{stone, {}, std::nullopt};
    if (stone.version > 0)
        edit.baseVersion = stone.version;
    for (StoneField field : StoneFields::all()) {
        if (editable(field))
            edit.fields << field;
    }
    return edit;
}
