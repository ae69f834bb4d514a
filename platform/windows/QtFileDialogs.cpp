/*
 * Opens and saves files and picks folders with Qt's non-native QFileDialog, built from a request's
 * title, filter, flags, default extension and file name. Open and save share one loop. When
 * read-only files are refused, that loop warns and shows the same dialog again until a writable
 * path is chosen or the user cancels.
 */
#include "platform/windows/QtFileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace platform {

QStringList QtFileDialogs::qtFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return result;
}

namespace {

// A read-only file, or a new file in a write-protected folder, cannot be written.
bool isReadOnlyChoice(const QString& path) {
    const QFileInfo info(path);
    if (info.exists())
        return !info.isWritable();
    return !QFileInfo(info.absolutePath()).isWritable();
}

} // namespace

std::optional<QString> QtFileDialogs::run(const FileDialogRequest& request, bool save) {
    QFileDialog dialog(QApplication::activeWindow(), request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The descriptions name their patterns already.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening accepts only files that exist; saving accepts any name.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Overwriting is confirmed only when the request asks for it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & AskBeforeReplacing));
    dialog.setNameFilters(qtFilters(request.filter));
    if (!request.defaultExtension.isEmpty())
        dialog.setDefaultSuffix(request.defaultExtension);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);

    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return cancelled(request);
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty())
            return cancelled(request);
        const QString path = chosen.first();
        if ((request.flags & RefuseReadOnly) && isReadOnlyChoice(path)) {
            QMessageBox::warning(
                &dialog, request.title,
                path + QStringLiteral("\nこのファイルは読み取り専用か、書き込みが禁止された場所にあります。"
                                      "別のファイル名を指定してください。"));
            // The same dialog object is shown again, so it keeps its folder and filter.
            continue;
        }
        return path;
    }
}

std::optional<QString> QtFileDialogs::openFile(const FileDialogRequest& request) {
    return run(request, false);
}

std::optional<QString> QtFileDialogs::saveFile(const FileDialogRequest& request) {
    return run(request, true);
}

std::optional<QString> QtFileDialogs::chooseFolder(const QString& title) {
    QFileDialog dialog(QApplication::activeWindow(), title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // A folder dialog that is cancelled or closed without a selection gives no folder.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace platform
