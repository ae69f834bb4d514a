/*
 * Shows the key file generator's window: a loop count box, a start button and a frame of notes,
 * laid out in twips. The start button hands the count's text, as typed, to generator_. generator_
 * was built with the prompter, the file dialogs, the caller's clsCryptFile and this window's
 * caption, and this window makes no check of its own on the count. Everything else is fixed text,
 * and the close button only closes the window.
 */
#include "crypt/windows/KeyFileCreateDialog.h"

#include "crypt/windows/CryptIcons.h"
#include "platform/Twips.h"
#include "platform/windows/AccessibleNames.h"
#include "platform/windows/EnterPressesButton.h"
#include "platform/windows/WindowLayout.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace cipher {

namespace {

// Used as the window title and the heading, and handed to the generator.
const QString kCaption = QStringLiteral("キーファイル自動生成");

} // namespace

KeyFileCreateDialog::KeyFileCreateDialog(platform::Prompter& prompter, platform::FileDialogs& dialogs,
                                         clsCryptFile& cCrypt, QWidget* parent)
    : QDialog(parent, platform::kFixedWindowFlags), generator_(prompter, dialogs, cCrypt, kCaption) {
    setObjectName(QStringLiteral("KeyFileCreate"));
    setWindowTitle(kCaption);
    // Both sizes are twips turned into pixels, so the window cannot be resized.
    setFixedSize(platform::twipsToPixels(8535), platform::twipsToPixels(8580));

    auto* image1 = new QLabel(this);
    image1->setPixmap(CryptIcons::key());
    platform::place(image1, "Image1", {240, 120, 480, 480});
    auto* label1 = new QLabel(kCaption, this);
    QFont heading = font();
    heading.setPointSizeF(12);
    label1->setFont(heading);
    platform::place(label1, "Label1", {1080, 240, 2295, 255});
    platform::place(
        new QLabel(
            QStringLiteral(
                "この機能は暗号キーファイルを作成する機能です。ご利用前には必ず注意事項を良くお読み下さい。"),
            this),
        "Label2", {480, 840, 7695, 255});
    auto* label3 = platform::place(new QLabel(QStringLiteral("Loop回数(1～10,000までの整数で指定）"), this),
                                   "Label3", {960, 1560, 3015, 255});
    // This desktop's font is wider than the one the layout was drawn for; there
    // is room before the count.
    label3->resize(std::max(label3->width(), label3->sizeHint().width()), label3->height());
    // Starts at 5000. Five characters is enough for the largest count the caption names, and with
    // input methods off the digits go straight in.
    loopkai_ =
        platform::place(new QLineEdit(QStringLiteral("5000"), this), "loopkai", {4440, 1560, 615, 270});
    loopkai_->setAlignment(Qt::AlignRight);
    loopkai_->setMaxLength(5);
    loopkai_->setAttribute(Qt::WA_InputMethodEnabled, false);
    platform::linkCaption(label3, loopkai_);
    platform::place(new QLabel(QStringLiteral("回"), this), "Label4", {5160, 1560});
    auto* startButton = platform::place(new QPushButton(QStringLiteral("生成開始"), this), "Start_Button",
                                        {6000, 1560, 1575, 375});

    // The note labels are children of this frame, so their places are measured from the frame's
    // corner, not the window's.
    auto* frame1 =
        platform::place(new QGroupBox(QStringLiteral("注意事項"), this), "Frame1", {480, 2160, 7575, 5295});
    platform::place(
        platform::wrappedLabel(
            QStringLiteral(
                "・このプログラムは、暗号キーファイルとして利用するファイルを作成します。ファイルの内容は"
                "むちゃくちゃな内容ですが、暗号キーとしては利用できます。むちゃくちゃな方がキーとしての"
                "強度があります。内容が変でもファイルが壊れている訳ではありませんのでご安心下さい。"),
            frame1),
        "Label5", {240, 360, 7095, 615});
    platform::place(
        platform::wrappedLabel(
            QStringLiteral(
                "・Loop回数を多くすることにより、より強度の強い長いキーが作成できます。しかし、処理速度の"
                "遅いコンピュータでLoop回数を多くすると、処理に数分から数十分程度かかる恐れがあります。"
                "この機能は最低でも500MhzのCPUを搭載したマシンにて実行することをお勧めします。"),
            frame1),
        "Label6", {240, 1200, 7095, 615});
    platform::place(platform::wrappedLabel(
                        QStringLiteral("・処理速度の目安は次のようになります。参考にして下さい。"), frame1),
                    "Label7", {240, 2040, 7095, 255});
    platform::place(
        new QLabel(QStringLiteral("OS: Microsoft(R) Windows(R) 2000 Professional Service Pack 4"), frame1),
        "Label8", {720, 2280, 6135, 255});
    platform::place(new QLabel(QStringLiteral("RAM Memory: 192 MB"), frame1), "Label9",
                    {720, 2520, 1935, 255});
    platform::place(new QLabel(QStringLiteral("CPU: Intel Celelon 533Mhz"), frame1), "Label10",
                    {720, 2760, 4095, 255});
    platform::place(
        platform::wrappedLabel(
            QStringLiteral("以上のスペックで最高値の10,000回Loopを行うと、完了まで約20秒必要です。"), frame1),
        "Label11", {360, 3000, 6255, 255});
    platform::place(
        platform::wrappedLabel(
            QStringLiteral(
                "・ループ回数指定の欄には必ず1～10,000までの整数を指定してください。英字や記号、０以下、"
                "10001以上の場合はエラーが出ますが、1～10,000までの小数は受け付けられ、無限ループとなり"
                "ます。無限ループを検出できるよう、プログラムされていますが、必ず整数で指定するようにして"
                "下さい。"),
            frame1),
        "Label12", {240, 3480, 7215, 735});
    platform::place(
        platform::wrappedLabel(
            QStringLiteral(
                "・キーファイル作成後は、テストデータで作成したキーファイルを利用して正常に暗号化、復号化"
                "ができることを確認した上で、実際のファイルに利用するようにして下さい。"),
            frame1),
        "Label13", {240, 4560, 7215, 495});

    auto* closeButton = platform::place(new QPushButton(QStringLiteral("閉じる"), this), "Close_Button",
                                        {3120, 7800, 2535, 375});
    // Neither button becomes the default when it takes focus.
    for (QPushButton* button : {startButton, closeButton})
        button->setAutoDefault(false);

    // Each click reads the box afresh, so a count changed after a run is used at the next click.
    connect(startButton, &QPushButton::clicked, this, [this] { generator_.generate(loopkai_->text()); });
    connect(closeButton, &QPushButton::clicked, this, &KeyFileCreateDialog::close);

    platform::EnterPressesButton::installOn(this);
    platform::centreOnScreen(*this);
}

KeyFileCreateDialog::~KeyFileCreateDialog() = default;

} // namespace cipher
