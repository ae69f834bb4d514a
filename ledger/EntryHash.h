#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

namespace ledger {

// A field of an entry as it takes part in its hash: the bytes the ledger stores for
// it (text in UTF-8, a number in decimal), or none for an empty (NULL) field.
using HashField = std::optional<QByteArray>;

QByteArray sha256(const QByteArray& data);

// The label an entry's hash starts with; the server computes the same hash to refuse
// an entry that does not hold.
inline constexpr char kEntryHashLabel[] = "perido ledger entry 1";

// SHA-256 over a fixed label and each field in the stored column order, each as a
// 4-byte big-endian length and its bytes (0xFFFFFFFF for none), so no two different
// entries share an encoding. The fields include the previous entry's hash and the
// stored files' hashes, which chains the entries and ties each to its files.
QByteArray entryHash(const std::vector<HashField>& fields);

} // namespace ledger
