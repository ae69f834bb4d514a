#pragma once

#include <QString>
#include <QTemporaryDir>

namespace cipher {

// A file written first under a name of its own, in a private folder beside its
// target, and moved over the target only once it is whole and wanted: until then
// a file of the target's name stays as it was, and a failed or refused run leaves
// it untouched. Whatever is not moved goes with the folder.
class StagedFile {
public:
    explicit StagedFile(const QString& target);

    // False when no folder could be made beside the target (its folder is missing
    // or not writable).
    bool isValid() const { return folder_.isValid(); }
    // Where to write; nothing is there until it is written.
    QString path() const;
    // Removes what was written, so that it can be written again.
    void discard();

    enum class Access { AsCreated, OwnerOnly };
    // Puts the written file in the target's place in one step. An existing target
    // is replaced only when replace says so; otherwise anything under the target's
    // name, a dangling link included, makes it fail and stays.
    bool moveOverTarget(bool replace, Access access = Access::AsCreated);

private:
    QString target_;
    QTemporaryDir folder_;
};

} // namespace cipher
