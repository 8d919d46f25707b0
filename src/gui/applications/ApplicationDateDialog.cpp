#include "gui/applications/ApplicationDateDialog.h"

#include "applications/BulkChanges.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/NumericEdit.h"
#include "core/Clock.h"

#include "gui/widgets/DateEdit.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ApplicationDateDialog::ApplicationDateDialog(Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_dialogs(dialogs),
      m_clock(clock),
      m_first(new NumericEdit(this)),
      m_last(new NumericEdit(this)),
      m_date(new DateEdit(this)),
      m_pune(new QPushButton(QStringLiteral("&Pune Data"), this)),
      m_renunt(new QPushButton(QStringLiteral("&Renunt"), this))
{
    setObjectName(QStringLiteral("NrCereriF"));
    setWindowTitle(QStringLiteral("Cereri"));
    auto* heading = new QLabel(QStringLiteral("Schimba data la Cereri"), this);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    heading->setFont(font);

    m_first->setObjectName(QStringLiteral("NrCere1"));
    m_last->setObjectName(QStringLiteral("NrCere2"));
    for (NumericEdit* e : {m_first, m_last}) {
        e->setMaskInt(10);
        e->setMaskZec(0);
        e->setMaximumWidth(110);
    }
    m_date->setObjectName(QStringLiteral("DataCere"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    m_pune->setObjectName(QStringLiteral("PuneDataB"));
    m_pune->setDefault(true);
    m_renunt->setObjectName(QStringLiteral("RenuntB"));
    m_renunt->setAutoDefault(false);
    connect(m_pune, &QPushButton::clicked, this, &ApplicationDateDialog::PuneDataClick);
    connect(m_renunt, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("incepand cu Cererea Nr."), this), 0, 0);
    grid->addWidget(m_first, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("terminand cu Cererea Nr."), this), 1, 0);
    grid->addWidget(m_last, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("data de pus"), this), 2, 0);
    grid->addWidget(m_date, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pune);
    buttons->addWidget(m_renunt);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
}

bool ApplicationDateDialog::seteazaData(const QString& dataFolder, int month)
{
    m_dataFolder = dataFolder;
    m_month = month;
    m_first->setValue(0);
    m_last->setValue(0);
    m_date->setDate(m_clock.today());
    m_first->setFocus();
    return exec() == QDialog::Accepted;
}

void ApplicationDateDialog::PuneDataClick()
{
    const qint64 first = m_first->wholeValue();
    const qint64 last = m_last->wholeValue();
    switch (BulkChanges::checkRange(first, last)) {
    case BulkChanges::RangeProblem::First:
        m_dialogs.showProblem(QStringLiteral("Numar incorect!"), m_first);
        return;
    case BulkChanges::RangeProblem::Second:
        m_dialogs.showProblem(QStringLiteral("Numar incorect!"), m_last);
        return;
    case BulkChanges::RangeProblem::Interval:
        m_dialogs.showProblem(QStringLiteral("Intervalul ales este incorect!"), m_first);
        return;
    case BulkChanges::RangeProblem::None:
        break;
    }
    const Result<qint64> changed = BulkChanges::setDate(m_dataFolder, m_month, first, last, m_date->date());
    if (!changed.ok()) {
        m_dialogs.mesaj(QStringLiteral("Cereri"), QStringLiteral("\r") + changed.error(), Dialogs::OK, Dialogs::Error);
        return;
    }
    m_dialogs.mesaj(QStringLiteral("Cereri"), QStringLiteral("Cererilor specificate li s-a setat data."), Dialogs::OK,
                    Dialogs::Information);
    accept();
}
