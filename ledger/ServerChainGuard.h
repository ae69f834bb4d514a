#pragma once

#include <QByteArray>
#include <vector>

namespace ledger {

// What the server itself enforces on its tables, so that a role that may only record
// (SELECT and INSERT) cannot break the chain for everyone: an entry goes in only as the
// next number, linked to the newest entry's hash, with its own hash over its fields
// and recorded_by naming the role that adds it; an issue only with its files, and
// their hashes as the entry says (a shared file under its own hash, its pages with
// their issue); nothing is changed or deleted. The tables' owner may
// add entries recorded elsewhere (a local ledger copied with who recorded them there),
// as the owner could drop these triggers anyway.
// lock: the advisory lock every program appends under, taken here too so that an
// insert that does not take it waits its turn all the same.
std::vector<QByteArray> serverChainGuard(qint64 lock);

} // namespace ledger
