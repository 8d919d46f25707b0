/*
 * Collects a suggestion with the sender's contact data, sends it over the network and reports the
 * outcome. sendSuggestion fills the boxes from the settings and blocks in exec, while sendMessage,
 * run by the send button, validates, sends and closes the dialog. The outcome passes between them
 * in two flags, and sendSuggestion shows it only after the dialog has closed. The sender's data is
 * remembered only when the message was taken.
 */
#include "gui/net/SuggestionForm.h"

#include "core/Settings.h"
#include "core/TextOps.h"
#include "gui/widgets/CapitalsValidator.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"
#include "gui/widgets/ProblemDialogs.h"
#include "net/RemoteSettings.h"
#include "net/Suggestion.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* box(const char* name, int maxLength, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

SuggestionForm::SuggestionForm(Settings& settings, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_settings(settings),
      m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TSugestii"));
    setWindowTitle(QStringLiteral("Trimitere sugestie"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = box("nume", 60, this);
    m_locality = box("comuna", 60, this);
    m_locality->setValidator(new CapitalsValidator(m_locality));
    m_phone = box("telefon_fax", 10, this);
    m_phone->setValidator(new CapitalsValidator(m_phone));
    m_email = box("mail", 60, this);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("produs"));
    m_text->setMinimumSize(420, 160);
    // Tab leaves the text for the next control instead of being typed into it.
    m_text->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Numele dvs."), m_name);
    form->addRow(QStringLiteral("Localitate / Judet"), m_locality);
    auto* phoneRow = new QHBoxLayout;
    phoneRow->addWidget(m_phone);
    phoneRow->addWidget(new QLabel(QStringLiteral("ex: 0722123456"), this));
    form->addRow(QStringLiteral("Telefon"), phoneRow);
    form->addRow(QStringLiteral("Email"), m_email);
    form->addRow(QStringLiteral("Sugestia dvs."), m_text);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    m_sendButton = new QPushButton(QStringLiteral("&Trimite sugestia"), this);
    m_sendButton->setObjectName(QStringLiteral("MemoBut"));
    auto* closeButton = new QPushButton(QStringLiteral("&Renunt"), this);
    closeButton->setObjectName(QStringLiteral("CloseBut"));
    m_sendButton->setDefault(true);
    for (QPushButton* b : {m_sendButton, closeButton}) {
        b->setMinimumHeight(32);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(m_sendButton, &QPushButton::clicked, this, &SuggestionForm::sendMessage);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Enter moves to the next box, as in the program's other forms.
    EnterMovesFocus::install(this, {m_name, m_locality, m_phone, m_email});
}

bool SuggestionForm::sendSuggestion()
{
    // The stored values replace those in the sender boxes at every opening, so edits that were not
    // sent are lost; the suggestion text is not touched.
    const Suggestion kept = Suggestion::remembered(m_settings);
    m_phone->setText(kept.phone);
    m_email->setText(kept.email);
    m_name->setText(kept.name);
    m_locality->setText(kept.locality);
    // Only when no locality was remembered is one proposed from the remote settings; a remembered
    // one is never replaced.
    if (m_locality->text().trimmed().isEmpty()) {
        const RemoteSettings where = RemoteSettings::read(m_settings);
        m_locality->setText(Suggestion::proposedLocality(where.locality, where.county).toUpper());
    }
    // m_sent means that a send was tried, m_taken that the server accepted it. Closing the form
    // without sending leaves both false, and the method returns false without a message.
    m_sent = m_taken = false;
    m_name->setFocus();
    exec();
    if (!m_sent)
        return false;
    const QString title = QStringLiteral("Transmitere Sugestie");
    if (!m_taken) {
        // The text stays for another try.
        m_dialogs.mesaj(title,
                        QStringLiteral("Mesajul nu poate fi transmis!\rVerificati daca aveti internet sau daca nu ati "
                                       "restrictionat accesul la internet al programului!"),
                        Dialogs::OK, Dialogs::Error);
        return false;
    }
    // Built without the suggestion text, so only the sender is stored for next time. A failure to
    // store is shown, but the result stays true because the message has gone out.
    const Suggestion sender{m_name->text(), m_locality->text(), m_phone->text(), m_email->text(), QString()};
    if (Status s = sender.remember(m_settings); !s)
        m_dialogs.mesaj(title, QStringLiteral("\r") + s.error(), Dialogs::OK, Dialogs::Error);
    // Cleared only after success, so the next opening starts with an empty text.
    m_text->clear();
    m_dialogs.mesaj(title,
                    QStringLiteral("Mesajul a fost transmis!\rRaspunsul il veti primi in curand in emailul dvs. sau la "
                                   "telefon.\rVa multumim!"),
                    Dialogs::OK, Dialogs::Information);
    return true;
}

void SuggestionForm::sendMessage()
{
    // The cleaned values go back into the boxes, since sendSuggestion reads them from there again
    // when it remembers the sender.
    m_name->setText(TextOps::cleanText(m_name->text()));
    m_phone->setText(TextOps::cleanText(m_phone->text()));
    const Suggestion s{m_name->text(), m_locality->text(), m_phone->text(), m_email->text(), m_text->toPlainText()};
    // On a problem the dialog stays open, with both flags still false.
    if (!ProblemDialogs::present(s.validate(), m_dialogs, this))
        return;
    // Two steps in all: one before the send, which holds up this method until it returns, and one
    // after it.
    m_dialogs.showCounter(QStringLiteral("Transmit mesajul..."), 2);
    m_dialogs.stepCounter();
    const Result<bool> taken = s.send(RemoteSettings::read(m_settings).webServer, m_timeoutMs);
    m_dialogs.stepCounter();
    m_dialogs.hideCounter();
    // A request that got no answer counts as not taken.
    m_sent = true;
    // The value is read only when the request itself succeeded; a failure and a refusal both end
    // as false.
    m_taken = taken && taken.value();
    // Closes after a failed send too, because the message for either outcome comes from
    // sendSuggestion once exec returns.
    accept();
}
