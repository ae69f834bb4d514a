#pragma once

#include "ledger/LedgerServer.h"
#include "ledger/PgConnection.h"

#include <gtest/gtest.h>

namespace servertest {

// Holds the append lock ("perido") from a connection of its own, as any user of the
// database can (no privilege needed), or a client stuck in the middle of an append.
class HeldAppendLock {
public:
    explicit HeldAppendLock(const QString& connection) {
        const platform::Result<> connected = db_.connect(ledger::serverParameters(connection)->parameters);
        EXPECT_TRUE(connected.ok()) << connected.reason().toStdString();
        EXPECT_TRUE(db_.exec("SELECT pg_advisory_lock(123581013517360)").ok());
    }
    void release() { db_.close(); }

private:
    ledger::PgConnection db_;
};

} // namespace servertest
