#pragma once

#include "core/register/Stone.h"
#include "core/register/StoneFields.h"

#include <QList>
#include <QString>

#include <optional>

// Why a register call did not do what was asked, as a kind a caller can act on; the message says
// it to a person.
enum class RegisterProblem {
    None,
    // The stone (or attachment) named is not in the register.
    NotFound,
    // The stone was changed by someone else since the edit's version, in a field the edit also
    // changes: nothing was written.
    Conflict,
    // The register cannot be written here (a read-only file or folder): it can be read.
    ReadOnly,
    // The register was laid out by a newer version of the program: it can be read, not written.
    NewerLayout,
    // Another user held the register for longer than the wait allows: nothing was changed.
    Busy,
    // The disk (or the database's quota) is full: nothing was changed.
    DiskFull,
    // What was given cannot be stored (a taken number, a bad prefix, an unreadable file).
    Refused,
    // The register's file is damaged: a page of it cannot be read (see RegisterSalvage).
    Damaged,
    // Anything else the engine reported (see the message).
    Failed,
};

// A stale edit that met another's change of the same fields.
struct StoneConflict
{
    // The stone as it is now, with its version: an edit made again starts from this version.
    Stone stored;
    // The edit's own values (only its changed fields are meaningful).
    Stone mine;
    // Fields the edit changed that someone else also changed since its version, to other values.
    QList<StoneField> fields;
    // Every field changed since the edit's version by others, and by the edit.
    QList<StoneField> theirFields;
    QList<StoneField> myFields;

    // "colour, species": the fields changed on both sides, by key.
    QString fieldKeys() const
    {
        QStringList keys;
        for (StoneField field : fields)
            keys << StoneFields::key(field);
        return keys.join(QStringLiteral(", "));
    }
};

// The outcome of a register call: done, or the problem and its message (and for a conflict, what
// it met).
struct RegisterResult
{
    RegisterProblem problem = RegisterProblem::None;
    QString message;
    std::optional<StoneConflict> conflict;

    bool ok() const { return problem == RegisterProblem::None; }
    explicit operator bool() const { return ok(); }

    static RegisterResult failure(RegisterProblem problem, const QString& message)
    {
        return {problem, message, std::nullopt};
    }
};
