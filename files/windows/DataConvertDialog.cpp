/*
 * Builds the fixed-size conversion window. The user names a legacy file by typing or through the
 * open dialog, chooses one of two generations, and presses Convert, which passes both to the owned
 * LegacyConverter. Close ends the dialog.
 */
#include "files/windows/DataConvertDialog.h"

#include "files/SlipFile.h"
#include "platform/FileDialogs.h"
#include "platform/Twips.h"
#include "platform/windows/AccessibleNames.h"
#include "platform/windows/EnterPressesButton.h"
#include "platform/windows/WindowLayout.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace files {

DataConvertDialog::DataConvertDialog(platform::Prompter& prompter, platform::FileDialogs& dialogs,
                                     QWidget* parent)
    : QDialog(parent, platform::kFixedWindowFlags), dialogs_(dialogs), converter_(prompter) {
    setObjectName(QStringLiteral("DataConvert"));
    // The title reads: data conversion tool, Ver.1/2/3.0/3.1 to Ver.3.02.
    setWindowTitle(QStringLiteral("データ変換ツール　(Ver.1/2/3.0/3.1　→　Ver.3.02)"));
    setFixedSize(platform::twipsToPixels(7440), platform::twipsToPixels(7065));

    // The text says the tool converts files of the older versions to the Ver.3.02 format, tax
    // rates to percent too, and is not needed by anyone without old data.
    label5_ = platform::place(
        platform::wrappedLabel(
            QStringLiteral("このツールはペリド旧バージョン(Ver.1/2/3.0/3.1)で作成されたファイルを"
                           "Ver.3.02形式に変換するツールです。変換すると税率も％に変換されます。"
                           "旧バージョンのデータが必要ない場合や、今回始めてご利用の場合は"
                           "本ツールはご利用頂く必要はありません。"),
            this),
        "Label5", {240, 240, 6855, 855});

    frame1_ = platform::place(new QGroupBox(QStringLiteral("変換元ファイルの情報"), this), "Frame1",
                              {360, 1320, 6615, 3375});
    label1_ = platform::place(new QLabel(QStringLiteral("変換元ファイル(&F)"), frame1_), "Label1",
                              {240, 480, 1575, 255});
    text1_ = platform::place(new QLineEdit(frame1_), "Text1", {240, 720, 6135, 270});
    platform::linkCaption(label1_, text1_);
    command1_ = platform::place(new QPushButton(QStringLiteral("参照　(&S)"), frame1_), "Command1",
                                {4560, 1080, 1695, 375});
    // The caption alone says only "browse"; the accessible name adds which field it fills.
    command1_->setAccessibleName(QStringLiteral("参照 変換元ファイル"));

    // The version group sits inside the source-file group, so its place is given within that
    // group.
    frame2_ = platform::place(new QGroupBox(QStringLiteral("変換元ファイルを作成したバージョン"), frame1_),
                              "Frame2", {360, 1680, 5775, 1455});
    option1_ = platform::place(new QRadioButton(QStringLiteral("Ver1/2シリーズ(&1)"), frame2_), "Option1",
                               {720, 360, 1815, 255});
    option2_ = platform::place(new QRadioButton(QStringLiteral("Ver.3.0/3.1シリーズ(&2)"), frame2_),
                               "Option2", {3120, 360, 2175, 255});
    // The red note warns that choosing the wrong generation may destroy the data.
    label2_ =
        platform::place(platform::wrappedLabel(
                            QStringLiteral("注意　この項目は間違えのない様に設定して下さい。"
                                           "誤った種類を選択されますと、データが破壊される場合があります。"),
                            frame2_),
                        "Label2", {240, 840, 5295, 495});
    platform::setTextColour(label2_, QColor(255, 0, 0));
    // The question the two options answer is the inner group's: said with each option,
    // where a screen reader would otherwise give the outer group's name.
    for (QRadioButton* option : {option1_, option2_})
        option->setAccessibleDescription(QStringLiteral("変換元ファイルを作成したバージョン"));

    command2_ = platform::place(new QPushButton(QStringLiteral("Ver.3.02形式に変換する (C&onvert)"), this),
                                "Command2", {2160, 4920, 3135, 375});
    command3_ = platform::place(new QPushButton(QStringLiteral("閉じる(&Close)"), this), "Command3",
                                {3000, 5520, 1695, 375});
    // Says that from Ver.3.02 files record the version that made them, so this is the last time
    // the tool is needed.
    label3_ =
        platform::place(platform::wrappedLabel(
                            QStringLiteral("Ver.3.02からはどのバージョンで作成したファイルかを記録するように"
                                           "なりましたので、ファイル変換ツールは以後バージョンアップからは"
                                           "ご利用いただく必要はありません。変換ツールをご利用頂くのは今回が"
                                           "最後です。"),
                            this),
                        "Label3", {480, 6240, 6495, 615});
    platform::setTextColour(label3_, QColor(0, 0, 128));

    // Only the six input controls take the focus, in this order.
    for (QPushButton* button : {command1_, command2_, command3_})
        button->setAutoDefault(false);
    setTabOrder(text1_, command1_);
    setTabOrder(command1_, option1_);
    setTabOrder(option1_, option2_);
    setTabOrder(option2_, command2_);
    setTabOrder(command2_, command3_);

    connect(command1_, &QPushButton::clicked, this, &DataConvertDialog::browse);
    connect(command2_, &QPushButton::clicked, this, &DataConvertDialog::convert);
    // close ends a modal exec() as a rejection.
    connect(command3_, &QPushButton::clicked, this, &DataConvertDialog::close);

    // The push buttons were made non-auto-default above, so Enter is left to this; QDialog would
    // otherwise let Enter press an auto-default button.
    platform::EnterPressesButton::installOn(this);
    // Centred last, once the fixed size is set.
    platform::centreOnScreen(*this);
}

void DataConvertDialog::browse() {
    platform::FileDialogRequest request;
    request.title = QStringLiteral("開く");
    request.filter = kSlipFileFilter;
    request.flags = platform::HideReadOnlyBox | platform::RefuseReadOnly;
    request.reportCancel = false;
    const std::optional<QString> chosen = dialogs_.openFile(request);
    // A cancelled or empty choice leaves the typed path as it was.
    if (chosen && !chosen->isEmpty())
        text1_->setText(*chosen);
}

void DataConvertDialog::convert() {
    // Neither option is checked when the window opens, so the generation reaches the converter as
    // nothing until the user picks one.
    std::optional<LegacyGeneration> generation;
    if (option1_->isChecked())
        generation = LegacyGeneration::Ver1_2;
    else if (option2_->isChecked())
        generation = LegacyGeneration::Ver3_0_3_1;
    // The path goes as typed; browsing only fills the same field.
    converter_.convert(generation, text1_->text());
}

} // namespace files
