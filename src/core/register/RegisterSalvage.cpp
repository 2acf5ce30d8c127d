/*
 * Carries whatever can be read from a damaged register into an empty target register in one
 * transaction, then decides whether the result may be kept and words it for a person. carry()
 * works in a fixed order: settings, then stones, then change sets, then history, then number
 * counters. History rows come after the others because each needs two new ids, its stone's and its
 * change set's, which the carried and sets maps collect along the way. Counters come last, raised
 * past every issued number seen. After any failed write no later callback writes anything, the
 * transaction is rolled back, and the caller gets an outcome that holds only the problem.
 * worthKeeping() judges that outcome, and carriedText() and refusedText() describe it.
 */
#include "core/register/RegisterSalvage.h"

#include "core/register/DamagedRegister.h"
#include "core/register/IssuedNumbers.h"
#include "core/register/RegisterEngine.h"
#include "core/register/StoneCheck.h"

#include <QDir>
#include <QHash>

namespace {

// The layout step is the new register's own.
const QString layoutSetting = QStringLiteral("layout");

} // namespace

RegisterSalvage::Outcome RegisterSalvage::carry(DamagedRegister& damaged, RegisterEngine& target,
                                                const IssuedNumbers& issued)
{
    Outcome outcome;
    // When the damaged tables cannot be found, the function returns before begin(), so the target
    // is never touched; readable set to false makes worthKeeping() refuse the outcome.
    if (!damaged.readable()) {
        outcome.readable = false;
        outcome.complete = false;
        return outcome;
    }
    if (!target.begin()) {
        outcome.problem = target.error();
        return outcome;
    }
    bool written = true;
    // failed keeps the target's error and clears written. Every loop and callback below checks
    // written first, so after one failure nothing more is written, and the commit step rolls
    // everything back.
    const auto failed = [&] {
        outcome.problem = target.error();
        written = false;
    };
    const QMap<QString, QString> settings = damaged.settings();
    for (auto it = settings.cbegin(); written && it != settings.cend(); ++it) {
        // Every setting but the layout step is copied. The target keeps its own step, so it is not
        // overwritten by the damaged file's.
        if (it.key() != layoutSetting && !target.setSetting(it.key(), it.value()))
            failed();
    }
    // Numbers already on labels and papers: the counter's own, the stones', the file beside.
    QMap<QString, qint64> highest = damaged.sequences();
    // Each prefix keeps the larger of the damaged counter and the number issued beside the file.
    // For example, a damaged counter of 40 and 57 issued for the same prefix gives 57.
    for (auto it = issued.all().cbegin(); it != issued.all().cend(); ++it)
        highest[it.key()] = std::max(highest.value(it.key()), it.value());

    QHash<qint64, RegisterEngine::StoneId> carried;
    damaged.stones([&](qint64 key, const Stone& stone) {
        if (!written)
            return;
        // A stone is left out when it has no number, when its key was already carried (the same
        // row read twice), or when its number is already in the target. Each of these counts in
        // leftOut, which later makes the outcome incomplete.
        if (stone.number.isEmpty() || carried.contains(key) || target.exists(stone.number)) {
            ++outcome.leftOut;
            return;
        }
        Stone kept = stone;
        // A version read below 1 is raised to 1, which is the least any stored stone has.
        kept.version = std::max<qint64>(kept.version, 1);
        const auto id = target.insertStone(kept);
        if (!id) {
            failed();
            return;
        }
        carried.insert(key, *id);
        ++outcome.stones;
        outcome.attachments += int(kept.attachments.size());
        // Only a number that StoneCheck can split raises a counter. The prefix is everything
        // before the last '-', so "2026-000123" raises prefix "2026" to at least the sequence that
        // sequenceOf returns.
        if (const auto sequence = StoneCheck::sequenceOf(kept.number)) {
            const QString prefix = kept.number.left(kept.number.lastIndexOf(QLatin1Char('-')));
            highest[prefix] = std::max(highest.value(prefix), *sequence);
        }
    });
    // Change sets get the new register's ids; a history row whose set could not be read keeps
    // its change but can no longer be undone with the rest of it.
    QHash<qint64, qint64> sets;
    damaged.changeSets([&](const ChangeSet& set) {
        if (!written)
            return;
        ChangeSet kept = set;
        // The undoes link is cleared, then set again only when the undone set has already been
        // carried and so has a new id. A link to a set that was read later, or not read at all, is
        // dropped.
        kept.undoes.reset();
        if (set.undoes) {
            if (const auto undone = sets.constFind(*set.undoes); undone != sets.constEnd())
                kept.undoes = *undone;
        }
        const auto id = target.insertChangeSet(kept);
        if (!id)
            failed();
        else
            sets.insert(set.id, *id);
    });
    damaged.history([&](qint64 key, const StoneChange& change) {
        if (!written)
            return;
        // A history row whose stone was not carried has nowhere to go, so it counts as left out.
        const auto id = carried.constFind(key);
        if (id == carried.constEnd()) {
            ++outcome.leftOut;
            return;
        }
        StoneChange kept = change;
        // A row whose set was not carried gets 0 as its change set.
        kept.changeSet = sets.value(change.changeSet, 0);
        if (!target.insertChange(*id, kept))
            failed();
        else
            ++outcome.changes;
    });
    for (auto it = highest.cbegin(); written && it != highest.cend(); ++it) {
        // A counter of 0 or less is not written. passSequence() puts the next number past the
        // value and never lowers an existing counter.
        if (it.value() > 0 && !target.passSequence(it.key(), it.value()))
            failed();
    }
    // This runs both when a write failed and when only the commit failed; in the second case
    // failed() still records the commit's error. The fresh Outcome returned keeps nothing but the
    // problem, so no counts are reported for rows that were rolled back.
    if (!written || !target.commit()) {
        if (written)
            failed();
        target.rollback();
        Outcome none;
        none.problem = outcome.problem;
        return none;
    }
    outcome.numbers = highest;
    // The outcome is complete only when the reader saw every part of the damaged file and no row
    // was left out.
    outcome.complete = damaged.complete() && outcome.leftOut == 0;
    return outcome;
}

// For example, an outcome with 0 stones that is readable and complete is accepted. The same
// outcome with complete false is refused, because unread parts may have held stones.
bool RegisterSalvage::worthKeeping(const Outcome& outcome)
{
    // An empty register takes the place of a damaged one only when it was read whole.
    return outcome.problem.isEmpty() && outcome.readable &&
           (outcome.stones > 0 || outcome.complete);
}

QString RegisterSalvage::carriedText(const Outcome& outcome, const QString& damage,
                                     const QString& asidePath)
{
    const QString aside = QDir::toNativeSeparators(asidePath);
    const QString carried = QStringLiteral("%1 stones with %2 history rows and %3 attachments")
                                .arg(outcome.stones)
                                .arg(outcome.changes)
                                .arg(outcome.attachments);
    // The complete flag chooses between the two texts; only the incomplete one warns that numbers
    // may have been lost.
    if (outcome.complete)
        return QStringLiteral("the register was damaged (%1); all of it could be read: %2 were "
                              "carried into a new file, its search index built again from them; "
                              "the damaged file was moved aside as %3")
            .arg(damage, carried, aside);
    return QStringLiteral("the register was damaged (%1); %2 could be read and were carried into "
                          "a new file, but parts of it could not be read and may have held more "
                          "stones, whose numbers will not be issued again; the damaged file was "
                          "moved aside as %3")
        .arg(damage, carried, aside);
}

QString RegisterSalvage::refusedText(const Outcome& outcome, const QString& damage,
                                     const QString& location)
{
    const QString where = QDir::toNativeSeparators(location);
    // A write problem is named when there is one. Otherwise the refusal comes from nothing being
    // read, and the text asks for a backup.
    if (!outcome.problem.isEmpty())
        return QStringLiteral("the register is damaged (%1) and could not be salvaged: %2; it "
                              "was left as it is at %3")
            .arg(damage, outcome.problem, where);
    return QStringLiteral("the register is damaged (%1) and no stone could be read from it; it "
                          "was left as it is at %2 and stays closed rather than start empty "
                          "and issue its numbers again: restore it from a backup")
        .arg(damage, where);
}
