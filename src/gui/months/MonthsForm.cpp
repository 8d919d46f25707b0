#include "gui/months/MonthsForm.h"

#include "gui/months/NewMonthDialog.h"
#include "gui/months/TitleBand.h"
#include "gui/widgets/Dialogs.h"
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

MonthsForm::MonthsForm(MonthsService& months, Dialogs& dialogs, NewMonthDialog& newMonth, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_months(months),
      m_dialogs(dialogs),
      m_newMonth(newMonth),
      m_readMonthInWork([this] { return m_months.monthInWork(); }),
      m_lunaLucru(new QLabel(this)),
      m_list(new QListWidget(this)),
      m_adauga(new QPushButton(QStringLiteral("&Adauga luna"), this)),
      m_sterge(new QPushButton(QStringLiteral("&Sterge luna"), this)),
      m_renunta(new QPushButton(QStringLiteral("&Renunta si inchide"), this)),
      m_memoreaza(new QPushButton(QStringLiteral("&Memoreaza si inchide"), this)),
      m_import(new QToolButton(this))
{
    setObjectName(QStringLiteral("PerioadaF"));
    setWindowTitle(QStringLiteral("Perioada"));

    auto* caption = new QLabel(QStringLiteral("Luna in lucru"), this);
    m_lunaLucru->setObjectName(QStringLiteral("LunaLucru"));
    QFont bold = m_lunaLucru->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    m_lunaLucru->setFont(bold);
    m_lunaLucru->setMinimumWidth(90);

    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setMinimumWidth(150);
    m_list->setFont(bold);

    const std::pair<QPushButton*, const char*> buttons[] = {
        {m_adauga, "AdaugaB"}, {m_sterge, "StergeB"}, {m_renunta, "RenuntaB"}, {m_memoreaza, "MemoreazaB"}};
    for (const auto& [button, name] : buttons) {
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        button->setMinimumHeight(30);
    }
    connect(m_adauga, &QPushButton::clicked, this, &MonthsForm::AdaugaLunaClick);
    connect(m_sterge, &QPushButton::clicked, this, &MonthsForm::StergeLunaClick);
    connect(m_renunta, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_memoreaza, &QPushButton::clicked, this, &MonthsForm::MemoreazaClick);

    m_import->setObjectName(QStringLiteral("ImportB"));
    m_import->setText(QStringLiteral("Import dosare din VMG sau ASF"));
    m_import->setPopupMode(QToolButton::InstantPopup);
    m_import->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_import->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_import->setMinimumHeight(30);
    auto* menu = new QMenu(m_import);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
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
    m_import->setMenu(menu);
    m_import->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(caption);
    top->addWidget(m_lunaLucru);
    top->addStretch(1);

    auto* side = new QVBoxLayout;
    side->addWidget(m_adauga);
    side->addWidget(m_sterge);
    side->addStretch(1);
    side->addWidget(m_memoreaza);
    side->addWidget(m_renunta);

    auto* middle = new QHBoxLayout;
    middle->addWidget(m_list, 1);
    middle->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new TitleBand(QStringLiteral("Luna de lucru"), this));
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(m_import);
    resize(400, 360);
}

void MonthsForm::setMonthInWorkDisplay(std::function<QString()> read, std::function<void(const QString&)> show)
{
    m_readMonthInWork = std::move(read);
    m_showMonthInWork = std::move(show);
}

void MonthsForm::setImportCommands(std::function<void()> vmg, std::function<void()> asf)
{
    m_importVmg = std::move(vmg);
    m_importAsf = std::move(asf);
    m_import->setEnabled(m_importVmg || m_importAsf);
}

void MonthsForm::arataLunile()
{
    loadMonths();
    exec();
}

void MonthsForm::loadMonths()
{
    m_list->clear();
    m_list->addItems(m_months.loadList());
    const QString inWork = m_readMonthInWork().trimmed();
    m_lunaLucru->setText(inWork);
    select(inWork);
}

QStringList MonthsForm::months() const
{
    QStringList list;
    for (int i = 0; i < m_list->count(); ++i)
        list.append(m_list->item(i)->text());
    return list;
}

QString MonthsForm::selectedMonth() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void MonthsForm::select(const QString& month)
{
    const QList<QListWidgetItem*> found = m_list->findItems(month, Qt::MatchExactly);
    if (month.isEmpty() || found.isEmpty()) {
        m_list->setCurrentRow(-1);
        m_list->clearSelection();
        return;
    }
    m_list->setCurrentItem(found.first());
    found.first()->setSelected(true);
}

void MonthsForm::showMonthInWork(const QString& monthInWork)
{
    m_lunaLucru->setText(monthInWork);
    if (m_showMonthInWork)
        m_showMonthInWork(monthInWork);
}

bool MonthsForm::failed(const QString& heading, const QString& error)
{
    m_dialogs.mesaj(heading, QStringLiteral("\r") + error, Dialogs::OK, Dialogs::Error);
    return false;
}

void MonthsForm::AdaugaLunaClick()
{
    const QString month = m_newMonth.lunaNoua();
    if (month.isEmpty())
        return;
    QStringList list = months();
    const Result<bool> added = m_months.addMonth(list, month);
    if (!added.ok()) {
        failed(QStringLiteral("Adaugare Luna"), added.error());
        return;
    }
    if (!added.value()) {
        m_dialogs.showProblem(QStringLiteral("Luna aleasa exista deja!"), m_list);
        return;
    }
    m_list->insertItem(0, month);
    select(month);
    showMonthInWork(month);
}

void MonthsForm::StergeLunaClick()
{
    if (m_list->count() == 0) {
        m_dialogs.showProblem(QStringLiteral("Nu mai aveti ce sterge!"), m_sterge);
        return;
    }
    const QString month = selectedMonth();
    if (month.isEmpty()) {
        m_dialogs.showProblem(QStringLiteral("Alegeti mai intai o luna!"), m_list);
        return;
    }
    if (m_dialogs.mesaj(StergereLuna,
                        QStringLiteral("Doriti sa sterg luna ") + month + QStringLiteral("\rcu toate cererile aferente?"),
                        Dialogs::DaNu, Dialogs::Warning)
        != Dialogs::AnswerYes)
        return;
    if (m_dialogs.mesaj(StergereLuna,
                        QStringLiteral("Daca aveti cereri pe luna aceasta,\rLE STERG DE TOT DE TOT !!!\rStergem totusi ?"),
                        Dialogs::DaNu, Dialogs::Warning)
        != Dialogs::AnswerYes)
        return;
    QStringList list = months();
    const Result<QString> inWork = m_months.deleteMonth(list, month);
    if (!inWork.ok()) {
        failed(StergereLuna, inWork.error());
        return;
    }
    m_list->clear();
    m_list->addItems(list);
    select(inWork.value());
    showMonthInWork(inWork.value());
}

void MonthsForm::MemoreazaClick()
{
    const QString chosen = selectedMonth();
    if (Status s = m_months.saveAndChoose(months(), chosen); !s) {
        failed(QStringLiteral("Memorare luni"), s.error());
        return;
    }
    showMonthInWork(chosen);
    accept();
}
