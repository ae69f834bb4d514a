#pragma once

#include <QByteArray>
#include <QString>

namespace cipher {

// Overwrites the text of a secret (a pass phrase, a key file's item) before it
// goes, when this copy is the only one holding it: wiping data shared with another
// copy would wipe that copy's secret too.
void wipe(QString& secret);
void wipe(QByteArray& secret);

// Bytes in memory that is locked (never swapped out), guarded against running
// over its ends and wiped when it goes: libsodium's guarded allocation.
class SecretBytes {
public:
    explicit SecretBytes(qsizetype capacity);
    ~SecretBytes();
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    // False when the memory could not be had.
    bool isValid() const { return data_ != nullptr; }
    char* data() { return data_; }
    const char* data() const { return data_; }
    qsizetype capacity() const { return capacity_; }
    qsizetype size() const { return size_; }
    void setSize(qsizetype size) { size_ = size; }
    // The bytes without a copy, valid while this lives.
    QByteArray view() const { return QByteArray::fromRawData(data_, size_); }

private:
    char* data_ = nullptr;
    qsizetype capacity_ = 0;
    qsizetype size_ = 0;
};

} // namespace cipher
