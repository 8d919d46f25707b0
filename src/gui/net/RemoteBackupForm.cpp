/*
 * Drives a modal dialog for a remote account, showing and hiding panels as the session goes from
 * login, through a code check when the server asks for it, to the actions and the list of
 * archives. Each request builds a new client from the e-mail and password boxes, so these hold the
 * session's login even while their panel is hidden. run handles the requests that answer with a
 * Reply; showList and downloadSelected do the same busy and error steps for their own result
 * types. The callbacks and setRememberedLogin should be set before openRemote, which blocks until
 * the form closes.
 */
#include "gui/net/RemoteBackupForm.h"

#include "core/Settings.h"
#include "core/TextOps.h"
#include "gui/widgets/CapitalsValidator.h"
#include "gui/widgets/Dialogs.h"
#include "net/RemoteExchange.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

RemoteBackupForm::RemoteBackupForm(RemoteBackupClient::Config config, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_config(std::move(config)), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TNetF"));
    setWindowTitle(QStringLiteral("Copie / Recupereaza date la Distanta"));
    auto* layout = new QVBoxLayout(this);

    m_loginPanel = new QWidget(this);
    auto* form = new QFormLayout(m_loginPanel);
    form->addRow(new QLabel(QStringLiteral("Contul dvs.:"), m_loginPanel));
    m_email = new QLineEdit(m_loginPanel);
    m_email->setObjectName(QStringLiteral("Email"));
    m_email->setMaxLength(100);
    m_email->setMinimumWidth(260);
    form->addRow(QStringLiteral("E-mail"), m_email);
    m_password = new QLineEdit(m_loginPanel);
    m_password->setObjectName(QStringLiteral("Pass"));
    m_password->setMaxLength(40);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setValidator(new CapitalsValidator(m_password));
    form->addRow(QStringLiteral("Parola"), m_password);
    m_remember = new QCheckBox(QStringLiteral("Memoreaza-mi datele"), m_loginPanel);
    m_remember->setObjectName(QStringLiteral("MemoCheck"));
    form->addRow(m_remember);
    m_loginButton = button(QStringLiteral("Conectare la cont"), "LoginB", m_loginPanel);
    m_sendPasswordButton = button(QStringLiteral("Trimte-mi parola pe email !"), "SendPassB", m_loginPanel);
    // Offered only after the server has refused the password; run shows it then.
    m_sendPasswordButton->hide();
    form->addRow(m_loginButton);
    form->addRow(m_sendPasswordButton);
    layout->addWidget(m_loginPanel);

    m_codePanel = new QWidget(this);
    auto* code = new QFormLayout(m_codePanel);
    code->addRow(new QLabel(QStringLiteral("V-am trimis pe E-mail un cod de verificare!"), m_codePanel));
    m_code = new QLineEdit(m_codePanel);
    m_code->setObjectName(QStringLiteral("CodConf"));
    m_code->setMaxLength(8);
    // Digits only; the empty text also matches, so the box can be cleared while typing.
    m_code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_code));
    code->addRow(QStringLiteral("Cod de verificare primit pe e-mail"), m_code);
    m_checkCodeButton = button(QStringLiteral("Verifica Codul din e-mail"), "CheckCodB", m_codePanel);
    code->addRow(m_checkCodeButton);
    layout->addWidget(m_codePanel);

    m_accountPanel = new QWidget(this);
    auto* account = new QFormLayout(m_accountPanel);
    account->addRow(new QLabel(QStringLiteral("Contul dvs."), m_accountPanel));
    m_accountEmail = new QLabel(m_accountPanel);
    m_accountEmail->setObjectName(QStringLiteral("EmailL"));
    account->addRow(QStringLiteral("E-mail"), m_accountEmail);
    // A fixed text of eight asterisks: it shows neither the password nor its length.
    account->addRow(QStringLiteral("Parola"), new QLabel(QStringLiteral("********"), m_accountPanel));
    m_createdLabel = new QLabel(m_accountPanel);
    m_createdLabel->setObjectName(QStringLiteral("DataInL"));
    account->addRow(QStringLiteral("Data crearii"), m_createdLabel);
    auto* changeButton = button(QStringLiteral("Schimba Parola"), "PassChangeB", m_accountPanel);
    account->addRow(changeButton);
    layout->addWidget(m_accountPanel);

    m_actionsPanel = new QWidget(this);
    auto* actions = new QVBoxLayout(m_actionsPanel);
    m_saveButton = button(QStringLiteral("Salveaza o copie a datelor"), "SaveBut", m_actionsPanel);
    auto* loadButton = button(QStringLiteral("Incarca o salvare anterioara"), "LoadBut", m_actionsPanel);
    for (QPushButton* b : {m_saveButton, loadButton}) {
        b->setMinimumHeight(36);
        actions->addWidget(b);
    }
    layout->addWidget(m_actionsPanel);

    m_listPanel = new QWidget(this);
    auto* list = new QVBoxLayout(m_listPanel);
    m_grid = new QTableWidget(0, 3, m_listPanel);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Ora"), QStringLiteral("Observatii")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The rows are only a view of the server's list, so typing in a cell must not change them.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumSize(480, 200);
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

    // Added below the others while an exchange runs.
    m_progressPanel = new QWidget(this);
    m_progressPanel->setObjectName(QStringLiteral("ProgressPanel"));
    auto* progress = new QVBoxLayout(m_progressPanel);
    m_progressLabel = new QLabel(m_progressPanel);
    m_progressLabel->setObjectName(QStringLiteral("ProgressLabel"));
    m_progressBar = new QProgressBar(m_progressPanel);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    // The bar works in percent because its range is int, while an exchange reports its sizes as
    // qint64; follow does the conversion.
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(false);
    progress->addWidget(m_progressLabel);
    progress->addWidget(m_progressBar);
    layout->addWidget(m_progressPanel);

    connect(m_loginButton, &QPushButton::clicked, this, &RemoteBackupForm::login);
    connect(m_sendPasswordButton, &QPushButton::clicked, this, &RemoteBackupForm::sendPassword);
    connect(m_checkCodeButton, &QPushButton::clicked, this, &RemoteBackupForm::checkCode);
    connect(changeButton, &QPushButton::clicked, this, &RemoteBackupForm::changePassword);
    connect(m_saveButton, &QPushButton::clicked, this, &RemoteBackupForm::upload);
    connect(loadButton, &QPushButton::clicked, this, &RemoteBackupForm::showList);
    connect(m_deleteButton, &QPushButton::clicked, this, &RemoteBackupForm::deleteSelected);
    connect(m_loadSelectedButton, &QPushButton::clicked, this, &RemoteBackupForm::downloadSelected);
    connect(backButton, &QPushButton::clicked, this, &RemoteBackupForm::leaveList);
    // The resting state: no progress panel, controls on and only the login panel visible.
    // openRemote sets it again at each opening.
    setBusy(false);
    showPanels(true, false, false, false);
}

// The settings are kept as a pointer and not owned, so they must outlive their use here; the
// memory is copied. With a null pointer, openRemote and login skip everything about remembering.
void RemoteBackupForm::setRememberedLogin(Settings* settings, const RememberedLogin& memory)
{
    m_settings = settings;
    m_memory = memory;
}

// The same form object can be opened again, so whatever the last session left behind is reset
// first: the file to send, the replaced flag, the send-password button, the rows and the login
// boxes.
int RemoteBackupForm::openRemote(const QString& fileToSend)
{
    m_fileToSend = fileToSend;
    m_dataReplaced = false;
    m_sendPasswordButton->hide();
    m_grid->setRowCount(0);
    RememberedLogin::Login remembered;
    if (m_settings && m_memory) {
        const Result<RememberedLogin::Login> r = m_memory->atOpening(*m_settings);
        // A value that cannot be read any more (another user's key) only leaves the boxes empty.
        if (r)
            remembered = r.value();
        // The box is ticked only when the stored login could be read and has an e-mail. A failed
        // read therefore opens with it unticked, the same as when nothing was remembered.
        m_remember->setChecked(r && !remembered.email.isEmpty());
    } else {
        m_remember->setChecked(false);
    }
    m_email->setText(remembered.email);
    m_password->setText(remembered.password);
    setBusy(false);
    showPanels(true, false, false, false);
    m_email->setFocus();
    const int result = exec();
    // exec returns however the form was closed, so the rows and the temporary table are cleared
    // here for every way out, not just for the "Inapoi" button.
    m_grid->setRowCount(0);
    QFile::remove(QDir(m_config.tempFolder).filePath(QStringLiteral("Stoc.dbf")));
    return result;
}

// Escape and the window's close button arrive here through QDialog. m_exchange is a QPointer that
// becomes null when the exchange is destroyed, so stop is called only on a live one. The request
// that was running still returns to its caller afterwards, with the form already hidden; that is
// why the error paths for failed requests test isVisible before they show a message.
void RemoteBackupForm::reject()
{
    // Closing the form during an exchange ends it ("Oprire fortata.").
    if (m_exchange)
        m_exchange->stop();
    QDialog::reject();
}

// The callers here pass exactly one true, for the stage the session has reached. The account panel
// has no flag of its own and follows from the others.
void RemoteBackupForm::showPanels(bool login, bool code, bool actions, bool list)
{
    m_loginPanel->setVisible(login);
    m_codePanel->setVisible(code);
    // The account data is shown at every stage after the login: (false, true, false, false) gives
    // the code panel with the account panel, while (true, false, false, false) gives the login
    // panel alone.
    m_accountPanel->setVisible(!login || code || actions || list);
    m_actionsPanel->setVisible(actions);
    m_listPanel->setVisible(list);
    // Enter in a box presses its panel's button; the focus goes where the clerk goes on.
    m_loginButton->setDefault(login);
    // Login wins if both flags are set, so two buttons never compete for Enter.
    m_checkCodeButton->setDefault(!login && code);
    // The login stage has no branch here, because openRemote puts the focus in the e-mail box
    // itself.
    if (code) {
        m_code->setFocus();
        m_code->selectAll();
    } else if (actions) {
        m_saveButton->setFocus();
    } else if (list) {
        m_grid->setFocus();
    }
    // Hidden panels take no room in the layout, so the window is fitted again to those that
    // remain.
    adjustSize();
}

void RemoteBackupForm::setBusy(bool busy)
{
    // The controls stay off until the exchange ends, also when it fails; the form
    // itself stays enabled so that closing it can stop the exchange.
    for (QWidget* panel : {m_loginPanel, m_codePanel, m_accountPanel, m_actionsPanel, m_listPanel})
        panel->setEnabled(!busy);
    // Label and bar are reset only at the start, so an exchange never begins with the figures of
    // the one before; at the end the panel is simply hidden.
    if (busy) {
        m_progressLabel->setText(QStringLiteral("Verific conexiunea..."));
        m_progressBar->setValue(0);
    }
    m_progressPanel->setVisible(busy);
    adjustSize();
}

void RemoteBackupForm::follow(RemoteExchange& exchange)
{
    // Remembered so that reject can stop the exchange that is running. Nothing clears it by hand,
    // since the QPointer does that when the exchange dies.
    m_exchange = &exchange;
    // With the form as context object, Qt drops the connection when either side is destroyed, so
    // no disconnect is needed.
    connect(&exchange, &RemoteExchange::progress, this, [this](const QString& label, qint64 value, qint64 maximum) {
        m_progressLabel->setText(label);
        // Multiplied before dividing, since the integer quotient alone would stay 0 until the end:
        // 512 of 2048 gives 51200 / 2048 = 25. A maximum of 0 or less leaves the bar at 0 and
        // avoids a division by zero.
        m_progressBar->setValue(maximum > 0 ? int(value * 100 / maximum) : 0);
    });
}

// The boxes are read at the moment of the call, so a password put there by changePassword counts
// from the next request on. The observer passes the client's exchanges to follow, which links them
// to the progress bar and to reject.
RemoteBackupClient RemoteBackupForm::client()
{
    RemoteBackupClient c(m_config, m_email->text(), m_password->text());
    c.setExchangeObserver([this](RemoteExchange& exchange) { follow(exchange); });
    return c;
}

// There are three outcomes: a failed request and a refused password are shown here and give false;
// any other reply has its messages shown, is copied to the caller and gives true. True does not
// mean that the account is confirmed, so login and checkCode still look at codeUnconfirmed. reply
// may be null when the caller needs only the outcome.
bool RemoteBackupForm::run(const std::function<Result<RemoteBackupClient::Reply>(RemoteBackupClient&)>& request,
                           RemoteBackupClient::Reply* reply)
{
    RemoteBackupClient c = client();
    setBusy(true);
    const Result<RemoteBackupClient::Reply> r = request(c);
    // Released before the result is looked at, so every return below leaves the controls usable.
    setBusy(false);
    if (!r) {
        // Closing the form stopped it: nobody is waiting for the reason.
        if (isVisible())
            m_dialogs.mesaj(QStringLiteral("Transmitere date"), QStringLiteral("\r") + r.error(), Dialogs::OK,
                            Dialogs::Error);
        return false;
    }
    // The request itself went through, but the account refused the password, so the offer to
    // e-mail it appears on the login panel.
    if (r.value().passwordRejected) {
        m_sendPasswordButton->show();
        m_dialogs.mesaj(QStringLiteral("Conectare la server"), QStringLiteral("\rParola este incorecta!"), Dialogs::OK,
                        Dialogs::Error);
        return false;
    }
    showMessages(r.value());
    if (reply)
        *reply = r.value();
    return true;
}

// One box for each message, in the order of the reply; a reply without messages shows nothing.
void RemoteBackupForm::showMessages(const RemoteBackupClient::Reply& reply)
{
    for (const QString& m : reply.messages)
        m_dialogs.mesaj(QStringLiteral("Mesaj de la Server"), QStringLiteral("\r") + m, Dialogs::OK,
                        Dialogs::Information);
}

void RemoteBackupForm::login()
{
    // The cleaned values go back into the boxes, because client reads them from there for this and
    // later requests.
    m_email->setText(TextOps::cleanText(m_email->text()));
    m_password->setText(TextOps::cleanText(m_password->text()).toUpper());
    if (Status s = RemoteBackupClient::checkLogin(m_email->text(), m_password->text()); !s) {
        // The start of the error text decides which box gets the blame: "Email" means the e-mail
        // box, anything else the password box. Changing the wording in checkLogin can therefore
        // move the focus to the wrong box.
        m_dialogs.showProblem(s.error(), s.error().startsWith(QLatin1String("Email")) ? m_email : m_password);
        return;
    }
    // The choice is stored before the server has answered, so a login that is refused later has
    // already been remembered. A failure to store is shown but does not stop the login.
    if (m_settings && m_memory) {
        if (Status s = m_memory->atLogin(*m_settings, m_remember->isChecked(), {m_email->text(), m_password->text()});
            !s)
            m_dialogs.mesaj(QStringLiteral("Memoreaza-mi datele"), QStringLiteral("\r") + s.error(), Dialogs::OK,
                            Dialogs::Error);
    }
    // Each login starts with "0" in the code box; showPanels selects the whole text, so the first
    // digit typed replaces it.
    m_code->setText(QStringLiteral("0"));
    m_sendPasswordButton->hide();
    RemoteBackupClient::Reply reply;
    if (!run([](RemoteBackupClient& c) { return c.info(); }, &reply))
        return;
    m_accountEmail->setText(m_email->text());
    m_createdLabel->setText(reply.dateIn);
    // The session waits at the code panel, and a file to send waits with it until checkCode
    // succeeds.
    if (reply.codeUnconfirmed) {
        showPanels(false, true, false, false);
        return;
    }
    showPanels(false, false, true, false);
    // With a file given to openRemote, the upload starts without the user. click does nothing on a
    // disabled button, so this relies on run having switched the panels on again.
    if (!m_fileToSend.isEmpty())
        m_saveButton->click();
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
    // The request succeeded but the account is still unconfirmed, so the code was wrong. The code
    // panel stays as it is for another try.
    if (reply.codeUnconfirmed) {
        m_dialogs.mesaj(QStringLiteral("Verificare Cod"), QStringLiteral("\rCodul introdus este incorect!"),
                        Dialogs::OK, Dialogs::Error);
        return;
    }
    // From here on the same as a login that needed no code, including the upload that starts by
    // itself.
    showPanels(false, false, true, false);
    if (!m_fileToSend.isEmpty())
        m_saveButton->click();
}

// The button is hidden before the request, so one refused login offers it once; if this reply
// reports a refused password too, run shows it again. The result is dropped because run has
// already told the user about it.
void RemoteBackupForm::sendPassword()
{
    m_sendPasswordButton->hide();
    (void)run([](RemoteBackupClient& c) { return c.emailPassword(); }, nullptr);
}

// Does nothing without the callback or when the user gave up, so the password in use changes only
// after the server has accepted the new one.
void RemoteBackupForm::changePassword()
{
    if (!askNewPassword)
        return;
    const std::optional<QString> given = askNewPassword();
    if (!given)
        return;
    // Cleaned and put in capitals exactly as login does. Otherwise the server could hold a
    // password in small letters that login, which sends capitals, could never match.
    const QString password = TextOps::cleanText(*given).toUpper();
    if (!run([&](RemoteBackupClient& c) { return c.setPassword(password); }, nullptr))
        return;
    // The next requests of this session log in with the new password; the remembered
    // one stays as it was.
    m_password->setText(password);
}

void RemoteBackupForm::uploadFailed()
{
    m_dialogs.mesaj(QStringLiteral("Salvare pe server"), QStringLiteral("\rSalvarea nu s-a facut!"), Dialogs::OK,
                    Dialogs::Error);
}

// Works in two ways. With a file given to openRemote it asks nothing, sends that file with a fixed
// remark and closes the form. Without one it asks for a remark, has the data folder archived to
// "Srv" in the temporary folder, sends that and stays open.
void RemoteBackupForm::upload()
{
    const QString srv = QDir(m_config.tempFolder).filePath(QStringLiteral("Srv"));
    // A leftover from an earlier run must go first, because the new archive is written to the same
    // path; if it cannot be removed, nothing is sent.
    if (QFile::exists(srv) && !QFile::remove(srv))
        return uploadFailed();
    QString archive = m_fileToSend;
    QString observations = QStringLiteral("Salvare la inchiderea programului.");
    if (archive.isEmpty()) {
        const std::optional<QString> given =
            m_dialogs.inputBox(QStringLiteral("Transmitere salvare"), QStringLiteral("Observatii"), QString());
        // "Renunt" sends nothing.
        if (!given)
            return;
        observations = TextOps::cleanText(*given);
        // A blank remark becomes "***", and only then is the length cut to the client's limit.
        // Giving up the question is different: it has already returned above without sending.
        if (observations.isEmpty())
            observations = QStringLiteral("***");
        observations = observations.left(RemoteBackupClient::maxObservations);
        // A missing callback counts as a failure, and an archive left half written is deleted.
        if (!archiveFolder || !archiveFolder(srv)) {
            QFile::remove(srv);
            return uploadFailed();
        }
        archive = srv;
    }
    // Without the callback a default ArchiveKeys is used; a callback that fails stops the upload
    // before any request is made.
    const Result<ArchiveKeys> keys = archiveKeys ? archiveKeys() : Result<ArchiveKeys>(ArchiveKeys{});
    if (!keys) {
        QFile::remove(srv);
        m_dialogs.mesaj(QStringLiteral("Salvare pe server"), QStringLiteral("\r") + keys.error(), Dialogs::OK,
                        Dialogs::Error);
        return uploadFailed();
    }
    // The archive just made goes out as it is, under the name "Srv", without a copy.
    const bool sent =
        run([&](RemoteBackupClient& c) { return c.upload(archive, observations, keys.value()); }, nullptr);
    // The archive made above is removed whether or not it was sent, so no copy of the data stays
    // at this path.
    QFile::remove(srv);
    if (!sent)
        return uploadFailed();
    // Closing here also gives Accepted, as a restore does, so the caller tells the two apart by
    // dataReplaced, which stays false after an upload.
    if (!m_fileToSend.isEmpty())
        accept();
}

// Serves both the "Incarca" button and the refresh after a deletion. It cannot go through run,
// because list answers with archives and not with a Reply. On failure the old rows and the visible
// panel stay as they were.
void RemoteBackupForm::showList()
{
    RemoteBackupClient c = client();
    setBusy(true);
    const auto archives = c.list();
    setBusy(false);
    if (!archives) {
        if (isVisible())
            m_dialogs.mesaj(QStringLiteral("Transmitere date"), QStringLiteral("\r") + archives.error(), Dialogs::OK,
                            Dialogs::Error);
        return;
    }
    m_grid->setRowCount(0);
    for (const RemoteBackupClient::StoredArchive& a : archives.value()) {
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        auto* date = new QTableWidgetItem(a.uploaded.toString(QStringLiteral("dd.MM.yyyy")));
        // The server's id travels hidden in the first cell of the row; selectedId reads it back
        // from there, so this column must always have an item.
        date->setData(Qt::UserRole, a.id);
        m_grid->setItem(row, 0, date);
        m_grid->setItem(row, 1, new QTableWidgetItem(a.uploaded.toString(QStringLiteral("HH:mm:ss"))));
        m_grid->setItem(row, 2, new QTableWidgetItem(a.observations));
    }
    // The last archive in the server's order is preselected.
    if (m_grid->rowCount() > 0)
        m_grid->selectRow(m_grid->rowCount() - 1);
    // With no rows there is nothing to act on. setBusy switches only the panels, and Qt keeps a
    // button's own disabled state when its parent is enabled again.
    m_deleteButton->setEnabled(m_grid->rowCount() > 0);
    m_loadSelectedButton->setEnabled(m_grid->rowCount() > 0);
    showPanels(false, false, false, true);
}

void RemoteBackupForm::leaveList()
{
    m_grid->setRowCount(0);
    QFile::remove(QDir(m_config.tempFolder).filePath(QStringLiteral("Stoc.dbf")));
    showPanels(false, false, true, false);
}

// Without a current row, currentRow is -1 and item gives null, so the result is 0, which
// deleteSelected and downloadSelected take as nothing selected.
int RemoteBackupForm::selectedId() const
{
    const QTableWidgetItem* item = m_grid->item(m_grid->currentRow(), 0);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void RemoteBackupForm::deleteSelected()
{
    const int id = selectedId();
    // The id is tested first, so the question is not asked when no row is selected.
    if (id == 0
        || m_dialogs.mesaj(QStringLiteral("Stergere Salvare"),
                           QStringLiteral("\rDoriti sa stergeti salvarea selectata?"), Dialogs::DaNu, Dialogs::Warning)
               != Dialogs::AnswerYes)
        return;
    // The list is fetched again from the server instead of just dropping the row, so it shows what
    // is really stored there.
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
    setBusy(true);
    const Result<QString> archive = c.download(id);
    setBusy(false);
    if (!archive) {
        if (isVisible())
            m_dialogs.mesaj(QStringLiteral("Transmitere date"), QStringLiteral("\r") + archive.error(), Dialogs::OK,
                            Dialogs::Error);
        return;
    }
    // The list is emptied before the restore is tried; if the restore fails, the form goes back to
    // the actions and the list has to be asked for again.
    m_grid->setRowCount(0);
    QFile::remove(QDir(m_config.tempFolder).filePath(QStringLiteral("Stoc.dbf")));
    // A missing callback counts as a failed restore with an empty reason.
    const Status restored = restoreArchive ? restoreArchive(archive.value()) : Status::failure(QString());
    // The downloaded file is only needed for the restore and goes away on success and on failure
    // alike.
    QFile::remove(archive.value());
    if (!restored) {
        m_dialogs.mesaj(QStringLiteral("Incarcare date"), QStringLiteral("\rRestaurare esuata!\r") + restored.error(),
                        Dialogs::OK, Dialogs::Error);
        showPanels(false, false, true, false);
        return;
    }
    // Set before the form closes, so that dataReplaced is already right when openRemote returns to
    // its caller.
    m_dataReplaced = true;
    done(QDialog::Accepted);
}
