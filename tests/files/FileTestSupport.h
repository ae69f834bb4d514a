#pragma once

#include "platform/Prompter.h"
#include "tests/support/FileBytes.h"

#include <QByteArray>
#include <QString>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <vector>

namespace filestest {

using testsupport::readBytes;
using testsupport::writeBytes;

// Lines joined with CR LF after each, as the files are written.
inline QByteArray crlf(const QList<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// Makes writes of this process beyond a few bytes fail for real (EFBIG), even
// for root, who is not stopped by permission bits.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// Writes that fail even for root, which ignores permission bits: each replaces or
// creates a file next to an earlier one that must come through unchanged.
struct FailingWrite {
    const char* name;
    QString target;
    bool limitSize; // hold the write under a file size limit
};

inline std::vector<FailingWrite> failingWrites(const QString& existing, const QString& folder) {
    return {
        {"writing stops part-way", existing, true},
        {"a directory is at the path", folder, false},
        {"the parent is a regular file", existing + QStringLiteral("/a.prf"), false},
    };
}

// Expects exactly one message whose text is a fixed part followed by the
// system's reason, which differs between systems and languages.
class ReasonPrompter : public platform::Prompter {
public:
    ReasonPrompter(QString leading, platform::MessageIcon icon, QString title)
        : leading_(std::move(leading)), icon_(icon), title_(std::move(title)) {}
    ~ReasonPrompter() override { EXPECT_EQ(count_, 1) << "messages shown"; }

    platform::MessageAnswer ask(const QString& text, platform::MessageIcon icon,
                                platform::MessageButtons buttons, const QString& title) override {
        ++count_;
        EXPECT_TRUE(text.startsWith(leading_)) << text.toStdString();
        EXPECT_GT(text.size(), leading_.size()) << "no reason given: " << text.toStdString();
        EXPECT_EQ(icon, icon_);
        EXPECT_EQ(buttons, platform::MessageButtons::Ok);
        EXPECT_EQ(resolvedTitle(title), resolvedTitle(title_));
        return platform::MessageAnswer::Ok;
    }

private:
    QString leading_;
    platform::MessageIcon icon_;
    QString title_;
    int count_ = 0;
};

} // namespace filestest
