/*
 * Checks the message box, the problem balloon, the progress counter, the opening of documents and
 * folders, and the Romanian texts of Qt's own dialogs. A modal box blocks its caller, so tests arm
 * whenModal() or closeUnexpectedModal() before the call that may show one. Opening is tested once
 * with scripted results and then with small shell scripts that stand in for the desktop's and the
 * office suite's programs at the front of PATH. Such tests put PATH back before they compare
 * results, and the translation test removes its translators before its last check, so later tests
 * start from the usual state.
 */
#include "ModalDialogs.h"

#include "gui/widgets/GradientBand.h"
#include "gui/widgets/MessageDialog.h"
#include "gui/widgets/PickerColumns.h"
#include "gui/widgets/ProblemBalloon.h"
#include "gui/widgets/ProgressCounter.h"
#include "gui/widgets/QtDialogs.h"
#include "gui/widgets/RomanianQtTranslator.h"
#include "gui/widgets/ScriptedDialogs.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <cstdlib>
#include <set>

class TestMessageDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buttonLayout_data();
    void buttonLayout();
    void kindLook_data();
    void kindLook();
    void answers_data();
    void answers();
    void noButtonShowsNothing();
    void carriageReturnBreaksLines();
    void longTextIsNotCut();
    void pathLineKeptWhole();
    void balloon();
    void counter();
    void scriptedDefaults();
    void documentNotOpened_data();
    void documentNotOpened();
    void desktopOpener_data();
    void desktopOpener();
    void suiteOpensWhatTheDesktopDoesNot();
    void folderShownOrTold_data();
    void folderShownOrTold();
    void standardTextsInRomanian();
    void pickerColumns();
};

// The buttons are a bit mask: 1 is Da, 2 Nu, 4 OK and 8 Renunt. With a dialog 339 wide and buttons
// of 72, a single button stands at 134, two at 65 and 203, and four start at 10 with a step of 83,
// which leaves 11 between them.
void TestMessageDialog::buttonLayout_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("lefts");
    QTest::newRow("Da Nu") << 3 << QStringList{"&Da", "&Nu"} << QList<int>{65, 203};
    QTest::newRow("OK") << 4 << QStringList{"&OK"} << QList<int>{134};
    // 12 is 8 + 4. Renunt stands to the left although its bit is the higher one, so places do not
    // follow the order of the bits.
    QTest::newRow("Renunt before OK") << 12 << QStringList{"&Renunt", "&OK"} << QList<int>{65, 203};
    QTest::newRow("all four") << 15 << QStringList{"&Da", "&Nu", "&Renunt", "&OK"} << QList<int>{10, 93, 176, 259};
    // The mask is 50, of which only bit 2 belongs to a button; Nu is then placed as a single
    // button.
    QTest::newRow("unknown bits ignored") << (2 | 16 | 32) << QStringList{"&Nu"} << QList<int>{134};
}

void TestMessageDialog::buttonLayout()
{
    QFETCH(int, buttons);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, lefts);
    MessageDialog d;
    // prepare() sets texts and places without showing the dialog, so the layout can be measured
    // with no event loop. For the same reason the loop below asks isHidden(), as isVisible() would
    // be false for each button.
    d.prepare(QStringLiteral("Titlu"), QStringLiteral("Text"), buttons, 3);
    QList<QPushButton*> shown;
    for (int bit : {1, 2, 8, 4})
        if (!d.button(bit)->isHidden())
            shown.append(d.button(bit));
    // Sorting by position makes the comparison follow what the clerk sees from left to right,
    // whatever order the bits were visited in.
    std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    QCOMPARE(shown.size(), captions.size());
    for (int i = 0; i < shown.size(); ++i) {
        QCOMPARE(shown[i]->text(), captions[i]);
        QCOMPARE(shown[i]->x(), lefts[i]);
        QCOMPARE(shown[i]->width(), 72);
    }
}

// Each kind has its own caption and pair of band colours, and the error kind is the one that
// beeps.
void TestMessageDialog::kindLook_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");
    QTest::addColumn<int>("beeps");
    QTest::newRow("warning") << 0 << "Atentie !" << QColor(183, 177, 138) << QColor(56, 54, 35) << 0;
    QTest::newRow("error") << 1 << "Eroare" << QColor(255, 213, 213) << QColor(255, 0, 0) << 1;
    QTest::newRow("information") << 2 << "Informatie" << QColor(225, 222, 250) << QColor(0, 0, 187) << 0;
    QTest::newRow("question") << 3 << "Confirmare" << QColor(129, 162, 211) << QColor(54, 95, 156) << 0;
    // A number outside 0 to 3 falls back to the look and the beep of an error.
    QTest::newRow("other number") << 9 << "Eroare" << QColor(255, 213, 213) << QColor(255, 0, 0) << 1;
}

void TestMessageDialog::kindLook()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QColor, left);
    QFETCH(QColor, right);
    QFETCH(int, beeps);
    MessageDialog d;
    int beeped = 0;
    // Replaces the sound with a count, so the test is silent and can tell one beep from two.
    d.setBeeper([&] { ++beeped; });
    QString seenCaption;
    // Looks at the box while it is open, from inside the call to mesaj() further down. Escape at
    // the end is needed for that call to return.
    whenModal([&](QWidget* w) {
        seenCaption = w->windowTitle();
        for (const char* name : {"TopBand", "BottomBand"}) {
            auto* band = w->findChild<GradientBand*>(QString::fromLatin1(name));
            QCOMPARE(band->leftColor(), left);
            QCOMPARE(band->rightColor(), right);
        }
        QCOMPARE(w->findChild<GradientBand*>(QStringLiteral("TopBand"))->height(), 49);
        QCOMPARE(w->findChild<GradientBand*>(QStringLiteral("BottomBand"))->height(), 42);
        QVERIFY(!w->findChild<QLabel*>(QStringLiteral("Picture"))->pixmap().isNull());
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("Heading"))->text(), QStringLiteral("Salvare"));
        // The size for a short text; longTextIsNotCut() and pathLineKeptWhole() cover texts that
        // need more room.
        QCOMPARE(w->size(), QSize(339, 171));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // Just the OK button is offered, yet leaving by Escape answers 2 and not OK's 1.
    QCOMPARE(d.mesaj(QStringLiteral("Salvare"), QStringLiteral("\rGata"), 4, kind), 2);
    QCOMPARE(seenCaption, caption);
    QCOMPARE(beeped, beeps);
}

// The answers are not the bits of the mask: Da gives 6, Nu 7, Renunt 2 and OK 1. Escape and the
// close box give 2 even where Renunt is not offered, so callers must be ready for that value.
void TestMessageDialog::answers_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("press"); // a button's name, or "Escape", "close"
    QTest::addColumn<int>("answer");
    QTest::newRow("Da") << 3 << "DaBut" << 6;
    QTest::newRow("Nu") << 3 << "NuBut" << 7;
    // 11 is 1 + 2 + 8, so Da, Nu and Renunt are all shown.
    QTest::newRow("Renunt") << 11 << "RenuntBut" << 2;
    QTest::newRow("OK") << 4 << "OKBut" << 1;
    QTest::newRow("Escape on a question") << 3 << "Escape" << 2;
    QTest::newRow("close box") << 4 << "close" << 2;
    // The letter comes from the caption "&Nu", so changing where its ampersand stands changes the
    // shortcut.
    QTest::newRow("Alt+N") << 3 << "Alt+N" << 7;
    QTest::newRow("Enter takes the first button") << 3 << "Enter" << 6;
}

void TestMessageDialog::answers()
{
    QFETCH(int, buttons);
    QFETCH(QString, press);
    QFETCH(int, answer);
    MessageDialog d;
    // Carries out the row's action on the open box. Enter goes to the widget that has the focus,
    // which shows that the first button has it from the start; the names without a branch of their
    // own are object names of buttons.
    whenModal([press](QWidget* w) {
        if (press == QLatin1String("Escape"))
            QTest::keyClick(w, Qt::Key_Escape);
        else if (press == QLatin1String("close"))
            w->close();
        else if (press == QLatin1String("Alt+N"))
            QTest::keyClick(w, Qt::Key_N, Qt::AltModifier);
        else if (press == QLatin1String("Enter"))
            QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        else
            w->findChild<QPushButton*>(press)->click();
    });
    QCOMPARE(d.mesaj(QStringLiteral("Intrebare"), QStringLiteral("\rSigur?"), buttons, 3), answer);
}

void TestMessageDialog::noButtonShowsNothing()
{
    MessageDialog d;
    int beeped = 0;
    d.setBeeper([&] { ++beeped; });
    // Nothing is modal, so nothing would close a shown dialog: a hang fails the test.
    QCOMPARE(d.mesaj(QStringLiteral("Eroare"), QStringLiteral("x"), 0, 1), 2);
    // 16 is not a button's bit, so it counts as no buttons, just as 0 does. Both calls give 2, the
    // value of a cancelled box.
    QCOMPARE(d.mesaj(QStringLiteral("Eroare"), QStringLiteral("x"), 16, 1), 2);
    QVERIFY(!d.isVisible());
    // Kind 1 would beep if the box were shown, so a count of 0 shows that the call returned before
    // that step.
    QCOMPARE(beeped, 0);
}

// Messages are written with carriage returns, which the label needs as line feeds. A leading one
// is kept as an empty first line.
void TestMessageDialog::carriageReturnBreaksLines()
{
    MessageDialog d;
    d.prepare(QStringLiteral("Administrare"), QStringLiteral("\rATENTIE!\rNu aveti nicio parola!"), 4, 0);
    QCOMPARE(d.findChild<QLabel*>(QStringLiteral("Text"))->text(),
             QStringLiteral("\nATENTIE!\nNu aveti nicio parola!"));
    QCOMPARE(d.findChild<QLabel*>(QStringLiteral("Text"))->width(), 321);
    // Plain text keeps characters such as < or & in a name or path from being read as markup.
    QCOMPARE(d.findChild<QLabel*>(QStringLiteral("Text"))->textFormat(), Qt::PlainText);
}

void TestMessageDialog::longTextIsNotCut()
{
    MessageDialog d;
    // The path here stands among other words on its line, so the line may wrap and the dialog
    // keeps its usual width of 339. pathLineKeptWhole() covers the other case.
    QString text =
        QStringLiteral("Baza de date /srv/date/primaria/foarte/lunga/cale/spre/tabele\rNU este accesibila sau "
                       "este incompleta!\rVerificati conexiunea si baza si reporniti programul!");
    // The four returns at the end add empty lines, which makes the text surely taller than usual;
    // they count towards the height like the others.
    d.prepare(QStringLiteral("Conectare server"), text + QStringLiteral("\r\r\r\r"), 4, 1);
    auto* label = d.findChild<QLabel*>(QStringLiteral("Text"));
    // heightForWidth() gives the height the wrapped text needs at the label's width of 321, so a
    // smaller label would cut lines off.
    QVERIFY(label->height() >= label->heightForWidth(321));
    QCOMPARE(d.width(), 339);
    // The band with the buttons has to move down with the text and not cover its last line.
    QVERIFY(d.findChild<GradientBand*>(QStringLiteral("BottomBand"))->geometry().top() >= label->geometry().bottom());
}

// A line that is a path alone stays on one line: the dialog widens for it, its
// buttons stay in the middle, and the other lines still wrap.
void TestMessageDialog::pathLineKeptWhole()
{
    MessageDialog d;
    // The folder names contain blanks, where word wrapping would otherwise break the path.
    const QString path = QStringLiteral("/home/asistenta/Documente/Rapoarte lunare ale primariei/2024/LEMNE_AJPIS");
    d.prepare(QStringLiteral("Raport AJPIS"), QStringLiteral("\rFisierele au fost scrise in:\r") + path, 4, 2);
    auto* label = d.findChild<QLabel*>(QStringLiteral("Text"));
    const QFontMetrics fm = label->fontMetrics();
    QVERIFY(fm.horizontalAdvance(path) > 321); // it would not fit the usual width
    // Lays the path out again with word wrap in the label's real width. A box one line high means
    // it did not wrap; the 10000 is just height enough not to limit the result.
    const QRect pathBox = fm.boundingRect(QRect(0, 0, label->width(), 10000), Qt::AlignCenter | Qt::TextWordWrap, path);
    QCOMPARE(pathBox.height(), fm.height());
    QVERIFY(label->geometry().right() < d.width());
    QVERIFY(d.width() > 339);
    const QRect ok = d.button(Dialogs::OK)->geometry();
    // The button's middle may be off by up to 2 pixels, which leaves room for whole-number
    // rounding.
    QVERIFY(std::abs(ok.center().x() - d.width() / 2) <= 2);
}

void TestMessageDialog::balloon()
{
    // The form is really shown, because the test needs a global position to point at and a
    // keyboard focus to keep.
    QWidget form;
    form.resize(400, 300);
    auto* edit = new QLineEdit(&form);
    edit->move(50, 60);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    edit->setFocus();

    QtDialogs dialogs;
    dialogs.showProblem(QStringLiteral("Nu ati completat numele UAT!"), edit);
    // A QPointer turns null when its object is deleted, which lets the test see further down that
    // the first balloon is gone.
    QPointer<ProblemBalloon> first = dialogs.balloon();
    QVERIFY(first);
    QVERIFY(first->isVisible()); // shown, and showProblem came back at once
    QCOMPARE(first->title(), QStringLiteral("Problema !"));
    QCOMPARE(first->text(), QStringLiteral("Nu ati completat numele UAT!"));
    QCOMPARE(first->width(), 300);
    // The balloon points at a spot 10 pixels into the field from its top left corner, given in
    // screen coordinates.
    QCOMPARE(first->target(), edit->mapToGlobal(QPoint(10, 10)));
    QVERIFY(first->geometry().top() <= first->target().y());
    QVERIFY(first->lifetime().isActive());
    QVERIFY(first->lifetime().isSingleShot());
    // The timer runs once, for 5000 milliseconds, and gives the balloon its lifetime.
    QCOMPARE(first->lifetime().interval(), 5000);
    // Showing the balloon must not take the focus, so the clerk can go on typing in the field it
    // is about.
    QVERIFY(edit->hasFocus());

    // A second problem replaces the first balloon.
    dialogs.showProblem(QStringLiteral("Cod Fiscal incorect!"), edit);
    // Tried repeatedly while events are handled, so the old balloon may be deleted a little after
    // the new one appears.
    QTRY_VERIFY(!first);
    QCOMPARE(dialogs.balloon()->text(), QStringLiteral("Cod Fiscal incorect!"));
}

// Follows the counter through showing, stepping past the end, showing again and hiding twice.
// While it is up the main form is disabled, and hiding has to give it back.
void TestMessageDialog::counter()
{
    QWidget form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &form);

    ProgressCounter c;
    c.setMainForm(&form);
    c.showCounter(QStringLiteral("Recalculez cererile..."), 3);
    QVERIFY(c.isVisible());
    QVERIFY(!form.isEnabled());
    QCOMPARE(c.rememberedForm(), &form);
    QCOMPARE(c.descr()->text(), QStringLiteral("Recalculez cererile..."));
    QCOMPARE(c.size(), QSize(332, 65));
    // Five steps against a maximum of 3: the surplus ones must leave the bar at 3, so a caller
    // that counts too far does no damage.
    for (int i = 0; i < 5; ++i)
        c.stepCounter();
    QCOMPARE(c.bar()->value(), 3);
    c.showCounter(QStringLiteral("Alt pas"), 3); // shown again: back to 0, same remembered form
    QCOMPARE(c.bar()->value(), 0);
    // The form is already disabled by the first showing; the second one must still know it, or
    // hideCounter() would have no form to enable.
    QCOMPARE(c.rememberedForm(), &form);
    c.hideCounter();
    QVERIFY(!c.isVisible());
    QVERIFY(form.isEnabled());
    // A waiting cursor left behind would stay over the whole program, so none may remain after
    // hiding.
    QVERIFY(!QApplication::overrideCursor());
    c.hideCounter(); // hiding twice does no harm
    QVERIFY(form.isEnabled());
}

// Fixes what the scripted service answers when a test sets nothing: 1 for a box with just OK, and
// 2 for a question with Da and Nu. Other tests build on these values.
void TestMessageDialog::scriptedDefaults()
{
    ScriptedDialogs d;
    QCOMPARE(d.mesaj("A", "b", 4, 1), 1);
    QCOMPARE(d.mesaj("A", "b", 3, 3), 2);
    d.setNextAnswer(6);
    QCOMPARE(d.mesaj("A", "b", 3, 3), 6);
    // Without buttons the answer is 2, as in the real box, and not the 6 set earlier.
    QCOMPARE(d.mesaj("A", "b", 0, 1), 2);
    QCOMPARE(d.messages().size(), 3); // the one without buttons was never shown
    QCOMPARE(d.messages()[2].answer, 6);
}

// Whatever a document was opened from, a desktop without a program for it hands
// documents and workbooks to the office suite; only when that fails too is it
// reported, once, by the service.
void TestMessageDialog::documentNotOpened_data()
{
    // The rows differ in who takes the document: the desktop, the suite, or nobody because the
    // suite is missing, does not start, or is not meant for the type.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("desktop");   // whether the desktop takes it
    QTest::addColumn<QString>("office"); // the suite's program, empty when none
    QTest::addColumn<bool>("starts");    // whether the suite starts
    QTest::addColumn<bool>("inOffice");
    QTest::newRow("the desktop takes it") << "Dubluri.txt" << true << "/usr/bin/soffice" << true << false;
    QTest::newRow("a workbook to the suite") << "Stat.xlsx" << false << "/usr/bin/soffice" << true << true;
    QTest::newRow("a PDF to the suite") << "Lege0.pdf" << false << "/usr/bin/soffice" << true << true;
    // Starting is set to succeed here, so the missing program is the one reason for the failure.
    QTest::newRow("no suite") << "Dubluri.txt" << false << "" << true << false;
    QTest::newRow("the suite does not start") << "Stat.xlsx" << false << "/usr/bin/soffice" << false << false;
    // A suite is installed and would start, but the file's type keeps it from being tried.
    QTest::newRow("not a document") << "Date.fcx" << false << "/usr/bin/soffice" << true << false;
}

void TestMessageDialog::documentNotOpened()
{
    QFETCH(QString, name);
    QFETCH(bool, desktop);
    QFETCH(QString, office);
    QFETCH(bool, starts);
    QFETCH(bool, inOffice);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile file(path);
    // The file is created empty so that it exists; a missing document would fail for another
    // reason, which desktopOpener() covers.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    ScriptedDialogs d;
    d.setOpenDocumentResult(desktop);
    d.setOfficeProgram(office);
    d.setLaunchProgramResult(starts);
    // The call goes through the base type, while the scripted object behind it supplies the
    // results of the desktop and of the suite.
    Dialogs& service = d;
    const bool taken = desktop || inOffice;
    QCOMPARE(service.openDocument(path), taken);
    // The desktop is asked first, and once, in each row, even where the suite takes the document
    // in the end.
    QCOMPARE(d.openedDocuments(), QStringList{path});
    // The suite is tried when the desktop refused, a program is known and the type is one it
    // opens. Stat.xlsx with a suite that does not start is therefore launched once and still
    // reported, while Date.fcx is reported with no launch.
    const bool triedOffice = !desktop && !office.isEmpty() && Dialogs::suiteOpens(path);
    const QList<QStringList> expected = triedOffice ? QList<QStringList>{{office, path}} : QList<QStringList>{};
    QCOMPARE(d.launchedPrograms(), expected);
    if (taken) {
        QVERIFY(d.messages().isEmpty());
        return;
    }
    // One box, even when both the desktop and the suite were tried and failed.
    QCOMPARE(d.messages().size(), 1);
    QCOMPARE(d.messages()[0].heading, QStringLiteral("Deschidere document"));
    // The message names file and folder separately. Passing both texts to one arg() call fills the
    // places together, so a percent sign in a file name is not taken for a place.
    QCOMPARE(d.messages()[0].text, QStringLiteral("\rNiciun program nu a putut deschide fisierul %1."
                                                  "\rFisierul se afla in:\r%2")
                                       .arg(name, QDir::toNativeSeparators(dir.path())));
    QCOMPARE(d.messages()[0].buttons, 4);
    QCOMPARE(d.messages()[0].kind, 1);
}

// The desktop's opener answers through its exit code; started and quiet, it is
// showing the document.
void TestMessageDialog::desktopOpener_data()
{
    QTest::addColumn<QString>("script"); // the body of a stand-in xdg-open
    QTest::addColumn<bool>("document");  // whether the document exists
    QTest::addColumn<bool>("taken");
    QTest::newRow("handed over") << "exit 0" << true << true;
    QTest::newRow("no program for the type") << "exit 3" << true << false;
    QTest::newRow("the program failed") << "exit 4" << true << false;
    // The opener reports success, yet the document does not exist, so exit code 0 alone is not
    // enough.
    QTest::newRow("the document is missing") << "exit 0" << false << false;
}

void TestMessageDialog::desktopOpener()
{
    QFETCH(QString, script);
    QFETCH(bool, document);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    QFile opener(dir.filePath(QStringLiteral("bin/xdg-open")));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    // The script replaces the desktop's opener, and its exit code is the whole answer the service
    // gets.
    opener.write("#!/bin/sh\n" + script.toUtf8() + "\n");
    opener.close();
    // Without the right to execute, the file could not be started as a program.
    QVERIFY(opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    // Put in front, the folder is searched before the system's own, so the script is found in
    // place of the real xdg-open; the rest of PATH stays available.
    qputenv("PATH", dir.filePath(QStringLiteral("bin")).toUtf8() + ':' + path);
    // A type the office suite does not open, so that only the desktop's answer counts.
    const QString file = dir.filePath(QStringLiteral("Salvare.fcx"));
    if (document) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    QString heading;
    // The box is expected just where opening fails. It has to be closed from inside, as
    // openDocument() waits for it.
    if (!taken)
        whenModal([&](QWidget* w) {
            heading = w->findChild<QLabel*>(QStringLiteral("Heading"))->text();
            static_cast<QDialog*>(w)->done(Dialogs::AnswerOk);
        });
    QtDialogs dialogs;
    const bool opened = dialogs.openDocument(file);
    // Restored before the comparisons, because a failing one returns at once and would leave later
    // tests with the changed PATH.
    qputenv("PATH", path);
    QCOMPARE(opened, taken);
    QCOMPARE(heading, taken ? QString() : QStringLiteral("Deschidere document"));
}

// A workbook the desktop has no program for is opened in the office suite, with
// a command line the suite accepts.
void TestMessageDialog::suiteOpensWhatTheDesktopDoesNot()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    // The suite's script writes its arguments here, which is how the test learns what command line
    // it was given.
    const QString args = dir.filePath(QStringLiteral("soffice.args"));
    // The desktop's opener refuses with exit code 3, which sends the workbook on to the suite. The
    // suite's script fails on an argument that begins with a dash and otherwise writes its
    // arguments to the file.
    const QList<std::pair<QString, QByteArray>> programs{
        {QStringLiteral("xdg-open"), "exit 3"},
        // Like the suite, refuses an option it does not know.
        {QStringLiteral("soffice"),
         "for a in \"$@\"; do case \"$a\" in -*) exit 1;; esac; done\necho \"$@\" > '" + args.toUtf8() + "'"}};
    for (const auto& [name, body] : programs) {
        QFile program(dir.filePath(QStringLiteral("bin/") + name));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n" + body + "\n");
        program.close();
        QVERIFY(program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    const QString book = dir.filePath(QStringLiteral("Stat de plata.xlsx"));
    QFile f(book);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.filePath(QStringLiteral("bin")).toUtf8() + ':' + path);
    bool asked = false;
    // No box is expected in this test. If one came up it would block openDocument(), so it is
    // closed and noted in asked.
    closeUnexpectedModal(this, asked);
    QtDialogs dialogs;
    const bool opened = dialogs.openDocument(book);
    QCoreApplication::processEvents();
    qputenv("PATH", path);
    QVERIFY(opened);
    QVERIFY(!asked);
    QFile written(args);
    // The suite runs as a process of its own and may write the file after openDocument() has
    // returned, so the test waits for it.
    QTRY_VERIFY(written.exists());
    QVERIFY(written.open(QIODevice::ReadOnly));
    // trimmed() takes off the line end that echo adds. What is left must be the path alone, with
    // no option before it.
    QCOMPARE(QString::fromUtf8(written.readAll()).trimmed(), book);
}

// A folder of written files goes to the desktop's file manager; without one the
// clerk is told where the files are, as information under the command's heading.
void TestMessageDialog::folderShownOrTold_data()
{
    QTest::addColumn<QString>("script"); // the body of a stand-in xdg-open
    QTest::addColumn<bool>("shown");
    QTest::newRow("a file manager shows it") << "exit 0" << true;
    QTest::newRow("no file manager") << "exit 3" << false;
}

// The same script method as in desktopOpener(), for a folder. Not finding a file manager is no
// error here: the clerk is told the path instead.
void TestMessageDialog::folderShownOrTold()
{
    QFETCH(QString, script);
    QFETCH(bool, shown);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    QFile opener(dir.filePath(QStringLiteral("bin/xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\n" + script.toUtf8() + "\n");
    opener.close();
    QVERIFY(opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString folder = dir.filePath(QStringLiteral("LEMNE_AJPIS"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.filePath(QStringLiteral("bin")).toUtf8() + ':' + path);

    QString caption, heading, text;
    bool asked = false;
    // Either way something is armed before the call: a reader for the box that is expected, or a
    // guard against one that is not.
    if (!shown)
        whenModal([&](QWidget* w) {
            asked = true;
            caption = w->windowTitle();
            heading = w->findChild<QLabel*>(QStringLiteral("Heading"))->text();
            text = w->findChild<QLabel*>(QStringLiteral("Text"))->text();
            static_cast<QDialog*>(w)->done(Dialogs::AnswerOk);
        });
    else
        closeUnexpectedModal(this, asked);
    QtDialogs dialogs;
    dialogs.showFolder(QStringLiteral("Raport AJPIS"), folder);
    QCoreApplication::processEvents(); // the check for an unexpected box has run
    qputenv("PATH", path);
    QCOMPARE(asked, !shown);
    if (shown)
        return;
    // The caption is that of kind 2, information, so this box does not beep as a document that
    // could not be opened would.
    QCOMPARE(caption, QStringLiteral("Informatie"));
    QCOMPARE(heading, QStringLiteral("Raport AJPIS"));
    QCOMPARE(text, QStringLiteral("\nFisierele au fost scrise in:\n") + QDir::toNativeSeparators(folder));
}

namespace {
// Records every text Qt asks a translation for and that no later translator gave.
class UntranslatedTexts : public QTranslator
{
public:
    // Nothing is loaded from a file, so the base class would report this translator as empty.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // Key names of shortcuts stay as Qt writes them.
        if (qstrcmp(context, "QShortcut") != 0)
            asked.insert(QString::fromUtf8(context) + QStringLiteral(" | ") + QString::fromUtf8(source));
        // A null string means no translation, so Qt goes on to the next translator or shows the
        // source text; recording does not change what is seen.
        return {};
    }
    // Mutable because translate() is const. As a set it holds a text once however often it is
    // asked for, and in a fixed order.
    mutable std::set<QString> asked;
};
} // namespace

void TestMessageDialog::standardTextsInRomanian()
{
    UntranslatedTexts untranslated;
    // Qt asks the translator installed last first. Installed before the Romanian one, this
    // recorder is reached just for texts that the Romanian one did not give.
    QCoreApplication::installTranslator(&untranslated);
    RomanianQtTranslator::install(*QCoreApplication::instance());
    untranslated.asked.clear(); // what was asked before ours came

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes
                             | QDialogButtonBox::No | QDialogButtonBox::Save | QDialogButtonBox::Close);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Renunt"));
    QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Da"));
    QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Salveaza"));

    // The pickers as the program opens them: a file to open, one to save, a folder.
    // Their settings (the folders of earlier runs, gone since) are the test's own
    // and start empty: a picker asks for no text about a folder it cannot find.
    QStandardPaths::setTestModeEnabled(true);
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
    QTemporaryDir dir;
    const auto modes = {std::pair{QFileDialog::ExistingFile, QFileDialog::AcceptOpen},
                        std::pair{QFileDialog::AnyFile, QFileDialog::AcceptSave},
                        std::pair{QFileDialog::Directory, QFileDialog::AcceptOpen}};
    for (const auto& [mode, accept] : modes) {
        QFileDialog picker(nullptr, QStringLiteral("Alegeti"), dir.path(), QStringLiteral("Foi de calcul (*.xls)"));
        // Qt's own picker is needed: its texts pass through the translators and its labels can be
        // found by name, which a picker of the system would not offer.
        picker.setOption(QFileDialog::DontUseNativeDialog);
        picker.setFileMode(mode);
        picker.setAcceptMode(accept);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        if (mode == QFileDialog::ExistingFile)
            QCOMPARE(picker.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("Cauta in:"));
        picker.hide();
    }
    QLineEdit edit;
    // Building the menu is enough to make Qt ask for its texts; it need not be shown.
    edit.createStandardContextMenu(); // a child of the box, gone with it

    // Copied before the clean-up, since removing a translator makes widgets ask for their texts
    // again, this time without the Romanian ones.
    const std::set<QString> asked = untranslated.asked;
    // The pickers leave widgets to be deleted later; gone before the language changes back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Finds the translators owned by the application object. The recorder is a local without a
    // parent, so it is not in the list and is not deleted here.
    const QList<QTranslator*> ours = QCoreApplication::instance()->findChildren<QTranslator*>();
    for (QTranslator* t : ours) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    // Removed by hand before the local goes out of scope at the end of the function.
    QCoreApplication::removeTranslator(&untranslated);
    // Joining the texts before comparing makes a failure print the ones that lack a translation,
    // not just their number.
    QCOMPARE(QStringList(asked.begin(), asked.end()).join(QStringLiteral("; ")), QString());
}

// The pickers' details: the type in Romanian and the date as the program writes
// dates, each column wide enough to show them whole.
void TestMessageDialog::pickerColumns()
{
    // Sets up a folder with two subfolders and a workbook of known date, then reads the picker's
    // cells as the view gets them and measures its columns.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Rapoarte")));
    // A long name, as the backups' folders have them.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Salvari automate ale primariei din 04.11.2024 - dupa-amiaza")));
    const QString book = dir.filePath(QStringLiteral("Stat.xlsx"));
    QFile f(book);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The time is set while the file is still open, as setFileTime() requires. Day 4 and the time
    // 9:05 also show that single digits are filled up with zeros.
    QVERIFY(f.setFileTime(QDateTime(QDate(2024, 11, 4), QTime(9, 5)), QFileDevice::FileModificationTime));
    f.close();

    QFileDialog picker(nullptr, QStringLiteral("Indicati o salvare"), dir.path());
    // Prepared before the detail view is chosen and the picker is shown, so the columns are in
    // place when the clerk first sees them.
    PickerColumns::prepare(picker);
    picker.setViewMode(QFileDialog::Detail);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    auto* files = picker.findChild<QFileSystemModel*>();
    QVERIFY(files);
    // The picker shows its files through this proxy, which is where the changed texts are found;
    // the file model beneath it is used for locating a path.
    QAbstractItemModel* shown = picker.proxyModel();
    QVERIFY(shown);
    // Finds the file in the file model, moves to the wanted column, and maps that cell to the
    // proxy to read the text shown. The mapping is needed because an index belongs to one model
    // and cannot be used with another.
    const auto cellOf = [&](const QString& path, int column) {
        const QModelIndex source = files->index(path);
        return shown->data(qobject_cast<QAbstractProxyModel*>(shown)->mapFromSource(source.siblingAtColumn(column)))
            .toString();
    };
    // The file model reads folders in the background, so the cell may be empty at first and is
    // asked for again until it fills.
    QTRY_COMPARE(cellOf(book, PickerColumns::DateColumn), QStringLiteral("04.11.2024 09:05"));
    // The type is made from the file's extension in capitals: xlsx gives "Fisier XLSX", while a
    // folder is "Director".
    QCOMPARE(cellOf(book, PickerColumns::TypeColumn), QStringLiteral("Fisier XLSX"));
    QTRY_COMPARE(cellOf(dir.filePath(QStringLiteral("Rapoarte")), PickerColumns::TypeColumn),
                 QStringLiteral("Director"));
    auto* details = picker.findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(details);
    // The width is measured with the view's own font, so the check holds for whatever font the
    // test runs with.
    QTRY_VERIFY(details->columnWidth(PickerColumns::DateColumn)
                >= details->fontMetrics().horizontalAdvance(QStringLiteral("04.11.2024 09:05")));
    // Whole in sight, not past the view's right edge.
    const int dateEnd = details->header()->sectionViewportPosition(PickerColumns::DateColumn)
                        + details->columnWidth(PickerColumns::DateColumn);
    // On failure both numbers are printed, which shows by how many pixels the column runs past the
    // edge.
    QVERIFY2(dateEnd <= details->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(dateEnd).arg(details->viewport()->width())));
    picker.hide();
}

QTEST_MAIN(TestMessageDialog)
#include "tst_MessageDialog.moc"
