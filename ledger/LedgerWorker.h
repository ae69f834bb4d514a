#pragma once

#include "ledger/IssueRecorder.h"
#include "ledger/LedgerServer.h"
#include "platform/Result.h"

#include <QObject>
#include <QPointer>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

namespace ledger {

// What opening the ledger for a window had to say, each to be told once: files made
// private, entries of the queue set aside while sending, the chain's check (which goes
// as a warning).
struct OpenedLedger {
    QStringList notices;
    QString chainNotice;
};

// The ledger's work for the windows, on a thread of its own, so that a ledger or a
// server that is slow to answer never holds a window: recording what was issued, the
// names offered as 発行先 is typed, the searches of 発行履歴. Work is done in the order
// given. A connection is never shared between threads: the stores are made, used and
// closed on the worker's thread. Each result comes back on the asker's thread, to the
// object that asked, and is dropped when that object is gone.
class LedgerWorker : public QObject {
    Q_OBJECT
public:
    explicit LedgerWorker(LedgerChoice choice, QObject* parent = nullptr);
    // Finishes all work given first: an issued document's entry is never dropped by closing.
    ~LedgerWorker() override;

    // Later work goes to this ledger.
    void choose(LedgerChoice choice);

    // Records an issued document (the ledger opened for recording at the first one).
    void record(IssueRecord record, QObject* asker, std::function<void(const RecordOutcome&)> done);
    // Sends what waited for the ledger's server since an earlier run.
    void sendWaiting();
    // Runs job against the ledger opened to read without the chain's check (the windows
    // that show entries check it themselves); a job that fails has it opened anew next time.
    template <typename T>
    void read(std::function<platform::Result<T>(LedgerStore&)> job, QObject* asker,
              std::function<void(platform::Result<T>)> done);

    // Runs job against the ledger opened as for recording (made when it is missing, with
    // the tables kept beside the entries): the lists the windows edit (品目, 取引先).
    template <typename T>
    void edit(std::function<platform::Result<T>(LedgerStore&)> job, QObject* asker,
              std::function<void(platform::Result<T>)> done);

    // Opens the ledger to read with the chain's check, for a window that shows entries,
    // after sending what waited for the server; later reads use it. The failure says why
    // it could not be read.
    void openToRead(QObject* asker, std::function<void(platform::Result<OpenedLedger>)> done);
    // Runs job against a store of the ledger that is not opened: what waits in the local
    // queue can be read while the server is away.
    template <typename T>
    void unopened(std::function<platform::Result<T>(LedgerStore&)> job, QObject* asker,
                  std::function<void(platform::Result<T>)> done);

    // Waits for all work given so far and hands its results over at once.
    void finish();

private:
    void post(std::function<void()> job);
    void answer(QPointer<QObject> asker, std::function<void()> done);
    void work();
    // On the worker's thread only, as is everything below the mutex's members.
    platform::Result<LedgerStore*> reader();
    void forgetReader() { reading_.reset(); }
    platform::Result<LedgerStore*> editor();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    int pending_ = 0;
    bool stopping_ = false;
    std::unique_ptr<QThread> thread_;

    LedgerChoice choice_;
    std::unique_ptr<LedgerStore> recording_;
    std::unique_ptr<IssueRecorder> recorder_;
    std::unique_ptr<LedgerStore> reading_;
    std::unique_ptr<LedgerStore> editing_;
};

template <typename T>
void LedgerWorker::read(std::function<platform::Result<T>(LedgerStore&)> job, QObject* asker,
                        std::function<void(platform::Result<T>)> done) {
    post([this, job = std::move(job), asker = QPointer<QObject>(asker), done = std::move(done)] {
        platform::Result<LedgerStore*> store = reader();
        auto result =
            std::make_shared<platform::Result<T>>(store ? job(**store) : platform::Failure{store.reason()});
        if (!*result)
            forgetReader();
        answer(asker, [done, result] { done(std::move(*result)); });
    });
}

template <typename T>
void LedgerWorker::edit(std::function<platform::Result<T>(LedgerStore&)> job, QObject* asker,
                        std::function<void(platform::Result<T>)> done) {
    post([this, job = std::move(job), asker = QPointer<QObject>(asker), done = std::move(done)] {
        platform::Result<LedgerStore*> store = editor();
        auto result =
            std::make_shared<platform::Result<T>>(store ? job(**store) : platform::Failure{store.reason()});
        if (!*result)
            editing_.reset();
        // A ledger read before the edit made it is opened anew to show it.
        forgetReader();
        answer(asker, [done, result] { done(std::move(*result)); });
    });
}

template <typename T>
void LedgerWorker::unopened(std::function<platform::Result<T>(LedgerStore&)> job, QObject* asker,
                            std::function<void(platform::Result<T>)> done) {
    post([this, job = std::move(job), asker = QPointer<QObject>(asker), done = std::move(done)] {
        const std::unique_ptr<LedgerStore> store = choice_.newStore();
        auto result = std::make_shared<platform::Result<T>>(job(*store));
        answer(asker, [done, result] { done(std::move(*result)); });
    });
}

} // namespace ledger
