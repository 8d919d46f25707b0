/*
 * Shows the list of months and lets the clerk add, delete and choose one, leaving the storing to
 * the months service. The form keeps its own list in m_months: loadMonths fills it from the
 * service, addMonth and deleteMonth replace it through showMonths, and saveAndClose hands it back
 * together with the selected month. An added month therefore stays in the form until it is saved,
 * while a deletion goes to the service at once and is not undone by closing with the cancel
 * button. Selection goes by the month's text, so the list widget has to be filled before select is
 * called.
 */
#include "gui/months/MonthsForm.h"

#include "gui/months/NewMonthDialog.h"
#include "gui/months/TitleBand.h"
#include "gui/widgets/Dialogs.h"
#include "months/MonthInWork.h"
#include "months/MonthsService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString StergereLuna = QStringLiteral("Stergere luna");

} // namespace

// Builds the widgets once; the months themselves come later, with loadMonths. The service, the
// message dialogs and the new-month dialog are held by reference, so they must outlive the form.
MonthsForm::MonthsForm(MonthsService& months, Dialogs& dialogs, NewMonthDialog& newMonth, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_service(months),
      m_dialogs(dialogs), m_newMonth(newMonth), m_monthInWorkLabel(new QLabel(this)),
      m_monthList(new QListWidget(this)), m_addButton(new QPushButton(QStringLiteral("&Adauga luna"), this)),
      m_deleteButton(new QPushButton(QStringLiteral("&Sterge luna"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("&Renunta si inchide"), this)),
      m_saveButton(new QPushButton(QStringLiteral("&Memoreaza si inchide"), this)),
      m_importButton(new QToolButton(this))
{
    setObjectName(QStringLiteral("PerioadaF"));
    setWindowTitle(QStringLiteral("Perioada"));

    auto* caption = new QLabel(QStringLiteral("Luna in lucru"), this);
    m_monthInWorkLabel->setObjectName(QStringLiteral("LunaLucru"));
    QFont bold = m_monthInWorkLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    m_monthInWorkLabel->setFont(bold);
    m_monthInWorkLabel->setMinimumWidth(90);

    m_monthList->setObjectName(QStringLiteral("ListBox1"));
    m_monthList->setMinimumWidth(150);
    m_monthList->setFont(bold);

    const std::pair<QPushButton*, const char*> buttons[] = {{m_addButton, "AdaugaB"},
                                                            {m_deleteButton, "StergeB"},
                                                            {m_cancelButton, "RenuntaB"},
                                                            {m_saveButton, "MemoreazaB"}};
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in the
    // list could then set off one of them, adding or deleting included.
    for (const auto& [button, name] : buttons) {
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        button->setMinimumHeight(30);
    }
    connect(m_addButton, &QPushButton::clicked, this, &MonthsForm::addMonth);
    connect(m_deleteButton, &QPushButton::clicked, this, &MonthsForm::deleteMonth);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_saveButton, &QPushButton::clicked, this, &MonthsForm::saveAndClose);
    // Keeps the label right when the month in work changes while the form exists. Only the label
    // follows; the selection in the list stays where the clerk left it.
    connect(&m_service.monthInWork(), &MonthInWork::changed, this, &MonthsForm::showMonthInWork);

    m_importButton->setObjectName(QStringLiteral("ImportB"));
    m_importButton->setText(QStringLiteral("Import dosare din VMG sau ASF"));
    m_importButton->setPopupMode(QToolButton::InstantPopup);
    m_importButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_importButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_importButton->setMinimumHeight(30);
    auto* menu = new QMenu(m_importButton);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    // The command is looked up when the entry is chosen, so it can be installed after the menu is
    // built. The test matters because calling an empty std::function throws.
    QAction* vmg = menu->addAction(QStringLiteral("Import din VMG"), this, [this] {
        if (m_importVmg)
            m_importVmg();
    });
    vmg->setObjectName(QStringLiteral("ImportVMG1"));
    QAction* asf = menu->addAction(QStringLiteral("Import din ASF"), this, [this] {
        if (m_importAsf)
            m_importAsf();
    });
    asf->setObjectName(QStringLiteral("ImportASF1"));
    m_importButton->setMenu(menu);
    // Stays disabled until setImportCommands brings at least one command.
    m_importButton->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(caption);
    top->addWidget(m_monthInWorkLabel);
    top->addStretch(1);

    auto* side = new QVBoxLayout;
    side->addWidget(m_addButton);
    side->addWidget(m_deleteButton);
    side->addStretch(1);
    side->addWidget(m_saveButton);
    side->addWidget(m_cancelButton);

    auto* middle = new QHBoxLayout;
    middle->addWidget(m_monthList, 1);
    middle->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new TitleBand(QStringLiteral("Luna de lucru"), this));
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(m_importButton);
    resize(400, 360);
    // The signal connected above reports later changes only, so the first text is set here.
    showMonthInWork();
}

// Either command may be empty: the button is enabled when one of them is present, and the menu
// entry of the other then does nothing.
void MonthsForm::setImportCommands(std::function<void()> vmg, std::function<void()> asf)
{
    m_importVmg = std::move(vmg);
    m_importAsf = std::move(asf);
    m_importButton->setEnabled(m_importVmg || m_importAsf);
}

void MonthsForm::arataLunile()
{
    // Reloading before each showing drops months that were added earlier and then abandoned
    // without saving.
    loadMonths();
    exec();
}

void MonthsForm::loadMonths()
{
    showMonths(m_service.loadList());
    showMonthInWork();
    select(m_service.monthInWork().text());
}

void MonthsForm::showMonths(const QStringList& months)
{
    m_months = months;
    m_monthList->clear();
    m_monthList->addItems(m_months);
}

// Qt keeps the current item and the selected item apart, so a row can be current without being
// highlighted. Only a highlighted one counts; otherwise the text is empty.
QString MonthsForm::selectedMonth() const
{
    const QListWidgetItem* item = m_monthList->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void MonthsForm::select(const QString& month)
{
    const QList<QListWidgetItem*> found = m_monthList->findItems(month, Qt::MatchExactly);
    // A month that is not in the list leaves nothing selected, and deleteMonth then asks for a
    // choice instead of taking some other row.
    if (month.isEmpty() || found.isEmpty()) {
        m_monthList->setCurrentRow(-1);
        m_monthList->clearSelection();
        return;
    }
    m_monthList->setCurrentItem(found.first());
    found.first()->setSelected(true);
}

void MonthsForm::showMonthInWork()
{
    m_monthInWorkLabel->setText(m_service.monthInWork().text());
}

void MonthsForm::failed(const QString& heading, const QString& error)
{
    m_dialogs.mesaj(heading, QStringLiteral("\r") + error, Dialogs::OK, Dialogs::Error);
}

void MonthsForm::addMonth()
{
    const QString month = m_newMonth.lunaNoua();
    if (month.isEmpty())
        return;
    // The service works on a copy, so a failed or refused addition leaves both m_months and the
    // visible list as they were.
    QStringList list = m_months;
    const Result<bool> added = m_service.addMonth(list, month);
    if (!added.ok()) {
        failed(QStringLiteral("Adaugare Luna"), added.error());
        return;
    }
    // A successful call that returns false means the month is already in the list; this is a
    // mistake of the clerk and not a storage error, hence the milder message.
    if (!added.value()) {
        m_dialogs.showProblem(QStringLiteral("Luna aleasa exista deja!"), m_monthList);
        return;
    }
    // Refilling the widget loses the selection, so the new month is looked up again by its text,
    // wherever it now stands in the list.
    showMonths(list);
    select(month);
}

void MonthsForm::deleteMonth()
{
    // Tested before the selection, since with an empty list the request to choose a month could
    // not be met.
    if (m_months.isEmpty()) {
        m_dialogs.showProblem(QStringLiteral("Nu mai aveti ce sterge!"), m_deleteButton);
        return;
    }
    const QString month = selectedMonth();
    if (month.isEmpty()) {
        m_dialogs.showProblem(QStringLiteral("Alegeti mai intai o luna!"), m_monthList);
        return;
    }
    // Two separate confirmations come before the service is called, because the month's
    // applications go with it. Any answer but yes to either one leaves everything untouched.
    if (m_dialogs.mesaj(StergereLuna,
                        QStringLiteral("Doriti sa sterg luna ") + month
                            + QStringLiteral("\rcu toate cererile aferente?"),
                        Dialogs::DaNu, Dialogs::Warning)
        != Dialogs::AnswerYes)
        return;
    if (m_dialogs.mesaj(
            StergereLuna,
            QStringLiteral("Daca aveti cereri pe luna aceasta,\rLE STERG DE TOT DE TOT !!!\rStergem totusi ?"),
            Dialogs::DaNu, Dialogs::Warning)
        != Dialogs::AnswerYes)
        return;
    QStringList list = m_months;
    const Result<QString> inWork = m_service.deleteMonth(list, month);
    // When only the month in work could not be stored the list file is written
    // already: the form shows the list as it now is either way.
    showMonths(list);
    // After a failure there is no returned month to select, so the selection falls back to the
    // month in work the service still holds.
    if (!inWork.ok()) {
        failed(StergereLuna, inWork.error());
        select(m_service.monthInWork().text());
        return;
    }
    select(inWork.value());
}

void MonthsForm::saveAndClose()
{
    // The form closes only after a successful save. On failure it stays open with its list and
    // selection intact, so the clerk can try again.
    if (Status s = m_service.saveAndChoose(m_months, selectedMonth()); !s) {
        failed(QStringLiteral("Memorare luni"), s.error());
        return;
    }
    accept();
}
