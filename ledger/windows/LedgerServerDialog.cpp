/*
 * A dialog for the ledger server setting. It reads the stored connection string, splits it into
 * boxes through LedgerServerForm, and on OK checks it and writes it back, keeping the words the
 * boxes do not show. 接続テスト checks the same form and tries the server right away, showing the
 * answer in the announcing label. Once a non-empty server has been stored, and if offerCopyFrom
 * was called first, the dialog offers to copy the local ledger, running the copy on a worker
 * thread behind a progress window. The dialog closes only from store(), after the setting has been
 * written.
 */
#include "ledger/windows/LedgerServerDialog.h"

#include "ledger/LedgerServer.h"
#include "ledger/LedgerServerForm.h"
#include "ledger/LocalLedgerCopy.h"
#include "ledger/PgLedgerStore.h"
#include "ledger/ServerConnectionCheck.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "platform/windows/AnnouncingLabel.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace ledger {

namespace {

// name is used as the box's object name and accessible name, and box() finds the box by it.
struct Box {
    const char16_t* name;
    const char16_t* label;
    const char16_t* placeholder;
};

// The order must match the values array in the constructor; form() looks the boxes up by these
// names.
constexpr Box kBoxes[] = {
    {u"サーバー名", u"サーバー名(&H)", u"server.example.lan（空: この PC の発行履歴）"},
    {u"ポート", u"ポート(&P)", u"5432"},
    {u"データベース", u"データベース(&D)", u"perido"},
    {u"ユーザー", u"ユーザー(&U)", u"ログイン名と同じ"},
    {u"サービス名", u"サービス名(&S)", u"~/.pg_service.conf のサービス"},
};

const QString kTitle = QStringLiteral("発行履歴のサーバー");

// Runs job on a thread of its own while a progress window says what is done; the window
// answers meanwhile and no button leaves it half done.
void offThread(QWidget* parent, const QString& what, const std::function<void()>& job) {
    // QThread::create runs job on the new thread; the unique_ptr deletes the thread object when
    // this function returns.
    std::unique_ptr<QThread> thread(QThread::create(job));
    // A range of 0 to 0 shows a busy bar instead of a percentage, and an empty cancel text gives
    // no cancel button, so the job cannot be broken off.
    QProgressDialog progress(what, QString(), 0, 0, parent);
    progress.setWindowTitle(kTitle);
    progress.setWindowModality(Qt::WindowModal);
    // The progress window appears only after 300 ms, so a short job shows none.
    progress.setMinimumDuration(300);
    QEventLoop loop;
    // finished is emitted on the worker thread; with a queued connection the quit is posted to
    // this thread, and it is handled even if the thread ends before exec starts.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    // The local event loop keeps the windows painting and answering while the job runs.
    loop.exec();
    // Waits until the thread has fully ended before the unique_ptr deletes it.
    thread->wait();
}

} // namespace

LedgerServerDialog::LedgerServerDialog(platform::SettingsStore& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("発行履歴のサーバー"));
    setWindowTitle(QStringLiteral("発行履歴のサーバー"));
    // others_ keeps the parts of the stored string that have no box, so form() puts them back and
    // storing does not drop them.
    const LedgerServerForm form = LedgerServerForm::of(ledgerServerSetting(settings_));
    others_ = form.others;
    // In kBoxes order, so each box receives its own value.
    const QString values[] = {form.host, form.port, form.database, form.user, form.service};

    auto* fields = new QFormLayout;
    int index = 0;
    for (const Box& spec : kBoxes) {
        auto* edit = new QLineEdit(values[index++], this);
        edit->setObjectName(QString::fromUtf16(spec.name));
        edit->setAccessibleName(QString::fromUtf16(spec.name));
        edit->setPlaceholderText(QString::fromUtf16(spec.placeholder));
        auto* label = new QLabel(QString::fromUtf16(spec.label), this);
        label->setBuddy(edit);
        fields->addRow(label, edit);
    }
    auto* note = new QLabel(
        QStringLiteral(
            "事務所の何台かで一つの発行履歴を使うときは、PostgreSQL サーバーを指定します。"
            "すべて空にすると、この PC の発行履歴を使います。\n"
            "パスワードはここには保存しません。~/.pgpass かサービスファイルに書いてください。\n"
            "ネットワークのサーバーには TLS でつなぎ、サーバーの証明書を確かめます（sslmode=verify-full）。"
            "ほかを選ぶときは設定ファイルの ledgerserver に sslmode を書きます（ヘルプを参照）。"),
        this);
    note->setWordWrap(true);
    // Read as the problem it shows, and spoken when it appears.
    problem_ = new platform::AnnouncingLabel(this);
    problem_->setObjectName(QStringLiteral("設定の問題"));
    problem_->setAccessibleDescription(QStringLiteral("設定の問題"));
    problem_->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // OK goes to store(), which calls accept only after the setting is written, so a bad setting
    // keeps the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { store(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Tried before it is stored, so a wrong server is found here and not at the next issue.
    QPushButton* test = buttons->addButton(QStringLiteral("接続テスト(&T)"), QDialogButtonBox::ActionRole);
    test->setObjectName(QStringLiteral("接続テスト"));
    test->setAccessibleName(QStringLiteral("接続テスト"));
    // The button does not become the default when it has focus, so Enter still goes to OK.
    test->setAutoDefault(false);
    connect(test, &QPushButton::clicked, this, [this] { testConnection(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(fields);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    // Sets only the width and keeps the height the layout gave.
    resize(560, height());
}

QLineEdit* LedgerServerDialog::box(const QString& objectName) const {
    // Returns null for a name no box has; form() depends on the names in kBoxes.
    return findChild<QLineEdit*>(objectName);
}

LedgerServerForm LedgerServerDialog::form() const {
    LedgerServerForm form;
    form.host = box(QStringLiteral("サーバー名"))->text();
    form.port = box(QStringLiteral("ポート"))->text();
    form.database = box(QStringLiteral("データベース"))->text();
    form.user = box(QStringLiteral("ユーザー"))->text();
    form.service = box(QStringLiteral("サービス名"))->text();
    form.others = others_;
    return form;
}

void LedgerServerDialog::testConnection() {
    const LedgerServerForm form = this->form();
    // Problems in the form are reported first, without trying any server.
    if (const QString problem = form.problem(); !problem.isEmpty()) {
        problem_->announce(problem);
        return;
    }
    // An empty connection string means the local ledger, so there is nothing to test.
    if (form.connection().isEmpty()) {
        problem_->announce(
            QStringLiteral("すべて空なので、この PC の発行履歴を使います（サーバーには接続しません）。"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The check runs on the calling thread, so the wait cursor is the only sign of progress until
    // it returns; the label then shows either the server's answer or the reason it failed.
    const platform::Result<QString> tried = checkServerConnection(form.connection());
    QApplication::restoreOverrideCursor();
    problem_->announce(tried ? *tried : tried.reason());
}

// Only remembers the prompter and the path; the offer itself is made by store() once a server is
// written.
void LedgerServerDialog::offerCopyFrom(platform::Prompter& prompter, const QString& localLedger) {
    prompter_ = &prompter;
    localLedger_ = localLedger;
}

// Called only when prompter_ is set, which store() checks first.
void LedgerServerDialog::offerCopy(const QString& connection) {
    // Said to the user on the way, whatever becomes of it; the setting stands either way.
    (void)offerLocalCopy(
        *prompter_,
        [this](const QString& what, const std::function<void()>& job) { offThread(this, what, job); },
        connection, localLedger_);
}

// A stored setting must pass three checks in order: the form's own problem, then serverParameters
// on a non-empty string, then the write. The first failure is shown and the dialog stays open.
void LedgerServerDialog::store() {
    const LedgerServerForm form = this->form();
    QString problem = form.problem();
    const QString connection = form.connection();
    // An empty connection string skips the parameter check and is written as is, selecting the
    // local ledger.
    if (problem.isEmpty() && !connection.isEmpty()) {
        const platform::Result<ServerParameters> checked = serverParameters(connection);
        if (!checked)
            problem = checked.reason();
    }
    if (problem.isEmpty()) {
        const platform::SettingsWriteResult written = settings_.write(
            platform::kSettingsApplication, platform::kSettingsSection, kLedgerServerKey, connection);
        if (written.ok) {
            // The copy is offered before accept while the dialog is still open, so the progress
            // window has its parent; no copy is offered when switching to the local ledger.
            if (prompter_ && !connection.isEmpty())
                offerCopy(connection);
            accept();
            return;
        }
        // The message names the settings file and the write's reason so the user can find it.
        problem = QStringLiteral("設定を保存できません（") + written.file + QStringLiteral(": ") +
                  written.reason + QStringLiteral("）");
    }
    problem_->announce(problem);
}

} // namespace ledger
