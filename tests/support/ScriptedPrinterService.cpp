/*
 * Answers printer dialogs from a queue of scripted title, options and accept entries. Each call
 * pops the front entry. Output goes to a PDF writer in a temporary folder.
 */
#include "tests/support/ScriptedPrinterService.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace testsupport {

// dir_ is declared before writer_, so the folder exists when the writer takes its path.
ScriptedPrinterService::ScriptedPrinterService() : writer_(dir_.filePath(QStringLiteral("printed.pdf"))) {}

ScriptedPrinterService::~ScriptedPrinterService() {
    if (!expected_.empty())
        ADD_FAILURE() << "expected printer dialog never shown";
}

ScriptedPrinterService& ScriptedPrinterService::expectDialog(const QString& title, unsigned options,
                                                             bool accept) {
    expected_.push_back({title, options, accept});
    return *this;
}

bool ScriptedPrinterService::showPrinterDialog(const QString& title, unsigned options) {
    if (expected_.empty()) {
        ADD_FAILURE() << "unexpected printer dialog";
        // An unscripted dialog is answered as declined.
        return false;
    }
    const Expected e = expected_.front();
    expected_.pop_front();
    EXPECT_EQ(title, e.title);
    EXPECT_EQ(options, e.options);
    return e.accept;
}

} // namespace testsupport
