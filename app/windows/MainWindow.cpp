#include "app/windows/MainWindow.h"

#include "app/ResultAnnouncement.h"
#include "app/windows/HandOverInbox.h"
#include "app/windows/KeyStatusBar.h"
#include "app/windows/LineTaxBox.h"
#include "app/windows/MainMenus.h"
#include "app/windows/RulesPanel.h"
#include "app/windows/SlipFieldTable.h"
#include "app/windows/SlipTextGuard.h"
#include "calc/SlipCalculator.h"
#include "crypt/windows/CryptDialog.h"
#include "documents/windows/PreviewOpener.h"
#include "files/SlipFileCommands.h"
#include "files/windows/DataConvertDialog.h"
#include "platform/PrinterService.h"
#include "platform/Twips.h"
#include "platform/windows/EnterPressesButton.h"
#include "platform/windows/FocusRingStyle.h"
#include "platform/windows/WindowLayout.h"
#include "slip/SlipSession.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>

namespace app {

using platform::twipsToPixels;

namespace {

constexpr int kResultShownMs = 8000;

} // namespace

MainWindow::MainWindow(slip::SlipSession& session, platform::FileDialogs& fileDialogs,
                       platform::PrinterService& printers, QWidget* parent)
    : QMainWindow(parent), session_(session), fileDialogs_(fileDialogs), printers_(printers),
      calculator_(std::make_unique<calc::SlipCalculator>(session.slip(), session.vars(), session.prompter())),
      fileCommands_(std::make_unique<files::SlipFileCommands>(session, fileDialogs)),
      previews_(std::make_unique<documents::PreviewOpener>(
          documents::PreviewContext{session, printers, fileDialogs})) {
    session_.setCalculation([this] {
        calculator_->setRules(session_.taxRules());
        calculator_->setRounding(session_.taxRounding());
        calculator_->計算開始処理();
        // Only the commands the user ran to see the result say it: not Save's or Open's.
        if (announceResult_) {
            announceResult_ = false;
            announceResult();
        }
    });
    // Every window of the program, the previews and the ledger's among them: Enter
    // presses the focused button, and the focus shows at once. Put in place before the
    // first widget is made: a style changed later restyles every widget made so far.
    platform::EnterPressesButton::installOnApplication();
    platform::FocusRingStyle::installOnApplication();
    fileCommands_->install();
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(session_.title());
    session_.setTitleListener([this](const QString& title) { setWindowTitle(title); });

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twipsToPixels(SlipFieldTable::kClientWidth),
                         twipsToPixels(SlipFieldTable::kClientHeight));
    setCentralWidget(client);

    menus_ = std::make_unique<MainMenus>(*menuBar());
    // Beside the box, as in the dialogs: the status bar's room left of its panels
    // cuts the sentence off.
    table_ = std::make_unique<SlipFieldTable>(
        client, [](QLineEdit* box, const QString& message) { tellBesideBox(box, message); });
    table_->setTabOrder();
    wireCommands();
    auto* bar = new KeyStatusBar(this);
    statusBar_ = bar;
    setStatusBar(bar);
    rulesPanel_ = new RulesPanel(bar);
    bar->addPanelBeforeKeys(rulesPanel_);
    bindSlip();
    showRules();

    // Fixed size: no maximise box, no resizing; minimising stays.
    setWindowFlags(
        (windowFlags() | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) &
        ~Qt::WindowMaximizeButtonHint);
    adjustSize();
    setFixedSize(sizeHint());
    platform::centreOnScreen(*this);
    inbox_ = new HandOverInbox(*this, [this](const QString& path) { fileCommands_->openHandedFile(path); });
}

void MainWindow::setIssueLog(documents::IssueLog* log) {
    previews_->setIssueLog(log);
}

void MainWindow::wireCommands() {
    const MainMenus& menus = *menus_;
    const SlipFieldTable::Buttons& buttons = table_->buttons();
    setCommand(menus.newFile, buttons.newFile, [this] { 新規作成(); });
    setCommand(menus.open, buttons.open, [this] { 開く(); });
    setCommand(menus.save, buttons.save, [this] { 保存処理(); });
    setCommand(menus.saveAs, nullptr, [this] { 名前を付けて保存(); });
    setCommand(menus.quit, buttons.quit, [this] { 終了(); });
    setCommand(menus.compute, buttons.compute, [this] { 計算開始処理(); });
    setCommand(menus.printMenu, buttons.print, [this] { 印刷(); });
    setCommand(menus.printSetup, nullptr, [this] { 印刷設定(); });
    for (documents::DocumentKind kind : documents::kAllDocumentKinds)
        if (documents::PreviewOpener::available(kind))
            setCommand(menus.document(kind), nullptr,
                       [this, kind] { withResultAnnounced([&] { previews_->printMenu(kind, this); }); });
    setCommand(menus.dataConvert, nullptr, [this] { データ変換ツール起動(); });
    const auto openCipherWindow = [this](cipher::CryptDirection direction) {
        cipher::CryptDialog dialog(direction, session_.prompter(), fileDialogs_, session_.settings(), this);
        dialog.exec();
    };
    setCommand(menus.encrypt, nullptr, [=] { openCipherWindow(cipher::CryptDirection::Encrypt); });
    setCommand(menus.decrypt, nullptr, [=] { openCipherWindow(cipher::CryptDirection::Decrypt); });
    menus.currentRules->setEnabled(true);
    connect(menus.currentRules, &QAction::toggled, this, [this](bool on) { chooseCurrentRules(on); });
    for (slip::TaxRounding choice :
         {slip::TaxRounding::HalfUp, slip::TaxRounding::Down, slip::TaxRounding::Up})
        connect(menus.rounding(choice), &QAction::triggered, this,
                [this, choice] { chooseTaxRounding(choice); });
}

// The slip is the one source of truth: user edits go into it, and every write
// into it shows in the window.
void MainWindow::bindSlip() {
    slip::Slip& slip = session_.slip();
    for (int i = 0; i < slip::kSlipFieldCount; ++i) {
        const auto f = static_cast<slip::SlipField>(i);
        QLineEdit* edit = field(f);
        if (!edit)
            continue;
        edit->setText(slip.text(f));
        connect(edit, &QLineEdit::textEdited, this,
                [&slip, f](const QString& text) { slip.setText(f, text); });
    }
    table_->tax1()->setChecked(slip.tax1());
    connect(table_->tax1(), &QCheckBox::clicked, this,
            [this, &slip](bool on) { withResultAnnounced([&] { slip.setTax1(on); }); });
    for (int n = 1; n <= slip::kSlipLineCount; ++n) {
        LineTaxBox* check = table_->check(n);
        check->showTax(slip.lineTax(n));
        // Said wherever the focus is: the key below changes a mark out of focus.
        connect(check, &QCheckBox::clicked, this, [this, &slip, check, n] {
            slip.setLineTax(n, check->tax());
            statusBar_->announce(check->changeSentence(n), kResultShownMs);
        });
        // Ctrl+T in the line's boxes sets its mark: the marks come last in the tab order.
        for (slip::SlipField f : {slip::名称(n), slip::数量(n), slip::単価(n), slip::合計(n)})
            new QShortcut(
                QKeySequence(Qt::CTRL | Qt::Key_T), field(f), [check] { check->click(); },
                Qt::WidgetShortcut);
    }

    slip.setFieldListener([this, &slip](slip::SlipField f) {
        QLineEdit* edit = field(f);
        if (edit && edit->text() != slip.text(f))
            edit->setText(slip.text(f));
    });
    slip.setMarkListener([this, &slip](int mark) {
        if (mark != 0) {
            table_->check(mark)->showTax(slip.lineTax(mark));
            return;
        }
        QCheckBox* box = table_->tax1();
        if (box->isChecked() != slip.tax1()) {
            const QSignalBlocker blocker(box);
            box->setChecked(slip.tax1());
        }
    });
}

QLineEdit* MainWindow::field(slip::SlipField f) const {
    return table_->field(f);
}

void MainWindow::setCommand(QAction* item, QPushButton* button, std::function<void()> command) {
    if (item) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [command] { command(); });
    }
    if (button) {
        button->setEnabled(true);
        connect(button, &QPushButton::clicked, this, [command] { command(); });
    }
}

MainWindow::~MainWindow() {
    // The session outlives the window: leave it nothing that points here.
    session_.setTitleListener(nullptr);
    session_.setCalculation(nullptr);
    session_.setSaveCommand(nullptr);
    session_.setOpenCommand(nullptr);
    session_.slip().setFieldListener(nullptr);
    session_.slip().setMarkListener(nullptr);
}

void MainWindow::新規作成() {
    session_.新規作成();
}
void MainWindow::開く() {
    session_.開く();
}
void MainWindow::保存処理() {
    session_.保存処理();
}
// Save asks for the name every time already; Save As is where desktop users look for it.
void MainWindow::名前を付けて保存() {
    session_.保存処理();
}
void MainWindow::計算開始処理() {
    withResultAnnounced([this] { session_.計算開始処理(); });
}
void MainWindow::終了() {
    close();
}

void MainWindow::印刷() {
    withResultAnnounced([this] { previews_->印刷(this); });
}

void MainWindow::withResultAnnounced(const std::function<void()>& command) {
    announceResult_ = true;
    command();
    announceResult_ = false;
}

// The total and the tax in the status bar for a while, which a screen reader speaks
// where the user is: without this the result is 43 Tab presses away.
void MainWindow::announceResult() {
    statusBar_->announce(resultAnnouncement(session_.slip(), session_.vars()), kResultShownMs);
}

void MainWindow::印刷設定() {
    // Cancelling shows and reports nothing; OK keeps the choices for every later print.
    printers_.showPrinterDialog(QStringLiteral("印刷設定"), platform::kPrinterDialogOptions);
}

void MainWindow::データ変換ツール起動() {
    files::DataConvertDialog dialog(session_.prompter(), fileDialogs_, this);
    dialog.exec();
}

void MainWindow::chooseTaxRounding(slip::TaxRounding rounding) {
    session_.chooseTaxRounding(rounding);
    showRules();
}

void MainWindow::chooseCurrentRules(bool on) {
    session_.chooseTaxRules(on ? slip::TaxRules::Current : slip::TaxRules::Seed);
    showRules();
}

// The menu's check mark and the status bar panel follow the session's rules.
void MainWindow::showRules() {
    const slip::TaxRules rules = session_.taxRules();
    const bool current = rules == slip::TaxRules::Current;
    QAction* currentRules = menus_->currentRules;
    if (currentRules->isChecked() != current) {
        const QSignalBlocker blocker(currentRules);
        currentRules->setChecked(current);
    }
    rulesPanel_->showRules(rules);
    table_->showThreeStateMarks(current);
    // The rounding is a choice of today's rules; the program's own round half up.
    menus_->roundingMenu->setEnabled(current);
    menus_->rounding(session_.taxRounding())->setChecked(true);
}

void MainWindow::openHandedFile(const QString& path) {
    inbox_->receive(path);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (session_.mayClose())
        event->accept();
    else
        event->ignore();
}

} // namespace app
