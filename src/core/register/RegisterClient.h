#pragma once

#include "core/register/StoneRegister.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class RegisterWorker;

// What undoLast() did: the set it undid (none when the user has nothing to undo, or the register
// could not be read: then result says why), the stones the set changed, and the outcome.
struct UndoAnswer
{
    std::optional<ChangeSet> set;
    QStringList numbers;
    RegisterResult result;
};

// What attach() did: the files kept with the stone, in the order given, and each file that was
// not, with the register's reason.
struct AttachAnswer
{
    struct Refused
    {
        QString path;
        RegisterResult why;
    };
    QList<StoneAttachment> kept;
    QList<Refused> refused;
};

// The window's side of the register: every call is queued to a worker thread that owns the
// register's connection, and returns at once with the request's id; the answer comes back as a
// value through the signal of that call (or failed()), on the thread that owns this object. So
// no register call blocks the window, however large the register or the file.
//
// changed() is the register's one change notification: the worker watches the register (on
// SQLite the file's data version, a few times a second) and announces every change committed by
// anyone, this window, another window or another program, at most once per poll.
class RegisterClient : public QObject
{
    Q_OBJECT
public:
    using Request = quint64;

    // How often the worker asks whether the register changed.
    static constexpr int defaultPollMs = 300;

    explicit RegisterClient(QObject* parent = nullptr, int pollMs = defaultPollMs);
    // Stops the worker: the running call ends at its next step (import and export are cancelled)
    // and the thread is waited for, a few seconds at most.
    ~RegisterClient() override;

    // Opens the register at the location (RegisterFactory::open) on the worker; opened() answers.
    Request open(const QString& location);
    bool isOpen() const { return m_open; }
    const QString& location() const { return m_location; }

    // The query's count, counting no further than atMost: counted().
    Request count(const StoneQuery& query, int atMost);
    // A page of rows: rowsArrived(). after, when given, is the last row shown (searchAfter).
    Request search(const StoneQuery& query, int offset, int limit);
    Request searchAfter(const StoneQuery& query, const StoneRow& after, int limit);
    // One stone: stoneArrived() (found false when the register has no such number).
    Request get(const QString& number);
    // The stones of the numbers, in the order given: stonesArrived(). A number the register no
    // longer has is left out; a read that fails is failed(), never a shorter list.
    Request getAll(const QStringList& numbers);
    // The prefix new numbers begin with: prefixAnswered() with the prefix the register holds.
    Request numberPrefix();
    // Sets it (StoneRegister::setNumberPrefix): prefixAnswered() with the outcome (Refused for a
    // prefix that cannot be one) and the prefix the register holds afterwards.
    Request setNumberPrefix(const QString& prefix);
    // stoneAdded() with the stone as stored (its number given).
    Request add(const Stone& stone, const QString& who);
    // stoneSaved() with the stone as stored.
    Request save(const Stone& stone, const QString& who);
    // The edit's fields from its version (StoneRegister::update): edited() with the outcome (a
    // conflict carries what it met) and the stone as stored when it was written.
    Request edit(const StoneEdit& edit, const QString& who);
    // Undoes the user's last change set that can be undone (StoneRegister::lastUndoable, undo):
    // undoFinished().
    Request undoLast(const QString& who);
    // Copies each file into the register and lists it with the stone, one change each:
    // attachedFiles().
    Request attach(const QString& number, const QStringList& paths, const QString& who);
    // Takes the attachment off the stone: detached() with the outcome.
    Request detach(const QString& number, const QString& storedName, const QString& who);
    // The largest file attach() takes, in bytes; kept for every register opened after too.
    void setAttachmentLimit(qint64 bytes);
    // Reads the exchange file into the register with progress(); imported(). Cancel stops it.
    Request importFile(const QString& path, ExchangeFormat format, const QString& who);
    // Writes the stones (all when numbers is empty) to the file, replaced only when whole, with
    // progress(); exported(). Cancel leaves no file.
    Request exportFile(const QString& path, ExchangeFormat format, const QStringList& numbers);
    // Runs any other work on the register on the worker and hands its result back here:
    // done(result) runs on this object's thread, unless this object is gone by then.
    template <typename Result>
    Request run(std::function<Result(StoneRegister&)> work, std::function<void(Result)> done);

    // Asks the long call (import, export) to stop; it answers failed() with cancelled set.
    void cancel(Request request);

Q_SIGNALS:
    void opened(bool ok, const QString& message);
    void counted(RegisterClient::Request request, int count);
    void rowsArrived(RegisterClient::Request request, const QList<StoneRow>& rows);
    void stoneArrived(RegisterClient::Request request, const Stone& stone, bool found);
    void stoneAdded(RegisterClient::Request request, const Stone& stone);
    void stoneSaved(RegisterClient::Request request, const Stone& stone);
    void edited(RegisterClient::Request request, const RegisterResult& result,
                const Stone& written);
    void stonesArrived(RegisterClient::Request request, const QList<Stone>& stones);
    void prefixAnswered(RegisterClient::Request request, const RegisterResult& result,
                        const QString& prefix);
    void attachedFiles(RegisterClient::Request request, const AttachAnswer& answer);
    void detached(RegisterClient::Request request, const RegisterResult& result);
    void undoFinished(RegisterClient::Request request, const UndoAnswer& answer);
    void imported(RegisterClient::Request request, const ImportResult& result);
    void exported(RegisterClient::Request request, int stones);
    // 0..100, for import and export.
    void progress(RegisterClient::Request request, int percent);
    // The call could not be done: a read or write error, or cancelled. A failed read is this,
    // never an empty answer.
    void failed(RegisterClient::Request request, const QString& message, bool cancelled);
    void changed();

private:
    // Runs work(register) on the worker; its returned function runs here afterwards.
    Request post(std::function<std::function<void()>(StoneRegister&)> work);
    // A page of the list read on the worker: rowsArrived, or failed when the read failed.
    Request postRows(std::function<QList<StoneRow>(StoneRegister&)> read);
    // Writes the stone on the worker with write(register, stone); done() with the stone as
    // stored when it succeeded, failed() with the reason when not.
    Request writeStone(const Stone& stone, std::function<bool(StoneRegister&, Stone&)> write,
                       void (RegisterClient::*done)(RegisterClient::Request, const Stone&));
    std::shared_ptr<std::atomic_bool> cancelFlag(Request request);
    static std::function<void(int)> progressTo(QPointer<RegisterClient> self, Request request);

    QThread* m_thread = nullptr;
    RegisterWorker* m_worker = nullptr;
    Request m_next = 0;
    bool m_open = false;
    QString m_location;
    QHash<Request, std::shared_ptr<std::atomic_bool>> m_cancels;
    std::shared_ptr<std::atomic_bool> m_stopping;
};

template <typename Result>
RegisterClient::Request RegisterClient::run(std::function<Result(StoneRegister&)> work,
                                            std::function<void(Result)> done)
{
    return post([work = std::move(work), done = std::move(done)](StoneRegister& stones) {
        return std::function<void()>(
            [done, result = work(stones)]() mutable { done(std::move(result)); });
    });
}
