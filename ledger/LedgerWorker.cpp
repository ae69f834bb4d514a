#include "ledger/LedgerWorker.h"

#include "ledger/LedgerNotices.h"
#include "ledger/WaitingEntries.h"

#include <QCoreApplication>
#include <QThread>

namespace ledger {

LedgerWorker::LedgerWorker(LedgerChoice choice, QObject* parent)
    : QObject(parent), choice_(std::move(choice)) {}

LedgerWorker::~LedgerWorker() {
    if (!thread_)
        return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_->wait();
}

void LedgerWorker::post(std::function<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        ++pending_;
        // The thread starts with the first work: a run that never records or reads the
        // ledger starts none.
        if (!thread_) {
            thread_.reset(QThread::create([this] { work(); }));
            thread_->setObjectName(QStringLiteral("ledger"));
            thread_->start();
        }
    }
    wake_.notify_all();
}

void LedgerWorker::answer(QPointer<QObject> asker, std::function<void()> done) {
    // Queued to this object, which outlives the thread; the asker is looked at only here,
    // on its own thread.
    QMetaObject::invokeMethod(
        this,
        [asker = std::move(asker), done = std::move(done)] {
            if (asker)
                done();
        },
        Qt::QueuedConnection);
}

void LedgerWorker::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty())
                break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
        {
            const std::lock_guard lock(mutex_);
            --pending_;
        }
        idle_.notify_all();
    }
    // Closed on the thread that opened them.
    recorder_.reset();
    recording_.reset();
    reading_.reset();
    editing_.reset();
}

void LedgerWorker::finish() {
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return pending_ == 0; });
    }
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void LedgerWorker::choose(LedgerChoice choice) {
    post([this, choice = std::move(choice)] {
        recorder_.reset();
        recording_.reset();
        reading_.reset();
        editing_.reset();
        choice_ = choice;
    });
}

void LedgerWorker::record(IssueRecord record, QObject* asker,
                          std::function<void(const RecordOutcome&)> done) {
    post([this, record = std::move(record), asker = QPointer<QObject>(asker), done = std::move(done)] {
        if (!recording_)
            recording_ = choice_.newStore();
        if (!recorder_)
            recorder_ = std::make_unique<IssueRecorder>(*recording_);
        const RecordOutcome outcome = recorder_->record(record);
        // A ledger read before its first entry was made is opened anew to show it.
        forgetReader();
        answer(asker, [done, outcome] { done(outcome); });
    });
}

void LedgerWorker::sendWaiting() {
    post([this] {
        if (choice_.server.isEmpty())
            return;
        if (!recording_)
            recording_ = choice_.newStore();
        // What cannot go now goes with the next entry recorded.
        if (WaitingEntries* waiting = recording_->waitingEntries())
            (void)waiting->sendWaiting();
    });
}

void LedgerWorker::openToRead(QObject* asker, std::function<void(platform::Result<OpenedLedger>)> done) {
    post([this, asker = QPointer<QObject>(asker), done = std::move(done)] {
        reading_.reset();
        std::unique_ptr<LedgerStore> store = choice_.newStore();
        const platform::Result<Opened> opened = store->open(LedgerStore::Access::Read);
        auto result = std::make_shared<platform::Result<OpenedLedger>>(
            opened ? platform::Result<OpenedLedger>(OpenedLedger{}) : platform::Failure{opened.reason()});
        if (opened) {
            OpenedLedger& said = **result;
            for (const QString& path : opened->madePrivate)
                said.notices << madePrivateNotice(path);
            // What waited for the server goes first, so that the window shows it; what
            // cannot go now is counted in the window and sent later.
            if (WaitingEntries* queue = store->waitingEntries()) {
                (void)queue->sendWaiting();
                said.notices << queue->takeNotices();
            }
            said.chainNotice = chainNotice(opened->chain);
            reading_ = std::move(store);
        }
        answer(asker, [done, result] { done(std::move(*result)); });
    });
}

platform::Result<LedgerStore*> LedgerWorker::reader() {
    if (!reading_) {
        std::unique_ptr<LedgerStore> store = choice_.newStore();
        const platform::Result<Opened> opened = store->open(LedgerStore::Access::ReadUnchecked);
        if (!opened)
            return platform::Failure{opened.reason()};
        reading_ = std::move(store);
    }
    return reading_.get();
}

} // namespace ledger

namespace ledger {

platform::Result<LedgerStore*> LedgerWorker::editor() {
    if (!editing_) {
        std::unique_ptr<LedgerStore> store = choice_.newStore();
        const platform::Result<Opened> opened = store->open(LedgerStore::Access::Record);
        if (!opened)
            return platform::Failure{opened.reason()};
        editing_ = std::move(store);
    }
    return editing_.get();
}

} // namespace ledger
