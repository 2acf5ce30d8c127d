#pragma once

#include "core/register/RegisterWatch.h"
#include "core/register/StoneRegister.h"

#include <QString>

#include <memory>

// Opens the stone register at a location, choosing the engine from it: a file path is an SQLite
// register; a server's address ("postgresql:…") names an engine this version does not have, and
// is refused rather than taken for a file's name. Nothing else names an engine.
class RegisterFactory
{
public:
    enum class Problem {
        None,
        // The location names an engine this version cannot use (a database server).
        UnsupportedEngine,
        // The engine is known but the register there cannot be used (see the message).
        CannotOpen,
        // The register is damaged and could not be salvaged (see RegisterSalvage): it was left
        // as it is and stays closed, so that no number is issued twice.
        Damaged,
    };

    struct Opened
    {
        // Never null: when the register could not be opened, one that is closed, whose
        // lastError() is the message.
        std::unique_ptr<StoneRegister> stones;
        Problem problem = Problem::None;
        // For a person: why the register could not be opened; empty when it was.
        QString message;
        // What happened on opening that a person must be told at once, however the register is
        // used: a damaged register salvaged (what was carried, where the damaged file went).
        QString notice;

        bool isOpen() const { return problem == Problem::None; }
    };

    struct Options
    {
        // How long a change waits for another user's change to finish before it is Busy.
        int busyWaitMs = 5000;
        // Read only: every change is refused (ReadOnly), whether or not it could be written.
        bool readOnly = false;
        // The settings' default currency (ISO 4217): an older register's priced stones without
        // a currency are given it when their layout is brought up to date.
        QString currency = QStringLiteral("EUR");
    };

    // A register opened at a newer layout than this version's, or one that cannot be written,
    // is open: its writable() says why changes are refused. A damaged register is salvaged
    // first (see notice), unless it is opened for reading only.
    static Opened open(const QString& location, const Options& options);
    static Opened open(const QString& location) { return open(location, Options()); }
    // The application's own register: register.sqlite in the user's data folder, beside the
    // record book; the simulated gauge keeps its demonstrations in demo-register.sqlite.
    static QString defaultLocation(bool simulatedGauge);
    // Opens defaultLocation(). The first time, a register kept inside the record book's file by
    // an earlier version is carried into it (see SqliteRegisterCarryOver); when that fails the
    // register stays closed rather than starting empty, so no number is issued twice.
    static Opened openDefault(bool simulatedGauge, const Options& options);
    static Opened openDefault(bool simulatedGauge)
    {
        return openDefault(simulatedGauge, Options());
    }
    // A watch on the register at the location, on the calling thread: nullptr when its engine
    // cannot be watched or nothing is there.
    static std::unique_ptr<RegisterWatch> watch(const QString& location);
    // A register that is not open: every call fails, lastError() gives the reason.
    static std::unique_ptr<StoneRegister> closed(const QString& reason);
};
