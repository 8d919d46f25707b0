/*
 * Checks how the folder for a report is settled: a folder is picked, the report's subfolder is
 * made in it, and one that already exists is replaced only after a Yes. Each row scripts the
 * picker and the answer beforehand, makes the call on a temporary folder, then compares the
 * returned path, the file left behind and the recorded messages.
 */
#include "gui/reports/ReportFolderChooser.h"
#include "gui/widgets/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Where a report writes its files: the picked folder with its subfolder, made anew.
class TestReportFolderChooser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void choose_data();
    void choose();
};

void TestReportFolderChooser::choose_data()
{
    QTest::addColumn<bool>("picked");   // false: the picker is cancelled
    QTest::addColumn<bool>("existing"); // the subfolder is there, with a file in it
    QTest::addColumn<int>("answer");    // to the question, when asked
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("fileLeft");

    QTest::newRow("picker cancelled: no message") << false << false << 0 << false << false;
    QTest::newRow("new subfolder made") << true << false << 0 << true << false;
    QTest::newRow("existing, not replaced") << true << true << int(Dialogs::AnswerNo) << false << true;
    QTest::newRow("existing, replaced empty") << true << true << int(Dialogs::AnswerYes) << true << false;
}

void TestReportFolderChooser::choose()
{
    QFETCH(bool, picked);
    QFETCH(bool, existing);
    QFETCH(int, answer);
    QFETCH(bool, chosen);
    QFETCH(bool, fileLeft);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("LEMNE_AJPIS"));
    const QString old = target + QStringLiteral("/Anexa13_21.xlsx");
    if (existing) {
        QVERIFY(QDir().mkpath(target));
        // The file lives in this block, so it is closed before the chooser may have to delete it.
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    ScriptedDialogs dialogs;
    dialogs.setNextFolder(picked ? std::optional<QString>(dir.path()) : std::nullopt);
    // 0 stands for no question, so no answer is queued.
    if (answer)
        dialogs.setNextAnswer(answer);

    // The subfolder is given with a leading backslash, yet the result must be the picked folder, a
    // forward slash and LEMNE_AJPIS.
    const std::optional<QString> folder = ReportFolderChooser::chooseReportFolder(
        dialogs, QStringLiteral("Raport AJPIS"), QStringLiteral("Alegeti directorul unde punem Raportul"),
        QStringLiteral("\\LEMNE_AJPIS"));
    QCOMPARE(dialogs.pickerTitles(), QStringList{QStringLiteral("Alegeti directorul unde punem Raportul")});
    QCOMPARE(folder.has_value(), chosen);
    if (chosen) {
        QCOMPARE(*folder, target);
        QVERIFY(QFileInfo(target).isDir());
    }
    QCOMPARE(QFile::exists(old), fileLeft);
    // This works because the rows with an existing subfolder also pick a folder; after a cancelled
    // picker no question is expected. The question shows the path with the system's own
    // separators.
    if (existing) {
        QCOMPARE(dialogs.messages().size(), 1);
        const ScriptedDialogs::Message& m = dialogs.messages().first();
        QCOMPARE(m.heading, QStringLiteral("Raport AJPIS"));
        QCOMPARE(m.text, QStringLiteral("\rDirectorul ") + QDir::toNativeSeparators(target)
                             + QStringLiteral(" exista deja!\rIl inlocuim?"));
        QCOMPARE(m.buttons, int(Dialogs::DaNu));
        QCOMPARE(m.kind, int(Dialogs::Warning));
    } else {
        QVERIFY(dialogs.messages().isEmpty());
    }
}

QTEST_MAIN(TestReportFolderChooser)
#include "tst_ReportFolderChooser.moc"
