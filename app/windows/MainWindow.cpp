#include "app/windows/MainWindow.h"

#include "app/ResultAnnouncement.h"
#include "app/windows/KeyStatusBar.h"
#include "app/windows/LineTaxBox.h"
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
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace app {

using platform::twipsToPixels;

namespace {

constexpr int kResultShownMs = 8000;
// How often a handed-over file looks again whether the window is free for it.
constexpr int kWaitingFileRetryMs = 250;

struct MenuItem {
    const char16_t* name; // empty for a separator
    const char16_t* caption;
};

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
    fileCommands_->install();
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(session_.title());
    session_.setTitleListener([this](const QString& title) { setWindowTitle(title); });

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twipsToPixels(SlipFieldTable::kClientWidth),
                         twipsToPixels(SlipFieldTable::kClientHeight));
    setCentralWidget(client);

    buildMenus();
    // Beside the box, as in the dialogs: the status bar's room left of its panels
    // cuts the sentence off.
    table_ = std::make_unique<SlipFieldTable>(
        client, [](QLineEdit* box, const QString& message) { tellBesideBox(box, message); });
    table_->setTabOrder();
    wireCommands();
    // Every window of the program, the previews and the ledger's among them: Enter
    // presses the focused button, and the focus shows at once.
    platform::EnterPressesButton::installOnApplication();
    platform::FocusRingStyle::installOnApplication();
    auto* bar = new KeyStatusBar(this);
    statusBar_ = bar;
    setStatusBar(bar);
    rulesPanel_ = new QLabel(bar);
    rulesPanel_->setObjectName(QStringLiteral("現行税制表示"));
    rulesPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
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

    waitingFileTimer_ = new QTimer(this);
    waitingFileTimer_->setSingleShot(true);
    waitingFileTimer_->setInterval(kWaitingFileRetryMs);
    connect(waitingFileTimer_, &QTimer::timeout, this, [this] { openWaitingFile(); });
}

void MainWindow::buildMenus() {
    const auto addMenu = [this](const QString& name, const QString& caption,
                                std::initializer_list<MenuItem> items) {
        QMenu* menu = menuBar()->addMenu(caption);
        menu->setObjectName(name);
        for (const MenuItem& item : items) {
            if (!item.name) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf16(item.caption));
            action->setObjectName(QString::fromUtf16(item.name));
            // A command arrives with setCommand; until then the item is shown but off.
            action->setEnabled(false);
        }
    };
    addMenu(QStringLiteral("ファイルメニューバー"), QStringLiteral("ファイル(&File)"),
            {{u"新規作成メニュー", u"新規作成　(&New File)"},
             {u"開くメニュー", u"ファイルを開く　(File &Open)"},
             {u"保存メニュー", u"ファイルを保存　(File &Save)"},
             {u"名前を付けて保存メニュー", u"名前を付けて保存　(Save &As)"},
             {nullptr, nullptr},
             {u"終了メニュー", u"ペリドの終了　(&End)"}});
    addMenu(QStringLiteral("印刷メニューバー"), QStringLiteral("印刷(P&rint)"),
            {{u"印刷メニュー", u"印刷メニューを表示　(Show &Print Menu)"},
             {nullptr, nullptr},
             {u"印刷設定メニュー", u"印刷設定　(Print &Config)"},
             {nullptr, nullptr},
             {u"請求書メニュー", u"請求書を印刷　(&1)"},
             {u"納品書メニュー", u"納品書を印刷　(&2)"},
             {u"見積書メニュー", u"見積書を印刷　(&3)"},
             {u"領収書メニュー", u"領収書を印刷　(&4)"},
             {u"入金伝票メニュー", u"入金伝票を印刷　(&5)"},
             {u"出金伝票メニュー", u"出金伝票を印刷 (&6)"},
             {u"自由印刷メニュー", u"自由印刷　(&7)"}});
    addMenu(
        QStringLiteral("編集メニュー"), QStringLiteral("編集(E&dit)"),
        {{u"計算開始メニュー", u"計算開始　(&Computation Starting)"},
         {u"発行者情報メニュー", u"発行者情報確認/変更　(P&ublisher Information Change / Confirmation)"}});
    addMenu(QStringLiteral("ツールメニュー"), QStringLiteral("ツール(&Tool)"),
            {{u"データ変換ツール起動", u"データ変換 Ver.1/2/3.0/3.1 →　Ver.3.2　(Fi&le Convert)"},
             {nullptr, nullptr},
             {u"暗号", u"データファイルの暗号化(E&ncryption of the Data File)"},
             {u"復号", u"暗号化したデータファイルの復号化(&Decrypt of the Encrypted Data File)"},
             {nullptr, nullptr},
             {u"現行税制", u"現行の税制で作成する（インボイス制度・印紙税）(&R)"}});
    addMenu(QStringLiteral("ヘルプメニューバー"), QStringLiteral("ヘルプ(He&lp)"),
            {{u"ヘルプメニュー", u"ヘルプ　(Show &Help)"},
             {nullptr, nullptr},
             {u"公式webアクセス", u"ペリド公式Webサイト　(Official Si&te Access)"},
             {u"電子メール送る", u"開発者に電子メールを送る　(&E-Mail Send to Developer)"},
             {nullptr, nullptr},
             {u"製品情報メニュー", u"製品情報　(&About Information)"}});
    action(QStringLiteral("ヘルプメニュー"))->setShortcut(QKeySequence(Qt::Key_F1));
    // The keys every document application on the desktop answers to.
    const struct {
        const char16_t* item;
        QKeyCombination key;
    } shortcuts[] = {
        {u"新規作成メニュー", Qt::CTRL | Qt::Key_N},
        {u"開くメニュー", Qt::CTRL | Qt::Key_O},
        {u"保存メニュー", Qt::CTRL | Qt::Key_S},
        {u"名前を付けて保存メニュー", Qt::CTRL | Qt::SHIFT | Qt::Key_S},
        {u"印刷メニュー", Qt::CTRL | Qt::Key_P},
        {u"終了メニュー", Qt::CTRL | Qt::Key_Q},
    };
    for (const auto& shortcut : shortcuts)
        action(QString::fromUtf16(shortcut.item))->setShortcut(QKeySequence(shortcut.key));
    action(QStringLiteral("現行税制"))->setCheckable(true);

    // Beside the rules choice: how each rate's tax is rounded under today's rules.
    QMenu* tools = findChild<QMenu*>(QStringLiteral("ツールメニュー"));
    QMenu* rounding = tools->addMenu(QStringLiteral("消費税の端数処理（現行の税制）(&K)"));
    rounding->setObjectName(QStringLiteral("端数処理メニュー"));
    rounding->menuAction()->setObjectName(QStringLiteral("端数処理"));
    auto* roundings = new QActionGroup(rounding);
    const std::pair<slip::TaxRounding, const char16_t*> choices[] = {
        {slip::TaxRounding::HalfUp, u"端数処理四捨五入"},
        {slip::TaxRounding::Down, u"端数処理切り捨て"},
        {slip::TaxRounding::Up, u"端数処理切り上げ"},
    };
    for (const auto& [choice, name] : choices) {
        QAction* item = rounding->addAction(slip::taxRoundingName(choice));
        item->setObjectName(QString::fromUtf16(name));
        item->setCheckable(true);
        item->setData(static_cast<int>(choice));
        roundings->addAction(item);
    }

    // The ledger of issued documents, last in Tools; its window comes with setCommand.
    tools->addSeparator();
    QAction* history = tools->addAction(QStringLiteral("発行履歴　(&History)"));
    history->setObjectName(QStringLiteral("発行履歴メニュー"));
    history->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    history->setEnabled(false);
    QAction* server = tools->addAction(QStringLiteral("発行履歴のサーバー　(Ledger &Server)..."));
    server->setObjectName(QStringLiteral("発行履歴サーバーメニュー"));
    server->setEnabled(false);
}

void MainWindow::setIssueLog(documents::IssueLog* log) {
    previews_->setIssueLog(log);
}

void MainWindow::wireCommands() {
    setCommand(QStringLiteral("新規作成メニュー"), QStringLiteral("新規作成ボタン"), [this] { 新規作成(); });
    setCommand(QStringLiteral("開くメニュー"), QStringLiteral("開くボタン"), [this] { 開く(); });
    setCommand(QStringLiteral("保存メニュー"), QStringLiteral("保存"), [this] { 保存処理(); });
    setCommand(QStringLiteral("名前を付けて保存メニュー"), QString(), [this] { 名前を付けて保存(); });
    setCommand(QStringLiteral("終了メニュー"), QStringLiteral("終了ボタン"), [this] { 終了(); });
    setCommand(QStringLiteral("計算開始メニュー"), QStringLiteral("計算開始"), [this] { 計算開始処理(); });
    setCommand(QStringLiteral("印刷メニュー"), QStringLiteral("印刷ボタン"), [this] { 印刷(); });
    setCommand(QStringLiteral("印刷設定メニュー"), QString(), [this] { 印刷設定(); });
    for (documents::DocumentKind kind : documents::kAllDocumentKinds)
        if (documents::PreviewOpener::available(kind))
            setCommand(documents::kindInfo(kind).menuItem, QString(),
                       [this, kind] { withResultAnnounced([&] { previews_->printMenu(kind, this); }); });
    setCommand(QStringLiteral("データ変換ツール起動"), QString(), [this] { データ変換ツール起動(); });
    const auto openCipherWindow = [this](cipher::CryptDirection direction) {
        cipher::CryptDialog dialog(direction, session_.prompter(), fileDialogs_, session_.settings(), this);
        dialog.exec();
    };
    setCommand(QStringLiteral("暗号"), QString(), [=] { openCipherWindow(cipher::CryptDirection::Encrypt); });
    setCommand(QStringLiteral("復号"), QString(), [=] { openCipherWindow(cipher::CryptDirection::Decrypt); });
    QAction* rules = action(QStringLiteral("現行税制"));
    rules->setEnabled(true);
    connect(rules, &QAction::toggled, this, [this](bool on) { chooseCurrentRules(on); });
    for (QAction* item : findChild<QMenu*>(QStringLiteral("端数処理メニュー"))->actions())
        connect(item, &QAction::triggered, this,
                [this, item] { chooseTaxRounding(static_cast<slip::TaxRounding>(item->data().toInt())); });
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

QAction* MainWindow::action(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

void MainWindow::setCommand(const QString& actionName, const QString& buttonName,
                            std::function<void()> command) {
    // An empty name would match any action.
    if (QAction* item = actionName.isEmpty() ? nullptr : action(actionName)) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [command] { command(); });
    }
    if (buttonName.isEmpty())
        return;
    if (auto* button = findChild<QPushButton*>(buttonName)) {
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

// The menu's check mark and the status bar panel follow the session's rules; the panel
// names the rules in effect either way, so the 5 % of the old rules is no surprise.
void MainWindow::showRules() {
    const bool current = session_.taxRules() == slip::TaxRules::Current;
    QAction* rules = action(QStringLiteral("現行税制"));
    if (rules->isChecked() != current) {
        const QSignalBlocker blocker(rules);
        rules->setChecked(current);
    }
    if (current) {
        rulesPanel_->setText(QStringLiteral("現行の税制で作成"));
        rulesPanel_->setToolTip(
            QStringLiteral("印紙税は5万円から、新しい伝票の税率は10%、請求書などに登録番号を印字します"));
    } else {
        rulesPanel_->setText(QStringLiteral("旧税制（5%・印紙税3万円以上）で作成"));
        rulesPanel_->setToolTip(
            QStringLiteral("新しい伝票の税率は5%、印紙税は3万円から。"
                           "ツールメニューの「現行の税制で作成する（インボイス制度・印紙税）」"
                           "で現行の税制に切り替えられます"));
    }
    table_->showThreeStateMarks(current);
    // The rounding is a choice of today's rules; the program's own always round half up.
    QMenu* rounding = findChild<QMenu*>(QStringLiteral("端数処理メニュー"));
    rounding->setEnabled(current);
    for (QAction* item : rounding->actions())
        item->setChecked(static_cast<slip::TaxRounding>(item->data().toInt()) == session_.taxRounding());
}

void MainWindow::openHandedFile(const QString& path) {
    comeToFront();
    if (path.isEmpty())
        return;
    // The newest wins: opening each in turn would leave the last one on the window too.
    waitingFile_ = path;
    openWaitingFile();
}

void MainWindow::comeToFront() {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // A dialog of this window stays on top of it and takes the keys.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

// Not while a dialog, a message or a menu of the program waits for the user, nor before
// the window is shown: the slip under them must not change.
void MainWindow::openWaitingFile() {
    if (waitingFile_.isEmpty())
        return;
    if (!isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        waitingFileTimer_->start();
        return;
    }
    fileCommands_->openHandedFile(std::exchange(waitingFile_, QString()));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (session_.mayClose())
        event->accept();
    else
        event->ignore();
}

} // namespace app
