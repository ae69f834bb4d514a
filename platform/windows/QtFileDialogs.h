#pragma once

#include "platform/FileDialogs.h"

#include <QStringList>

namespace platform {

// Qt's own file dialogs, the same on every desktop.
class QtFileDialogs : public FileDialogs {
public:
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    std::optional<QString> chooseFolder(const QString& title) override;

    // "desc|*.a;*.b|desc2|*.c" in the form Qt's dialog takes.
    static QStringList qtFilters(const QString& filter);

private:
    std::optional<QString> run(const FileDialogRequest& request, bool save);
};

} // namespace platform
