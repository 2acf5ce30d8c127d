#pragma once

#include "core/register/RegisterResult.h"

#include <QList>
#include <QString>
#include <QStringList>

class RegisterEngine;

// One numbered step of the register's layout.
struct RegisterSchemaStep
{
    int number = 0;
    // What the step brings, for a person reading the list.
    const char* purpose = "";
    // Statements in SQL every engine speaks; empty when each engine gives its own form
    // (RegisterEngine::stepForm), as for the first step, whose tables are in each engine's
    // dialect.
    QStringList portable;
    // Statements made when the step is taken, after the portable ones, from what the program
    // knows then (the catalogue, the default currency); none when null.
    QStringList (*made)(const QString& defaultCurrency) = nullptr;
};

// The register's layout as numbered steps, oldest first. A register records the highest step it
// has taken (its "layout" setting) and is brought to the last one step by step when it is
// opened, each step in a transaction of its own. A new step goes at the end of steps() with its
// portable SQL (or an engine's own form beside that engine); a step is never changed once
// released, as registers made by it exist.
class RegisterSchema
{
public:
    static const QList<RegisterSchemaStep>& steps();
    // The last step this program knows.
    static int latest();
    // The portable statements of the step of that number.
    static QStringList portable(int step);

    // The currency given to priced stones that name none when a step first records currencies.
    static constexpr auto fallbackCurrency = "EUR";

    // Takes the engine's register to the latest step (or to step upTo, when given). NewerLayout
    // (not an error: the register can be read) when it is past it; ReadOnly when it is not at the
    // latest step and cannot be written; another problem when a step failed (that step is rolled
    // back). defaultCurrency is the settings' (ISO 4217), given to the stones of an older layout
    // that have a price but no currency.
    static RegisterResult bringUp(RegisterEngine& engine,
                                  const QString& defaultCurrency = QLatin1String(fallbackCurrency),
                                  int upTo = 0);
    // The step a register records, 0 for none.
    static int taken(RegisterEngine& engine);
};
