#pragma once

#include "core/register/RegisterResult.h"
#include "core/register/Stone.h"
#include "core/register/StoneEdit.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class QIODevice;

// What a search narrows to; an empty member does not narrow.
struct StoneFilter
{
    QDate createdFrom; // inclusive, local dates
    QDate createdTo;   // inclusive
    QString species;   // exact species, any case
    std::optional<ShapeType> shape;
    std::optional<qint64> minWeightMct; // Stone::weightMct(), inclusive
    std::optional<qint64> maxWeightMct;
    std::optional<Treatment> treatment;

    friend bool operator==(const StoneFilter&, const StoneFilter&) = default;
};

// The columns a list of stones shows and sorts by.
enum class StoneColumn {
    Number,
    Created,
    Species,
    Variety,
    Shape,
    Weight,
    Colour,
    Treatment,
    MeasuredBy,
};
inline constexpr int stoneColumnCount = 9;

struct StoneQuery
{
    // Words that must all occur (as word beginnings) in the number, species, variety, colour,
    // comments or any other text of the stone. Empty: every stone.
    QString text;
    StoneFilter filter;
    StoneColumn sortBy = StoneColumn::Number;
    bool descending = false;

    friend bool operator==(const StoneQuery&, const StoneQuery&) = default;
};

// One line of a list: what is shown, not the whole stone.
struct StoneRow
{
    QString number;
    QDateTime created;
    QString species;
    QString variety;
    std::optional<ShapeType> shape;
    std::optional<qint64> weightMct;
    bool weighed = false; // weightMct is by scale, not estimated
    QString colour;
    std::optional<Treatment> treatment;
    QString measuredBy;
    int attachmentCount = 0;
    // The row's value of the query's sort column as the engine orders it (null when empty):
    // where searchAfter() continues.
    QVariant sortKey;

    friend bool operator==(const StoneRow&, const StoneRow&) = default;
};

// One changed field of one stone; rows are only ever added.
struct StoneChange
{
    QString number;
    QDateTime when; // UTC
    QString who;
    QString field;    // the field's key (StoneFields), e.g. "colour"; addedField for the addition
    QString oldValue; // as text in the exchange format, empty when absent
    QString newValue;
    // The stone's version this change made (0 for rows written before stones had versions).
    qint64 version = 0;
    // The change set (the user's action) that wrote the row; 0 for rows carried from a register
    // kept in the record book.
    qint64 changeSet = 0;

    // The field of the row that records a stone's addition (its new value is the number given).
    static QString addedField() { return QStringLiteral("number"); }
    bool isAddition() const { return field == addedField(); }

    friend bool operator==(const StoneChange&, const StoneChange&) = default;
};

// One action of one user on the register: an edit, an addition, an import, an attachment put on
// or taken off, an undo. Every history row the action wrote carries the set's id.
struct ChangeSet
{
    qint64 id = 0;
    QDateTime when; // UTC
    QString who;
    // One of the actions below.
    QString action;
    // For an undo: the set it reverses.
    std::optional<qint64> undoes;
    // The undo that reversed this set, if one did.
    std::optional<qint64> undoneBy;

    static constexpr QLatin1String actionAdd{"add"};
    static constexpr QLatin1String actionImport{"import"};
    static constexpr QLatin1String actionEdit{"edit"};
    static constexpr QLatin1String actionAttach{"attach"};
    static constexpr QLatin1String actionDetach{"detach"};
    static constexpr QLatin1String actionUndo{"undo"};
    // The history rows written before the register kept change sets, grouped by time and user.
    static constexpr QLatin1String actionEarlier{"earlier"};

    friend bool operator==(const ChangeSet&, const ChangeSet&) = default;
};

// CSV and JSON Lines exchange the stones' fields with other programs; the archive
// (RegisterArchive) holds a register whole, history and attached files with it.
enum class ExchangeFormat { Csv, JsonLines, Archive };

struct ImportResult
{
    // Empty when the file was read and its stones added; otherwise why not (nothing was added).
    QString error;
    int imported = 0;
    // Lines that could not be read, each named "line N: reason".
    QStringList unreadable;
};

// The register of stones: one storage interface for every engine. The screens and gemcalc see
// only this; the SQL of each engine stays behind it.
//
// Every change is one transaction, committed before the call returns; a failed call changes
// nothing and leaves the reason in lastError() and its kind in lastProblem().
class StoneRegister
{
public:
    virtual ~StoneRegister() = default;

    virtual bool isOpen() const = 0;
    virtual QString lastError() const = 0;
    // What the register found on opening that its user must hear (numbers issued but no longer
    // in it, an index rebuilt), one sentence each; empty when nothing.
    virtual QStringList notes() const { return {}; }
    virtual RegisterProblem lastProblem() const = 0;
    // Whether changes can be made: ok, or why not (ReadOnly, NewerLayout) with the message every
    // refused change gives. Reading works either way.
    virtual RegisterResult writable() const = 0;

    // New numbers are PREFIX-NNNNNN (e.g. "2026-000123"); the prefix is kept in the register.
    // Default: the current year. Letters, digits, "-", "_" and "/" only, 1 to 16 of them.
    virtual QString numberPrefix() const = 0;
    virtual bool setNumberPrefix(const QString& prefix) = 0;

    // Gives the stone its number and times (written into it) and stores it; a stone that
    // already has a number (an import) keeps it, and fails if that number is taken.
    virtual bool add(Stone& stone, const QString& who) = 0;
    // Writes the edit's changed fields and one history row per field, as version one more than
    // the stored one. When someone else changed the stone since the edit's version: changes of
    // other fields are kept beside the edit's (both survive); a change of the same field to
    // another value is a Conflict, carrying the stored stone and the fields changed on both
    // sides, and nothing is written. An edit that changes nothing writes nothing. written, when
    // given, receives the stone as stored afterwards. Attachments are not changed here.
    virtual RegisterResult update(const StoneEdit& edit, const QString& who,
                                  Stone* written = nullptr) = 0;
    // The whole stone as an edit from its version (StoneEdit::whole); on success the stone is
    // the stored one (its changed time and version set).
    bool update(Stone& stone, const QString& who);
    // Adds all of them in one transaction, as add() does each: all or none.
    virtual bool addAll(QList<Stone>& stones, const QString& who) = 0;
    // Adds, in one transaction, every stone that fill hands to the add it is given, as add() does
    // each: all or none, however many, without holding them. add returns false when the stone
    // could not be added (its number taken, the disk full), and the whole then fails; fill
    // returns false to give up.
    using AddStone = std::function<bool(Stone& stone)>;
    virtual bool addEach(const std::function<bool(const AddStone& add)>& fill,
                         const QString& who) = 0;
    virtual std::optional<Stone> get(const QString& number) = 0;
    virtual bool contains(const QString& number) = 0;
    // Every stone (numbers empty) in number order, or the named ones; visit returns false to
    // stop. False when the register could not be read.
    virtual bool forEach(const QStringList& numbers,
                         const std::function<bool(const Stone&)>& visit) = 0;

    // Rows offset .. offset+limit-1 of the query's result, in its order. The rows before offset
    // are still walked: for going on from a row already shown, searchAfter() is cheaper.
    // A read that fails (a damaged page) gives no rows and sets lastError(), never a shorter list;
    // lastError() is empty after a search or count that read to the end.
    virtual QList<StoneRow> search(const StoneQuery& query, int offset, int limit) = 0;
    // Up to limit rows that follow the given one (a row of the same query) in the query's order;
    // the cost depends on limit, not on how far down the row is.
    virtual QList<StoneRow> searchAfter(const StoneQuery& query, const StoneRow& after,
                                        int limit) = 0;
    virtual int count(const StoneQuery& query) = 0;
    // The count, but counting no further than atMost: what a list shows first of a query that
    // may find most of the register.
    virtual int countUpTo(const StoneQuery& query, int atMost) = 0;

    // Oldest first.
    virtual QList<StoneChange> history(const QString& number) = 0;

    // The set of who's that an undo would reverse: the newest that is not an undo itself, has
    // not been undone and was not written before the register kept change sets. Nothing when
    // there is none (lastError() empty) or the register could not be read (lastError() set).
    virtual std::optional<ChangeSet> lastUndoable(const QString& who) = 0;
    // The set and the history rows it wrote, in their order; nothing when unknown.
    virtual std::optional<ChangeSet> changeSet(qint64 id) = 0;
    virtual QList<StoneChange> changeSetRows(qint64 id) = 0;
    // Reverses the set by writing a new one (history is only ever added to): each field it
    // changed gets its value from before, an attachment it put on is taken off. A field someone
    // changed since to another value than the set wrote is a Conflict (carrying the stone as
    // stored), and nothing is written. Refused: a set that is an undo or was undone, one that
    // added stones (a stone in the register stays there: its number may be on a label
    // already), one that took an attachment off (attach the file again).
    virtual RegisterResult undo(qint64 changeSet, const QString& who) = 0;

    // Copies the file into the attachment folder without listing it with any stone: a stone
    // added with it among its attachments has it, so that a stone and its files are added as
    // one. The copy is kept once under its content's hash, written whole and checked before it
    // is given that name; a copy found not to match its name is written again. Refused: what is
    // not a regular file, and a file larger than the attachment limit. Nothing on failure.
    virtual std::optional<StoneAttachment> keepFile(const QString& filePath) = 0;
    // The largest file keepFile() and attach() take, in bytes (the settings'; until set,
    // AttachmentCopy::defaultMaxBytes).
    virtual void setAttachmentLimit(qint64 bytes) = 0;
    // Copies the file into the attachment folder and lists it with the stone (history too).
    // Nothing on failure (file unreadable, stone unknown).
    virtual std::optional<StoneAttachment> attach(const QString& number, const QString& filePath,
                                                  const QString& who) = 0;
    virtual bool detach(const QString& number, const QString& storedName, const QString& who) = 0;
    // Where the attachment's copy lives; it may be missing or unreadable (check before use).
    virtual QString attachmentPath(const StoneAttachment& attachment) const = 0;
    bool attachmentAvailable(const StoneAttachment& attachment) const;

    // Writes the given stones (all when numbers is empty) with the format's header; an archive
    // with their history and attached files (writeArchive).
    bool exportTo(QIODevice& device, ExchangeFormat format, const QStringList& numbers = {});
    // Adds every readable line as a stone, all in one transaction: a failure, a kill or a full
    // disk leaves the register as it was. A stone whose number is taken is unreadable. Numbered
    // lines are added first, so that an unnumbered line is never given a number a later line
    // of the file holds; the device is read twice (a sequential one is kept in a temporary file
    // for that).
    // An archive is restored (restoreArchive) rather than added line by line.
    ImportResult importFrom(QIODevice& device, ExchangeFormat format, const QString& who);

    // The stones with every field and version, their history rows as written and their attached
    // files, and the register's number prefix and counters, as one archive (RegisterArchive).
    // False with lastError() set when the register or a file cannot be read or written.
    virtual bool writeArchive(QIODevice& device, const QStringList& numbers = {}) = 0;
    // Restores an archive into this register, which must hold no stone: the stones keep their
    // numbers, versions and times, their history is taken as it is and their files are kept;
    // the number counters go past the archive's. All of it or, on any fault (a damaged or cut
    // archive, a full disk), nothing: the register and its attachment folder as they were.
    // The result's imported counts the stones; error says why nothing was restored.
    virtual ImportResult restoreArchive(QIODevice& device) = 0;
};
