#include "GuiAppFixture.h"

#include "app/WindowProgram.h"
#include "gui/main/MainWindow.h"
#include "gui/main/StartWindow.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>

// The window program's forms as it makes them.
class TestWindowProgram : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formsStayAboveTheCommandBar();
};

// Every form belongs to the command bar: the window manager keeps it above the
// bar, however a message or a picker that came and went has restacked them.
void TestWindowProgram::formsStayAboveTheCommandBar()
{
    GuiAppFixture f;
    QVERIFY(f.setUp());
    WindowProgram program(*f.context, *f.settings, *f.admin, f.dialogs, f.clock, *f.monthInWork);
    MainWindow& bar = program.mainWindow();
    bar.winId();
    QStringList loose;
    int forms = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<QDialog*>(w);
        if (!form || form == &bar || form == &program.startWindow())
            continue;
        ++forms;
        form->winId();
        const QWindow* owner = form->windowHandle()->transientParent();
        while (owner && owner != bar.windowHandle())
            owner = owner->transientParent();
        if (!owner)
            loose << form->objectName();
    }
    QVERIFY(forms > 10);
    QCOMPARE(loose.join(u' '), QString());
}

QTEST_MAIN(TestWindowProgram)
#include "tst_WindowProgram.moc"
