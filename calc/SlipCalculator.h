#pragma once

#include "slip/Slip.h"
#include "slip/TaxRules.h"
#include "slip/WindowVariables.h"

namespace platform {
class Prompter;
}

namespace calc {

// Checks the typed values of the slip and writes the line amounts, subtotal, tax,
// total and stamp duty into it as the texts shown. The sums are made of what the
// fields hold: a line amount is written as plain text and read back before it is
// formatted, the subtotal and tax are read back from their formatted texts.
class SlipCalculator {
public:
    SlipCalculator(slip::Slip& slip, slip::WindowVariables& vars, platform::Prompter& prompter);

    // Sets calcCancelled to 1 when the user stops at one of the questions, else 0.
    void 計算開始処理();

    // The stamp duty table follows the rules; the program's own rules until told.
    void setRules(slip::TaxRules rules) { rules_ = rules; }
    // How each rate's tax is rounded under today's rules; the program's own rules always
    // round half up.
    void setRounding(slip::TaxRounding rounding) { rounding_ = rounding; }

private:
    // False when the user stopped the run.
    bool run();
    bool askToGoOn(const QString& text, bool error, const QString& title = QString());
    bool checkDate();
    bool checkRate(double rate);
    void stop();
    void writeNoAmount();
    void writeAmount(slip::SlipField field, double value);
    double readBack(slip::SlipField field) const;

    slip::Slip& slip_;
    slip::WindowVariables& vars_;
    platform::Prompter& prompter_;
    slip::TaxRules rules_ = slip::TaxRules::Seed;
    slip::TaxRounding rounding_ = slip::TaxRounding::HalfUp;
};

} // namespace calc
