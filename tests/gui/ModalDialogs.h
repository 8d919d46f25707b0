#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

// Acts on the modal dialog once it is up. A safety net closes the dialog after five
// seconds, so a failed check inside `act` never leaves the test waiting on it.
inline void whenModal(std::function<void(QDialog*)> act)
{
    QTimer::singleShot(0, [act] {
        auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(w);
        QPointer<QDialog> guard(w);
        QTimer::singleShot(5000, [guard] {
            if (guard && guard->isVisible())
                guard->reject();
        });
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        act(w);
    });
}

// For a step that must not show a modal dialog: should one come up, it is closed
// and `opened` tells the test.
inline void closeUnexpectedModal(QObject* owner, bool& opened)
{
    QTimer::singleShot(0, owner, [&opened] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            opened = true;
            w->close();
        }
    });
}

// Runs `act` on the modal dialog named `name` as soon as it is shown.
inline void onModal(const QString& name, std::function<void(QDialog*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d->objectName() != name || !d->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(d);
    });
    timer->start();
}
