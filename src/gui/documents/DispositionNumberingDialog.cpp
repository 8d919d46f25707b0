#include "gui/documents/DispositionNumberingDialog.h"

#include "gui/widgets/ChoiceDialogLayout.h"
#include "gui/widgets/DateEdit.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/EnterMovesFocus.h"
#include "gui/widgets/NumericEdit.h"
#include "gui/widgets/ProblemDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>

DispositionNumberingDialog::DispositionNumberingDialog(Dialogs& dialogs, const QDate& today, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_dialogs(dialogs), m_firstApplication(new NumericEdit(this)), m_lastApplication(new NumericEdit(this)),
      m_firstNumber(new NumericEdit(this)), m_date(new DateEdit(this)),
      m_clearOthers(new QCheckBox(QStringLiteral("Sterge numarul de dispozitii la celelalte cereri"), this)),
      m_only(new QComboBox(this)),
      m_sameNumber(new QCheckBox(QStringLiteral("Da acelasi numar de dispozitie la toate cererile"), this)),
      m_numberButton(new QPushButton(QStringLiteral("&Numeroteaza"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("&Renunt"), this))
{
    setObjectName(QStringLiteral("NrDispozF"));
    setWindowTitle(QStringLiteral("Numerotare Dispozitii"));
    m_firstApplication->setObjectName(QStringLiteral("NumericEdit1"));
    m_lastApplication->setObjectName(QStringLiteral("NumericEdit2"));
    m_firstNumber->setObjectName(QStringLiteral("NumericEdit3"));
    for (NumericEdit* e : {m_firstApplication, m_lastApplication, m_firstNumber}) {
        e->setMaskInt(7);
        e->setMaskZec(0);
    }
    m_date->setObjectName(QStringLiteral("DataDisp"));
    m_date->setDate(today);
    m_clearOthers->setObjectName(QStringLiteral("DelDisp"));
    m_only->setObjectName(QStringLiteral("DoarDispozitiile"));
    m_only->addItems(Numbering::onlyCaptions());
    m_sameNumber->setObjectName(QStringLiteral("NrFix"));
    m_numberButton->setObjectName(QStringLiteral("BitBtn1"));
    m_cancelButton->setObjectName(QStringLiteral("BitBtn2"));
    m_numberButton->setDefault(true);
    // Tab goes down the form: the choice of applications, then the two boxes.
    setTabOrder(m_date, m_only);
    setTabOrder(m_only, m_clearOthers);
    setTabOrder(m_clearOthers, m_sameNumber);
    EnterMovesFocus::install(this, {m_firstApplication, m_lastApplication, m_firstNumber, m_clearOthers, m_only,
                                    m_sameNumber})
        ->onEnter(m_date, [this] { numberDispositions(); });
    connect(m_only, &QComboBox::activated, this, &DispositionNumberingDialog::chooseOnly);
    connect(m_numberButton, &QPushButton::clicked, this, &DispositionNumberingDialog::numberDispositions);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("incepand cu cererea nr."), m_firstApplication);
    form->addRow(QStringLiteral("terminand cu cererea nr."), m_lastApplication);
    form->addRow(QStringLiteral("dispozitii incepand cu numarul"), m_firstNumber);
    form->addRow(QStringLiteral("din data"), m_date);
    form->addRow(QStringLiteral("Numeroteaza doar cererile"), m_only);
    ChoiceDialogLayout::arrange(this, QStringLiteral("Numeroteaza Dispozitiile la Cereri"), form,
                                {m_numberButton, m_cancelButton}, {m_clearOthers, m_sameNumber});
}

// Only the three numbers are reset. The date, the check boxes and the chosen kind of applications
// keep their state from the last showing of this object.
void DispositionNumberingDialog::numeroteazaDispozitiile(const QString& dataFolder, int lunaCrt)
{
    m_dataFolder = dataFolder;
    m_lunaCrt = lunaCrt;
    for (NumericEdit* e : {m_firstApplication, m_lastApplication, m_firstNumber})
        e->setValue(0);
    m_firstApplication->setFocus();
    exec();
}

Numbering::DispositionRequest DispositionNumberingDialog::request() const
{
    Numbering::DispositionRequest r;
    r.firstApplication = m_firstApplication->value();
    r.lastApplication = m_lastApplication->value();
    r.firstNumber = m_firstNumber->value();
    r.date = m_date->date();
    r.clearOthers = m_clearOthers->isChecked();
    // A combo with nothing selected has index -1; qMax turns that into 0, the first choice, so a
    // negative value never reaches the enum.
    r.only = Numbering::Only(qMax(0, m_only->currentIndex()));
    r.sameNumber = m_sameNumber->isChecked();
    return r;
}

void DispositionNumberingDialog::chooseOnly(int index)
{
    // One number for the approved ones: the single disposition of establishment.
    m_sameNumber->setChecked(Numbering::Only(index) == Numbering::Only::Aprobate);
}

// Problems that are not passed leave the dialog open with nothing numbered. Past that point the
// dialog closes in any case, and success or failure is told by a message.
void DispositionNumberingDialog::numberDispositions()
{
    const Numbering::DispositionRequest r = request();
    if (!ProblemDialogs::present(Numbering::validateDispositions(r), m_dialogs, this))
        return;
    // The fields are rewritten with their whole values for display only; r was filled before this
    // and is what gets numbered.
    for (NumericEdit* e : {m_firstApplication, m_lastApplication, m_firstNumber})
        e->setValue(e->wholeValue());
    Numbering::Progress progress;
    progress.started = [this](int maximum) { m_dialogs.showCounter(QStringLiteral("Renumerotez ..."), maximum); };
    progress.step = [this] { m_dialogs.stepCounter(); };
    // Shows the counter at once, before the amount of work is known; the started callback shows it
    // again with the real maximum. The callbacks capture this, which holds because the numbering
    // finishes inside this method.
    m_dialogs.showCounter(QStringLiteral("Renumerotez ..."));
    const Result<qint64> done = Numbering(m_dataFolder).numberDispositions(m_lunaCrt, r, progress);
    m_dialogs.hideCounter();
    // Closing comes before either message, so this window, which is set to stay on top, is no
    // longer over it. After a failure the user has to open the dialog again to retry.
    accept();
    if (!done) {
        m_dialogs.mesaj(QStringLiteral("Numerotare dispozitii"), QStringLiteral("\r") + done.error(), Dialogs::OK,
                        Dialogs::Error);
        return;
    }
    m_dialogs.mesaj(QStringLiteral("Numerotare dispozitii"), QStringLiteral("\rDispozitiile au fost numerotate."),
                    Dialogs::OK, Dialogs::Information);
}
