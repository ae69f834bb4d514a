#pragma once

#include <QByteArray>
#include <array>

namespace cipher {

// The head of an encrypted file in the authenticated format, all numbers
// little-endian:
//
//   0  12  magic text "PERIDO-PCF\r\n" (the line break shows a file that was
//          sent through a text-mode transfer)
//  12   1  format version, 1
//  13   1  key derivation, 1: Argon2id version 1.3
//  14   4  derivation passes
//  18   4  derivation memory in KiB
//  22   4  plain bytes per chunk
//  26  16  salt
//  42  24  header of the XChaCha20-Poly1305 secret stream
//
// Chunks follow, each the plain bytes plus 17; every chunk but the last holds a
// full chunk of plain bytes, and only the last is tagged final. The first chunk
// authenticates these 66 bytes as its additional data.
struct StrongHeader {
    static constexpr char kMagic[] = "PERIDO-PCF\r\n";
    static constexpr int kMagicSize = sizeof kMagic - 1;
    static constexpr quint8 kVersion = 1;
    static constexpr quint8 kArgon2id13 = 1;
    static constexpr int kSaltSize = 16;
    static constexpr int kStreamHeaderSize = 24;
    static constexpr int kSize = kMagicSize + 2 + 3 * 4 + kSaltSize + kStreamHeaderSize;

    // What a reader accepts: a damaged or hostile header must not make it spend
    // more than the derivation libsodium calls "sensitive" (4 passes over 1 GiB,
    // a few seconds), nor take a chunk buffer beyond 1 MiB. Later versions can
    // raise the cost up to these.
    static constexpr quint32 kMaxOpsLimit = 4;
    static constexpr quint32 kMinMemLimitKiB = 8 * 1024;
    static constexpr quint32 kMaxMemLimitKiB = 1024 * 1024;
    static constexpr quint32 kMinChunkSize = 1024;
    static constexpr quint32 kMaxChunkSize = 1024 * 1024;

    quint32 opsLimit = 0;
    quint32 memLimitKiB = 0;
    quint32 chunkSize = 0;
    std::array<unsigned char, kSaltSize> salt{};
    std::array<unsigned char, kStreamHeaderSize> streamHeader{};

    QByteArray bytes() const;

    enum class Reading {
        Read,
        NoMagic,   // a file of the old format, or no encrypted file at all
        Newer,     // a version this build does not know
        TooCostly, // a derivation beyond the limits above
        Damaged,
    };
    // Reads the header from the file's first kSize bytes (or fewer, when the file is shorter).
    static Reading read(const QByteArray& head, StrongHeader& header);
    // The head is the magic text, or it with up to half its bytes changed: a file
    // of the old format begins with such bytes about once in 2^40, a damaged file
    // of this format must not be taken for one of the old.
    static bool hasMagic(const QByteArray& head);
};

} // namespace cipher
