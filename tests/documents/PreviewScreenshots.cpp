// Not a test: grabs the document windows offscreen into PNG files for a look next to
// their layout tables. Usage: preview_screenshots <folder>
#include "calc/SlipCalculator.h"
#include "documents/windows/ColourWindow.h"
#include "documents/windows/ItemisedPreviewWindow.h"
#include "documents/windows/PreviewOpener.h"
#include "documents/windows/PrintSelectWindow.h"
#include "documents/windows/ReceiptWindow.h"
#include "documents/windows/VoucherWindow.h"
#include "platform/LayoutFonts.h"
#include "slip/SlipSession.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrinterService.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <cstdio>

using slip::SlipField;

int main(int argc, char** argv) {
    // The offscreen platform is only a default, so a caller's own choice wins. It has to be set
    // before QApplication is constructed, because the platform plugin is picked there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The argument count is checked after QApplication has taken out the options Qt itself
    // recognises.
    if (argc != 2) {
        std::fprintf(stderr, "usage: preview_screenshots <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // The layout fonts are registered before the application font names one of their families.
    platform::registerLayoutFonts();
    application.setFont(QFont(QStringLiteral("IPAPGothic"), 9));

    // Settings live in memory and prompts, printers and file dialogs are scripted, so grabbing the
    // windows reaches no real device or dialog.
    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrompter prompter;
    testsupport::ScriptedPrinterService printers;
    testsupport::ScriptedFileDialogs dialogs;
    // The invoice colour is written before the session is built and loaded.
    settings.write("perido", "setting", "Seikyu_Color", "16711680"); // invoices in blue
    slip::SlipSession session(prompter, settings);
    // Loads with an empty path; the fields are then filled by hand below.
    session.load(QString());
    slip::Slip& slip = session.slip();
    slip.setText(SlipField::年, "2026");
    slip.setText(SlipField::月, "5");
    slip.setText(SlipField::日, "4");
    slip.setText(SlipField::伝票番号, "A-0123");
    slip.setText(SlipField::発行先, "株式会社一番商事");
    slip.setText(SlipField::敬称, "御中");
    slip.setText(SlipField::書類種別, "納品兼請求書");
    slip.setText(SlipField::コメント,
                 "毎度お引き立てを賜りありがとうございます。下記のとおりご案内申し上げます。");
    slip.setText(SlipField::発行会社, "ペリド商店");
    slip.setText(SlipField::住所1, "東京都千代田区一番町1-1");
    slip.setText(SlipField::住所2, "ペリドビル3階");
    slip.setText(SlipField::担当, "山田太郎");
    slip.setText(SlipField::備考1, "お振込手数料は貴社ご負担にてお願いいたします。");
    slip.setText(slip::名称(1), "コピー用紙 A4");
    slip.setText(slip::数量(1), "3");
    slip.setText(slip::単価(1), "1200");
    slip.setText(slip::名称(2), "ボールペン");
    slip.setText(slip::数量(2), "2.5");
    slip.setText(slip::単価(2), "abc");
    slip.setCheck(2, true);
    // The amounts as the user would see them.
    calc::SlipCalculator(slip, session.vars(), prompter).計算開始処理();

    documents::PreviewContext context{session, printers, dialogs};
    // The window is shown and events are processed before the grab so that it is laid out and
    // painted. Each saved path is printed on its own line.
    const auto save = [&](QWidget& window, const QString& name) {
        window.show();
        QApplication::processEvents();
        const QString path = folder.filePath(name + ".png");
        window.grab().save(path);
        std::printf("%s\n", qPrintable(path));
    };
    // Each window lives only for one pass of the loop, so only one itemised preview exists at a
    // time.
    for (documents::DocumentKind kind :
         {documents::DocumentKind::Invoice, documents::DocumentKind::DeliveryNote,
          documents::DocumentKind::Quotation, documents::DocumentKind::FreeForm}) {
        documents::ItemisedPreviewWindow window(kind, context);
        save(window, window.objectName());
    }
    {
        // The proviso is set before the receipt window is built so that the window shows it.
        slip.setText(SlipField::但し, "但し、お品代として");
        documents::ReceiptWindow receipt(context);
        save(receipt, receipt.objectName());
        // This colour is written after the receipt has been grabbed and before either voucher
        // window is built.
        settings.write("perido", "setting", "shukin_Color", "49152"); // payment slips in green
        for (documents::DocumentKind kind :
             {documents::DocumentKind::DepositSlip, documents::DocumentKind::PaymentSlip}) {
            documents::VoucherWindow window(kind, context);
            save(window, window.objectName());
        }
    }
    // The opener is declared before the selection window that takes it, so it is destroyed after
    // that window.
    documents::PreviewOpener opener(context);
    documents::PrintSelectWindow select(opener);
    save(select, "PrintSelect");
    documents::ColourWindow colours(session);
    save(colours, "Color_Mod1");
    return 0;
}
