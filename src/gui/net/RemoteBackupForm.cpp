/*
 * Dialog that leads the user from login, through a code sent by e-mail when the account still
 * needs one, to saving, listing, deleting and restoring archives on a server. Each request uses a
 * client built on the spot from the e-mail and password fields, so those must still hold the login
 * when a later button is pressed. Requests answered by a Reply go through run, which reports their
 * failures; listing and downloading return other types and do the same steps themselves.
 * showPanels switches between the stages, and two callbacks set by the caller make and restore the
 * archive.
 */
#include "gui/net/RemoteBackupForm.h"

#include "gui/widgets/Dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Auto-default is turned off so that Enter in a text field does not click one of the buttons, such
// as the one that deletes.
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

RemoteBackupForm::RemoteBackupForm(RemoteBackupClient::Config config, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_config(std::move(config)), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TNetF"));
    setWindowTitle(QStringLiteral("Copie / Recupereaza date la Distanta"));
    auto* layout = new QVBoxLayout(this);

    auto* loginPanel = new QWidget(this);
    auto* form = new QFormLayout(loginPanel);
    form->addRow(new QLabel(QStringLiteral("Contul dvs.:"), loginPanel));
    m_email = new QLineEdit(loginPanel);
    m_email->setObjectName(QStringLiteral("Email"));
    m_email->setMaxLength(100);
    form->addRow(QStringLiteral("E-mail"), m_email);
    m_password = new QLineEdit(loginPanel);
    m_password->setObjectName(QStringLiteral("Pass"));
    m_password->setMaxLength(40);
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Parola"), m_password);
    m_remember = new QCheckBox(QStringLiteral("Memoreaza-mi datele"), loginPanel);
    m_remember->setObjectName(QStringLiteral("MemoCheck"));
    form->addRow(m_remember);
    m_loginButton = button(QStringLiteral("Conectare la cont"), "LoginB", loginPanel);
    m_sendPasswordButton = button(QStringLiteral("Trimte-mi parola pe email !"), "SendPassB", loginPanel);
    // Offered only after the server has rejected a password: run shows it, login and sendPassword
    // hide it again.
    m_sendPasswordButton->hide();
    form->addRow(m_loginButton);
    form->addRow(m_sendPasswordButton);
    layout->addWidget(loginPanel);

    m_codePanel = new QWidget(this);
    auto* code = new QFormLayout(m_codePanel);
    code->addRow(new QLabel(QStringLiteral("V-am trimis pe E-mail un cod de verificare!"), m_codePanel));
    m_code = new QLineEdit(m_codePanel);
    m_code->setObjectName(QStringLiteral("CodConf"));
    m_code->setMaxLength(8);
    code->addRow(QStringLiteral("Cod de verificare primit pe e-mail"), m_code);
    auto* checkButton = button(QStringLiteral("Verifica Codul din e-mail"), "CheckCodB", m_codePanel);
    code->addRow(checkButton);
    layout->addWidget(m_codePanel);

    m_actionsPanel = new QWidget(this);
    auto* actions = new QVBoxLayout(m_actionsPanel);
    m_createdLabel = new QLabel(m_actionsPanel);
    m_createdLabel->setObjectName(QStringLiteral("DataInL"));
    actions->addWidget(m_createdLabel);
    // This button and the next are not kept in members; showPanels finds them by object name, so a
    // name changed here must be changed there too.
    auto* saveButton = button(QStringLiteral("Salveaza o copie a datelor"), "SaveBut", m_actionsPanel);
    auto* loadButton = button(QStringLiteral("Incarca o salvare anterioara"), "LoadBut", m_actionsPanel);
    // The observations of the next upload, kept with it on the server.
    m_observations = new QLineEdit(m_actionsPanel);
    m_observations->setObjectName(QStringLiteral("ObsEdit"));
    m_observations->setMaxLength(RemoteBackupClient::maxObservations);
    m_observations->setPlaceholderText(QStringLiteral("Observatii"));
    actions->addWidget(m_observations);
    actions->addWidget(saveButton);
    actions->addWidget(loadButton);
    layout->addWidget(m_actionsPanel);

    m_listPanel = new QWidget(this);
    auto* list = new QVBoxLayout(m_listPanel);
    m_grid = new QTableWidget(0, 3, m_listPanel);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Ora"), QStringLiteral("Observatii")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    list->addWidget(m_grid);
    auto* row = new QHBoxLayout;
    m_loadSelectedButton = button(QStringLiteral("Incarca datele in program"), "LoadSB", m_listPanel);
    m_deleteButton = button(QStringLiteral("Sterge salvarea"), "DelSB", m_listPanel);
    auto* backButton = button(QStringLiteral("Inapoi"), "BackBut", m_listPanel);
    row->addWidget(m_loadSelectedButton);
    row->addWidget(m_deleteButton);
    row->addWidget(backButton);
    list->addLayout(row);
    layout->addWidget(m_listPanel);

    connect(m_loginButton, &QPushButton::clicked, this, &RemoteBackupForm::login);
    connect(m_sendPasswordButton, &QPushButton::clicked, this, &RemoteBackupForm::sendPassword);
    connect(checkButton, &QPushButton::clicked, this, &RemoteBackupForm::checkCode);
    connect(saveButton, &QPushButton::clicked, this, &RemoteBackupForm::upload);
    connect(loadButton, &QPushButton::clicked, this, &RemoteBackupForm::showList);
    connect(m_deleteButton, &QPushButton::clicked, this, &RemoteBackupForm::deleteSelected);
    connect(m_loadSelectedButton, &QPushButton::clicked, this, &RemoteBackupForm::downloadSelected);
    // Going back only switches panels; no request is sent.
    connect(backButton, &QPushButton::clicked, this, [this] { showPanels(false, true, false); });
    // Only the login part is visible until login succeeds.
    showPanels(false, false, false);
}

void RemoteBackupForm::showPanels(bool code, bool actions, bool list)
{
    m_codePanel->setVisible(code);
    // The panel stays up in the code and list stages as well, so the creation date remains in
    // view; the controls used for saving and loading are hidden one by one below. After a login
    // that needs a code, for instance, the user sees the code panel and the date, but no save
    // button.
    m_actionsPanel->setVisible(actions || list || code);
    m_actionsPanel->findChild<QPushButton*>(QStringLiteral("SaveBut"))->setVisible(actions);
    m_actionsPanel->findChild<QPushButton*>(QStringLiteral("LoadBut"))->setVisible(actions);
    m_observations->setVisible(actions);
    m_listPanel->setVisible(list);
    adjustSize();
}

RemoteBackupClient RemoteBackupForm::client() const
{
    // Nothing of the login is cached, so a field edited after login takes effect in the next
    // request.
    return RemoteBackupClient(m_config, m_email->text(), m_password->text());
}

// True means that the server answered and did not reject the password; other refusals, such as
// codeUnconfirmed, are left to the caller to read in the reply. The reply pointer may be null, and
// its target is left untouched on failure.
bool RemoteBackupForm::run(const std::function<Result<RemoteBackupClient::Reply>(RemoteBackupClient&)>& request,
                           RemoteBackupClient::Reply* reply)
{
    RemoteBackupClient c = client();
    // Keeps a second click from starting another request if events are handled while this one
    // waits.
    setEnabled(false);
    const Result<RemoteBackupClient::Reply> r = request(c);
    // Usable again whatever happened.
    setEnabled(true);
    if (!r) {
        m_dialogs.mesaj(QStringLiteral("Transmitere date"), QStringLiteral("\r") + r.error(), Dialogs::OK,
                        Dialogs::Error);
        return false;
    }
    // A rejected password arrives inside a successful result, so it needs its own test after the
    // one for failed requests.
    if (r.value().passwordRejected) {
        m_sendPasswordButton->show();
        m_dialogs.mesaj(QStringLiteral("Conectare la server"), QStringLiteral("\rParola este incorecta!"), Dialogs::OK,
                        Dialogs::Error);
        return false;
    }
    // The server's messages are shown before the caller gets the reply, hence before it switches
    // panels.
    showMessages(r.value());
    if (reply)
        *reply = r.value();
    return true;
}

void RemoteBackupForm::showMessages(const RemoteBackupClient::Reply& reply)
{
    for (const QString& m : reply.messages)
        m_dialogs.mesaj(QStringLiteral("Mesaj de la Server"), QStringLiteral("\r") + m, Dialogs::OK,
                        Dialogs::Information);
}

void RemoteBackupForm::login()
{
    // The upper-case text is written back to the field because client reads the password from
    // there: "abc1" is checked, and later sent, as "ABC1".
    m_password->setText(m_password->text().toUpper());
    // The fields are checked before anything is sent. The start of the error text decides which
    // field is pointed at, so the wording of checkLogin matters here: "Email" leads to the e-mail
    // field, anything else to the password.
    if (Status s = RemoteBackupClient::checkLogin(m_email->text(), m_password->text()); !s) {
        m_dialogs.showProblem(s.error(), s.error().startsWith(QLatin1String("Email")) ? m_email : m_password);
        return;
    }
    // Replaces a code left in the field by an earlier login.
    m_code->setText(QStringLiteral("0"));
    m_sendPasswordButton->hide();
    RemoteBackupClient::Reply reply;
    // Asking for the account's information serves as the login; on failure the panels stay as they
    // were.
    if (!run([](RemoteBackupClient& c) { return c.info(); }, &reply))
        return;
    m_createdLabel->setText(QStringLiteral("Data crearii: ") + reply.dateIn);
    // The two flags are opposites: an unconfirmed account gets the code panel, a confirmed one the
    // save and load buttons.
    showPanels(reply.codeUnconfirmed, !reply.codeUnconfirmed, false);
}

void RemoteBackupForm::checkCode()
{
    if (m_code->text().trimmed().size() >= 7) {
        m_dialogs.showProblem(QStringLiteral("Cod incorect!"), m_code);
        return;
    }
    RemoteBackupClient::Reply reply;
    const QString code = m_code->text();
    if (!run([&](RemoteBackupClient& c) { return c.checkCode(code); }, &reply))
        return;
    // A wrong code is still a successful request, so run returns true and the refusal is reported
    // here. The code panel stays open for another try.
    if (reply.codeUnconfirmed) {
        m_dialogs.mesaj(QStringLiteral("Verificare Cod"), QStringLiteral("\rCodul introdus este incorect!"),
                        Dialogs::OK, Dialogs::Error);
        return;
    }
    showPanels(false, true, false);
}

void RemoteBackupForm::sendPassword()
{
    // Hidden before the request, because run shows it again if the reply rejects the password.
    m_sendPasswordButton->hide();
    (void)run([](RemoteBackupClient& c) { return c.emailPassword(); }, nullptr);
}

void RemoteBackupForm::upload()
{
    const QString archive = QDir(m_config.tempFolder).filePath(QStringLiteral("Srv"));
    // The archive has a fixed name, so a file left by an earlier attempt must go first, or it
    // could be taken for the new one. If it cannot be removed, nothing is sent.
    if (QFile::exists(archive) && !QFile::remove(archive)) {
        m_dialogs.mesaj(QStringLiteral("Salvare pe server"), QStringLiteral("\rSalvarea nu s-a facut!"), Dialogs::OK,
                        Dialogs::Error);
        return;
    }
    const QString observations = m_observations->text();
    // The tests run in order and stop at the first failure: no callback, no archive made, request
    // failed. In the last case run has already shown the reason, and the general message follows
    // it.
    if (!archiveFolder || !archiveFolder(archive)
        || !run([&](RemoteBackupClient& c) { return c.upload(archive, observations); }, nullptr)) {
        m_dialogs.mesaj(QStringLiteral("Salvare pe server"), QStringLiteral("\rSalvarea nu s-a facut!"), Dialogs::OK,
                        Dialogs::Error);
        QFile::remove(archive);
        return;
    }
    // The local archive is removed after success and failure alike, but the observations are
    // cleared only after success, so a retry keeps the text.
    QFile::remove(archive);
    m_observations->clear();
}

void RemoteBackupForm::showList()
{
    // The result is a list of archives, not a Reply, so run cannot be used; disabling, enabling
    // and error reporting are repeated here.
    RemoteBackupClient c = client();
    setEnabled(false);
    const auto archives = c.list();
    setEnabled(true);
    if (!archives) {
        m_dialogs.mesaj(QStringLiteral("Transmitere date"), QStringLiteral("\r") + archives.error(), Dialogs::OK,
                        Dialogs::Error);
        return;
    }
    // Old rows are dropped only once the new list has arrived.
    m_grid->setRowCount(0);
    for (const RemoteBackupClient::StoredArchive& a : archives.value()) {
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        auto* date = new QTableWidgetItem(a.uploaded.toString(QStringLiteral("dd.MM.yyyy")));
        // The server's id travels unseen in the date cell, where selectedId looks for it.
        date->setData(Qt::UserRole, a.id);
        m_grid->setItem(row, 0, date);
        m_grid->setItem(row, 1, new QTableWidgetItem(a.uploaded.toString(QStringLiteral("HH:mm:ss"))));
        m_grid->setItem(row, 2, new QTableWidgetItem(a.observations));
    }
    // The last row is preselected, row 2 of three archives for example. An empty list has nothing
    // to select, and both buttons that need a selection are disabled below.
    if (m_grid->rowCount() > 0)
        m_grid->selectRow(m_grid->rowCount() - 1);
    m_deleteButton->setEnabled(m_grid->rowCount() > 0);
    m_loadSelectedButton->setEnabled(m_grid->rowCount() > 0);
    showPanels(false, false, true);
}

int RemoteBackupForm::selectedId() const
{
    // Without a current row the cell is null and the result is 0, which deleteSelected and
    // downloadSelected take as no selection.
    const QTableWidgetItem* item = m_grid->item(m_grid->currentRow(), 0);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void RemoteBackupForm::deleteSelected()
{
    const int id = selectedId();
    // The id is tested first, so no question is asked when nothing is selected.
    if (id == 0
        || m_dialogs.mesaj(QStringLiteral("Stergere Salvare"),
                           QStringLiteral("\rDoriti sa stergeti salvarea selectata?"), Dialogs::DaNu, Dialogs::Warning)
               != Dialogs::AnswerYes)
        return;
    // The list is fetched again rather than the row removed, so the grid shows what the server now
    // holds.
    if (run([id](RemoteBackupClient& c) { return c.remove(id); }, nullptr))
        showList();
}

void RemoteBackupForm::downloadSelected()
{
    const int id = selectedId();
    if (id == 0
        || m_dialogs.mesaj(QStringLiteral("Incarcare date"),
                           QStringLiteral("\rDoriti sa inlocuim datele cu cele din Salvarea selectata?"), Dialogs::DaNu,
                           Dialogs::Warning)
               != Dialogs::AnswerYes)
        return;
    RemoteBackupClient c = client();
    setEnabled(false);
    const Result<QString> archive = c.download(id);
    setEnabled(true);
    if (!archive) {
        m_dialogs.mesaj(QStringLiteral("Transmitere date"), QStringLiteral("\r") + archive.error(), Dialogs::OK,
                        Dialogs::Error);
        return;
    }
    // A missing callback counts as a failed restore with no text of its own.
    const Status restored = restoreArchive ? restoreArchive(archive.value()) : Status::failure(QString());
    // The downloaded file is removed whether or not the restore worked, so restoreArchive must
    // have finished with it when it returns.
    QFile::remove(archive.value());
    if (!restored) {
        m_dialogs.mesaj(QStringLiteral("Incarcare date"), QStringLiteral("\rRestaurare esuata!\r") + restored.error(),
                        Dialogs::OK, Dialogs::Error);
        return;
    }
    // Reached only after a successful restore, so this result tells the caller that the data was
    // replaced.
    done(QDialog::Accepted);
}
