/*
 * Implements the stone register over a RegisterEngine: adding, editing, undoing, attaching files,
 * searching, and writing and restoring archives. Every write passes through inTransaction, which
 * begins an engine transaction, runs the change, and then commits or rolls back. Only after a
 * commit does it raise the issued-number record from the sequences gathered in m_issuing. A write
 * first describes its change set with startSet; makeSet inserts that set when the first history
 * row is recorded, and a rolled-back write takes the set with it. Failures go through fail(),
 * which sets m_problem and m_error for the caller to read back. A register built from a closing
 * reason has no engine and refuses every write.
 */
#include "core/register/EngineStoneRegister.h"

#include "core/base/BoundedFile.h"
#include "core/base/OwnerOnly.h"
#include "core/register/AttachmentCopy.h"
#include "core/register/RegisterArchive.h"
#include "core/register/RegisterEngine.h"
#include "core/register/StoneCheck.h"
#include "core/register/StoneFields.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// Key of the engine setting that stores the number prefix.
const QString prefixSetting = QStringLiteral("number_prefix");
// Sequences are zero-padded to this width: prefix 2026 with sequence 123 gives "2026-000123".
constexpr int sequenceDigits = 6;
// Numbers an imported stone took under another spelling ("2026-1" beside "2026-000001") are
// stepped over; never more than this many in a row, so numbering always ends.
constexpr int takenInARow = 1000;

bool validPrefix(const QString& prefix)
{
    // A hyphen is allowed in a prefix, which is why splitNumber cuts at the last hyphen rather
    // than the first.
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z0-9_/-]{1,16}$"));
    return rule.match(prefix).hasMatch();
}

// "2026-000123" → ("2026", 123); nothing for a number not made as PREFIX-DIGITS.
std::optional<std::pair<QString, qint64>> splitNumber(const QString& number)
{
    const auto sequence = StoneCheck::sequenceOf(number);
    if (!sequence)
        return std::nullopt;
    return std::make_pair(number.left(number.lastIndexOf(QLatin1Char('-'))), *sequence);
}

// Stored times carry milliseconds, no finer: what is written reads back the same.
QDateTime nowUtc()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return QDateTime::fromMSecsSinceEpoch(now.toMSecsSinceEpoch(), Qt::UTC);
}

QString attachmentNames(const QList<StoneAttachment>& attachments)
{
    QStringList names;
    for (const StoneAttachment& attachment : attachments)
        names << attachment.originalName;
    // This "; " joined text is what history rows hold for the attachments field, and reverseStone
    // compares against it. A different separator would no longer match rows already written.
    return names.join(QStringLiteral("; "));
}

} // namespace

// With no engine, every write is refused with closedReason, since m_writable carries it as a
// failure.
EngineStoneRegister::EngineStoneRegister(const QString& closedReason)
    : m_error(closedReason), m_problem(RegisterProblem::Failed),
      m_writable(RegisterResult::failure(RegisterProblem::Failed, closedReason))
{
}

// m_issued is built from the engine before the body runs, so engine must not be null.
EngineStoneRegister::EngineStoneRegister(std::unique_ptr<RegisterEngine> engine,
                                         const RegisterResult& writable)
    : m_writable(writable), m_engine(std::move(engine)), m_issued(m_engine->issuedNumbersPath())
{
    m_prefix = m_engine->setting(prefixSetting);
    // With no stored prefix the current year is used; it is stored only once setNumberPrefix is
    // called.
    if (m_prefix.isEmpty())
        m_prefix = QString::number(QDate::currentDate().year());
    checkIssuedNumbers();
}

void EngineStoneRegister::checkIssuedNumbers()
{
    // If the issued-number record cannot be loaded, opening still goes on; the problem is kept
    // only as a note.
    if (!m_issued.load()) {
        m_notes << QStringLiteral("the numbers issued before cannot be checked: %1")
                       .arg(m_issued.error());
        return;
    }
    for (auto it = m_issued.all().cbegin(); it != m_issued.all().cend(); ++it) {
        const auto last = m_engine->lastSequence(it.key());
        if (!last) {
            m_notes << QStringLiteral("the numbers issued before cannot be checked: %1")
                           .arg(m_engine->error());
            continue;
        }
        // Example: the record says 2026 reached 150 but the engine's last is 140. Sequences 141 to
        // 150 are noted as a gap and the counter is passed to 150, so the next number is
        // 2026-000151.
        if (*last >= it.value())
            continue;
        // The register went back (its journal was lost): those numbers are on labels and
        // papers already, so they are passed over, never given again.
        m_notes << IssuedNumbers::gapText(it.key(), *last + 1, it.value(), sequenceDigits);
        // Each prefix is passed in its own transaction, and inTransaction raises the record only
        // after that commit.
        if (!inTransaction([&] { return m_engine->passSequence(it.key(), it.value()); }))
            m_notes << QStringLiteral("those numbers could not be set aside: %1").arg(m_error);
    }
    // Failures met while checking are kept as notes, not as the register's current error.
    m_error.clear();
}

bool EngineStoneRegister::takeNumber(Stone& stone)
{
    // Each try consumes a sequence; a number already present, for instance imported under that
    // spelling, moves on to the next one.
    for (int tries = 0; tries < takenInARow; ++tries) {
        const auto sequence = m_engine->takeSequence(m_prefix);
        if (!sequence)
            return false;
        // A sequence past StoneCheck::maxSequence no longer fits the number format, so numbering
        // under this prefix ends.
        if (*sequence > StoneCheck::maxSequence) {
            m_error = QStringLiteral("the register has given its last number under %1 "
                                     "(%1-%2): choose another prefix")
                          .arg(m_prefix)
                          .arg(StoneCheck::maxSequence);
            return false;
        }
        stone.number = QStringLiteral("%1-%2").arg(m_prefix).arg(*sequence, sequenceDigits, 10,
                                                                 QLatin1Char('0'));
        // Keeps the highest sequence taken in this transaction, so the issued record is raised to
        // it after the commit.
        m_issuing[m_prefix] = std::max(m_issuing.value(m_prefix), *sequence);
        if (!m_engine->exists(stone.number))
            return true;
    }
    // stone.number still holds the last number tried, which names where the run of taken numbers
    // ended.
    m_error = QStringLiteral("%1 numbers in a row after %2 are taken already")
                  .arg(takenInARow)
                  .arg(stone.number);
    return false;
}

EngineStoneRegister::~EngineStoneRegister() = default;

bool EngineStoneRegister::isOpen() const
{
    return m_engine != nullptr;
}

QString EngineStoneRegister::attachmentFolder() const
{
    return m_engine ? m_engine->attachmentFolder() : QString();
}

QString EngineStoneRegister::numberPrefix() const
{
    return m_prefix;
}

bool EngineStoneRegister::setNumberPrefix(const QString& prefix)
{
    // The prefix is checked before any transaction, so a refused prefix touches nothing.
    if (!validPrefix(prefix))
        return fail(RegisterProblem::Refused,
                    QStringLiteral("a number prefix is 1 to 16 letters, digits, \"-\", \"_\" or "
                                   "\"/\""));
    // The prefix in memory changes only once the setting has been committed.
    if (!inTransaction([&] { return m_engine->setSetting(prefixSetting, prefix); }))
        return false;
    m_prefix = prefix;
    return true;
}

bool EngineStoneRegister::fail(RegisterProblem problem, const QString& message)
{
    // Always returns false, so a caller can write `return fail(...)`.
    m_problem = problem;
    m_error = message;
    return false;
}

bool EngineStoneRegister::refusedWrite()
{
    // The reason a write is refused: either no engine, or the writability result given when the
    // register was opened.
    if (!m_engine)
        return fail(RegisterProblem::Failed, QStringLiteral("the register is not open"));
    if (!m_writable)
        return fail(m_writable.problem, m_writable.message);
    m_error.clear();
    m_problem = RegisterProblem::None;
    return false;
}

namespace {

// The engine's failure as a person reads it: the kinds one can act on in words of their own,
// anything else in the engine's.
QString engineMessage(RegisterProblem problem, const QString& engineError)
{
    // Busy, a full disk and read-only get words of their own; every other kind shows the engine's
    // own text.
    switch (problem) {
    case RegisterProblem::Busy:
        return QStringLiteral("the register is busy with another user's change: nothing was "
                              "changed, try again");
    case RegisterProblem::DiskFull:
        return QStringLiteral("the disk holding the register is full: nothing was changed");
    case RegisterProblem::ReadOnly:
        return QStringLiteral("the register cannot be written here: nothing was changed");
    default:
        return engineError;
    }
}

} // namespace

template <typename Change> bool EngineStoneRegister::inTransaction(Change&& change)
{
    // The pending set is dropped even on refusal, so a set started for this write cannot reach a
    // later one.
    if (!m_engine || !m_writable) {
        m_set = {};
        return refusedWrite();
    }
    m_error.clear();
    m_problem = RegisterProblem::None;
    // Only the sequences taken inside this transaction are raised after its commit.
    m_issuing.clear();
    if (!m_engine->begin()) {
        m_set = {};
        return fail(m_engine->problem(), engineMessage(m_engine->problem(), m_engine->error()));
    }
    // The commit is reached only when change() returns true.
    const bool done = change() && m_engine->commit();
    m_set = {};
    if (done) {
        // Raised only after the commit: short of the register after a crash, never above it.
        for (auto it = m_issuing.cbegin(); it != m_issuing.cend(); ++it) {
            if (!m_issued.raise(it.key(), it.value()))
                qWarning().noquote() << "stone register:" << m_issued.error();
        }
        return true;
    }
    // A change that failed through fail() keeps its own message; otherwise the engine's failure is
    // reported, read before the rollback.
    if (m_error.isEmpty())
        fail(m_engine->problem(), engineMessage(m_engine->problem(), m_engine->error()));
    m_engine->rollback();
    return false;
}

void EngineStoneRegister::startSet(QLatin1String action, const QString& who,
                                   std::optional<qint64> undoes)
{
    // An id of 0 means the set is not yet in the engine; its time is taken when it is inserted.
    m_set = {0, {}, who, action, undoes, std::nullopt};
}

bool EngineStoneRegister::makeSet()
{
    // Idempotent within a transaction: the first recorded row inserts the set and later rows reuse
    // its id.
    if (m_set.id != 0)
        return true;
    Q_ASSERT(!m_set.action.isEmpty());
    m_set.when = nowUtc();
    const auto id = m_engine->insertChangeSet(m_set);
    if (!id)
        return false;
    m_set.id = *id;
    return true;
}

bool EngineStoneRegister::record(qint64 stone, StoneChange change)
{
    if (!makeSet())
        return false;
    // Every history row names the change set it belongs to.
    change.changeSet = m_set.id;
    return m_engine->insertChange(stone, change);
}

bool EngineStoneRegister::insert(Stone& stone, const QString& who, const QDateTime& now)
{
    // Every way in meets the same check of every field, this one included.
    if (const QString problem = StoneCheck::problem(stone); !problem.isEmpty()) {
        m_error = problem;
        return false;
    }
    if (stone.number.isEmpty()) {
        if (!takeNumber(stone))
            return false;
    } else {
        // A number that is given must not be present already.
        if (m_engine->exists(stone.number))
            return fail(RegisterProblem::Refused,
                        QStringLiteral("number %1 is already in the register").arg(stone.number));
        const auto parts = splitNumber(stone.number);
        // A given number in PREFIX-DIGITS form passes that prefix's counter. Example: importing
        // 2026-000500 moves the counter to 500, so the next number taken is 501.
        if (parts && validPrefix(parts->first)) {
            if (!m_engine->passSequence(parts->first, parts->second))
                return false;
            m_issuing[parts->first] = std::max(m_issuing.value(parts->first), parts->second);
        }
    }
    if (!stone.created.isValid())
        stone.created = now;
    if (!stone.changed.isValid())
        stone.changed = stone.created;
    if (stone.measuredBy.isEmpty())
        stone.measuredBy = who;
    // Every new stone starts at version 1, whatever version it came with.
    stone.version = 1;
    const auto id = m_engine->insertStone(stone);
    if (!id)
        return false;
    // The addition's history row has an empty old value and the number as its new value.
    return record(*id, {stone.number, now, who, StoneChange::addedField(), QString(), stone.number,
                        stone.version});
}

bool EngineStoneRegister::add(Stone& stone, const QString& who)
{
    // insert fills in the number, times and measuredBy; on failure the caller's stone is put back
    // as it was given.
    const Stone given = stone;
    startSet(ChangeSet::actionAdd, who);
    const bool added = inTransaction([&] { return insert(stone, who, nowUtc()); });
    if (!added)
        stone = given;
    return added;
}

bool EngineStoneRegister::addAll(QList<Stone>& stones, const QString& who)
{
    const QList<Stone> given = stones;
    // One time is shared by every stone of the import.
    const QDateTime now = nowUtc();
    startSet(ChangeSet::actionImport, who);
    // One transaction holds all the stones: if any is refused, none is added.
    const bool added = inTransaction([&] {
        for (Stone& stone : stones) {
            if (!insert(stone, who, now))
                return false;
        }
        return true;
    });
    if (!added)
        stones = given;
    return added;
}

bool EngineStoneRegister::addEach(const std::function<bool(const AddStone& add)>& fill,
                                  const QString& who)
{
    const QDateTime now = nowUtc();
    startSet(ChangeSet::actionImport, who);
    // fill is handed a function that inserts one stone; a false from fill rolls back every stone
    // it added.
    return inTransaction(
        [&] { return fill([&](Stone& stone) { return insert(stone, who, now); }); });
}

RegisterResult EngineStoneRegister::update(const StoneEdit& edit, const QString& who,
                                           Stone* written)
{
    Stone stored;
    std::optional<StoneConflict> conflict;
    startSet(ChangeSet::actionEdit, who);
    // On success `written` receives the stone as stored; on failure the result carries the
    // problem, the message and any conflict.
    if (inTransaction([&] { return applyEdit(edit, who, stored, conflict); })) {
        if (written)
            *written = stored;
        return {};
    }
    return {m_problem, m_error, conflict};
}

bool EngineStoneRegister::applyEdit(const StoneEdit& edit, const QString& who, Stone& written,
                                    std::optional<StoneConflict>& conflict)
{
    const QString& number = edit.values.number;
    const auto stored = stoneToChange(number);
    if (!stored)
        return false;
    const Stone& now = stored->second;
    const auto text = [](const Stone& stone, StoneField field) {
        return StoneFields::text(stone, field);
    };

    // The stone as the edit saw it: the stored one with every later change taken back, newest
    // first; and the fields those changes touched.
    Stone base = now;
    QList<StoneField> theirs;
    // Without a baseVersion, or at the stored version, the edit is taken to have seen the stone as
    // stored now.
    if (edit.baseVersion && *edit.baseVersion != now.version) {
        const QList<StoneChange> history = m_engine->selectHistory(number);
        // Undoing newest first leaves each field at the old value of its earliest later row, which
        // is its value at baseVersion.
        for (auto change = history.crbegin(); change != history.crend(); ++change) {
            const auto field = StoneFields::fromKey(change->field);
            // Rows at or before the base version are already part of base; unknown and
            // non-editable fields are skipped.
            if (change->version <= *edit.baseVersion || !field || !StoneEdit::editable(*field))
                continue;
            StoneFields::setText(base, *field, change->oldValue);
            if (!theirs.contains(*field))
                theirs << *field;
        }
        // A version the register never had (a copy from elsewhere): nothing is known of what
        // happened since, so every field the edit sets counts as changed by others.
        if (*edit.baseVersion > now.version)
            theirs = StoneFields::all();
    }
    QList<StoneField> mine;
    // Only fields the edit really changed from what it saw count as the edit's own.
    for (StoneField field : edit.fields) {
        if (StoneEdit::editable(field) && !mine.contains(field) &&
            text(edit.values, field) != text(base, field))
            mine << field;
    }
    QList<StoneField> both;
    for (StoneField field : std::as_const(mine)) {
        // A field changed on both sides conflicts only when the values differ. Example: the edit
        // turns blue to red while another change set green, so that is a conflict; had the other
        // change also set red, there would be none.
        if (theirs.contains(field) && text(edit.values, field) != text(now, field))
            both << field;
    }
    if (!both.isEmpty()) {
        conflict = StoneConflict{now, edit.values, both, theirs, mine};
        return fail(RegisterProblem::Conflict,
                    QStringLiteral("stone %1 was changed by someone else meanwhile: %2")
                        .arg(number, conflict->fieldKeys()));
    }

    // Only the edit's own fields are written: the others keep whatever is stored now.
    return writeFields(stored->first, now, edit.values, mine, who, written);
}

bool EngineStoneRegister::writeFields(qint64 id, const Stone& now, const Stone& values,
                                      const QList<StoneField>& fields, const QString& who,
                                      Stone& written)
{
    // Fields not listed keep their stored values.
    written = now;
    const QDateTime when = nowUtc();
    QList<StoneChange> changes;
    for (StoneField field : fields) {
        const QString before = StoneFields::text(now, field);
        const QString after = StoneFields::text(values, field);
        if (before == after)
            continue;
        QString problem;
        // setText can refuse a value and say why, and the whole edit is then refused.
        if (!StoneFields::setText(written, field, after, &problem))
            return fail(RegisterProblem::Refused, problem);
        // The version stays 0 here; it is set once the stone's new version is known.
        changes.append({now.number, when, who, StoneFields::key(field), before, after, 0});
    }
    // Nothing differs, so there is success with no new version and no history row; no change set
    // is inserted either.
    if (changes.isEmpty())
        return true;
    // The stone as it will be meets the same check as a stone added, whichever way the edit
    // came: a field one edit leaves alone may not fit another's (a refined range's two ends).
    if (const QString problem = StoneCheck::problem(written); !problem.isEmpty())
        return fail(RegisterProblem::Refused, problem);
    written.changed = when;
    written.version = now.version + 1;
    // The update expects the stored version. A false with no engine error means another writer
    // raised that version first.
    if (!m_engine->updateStone(id, written, now.version)) {
        if (m_engine->error().isEmpty())
            return fail(RegisterProblem::Conflict,
                        QStringLiteral("stone %1 was changed by someone else meanwhile; try again")
                            .arg(now.number));
        return false;
    }
    // History rows are written only after the stone, and carry its new version.
    for (StoneChange& change : changes) {
        change.version = written.version;
        if (!record(id, change))
            return false;
    }
    return true;
}

std::optional<std::pair<qint64, Stone>> EngineStoneRegister::stoneToChange(const QString& number)
{
    // NotFound is set only when the engine reports no error, so a read failure keeps the engine's
    // own message.
    auto stored = m_engine->selectStone(number);
    if (!stored && m_engine->error().isEmpty())
        fail(RegisterProblem::NotFound,
             QStringLiteral("number %1 is not in the register").arg(number));
    return stored;
}

std::optional<Stone> EngineStoneRegister::get(const QString& number)
{
    if (!m_engine)
        return std::nullopt;
    const auto stored = m_engine->selectStone(number);
    if (!stored)
        return std::nullopt;
    return stored->second;
}

bool EngineStoneRegister::contains(const QString& number)
{
    return m_engine && m_engine->exists(number);
}

bool EngineStoneRegister::forEach(const QStringList& numbers,
                                  const std::function<bool(const Stone&)>& visit)
{
    if (!m_engine)
        return false;
    m_error.clear();
    // A failed read keeps the engine's problem kind, with the damaged-file note when it applies.
    if (m_engine->selectStones(numbers, visit))
        return true;
    return fail(m_engine->problem(), readError());
}

QString EngineStoneRegister::readError() const
{
    const QString text =
        QStringLiteral("the register could not be read: %1").arg(m_engine->error());
    if (m_engine->problem() != RegisterProblem::Damaged)
        return text;
    return text + QStringLiteral(" (its file is damaged: what can be read of it is salvaged the "
                                 "next time the register is opened)");
}

QList<StoneRow> EngineStoneRegister::search(const StoneQuery& query, int offset, int limit)
{
    m_error.clear();
    // A bad offset or limit gives an empty list with no error set.
    if (!m_engine || limit <= 0 || offset < 0)
        return {};
    return rowsRead(m_engine->selectRows(query, offset, limit));
}

QList<StoneRow> EngineStoneRegister::searchAfter(const StoneQuery& query, const StoneRow& after,
                                                 int limit)
{
    m_error.clear();
    // Reads the page that follows the row given; an empty number has no place to continue from.
    if (!m_engine || limit <= 0 || after.number.isEmpty())
        return {};
    return rowsRead(m_engine->selectRowsAfter(query, after, limit));
}

int EngineStoneRegister::count(const StoneQuery& query)
{
    m_error.clear();
    if (!m_engine)
        return 0;
    // std::nullopt means the count has no upper bound.
    return counted(m_engine->countRows(query, std::nullopt));
}

int EngineStoneRegister::countUpTo(const StoneQuery& query, int atMost)
{
    m_error.clear();
    if (!m_engine || atMost <= 0)
        return 0;
    return counted(m_engine->countRows(query, atMost));
}

QList<StoneRow> EngineStoneRegister::rowsRead(QList<StoneRow> rows)
{
    // On an engine error no partial rows are returned, only an empty list with the error set.
    if (m_engine->error().isEmpty())
        return rows;
    m_error = readError();
    return {};
}

int EngineStoneRegister::counted(std::optional<int> count)
{
    if (count)
        return *count;
    m_error = readError();
    return 0;
}

QList<StoneChange> EngineStoneRegister::history(const QString& number)
{
    if (!m_engine)
        return {};
    return m_engine->selectHistory(number);
}

std::optional<ChangeSet> EngineStoneRegister::lastUndoable(const QString& who)
{
    m_error.clear();
    if (!m_engine)
        return std::nullopt;
    const auto set = m_engine->selectLastUndoable(who);
    // No set and no error means there is nothing this user can undo.
    if (!set && !m_engine->error().isEmpty())
        fail(m_engine->problem(),
             QStringLiteral("the register could not be read: %1").arg(m_engine->error()));
    return set;
}

std::optional<ChangeSet> EngineStoneRegister::changeSet(qint64 id)
{
    return m_engine ? m_engine->selectChangeSet(id) : std::nullopt;
}

QList<StoneChange> EngineStoneRegister::changeSetRows(qint64 id)
{
    return m_engine ? m_engine->selectChangeSetRows(id) : QList<StoneChange>();
}

RegisterResult EngineStoneRegister::undo(qint64 changeSet, const QString& who)
{
    std::optional<StoneConflict> conflict;
    // The undo's own set names the set it undoes.
    startSet(ChangeSet::actionUndo, who, changeSet);
    if (inTransaction([&] { return reverse(changeSet, who, conflict); }))
        return {};
    return {m_problem, m_error, conflict};
}

bool EngineStoneRegister::reverse(qint64 id, const QString& who,
                                  std::optional<StoneConflict>& conflict)
{
    const auto set = m_engine->selectChangeSet(id);
    if (!set) {
        if (m_engine->error().isEmpty())
            return fail(RegisterProblem::NotFound,
                        QStringLiteral("there is no change %1 in the register").arg(id));
        return false;
    }
    // Undos, sets made before change sets existed, sets undone already and detachments are all
    // refused before any row is read.
    if (set->action == ChangeSet::actionUndo || set->action == ChangeSet::actionEarlier)
        return fail(RegisterProblem::Refused,
                    set->action == ChangeSet::actionUndo
                        ? QStringLiteral("change %1 is an undo: it is not undone in turn").arg(id)
                        : QStringLiteral("change %1 was made before the register kept changes "
                                         "apart: it cannot be undone")
                              .arg(id));
    if (set->undoneBy)
        return fail(RegisterProblem::Refused,
                    QStringLiteral("change %1 was undone already").arg(id));
    if (set->action == ChangeSet::actionDetach)
        return fail(RegisterProblem::Refused,
                    QStringLiteral("a file taken off a stone is not put back by undo: attach "
                                   "it again"));
    const QList<StoneChange> rows = m_engine->selectChangeSetRows(id);
    if (!m_engine->error().isEmpty())
        return false;
    // The register never takes a stone out: its number may be on a label or a paper already.
    const auto added = std::count_if(rows.cbegin(), rows.cend(),
                                     [](const StoneChange& row) { return row.isAddition(); });
    // A set that added stones is never undone, even in part.
    if (added > 0)
        return fail(RegisterProblem::Refused,
                    QStringLiteral("the %1 added by this change stay in the register (a number "
                                   "once given may be on a label already): change them instead")
                        .arg(added == 1 ? QStringLiteral("stone")
                                        : QStringLiteral("%1 stones").arg(added)));

    // An undo that finds everything as it was before the set is still its undo.
    if (!makeSet())
        return false;
    QStringList numbers;
    QHash<QString, QList<StoneChange>> byStone;
    // numbers keeps each stone in its first-appearance order; byStone groups the set's rows by
    // stone.
    for (const StoneChange& row : rows) {
        if (!byStone.contains(row.number))
            numbers << row.number;
        byStone[row.number] << row;
    }
    for (const QString& number : std::as_const(numbers)) {
        if (!reverseStone(number, byStone.value(number), who, conflict))
            return false;
    }
    return true;
}

bool EngineStoneRegister::reverseStone(const QString& number, const QList<StoneChange>& rows,
                                       const QString& who, std::optional<StoneConflict>& conflict)
{
    const auto stored = stoneToChange(number);
    if (!stored)
        return false;
    const Stone& now = stored->second;
    // Each field back to its value before the set's first row of it; the set's last row of it
    // gives what the set left there.
    Stone before = now;
    QList<StoneField> fields;
    QMap<StoneField, QString> left;
    // Rows come in set order, so the first row of a field gives its earlier value, and each later
    // row overwrites what `left` holds.
    for (const StoneChange& row : rows) {
        const auto field = StoneFields::fromKey(row.field);
        if (!field)
            continue;
        if (!fields.contains(*field)) {
            fields << *field;
            // Attachments are not set from text; they are handled after the other fields.
            if (*field != StoneField::Attachments)
                StoneFields::setText(before, *field, row.oldValue);
        }
        left.insert(*field, row.newValue);
    }
    // Someone changed a field since to a value of their own: theirs is not overwritten.
    QList<StoneField> changedSince;
    for (StoneField field : std::as_const(fields)) {
        // History names the attachments by their files' names (writeAttachments).
        const QString value = field == StoneField::Attachments ? attachmentNames(now.attachments)
                                                               : StoneFields::text(now, field);
        // A field conflicts when it holds neither what the set left nor the earlier value.
        // Example: the set moved 1.2 to 1.3; 1.3 now reverts, 1.2 is already back, 1.4 conflicts.
        // For attachments, any difference conflicts.
        if (value != left.value(field) &&
            (field == StoneField::Attachments || value != StoneFields::text(before, field)))
            changedSince << field;
    }
    if (!changedSince.isEmpty()) {
        conflict = StoneConflict{now, before, changedSince, changedSince, fields};
        return fail(RegisterProblem::Conflict,
                    QStringLiteral("the change cannot be undone: stone %1 was changed since by "
                                   "someone else: %2")
                        .arg(number, conflict->fieldKeys()));
    }
    Stone written;
    QList<StoneField> edited = fields;
    edited.removeAll(StoneField::Attachments);
    // A field already back at its earlier value writes no row in writeFields.
    if (!writeFields(stored->first, now, before, edited, who, written))
        return false;
    if (!fields.contains(StoneField::Attachments) || written.attachments.isEmpty())
        return true;
    // The set put a file on the stone, after its others: it is the last one listed.
    const QString namesBefore = attachmentNames(written.attachments);
    // The attachment row and the list entry go, and the file stays in the folder; writeAttachments
    // then gives the stone one more version.
    if (!m_engine->deleteAttachment(stored->first, written.attachments.constLast().storedName))
        return false;
    written.attachments.removeLast();
    return writeAttachments(stored->first, written, namesBefore, who);
}

std::optional<StoneAttachment> EngineStoneRegister::keepFile(const QString& filePath)
{
    if (!m_engine) {
        m_error = QStringLiteral("the register is not open");
        return std::nullopt;
    }
    const QFileInfo info(filePath);
    const QString shown = QDir::toNativeSeparators(filePath);
    // Files that cannot be read are refused before their size is trusted.
    if (const QString why = BoundedFile::unreadableReason(filePath); !why.isEmpty()) {
        m_error = QStringLiteral("%1 cannot be read: %2").arg(shown, why);
        return std::nullopt;
    }
    if (info.size() > m_attachmentLimit) {
        m_error = QStringLiteral("%1 is larger than %2, the most a stone keeps")
                      .arg(shown, BoundedFile::sizeText(m_attachmentLimit));
        return std::nullopt;
    }
    QFile source(filePath);
    // Hashed from the start, since the file was just opened; an empty hash means it could not be
    // read.
    const QString hash =
        source.open(QIODevice::ReadOnly) ? AttachmentCopy::contentHash(source) : QString();
    if (hash.isEmpty()) {
        m_error = QStringLiteral("%1 cannot be read").arg(shown);
        return std::nullopt;
    }
    source.close();
    QString suffix = info.suffix().toLower();
    // Example: "photo.JPG" is stored as the hash plus ".jpg"; a suffix with other characters is
    // dropped, leaving the hash alone.
    static const QRegularExpression plainSuffix(QStringLiteral("^[a-z0-9]{1,10}$"));
    if (!plainSuffix.match(suffix).hasMatch())
        suffix.clear();
    // The stored name is derived from the content; the original file name is kept for display and
    // history.
    const StoneAttachment attachment{suffix.isEmpty() ? hash : hash + QLatin1Char('.') + suffix,
                                     info.fileName()};
    // The same content is kept once, whichever stones list it; a copy whose content does not
    // match its name counts as missing and is written again.
    if (!OwnerOnly::makePath(attachmentFolder())) {
        m_error = QStringLiteral("the attachment folder cannot be made");
        return std::nullopt;
    }
    // An empty message from store means the copy is in place.
    m_error = AttachmentCopy::store(filePath, attachmentPath(attachment), hash);
    if (!m_error.isEmpty())
        return std::nullopt;
    return attachment;
}

std::optional<StoneAttachment>
EngineStoneRegister::attach(const QString& number, const QString& filePath, const QString& who)
{
    // Refusals are checked before the file is copied, so a refused write copies nothing.
    if (!m_engine || !m_writable) {
        refusedWrite();
        return std::nullopt;
    }
    if (!m_engine->exists(number)) {
        fail(RegisterProblem::NotFound,
             QStringLiteral("number %1 is not in the register").arg(number));
        return std::nullopt;
    }
    // The copy is written before the transaction begins.
    const std::optional<StoneAttachment> kept = keepFile(filePath);
    if (!kept)
        return std::nullopt;
    const StoneAttachment& attachment = *kept;

    startSet(ChangeSet::actionAttach, who);
    const bool listed = inTransaction([&] {
        auto stored = stoneToChange(number);
        if (!stored)
            return false;
        Stone& stone = stored->second;
        for (const StoneAttachment& present : std::as_const(stone.attachments)) {
            // Content already listed counts as success, with no new version and no history row.
            if (present.storedName == attachment.storedName)
                return true; // listed already
        }
        const QString before = attachmentNames(stone.attachments);
        if (!m_engine->insertAttachment(stored->first, attachment))
            return false;
        stone.attachments.append(attachment);
        return writeAttachments(stored->first, stone, before, who);
    });
    if (!listed)
        return std::nullopt;
    return attachment;
}

bool EngineStoneRegister::detach(const QString& number, const QString& storedName,
                                 const QString& who)
{
    // The file stays: another stone may list the same content, and history names it.
    startSet(ChangeSet::actionDetach, who);
    return inTransaction([&] {
        auto stored = stoneToChange(number);
        if (!stored)
            return false;
        Stone& stone = stored->second;
        const QString before = attachmentNames(stone.attachments);
        if (!m_engine->deleteAttachment(stored->first, storedName)) {
            // NotFound is set only when the engine reports no error of its own.
            if (m_engine->error().isEmpty())
                fail(RegisterProblem::NotFound,
                     QStringLiteral("%1 is not attached to %2").arg(storedName, number));
            return false;
        }
        stone.attachments.removeIf(
            [&](const StoneAttachment& present) { return present.storedName == storedName; });
        return writeAttachments(stored->first, stone, before, who);
    });
}

bool EngineStoneRegister::writeAttachments(qint64 id, Stone& stone, const QString& before,
                                           const QString& who)
{
    // A new version too: an edit made before it still merges, as it sets no attachment.
    const qint64 from = stone.version;
    stone.changed = nowUtc();
    stone.version = from + 1;
    // The history row names the attachments before and after as joined file names.
    return m_engine->updateStone(id, stone, from) &&
           record(id, {stone.number, stone.changed, who, StoneFields::key(StoneField::Attachments),
                       before, attachmentNames(stone.attachments), stone.version});
}

QString EngineStoneRegister::attachmentPath(const StoneAttachment& attachment) const
{
    // Names come from files too (an import): only a hash name may point into the folder.
    static const QRegularExpression hashName(QStringLiteral("^[0-9a-f]{64}(\\.[a-z0-9]{1,10})?$"));
    // Any other name gives an empty path, which isIntact reports as not intact.
    if (!hashName.match(attachment.storedName).hasMatch())
        return QString();
    return QDir(attachmentFolder()).filePath(attachment.storedName);
}

bool EngineStoneRegister::writeArchive(QIODevice& device, const QStringList& numbers)
{
    // Writing an archive only reads the register, so it needs an engine but not writability.
    if (!m_engine)
        return refusedWrite();
    m_error.clear();
    m_problem = RegisterProblem::None;
    const auto sequences = m_engine->lastSequences();
    if (!sequences)
        return fail(m_engine->problem(),
                    QStringLiteral("the register could not be read: %1").arg(m_engine->error()));
    const auto sets = archivedChangeSets(numbers);
    if (!sets)
        return fail(m_engine->problem(),
                    QStringLiteral("the change sets could not be read: %1").arg(m_engine->error()));
    RegisterArchive::Writer writer(device);
    QSet<QString> written;
    // Writer order: register header, then every change set, then each stone with its files and
    // history.
    bool ok = writer.begin({m_prefix, *sequences});
    for (const ChangeSet& set : *sets)
        ok = ok && writer.changeSet(set);
    const bool read =
        ok && forEach(numbers, [&](const Stone& stone) {
            // Each file once, before the first stone that lists it; a copy already missing or
            // damaged here stays listed, as missing, where the archive is restored.
            for (const StoneAttachment& attachment : stone.attachments) {
                const QString& name = attachment.storedName;
                // The first 64 characters of a stored name are its SHA-256 in hex.
                if (written.contains(name) ||
                    !AttachmentCopy::isIntact(attachmentPath(attachment), name.left(64)))
                    continue;
                written.insert(name);
                if (!(ok = writer.file(name, attachmentPath(attachment))))
                    return false;
            }
            const QList<StoneChange> history = m_engine->selectHistory(stone.number);
            // A read error counts only when it left no history at all.
            if (!m_engine->error().isEmpty() && history.isEmpty()) {
                ok = fail(m_engine->problem(),
                          QStringLiteral("the history of %1 could not be read: %2")
                              .arg(stone.number, m_engine->error()));
                return false;
            }
            // ok takes the writer's result, so the check below sees a failure inside the visit.
            return ok = writer.stone(stone, history);
        });
    if (ok && read && writer.end())
        return true;
    // The writer's message is used only when no register message was set.
    if (m_error.isEmpty())
        m_error = writer.error();
    return false;
}

std::optional<QList<ChangeSet>> EngineStoneRegister::archivedChangeSets(const QStringList& numbers)
{
    QList<ChangeSet> sets;
    if (!m_engine->selectChangeSets([&](const ChangeSet& set) {
            sets << set;
            return true;
        }))
        return std::nullopt;
    // No numbers means the whole register, so every set is kept.
    if (numbers.isEmpty())
        return sets;
    // Some stones only: the sets their rows name, and the sets those undo (always earlier).
    QSet<qint64> named;
    for (const QString& number : numbers) {
        const QList<StoneChange> history = m_engine->selectHistory(number);
        if (!m_engine->error().isEmpty() && history.isEmpty())
            return std::nullopt;
        for (const StoneChange& change : history)
            named.insert(change.changeSet);
    }
    // An undo comes after the set it undoes, so walking newest first names the undone set before
    // it is reached. Example: history names set 9, which undoes set 5, so set 5 is kept too.
    for (auto it = sets.crbegin(); it != sets.crend(); ++it) {
        if (it->undoes && named.contains(it->id))
            named.insert(*it->undoes);
    }
    // The sets kept stay in their original order.
    sets.removeIf([&](const ChangeSet& set) { return !named.contains(set.id); });
    return sets;
}

ImportResult EngineStoneRegister::restoreArchive(QIODevice& device)
{
    ImportResult result;
    // restoreRecords switches m_prefix to the archive's; the old prefix comes back on failure.
    const QString prefix = m_prefix;
    int restored = 0;
    QStringList keptFiles;
    QString why;
    if (inTransaction([&] {
            why = restoreRecords(device, restored, keptFiles);
            // A message turns into a failure, keeping the kind engineFailed recorded and
            // defaulting to Refused.
            return why.isEmpty() ||
                   fail(m_problem == RegisterProblem::None ? RegisterProblem::Refused : m_problem,
                        why);
        })) {
        result.imported = restored;
        return result;
    }
    // Nothing of it stays: the files this restore wrote go with the rows.
    for (const QString& path : std::as_const(keptFiles))
        QFile::remove(path);
    m_prefix = prefix;
    // fail() has set m_error; why covers a failure that came with no message.
    result.error = m_error.isEmpty() ? why : m_error;
    return result;
}

QString EngineStoneRegister::restoreRecords(QIODevice& device, int& restored,
                                            QStringList& keptFiles)
{
    // An upper bound of 1 is enough to tell whether the register holds any stone.
    const auto held = m_engine->countRows(StoneQuery(), 1);
    if (!held)
        return QStringLiteral("the register could not be read: %1").arg(m_engine->error());
    if (*held > 0)
        return QStringLiteral("the register already holds stones: an archive is restored only "
                              "into an empty register");
    // The engine's failure keeps its kind (a full disk, a busy register) for the caller.
    const auto engineFailed = [&] {
        m_problem = m_engine->problem();
        return m_engine->error().isEmpty() ? QStringLiteral("the register could not be written")
                                           : m_engine->error();
    };
    // History rows belong to the stone read last, so the archive must list each stone's rows after
    // it.
    qint64 stoneId = 0;
    // The archived register's change set ids, and the ones they were given here.
    QHash<qint64, qint64> sets;
    RegisterArchive::Reading reading;
    reading.begin = [&](const RegisterArchive::Register& archived) {
        if (!validPrefix(archived.prefix))
            return QStringLiteral("the archive's number prefix \"%1\" is not one")
                .arg(archived.prefix.left(40));
        if (!m_engine->setSetting(prefixSetting, archived.prefix))
            return engineFailed();
        m_prefix = archived.prefix;
        for (auto it = archived.sequences.cbegin(); it != archived.sequences.cend(); ++it) {
            // A counter beyond maxSequence or under an invalid prefix marks the archive as
            // damaged.
            if (!validPrefix(it.key()) || it.value() > StoneCheck::maxSequence)
                return QStringLiteral("the archive's number counters are damaged");
            if (it.value() > 0 && !m_engine->passSequence(it.key(), it.value()))
                return engineFailed();
            // Counters are raised in the issued record only after the commit.
            m_issuing[it.key()] = std::max(m_issuing.value(it.key()), it.value());
        }
        return QString();
    };
    reading.changeSet = [&](const ChangeSet& archived) {
        if (sets.contains(archived.id))
            return QStringLiteral("change set %1 is in the archive twice").arg(archived.id);
        ChangeSet set = archived;
        // An undo must come after the set it undoes, whose new id is remapped here.
        if (archived.undoes) {
            const auto undone = sets.constFind(*archived.undoes);
            if (undone == sets.constEnd())
                return QStringLiteral("change set %1 undoes set %2, which the archive does not "
                                      "hold before it")
                    .arg(archived.id)
                    .arg(*archived.undoes);
            set.undoes = *undone;
        }
        const auto id = m_engine->insertChangeSet(set);
        if (!id)
            return engineFailed();
        sets.insert(archived.id, *id);
        return QString();
    };
    // An empty target, from a folder that cannot be made or a name that is not a hash, gives the
    // archive reader no path.
    reading.fileTarget = [&](const QString& storedName) {
        if (!OwnerOnly::makePath(attachmentFolder()))
            return QString();
        return attachmentPath({storedName, QString()});
    };
    // Every file written is remembered, so a failed restore can remove it.
    reading.kept = [&](const QString& path) { keptFiles << path; };
    reading.stone = [&](const Stone& stone) {
        if (const QString problem = StoneCheck::problem(stone); !problem.isEmpty())
            return QStringLiteral("stone %1: %2").arg(stone.number.left(40), problem);
        // The register was empty at the start, so a number present now came earlier in this same
        // archive.
        if (m_engine->exists(stone.number))
            return QStringLiteral("number %1 is in the archive twice").arg(stone.number);
        if (!stone.created.isValid() || !stone.changed.isValid())
            return QStringLiteral("stone %1 has no time of its addition or change")
                .arg(stone.number);
        // Numbers keep their counters ahead of them, as an import's do.
        if (const auto parts = splitNumber(stone.number); parts && validPrefix(parts->first)) {
            if (!m_engine->passSequence(parts->first, parts->second))
                return engineFailed();
            m_issuing[parts->first] = std::max(m_issuing.value(parts->first), parts->second);
        }
        const auto id = m_engine->insertStone(stone);
        if (!id)
            return engineFailed();
        stoneId = *id;
        ++restored;
        return QString();
    };
    reading.change = [&](const StoneChange& archived) {
        StoneChange change = archived;
        // A row with change set 0 belongs to no set and is kept as it is.
        if (archived.changeSet != 0) {
            const auto set = sets.constFind(archived.changeSet);
            if (set == sets.constEnd())
                return QStringLiteral("a history row of %1 names change set %2, which the "
                                      "archive does not hold")
                    .arg(archived.number)
                    .arg(archived.changeSet);
            change.changeSet = *set;
        }
        return m_engine->insertChange(stoneId, change) ? QString() : engineFailed();
    };
    // RegisterArchive::read drives the callbacks above in archive order; its message is empty on
    // success.
    return RegisterArchive::read(device, reading);
}
