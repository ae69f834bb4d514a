#include "app/windows/MainWindow.h"

#include "app/SlipSession.h"
#include "app/windows/DialogLayout.h"
#include "app/windows/KeyStatusBar.h"
#include "calc/SlipCalculator.h"
#include "crypt/windows/CryptDialog.h"
#include "documents/windows/PreviewOpener.h"
#include "files/SlipFileCommands.h"
#include "files/windows/DataConvertDialog.h"
#include "platform/Cp932Validator.h"
#include "platform/PrinterService.h"
#include "platform/Twips.h"
#include "platform/WindowLayout.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

namespace app {

using platform::twipRect;
using platform::twipsToPixels;

namespace {

// Width and height of the client area in twips: the frames end at 11775 and 9120.
constexpr int kClientWidth = 12015;
constexpr int kClientHeight = 9360;
constexpr int kButtonHeight = 300;
constexpr int kLineTop = 2760;
constexpr int kLinePitch = 480;

const QColor kRed(0xFF, 0, 0);

QLabel* addLabel(QWidget* client, const QString& text, int left, int top, int width = 0,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    if (width <= 0) {
        QLabel* label = layout::label(client, QString(), text, left, top);
        label->setAlignment(align);
        return label;
    }
    auto* label = new QLabel(text, client);
    label->setAlignment(align);
    // Fonts differ from the layout's: a caption wider than its box grows
    // around the box's centre instead of being cut.
    QRect box = twipRect(left, top, width, layout::kLabelHeight);
    const int grow = label->sizeHint().width() - box.width();
    if (grow > 0)
        box.adjust(-grow / 2, 0, grow - grow / 2, 0);
    label->setGeometry(box);
    return label;
}

void paintRed(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, kRed);
    palette.setColor(QPalette::Text, kRed);
    widget->setPalette(palette);
}

// The ruled table behind the item lines.
class ItemTable : public QFrame {
public:
    explicit ItemTable(QWidget* parent) : QFrame(parent) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setGeometry(twipRect(240, 2040, 9480 - 240, 9120 - 2040));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        // Positions in the window's twips, drawn relative to this panel.
        const auto x = [](int twips) { return twipsToPixels(twips - 240); };
        const auto y = [](int twips) { return twipsToPixels(twips - 2040); };
        const int top = 2340;
        const int bottom = kLineTop - 105 + kLinePitch * kSlipLineCount;
        painter.drawLine(x(480), y(top), x(9360), y(top));
        for (int n = 0; n <= kSlipLineCount; ++n) {
            const int rule = kLineTop - 105 + kLinePitch * n;
            painter.drawLine(x(480), y(rule), x(9360), y(rule));
        }
        for (int column : {480, 3720, 4560, 6060, 8400, 9360})
            painter.drawLine(x(column), y(top), x(column), y(bottom));
    }
};

void setImeMode(QLineEdit* edit, SlipField f) {
    switch (f) {
    case SlipField::月:
    case SlipField::日:
    case SlipField::税率:
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        return;
    case SlipField::年:
    case SlipField::伝票番号:
        edit->setInputMethodHints(Qt::ImhPreferLatin);
        return;
    default:
        break;
    }
    for (int n = 1; n <= kSlipLineCount; ++n) {
        if (f == 数量(n) || f == 単価(n)) {
            edit->setAttribute(Qt::WA_InputMethodEnabled, false);
            return;
        }
    }
}

bool isComputed(SlipField f) {
    for (int n = 1; n <= kSlipLineCount; ++n)
        if (f == 合計(n))
            return true;
    return f == SlipField::小計 || f == SlipField::消費税 || f == SlipField::税込合計金額 || f == SlipField::印紙額;
}

bool isRightAligned(SlipField f) {
    for (int n = 1; n <= kSlipLineCount; ++n)
        if (f == 数量(n) || f == 単価(n))
            return true;
    return f == SlipField::税率 || isComputed(f);
}

struct MenuItem {
    const char16_t* name; // empty for a separator
    const char16_t* caption;
};

} // namespace

MainWindow::MainWindow(SlipSession& session, platform::FileDialogs& fileDialogs, platform::PrinterService& printers,
                       QWidget* parent)
    : QMainWindow(parent), session_(session), fileDialogs_(fileDialogs), printers_(printers),
      calculator_(std::make_unique<calc::SlipCalculator>(session.slip(), session.vars(), session.prompter())),
      fileCommands_(std::make_unique<files::SlipFileCommands>(session, fileDialogs)),
      previews_(std::make_unique<documents::PreviewOpener>(
          documents::PreviewContext{session, printers, fileDialogs})),
      fields_(kSlipFieldCount, nullptr), checks_(kSlipLineCount, nullptr) {
    session_.setCalculation([this] { calculator_->計算開始処理(); });
    fileCommands_->install();
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(session_.title());
    session_.setTitleListener([this](const QString& title) { setWindowTitle(title); });

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));
    setCentralWidget(client);

    buildMenus();
    buildSlipFrame(client);
    buildItemTable(client);
    buildTotals(client);
    buildCommandFrame(client);
    buildTabOrder();
    setStatusBar(new KeyStatusBar(this));
    bindSlip();

    // Fixed size: no maximise box, no resizing; minimising stays.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint |
                    Qt::WindowCloseButtonHint) &
                   ~Qt::WindowMaximizeButtonHint);
    adjustSize();
    setFixedSize(sizeHint());
    platform::centreOnScreen(*this);
}

void MainWindow::buildMenus() {
    const auto addMenu = [this](const QString& name, const QString& caption, std::initializer_list<MenuItem> items) {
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
    addMenu(QStringLiteral("編集メニュー"), QStringLiteral("編集(E&dit)"),
            {{u"計算開始メニュー", u"計算開始　(&Computation Starting)"},
             {u"発行者情報メニュー", u"発行者情報確認/変更　(P&ublisher Information Change / Confirmation)"}});
    addMenu(QStringLiteral("ツールメニュー"), QStringLiteral("ツール(&Tool)"),
            {{u"データ変換ツール起動", u"データ変換 Ver.1/2/3.0/3.1 →　Ver.3.2　(Fi&le Convert)"},
             {nullptr, nullptr},
             {u"暗号", u"データファイルの暗号化(E&ncryption of the Data File)"},
             {u"復号", u"暗号化したデータファイルの復号化(&Decrypt of the Encrypted Data File)"}});
    addMenu(QStringLiteral("ヘルプメニューバー"), QStringLiteral("ヘルプ(He&lp)"),
            {{u"ヘルプメニュー", u"ヘルプ　(Show &Help)"},
             {nullptr, nullptr},
             {u"公式webアクセス", u"ペリド公式Webサイト　(Official Si&te Access)"},
             {u"電子メール送る", u"開発者に電子メールを送る　(&E-Mail Send to Developer)"},
             {nullptr, nullptr},
             {u"製品情報メニュー", u"製品情報　(&About Information)"}});
    action(QStringLiteral("ヘルプメニュー"))->setShortcut(QKeySequence(Qt::Key_F1));
}

QLineEdit* MainWindow::addField(QWidget* client, SlipField f, int left, int top, int width) {
    QLineEdit* edit = layout::textBox(client, fieldName(f), left, top, width);
    if (isRightAligned(f))
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (isComputed(f)) {
        edit->setReadOnly(true);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        edit->setPalette(palette);
    } else {
        edit->setValidator(new platform::Cp932Validator(maxLength(f), edit));
    }
    setImeMode(edit, f);
    fields_[static_cast<size_t>(f)] = edit;
    return edit;
}

QPushButton* MainWindow::addButton(QWidget* client, const QString& name, const QString& caption, int left, int top,
                                   int width, int height) {
    QPushButton* button = layout::button(client, name, caption, left, top, width, height);
    button->setAutoDefault(false);
    button->setEnabled(false);
    return button;
}

void MainWindow::buildSlipFrame(QWidget* client) {
    auto* frame = new QGroupBox(QStringLiteral("伝票情報"), client);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(twipRect(240, 240, 11535, 1455));

    addLabel(client, QStringLiteral("作成日"), 360, 600);
    addField(client, SlipField::年, 1080, 600, 735);
    addLabel(client, QStringLiteral("年"), 1875, 600);
    addField(client, SlipField::月, 2160, 600, 375);
    addLabel(client, QStringLiteral("月"), 2595, 600);
    addField(client, SlipField::日, 2880, 600, 375);
    addLabel(client, QStringLiteral("日"), 3315, 600);
    addLabel(client, QStringLiteral("書類種別"), 4080, 600);
    addField(client, SlipField::書類種別, 5760, 600, 2655);
    addLabel(client, QStringLiteral("伝票番号"), 8760, 600);
    addField(client, SlipField::伝票番号, 9600, 600, 1935);

    addLabel(client, QStringLiteral("発行先"), 360, 960);
    addField(client, SlipField::発行先, 1080, 960, 2895);
    addLabel(client, QStringLiteral("敬称"), 4080, 960);
    addField(client, SlipField::敬称, 4560, 960, 495);
    addLabel(client, QStringLiteral("発行者"), 5400, 960);
    issuerButton_ = addButton(client, QStringLiteral("Command1"), QStringLiteral("発行者情報確認/変更(&U)"), 6120, 945,
                              2295, kButtonHeight);
    addLabel(client, QStringLiteral("科目"), 8760, 960);
    addField(client, SlipField::科目, 9600, 960, 1815);

    addLabel(client, QStringLiteral("コメント"), 360, 1320);
    addField(client, SlipField::コメント, 1080, 1320, 7335);
    addLabel(client, QStringLiteral("備考"), 8760, 1320);
    remarksButton_ =
        addButton(client, QStringLiteral("Command2"), QStringLiteral("備考欄の編集"), 9600, 1305, 1935, kButtonHeight);

    const std::pair<SlipField, const char16_t*> tips[] = {
        {SlipField::年, u"西暦又は元号付で入力できます"},
        {SlipField::月, u"月を数字で"},
        {SlipField::日, u"日を数字で"},
        {SlipField::書類種別, u"自由印刷の場合は伝票の見出しを入力してください。"},
        {SlipField::伝票番号, u"伝票番号を入力して下さい。入金/出金伝票の場合は長い番号を入力すると印刷時に番号が印刷されなくなります。"},
        {SlipField::発行先, u"入金伝票の場合は入金先、出金伝票の場合は出金先、その他伝票の場合は発行先を入力して下さい。"},
        {SlipField::敬称, u"敬称を入力。例えば「様」とか「御中」とか"},
        {SlipField::科目, u"入金/出金伝票の場合のみご入力ください。相手科目を入力して下さい。"},
        {SlipField::コメント, u"自由印刷の場合、書類あて先下の文となります。"},
    };
    for (const auto& [f, tip] : tips)
        field(f)->setToolTip(QString::fromUtf16(tip));
    issuerButton_->setToolTip(QStringLiteral("発行者情報を確認/変更が出来ます"));
    remarksButton_->setToolTip(QStringLiteral("押すと備考欄を編集できます"));
}

void MainWindow::buildItemTable(QWidget* client) {
    new ItemTable(client);
    // Made after the panel so that it stands on the panel's top rule with the
    // window's background behind it, as a group box title does.
    addLabel(client, QStringLiteral("書類情報"), 360, 1920)->setAutoFillBackground(true);
    addLabel(client, QStringLiteral("商品名等"), 1800, 2400);
    addLabel(client, QStringLiteral("数量"), 3960, 2400);
    addLabel(client, QStringLiteral("単価"), 5040, 2400);
    addLabel(client, QStringLiteral("合計"), 6960, 2400);
    addLabel(client, QStringLiteral("非課税"), 8640, 2400);
    for (int n = 1; n <= kSlipLineCount; ++n) {
        const int top = kLineTop + kLinePitch * (n - 1);
        addField(client, 名称(n), 600, top, 3015);
        addField(client, 数量(n), 3840, top, 615);
        addField(client, 単価(n), 4680, top, 1095);
        addField(client, 合計(n), 6360, top, 1695);
        auto* check = new QCheckBox(client);
        check->setObjectName(QStringLiteral("Check%1").arg(n));
        check->setGeometry(twipRect(8760, top, 255, 255));
        checks_[static_cast<size_t>(n - 1)] = check;
    }
}

void MainWindow::buildTotals(QWidget* client) {
    const Qt::Alignment centred = Qt::AlignCenter;
    addLabel(client, QStringLiteral("課　　税　　率"), 720, 7560, 1095, centred);
    addField(client, SlipField::税率, 2880, 7560, 495);
    addLabel(client, QStringLiteral("％"), 3420, 7560);
    addLabel(client, QStringLiteral("小　　　　　　計"), 4200, 7560, 1215, centred);
    addField(client, SlipField::小計, 5880, 7560, 2175);
    addLabel(client, QStringLiteral("円"), 8100, 7560);

    addLabel(client, QStringLiteral("収入印紙額"), 720, 8040, 1095, centred);
    addField(client, SlipField::印紙額, 2400, 8040, 975);
    addLabel(client, QStringLiteral("円"), 3420, 8040);
    addLabel(client, QStringLiteral("消　　費　　税"), 4200, 8040, 1215, centred);
    addField(client, SlipField::消費税, 5880, 8040, 2175);
    addLabel(client, QStringLiteral("円"), 8100, 8040);

    addLabel(client, QStringLiteral("税処理方法"), 720, 8520, 1095, centred);
    tax1_ = new QCheckBox(QStringLiteral("総額(内税)表示"), client);
    tax1_->setObjectName(QStringLiteral("tax1"));
    tax1_->setGeometry(twipRect(2280, 8520, 1575, 255));
    paintRed(addLabel(client, QStringLiteral("合　計　金　額"), 4200, 8520, 1215, centred));
    paintRed(addField(client, SlipField::税込合計金額, 5880, 8520, 2175));
    paintRed(addLabel(client, QStringLiteral("円"), 8100, 8520));

    field(SlipField::税率)->setToolTip(QStringLiteral("課税率を％で入力"));
    field(SlipField::小計)->setToolTip(QStringLiteral("小計"));
    field(SlipField::消費税)->setToolTip(QStringLiteral("税額"));
    field(SlipField::税込合計金額)->setToolTip(QStringLiteral("税込合計金額"));
    field(SlipField::印紙額)->setToolTip(QStringLiteral("印紙額（領収書発行の場合）"));
    tax1_->setToolTip(QStringLiteral("伝票記載金額が総額表示(内税)である場合はチェックを入れる。通常は総額表示で作成します。"));
}

void MainWindow::buildCommandFrame(QWidget* client) {
    auto* frame = new QGroupBox(QStringLiteral("メニュー"), client);
    frame->setObjectName(QStringLiteral("メニュー"));
    frame->setGeometry(twipRect(9720, 1920, 2055, 7215));
    struct Button {
        const char16_t* name;
        const char16_t* caption;
        const char16_t* tip;
    };
    const Button buttons[] = {
        {u"新規作成ボタン", u"新規作成(&New)", u"ファイルを新しく作成します"},
        {u"開くボタン", u"開く(&Open)", u"保存してあるファイルを開きます"},
        {u"保存", u"保存(&Save)", u"ファイルを保存します"},
        {u"印刷ボタン", u"印刷(&Print)", u"印刷メニューを表示します"},
        {u"計算開始", u"計算開始(&com)", u"計算を開始します"},
        {u"ヘルプボタン", u"ヘルプ(&Help)", u"ヘルプを表示します"},
        {u"終了ボタン", u"終了(&End)", u"終了します"},
    };
    for (size_t i = 0; i < std::size(buttons); ++i) {
        QPushButton* button = addButton(client, QString::fromUtf16(buttons[i].name),
                                        QString::fromUtf16(buttons[i].caption), 9960,
                                        2520 + 960 * static_cast<int>(i), 1575, 375);
        button->setToolTip(QString::fromUtf16(buttons[i].tip));
        commandButtons_.push_back(button);
    }

    setCommand(QStringLiteral("新規作成メニュー"), QStringLiteral("新規作成ボタン"), [this] { 新規作成(); });
    setCommand(QStringLiteral("開くメニュー"), QStringLiteral("開くボタン"), [this] { 開く(); });
    setCommand(QStringLiteral("保存メニュー"), QStringLiteral("保存"), [this] { 保存処理(); });
    setCommand(QStringLiteral("終了メニュー"), QStringLiteral("終了ボタン"), [this] { 終了(); });
    setCommand(QStringLiteral("計算開始メニュー"), QStringLiteral("計算開始"), [this] { 計算開始処理(); });
    setCommand(QStringLiteral("印刷メニュー"), QStringLiteral("印刷ボタン"), [this] { 印刷(); });
    setCommand(QStringLiteral("印刷設定メニュー"), QString(), [this] { 印刷設定(); });
    for (documents::DocumentKind kind : documents::kAllDocumentKinds)
        if (documents::PreviewOpener::available(kind))
            setCommand(documents::kindInfo(kind).menuItem, QString(),
                       [this, kind] { previews_->printMenu(kind, this); });
    setCommand(QStringLiteral("データ変換ツール起動"), QString(), [this] { データ変換ツール起動(); });
    const auto openCipherWindow = [this](cipher::CryptDirection direction) {
        cipher::CryptDialog dialog(direction, session_.prompter(), fileDialogs_, this);
        dialog.exec();
    };
    setCommand(QStringLiteral("暗号"), QString(), [=] { openCipherWindow(cipher::CryptDirection::Encrypt); });
    setCommand(QStringLiteral("復号"), QString(), [=] { openCipherWindow(cipher::CryptDirection::Decrypt); });
}

void MainWindow::buildTabOrder() {
    QList<QWidget*> order = {field(SlipField::年),      field(SlipField::月),     field(SlipField::日),
                             field(SlipField::書類種別), field(SlipField::伝票番号), field(SlipField::発行先),
                             field(SlipField::敬称),    issuerButton_,           field(SlipField::科目),
                             field(SlipField::コメント), remarksButton_};
    for (int n = 1; n <= kSlipLineCount; ++n)
        order << field(名称(n)) << field(数量(n)) << field(単価(n)) << field(合計(n));
    order << field(SlipField::税率) << tax1_;
    for (QPushButton* button : commandButtons_)
        order << button;
    order << field(SlipField::小計) << field(SlipField::消費税) << field(SlipField::税込合計金額)
          << field(SlipField::印紙額);
    for (QCheckBox* check : checks_)
        order << check;
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// The slip is the one source of truth: user edits go into it, and every write
// into it shows in the window.
void MainWindow::bindSlip() {
    Slip& slip = session_.slip();
    for (int i = 0; i < kSlipFieldCount; ++i) {
        QLineEdit* edit = fields_[static_cast<size_t>(i)];
        if (!edit)
            continue;
        const auto f = static_cast<SlipField>(i);
        edit->setText(slip.text(f));
        connect(edit, &QLineEdit::textEdited, this, [&slip, f](const QString& text) { slip.setText(f, text); });
    }
    tax1_->setChecked(slip.tax1());
    connect(tax1_, &QCheckBox::clicked, this, [&slip](bool on) { slip.setTax1(on); });
    for (int n = 1; n <= kSlipLineCount; ++n) {
        QCheckBox* check = checks_[static_cast<size_t>(n - 1)];
        check->setChecked(slip.check(n));
        connect(check, &QCheckBox::clicked, this, [&slip, n](bool on) { slip.setCheck(n, on); });
    }

    slip.setFieldListener([this, &slip](SlipField f) {
        QLineEdit* edit = field(f);
        if (edit && edit->text() != slip.text(f))
            edit->setText(slip.text(f));
    });
    slip.setMarkListener([this, &slip](int mark) {
        QCheckBox* box = mark == 0 ? tax1_ : checks_[static_cast<size_t>(mark - 1)];
        const bool on = mark == 0 ? slip.tax1() : slip.check(mark);
        if (box->isChecked() != on) {
            const QSignalBlocker blocker(box);
            box->setChecked(on);
        }
    });
}

QLineEdit* MainWindow::field(SlipField f) const { return fields_[static_cast<size_t>(f)]; }

QAction* MainWindow::action(const QString& objectName) const { return findChild<QAction*>(objectName); }

void MainWindow::setCommand(const QString& actionName, const QString& buttonName, std::function<void()> command) {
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

void MainWindow::新規作成() { session_.新規作成(); }
void MainWindow::開く() { session_.開く(); }
void MainWindow::保存処理() { session_.保存処理(); }
void MainWindow::計算開始処理() { session_.計算開始処理(); }
void MainWindow::終了() { close(); }

void MainWindow::印刷() { previews_->印刷(this); }

void MainWindow::印刷設定() {
    // Cancelling shows and reports nothing; OK keeps the choices for every later print.
    printers_.showPrinterDialog(QStringLiteral("印刷設定"), platform::kPrinterDialogOptions);
}

void MainWindow::データ変換ツール起動() {
    files::DataConvertDialog dialog(session_.prompter(), fileDialogs_, this);
    dialog.exec();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (session_.mayClose())
        event->accept();
    else
        event->ignore();
}

} // namespace app
