/*
 * Walks the problems in order, turning each into a call on the dialogs service, and gives up at
 * the first that blocks the save. An empty list passes.
 */
#include "gui/widgets/ProblemDialogs.h"

#include "gui/widgets/Dialogs.h"

#include <QWidget>

bool ProblemDialogs::present(const QList<Problem>& problems, Dialogs& dialogs, QWidget* form)
{
    for (const Problem& p : problems) {
        const int kind = p.tone == Problem::Tone::Error ? Dialogs::Error : Dialogs::Warning;
        switch (p.kind) {
        case Problem::Kind::Stop:
            // A Stop without text still blocks, only silently.
            if (!p.text.isEmpty())
                dialogs.showProblem(p.text, form->findChild<QWidget*>(p.field));
            return false;
        case Problem::Kind::Fail:
            dialogs.mesaj(p.heading, p.text, Dialogs::OK, kind);
            return false;
        case Problem::Kind::Tell:
            dialogs.mesaj(p.heading, p.text, Dialogs::OK, kind);
            break;
        case Problem::Kind::Ask:
            // Any answer other than Yes ends the walk, so later problems are not shown.
            if (dialogs.mesaj(p.heading, p.text, Dialogs::DaNu, kind) != Dialogs::AnswerYes)
                return false;
            break;
        }
    }
    return true;
}
