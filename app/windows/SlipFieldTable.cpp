/*
 * Lays out the main window's slip form at fixed positions given in twips and turned into pixels by
 * twipRect and twipsToPixels. The constructor builds the header frame, the ruled item table, the
 * totals and the command buttons in that order. Each box goes through addField, which files it in
 * fields_ by its SlipField and picks its alignment, read-only state, spoken name, text guard and
 * input-method mode from the field alone. Buttons start disabled until the window gives them
 * commands. setTabOrder runs after construction, and showThreeStateMarks switches the mark column
 * between two and three states.
 */
#include "app/windows/SlipFieldTable.h"

#include "app/windows/DialogLayout.h"
#include "app/windows/LineTaxBox.h"
#include "app/windows/SlipTextGuard.h"
#include "platform/Twips.h"
#include "platform/windows/AccessibleNames.h"
#include "slip/Slip.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace app {

using platform::twipRect;
using platform::twipsToPixels;

namespace {

// Width and height of the client area in twips: the frames end at 11775 and 9120.
constexpr int kButtonHeight = 300;
constexpr int kLineTop = 2760;
constexpr int kLinePitch = 480;

const QColor kRed(0xFF, 0, 0);

// With no width, the caption takes the layout helper's own size at its left edge. With a width, it
// is placed in a box of that width with the given alignment.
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
    // For example, a box 100 pixels wide whose text needs 113 grows by 13: 6 pixels on the left
    // and 7 on the right, so the odd pixel goes right.
    const int grow = label->sizeHint().width() - box.width();
    if (grow > 0)
        box.adjust(-grow / 2, 0, grow - grow / 2, 0);
    label->setGeometry(box);
    return label;
}

// Both roles are set so the red reaches a label's text (WindowText) and a line edit's text (Text).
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
        // Covers the window's twips 240 to 9480 across and 2040 to 9120 down. paintEvent subtracts
        // the same origin to draw in the panel's own coordinates.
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
        // The head rule is at 2340. Each line rule sits 105 twips above its line's top. With ten
        // lines, the last rule lies at 2760 − 105 + 480·10 = 7455, which is also where the column
        // rules end.
        const int top = 2340;
        const int bottom = kLineTop - 105 + kLinePitch * slip::kSlipLineCount;
        painter.drawLine(x(480), y(top), x(9360), y(top));
        // n runs up to kSlipLineCount inclusive: one rule above each line plus one below the last.
        for (int n = 0; n <= slip::kSlipLineCount; ++n) {
            const int rule = kLineTop - 105 + kLinePitch * n;
            painter.drawLine(x(480), y(rule), x(9360), y(rule));
        }
        // The vertical rules run at the table's left edge, between the columns and at its right
        // edge.
        for (int column : {480, 3720, 4560, 6060, 8400, 9360})
            painter.drawLine(x(column), y(top), x(column), y(bottom));
    }
};

// What a screen reader calls a box of item line n in the column under head.
QString lineName(const QLabel* head, int n) {
    return QStringLiteral("%1 %2行目").arg(platform::spokenCaption(head->text())).arg(n);
}

// Month, day, rate and every line's quantity and price take no input method at all. Year and slip
// number only prefer Latin input, so an era name can still be typed in the year. Every other field
// keeps the default.
void setImeMode(QLineEdit* edit, slip::SlipField f) {
    switch (f) {
    case slip::SlipField::月:
    case slip::SlipField::日:
    case slip::SlipField::税率:
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        return;
    case slip::SlipField::年:
    case slip::SlipField::伝票番号:
        edit->setInputMethodHints(Qt::ImhPreferLatin);
        return;
    default:
        break;
    }
    // The per-line fields come from functions of n rather than enum cases, so they are matched by
    // looping over the lines.
    for (int n = 1; n <= slip::kSlipLineCount; ++n) {
        if (f == slip::数量(n) || f == slip::単価(n)) {
            edit->setAttribute(Qt::WA_InputMethodEnabled, false);
            return;
        }
    }
}

// Computed means every line's total plus the subtotal, tax, taxed total and stamp amount. addField
// makes these read-only.
bool isComputed(slip::SlipField f) {
    for (int n = 1; n <= slip::kSlipLineCount; ++n)
        if (f == slip::合計(n))
            return true;
    return f == slip::SlipField::小計 || f == slip::SlipField::消費税 || f == slip::SlipField::税込合計金額 ||
           f == slip::SlipField::印紙額;
}

// Quantities, prices, the rate and every computed field read right-aligned, as numbers do.
bool isRightAligned(slip::SlipField f) {
    for (int n = 1; n <= slip::kSlipLineCount; ++n)
        if (f == slip::数量(n) || f == slip::単価(n))
            return true;
    return f == slip::SlipField::税率 || isComputed(f);
}

} // namespace

// fields_ is sized for every SlipField and filled with nulls, so field() returns null for any
// field no build step lays out. The tool tips and setTabOrder read fields_, so they rely on the
// builds having run.
SlipFieldTable::SlipFieldTable(QWidget* client, RefusalTeller tellRefusal)
    : tellRefusal_(std::move(tellRefusal)), fields_(slip::kSlipFieldCount, nullptr),
      checks_(slip::kSlipLineCount, nullptr) {
    buildSlipFrame(client);
    buildItemTable(client);
    buildTotals(client);
    buildCommandFrame(client);
}

// Indexes by the enum's underlying value; f must be below kSlipFieldCount.
QLineEdit* SlipFieldTable::field(slip::SlipField f) const {
    return fields_[static_cast<size_t>(f)];
}

QLineEdit* SlipFieldTable::addField(QWidget* client, slip::SlipField f, int left, int top, int width,
                                    const QString& name) {
    // The object name comes from slip::fieldName, while the spoken name comes from the caller.
    QLineEdit* edit = layout::textBox(client, slip::fieldName(f), left, top, width);
    if (isRightAligned(f))
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A computed box is read-only, has the button colour as its background to set it apart from
    // typed boxes, and gets no text guard because nothing is typed into it.
    if (isComputed(f)) {
        edit->setReadOnly(true);
        platform::nameResultBox(edit, name);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        edit->setPalette(palette);
    } else {
        platform::nameBox(edit, name);
        // A typed box is held to slip::maxLength of its field, and a refused character is reported
        // through tellRefusal_ together with this box.
        guardSlipText(edit, slip::maxLength(f),
                      [this, edit](const QString& message) { tellRefusal_(edit, message); });
    }
    setImeMode(edit, f);
    fields_[static_cast<size_t>(f)] = edit;
    return edit;
}

QLineEdit* SlipFieldTable::addField(QWidget* client, slip::SlipField f, int left, int top, int width,
                                    QLabel* caption) {
    // The box is named by the caption's spoken text, and the caption is made its buddy so that
    // caption and box belong together.
    QLineEdit* edit = addField(client, f, left, top, width, platform::spokenCaption(caption->text()));
    caption->setBuddy(edit);
    return edit;
}

QPushButton* SlipFieldTable::addButton(QWidget* client, const QString& name, const QString& caption, int left,
                                       int top, int width, int height) {
    QPushButton* button = layout::button(client, name, caption, left, top, width, height);
    // Not auto-default, so the button never becomes the default one that Enter presses. It stays
    // disabled until the window gives it a command.
    button->setAutoDefault(false);
    button->setEnabled(false);
    return button;
}

void SlipFieldTable::buildSlipFrame(QWidget* client) {
    auto* frame = new QGroupBox(QStringLiteral("伝票情報"), client);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(twipRect(240, 240, 11535, 1455));

    // The date's three boxes share one caption; each is named by it and its unit.
    QLabel* date = addLabel(client, QStringLiteral("作成日"), 360, 600);
    // The year box, for example, is named from the spoken forms of 作成日 and 年. Its unit label sits
    // 60 twips right of the box's end.
    const auto datePart = [&](slip::SlipField f, int left, int width, const QString& unit) {
        QLabel* unitLabel = addLabel(client, unit, left + width + 60, 600);
        addField(client, f, left, 600, width,
                 QStringLiteral("%1 %2").arg(platform::spokenCaption(date->text()),
                                             platform::spokenCaption(unitLabel->text())));
    };
    datePart(slip::SlipField::年, 1080, 735, QStringLiteral("年"));
    datePart(slip::SlipField::月, 2160, 375, QStringLiteral("月"));
    datePart(slip::SlipField::日, 2880, 375, QStringLiteral("日"));
    addField(client, slip::SlipField::書類種別, 5760, 600, 2655,
             addLabel(client, QStringLiteral("書類種別"), 4080, 600));
    addField(client, slip::SlipField::伝票番号, 9600, 600, 1935,
             addLabel(client, QStringLiteral("伝票番号"), 8760, 600));

    addField(client, slip::SlipField::発行先, 1080, 960, 2895,
             addLabel(client, QStringLiteral("発行先"), 360, 960));
    addField(client, slip::SlipField::敬称, 4560, 960, 495,
             addLabel(client, QStringLiteral("敬称"), 4080, 960));
    QLabel* issuerCaption = addLabel(client, QStringLiteral("発行者"), 5400, 960);
    // The issuer caption's buddy is this button, because the issuer has no box on this form.
    buttons_.issuer = addButton(client, QStringLiteral("Command1"), QStringLiteral("発行者情報確認/変更(&U)"),
                                6120, 945, 2295, kButtonHeight);
    issuerCaption->setBuddy(buttons_.issuer);
    addField(client, slip::SlipField::科目, 9600, 960, 1815,
             addLabel(client, QStringLiteral("科目"), 8760, 960));

    addField(client, slip::SlipField::コメント, 1080, 1320, 7335,
             addLabel(client, QStringLiteral("コメント"), 360, 1320));
    QLabel* remarksCaption = addLabel(client, QStringLiteral("備考"), 8760, 1320);
    buttons_.remarks = addButton(client, QStringLiteral("Command2"), QStringLiteral("備考欄の編集"), 9600,
                                 1305, 1935, kButtonHeight);
    remarksCaption->setBuddy(buttons_.remarks);

    // The tool tips are set only once the boxes exist, since field() is null for a field before
    // addField has run.
    const std::pair<slip::SlipField, const char16_t*> tips[] = {
        {slip::SlipField::年, u"西暦又は元号付で入力できます"},
        {slip::SlipField::月, u"月を数字で"},
        {slip::SlipField::日, u"日を数字で"},
        {slip::SlipField::書類種別, u"自由印刷の場合は伝票の見出しを入力してください。"},
        {slip::SlipField::伝票番号,
         u"伝票番号を入力して下さい。入金/"
         u"出金伝票の場合は長い番号を入力すると印刷時に番号が印刷されなくなります。"},
        {slip::SlipField::発行先,
         u"入金伝票の場合は入金先、出金伝票の場合は出金先、その他伝票の場合は発行先を入力して下さい。"},
        {slip::SlipField::敬称, u"敬称を入力。例えば「様」とか「御中」とか"},
        {slip::SlipField::科目, u"入金/出金伝票の場合のみご入力ください。相手科目を入力して下さい。"},
        {slip::SlipField::コメント, u"自由印刷の場合、書類あて先下の文となります。"},
    };
    for (const auto& [f, tip] : tips)
        field(f)->setToolTip(QString::fromUtf16(tip));
    buttons_.issuer->setToolTip(QStringLiteral("発行者情報を確認/変更が出来ます"));
    buttons_.remarks->setToolTip(QStringLiteral("押すと備考欄を編集できます"));
}

void SlipFieldTable::buildItemTable(QWidget* client) {
    new ItemTable(client);
    // Made after the panel so that it stands on the panel's top rule with the
    // window's background behind it, as a group box title does.
    addLabel(client, QStringLiteral("書類情報"), 360, 1920)->setAutoFillBackground(true);
    // The column heads caption every line's box: "数量 3行目".
    QLabel* nameHead = addLabel(client, QStringLiteral("商品名等"), 1800, 2400);
    QLabel* quantityHead = addLabel(client, QStringLiteral("数量"), 3960, 2400);
    QLabel* priceHead = addLabel(client, QStringLiteral("単価"), 5040, 2400);
    QLabel* amountHead = addLabel(client, QStringLiteral("合計"), 6960, 2400);
    // The mark heading is kept because showThreeStateMarks renames it, and each mark's spoken name
    // is built from it.
    marksHeading_ = addLabel(client, QStringLiteral("対象外"), 8640, 2400);
    for (int n = 1; n <= slip::kSlipLineCount; ++n) {
        const int top = kLineTop + kLinePitch * (n - 1);
        addField(client, slip::名称(n), 600, top, 3015, lineName(nameHead, n));
        addField(client, slip::数量(n), 3840, top, 615, lineName(quantityHead, n));
        addField(client, slip::単価(n), 4680, top, 1095, lineName(priceHead, n));
        addField(client, slip::合計(n), 6360, top, 1695, lineName(amountHead, n));
        // checks_[n − 1] holds line n, which is the slot check(n) reads.
        auto* check = new LineTaxBox(client);
        check->setObjectName(QStringLiteral("Check%1").arg(n));
        check->setGeometry(twipRect(8760, top, 255, 255));
        check->setSpokenCaption(lineName(marksHeading_, n));
        checks_[static_cast<size_t>(n - 1)] = check;
    }
}

void SlipFieldTable::buildTotals(QWidget* client) {
    // Captions given a width are centred in that width and grow both ways when the font makes them
    // wider.
    const Qt::Alignment centred = Qt::AlignCenter;
    addField(client, slip::SlipField::税率, 2880, 7560, 495,
             addLabel(client, QStringLiteral("課　　税　　率"), 720, 7560, 1095, centred));
    addLabel(client, QStringLiteral("％"), 3420, 7560);
    addField(client, slip::SlipField::小計, 5880, 7560, 2175,
             addLabel(client, QStringLiteral("小　　　　　　計"), 4200, 7560, 1215, centred));
    addLabel(client, QStringLiteral("円"), 8100, 7560);

    addField(client, slip::SlipField::印紙額, 2400, 8040, 975,
             addLabel(client, QStringLiteral("収入印紙額"), 720, 8040, 1095, centred));
    addLabel(client, QStringLiteral("円"), 3420, 8040);
    addField(client, slip::SlipField::消費税, 5880, 8040, 2175,
             addLabel(client, QStringLiteral("消　　費　　税"), 4200, 8040, 1215, centred));
    addLabel(client, QStringLiteral("円"), 8100, 8040);

    // The check box says what it is itself; its caption names the choice it makes.
    QLabel* taxMethod = addLabel(client, QStringLiteral("税処理方法"), 720, 8520, 1095, centred);
    // tax1_ carries its own text. The 税処理方法 caption before it only becomes its buddy.
    tax1_ = new QCheckBox(QStringLiteral("総額(内税)表示"), client);
    tax1_->setObjectName(QStringLiteral("tax1"));
    tax1_->setGeometry(twipRect(2280, 8520, 1575, 255));
    taxMethod->setBuddy(tax1_);
    QLabel* totalCaption = addLabel(client, QStringLiteral("合　計　金　額"), 4200, 8520, 1215, centred);
    paintRed(totalCaption);
    // The taxed total's caption, box and unit all turn red. On the box, the red goes to its text
    // through the Text role.
    paintRed(addField(client, slip::SlipField::税込合計金額, 5880, 8520, 2175, totalCaption));
    paintRed(addLabel(client, QStringLiteral("円"), 8100, 8520));

    // What the three marks mean, under the marks' column.
    marksLegend_ = {addLabel(client, QStringLiteral("□ 標準税率"), 8520, 7560),
                    addLabel(client, QStringLiteral("※ 軽減税率"), 8520, 8040),
                    addLabel(client, QStringLiteral("✓ 対象外"), 8520, 8520)};
    // The legend starts hidden; showThreeStateMarks shows it only when three-state marks are on.
    for (QLabel* legend : marksLegend_)
        legend->hide();

    field(slip::SlipField::税率)->setToolTip(QStringLiteral("課税率を％で入力"));
    field(slip::SlipField::小計)->setToolTip(QStringLiteral("小計"));
    field(slip::SlipField::消費税)->setToolTip(QStringLiteral("税額"));
    field(slip::SlipField::税込合計金額)->setToolTip(QStringLiteral("税込合計金額"));
    field(slip::SlipField::印紙額)->setToolTip(QStringLiteral("印紙額（領収書発行の場合）"));
    tax1_->setToolTip(QStringLiteral(
        "伝票記載金額が総額表示(内税)である場合はチェックを入れる。通常は総額表示で作成します。"));
}

void SlipFieldTable::buildCommandFrame(QWidget* client) {
    auto* frame = new QGroupBox(QStringLiteral("メニュー"), client);
    frame->setObjectName(QStringLiteral("メニュー"));
    frame->setGeometry(twipRect(9720, 1920, 2055, 7215));
    // slot names a member of Buttons through a pointer-to-member, so one loop fills both buttons_
    // and commandButtons_.
    struct Button {
        const char16_t* name;
        const char16_t* caption;
        const char16_t* tip;
        QPushButton* Buttons::*slot;
    };
    const Button buttons[] = {
        {u"新規作成ボタン", u"新規作成(&New)", u"ファイルを新しく作成します", &Buttons::newFile},
        {u"開くボタン", u"開く(&Open)", u"保存してあるファイルを開きます", &Buttons::open},
        {u"保存", u"保存(&Save)", u"ファイルを保存します", &Buttons::save},
        {u"印刷ボタン", u"印刷(&Print)", u"印刷メニューを表示します", &Buttons::print},
        {u"計算開始", u"計算開始(&com)", u"計算を開始します", &Buttons::compute},
        {u"ヘルプボタン", u"ヘルプ(&Help)", u"ヘルプを表示します", &Buttons::help},
        {u"終了ボタン", u"終了(&End)", u"終了します", &Buttons::quit},
    };
    for (size_t i = 0; i < std::size(buttons); ++i) {
        // The buttons stack 960 twips apart from 2520, so the seventh, 終了, stands at 2520 + 960·6
        // = 8280.
        QPushButton* button =
            addButton(client, QString::fromUtf16(buttons[i].name), QString::fromUtf16(buttons[i].caption),
                      9960, 2520 + 960 * static_cast<int>(i), 1575, 375);
        button->setToolTip(QString::fromUtf16(buttons[i].tip));
        buttons_.*buttons[i].slot = button;
        commandButtons_.push_back(button);
    }
}

// Tab goes through the header fields, then each line's four boxes, then the rate and tax method,
// the command buttons, the computed totals, and the marks last. The list assumes every one of
// these widgets has already been built.
void SlipFieldTable::setTabOrder() const {
    QList<QWidget*> order = {field(slip::SlipField::年),
                             field(slip::SlipField::月),
                             field(slip::SlipField::日),
                             field(slip::SlipField::書類種別),
                             field(slip::SlipField::伝票番号),
                             field(slip::SlipField::発行先),
                             field(slip::SlipField::敬称),
                             buttons_.issuer,
                             field(slip::SlipField::科目),
                             field(slip::SlipField::コメント),
                             buttons_.remarks};
    for (int n = 1; n <= slip::kSlipLineCount; ++n)
        order << field(slip::名称(n)) << field(slip::数量(n)) << field(slip::単価(n)) << field(slip::合計(n));
    order << field(slip::SlipField::税率) << tax1_;
    for (QPushButton* button : commandButtons_)
        order << button;
    order << field(slip::SlipField::小計) << field(slip::SlipField::消費税)
          << field(slip::SlipField::税込合計金額) << field(slip::SlipField::印紙額);
    for (QCheckBox* check : checks_)
        order << check;
    // Adjacent pairs are chained, so a list of k widgets makes k − 1 links.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

// When on is true, every mark becomes three-state and the heading reads 税区分; when false, the marks
// have two states and the heading reads 対象外.
void SlipFieldTable::showThreeStateMarks(bool on) {
    for (LineTaxBox* check : checks_)
        check->setThreeStates(on);
    marksHeading_->setText(on ? QStringLiteral("税区分") : QStringLiteral("対象外"));
    // A mark is named by its column's heading, which the rules change.
    for (int n = 1; n <= slip::kSlipLineCount; ++n)
        check(n)->setSpokenCaption(lineName(marksHeading_, n));
    // The key that sets a line's mark from the line's own boxes, so no Tab is needed.
    marksHeading_->setToolTip(
        on ? QStringLiteral("空欄は標準税率、※は軽減税率（8%）、チェックは消費税の対象外。"
                            "名称・数量・単価の欄で Ctrl+T を押すと、その行の税区分が"
                            "標準税率→軽減税率→対象外の順に変わります")
           : QStringLiteral("チェックした行は消費税の対象外。"
                            "名称・数量・単価の欄で Ctrl+T を押すと、その行のチェックが"
                            "付いたり外れたりします"));
    // The legend shows only with three-state marks, since only then are there three marks to
    // explain.
    for (QLabel* legend : marksLegend_)
        legend->setVisible(on);
}

} // namespace app
