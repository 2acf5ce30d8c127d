#pragma once

#include "core/register/RegisterResult.h"
#include "core/register/Stone.h"
#include "core/register/StoneRegister.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// The statements of one database engine under the register, and nothing else: the register's
// rules (numbers, checks, history, attachment files, transactions) live in EngineStoneRegister
// and reach the stored stones only through this. An engine turns each call into its own SQL
// (or whatever it speaks) and keeps its own connection, caches and error text.
//
// Every writing call is made between begin() and commit() (or rollback()); reading calls may be
// made inside or outside a transaction. A call that fails returns false or nothing and leaves
// the engine's own words for why in error(); the register passes them on as they are.
class RegisterEngine
{
public:
    // The engine's key of a stored stone (a row id); meaningful to the engine alone.
    using StoneId = qint64;

    // What an engine can or cannot do, for the register to choose its way around.
    struct Capabilities
    {
        // Words are found through a full-text index (word beginnings); without one, searching
        // for text still works but reads every stone.
        bool fullText = false;
    };

    virtual ~RegisterEngine() = default;

    // Why the last call failed, in the engine's own words; empty after a success is not
    // promised.
    virtual QString error() const = 0;
    // The kind of the last failure, for the register to pass on typed: Busy (the wait for
    // another writer ran out), DiskFull, ReadOnly, or Failed for anything else.
    virtual RegisterProblem problem() const = 0;
    virtual Capabilities capabilities() const = 0;
    // Opened for reading only (asked for, or the register cannot be written here).
    virtual bool isReadOnly() const = 0;
    // Where the copies of attached files are kept (the folder may not exist yet).
    virtual QString attachmentFolder() const = 0;
    // Where the highest numbers ever issued are kept apart from the engine's own files
    // (IssuedNumbers), so that a journal lost apart from the data is noticed; empty for an
    // engine that cannot lose one part without the other.
    virtual QString issuedNumbersPath() const = 0;
    // Empty when the register's own parts read sound, else the engine's words for what is
    // damaged. What is read costs little (the layout, settings, counters, the index's own
    // records) unless a read has met damage since the last look: then every stored part is
    // checked through. A damaged register is salvaged (RegisterSalvage), never written on.
    virtual QString damage() = 0;

    // One transaction at a time. begin() takes the right to write at once, so that a busy
    // register makes the caller wait (within the engine's bound) rather than fail midway.
    virtual bool begin() = 0;
    virtual bool commit() = 0;
    virtual void rollback() = 0;

    // The stone with its attachments; its new id.
    virtual std::optional<StoneId> insertStone(const Stone& stone) = 0;
    // Every field of the stored stone but its attachments (insertAttachment, deleteAttachment),
    // and its version, only while the stored version is still fromVersion: false with error()
    // empty when it is not (another writer came first).
    virtual bool updateStone(StoneId id, const Stone& stone, qint64 fromVersion) = 0;
    // The stone's id and the stone with its attachments; nothing when the number is unknown
    // (error() empty) or the read failed (error() set).
    virtual std::optional<std::pair<StoneId, Stone>> selectStone(const QString& number) = 0;
    virtual bool exists(const QString& number) = 0;
    // Every stone (numbers empty) in number order, or the named ones; visit returns false to
    // stop. False when the stones could not be read.
    virtual bool selectStones(const QStringList& numbers,
                              const std::function<bool(const Stone&)>& visit) = 0;

    // The list's queries, in the query's order (see StoneRegister::search and searchAfter).
    // error() is empty after them when they read to the end, and set when a read failed
    // midway (a damaged page), whatever rows came before it.
    virtual QList<StoneRow> selectRows(const StoneQuery& query, int offset, int limit) = 0;
    virtual QList<StoneRow> selectRowsAfter(const StoneQuery& query, const StoneRow& after,
                                            int limit) = 0;
    // Counts no further than atMost when given; nothing when the count failed.
    virtual std::optional<int> countRows(const StoneQuery& query, std::optional<int> atMost) = 0;

    // History rows are only ever added; oldest first. A row carries its change set's id.
    virtual bool insertChange(StoneId stone, const StoneChange& change) = 0;
    virtual QList<StoneChange> selectHistory(const QString& number) = 0;

    // A new change set (its id is ignored); the id it was given.
    virtual std::optional<qint64> insertChangeSet(const ChangeSet& set) = 0;
    // The set with undoneBy filled in; nothing when unknown (error() empty) or the read failed.
    virtual std::optional<ChangeSet> selectChangeSet(qint64 id) = 0;
    // See StoneRegister::lastUndoable.
    virtual std::optional<ChangeSet> selectLastUndoable(const QString& who) = 0;
    // The history rows of the set in the order written, each with its stone's number.
    virtual QList<StoneChange> selectChangeSetRows(qint64 id) = 0;
    // Every set, oldest first (undoneBy not filled in); visit returns false to stop. False
    // when the sets could not be read.
    virtual bool selectChangeSets(const std::function<bool(const ChangeSet&)>& visit) = 0;

    // After the stone's last one.
    virtual bool insertAttachment(StoneId stone, const StoneAttachment& attachment) = 0;
    // False when the stone does not list it (error() empty) or the write failed.
    virtual bool deleteAttachment(StoneId stone, const QString& storedName) = 0;

    // The layout's steps (RegisterSchema): this engine's own statements for the step, empty
    // when the step's portable SQL serves; and one statement of a step, run as it is.
    virtual QStringList stepForm(int step) const = 0;
    virtual bool runStatement(const QString& statement) = 0;

    // The register's own settings (such as the number prefix); empty when unset.
    virtual QString setting(const QString& name) = 0;
    virtual bool setSetting(const QString& name, const QString& value) = 0;
    // The next free sequence number of a prefix, counted up in the same transaction.
    virtual std::optional<qint64> takeSequence(const QString& prefix) = 0;
    // A stone that came with its own number: later numbers of its prefix go past it.
    virtual bool passSequence(const QString& prefix, qint64 sequence) = 0;
    // The highest sequence of the prefix taken or passed so far, 0 when none; nothing when it
    // could not be read.
    virtual std::optional<qint64> lastSequence(const QString& prefix) = 0;
    // The highest sequence of every prefix there is; nothing when they could not be read.
    virtual std::optional<QMap<QString, qint64>> lastSequences() = 0;
};
