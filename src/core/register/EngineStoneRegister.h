#pragma once

#include "core/register/AttachmentCopy.h"
#include "core/register/IssuedNumbers.h"
#include "core/register/StoneRegister.h"

#include <QMap>

#include <QString>

#include <memory>

class RegisterEngine;

// The stone register over any engine: the rules every engine shares live here (numbers from the
// prefix and its sequence, the field-by-field history, attachment files kept once under their
// content's hash, the checks, one transaction per change), and the engine only runs statements.
// Made by RegisterFactory, which picks and opens the engine for a location.
class EngineStoneRegister final : public StoneRegister
{
public:
    // A register that is not open: every call fails, lastError() gives the reason.
    explicit EngineStoneRegister(const QString& closedReason);
    // Over an engine that is open and at this version's layout (or past it: then writable says
    // why nothing can be changed).
    EngineStoneRegister(std::unique_ptr<RegisterEngine> engine, const RegisterResult& writable);
    ~EngineStoneRegister() override;

    // Where the copies of attached files are kept.
    QString attachmentFolder() const;

    bool isOpen() const override;
    QString lastError() const override { return m_error; }
    QStringList notes() const override { return m_notes; }
    RegisterProblem lastProblem() const override { return m_problem; }
    RegisterResult writable() const override { return m_writable; }
    QString numberPrefix() const override;
    bool setNumberPrefix(const QString& prefix) override;
    bool add(Stone& stone, const QString& who) override;
    using StoneRegister::update;
    RegisterResult update(const StoneEdit& edit, const QString& who,
                          Stone* written = nullptr) override;
    bool addAll(QList<Stone>& stones, const QString& who) override;
    bool addEach(const std::function<bool(const AddStone& add)>& fill, const QString& who) override;
    std::optional<Stone> get(const QString& number) override;
    bool contains(const QString& number) override;
    bool forEach(const QStringList& numbers,
                 const std::function<bool(const Stone&)>& visit) override;
    QList<StoneRow> search(const StoneQuery& query, int offset, int limit) override;
    QList<StoneRow> searchAfter(const StoneQuery& query, const StoneRow& after, int limit) override;
    int count(const StoneQuery& query) override;
    int countUpTo(const StoneQuery& query, int atMost) override;
    QList<StoneChange> history(const QString& number) override;
    std::optional<ChangeSet> lastUndoable(const QString& who) override;
    std::optional<ChangeSet> changeSet(qint64 id) override;
    QList<StoneChange> changeSetRows(qint64 id) override;
    RegisterResult undo(qint64 changeSet, const QString& who) override;
    std::optional<StoneAttachment> keepFile(const QString& filePath) override;
    void setAttachmentLimit(qint64 bytes) override { m_attachmentLimit = bytes; }
    std::optional<StoneAttachment> attach(const QString& number, const QString& filePath,
                                          const QString& who) override;
    bool detach(const QString& number, const QString& storedName, const QString& who) override;
    QString attachmentPath(const StoneAttachment& attachment) const override;
    bool writeArchive(QIODevice& device, const QStringList& numbers = {}) override;
    ImportResult restoreArchive(QIODevice& device) override;

    EngineStoneRegister(const EngineStoneRegister&) = delete;
    EngineStoneRegister& operator=(const EngineStoneRegister&) = delete;

private:
    bool insert(Stone& stone, const QString& who, const QDateTime& now);
    // The next number of the register's prefix, never past the last sequence there is.
    bool takeNumber(Stone& stone);
    // The rows, or none with lastError() set when the engine's read failed midway.
    QList<StoneRow> rowsRead(QList<StoneRow> rows);
    int counted(std::optional<int> count);
    // "the register could not be read: …", and what follows when its file is damaged.
    QString readError() const;
    // Compares the numbers issued before with what the register holds: a gap is noted and its
    // numbers are never given again.
    void checkIssuedNumbers();
    // Runs the change in one transaction; false (rolled back) when any part fails.
    template <typename Change> bool inTransaction(Change&& change);
    // Leaves the reason for the caller; false.
    bool fail(RegisterProblem problem, const QString& message);
    // The stored stone a change is about; nothing, with NotFound or the engine's error, else.
    std::optional<std::pair<qint64, Stone>> stoneToChange(const QString& number);
    // The edit on the stored stone, or the conflict it meets (see update()).
    bool applyEdit(const StoneEdit& edit, const QString& who, Stone& written,
                   std::optional<StoneConflict>& conflict);
    // Writes the fields' values over the stored stone (now, of that id) as its next version,
    // with a history row each; a field already at its value is passed over.
    bool writeFields(qint64 id, const Stone& now, const Stone& values,
                     const QList<StoneField>& fields, const QString& who, Stone& written);
    // The change set's reverse, or the conflict it meets (see undo()).
    bool reverse(qint64 id, const QString& who, std::optional<StoneConflict>& conflict);
    // The changes of one stone in the set being undone, taken back.
    bool reverseStone(const QString& number, const QList<StoneChange>& rows, const QString& who,
                      std::optional<StoneConflict>& conflict);
    // The next transaction's change set: made with its first history row (or at once by
    // makeSet()), so that a change that writes nothing leaves no set behind.
    void startSet(QLatin1String action, const QString& who,
                  std::optional<qint64> undoes = std::nullopt);
    bool makeSet();
    // A history row of the change set under way.
    bool record(qint64 stone, StoneChange change);
    // The stone's attachment list was changed: its new version, changed time and history row.
    bool writeAttachments(qint64 id, Stone& stone, const QString& before, const QString& who);
    // The change sets an archive of these stones (all when empty) carries, oldest first;
    // nothing when they could not be read.
    std::optional<QList<ChangeSet>> archivedChangeSets(const QStringList& numbers);
    // The archive's records into the register, in the transaction under way; why not, or empty.
    QString restoreRecords(QIODevice& device, int& restored, QStringList& keptFiles);
    // A refusal before anything is tried: the register is closed or cannot be written.
    bool refusedWrite();

    QString m_error;
    QStringList m_notes;
    RegisterProblem m_problem = RegisterProblem::None;
    RegisterResult m_writable;
    QString m_prefix;
    std::unique_ptr<RegisterEngine> m_engine;
    IssuedNumbers m_issued;
    // Sequences given in the transaction under way, kept beside the register once committed.
    QMap<QString, qint64> m_issuing;
    // The change set of the transaction under way (id 0 until made).
    ChangeSet m_set;
    qint64 m_attachmentLimit = AttachmentCopy::defaultMaxBytes;
};
