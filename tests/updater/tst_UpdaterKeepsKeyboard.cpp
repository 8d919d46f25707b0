#include "ReferenceHttpServer.h"

#include "admin/AdminPassword.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "updater/InstallerSignature.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The clerk types the administrator password while the updater, started by the
// program, shows its windows with a new version on offer. On a virtual X server
// under a real window manager, where stealing the focus is possible: every key
// typed into the program in its first 20 s must reach it, and the password typed
// then must log the administrator in.
class tst_UpdaterKeepsKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void passwordTypedWhileTheUpdaterShows_data();
    void passwordTypedWhileTheUpdaterShows();

private:
    QString xdotool(const QStringList& arguments, int* exitCode = nullptr);
    QString focusedWindowName();
    bool visible(const QString& namePattern);
    QString window(const QString& namePattern);
    bool waitFor(const std::function<bool()>& condition, int ms);
    QProcessEnvironment environment() const;

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_xvfbPath, m_openboxPath, m_xdotool, m_display;
    std::unique_ptr<QProcess> m_xvfb, m_wm, m_program;
};

void tst_UpdaterKeepsKeyboard::initTestCase()
{
    m_xvfbPath = QStandardPaths::findExecutable("Xvfb");
    m_openboxPath = QStandardPaths::findExecutable("openbox");
    m_xdotool = QStandardPaths::findExecutable("xdotool");
    if (m_xvfbPath.isEmpty() || m_openboxPath.isEmpty() || m_xdotool.isEmpty())
        QSKIP("needs Xvfb, openbox and xdotool (scripts/setup installs them)");
}

// A display and a window manager of its own for every case: the updater left
// running by one case ends with its X server.
void tst_UpdaterKeepsKeyboard::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());

    // The server picks a free display and says which on its standard output.
    m_xvfb = std::make_unique<QProcess>();
    m_xvfb->start(m_xvfbPath, {"-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
    QVERIFY(m_xvfb->waitForStarted());
    QVERIFY2(waitFor([&] { return m_xvfb->canReadLine() || m_xvfb->state() != QProcess::Running; }, 20000),
             "Xvfb did not say its display");
    m_display = ":" + QString::fromLatin1(m_xvfb->readLine()).trimmed();
    if (m_xvfb->state() != QProcess::Running || m_display == ":")
        QSKIP("Xvfb could not start here");

    // The window manager runs its start-up command once it manages the screen.
    const QString ready = m_root->filePath("wm-ready");
    m_wm = std::make_unique<QProcess>();
    m_wm->setProcessEnvironment(environment());
    m_wm->start(m_openboxPath, {"--startup", "/bin/touch " + ready});
    QVERIFY(m_wm->waitForStarted());
    QVERIFY2(waitFor([&] { return QFile::exists(ready) || m_wm->state() != QProcess::Running; }, 20000),
             "the window manager did not start");
    QCOMPARE(m_wm->state(), QProcess::Running);
}

void tst_UpdaterKeepsKeyboard::cleanup()
{
    // The updater was started by the program; it ends with the X server.
    for (auto* p : {m_program.get(), m_wm.get(), m_xvfb.get()}) {
        if (p && p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    m_program.reset();
    m_wm.reset();
    m_xvfb.reset();
    m_root.reset();
}

QProcessEnvironment tst_UpdaterKeepsKeyboard::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"WAYLAND_DISPLAY", "XDG_SESSION_ID", "FOCARIX_HOME", "XAUTHORITY"})
        env.remove(name);
    env.insert("DISPLAY", m_display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", m_root->filePath("user"));
    env.insert("XDG_DATA_HOME", m_root->filePath("user/data"));
    env.insert("XDG_CONFIG_HOME", m_root->filePath("user/config"));
    env.insert("TMPDIR", m_root->filePath("tmp"));
    env.insert("FOCARIX_MACHINE_DIR", m_root->filePath("machine"));
    return env;
}

QString tst_UpdaterKeepsKeyboard::xdotool(const QStringList& arguments, int* exitCode)
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_xdotool, arguments);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString tst_UpdaterKeepsKeyboard::focusedWindowName()
{
    return xdotool({"getwindowfocus", "getwindowname"});
}

bool tst_UpdaterKeepsKeyboard::visible(const QString& namePattern)
{
    int code = 1;
    const QString ids = xdotool({"search", "--onlyvisible", "--name", namePattern}, &code);
    return code == 0 && !ids.isEmpty();
}

QString tst_UpdaterKeepsKeyboard::window(const QString& namePattern)
{
    return xdotool({"search", "--onlyvisible", "--name", namePattern}).section('\n', 0, 0);
}

// Polls, letting the loopback server answer meanwhile.
bool tst_UpdaterKeepsKeyboard::waitFor(const std::function<bool()>& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

void tst_UpdaterKeepsKeyboard::passwordTypedWhileTheUpdaterShows_data()
{
    QTest::addColumn<QByteArray>("list");  // after the address of the installer
    QTest::addColumn<bool>("download");    // the clerk asks for the new version, then types on
    QTest::addColumn<QString>("comes");    // the updater's window that comes while the clerk types

    QTest::newRow("a new version on offer") << QByteArray("VER=1.0100\nSIZE=1\n//Rapoarte noi\n") << false
                                            << "^Focarix$";
    QTest::newRow("already the newest") << QByteArray("VER=1.0098\n") << false << "^Actualizare$";
    QTest::newRow("message at the end of the download")
        << QByteArray("VER=1.0100\nSIZE=1\n//Rapoarte noi\n") << true << "^Atentie !$";
}

void tst_UpdaterKeepsKeyboard::passwordTypedWhileTheUpdaterShows()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, download);
    QFETCH(QString, comes);

    // Letters and digits the updater's windows give no meaning to.
    const QString password = QStringLiteral("kp7rw3zt9xv2qh5mjd8bsf4cgl6yk0ep3wr7tz1vx9hq2mj5sd8bf4gc6lyt");
    const QString mainTitle = "^Focarix  ver\\.", loginTitle = "^Autentificare$";

    ReferenceHttpServer http;
    QVERIFY(http.listen());
    http.bodies.insert("/demo/UpList.php", "[92]\nFILE=" + http.baseUrl().toUtf8() + "/kit/UpFocarix.exe\n" + list);

    const QString home = m_root->filePath("home");
    RuntimeContext context(home, m_root->filePath("machine"));
    QVERIFY(context.prepareFolders().ok());
    for (const char* folder : {"user", "tmp"})
        QVERIFY(QDir(m_root->path()).mkpath(folder));
    Settings settings(context);
    QVERIFY(settings.writeMachineSetting("LISTAACTUALIZARI", http.baseUrl() + "/demo/UpList.php").ok());
    QVERIFY(AdminPassword(settings).change(password).ok());
    if (download) {
        // A signed installer that takes a few seconds to come.
        const auto [publicKey, secretKey] = InstallerSignature::generateKeyPair();
        QVERIFY(settings.writeMachineSetting("CHEIEACTUALIZARI", QString::fromLatin1(publicKey.toHex())).ok());
        const QByteArray installer = "MZ installer of 1.0100";
        http.bodies.insert("/kit/UpFocarix.exe", installer);
        http.bodies.insert("/kit/UpFocarix.exe.sig", InstallerSignature::sign(installer, secretKey));
        http.delaysMs.insert("/kit/UpFocarix.exe", 3000);
    }

    m_program = std::make_unique<QProcess>();
    m_program->setProcessEnvironment(environment());
    m_program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer sinceStart;
    m_program->start(FOCARIX_BIN_DIR "/focarix", {"--home", home});
    QVERIFY(m_program->waitForStarted());
    sinceStart.start();

    // The clerk opens the login as soon as the main window is there.
    QVERIFY2(waitFor([&] { return visible(mainTitle); }, 30000), "the main window did not come");
    const QString mainWindow = window(mainTitle);
    xdotool({"mousemove", "--window", mainWindow, "40", "30", "click", "1"});
    QVERIFY2(waitFor([&] { return focusedWindowName() == "Autentificare"; }, 10000), "the login did not come");

    // One key at a time, spread over the first 20 s: the updater's window comes
    // about 9 s after its start (the offer with the progress window below it).
    const qint64 until = 20000;
    qint64 shownAt = -1;
    QStringList lost;
    auto look = [&] {
        if (shownAt < 0 && visible(comes))
            shownAt = sinceStart.elapsed();
        return shownAt >= 0;
    };
    const qsizetype whileShown = 10; // on a slow machine these wait for the window
    bool asked = !download;
    for (qsizetype i = 0; i < password.size(); ++i) {
        if (!asked && i == password.size() - whileShown)
            QVERIFY2(waitFor([&] { return visible("^Focarix$"); }, 60000), "the offer did not come");
        if (!asked && visible("^Focarix$")) {
            // The clerk clicks the offer, which then takes the keyboard, asks for
            // the download with Enter and goes back to the password.
            xdotool({"mousemove", "--window", window("^Focarix$"), "20", "20", "click", "1"});
            QVERIFY2(waitFor([&] { return focusedWindowName() == "Focarix"; }, 10000),
                     "the clicked offer did not get the keyboard");
            xdotool({"key", "--clearmodifiers", "Return"});
            QVERIFY2(waitFor([&] { return !visible("^Focarix$"); }, 10000), "the offer stayed");
            xdotool({"mousemove", "--window", window(loginTitle), "20", "10", "click", "1"});
            QVERIFY2(waitFor([&] { return focusedWindowName() == "Autentificare"; }, 10000),
                     "the login did not get the keyboard back");
            asked = true;
        }
        if (i == password.size() - whileShown)
            QVERIFY2(waitFor(look, 60000), "the updater's window did not come");
        look();
        const qint64 now = sinceStart.elapsed();
        const QString focus = focusedWindowName();
        if (focus != "Autentificare")
            lost << QStringLiteral("key %1 at %2 ms: the focus was on \"%3\"").arg(i).arg(now).arg(focus);
        xdotool({"key", "--clearmodifiers", QString(password.at(i))});
        const qint64 left = until - sinceStart.elapsed();
        QTest::qWait(int(qBound(qint64(50), left / qint64(password.size() - i), qint64(500))));
    }
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join("\n")));
    xdotool({"key", "--clearmodifiers", "Return"});

    // The password was right: the login is gone and F1, which opens the months
    // only for the logged-in administrator, opens them.
    QVERIFY2(waitFor([&] { return !visible(loginTitle); }, 10000), "the login stayed open");
    QVERIFY2(!visible("^Eroare$"), "the password was refused");
    QVERIFY2(waitFor([&] { return focusedWindowName().startsWith("Focarix  ver."); }, 10000),
             qPrintable("the main window did not get the keyboard back; it is on \"" + focusedWindowName() + "\""));
    xdotool({"key", "--clearmodifiers", "F1"});
    QVERIFY2(waitFor([&] { return visible("^Perioada$"); }, 10000),
             qPrintable("no months form; the focus is on \"" + focusedWindowName() + "\""));
    QCOMPARE(m_program->state(), QProcess::Running);
    if (download)
        QVERIFY(QFile::exists(QDir(home).filePath("UpFocarix.exe")));
}

QTEST_GUILESS_MAIN(tst_UpdaterKeepsKeyboard)
#include "tst_UpdaterKeepsKeyboard.moc"
