#pragma once

#include "slip/Slip.h"
#include "slip/TaxRules.h"
#include "slip/WindowVariables.h"

#include <QDate>
#include <functional>

namespace platform {
class Prompter;
class SettingsStore;
} // namespace platform

namespace slip {

// The main window's behaviour without its widgets: the one slip, the window
// variables and title, loading, New, Clear and the closing flow. The commands of
// the calculation and the file folder are plugged in by whoever builds the window.
class SlipSession {
public:
    SlipSession(platform::Prompter& prompter, platform::SettingsStore& settings);
    SlipSession(const SlipSession&) = delete;
    SlipSession& operator=(const SlipSession&) = delete;

    Slip& slip() { return slip_; }
    WindowVariables& vars() { return vars_; }
    platform::Prompter& prompter() { return prompter_; }
    platform::SettingsStore& settings() { return settings_; }

    // The rules the slip is computed and its documents made under: the stored choice
    // when the session starts, or what the caller sets for it. Setting them stores nothing.
    TaxRules taxRules() const { return taxRules_; }
    void setTaxRules(TaxRules rules) { taxRules_ = rules; }
    // The user's choice: stored for the next runs (a store that fails is reported)
    // and in force from the next calculation. A new slip nobody has touched takes the
    // new slip's rate at once; a slip with entries or from a file keeps its rate unless
    // the user, asked, wants today's 10 %.
    void chooseTaxRules(TaxRules rules);

    // How each rate's tax is rounded under today's rules: the stored choice when the
    // session starts; choosing stores it as the rules choice is stored.
    TaxRounding taxRounding() const { return taxRounding_; }
    void setTaxRounding(TaxRounding rounding) { taxRounding_ = rounding; }
    void chooseTaxRounding(TaxRounding rounding);

    // What documents are made under in this session: its rules and rounding, the
    // stored registration number and issuer company.
    DocumentRules documentRules() const;

    const QString& title() const { return title_; }
    void setTitleFor(const QString& name);
    void setTitleListener(std::function<void(const QString&)> listener) {
        titleListener_ = std::move(listener);
    }

    void setCalculation(std::function<void()> command) { calculation_ = std::move(command); }
    void setSaveCommand(std::function<void()> command) { save_ = std::move(command); }
    void setOpenCommand(std::function<void()> command) { open_ = std::move(command); }

    void 計算開始処理();
    void 保存処理();
    void 開く();
    void クリア();
    void 新規作成();

    // Loading of the main window with the command-line text. beforeOpening runs once
    // the start values are in and before a file named on the command line opens (the
    // question about a slip an earlier run did not save). False when the program must
    // end instead of showing the window.
    bool load(const QString& commandLine, const std::function<void()>& beforeOpening = {});

    // The closing flow, whatever asked to close. True when the program may end.
    bool mayClose();

    // Asked by a command that ends the program (a missing file named on the command line).
    // Where "today" comes from for a new slip's date; the system's date unless set.
    void setClock(std::function<QDate()> today) { today_ = std::move(today); }

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    QString savePromptText() const;

private:
    void loadIssuer();
    // Today's date under today's rules; the empty date under the program's own.
    void setNewSlipDate();
    // The year's form of the slip being left, for the next new slip.
    void rememberYearForm();

    platform::Prompter& prompter_;
    platform::SettingsStore& settings_;
    Slip slip_;
    WindowVariables vars_;
    QString title_;
    bool quitRequested_ = false;
    TaxRules taxRules_;
    TaxRounding taxRounding_;
    std::function<void(const QString&)> titleListener_;
    std::function<void()> calculation_;
    std::function<void()> save_;
    std::function<void()> open_;
    std::function<QDate()> today_ = [] { return QDate::currentDate(); };
};

} // namespace slip
