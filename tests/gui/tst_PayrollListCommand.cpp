/*
 * Runs the payroll list command on a fixture folder with two approved applications from different
 * places. listeazaStat() opens the modal TTipStatF, so each test first registers a handler that
 * accepts or rejects it and then makes the call, which returns once the dialog is closed. The
 * result is the path of the written workbook, or an empty string after a cancel or a failure; the
 * scripted dialogs record what was opened and said.
 */
#include "GuiAppFixture.h"

#include "gui/reports/ApplicationSelectionDialog.h"
#include "gui/reports/PayrollListCommand.h"
#include "reports/SpreadsheetEngine.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QWidget>

// "Lis&teaza Stat de plata": the selection asked with its period, the workbook opened
// with the desktop's program, nothing on a cancel, the failure said.
class TestPayrollListCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void listsTheChosenApplications();
    void cancelListsNothing();
    void brokenTemplateIsSaid();

private:
    // Read from the fixture at the moment of the call, so it may be used after setUp() in init()
    // and not before.
    PayrollSources sources() const
    {
        return {m_f.dataFolder(), m_f.context->tempFolder(), m_f.admin->data(), GuiAppFixture::Month};
    }

    GuiAppFixture m_f;
    // A widget as a member needs the application object to exist first; QTEST_MAIN creates it
    // before the test object.
    QWidget m_parent;
};

void TestPayrollListCommand::init()
{
    QVERIFY(m_f.setUp());
    // Two localities, so that choosing one can be seen to leave the other out.
    for (const auto& [nrcrt, holder, place] : {std::tuple{1, "POPESCU ION", "Cicir"}, {2, "ALBU ANA", "Horia"}})
        QVERIFY(m_f.exec(
            "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, TITULAR, LOCALIT, STATUT, TOTAL, SUMAL) VALUES "
            "(?, ?, ?, ?, \"APROBAT\", 320, 20)",
            {Value::number(nrcrt), Value::number(GuiAppFixture::Month), Value::text(holder), Value::text(place)}));
    // The dialog has to offer this stored text as the period; the first test reads it back from
    // PerioadaS.
    QVERIFY(m_f.settings->writeSetting("CONST", "PERSTAT", "noiembrie 2024"));
}

void TestPayrollListCommand::listsTheChosenApplications()
{
    PayrollListCommand command(*m_f.settings, m_f.dialogs, &m_parent);
    QString period;
    QStringList places;
    onModal(QStringLiteral("TTipStatF"), [&](QDialog* d) {
        // A hidden field would still hold its text, so visibility counts too: "(hidden)" makes the
        // later comparison fail.
        period = d->findChild<QWidget*>("Stat1")->isVisible() ? d->findChild<QLineEdit*>("PerioadaS")->text()
                                                              : QStringLiteral("(hidden)");
        auto* locality = d->findChild<QComboBox*>("Localit");
        for (int i = 0; i < locality->count(); ++i)
            places << locality->itemText(i);
        locality->setCurrentText(QStringLiteral("Horia"));
        // Typed in capitals, to tell it from the stored period when the workbook is read.
        d->findChild<QLineEdit*>("PerioadaS")->setText(QStringLiteral("NOIEMBRIE 2024"));
        d->findChild<QAbstractButton*>("BitBtn1")->click();
    });
    const QString book = command.listeazaStat(sources());
    QCOMPARE(period, QStringLiteral("noiembrie 2024"));
    QCOMPARE(places, QStringList({"* toate localitatile *", "Cicir", "Horia"}));
    QVERIFY(m_f.dialogs.messages().isEmpty());
    QCOMPARE(m_f.dialogs.openedDocuments(), QStringList{book});
    QVERIFY(book.startsWith(m_f.context->tempFolder()));

    SpreadsheetEngine read(m_f.context->tempFolder());
    QVERIFY(read.openTemplate(book));
    // With Horia chosen, the single person stands on row 11 and the total follows directly on row
    // 12, so POPESCU ION of Cicir was left out on these sheets.
    for (int sheet = 1; sheet <= 3; ++sheet) {
        read.selectSheet(sheet);
        QCOMPARE(read.cell(6, 1).toText(), QStringLiteral("NOIEMBRIE 2024"));
        QCOMPARE(read.cell(11, 2).toText(), QStringLiteral("ALBU ANA"));
        QCOMPARE(read.cell(12, 1).toText(), QStringLiteral("TOTAL GENERAL"));
    }
}

void TestPayrollListCommand::cancelListsNothing()
{
    PayrollListCommand command(*m_f.settings, m_f.dialogs, &m_parent);
    onModal(QStringLiteral("TTipStatF"), [](QDialog* d) { d->reject(); });
    QVERIFY(command.listeazaStat(sources()).isEmpty());
    QVERIFY(m_f.dialogs.openedDocuments().isEmpty());
    QVERIFY(m_f.dialogs.messages().isEmpty());
}

void TestPayrollListCommand::brokenTemplateIsSaid()
{
    // A Stat.xlsx in the data folder is taken as the template, so a file that is no workbook makes
    // the listing fail after the dialog was accepted.
    QFile broken(QDir(m_f.dataFolder()).filePath("Stat.xlsx"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a workbook");
    // Closed so that the bytes are in the file before the command reads it.
    broken.close();
    PayrollListCommand command(*m_f.settings, m_f.dialogs, &m_parent);
    onModal(QStringLiteral("TTipStatF"), [](QDialog* d) { d->findChild<QAbstractButton*>("BitBtn1")->click(); });
    QVERIFY(command.listeazaStat(sources()).isEmpty());
    QVERIFY(m_f.dialogs.openedDocuments().isEmpty());
    QCOMPARE(m_f.dialogs.messages().size(), 1);
    QCOMPARE(m_f.dialogs.messages().first().heading, QStringLiteral("Stat de plata"));
    QCOMPARE(m_f.dialogs.messages().first().kind, int(Dialogs::Error));
}

QTEST_MAIN(TestPayrollListCommand)
#include "tst_PayrollListCommand.moc"
