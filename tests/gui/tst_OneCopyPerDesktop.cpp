#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The real program started again while it runs: on the same desktop the new start
// says so and ends without touching its folder; on another display of the same
// user it is a copy of its own. The windows go to the offscreen platform; the
// display named in DISPLAY is what tells the desktops apart.
class tst_OneCopyPerDesktop : public QObject
{
    Q_OBJECT

private slots:
    void secondStart();

private:
    std::unique_ptr<QProcess> start(const QString& display, const QString& home);
    // True once the copy made its demonstration folder under its home (it got past
    // the one-copy check); false when it ended before or the wait ran out.
    static bool running(QProcess& p, const QString& home);

    QTemporaryDir m_root;
};

std::unique_ptr<QProcess> tst_OneCopyPerDesktop::start(const QString& display, const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"WAYLAND_DISPLAY", "XDG_SESSION_ID", "FOCARIX_HOME"})
        env.remove(name);
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TMPDIR", m_root.filePath("tmp")); // where the copies meet, apart from any other run
    env.insert("FOCARIX_MACHINE_DIR", m_root.filePath("machine"));
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(m_root.path());
    p->start(FOCARIX_BIN_DIR "/focarix", {"--demo", "--home", home});
    return p;
}

bool tst_OneCopyPerDesktop::running(QProcess& p, const QString& home)
{
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        if (!QDir(home).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
            return p.state() == QProcess::Running;
        if (p.waitForFinished(100))
            return false;
    }
    return false;
}

void tst_OneCopyPerDesktop::secondStart()
{
    QVERIFY(m_root.isValid());
    for (const char* folder : {"tmp", "machine", "a", "b", "c"})
        QVERIFY(QDir(m_root.path()).mkpath(folder));
    const QString homeA = m_root.filePath("a"), homeB = m_root.filePath("b"), homeC = m_root.filePath("c");

    auto first = start(":77", homeA);
    auto stop = qScopeGuard([&] { first->kill(); first->waitForFinished(); });
    QVERIFY2(running(*first, homeA), first->readAllStandardError().constData());

    // The same desktop: brought forward, and the new start says so.
    auto again = start(":77.0", homeB);
    QVERIFY(again->waitForFinished(30000));
    QCOMPARE(again->exitStatus(), QProcess::NormalExit);
    QCOMPARE(again->exitCode(), 0);
    const QString said = QString::fromUtf8(again->readAllStandardError());
    QVERIFY2(said.contains("already running on this desktop"), qPrintable(said));
    QCOMPARE(QDir(homeB).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(first->state(), QProcess::Running);

    // Another display of the same user: a copy of its own.
    auto other = start(":78", homeC);
    auto stopOther = qScopeGuard([&] { other->kill(); other->waitForFinished(); });
    QVERIFY2(running(*other, homeC), other->readAllStandardError().constData());
    QCOMPARE(first->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(tst_OneCopyPerDesktop)
#include "tst_OneCopyPerDesktop.moc"
