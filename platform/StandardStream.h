#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>

namespace platform {

// One of the standard streams of a command-line tool, each piece written and flushed
// whole. The first failure is kept (a full disk, a file size limit, a closed stream), so
// the tool can say so and exit non-zero instead of reporting success for what did not
// all arrive.
class StandardStream {
public:
    // A stream closed before the tool started counts as failed from the start; its number
    // is taken by /dev/null, so no file the tool opens can take its place and get its output.
    explicit StandardStream(std::FILE* stream);

    // False once any write failed; nothing more is written then.
    bool write(const QByteArray& bytes);
    bool failed() const { return error_ != 0; }
    // The system's reason for the failure.
    QString reason() const;

    // A write past the file size limit fails with a reason instead of stopping the tool
    // without a word. Call once at start-up.
    static void reportFileSizeLimit();

private:
    std::FILE* stream_;
    int error_ = 0;
};

} // namespace platform
