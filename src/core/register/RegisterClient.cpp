/*
 * Runs every StoneRegister call on a thread of its own and delivers the results on the client's
 * thread as signals. post() queues a work function on the worker and hands it the worker's
 * register. The work returns an answer, which is queued back; on the client's thread it drops the
 * request's cancel flag and emits. Each call works out its request number as m_next + 1 just
 * before post() increments m_next, so the answer carries the number the caller got. A shared
 * stopping flag silences queued work once destruction begins, and cancel flags reach imports and
 * exports through ProgressDevice.
 */
#include "core/register/RegisterClient.h"

#include "core/base/BoundedFile.h"
#include "core/register/ProgressDevice.h"
#include "core/register/RegisterWorker.h"

#include <QMetaObject>
#include <QPointer>
#include <QSaveFile>
#include <QThread>

namespace {

// How long closing waits for the worker's running call to reach its next step.
constexpr unsigned long stopWaitMs = 5000;

// Why a read that gave nothing failed, or empty when nothing was all there was: a closed
// register fails every read, an open one says so in lastError().
QString readError(StoneRegister& stones, bool gotNothing)
{
    // On an open register, lastError() is only read when the call gave nothing. A search that
    // finds no rows and leaves lastError() empty is therefore a plain empty answer, not a failure.
    if (!stones.isOpen())
        return stones.lastError().isEmpty() ? QStringLiteral("the register is not open")
                                            : stones.lastError();
    return gotNothing ? stones.lastError() : QString();
}

// The register's last failure as a result: its kind (Failed when it named none) and its reason.
RegisterResult failureOf(StoneRegister& stones)
{
    // A failure never carries None: a register that named no kind is reported as Failed.
    const RegisterProblem problem = stones.lastProblem() == RegisterProblem::None
                                        ? RegisterProblem::Failed
                                        : stones.lastProblem();
    return RegisterResult::failure(problem, readError(stones, true));
}

// What a change on the worker came to: one made is announced at once.
RegisterResult outcome(RegisterWorker& worker, StoneRegister& stones, bool made)
{
    if (!made)
        return failureOf(stones);
    // Tells the worker the change was its own as soon as it is made.
    worker.noteOwnChange();
    return {};
}

} // namespace

// The callback runs on the worker thread and posts each percent to the client's thread. The client
// pointer is checked both before posting and when the post runs, since the client may be destroyed
// in between.
std::function<void(int)> RegisterClient::progressTo(QPointer<RegisterClient> self, Request request)
{
    // Called on the worker; heard on the client's thread.
    return [self, request](int percent) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, request, percent] {
                if (self)
                    Q_EMIT self->progress(request, percent);
            },
            Qt::QueuedConnection);
    };
}

// The shared stopping flag is captured by every posted closure.
RegisterClient::RegisterClient(QObject* parent, int pollMs)
    : QObject(parent), m_stopping(std::make_shared<std::atomic_bool>(false))
{
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("register"));
    // Created without a parent so it can be moved to the thread.
    m_worker = new RegisterWorker(pollMs);
    m_worker->moveToThread(m_thread);
    connect(m_worker, &RegisterWorker::changed, this, &RegisterClient::changed,
            Qt::QueuedConnection);
    m_thread->start();
}

RegisterClient::~RegisterClient()
{
    *m_stopping = true;
    // Every cancel flag is raised, so a running import or export fails its next read or write and
    // returns.
    for (const auto& flag : std::as_const(m_cancels))
        *flag = true;
    RegisterWorker* worker = m_worker;
    // The connection and the timer are ended on the thread they belong to, after the calls
    // queued before (which return at once now that stopping is set).
    QMetaObject::invokeMethod(
        worker,
        [worker] {
            worker->close();
            // Deleted as the thread ends, on it.
            worker->deleteLater();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    if (!m_thread->wait(stopWaitMs)) {
        // The thread object must outlive its thread: it is left behind rather than destroyed.
        qWarning("register worker still busy after %lu ms; left to end on its own", stopWaitMs);
        // Taken from the client so destroying it does not destroy a running thread; it deletes
        // itself once it finishes.
        m_thread->setParent(nullptr);
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    }
}

std::shared_ptr<std::atomic_bool> RegisterClient::cancelFlag(Request request)
{
    // Kept until the request's answer runs on the client's thread, which removes it.
    auto flag = std::make_shared<std::atomic_bool>(false);
    m_cancels.insert(request, flag);
    return flag;
}

void RegisterClient::cancel(Request request)
{
    // A request that has finished, or was never given a flag, has none here, and nothing happens.
    if (const auto flag = m_cancels.value(request))
        *flag = true;
}

RegisterClient::Request
RegisterClient::post(std::function<std::function<void()>(StoneRegister&)> work)
{
    // Request numbers start at 1 and each post takes the next. With m_next at 4, a caller that
    // computed 5 gets 5 back from this call.
    const Request request = ++m_next;
    RegisterWorker* worker = m_worker;
    QPointer<RegisterClient> self(this);
    const std::shared_ptr<std::atomic_bool> stopping = m_stopping;
    QMetaObject::invokeMethod(
        worker,
        [worker, self, stopping, request, work = std::move(work)] {
            // Checked before the work and again after it, so nothing is answered once destruction
            // has begun.
            if (stopping->load())
                return;
            std::function<void()> answer = work(worker->stones());
            if (!self || stopping->load())
                return;
            QMetaObject::invokeMethod(
                self.data(),
                [self, request, answer = std::move(answer)] {
                    if (!self)
                        return;
                    // The removal runs on the client's thread, where cancelFlag inserted it.
                    self->m_cancels.remove(request);
                    answer();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return request;
}

RegisterClient::Request RegisterClient::open(const QString& location)
{
    // Kept at once, while m_open is only set when the answer arrives.
    m_location = location;
    RegisterWorker* worker = m_worker;
    return post([this, worker, location](StoneRegister&) {
        QString message;
        const bool ok = worker->open(location, &message);
        return std::function<void()>([this, ok, message] {
            m_open = ok;
            Q_EMIT opened(ok, message);
        });
    });
}

RegisterClient::Request RegisterClient::count(const StoneQuery& query, int atMost)
{
    // Must equal the number post() is about to return, so no other post may come between.
    const Request request = m_next + 1;
    return post([this, request, query, atMost](StoneRegister& stones) {
        const int found = stones.countUpTo(query, atMost);
        // A read that fails counts nothing and says why.
        const QString error = readError(stones, found == 0);
        return std::function<void()>([this, request, found, error] {
            if (!error.isEmpty())
                Q_EMIT failed(request, error, false);
            else
                Q_EMIT counted(request, found);
        });
    });
}

RegisterClient::Request RegisterClient::search(const StoneQuery& query, int offset, int limit)
{
    return postRows([query, offset, limit](StoneRegister& stones) {
        return stones.search(query, offset, limit);
    });
}

RegisterClient::Request RegisterClient::searchAfter(const StoneQuery& query, const StoneRow& after,
                                                    int limit)
{
    return postRows([query, after, limit](StoneRegister& stones) {
        return stones.searchAfter(query, after, limit);
    });
}

// Shared by search and searchAfter. An empty result with no error arrives as rowsArrived with no
// rows.
RegisterClient::Request
RegisterClient::postRows(std::function<QList<StoneRow>(StoneRegister&)> read)
{
    const Request request = m_next + 1;
    return post([this, request, read = std::move(read)](StoneRegister& stones) {
        QList<StoneRow> rows = read(stones);
        const QString error = readError(stones, rows.isEmpty());
        return std::function<void()>([this, request, rows = std::move(rows), error] {
            if (!error.isEmpty())
                Q_EMIT failed(request, error, false);
            else
                Q_EMIT rowsArrived(request, rows);
        });
    });
}

RegisterClient::Request RegisterClient::get(const QString& number)
{
    const Request request = m_next + 1;
    return post([this, request, number](StoneRegister& stones) {
        const std::optional<Stone> stone = stones.get(number);
        const QString error = readError(stones, !stone);
        return std::function<void()>([this, request, stone, error] {
            // Three outcomes: the stone, "not there" when the read worked, or a failure when it
            // did not.
            if (stone)
                Q_EMIT stoneArrived(request, *stone, true);
            else if (error.isEmpty())
                Q_EMIT stoneArrived(request, Stone(), false);
            else
                Q_EMIT failed(request, error, false);
        });
    });
}

RegisterClient::Request RegisterClient::getAll(const QStringList& numbers)
{
    const Request request = m_next + 1;
    return post([this, request, numbers](StoneRegister& stones) {
        QList<Stone> found;
        QString error;
        // Numbers not found without an error are skipped. The first read error stops the loop and
        // fails the whole request, dropping the stones already found.
        for (const QString& number : numbers) {
            if (const std::optional<Stone> stone = stones.get(number))
                found << *stone;
            else if (error = readError(stones, true); !error.isEmpty())
                break;
        }
        return std::function<void()>([this, request, found, error] {
            if (error.isEmpty())
                Q_EMIT stonesArrived(request, found);
            else
                Q_EMIT failed(request, error, false);
        });
    });
}

RegisterClient::Request RegisterClient::numberPrefix()
{
    const Request request = m_next + 1;
    return post([this, request](StoneRegister& stones) {
        const QString prefix = stones.numberPrefix();
        // The prefix is sent even when the register is closed, alongside the failure.
        const RegisterResult result = stones.isOpen() ? RegisterResult() : failureOf(stones);
        return std::function<void()>(
            [this, request, result, prefix] { Q_EMIT prefixAnswered(request, result, prefix); });
    });
}

RegisterClient::Request RegisterClient::setNumberPrefix(const QString& prefix)
{
    const Request request = m_next + 1;
    RegisterWorker* worker = m_worker;
    return post([this, worker, request, prefix](StoneRegister& stones) {
        const RegisterResult result = outcome(*worker, stones, stones.setNumberPrefix(prefix));
        // Answers with the prefix held after the attempt, whether or not it changed.
        const QString held = stones.numberPrefix();
        return std::function<void()>(
            [this, request, result, held] { Q_EMIT prefixAnswered(request, result, held); });
    });
}

RegisterClient::Request RegisterClient::attach(const QString& number, const QStringList& paths,
                                               const QString& who)
{
    const Request request = m_next + 1;
    RegisterWorker* worker = m_worker;
    return post([this, worker, request, number, paths, who](StoneRegister& stones) {
        AttachAnswer answer;
        // Each path is tried on its own: one refused path neither stops the rest nor undoes those
        // kept.
        for (const QString& path : paths) {
            if (const std::optional<StoneAttachment> kept = stones.attach(number, path, who))
                answer.kept << *kept;
            else
                answer.refused.append({path, failureOf(stones)});
        }
        // One notice for the whole batch when at least one file was kept.
        if (!answer.kept.isEmpty())
            worker->noteOwnChange();
        return std::function<void()>(
            [this, request, answer] { Q_EMIT attachedFiles(request, answer); });
    });
}

RegisterClient::Request RegisterClient::detach(const QString& number, const QString& storedName,
                                               const QString& who)
{
    const Request request = m_next + 1;
    RegisterWorker* worker = m_worker;
    return post([this, worker, request, number, storedName, who](StoneRegister& stones) {
        const RegisterResult result =
            outcome(*worker, stones, stones.detach(number, storedName, who));
        return std::function<void()>([this, request, result] { Q_EMIT detached(request, result); });
    });
}

void RegisterClient::setAttachmentLimit(qint64 bytes)
{
    RegisterWorker* worker = m_worker;
    // Posted so it takes effect in order with the calls around it; its request number is not kept.
    post([worker, bytes](StoneRegister&) {
        worker->setAttachmentLimit(bytes);
        return std::function<void()>([] {});
    });
}

RegisterClient::Request
RegisterClient::writeStone(const Stone& stone, std::function<bool(StoneRegister&, Stone&)> write,
                           void (RegisterClient::*done)(RegisterClient::Request, const Stone&))
{
    const Request request = m_next + 1;
    RegisterWorker* worker = m_worker;
    return post([this, worker, request, given = stone, write = std::move(write),
                 done](StoneRegister& stones) {
        // The write works on a copy, and the copy as it was written is what the done signal
        // carries.
        Stone stone = given;
        const bool ok = write(stones, stone);
        const QString error = ok ? QString() : stones.lastError();
        if (ok)
            worker->noteOwnChange();
        return std::function<void()>([this, request, ok, stone, error, done] {
            if (ok)
                Q_EMIT(this->*done)(request, stone);
            else
                Q_EMIT failed(request, error, false);
        });
    });
}

RegisterClient::Request RegisterClient::add(const Stone& stone, const QString& who)
{
    return writeStone(
        stone, [who](StoneRegister& stones, Stone& s) { return stones.add(s, who); },
        &RegisterClient::stoneAdded);
}

RegisterClient::Request RegisterClient::save(const Stone& stone, const QString& who)
{
    return writeStone(
        stone, [who](StoneRegister& stones, Stone& s) { return stones.update(s, who); },
        &RegisterClient::stoneSaved);
}

RegisterClient::Request RegisterClient::edit(const StoneEdit& edit, const QString& who)
{
    const Request request = m_next + 1;
    RegisterWorker* worker = m_worker;
    return post([this, worker, request, edit, who](StoneRegister& stones) {
        Stone written;
        const RegisterResult result = stones.update(edit, who, &written);
        if (result)
            worker->noteOwnChange();
        return std::function<void()>(
            [this, request, result, written] { Q_EMIT edited(request, result, written); });
    });
}

RegisterClient::Request RegisterClient::undoLast(const QString& who)
{
    const Request request = m_next + 1;
    RegisterWorker* worker = m_worker;
    return post([this, worker, request, who](StoneRegister& stones) {
        UndoAnswer answer;
        answer.set = stones.lastUndoable(who);
        // No undoable set and no error is a success with no set; it is not reported as a failure.
        if (!answer.set) {
            answer.result = RegisterResult::failure(stones.lastProblem(), stones.lastError());
            if (stones.lastError().isEmpty())
                answer.result = {};
        } else {
            // The stone numbers the set touched, each once, in the order of its rows, gathered
            // before the undo.
            for (const StoneChange& row : stones.changeSetRows(answer.set->id)) {
                if (!answer.numbers.contains(row.number))
                    answer.numbers << row.number;
            }
            answer.result = stones.undo(answer.set->id, who);
            if (answer.result)
                worker->noteOwnChange();
        }
        return std::function<void()>(
            [this, request, answer] { Q_EMIT undoFinished(request, answer); });
    });
}

RegisterClient::Request RegisterClient::importFile(const QString& path, ExchangeFormat format,
                                                   const QString& who)
{
    const Request request = m_next + 1;
    // Created before post(), so cancel() can reach the request while it is still queued.
    const std::shared_ptr<std::atomic_bool> cancelled = cancelFlag(request);
    RegisterWorker* worker = m_worker;
    QPointer<RegisterClient> self(this);
    return post([=, this](StoneRegister& stones) {
        const BoundedFile::Stream file = BoundedFile::openOnce(path);
        if (!file.ok()) {
            const QString error = file.error;
            return std::function<void()>(
                [this, request, error] { Q_EMIT failed(request, error, false); });
        }
        // Without an expected write count, progress is the share of the file's size read.
        ProgressDevice device(*file.device, cancelled, progressTo(self, request));
        device.open(QIODevice::ReadOnly);
        const ImportResult result = stones.importFrom(device, format, who);
        // Stones added before a cancel stay, so the change is still announced.
        if (result.imported > 0)
            worker->noteOwnChange();
        const bool stopped = device.cancelled();
        return std::function<void()>([this, request, result, stopped] {
            // A cancel is reported as a failure that names how many stones were added.
            if (stopped)
                Q_EMIT failed(
                    request,
                    QStringLiteral("cancelled; %1 stones were added before").arg(result.imported),
                    true);
            else
                Q_EMIT imported(request, result);
        });
    });
}

RegisterClient::Request RegisterClient::exportFile(const QString& path, ExchangeFormat format,
                                                   const QStringList& numbers)
{
    const Request request = m_next + 1;
    const std::shared_ptr<std::atomic_bool> cancelled = cancelFlag(request);
    QPointer<RegisterClient> self(this);
    return post([=, this](StoneRegister& stones) {
        // Either the whole register's count or the numbers given.
        const int total = numbers.isEmpty() ? stones.count(StoneQuery()) : int(numbers.size());
        QSaveFile file(path);
        QString error;
        // The user's alone whatever the umask: the register names clients and prices.
        bool ok = file.open(QIODevice::WriteOnly) &&
                  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (ok) {
            // Expects total + 1 writes: with 99 stones, 100 writes make 100 percent.
            ProgressDevice device(file, cancelled, progressTo(self, request), qint64(total) + 1);
            device.open(QIODevice::WriteOnly);
            ok = stones.exportTo(device, format, numbers);
            if (!ok)
                error = device.cancelled()             ? QStringLiteral("cancelled")
                        : stones.lastError().isEmpty() ? device.errorString()
                                                       : stones.lastError();
            // Committed only when the export worked. Otherwise cancelWriting() drops the temporary
            // file, leaving any earlier file at path as it was.
            if (ok && !file.commit()) {
                ok = false;
                error = file.errorString();
            }
        } else {
            error = file.errorString();
        }
        // Read from the flag itself, so failed() can tell the caller this ended in a cancel.
        const bool stopped = cancelled->load();
        if (!ok)
            file.cancelWriting();
        return std::function<void()>([this, request, ok, error, stopped, total] {
            if (ok)
                Q_EMIT exported(request, total);
            else
                Q_EMIT failed(request, error, stopped);
        });
    });
}
