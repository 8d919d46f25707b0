/*
 * Decides whether this start may go on. claim() first connects as a client under the user's socket
 * name; when nobody answers within a second it listens there itself, and later connections raise
 * activationRequested().
 */
#include "gui/main/SingleInstance.h"

#include <QLocalSocket>
#include <QRegularExpression>

#include <unistd.h>

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), m_name(std::move(name)) {}

QString SingleInstance::defaultName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QString::number(::getuid());
    // Keeps the socket name to plain characters: "ana maria" gives "focarix-ana_maria".
    user.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return QStringLiteral("focarix-") + user;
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
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_name)) {
        // Left behind by a copy that crashed: nobody answered on it.
        QLocalServer::removeServer(m_name);
        if (!m_server.listen(m_name))
            return true; // cannot guard; the program still runs
    }
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        // The connection itself is the request: the bytes sent are not read. One signal may stand
        // for several waiting connections, hence the loop.
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            Q_EMIT activationRequested();
        }
    });
    return true;
}
