/*
 * Exercises the member dialog and the supplement dialog through setters, named child widgets and
 * key events, then reads back their result, their values and the problems and questions recorded
 * by the fixture's dialogs object. init() builds store and dialogs anew on the fixture before a
 * test, and cleanup() takes them down in reverse. Tests that need existing applications to compare
 * with call seedMonth() first. Answers to questions are scripted before the save that asks them.
 * Where a dialog runs its own event loop, the test queues its actions on a zero timer and then
 * makes the blocking call.
 */
#include "GuiAppFixture.h"

#include "applications/ApplicationStore.h"
#include "gui/applications/CnpEdit.h"
#include "gui/applications/MemberDialog.h"
#include "gui/applications/SupplementDialog.h"
#include "gui/widgets/NumericEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The member dialog's checks and the supplement dialog's checks, driven directly.
class TestMemberSupplementDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void memberChecks();
    void memberDuplicateCnp();
    void memberEnterAndEscape();
    void proposedNameIsKept_data();
    void proposedNameIsKept();
    void supplementChecks_data();
    void supplementChecks();
    void verificareCoduri_data();
    void verificareCoduri();
    void deleteAsksAndIsOffWithoutSupplier();
    void preparingPerKind();

private:
    // Looks a widget up by type and object name among all descendants of w. It gives null when
    // nothing matches both, so the names used in the tests must stay equal to the object names set
    // in the dialogs.
    template <typename T>
    T* in(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    void seedMonth();

    // Declared first so that it is destroyed last: members go in reverse order of declaration, and
    // the store below is built on this fixture's context and clock.
    GuiAppFixture m_f;
    std::unique_ptr<ApplicationStore> m_store;
    std::unique_ptr<MemberDialog> m_membru;
    std::unique_ptr<SupplementDialog> m_sup;
};

// Qt Test runs this before each test function and again for each data row, so no row sees the
// fields or results of the one before. If the set-up check fails, the test function itself is not
// run.
void TestMemberSupplementDialogs::init()
{
    QVERIFY(m_f.setUp());
    m_store = std::make_unique<ApplicationStore>(*m_f.context, m_f.clock);
    m_membru = std::make_unique<MemberDialog>(*m_store, m_f.dialogs);
    // The month bounds the search for a CNP already in use: memberDuplicateCnp() relies on members
    // of other months being passed over.
    m_membru->setLunaCrt(GuiAppFixture::Month);
    m_sup = std::make_unique<SupplementDialog>(*m_store, m_f.dialogs);
    m_sup->setContext(GuiAppFixture::Month, -2);
}

// The dialogs were given a reference to the store, so both are destroyed before it.
void TestMemberSupplementDialogs::cleanup()
{
    m_sup.reset();
    m_membru.reset();
    m_store.reset();
}

// Two applications of the month and one of October, with members and contracts.
void TestMemberSupplementDialogs::seedMonth()
{
    // A check that fails in this helper leaves only the helper; the calling test is marked as
    // failed but goes on with its next line.
    const int m = GuiAppFixture::Month;
    // Applications 1 and 2 belong to the current month, 3 to the month before. E-ON stands twice
    // and ENGIE once as gas supplier, while CEZ is the sole electricity supplier and the other
    // rows leave that column empty; preparingPerKind() counts on exactly this spread.
    QVERIFY(m_f.exec(
        QStringLiteral(
            "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, NR_CERE, DATACERE, TITULAR, FURNG, CODCLG, PODG, FURNE, "
            "CODCLE, "
            "PODE, FURNT, CODCLT) VALUES "
            "(1, ?, 5, \"04.11.2024\", \"POP ION\", \"E-ON\", \"G100\", \"\", \"CEZ\", \"E100\", \"P100\", \"TERMO\", "
            "\"T1\"), "
            "(2, ?, 6, \"05.11.2024\", \"ALBU ANA\", \"E-ON\", \"G200\", \"PG2\", \"\", \"\", \"\", \"\", \"\"), "
            "(3, ?, 9, \"01.10.2024\", \"VECHI DAN\", \"ENGIE\", \"G300\", \"\", \"\", \"\", \"\", \"\", \"\")"),
        {Value::number(m), Value::number(m), Value::number(m - 1)}));
    // One member belongs to application 1 of the current month and one to application 3 of the
    // month before. The birth dates differ by a year, so the two CNPs are different and each can
    // be used for its own case.
    QVERIFY(
        m_f.exec(QStringLiteral("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP, VENIT, CALITATE) VALUES "
                                "(1, 1, \"POP ION\", ?, 100, \"beneficiar\"), (2, 3, \"VECHI DAN\", ?, 0, \"adult\")"),
                 {Value::text(GuiAppFixture::cnp(1, QDate(1970, 1, 1))),
                  Value::text(GuiAppFixture::cnp(1, QDate(1971, 1, 1)))}));
}

// Takes one dialog through three saves in a row: refused for its name, halted by a question
// answered with No, and accepted after Yes. The dialog is not shown here, so save() is judged by
// result() alone.
void TestMemberSupplementDialogs::memberChecks()
{
    auto* name = in<QLineEdit>(m_membru.get(), "Titular");
    auto* cnp = in<CnpEdit>(m_membru.get(), "CNP");
    auto* venit = in<NumericEdit>(m_membru.get(), "Venit");
    QCOMPARE(name->maxLength(), 32);
    QCOMPARE(in<QComboBox>(m_membru.get(), "Calitate")->count(), 4);

    // An empty name: balloon, stays open.
    m_membru->setMember({0, 0, "  \"  ", "", 0, "copil"});
    // The name holds just blanks and a quotation mark, which counts as no name at all. This is a
    // refusal with a balloon at the field, not a question that can be answered.
    m_membru->save();
    QCOMPARE(m_f.lastProblem(), QStringLiteral("Lipseste numele omului!"));
    QCOMPARE(m_f.lastProblemAt(), QStringLiteral("Titular"));
    // A QDialog starts with the result Rejected, so this value means that save() has not accepted
    // the dialog.
    QCOMPARE(m_membru->result(), int(QDialog::Rejected));

    // An incorrect CNP is a question: Nu stays, Da saves.
    name->setText(QStringLiteral("POP  \"MIA\""));
    cnp->setText(QStringLiteral("123"));
    venit->setText(QStringLiteral("12.5"));
    // The answer has to be in place before save(), because the question is asked and answered
    // inside that call.
    m_f.dialogs.setNextAnswer(Dialogs::AnswerNo);
    m_membru->save();
    QCOMPARE(m_f.dialogs.messages().last().heading, QStringLiteral("Verificare date"));
    QCOMPARE(m_f.dialogs.messages().last().text, QStringLiteral("\rCNP incorect!\rContinuam asa?"));
    QCOMPARE(m_f.dialogs.messages().last().kind, int(Dialogs::Error));
    QCOMPARE(m_membru->result(), int(QDialog::Rejected));
    m_f.dialogs.setNextAnswer(Dialogs::AnswerYes);
    m_membru->save();
    QCOMPARE(m_membru->result(), int(QDialog::Accepted));
    // The name was entered as POP, two blanks and MIA in quotation marks. The quotation marks are
    // dropped and the two blanks become one.
    QCOMPARE(m_membru->member().titular, QStringLiteral("POP MIA"));
    QCOMPARE(m_membru->member().venit, 12.5);
    QVERIFY(in<QPushButton>(m_membru.get(), "BitBtn1")->isEnabled());
}

// Covers the three outcomes of the search for a CNP in use: taken within the month is refused,
// taken in another month is accepted, and a member's own CNP is accepted when that member is being
// changed.
void TestMemberSupplementDialogs::memberDuplicateCnp()
{
    seedMonth();
    const QString taken = GuiAppFixture::cnp(1, QDate(1970, 1, 1));
    m_membru->setMember({0, 0, "NOU", taken, 0, "adult"});
    m_membru->save();
    // The balloon tells the clerk where the CNP was found: member 1 belongs to the application
    // with number 5 and date 04.11.2024 from seedMonth(). Unlike an incorrect CNP, a duplicate
    // cannot be confirmed and saved anyway.
    QCOMPARE(m_f.lastProblem(), QStringLiteral("CNP existent la Membru, cererea nr.5/04.11.2024"));
    QCOMPARE(m_f.lastProblemAt(), QStringLiteral("CNP"));
    QCOMPARE(m_membru->result(), int(QDialog::Rejected));
    QVERIFY(in<QPushButton>(m_membru.get(), "BitBtn1")->isEnabled());

    // A member of another month's application does not count.
    m_f.dialogs.clear();
    m_membru->setMember({0, 0, "NOU", GuiAppFixture::cnp(1, QDate(1971, 1, 1)), 0, "adult"});
    m_membru->save();
    QVERIFY(m_f.dialogs.problems().isEmpty());
    QCOMPARE(m_membru->result(), int(QDialog::Accepted));

    // Modifying the member itself without changing its CNP passes: its own row is left out.
    m_membru->setResult(0);
    m_membru->setMember({1, 1, "POP ION", taken, 100, "beneficiar"});
    // editeazaMembru() returns once the dialog closes, so the save is queued first and runs from
    // the dialog's own event loop. The dialog is the timer's context object, which drops the call
    // if the dialog is destroyed before it fires.
    QTimer::singleShot(0, m_membru.get(), [this] { m_membru->save(); });
    QVERIFY(m_membru->editeazaMembru(QStringLiteral("Modificare membru"), 1));
    QCOMPARE(m_membru->windowTitle(), QStringLiteral("Modificare membru"));
    QVERIFY(m_f.dialogs.problems().isEmpty());
}

// Opens the dialog twice for adding. The first time it is filled in and saved from the keyboard
// alone, which fixes the order name, CNP, income, role; the second time Escape leaves it and the
// call returns false.
void TestMemberSupplementDialogs::memberEnterAndEscape()
{
    auto* goleste = in<QCheckBox>(m_membru.get(), "Goleste");
    goleste->setChecked(true);
    // These values are there to be wiped: with Goleste ticked, adding starts from an empty name
    // and CNP, and the role goes from copil back to beneficiar.
    m_membru->setMember({0, 0, "PROPUS", "1", 5, "copil"});
    QTimer::singleShot(0, m_membru.get(), [this] {
        m_membru->activateWindow();
        // Keys are sent to QApplication::focusWidget(), which is null while no window of the
        // program is active, so the typing waits for activation.
        QVERIFY(QTest::qWaitForWindowActive(m_membru.get()));
        // Emptied for adding; Enter walks the fields, and on the role it saves.
        QVERIFY(in<QLineEdit>(m_membru.get(), "Titular")->text().isEmpty());
        QVERIFY(in<CnpEdit>(m_membru.get(), "CNP")->text().isEmpty());
        QCOMPARE(in<QComboBox>(m_membru.get(), "Calitate")->currentText(), QStringLiteral("beneficiar"));
        // Typed without clicking into a field first, so this also shows that the cursor starts in
        // the name. The small letters come back as ION in the saved member.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ion"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("CNP"));
        m_f.dialogs.setNextAnswer(Dialogs::AnswerYes); // the empty CNP
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Venit"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Calitate"));
        // Enter on the last field saves, and the empty CNP has its Yes ready by then. This closes
        // the dialog and lets the blocking call return true.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QVERIFY(m_membru->editeazaMembru(QStringLiteral("Adauga membru"), std::nullopt));
    QCOMPARE(m_membru->member().titular, QStringLiteral("ION"));

    QTimer::singleShot(0, m_membru.get(), [this] { QTest::keyClick(m_membru.get(), Qt::Key_Escape); });
    QVERIFY(!m_membru->editeazaMembru(QStringLiteral("Adauga membru"), std::nullopt));
}

// The family name proposed for the next member is kept: the cursor waits after it,
// so the first name typed is added to it rather than replacing it.
void TestMemberSupplementDialogs::proposedNameIsKept_data()
{
    // The title goes to editeazaMembru() as it stands; both rows pass std::nullopt as the second
    // argument, so they differ in title and proposed name alone.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("shown");
    // The proposal ends in a blank, which has to survive: "POPESCU " followed by the typed "ion"
    // gives "POPESCU ION".
    QTest::newRow("family name of the next member") << "Adauga membru"
                                                    << "POPESCU "
                                                    << "POPESCU ION";
    // Without a blank at the end nothing is put in between, so the same typing gives "POPESCUION".
    QTest::newRow("a member changed") << "Modificare membru"
                                      << "POPESCU"
                                      << "POPESCUION";
}

void TestMemberSupplementDialogs::proposedNameIsKept()
{
    QFETCH(QString, title);
    QFETCH(QString, proposed);
    QFETCH(QString, shown);
    // Goleste has to be off, otherwise adding would empty the proposed name before it could be
    // looked at.
    in<QCheckBox>(m_membru.get(), "Goleste")->setChecked(false);
    m_membru->setMember({0, 0, proposed, "", 0, "beneficiar"});
    QString typed;
    // Both starting values are ones the checks at the end refuse, so the test cannot pass if the
    // queued lambda never runs.
    bool selected = true;
    int cursor = -1;
    // Capturing the locals by reference works because editeazaMembru() below does not return until
    // this lambda has rejected the dialog.
    QTimer::singleShot(0, m_membru.get(), [&] {
        m_membru->activateWindow();
        (void)QTest::qWaitForWindowActive(m_membru.get());
        auto* name = in<QLineEdit>(m_membru.get(), "Titular");
        // Selection and cursor are read before any key is sent, since typing changes both.
        selected = name->hasSelectedText();
        cursor = name->cursorPosition();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ion"));
        typed = name->text();
        m_membru->reject();
    });
    QVERIFY(!m_membru->editeazaMembru(title, std::nullopt));
    QVERIFY(!selected);
    // The cursor stands after the last character: position 8 for "POPESCU " with its blank, 7 for
    // "POPESCU".
    QCOMPARE(cursor, proposed.size());
    QCOMPARE(typed, shown);
}

// Every check's cases are the library's test (tst_ApplicationValidation); here the
// fields reach the checks and the answers reach the clerk.
void TestMemberSupplementDialogs::supplementChecks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("furnizor");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("cnp");
    QTest::addColumn<QString>("problem"); // empty: saved
    QTest::addColumn<QString>("at");
    // A supplier made of blanks counts as missing.
    QTest::newRow("no supplier") << "G"
                                 << "  "
                                 << "G12345"
                                 << ""
                                 << "Lipseste Furnizorul!"
                                 << "Furnizor";
    // Two characters are too few for an electricity client code, while the next row shows that the
    // same length passes for the thermal kind.
    QTest::newRow("electricity, 2-character code") << "E"
                                                   << "CEZ"
                                                   << "E1"
                                                   << ""
                                                   << "Lipseste Codul de Client!"
                                                   << "CodClient";
    QTest::newRow("thermal, 2 characters") << "T"
                                           << "TERMO"
                                           << "T9"
                                           << ""
                                           << ""
                                           << "";
    // The code passes here, so the CNP is what stops the save. In this dialog an incorrect CNP is
    // a refusal with a balloon, where the member dialog asks whether to go on.
    QTest::newRow("wrong holder CNP") << "G"
                                      << "E-ON"
                                      << "G123"
                                      << "1234"
                                      << "CNP incorect!"
                                      << "CNP";
}

void TestMemberSupplementDialogs::supplementChecks()
{
    QFETCH(QString, kind);
    QFETCH(QString, furnizor);
    QFETCH(QString, code);
    QFETCH(QString, cnp);
    QFETCH(QString, problem);
    QFETCH(QString, at);
    // The kind is prepared before the contract is filled in, because it decides which checks the
    // client code must meet.
    m_sup->pregatesteSupliment(kind[0]);
    m_sup->setContract({QStringLiteral("POP ION"), cnp, furnizor, code, QStringLiteral("P1"), 0});
    m_sup->save();
    QCOMPARE(m_f.lastProblem(), problem);
    QCOMPARE(m_f.lastProblemAt(), at);
    // Compares two truth values, so a single line covers both directions: saved exactly when the
    // row expects no problem.
    QCOMPARE(m_sup->rezultat() == SupplementDialog::Rezultat::Memorat, problem.isEmpty());
    QVERIFY(m_f.dialogs.messages().isEmpty());
}

void TestMemberSupplementDialogs::verificareCoduri_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("furnizor");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("pod");
    QTest::addColumn<QString>("text"); // empty: no question
    // Number, date and holder are those of application 1 in seedMonth(), and have to change
    // together with it.
    const QString tail = QStringLiteral("\rla Cererea 5/04.11.2024 - POP ION!\rContinuam asa?");
    // The POD differs from the stored P100, so the client code alone, under the same supplier, is
    // enough to raise the question.
    QTest::newRow("same code, same supplier") << "E"
                                              << "CEZ"
                                              << "E100"
                                              << "P999"
                                              << "Mai exista acelasi Cod de client" + tail;
    // Code and POD both equal those of application 1, yet no question comes: a code is a repeat
    // only within the same supplier.
    QTest::newRow("same code, another supplier") << "E"
                                                 << "ENEL"
                                                 << "E100"
                                                 << "P100"
                                                 << "";
}

// Rows without a text must save at once. The others are saved twice on the same dialog, first
// answered No, which leaves everything unchanged, and then Yes, which saves.
void TestMemberSupplementDialogs::verificareCoduri()
{
    seedMonth();
    QFETCH(QString, kind);
    QFETCH(QString, furnizor);
    QFETCH(QString, code);
    QFETCH(QString, pod);
    QFETCH(QString, text);
    m_sup->pregatesteSupliment(kind[0]);
    m_sup->setContract({QStringLiteral("NOU"), QString(), furnizor, code, pod, 0});
    if (text.isEmpty()) {
        m_sup->save();
        QVERIFY(m_f.dialogs.messages().isEmpty());
        QCOMPARE(m_sup->rezultat(), SupplementDialog::Rezultat::Memorat);
        return;
    }
    m_f.dialogs.setNextAnswer(Dialogs::AnswerNo);
    m_sup->save();
    QCOMPARE(m_f.dialogs.messages().size(), 1);
    const auto& asked = m_f.dialogs.messages().last();
    QCOMPARE(asked.heading, QStringLiteral("Verificare Coduri"));
    QCOMPARE(asked.text, text);
    QCOMPARE(asked.kind, int(Dialogs::Warning));
    QCOMPARE(m_sup->rezultat(), SupplementDialog::Rezultat::Neschimbat);
    // After a No the clerk has to be able to correct the code and press the button again.
    QVERIFY(in<QPushButton>(m_sup.get(), "MemoBut")->isEnabled());
    m_f.dialogs.setNextAnswer(Dialogs::AnswerYes);
    m_sup->save();
    QCOMPARE(m_sup->rezultat(), SupplementDialog::Rezultat::Memorat);
}

// Shows the dialog twice, first without a supplier, where deleting is off, and then with one,
// where deleting needs a Yes.
void TestMemberSupplementDialogs::deleteAsksAndIsOffWithoutSupplier()
{
    m_sup->pregatesteSupliment(u'G');
    auto* del = in<QPushButton>(m_sup.get(), "DelBut");
    QTimer::singleShot(0, m_sup.get(), [this, del] {
        QVERIFY(!del->isEnabled());
        QCOMPARE(in<QLabel>(m_sup.get(), "TitluC")->text(), QStringLiteral("Supliment Gaz"));
        QTest::keyClick(m_sup.get(), Qt::Key_Escape);
    });
    QCOMPARE(m_sup->arataSupliment(QStringLiteral("Supliment Gaz")), SupplementDialog::Rezultat::Neschimbat);

    m_sup->setContract({QStringLiteral("POP"), QString(), QStringLiteral("E-ON"), QStringLiteral("G1"), {}, 0});
    QTimer::singleShot(0, m_sup.get(), [this, del] {
        QVERIFY(del->isEnabled());
        // No must leave the dialog open with nothing deleted, so the same button can be clicked
        // again; the Yes after it closes the dialog with the result Sters.
        m_f.dialogs.setNextAnswer(Dialogs::AnswerNo);
        del->click();
        QVERIFY(m_sup->isVisible());
        m_f.dialogs.setNextAnswer(Dialogs::AnswerYes);
        del->click();
    });
    QCOMPARE(m_sup->arataSupliment(QStringLiteral("Supliment Gaz")), SupplementDialog::Rezultat::Sters);
    QCOMPARE(m_f.dialogs.messages().last().heading, QStringLiteral("Stergere Supliment"));
    QCOMPARE(m_f.dialogs.messages().last().text, QStringLiteral("\rDoriti sa stergeti suplimentul?"));
}

// Prepares the same dialog for E, T and G in turn, to show that fields and supplier list follow
// the kind and that nothing ticked for one kind counts for the next.
void TestMemberSupplementDialogs::preparingPerKind()
{
    seedMonth();
    QCOMPARE(m_sup->windowTitle(), QStringLiteral("Date Supliment"));
    m_sup->pregatesteSupliment(u'E');
    auto* furn = in<QComboBox>(m_sup.get(), "Furnizor");
    // Applications 2 and 3 have no electricity supplier, and their empty values must not appear as
    // entries.
    QCOMPARE(furn->count(), 1);
    QCOMPARE(furn->itemText(0), QStringLiteral("CEZ"));
    // The dialog is never shown here, so isVisible() would be false for all its fields; isHidden()
    // tells whether a field itself was hidden.
    QVERIFY(!in<QCheckBox>(m_sup.get(), "Singura")->isHidden());
    QVERIFY(!in<QLineEdit>(m_sup.get(), "POD")->isHidden());
    in<QCheckBox>(m_sup.get(), "Singura")->setChecked(true);
    QVERIFY(m_sup->singura());

    m_sup->pregatesteSupliment(u'T');
    QVERIFY(in<QLineEdit>(m_sup.get(), "POD")->isHidden());
    QVERIFY(in<QCheckBox>(m_sup.get(), "Singura")->isHidden());
    // The box was ticked under E, but for a kind that does not offer it singura() must answer
    // false.
    QVERIFY(!m_sup->singura());
    m_sup->pregatesteSupliment(u'G');
    QCOMPARE(furn->count(), 2); // E-ON and ENGIE, of every month, sorted
    QCOMPARE(furn->itemText(0), QStringLiteral("E-ON"));
    QVERIFY(in<QLineEdit>(m_sup.get(), "TIT")->text().isEmpty());
    QCOMPARE(in<QLineEdit>(m_sup.get(), "TIT")->maxLength(), 32);
}

// The class is declared in a source file, so the moc output has to be included after it for its
// slots to be known to Qt Test.
QTEST_MAIN(TestMemberSupplementDialogs)
#include "tst_MemberSupplementDialogs.moc"
