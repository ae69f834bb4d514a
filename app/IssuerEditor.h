#pragma once

#include "slip/IssuerInfo.h"

#include <optional>

namespace platform {
class Prompter;
class SettingsStore;
} // namespace platform

namespace slip {
class Slip;
} // namespace slip

namespace app {

// What the issuer dialog does, without its widgets: which block it shows, and
// recalling, storing and applying the block the user edits.
class IssuerEditor {
public:
    IssuerEditor(slip::Slip& slip, platform::SettingsStore& settings, platform::Prompter& prompter);

    // The block shown when the dialog opens.
    slip::IssuerInfo opening() const;
    // The stored block, without a question; the slip is not touched.
    slip::IssuerInfo recall() const;
    // Asks first; true when the block was written to the store, and a store that
    // fails is reported. The slip is not touched.
    bool store(const slip::IssuerInfo& edited);
    // With the registration number, which lives in the store only: a number not in
    // its form ("T" and 13 digits) is refused, saying so, before anything is asked or
    // written. True when both were written.
    bool store(const slip::IssuerInfo& edited, const QString& typedNumber);
    // The stored registration number; empty when none is set.
    QString registrationNumber() const;
    // The edited block becomes the slip's, which counts as a change of the slip.
    void apply(const slip::IssuerInfo& edited);

private:
    bool storeBlock(const slip::IssuerInfo& edited, const std::optional<QString>& number);

    slip::Slip& slip_;
    platform::SettingsStore& settings_;
    platform::Prompter& prompter_;
};

} // namespace app
