#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace platform {
class Prompter;
class FileDialogs;
class SettingsStore;
} // namespace platform

namespace documents {

// The receipt's background picture: the file stored as haikei, or the built-in grey
// when none is stored. Only this class prompts about it; the page builder takes the
// picture it yields.
class ReceiptBackground {
public:
    ReceiptBackground(platform::Prompter& prompter, platform::FileDialogs& dialogs,
                      platform::SettingsStore& settings);

    // The picture for a receipt that opens now; null for the built-in one. A stored
    // file that is gone is reported once and forgotten. One that is there but cannot
    // be read leaves the built-in picture and stays stored, as after 背景変更.
    QImage atOpening();

    // 背景変更: asks for a picture file until an existing one is chosen or the dialog
    // is cancelled, and stores it. The picture to show now, or nothing when the
    // dialog was cancelled or the file cannot be read as a picture; the latter is
    // said and changes nothing, stored or shown.
    std::optional<QImage> change();

    // 背景をデフォルトに戻す: after a Yes, forgets the stored picture; the open receipt
    // keeps its picture until it is opened again.
    void resetToDefault();

    // The stored picture file; empty for the built-in picture.
    static QString storedPath(const platform::SettingsStore& settings);

    static QImage load(const QString& path);

private:
    // Stores the picture file (empty for the built-in one); a failure is reported.
    bool storePath(const QString& path);

    platform::Prompter& prompter_;
    platform::FileDialogs& dialogs_;
    platform::SettingsStore& settings_;
};

} // namespace documents
