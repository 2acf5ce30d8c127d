#pragma once

#include <QMap>
#include <QString>

class DamagedRegister;
class IssuedNumbers;
class RegisterEngine;

// The register's rules for a damaged register, whatever its engine: every stone, history row
// and attachment row that can be read is carried into a new register with its number and
// version, and each number counter is set past the highest number there is any sign of (the
// damaged counters, the numbers read, the numbers issued beside the file), so that no number on a
// label is issued twice. A register that held stones is never replaced by an empty one: when no
// stone can be read, the damaged register stays where it is and the register stays closed.
// The engine reads the damaged file and puts the new one in its place (SqliteRegisterSalvage).
class RegisterSalvage
{
public:
    struct Outcome
    {
        int stones = 0;
        int changes = 0;
        int attachments = 0;
        // Rows read but not carried: a stone without a number or with one read twice, a history
        // row whose stone could not be read.
        int leftOut = 0;
        // Every part of the damaged register could be read.
        bool complete = true;
        // The damaged register's tables could be found at all.
        bool readable = true;
        // Why the new register could not be written (nothing was carried); empty otherwise.
        QString problem;
        // The counters the new register was given, by prefix.
        QMap<QString, qint64> numbers;
    };

    // Carries what can be read of damaged into target, a register at this version's layout
    // holding nothing yet, in one transaction.
    static Outcome carry(DamagedRegister& damaged, RegisterEngine& target,
                         const IssuedNumbers& issued);
    // Whether the new register may take the damaged one's place.
    static bool worthKeeping(const Outcome& outcome);

    // For a person (the window's alert, gemcalc's console line): what was damaged, what was
    // carried and where the damaged file went.
    static QString carriedText(const Outcome& outcome, const QString& damage,
                               const QString& asidePath);
    // Why the register stays closed (worthKeeping() was false).
    static QString refusedText(const Outcome& outcome, const QString& damage,
                               const QString& location);
};
