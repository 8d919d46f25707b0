/*
 * Carries one request to the server and its reply back as a state machine over a MessageClient.
 * The client's signals and two timers move m_state from Connecting through Sending,
 * ServerHasRequest and Receiving to Received, and the login, packet and delivery handlers ignore a
 * signal that does not fit the state. m_wait bounds the time up to the reply's announcement, while
 * m_stall is restarted by each packet. A good exchange ends when the connection closes after the
 * request is delivered; every ending goes through finish(), which closes both files and emits
 * finished().
 */
#include "net/RemoteExchange.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QStorageInfo>

#include <limits>

namespace {
const QString transferError = QStringLiteral("Eroare la transmisie.");
const QString noAnswer = QStringLiteral("Serverul nu raspunde!");
} // namespace

RemoteExchange::RemoteExchange(QObject* parent) : QObject(parent)
{
    m_wait.setSingleShot(true);
    m_wait.setInterval(60000);
    connect(&m_wait, &QTimer::timeout, this, &RemoteExchange::waitElapsed);
    m_stall.setSingleShot(true);
    m_stall.setInterval(60000);
    connect(&m_stall, &QTimer::timeout, this, &RemoteExchange::transferFailed);
    connect(&m_client, &MessageClient::serverAccepted, this, &RemoteExchange::loggedIn);
    connect(&m_client, &MessageClient::serverAcceptedStream, this, &RemoteExchange::sendNextPacket);
    connect(&m_client, &MessageClient::serverNeedsMoreData, this, &RemoteExchange::sendNextPacket);
    connect(&m_client, &MessageClient::serverReceivedStream, this, &RemoteExchange::requestDelivered);
    connect(&m_client, &MessageClient::serverDeniedStream, this, &RemoteExchange::transferFailed);
    connect(&m_client, &MessageClient::packetCome, this, &RemoteExchange::packetCome);
    connect(&m_client, &MessageClient::disconnected, this, &RemoteExchange::connectionEnded);
    // A missed pong ends only a transfer. While connecting or waiting for the reply, m_wait sets
    // the limit instead, so a late pong there does not end the exchange.
    connect(&m_client, &MessageClient::timeOut, this, [this] {
        if (m_state == State::Sending || m_state == State::Receiving)
            transferFailed();
    });
    m_client.streamDecider = [this](quint32 size, const QString&) { return acceptReply(size); };
}

void RemoteExchange::start(const Login& login, const QString& requestPath, const QString& replyPath)
{
    begin(login, std::make_unique<QFile>(requestPath), requestPath, replyPath);
}

void RemoteExchange::start(const Login& login, std::unique_ptr<QIODevice> request, const QString& replyPath)
{
    begin(login, std::move(request), QString(), replyPath);
}

void RemoteExchange::begin(const Login& login, std::unique_ptr<QIODevice> request, const QString& requestPath,
                           const QString& replyPath)
{
    m_errorText.clear();
    m_request = std::move(request);
    m_requestPath = requestPath;
    m_reply.setFileName(replyPath);
    m_replySize = m_replyWritten = 0;
    m_state = State::Connecting;
    emit progress(QStringLiteral("Conectare Server..."), 0, 0);
    (void)m_client.setHost(login.host);
    (void)m_client.setPort(login.port);
    m_client.setUserName(login.userName);
    m_client.setRoom(login.room);
    if (Status s = m_client.connectToServer(); !s) {
        finish(noAnswer);
        return;
    }
    // Armed once: it stops only when the reply begins.
    m_wait.start();
}

bool RemoteExchange::run(const Login& login, const QString& requestPath, const QString& replyPath)
{
    QEventLoop loop;
    connect(this, &RemoteExchange::finished, &loop, &QEventLoop::quit);
    start(login, requestPath, replyPath);
    // A connection that fails at once calls finish() inside start(), before the loop runs. quit()
    // has no effect on a loop not yet started, so exec() would then never return.
    if (m_state != State::Finished)
        loop.exec();
    return replyReceived();
}

bool RemoteExchange::run(const Login& login, std::unique_ptr<QIODevice> request, const QString& replyPath)
{
    QEventLoop loop;
    connect(this, &RemoteExchange::finished, &loop, &QEventLoop::quit);
    start(login, std::move(request), replyPath);
    if (m_state != State::Finished)
        loop.exec();
    return replyReceived();
}

bool RemoteExchange::replyReceived() const
{
    // The server may close right after taking the request, which is no error but brings no reply,
    // so the file must exist too. finish() sets the state and the error before it calls this.
    return m_state == State::Finished && m_errorText.isEmpty() && QFile::exists(m_reply.fileName());
}

void RemoteExchange::stop()
{
    if (m_state != State::Idle && m_state != State::Finished)
        finish(QStringLiteral("Oprire fortata."));
}

void RemoteExchange::loggedIn()
{
    if (m_state != State::Connecting)
        return;
    // The stream's size travels in 32 bits.
    if (!m_request || (!m_request->isOpen() && !m_request->open(QIODevice::ReadOnly))
        || m_request->size() > qint64(std::numeric_limits<quint32>::max())) {
        finish(transferError);
        return;
    }
    // The state changes before the announcement goes out, because sendNextPacket() drops the
    // server's go-ahead in any other state.
    m_state = State::Sending;
    m_stall.start();
    emit progress(QStringLiteral("Transmit comanda..."), 0, m_request->size());
    m_client.announceStream(quint32(m_request->size()), QStringLiteral("\"trimit\""));
}

void RemoteExchange::sendNextPacket()
{
    if (m_state != State::Sending || m_request->atEnd())
        return;
    if (Status s = m_client.sendStreamPacket(*m_request); !s) {
        transferFailed();
        return;
    }
    m_stall.start();
    emit progress(QStringLiteral("Transmit comanda..."), m_request->pos(), m_request->size());
}

void RemoteExchange::requestDelivered()
{
    if (m_state != State::Sending)
        return;
    // From here a closed connection counts as a normal end, and acceptReply() will take a reply.
    // m_stall stops because nothing is moving, but m_wait keeps running.
    m_state = State::ServerHasRequest;
    m_stall.stop();
    removeRequest();
    emit progress(QStringLiteral("Astept raspuns..."), 0, 0);
}

bool RemoteExchange::acceptReply(quint32 size)
{
    if (m_state != State::ServerHasRequest)
        return false;
    // The server sends the size as a signed 32-bit integer: a "negative" one (read
    // here as about 4 GB) is a broken server, not a reply to wait for.
    if (qint32(size) < 0) {
        refuseReply(transferError);
        return false;
    }
    // Nor is a reply the disk could never hold.
    const QStorageInfo disk(QFileInfo(m_reply.fileName()).absolutePath());
    // A negative bytesAvailable() means the free space is unknown; the reply is then tried anyway.
    // One exactly as large as the free space passes.
    if (disk.isValid() && disk.bytesAvailable() >= 0 && qint64(size) > disk.bytesAvailable()) {
        refuseReply(QStringLiteral("Nu pot scrie pe harddisk!!"));
        return false;
    }
    if (!m_reply.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        refuseReply(QStringLiteral("Nu pot scrie pe harddisk!!"));
        return false;
    }
    m_wait.stop();
    m_replySize = size;
    m_replyWritten = 0;
    // An empty reply brings no packets, so packetCome() could never complete it; it is complete at
    // once and leaves an empty file.
    m_state = size == 0 ? State::Received : State::Receiving;
    if (size == 0)
        m_reply.close();
    else
        m_stall.start();
    emit progress(QStringLiteral("Primesc raspunsul..."), 0, size);
    return true;
}

void RemoteExchange::refuseReply(const QString& error)
{
    // The refusal goes out before the connection is reset; the client's own answer
    // to the refused announcement then finds no connection and sends nothing more.
    m_client.sendFrame(Frame::StreamDeny);
    finish(error);
}

void RemoteExchange::packetCome(const QByteArray& data)
{
    if (m_state != State::Receiving)
        return;
    // A server that sends more than it announced is not believed.
    if (m_replyWritten + data.size() > m_replySize || m_reply.write(data) != data.size()) {
        transferFailed();
        return;
    }
    // With 1000 bytes announced and 900 written, a packet of 200 fails above (1100), while one of
    // 100 makes 1000, closes the file and asks for nothing more.
    m_replyWritten += data.size();
    m_stall.start();
    emit progress(QStringLiteral("Primesc raspunsul..."), m_replyWritten, m_replySize);
    if (m_replyWritten < m_replySize) {
        m_client.requestMoreData();
    } else {
        m_reply.close();
        m_stall.stop();
        m_state = State::Received;
    }
}

void RemoteExchange::connectionEnded()
{
    // The same event means no answer before the login, a broken transfer while data moves, and
    // success once the request is delivered or the reply is whole.
    switch (m_state) {
    case State::Connecting:
        finish(noAnswer);
        break;
    case State::Sending:
    case State::Receiving:
        transferFailed();
        break;
    case State::ServerHasRequest:
    case State::Received:
        finish(QString());
        break;
    case State::Idle:
    case State::Finished:
        break;
    }
}

void RemoteExchange::transferFailed()
{
    finish(transferError);
}

void RemoteExchange::waitElapsed()
{
    finish(m_state == State::Connecting ? QStringLiteral("Timp de asteptare prea mare!") : noAnswer);
}

void RemoteExchange::finish(const QString& error)
{
    if (m_state == State::Finished)
        return;
    const State was = m_state;
    // The state is set before the client is disconnected, so that a disconnected signal raised by
    // that call finds Finished and does nothing.
    m_state = State::Finished;
    m_errorText = error;
    m_wait.stop();
    m_stall.stop();
    m_client.disconnectFromServer();
    if (m_request)
        m_request->close();
    m_reply.close();
    // An exchange given up leaves neither file behind; a reply cut short is no reply.
    if (!error.isEmpty() || was == State::Receiving) {
        if (error.isEmpty())
            m_errorText = transferError;
        // This holds for a failure in any state: even a failed connection deletes the request's
        // file and whatever stands under the reply's name, so a retry needs a new request file.
        removeRequest();
        m_reply.remove();
    }
    emit finished(replyReceived());
}

void RemoteExchange::removeRequest()
{
    // Windows does not normally delete a file that is still open. A second call, when an exchange
    // fails after delivery, finds no file and changes nothing.
    if (m_request)
        m_request->close();
    if (!m_requestPath.isEmpty())
        QFile::remove(m_requestPath);
}
