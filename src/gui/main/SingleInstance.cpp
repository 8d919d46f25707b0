/*
 * Decides over a local socket whether this process is the first one under its name. defaultName
 * builds that name from the user and desktopName; claim first tries to reach a listener on it and
 * listens itself only when none answers. Connections that arrive later are turned into
 * activationRequested.
 */
#include "gui/main/SingleInstance.h"

#include <QLocalSocket>
#include <QRegularExpression>

#include <unistd.h>

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), m_name(std::move(name)) {}

namespace {

QString safePart(QString text)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]"));
    return text.replace(unsafe, QStringLiteral("_"));
}

} // namespace

QString SingleInstance::desktopName()
{
    // ":0" and ":0.0" are the same X server: the screen number does not count.
    QString display = qEnvironmentVariable("DISPLAY");
    // Anchored at the end: "localhost:10.0" becomes "localhost:10", while dots in a host name
    // stay.
    static const QRegularExpression screen(QStringLiteral("\\.\\d+$"));
    if (display.contains(u':'))
        display.remove(screen);
    if (display.isEmpty())
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    QString name = display.isEmpty() ? QStringLiteral("nodisplay") : safePart(display);
    const QString session = qEnvironmentVariable("XDG_SESSION_ID");
    // With DISPLAY ":0.0" and session "2" the result is "_0-s2".
    if (!session.isEmpty())
        name += QStringLiteral("-s") + safePart(session);
    return name;
}

QString SingleInstance::defaultName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QString::number(::getuid());
    return QStringLiteral("focarix-") + safePart(user) + u'-' + desktopName();
}

bool SingleInstance::claim()
{
    {
        QLocalSocket probe;
        probe.connectToServer(m_name);
        if (probe.waitForConnected(1000)) {
            probe.write("show\n");
            probe.waitForBytesWritten(1000);
            probe.disconnectFromServer();
            return false;
        }
    }
    // Must precede listen, which applies the option when it creates the socket.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_name)) {
        // Left behind by a copy that crashed: nobody answered on it.
        QLocalServer::removeServer(m_name);
        if (!m_server.listen(m_name))
            return true; // cannot guard; the program still runs
    }
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        // Takes all waiting connections, since several may have queued up before this runs.
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            // Without this, finished sockets would pile up as children of the server.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            Q_EMIT activationRequested();
        }
    });
    return true;
}
