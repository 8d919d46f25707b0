#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One copy of the program per user and desktop: the first start listens on a
// local socket; a later one on the same desktop tells it to come forward and
// ends. A start on another display or in another session of the same user is a
// copy of its own.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QString name, QObject* parent = nullptr);

    // The socket name of this user's copy on this desktop.
    static QString defaultName();
    // The desktop this process shows its windows on: the display (X or Wayland)
    // and the login session, when known.
    static QString desktopName();

    // True when this is the only copy (and now listens); false after the running
    // copy was asked to come forward.
    bool claim();

Q_SIGNALS:
    void activationRequested();

private:
    QString m_name;
    QLocalServer m_server;
};
