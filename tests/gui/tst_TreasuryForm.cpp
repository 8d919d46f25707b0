/*
 * Runs the treasury report and the two XML exports against fixture data in a temporary folder,
 * then checks the files on disk and the dialogs recorded by ScriptedDialogs. Folders and answers
 * are scripted before a command starts, since the command blocks while it asks. The treasury form
 * is modal as well, so its clicks are handed to whenModal beforehand and run while
 * raportTrezorerie is still executing. The fixed clock and the new folder for each test keep
 * dates, file names and settings predictable.
 */
#include "../reports/ExportFixture.h"
#include "ModalDialogs.h"
#include "core/FixedClock.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "gui/reports/AgencyExportCommands.h"
#include "gui/reports/ApplicationSelectionDialog.h"
#include "gui/reports/TreasuryForm.h"
#include "gui/widgets/DateEdit.h"
#include "gui/widgets/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The treasury form and the agency XML commands as the clerk meets them: the
// questions asked, the files written, what stays when the clerk declines.
class TestTreasuryForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void noAccountChosen();
    void reportOfOneAccount();
    void secondRunReplacesTheFolder();
    void anpisKeepsFileWhenNotReplaced();
    void anpisAndF2201Written();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
    std::unique_ptr<Settings> m_settings;
    QString m_data;
    // Fixes "today" at 20 January 2026, the date the form is expected to propose for the transfer.
    FixedClock m_clock{QDateTime(QDate(2026, 1, 20), QTime(10, 30))};
};

void TestTreasuryForm::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // QTemporaryDir reports a failed creation through isValid instead of throwing, so it is
    // checked before paths are built on it.
    QVERIFY(m_dir->isValid());
    m_data = m_dir->filePath("home");
    m_context = std::make_unique<RuntimeContext>(m_data, m_dir->filePath("machine"));
    QVERIFY(m_context->prepareFolders());
    m_settings = std::make_unique<Settings>(*m_context);
    // The fixture goes into the data folder, hence after prepareFolders.
    ExportFixture::make(m_context->dataFolder());
}

void TestTreasuryForm::cleanup()
{
    // Released in reverse order of creation: the settings were built on the context, and the
    // context's folders lie inside the temporary directory, which is deleted last.
    m_settings.reset();
    m_context.reset();
    m_dir.reset();
}

void TestTreasuryForm::noAccountChosen()
{
    ScriptedDialogs dialogs;
    TreasuryForm form(*m_settings, dialogs, m_clock);
    bool stayed = false;
    // Registered before the form opens, because raportTrezorerie does not return until the form is
    // closed.
    whenModal([&](QDialog*) {
        form.aidBox()->setChecked(false);
        form.supplementBox()->setChecked(false);
        form.findChild<QPushButton*>("BitBtn1")->click();
        // Noted before reject, which hides the form; after the call it would be false whatever the
        // click had done.
        stayed = form.isVisible();
        form.reject();
    });
    QVERIFY(!form.raportTrezorerie(
        {m_context->dataFolder(), m_context->tempFolder(), ExportFixture::admin(), ExportFixture::Jan2026}));
    QVERIFY(stayed);
    QCOMPARE(dialogs.problems().size(), 1);
    QCOMPARE(dialogs.problems().first().text, QStringLiteral("Nu ati ales niciun cont!"));
    QCOMPARE(dialogs.problems().first().controlName, QStringLiteral("Ajut"));
    // The refusal comes before the folder question, so no picker was opened.
    QVERIFY(dialogs.pickerTitles().isEmpty());
}

void TestTreasuryForm::reportOfOneAccount()
{
    ScriptedDialogs dialogs;
    const QString picked = m_dir->filePath("rapoarte");
    QVERIFY(QDir().mkpath(picked));
    dialogs.setNextFolder(picked);
    TreasuryForm form(*m_settings, dialogs, m_clock);
    QDate preset;
    whenModal([&](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("TRTrez"));
        // Read before the date is changed, so it holds the form's own proposal.
        preset = form.transferDateEdit()->date();
        form.transferDateEdit()->setDate(QDate(2026, 1, 30));
        // Leaves the supplement as the one chosen account, which is why the annexes expected below
        // carry Supliment in their names and none carries Ajutor.
        form.aidBox()->setChecked(false);
        // The click on the next line opens a second modal dialog and blocks in it, so its handler
        // has to be in place first. The name ties the handler to that dialog.
        onModal(QStringLiteral("TTipStatF"), [&](QDialog*) { form.selectionDialog()->choose(); });
        form.findChild<QPushButton*>("BitBtn1")->click();
    });
    QVERIFY(form.raportTrezorerie(
        {m_context->dataFolder(), m_context->tempFolder(), ExportFixture::admin(), ExportFixture::Jan2026}));
    QCOMPARE(preset, QDate(2026, 1, 20));
    QCOMPARE(dialogs.pickerTitles(), QStringList{"Unde punem Raportarea?"});
    const QString folder = QDir(picked).filePath("Lemne_Trezorerie");
    // Sorting by name makes the listing comparable as a whole, so an extra file fails the test
    // just as a missing one does. The chosen 30 January 2026 appears as 30-01-2026 in two of the
    // names.
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             QStringList({"023519640_30-01-2026.dbf", "Anexa2_Supliment_Lemne.xlsx", "Anexa3_Supliment_Lemne.rtf",
                          "StatTo_023519640_30-01-2026.txt"}));
    // The same date is stored with dots, and it is the one typed by the clerk, not the 20 January
    // that was proposed.
    QCOMPARE(m_settings->readSetting("CONST", "DATAV"), QStringLiteral("30.01.2026"));
    QCOMPARE(dialogs.openedDocuments(), QStringList{folder});
}

// A second run into the same folder asks, then leaves only its own files: no annex
// or payment table of the first run stays beside the new ones.
void TestTreasuryForm::secondRunReplacesTheFolder()
{
    ScriptedDialogs dialogs;
    const QString picked = m_dir->filePath("again");
    const QString folder = QDir(picked).filePath("Lemne_Trezorerie");
    QVERIFY(QDir().mkpath(folder));
    // None of these names is written by the new run: the date is a day earlier and the annexes
    // belong to the other account. Overwriting files of the same name would leave all three
    // behind, so their absence later proves that the folder was emptied.
    for (const char* earlier : {"023519640_29-01-2026.dbf", "Anexa2_Ajutor_Lemne.xlsx", "Anexa3_Ajutor_Lemne.rtf"}) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(earlier)));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("earlier") == 7);
    }
    dialogs.setNextFolder(picked);
    // Answers the replace question that the existing folder provokes; the previous test has no
    // such folder and scripts no answer.
    dialogs.setNextAnswer(Dialogs::AnswerYes);
    TreasuryForm form(*m_settings, dialogs, m_clock);
    whenModal([&](QDialog*) {
        form.transferDateEdit()->setDate(QDate(2026, 1, 30));
        form.aidBox()->setChecked(false);
        onModal(QStringLiteral("TTipStatF"), [&](QDialog*) { form.selectionDialog()->choose(); });
        form.findChild<QPushButton*>("BitBtn1")->click();
    });
    QVERIFY(form.raportTrezorerie(
        {m_context->dataFolder(), m_context->tempFolder(), ExportFixture::admin(), ExportFixture::Jan2026}));
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY(dialogs.messages().first().text.endsWith(QStringLiteral("\rIl inlocuim?")));
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             QStringList({"023519640_30-01-2026.dbf", "Anexa2_Supliment_Lemne.xlsx", "Anexa3_Supliment_Lemne.rtf",
                          "StatTo_023519640_30-01-2026.txt"}));
}

void TestTreasuryForm::anpisKeepsFileWhenNotReplaced()
{
    ScriptedDialogs dialogs;
    const QString out = m_dir->filePath("xml");
    QVERIFY(QDir().mkpath(out));
    QFile earlier(QDir(out).filePath("Date_3519640v2.xml"));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    // QFile buffers its writes, so closing puts the seven bytes on disk before the export looks at
    // the file.
    earlier.close();
    dialogs.setNextFolder(out);
    dialogs.setNextAnswer(Dialogs::AnswerNo);
    AgencyExportCommands commands(dialogs, m_clock);
    // An empty path is how the command reports that nothing was exported.
    QVERIFY(commands.exportDateAnpisXml({m_context->dataFolder(), ExportFixture::admin(), ExportFixture::Jan2026})
                .isEmpty());
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages().first().heading, QStringLiteral("Extragere date ANPIS-XML"));
    QCOMPARE(dialogs.messages().first().text,
             QStringLiteral("\r Fisierul Date_3519640v2.xml exista!\rDoriti sa-l inlocuim?"));
    // The content is compared, not just the file's existence, because an overwritten file would
    // still exist.
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
}

void TestTreasuryForm::anpisAndF2201Written()
{
    ScriptedDialogs dialogs;
    const QString out = m_dir->filePath("xml");
    QVERIFY(QDir().mkpath(out));
    // Two folders are queued, one for each of the two exports that follow.
    dialogs.setNextFolder(out);
    dialogs.setNextFolder(out);
    AgencyExportCommands commands(dialogs, m_clock);
    const AgencyExportSources sources{m_context->dataFolder(), ExportFixture::admin(), ExportFixture::Jan2026};
    QCOMPARE(commands.exportDateAnpisXml(sources), QDir(out).filePath("Date_3519640v2.xml"));
    // Scripted after the first export, which finds no earlier file and so has no question to ask;
    // the answer is meant for the second one.
    dialogs.setNextAnswer(Dialogs::AnswerYes); // the people whose CNP is not correct go as they are
    QCOMPARE(commands.formularulF2201(sources), QDir(out).filePath("F2201_1.xml"));
    QCOMPARE(dialogs.pickerTitles(),
             QStringList({"Alegeti directorul unde punem XML-ul", "Alegeti directorul unde punem Raportul"}));
    // In order: the first export's confirmation, the question about the incorrect CNPs, and the
    // second export's confirmation.
    QCOMPARE(dialogs.messages().size(), 3);
    QCOMPARE(dialogs.messages()[0].text,
             QStringLiteral("\rXML-ul a fost creat: Date_3519640v2.xml\rTrimiteti-l la ANPIS!"));
    QCOMPARE(dialogs.messages()[1].heading, QStringLiteral("F 2201"));
    // The start and the end of the text are checked separately, leaving the remaining names in the
    // list open. On failure the full text is printed, which a plain QVERIFY would not show.
    QVERIFY2(dialogs.messages()[1].text.startsWith(QStringLiteral(
                 "\r4 persoane au CNP-ul gol sau incorect si vor fi scrise asa:\rALBU VASILE (cererea 5): "
                 "CNP-ul \"1650505020022\" nu este corect\r")),
             qPrintable(dialogs.messages()[1].text));
    QVERIFY(dialogs.messages()[1].text.endsWith(QStringLiteral("\rContinuam asa?")));
    QCOMPARE(dialogs.messages()[1].buttons, int(Dialogs::DaNu));
    QCOMPARE(dialogs.messages()[2].text, QStringLiteral("\rXML a fost creat!\rIncarcati-l in DuckIntegrator!"));

    // "Nu": nothing written, no folder asked for.
    QVERIFY(QFile::remove(QDir(out).filePath("F2201_1.xml")));
    // The file from the accepted run has just been removed, so finding it again below would mean
    // that the declined run wrote it.
    dialogs.setNextAnswer(Dialogs::AnswerNo);
    QVERIFY(commands.formularulF2201(sources).isEmpty());
    // Still the two pickers from the accepted exports: the CNP question comes before the folder
    // question, so declining skips the latter.
    QCOMPARE(dialogs.pickerTitles().size(), 2);
    QVERIFY(!QFileInfo::exists(QDir(out).filePath("F2201_1.xml")));

    // A month without anyone: said before any folder is asked for.
    const AgencyExportSources empty{m_context->dataFolder(), ExportFixture::admin(), ExportFixture::Jan2026 + 1};
    // The month after January 2026 has nobody in the fixture, so the command gives up with a
    // message and an empty path.
    QVERIFY(commands.formularulF2201(empty).isEmpty());
    QCOMPARE(dialogs.messages().last().heading, QStringLiteral("F 2201"));
    QCOMPARE(dialogs.messages().last().text, QStringLiteral("\rNu aveti nicio persoana pe luna curenta!"));
    // The count has not moved since the two successful exports.
    QCOMPARE(dialogs.pickerTitles().size(), 2);
}

QTEST_MAIN(TestTreasuryForm)
#include "tst_TreasuryForm.moc"
