/*
 * Drives SuggestionForm through its real widgets and checks both ends of a sending: the request
 * that reaches a local ReferenceHttpServer and the messages recorded by ScriptedDialogs. A new
 * folder, settings, server and form are built before a test function or data row runs. The typing
 * and the click are queued first and then happen inside sendSuggestion, while the form is open.
 * The answer's body decides success, and the sender's details are expected in the machine settings
 * after a success but not after a failure.
 */
#include "ReferenceHttpServer.h"
#include "ScriptQuery.h"

#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "gui/net/SuggestionForm.h"
#include "gui/widgets/ScriptedDialogs.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The suggestion form against a tiny HTTP server on the loopback address.
class tst_SuggestionForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void sentIntactAndRemembered();
    void refused_data();
    void refused();
    void notTakenKeepsTheText_data();
    void notTakenKeepsTheText();

private:
    // Opens the form, lets `fill` type into it, and sends.
    bool send(const std::function<void(SuggestionForm&)>& fill);
    void fillAll(SuggestionForm& f, const QString& text);

    // Declared ahead of the context and settings that work inside it, so at destruction the folder
    // is removed after they are gone.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<ReferenceHttpServer> m_http;
    std::unique_ptr<SuggestionForm> m_form;
    ScriptedDialogs m_dialogs;
};

void tst_SuggestionForm::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = std::make_unique<RuntimeContext>(m_dir->filePath("prog"), m_dir->filePath("machine"));
    QVERIFY(m_context->prepareFolders());
    m_settings = std::make_unique<Settings>(*m_context);
    m_http = std::make_unique<ReferenceHttpServer>();
    QVERIFY(m_http->listen());
    // SUCCES sits between tags and line breaks, so the form has to find the word within the body;
    // comparing the whole answer with it would fail.
    m_http->bodies.insert("/sugestii.php", "<p>\r\nSUCCES\r\n</p>");
    QVERIFY(m_settings->writeMachineSetting("SERVERWEB", m_http->baseUrl()));
    QVERIFY(m_settings->writeSetting("SETARI", "PRIMARIA", "Stefanesti"));
    QVERIFY(m_settings->writeSetting("SETARI", "JUDET", "ARGES"));
    // This member lives as long as the test object, unlike the ones rebuilt here, so without
    // clearing, the counts of messages and problems would include those of earlier tests.
    m_dialogs.clear();
    m_form = std::make_unique<SuggestionForm>(*m_settings, m_dialogs);
    m_form->setTimeoutMs(5000);
}

bool tst_SuggestionForm::send(const std::function<void(SuggestionForm&)>& fill)
{
    // Queued before the form opens, because sendSuggestion blocks until the form closes. The zero
    // timer fires once the form's event loop runs, and the captured references are still alive
    // then.
    QTimer::singleShot(0, m_form.get(), [&] {
        fill(*m_form);
        // click runs its handlers before returning, so the visibility test that follows sees the
        // outcome. Without the reject, a refused form would stay open and sendSuggestion would not
        // return.
        m_form->findChild<QPushButton*>("MemoBut")->click();
        // A refused check leaves the form open.
        if (m_form->isVisible())
            m_form->reject();
    });
    return m_form->sendSuggestion();
}

void tst_SuggestionForm::fillAll(SuggestionForm& f, const QString& text)
{
    // The outer and repeated spaces should be squeezed out, giving "Ana Pop & Co=1", while the &
    // and = would break the query if they were sent unescaped.
    f.findChild<QLineEdit*>("nume")->setText("  Ana   Pop & Co=1 ");
    f.findChild<QLineEdit*>("telefon_fax")->setText("0722123456");
    f.findChild<QLineEdit*>("mail")->setText("ana@example.ro");
    f.findChild<QPlainTextEdit*>("produs")->setPlainText(text);
}

void tst_SuggestionForm::sentIntactAndRemembered()
{
    QString proposed;
    QVERIFY(send([&](SuggestionForm& f) {
        // Read before anything is typed, so this is the form's own proposal, built from the
        // PRIMARIA and JUDET settings and put in capitals.
        proposed = f.findChild<QLineEdit*>("comuna")->text();
        fillAll(f, "Ce înseamnă 50% & x=y #3?\nRândul doi");
    }));
    QCOMPARE(proposed, QString("STEFANESTI / ARGES"));
    QCOMPARE(m_http->targets.size(), 1);
    const QString target = m_http->targets[0];
    // An & left unescaped in the name or the text would split a value and raise this count above
    // five.
    QCOMPARE(scriptQueryItems(target).size(), 5);
    QCOMPARE(scriptQueryValue(target, "nume"), QString("Focarix : Ana Pop & Co=1"));
    QCOMPARE(scriptQueryValue(target, "comuna"), QString("STEFANESTI / ARGES"));
    // The line break typed as \n is expected on the wire as \r\n; the other characters arrive
    // unchanged.
    QCOMPARE(scriptQueryValue(target, "produs"), QString("Ce înseamnă 50% & x=y #3?\r\nRândul doi"));
    // The counter was shown once during the sending and is hidden again by the end.
    QCOMPARE(m_dialogs.counterShows(), 1);
    QVERIFY(!m_dialogs.counterVisible());
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages()[0].heading, QString("Transmitere Sugestie"));
    QCOMPARE(m_dialogs.messages()[0].text, QString("Mesajul a fost transmis!\rRaspunsul il veti primi in curand in "
                                                   "emailul dvs. sau la telefon.\rVa multumim!"));
    QCOMPARE(m_settings->readMachineSetting("SugestieNume"), QString("Ana Pop & Co=1"));
    QCOMPARE(m_settings->readMachineSetting("Telefon_fax"), QString("0722123456"));

    // The next opening offers the sender again, with an empty text.
    QString name, locality, text;
    // Nothing is typed this time: the lambda reads the boxes before the click, and the result of
    // the sending is left unchecked.
    send([&](SuggestionForm& f) {
        name = f.findChild<QLineEdit*>("nume")->text();
        locality = f.findChild<QLineEdit*>("comuna")->text();
        text = f.findChild<QPlainTextEdit*>("produs")->toPlainText();
    });
    QCOMPARE(name, QString("Ana Pop & Co=1"));
    QCOMPARE(locality, QString("STEFANESTI / ARGES"));
    QCOMPARE(text, QString());
}

void tst_SuggestionForm::refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    // The box holds four characters but two without the outer spaces, so the length has to be
    // taken after trimming. "Ion", with three letters, is the name in the rows that expect a
    // different complaint.
    QTest::newRow("name of two letters") << " Io "
                                         << "0722123456"
                                         << "abcde fghij"
                                         << "nume"
                                         << "Nume incorect!";
    QTest::newRow("phone with a wrong prefix") << "Ion"
                                               << "0822123456"
                                               << "abcde fghij"
                                               << "telefon_fax"
                                               << "Telefon incorect!";
    // Nine characters counting the line break, eight without it, and still too short.
    QTest::newRow("two lines of four characters") << "Ion"
                                                  << "0722123456"
                                                  << "abcd\nefgh"
                                                  << "produs"
                                                  << "Sugestia dvs e prea scurta!";
}

// A refused check points at its box, sends nothing and keeps the form open.
void tst_SuggestionForm::refused()
{
    QFETCH(QString, name);
    QFETCH(QString, phone);
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, message);
    // fillAll supplies an acceptable mail address, then the row's name and phone replace its
    // defaults, so the one expected problem can be tied to the field named in the row.
    QVERIFY(!send([&](SuggestionForm& f) {
        fillAll(f, text);
        f.findChild<QLineEdit*>("nume")->setText(name);
        f.findChild<QLineEdit*>("telefon_fax")->setText(phone);
    }));
    QCOMPARE(m_dialogs.problems().size(), 1);
    QCOMPARE(m_dialogs.problems()[0].text, message);
    QCOMPARE(m_dialogs.problems()[0].controlName, field);
    QVERIFY(m_http->targets.isEmpty());
    QVERIFY(m_dialogs.messages().isEmpty());
}

void tst_SuggestionForm::notTakenKeepsTheText_data()
{
    QTest::addColumn<bool>("serverUp");
    QTest::newRow("answer without SUCCES") << true;
    QTest::newRow("no server") << false;
}

void tst_SuggestionForm::notTakenKeepsTheText()
{
    QFETCH(bool, serverUp);
    // Takes the place of the SUCCES answer set in init; the server still replies, but the word is
    // absent.
    m_http->bodies.insert("/sugestii.php", "EROARE");
    if (!serverUp)
        QVERIFY(m_settings->writeMachineSetting("SERVERWEB", "http://127.0.0.1:1"));
    QVERIFY(!send([&](SuggestionForm& f) { fillAll(f, "o sugestie destul de lunga"); }));
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages()[0].text,
             QString("Mesajul nu poate fi transmis!\rVerificati daca aveti internet sau daca nu ati restrictionat "
                     "accesul la internet al programului!"));
    // The folder is new for this row, so a stored name could come from this failed sending alone.
    QCOMPARE(m_settings->readMachineSetting("SugestieNume"), QString());
    // The form object outlives its modal run, so the box can still be read after sendSuggestion
    // has returned.
    QCOMPARE(m_form->findChild<QPlainTextEdit*>("produs")->toPlainText(), QString("o sugestie destul de lunga"));
}

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it for
// the test to link.
QTEST_MAIN(tst_SuggestionForm)
#include "tst_SuggestionForm.moc"
