/*
 * Builds the encrypt or the decrypt window from one of two layout tables and turns what the user
 * picks into a CryptRequest for CryptStartProcedure. The constructor places every control in twips
 * from the chosen Layout and adds the format choice when encrypting, or the source format display
 * when decrypting. It then wires the browse buttons, the two key modes and the start button. Paths
 * enter only through the file dialogs, and the pass phrase boxes are password fields limited by a
 * code page 932 validator. The remembered format is rewritten in the settings store on each format
 * click, and the decrypt window reads the source file's kind again whenever the source path
 * changes.
 */
#include "crypt/windows/CryptDialog.h"

#include "crypt/KeyFileGenerator.h"
#include "crypt/Secret.h"
#include "crypt/windows/CryptIcons.h"
#include "crypt/windows/KeyFileCreateDialog.h"
#include "files/SlipFile.h"
#include "platform/Cp932Validator.h"
#include "platform/FileDialogs.h"
#include "platform/SettingsStore.h"
#include "platform/Twips.h"
#include "platform/windows/AccessibleNames.h"
#include "platform/windows/EnterPressesButton.h"
#include "platform/windows/WindowLayout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>

namespace cipher {

namespace {

const QString kEncryptedFilter = QStringLiteral("暗号済み伝票ファイル（*.pcf)|*.pcf");

// The rows added for the format of the encrypted file push the check box and the
// buttons down: the choice and its note in the encrypt window, what the chosen
// file has in the decrypt window.
constexpr int kFormatRow = 360;
// Worked total: the encrypt window is 6555 + 720 + 360 = 7635 twips tall. The decrypt window adds
// a single kFormatRow, 6195 + 360 = 6555, since it shows the format on one row and has no second
// pass phrase box.
constexpr int kFormatRows = 2 * kFormatRow;
// The encrypt window asks for the pass phrase twice: the 確認 box below key1
// pushes the key file rows down.
constexpr int kAgainRow = 360;

// The desktop colour of an inactive window border, which marks the key control
// that is not in use.
const QColor kInactiveBorder(0xF4, 0xF7, 0xFC);

// The two windows have the same controls in different places.
struct Layout {
    // The window's Qt object name; the object names of its controls are given in the constructor.
    const char* objectName;
    const char16_t* caption;
    int width, height;
    // Each place is left, top, width and height in twips, the order in which the constructor reads
    // key1's fields.
    platform::Place leftImage, arrow, rightImage;
    const char16_t* heading;
    double headingPoints;
    platform::Place label1;
    const char16_t* warning;
    platform::Place label5;
    const char16_t* sourceLabel;
    int sourceTop;
    const char16_t* destinationLabel;
    int destinationTop;
    // The key rows, top to bottom: the key picture, its caption, the pass phrase option and box,
    // the key file option and box, and the key file browse button.
    platform::Place image3, label4, pass, key1, file, keyfile, command6;
    const char16_t* checkCaption;
    platform::Place check1;
    const char16_t* startCaption;
    platform::Place command3, command4;
    int formatTop; // the rows that choose or show the format
};

// Every row from the key file option down sits kAgainRow lower to make room for the confirm box,
// and the check box and buttons sit a further kFormatRows lower. The format rows start at 4920 +
// 360 = 5280, below the key file row, and the check box lands at 5160 + 720 + 360 = 6240.
const Layout kEncryptLayout{
    "暗号化",
    u"ペリド　-　データ暗号処理",
    8760,
    6555 + kFormatRows + kAgainRow,
    {240, 240, 480, 480},
    {720, 240, 0, 0},
    {1200, 240, 480, 480},
    u"ファイルの暗号化",
    14.25,
    {2280, 360, 2415, 375},
    u"！注意！　この機能を利用した場合に復号できなくなったりしても開発者は一切責任を負いません。"
    u"自己責任において使用して下さい。データファイルを暗号化した場合、暗号キーを忘失するとたとえ開発者でも"
    u"データを復号することはできません。",
    {360, 1080, 8055, 615},
    u"暗号元データファイル",
    2040,
    u"暗号先データファイル",
    2520,
    {240, 2880, 480, 480},
    {840, 3000, 0, 0},
    {2160, 3000, 0, 0},
    {2160, 3480, 6495, 270},
    {2160, 4080 + kAgainRow, 0, 0},
    {2160, 4560 + kAgainRow, 5535, 270},
    {7800, 4560 + kAgainRow, 855, 255},
    u"暗号化終了後、暗号元ファイルを削除する場合はチェック(&Y)",
    {480, 5160 + kFormatRows + kAgainRow, 5295, 255},
    u"暗号化開始(&S)",
    {1920, 5760 + kFormatRows + kAgainRow, 1935, 375},
    {4560, 5760 + kFormatRows + kAgainRow, 1935, 375},
    4920 + kAgainRow,
};

// The format row sits at 4680, just under the key file row at 4320. The check box and buttons move
// down one kFormatRow, so the check box lands at 4680 + 360 = 5040.
const Layout kDecryptLayout{
    "復号化",
    u"ペリド　-　データ復号処理",
    8940,
    6195 + kFormatRow,
    {120, 240, 480, 480},
    {600, 360, 0, 0},
    {1080, 240, 480, 480},
    u"ファイルの復号化",
    15.75,
    {2160, 360, 3015, 375},
    u"！注意！　暗号キーを忘失している場合、たとえ開発者でもデータを復号することはできません。",
    {360, 960, 8295, 615},
    u"暗号データファイル",
    1800,
    u"復号先データファイル",
    2280,
    {240, 2640, 480, 480},
    {840, 2760, 0, 0},
    {2160, 2760, 0, 0},
    {2160, 3240, 6495, 270},
    {2160, 3840, 0, 0},
    {2160, 4320, 5535, 270},
    {7800, 4320, 855, 255},
    u"復号化終了後、暗号ファイルを削除する場合はチェック(&Y)",
    {360, 4680 + kFormatRow, 6135, 255},
    u"復号化開始(&S)",
    {1920, 5160 + kFormatRow, 1935, 375},
    {4680, 5160 + kFormatRow, 1935, 375},
    4680,
};

// The decrypt window's notice when the chosen file is of the old format, which
// has no check of its own: a wrong key is found only by what it decrypts to.
// clang-format off
const char16_t* const kLegacyDecryptWarning =
    u"！注意！　暗号キーを忘失している場合、たとえ開発者でもデータを復号することはできません。"
    u"旧版互換の形式では、誤ったキーは復号したデータが伝票ファイルにならないことで検出します"
    u"（改ざんは検出できません）。";
// clang-format on

QLabel* picture(const QPixmap& pixmap, QWidget* parent) {
    // The label shows the pixmap at its top-left corner, and the parent owns the label.
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Returns a changed copy of the base font; the base itself is left as it was.
QFont pointFont(const QFont& base, double points, bool bold) {
    QFont font = base;
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Changes only the Base role, the colour behind the text, on a copy of the box's palette, then
// sets that copy back.
void setBase(QLineEdit* edit, const QColor& colour) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour);
    edit->setPalette(palette);
}

// Pass phrases show one "*" for each character.
class StarPasswordStyle : public QProxyStyle {
public:
    // Only the password character hint is changed; every other hint comes from the wrapped style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

// Members are built in header order: keys_ comes before cCrypt, which keeps a reference to it. The
// caption for procedure_ and busyWork_ is picked here directly, because the layout reference is
// set only in the body.
CryptDialog::CryptDialog(CryptDirection direction, platform::Prompter& prompter,
                         platform::FileDialogs& dialogs, platform::SettingsStore& settings, QWidget* parent)
    : QDialog(parent, platform::kFixedWindowFlags), direction_(direction), prompter_(prompter),
      dialogs_(dialogs), settings_(settings), keys_(KeyExchangeKeyStore::defaultPath()),
      cCrypt(prompter, keys_),
      procedure_(direction, prompter, cCrypt,
                 QString::fromUtf16(direction == CryptDirection::Encrypt ? kEncryptLayout.caption
                                                                         : kDecryptLayout.caption)),
      busyWork_(*this, QString::fromUtf16(direction == CryptDirection::Encrypt ? kEncryptLayout.caption
                                                                               : kDecryptLayout.caption)) {
    // The busy window is handed in only here, once busyWork_ exists; procedure_ was built before
    // it.
    procedure_.setSlowWork(busyWork_);
    const bool encrypt = direction == CryptDirection::Encrypt;
    const Layout& at = encrypt ? kEncryptLayout : kDecryptLayout;
    setObjectName(QString::fromUtf8(at.objectName));
    setWindowTitle(QString::fromUtf16(at.caption));
    // Both sizes are twips turned into pixels, so the window cannot be resized.
    setFixedSize(platform::twipsToPixels(at.width), platform::twipsToPixels(at.height));

    // The arrow runs from the plain file to the encrypted one, or back.
    platform::place(picture(CryptIcons::file(!encrypt), this), encrypt ? "Image2" : "Image1", at.leftImage);
    auto* arrow = new QLabel(QStringLiteral("→"), this);
    arrow->setFont(pointFont(font(), 20.25, true));
    platform::place(arrow, "Label6", at.arrow);
    // The locked file is named Image1 in both windows: it is on the right when encrypting and on
    // the left when decrypting.
    platform::place(picture(CryptIcons::file(encrypt), this), encrypt ? "Image1" : "Image2", at.rightImage);

    auto* label1 = new QLabel(QString::fromUtf16(at.heading), this);
    label1->setFont(pointFont(font(), at.headingPoints, true));
    platform::place(label1, "Label1", at.label1);

    // Kept in label5_ because showSourceFormat swaps its text for the legacy notice in the decrypt
    // window.
    label5_ = platform::wrappedLabel(QString::fromUtf16(at.warning), this);
    platform::setTextColour(label5_, QColor(255, 0, 0));
    platform::place(label5_, "Label5", at.label5);

    // The source and destination rows share their left edges and widths; only their tops come from
    // the layout.
    auto* sourceLabel = platform::place(new QLabel(QString::fromUtf16(at.sourceLabel), this), "Label2",
                                        {240, at.sourceTop, 0, 0});
    text1_ = platform::place(new QLineEdit(this), "Text1", {2160, at.sourceTop, 5535, 270});
    platform::linkCaption(sourceLabel, text1_);
    auto* command1 = platform::place(new QPushButton(QStringLiteral("参照(&I)"), this), "Command1",
                                     {7800, at.sourceTop, 855, 255});
    auto* destinationLabel = platform::place(new QLabel(QString::fromUtf16(at.destinationLabel), this),
                                             "Label3", {240, at.destinationTop, 0, 0});
    text2_ = platform::place(new QLineEdit(this), "Text2", {2160, at.destinationTop, 5535, 270});
    platform::linkCaption(destinationLabel, text2_);
    auto* command2 = platform::place(new QPushButton(QStringLiteral("参照(&O)"), this), "Command2",
                                     {7800, at.destinationTop, 855, 255});

    platform::place(picture(CryptIcons::key(), this), "Image3", at.image3);
    platform::place(new QLabel(QStringLiteral("暗号キー"), this), "Label4", at.label4);
    pass_ =
        platform::place(new QRadioButton(QStringLiteral("キー入力（パスワード）"), this), "pass", at.pass);
    key1_ = platform::place(new QLineEdit(this), "key1", at.key1);
    // Only the encrypt window has the confirm box, one kAgainRow below key1 with the same left
    // edge and size. Its caption sits 30 twips lower than the box's top.
    if (encrypt) {
        auto* againLabel = platform::place(new QLabel(QStringLiteral("確認"), this), "Label7",
                                           {1560, at.key1.top + kAgainRow + 30, 0, 0});
        key1Again_ = platform::place(new QLineEdit(this), "key1Again",
                                     {at.key1.left, at.key1.top + kAgainRow, at.key1.width, at.key1.height});
        againLabel->setBuddy(key1Again_);
        platform::nameBox(key1Again_, QStringLiteral("パスワード（確認）"));
    }
    file_ = platform::place(new QRadioButton(QStringLiteral("キーファイル使用"), this), "file", at.file);
    // The generator button exists only when encrypting. Otherwise command5_ stays null, and the
    // later null checks rely on that.
    if (encrypt)
        command5_ = platform::place(new QPushButton(QStringLiteral("キーファイルを自動生成"), this),
                                    "Command5", {4440, at.file.top, 2415, 255});
    keyfile_ = platform::place(new QLineEdit(this), "keyfile", at.keyfile);
    // Each key box lies by the option button that turns it on; the box is named by what
    // it holds, as the button's words say it, so that the two are told apart.
    platform::nameBox(key1_, QStringLiteral("パスワード"));
    platform::nameBox(keyfile_, QStringLiteral("キーファイル"));
    command6_ = platform::place(new QPushButton(QStringLiteral("参照"), this), "Command6", at.command6);
    // Three buttons read 参照: each is named by what it looks for.
    command1->setAccessibleName(QStringLiteral("参照 元のファイル"));
    command2->setAccessibleName(QStringLiteral("参照 保存先のファイル"));
    command6_->setAccessibleName(QStringLiteral("参照 キーファイル"));
    // The two format buttons form an exclusive group of their own, apart from the pass phrase and
    // key file options. The note line sits one kFormatRow below them.
    if (encrypt) {
        platform::place(new QLabel(QStringLiteral("暗号の形式"), this), "formatLabel",
                        {840, at.formatTop, 0, 0});
        formatStrong_ = platform::place(new QRadioButton(QStringLiteral("新形式（推奨）"), this),
                                        "formatStrong", {2160, at.formatTop, 0, 0});
        formatLegacy_ = platform::place(new QRadioButton(QStringLiteral("旧版互換"), this), "formatLegacy",
                                        {4440, at.formatTop, 0, 0});
        platform::place(
            new QLabel(
                QStringLiteral("旧版互換はのぞき見を防ぐだけで、解読・改ざん・キーの誤りは防げません。"),
                this),
            "formatNote", {840, at.formatTop + kFormatRow, 7815, 255});
        auto* formats = new QButtonGroup(this);
        formats->addButton(formatStrong_);
        formats->addButton(formatLegacy_);
        // The saved format sets the first choice: Strong checks the first button, and any other
        // result of pcfFormatFromSetting checks the second.
        const PcfFormat remembered = pcfFormatFromSetting(
            settings_.read(platform::kSettingsApplication, platform::kSettingsSection, kPcfFormatSettingKey));
        (remembered == PcfFormat::Strong ? formatStrong_ : formatLegacy_)->setChecked(true);
    } else {
        // A caption and an empty label, which showSourceFormat fills in from the chosen source
        // file.
        platform::place(new QLabel(QStringLiteral("暗号ファイルの形式"), this), "formatLabel",
                        {240, at.formatTop, 0, 0});
        sourceFormat_ = platform::place(new QLabel(this), "sourceFormat", {2160, at.formatTop, 6495, 255});
    }
    check1_ = platform::place(new QCheckBox(QString::fromUtf16(at.checkCaption), this), "Check1", at.check1);
    command3_ =
        platform::place(new QPushButton(QString::fromUtf16(at.startCaption), this), "Command3", at.command3);
    auto* command4 =
        platform::place(new QPushButton(QStringLiteral("閉じる(&Close)"), this), "Command4", at.command4);

    // Paths come only from the browse buttons.
    for (QLineEdit* path : {text1_, text2_, keyfile_})
        path->setReadOnly(true);
    // The two path boxes take the button colour; keyfile_ gets its colour from setInactive
    // instead.
    setBase(text1_, palette().color(QPalette::Button));
    setBase(text2_, palette().color(QPalette::Button));
    // key1Again_ is null in the decrypt window, so it is skipped.
    for (QLineEdit* key : {key1_, key1Again_}) {
        if (!key)
            continue;
        key->setEchoMode(QLineEdit::Password);
        // Each box gets its own style object, parented to the box so it is deleted with it;
        // setStyle alone does not make the box its owner.
        auto* stars = new StarPasswordStyle;
        stars->setParent(key);
        key->setStyle(stars);
        // With input methods off, keystrokes go straight into the pass phrase without being
        // composed.
        key->setAttribute(Qt::WA_InputMethodEnabled, false);
        // What the code page cannot hold would hash as "?".
        key->setValidator(new platform::Cp932Validator(0, key));
    }

    // Starting state: pass phrase mode. The key file box and its browse and generator buttons are
    // off, and start stays off until a key box changes.
    pass_->setChecked(true);
    keyfile_->setEnabled(false);
    setInactive(keyfile_, true);
    command6_->setEnabled(false);
    if (command5_)
        command5_->setEnabled(false);
    command3_->setEnabled(false);
    // No button becomes the default, so moving focus onto a button does not make it the one that
    // Enter presses.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);

    connect(command1, &QPushButton::clicked, this, &CryptDialog::browseSource);
    connect(command2, &QPushButton::clicked, this, &CryptDialog::browseDestination);
    connect(command6_, &QPushButton::clicked, this, &CryptDialog::browseKeyFile);
    if (command5_)
        connect(command5_, &QPushButton::clicked, this, &CryptDialog::openKeyFileGenerator);
    connect(pass_, &QRadioButton::clicked, this, &CryptDialog::choosePassPhrase);
    connect(file_, &QRadioButton::clicked, this, &CryptDialog::chooseKeyFile);
    // The start button follows whichever field changed last.
    const auto pathsGiven = [this] { return !text1_->text().isEmpty() && !text2_->text().isEmpty(); };
    for (QLineEdit* path : {text1_, text2_})
        connect(path, &QLineEdit::textChanged, this,
                [this, pathsGiven] { command3_->setEnabled(pathsGiven()); });
    // Each key box checks only itself, so typing a pass phrase never looks at the key file box,
    // and the other way round.
    for (QLineEdit* key : {key1_, keyfile_})
        connect(key, &QLineEdit::textChanged, this,
                [this, key, pathsGiven] { command3_->setEnabled(pathsGiven() && !key->text().isEmpty()); });
    connect(command3_, &QPushButton::clicked, this, &CryptDialog::start);
    // Format clicks are saved at once, whether or not a run is ever started. The decrypt window
    // refreshes the format display on every change of the source path.
    if (encrypt) {
        connect(formatStrong_, &QRadioButton::clicked, this, [this] { chooseFormat(PcfFormat::Strong); });
        connect(formatLegacy_, &QRadioButton::clicked, this, [this] { chooseFormat(PcfFormat::Legacy); });
    } else {
        connect(text1_, &QLineEdit::textChanged, this, &CryptDialog::showSourceFormat);
    }
    connect(command4, &QPushButton::clicked, this, &CryptDialog::close);

    platform::EnterPressesButton::installOn(this);
    platform::centreOnScreen(*this);
}

CryptDialog::~CryptDialog() = default;

// Inactive boxes get the border colour; active ones get back the palette's own Base colour.
void CryptDialog::setInactive(QLineEdit* edit, bool inactive) {
    setBase(edit, inactive ? kInactiveBorder : palette().color(QPalette::Base));
}

// Writes the choice under kPcfFormatSettingKey so that the next encrypt window opens with it
// checked.
void CryptDialog::chooseFormat(PcfFormat format) {
    settings_.write(platform::kSettingsApplication, platform::kSettingsSection, kPcfFormatSettingKey,
                    pcfFormatSetting(format));
}

// Sets the warning and the format line from the kind of the file in text1_. No kind clears the
// line, Strong and Legacy name their format, and any other kind reports a damaged or foreign file.
// Only the legacy kind gets the longer warning; every other case restores the layout's warning.
void CryptDialog::showSourceFormat() {
    const std::optional<PcfFileKind> kind = pcfFileKindOf(text1_->text());
    const bool legacy = kind == PcfFileKind::Legacy;
    label5_->setText(legacy ? QString::fromUtf16(kLegacyDecryptWarning)
                            : QString::fromUtf16(kDecryptLayout.warning));
    if (!kind)
        sourceFormat_->clear();
    else if (*kind == PcfFileKind::Strong)
        sourceFormat_->setText(QStringLiteral("新形式（暗号キーの誤りや改ざんを検出します）"));
    else if (legacy)
        sourceFormat_->setText(QStringLiteral("旧版互換（以前のペリドの形式。改ざんは検出できません）"));
    else
        sourceFormat_->setText(QStringLiteral("壊れているか、暗号ファイルではありません"));
}

// The filter follows the direction: slip files when encrypting, encrypted files when decrypting. A
// cancelled or empty answer leaves the box as it was.
void CryptDialog::browseSource() {
    platform::FileDialogRequest request;
    request.title = QStringLiteral("開く");
    request.filter = direction_ == CryptDirection::Encrypt ? files::kSlipFileFilter : kEncryptedFilter;
    request.flags = platform::HideReadOnlyBox;
    const std::optional<QString> chosen = dialogs_.openFile(request);
    if (chosen && !chosen->isEmpty())
        text1_->setText(*chosen);
}

// The dialog opens on a name proposed from the source path, and the direction's extension is put
// on the answer before it is shown.
void CryptDialog::browseDestination() {
    platform::FileDialogRequest request;
    request.title = QStringLiteral("保存");
    request.filter = direction_ == CryptDirection::Encrypt ? kEncryptedFilter : files::kSlipFileFilter;
    request.fileName = CryptStartProcedure::proposedDestination(direction_, text1_->text());
    request.defaultExtension = CryptStartProcedure::destinationExtension(direction_);
    request.flags = platform::HideReadOnlyBox;
    request.reportCancel = true;
    const std::optional<QString> chosen = dialogs_.saveFile(request);
    if (chosen && !chosen->isEmpty())
        text2_->setText(CryptStartProcedure::withExtension(direction_, *chosen));
}

// Opens at the current key file, if there is one, so a second browse starts where the first one
// ended.
void CryptDialog::browseKeyFile() {
    platform::FileDialogRequest request;
    request.title = QStringLiteral("キーファイルを開く");
    request.filter = kKeyFileFilter;
    request.fileName = keyfile_->text();
    request.flags = platform::HideReadOnlyBox;
    const std::optional<QString> chosen = dialogs_.openFile(request);
    if (chosen && !chosen->isEmpty())
        keyfile_->setText(*chosen);
}

// Runs modally and shares this window's clsCryptFile.
void CryptDialog::openKeyFileGenerator() {
    KeyFileCreateDialog generator(prompter_, dialogs_, cCrypt, this);
    generator.exec();
}

// Undoes chooseKeyFile step for step; the start button is then set from the pass phrase box alone.
void CryptDialog::choosePassPhrase() {
    keyfile_->setEnabled(false);
    setInactive(keyfile_, true);
    setInactive(key1_, false);
    if (key1Again_) {
        setInactive(key1Again_, false);
        key1Again_->setEnabled(true);
    }
    file_->setChecked(false);
    command6_->setEnabled(false);
    if (command5_)
        command5_->setEnabled(false);
    key1_->setEnabled(true);
    command3_->setEnabled(!key1_->text().isEmpty());
}

// Undoes choosePassPhrase step for step; the start button is then set from the key file box alone.
void CryptDialog::chooseKeyFile() {
    key1_->setEnabled(false);
    setInactive(key1_, true);
    if (key1Again_) {
        key1Again_->setEnabled(false);
        setInactive(key1Again_, true);
    }
    pass_->setChecked(false);
    command6_->setEnabled(true);
    if (command5_)
        command5_->setEnabled(true);
    keyfile_->setEnabled(true);
    command3_->setEnabled(!keyfile_->text().isEmpty());
}

// Reads every control into one CryptRequest. passPhraseAgain is filled only in the encrypt window,
// and the format is set only where the format buttons exist, so a decrypt request keeps the format
// it was built with.
void CryptDialog::start() {
    CryptRequest request;
    request.source = text1_->text();
    request.destination = text2_->text();
    request.keyFileMode = file_->isChecked();
    request.passPhrase = key1_->text();
    if (key1Again_)
        request.passPhraseAgain = key1Again_->text();
    request.keyFile = keyfile_->text();
    request.deleteSource = check1_->isChecked();
    if (formatStrong_)
        request.format = formatStrong_->isChecked() ? PcfFormat::Strong : PcfFormat::Legacy;
    // The pass phrase boxes are cleared only when run reports success, so a failed run leaves them
    // for another try. The request's two pass phrase copies go to wipe after every run, whatever
    // the outcome.
    if (procedure_.run(request)) {
        key1_->clear();
        if (key1Again_)
            key1Again_->clear();
    }
    wipe(request.passPhrase);
    wipe(request.passPhraseAgain);
}

} // namespace cipher
