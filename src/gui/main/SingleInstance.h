#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One copy of the program per user: the first start listens on a local socket;
// a later one tells it to come forward and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QString name, QObject* parent = nullptr);

    // The socket name of this user's copy.
    static QString defaultName();

    // True when this is the only copy (and now listens); false after the running
    // copy was asked to come forward.
    bool claim();

Q_SIGNALS:
    void activationRequested();

private:
    QString m_name;
    QLocalServer m_server;
};
