/*
 * Runs the check of the chosen month and lists its findings, from which the clerk can open an
 * application and have the month checked again. recheck() is the common path: it replaces
 * m_findings and calls fill(), which redraws the grid, the summary and the open button.
 * arataVerificarea shows the form after such a check, while offerBeforeReport checks quietly and
 * shows it only if the clerk agrees. Row r of the grid stands for m_findings[r], so the list and
 * the grid have to change together.
 */
#include "gui/reports/MonthCheckForm.h"

#include "admin/AdminSettings.h"
#include "core/RuntimeContext.h"
#include "gui/widgets/Dialogs.h"
#include "months/MonthInWork.h"
#include "reports/MonthCheck.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString Heading = QStringLiteral("Verificarea lunii");

} // namespace

// The four services are kept as references, so they have to outlive the form.
MonthCheckForm::MonthCheckForm(const RuntimeContext& context, const AdminSettings& admin,
                               const MonthInWork& monthInWork, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_context(context), m_admin(admin), m_monthInWork(monthInWork), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("VerificareLunaF"));
    setWindowTitle(Heading);
    resize(900, 480);

    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setObjectName(QStringLiteral("Sumar"));
    QFont bold = m_summaryLabel->font();
    bold.setBold(true);
    m_summaryLabel->setFont(bold);

    m_findingsGrid = new QTableWidget(0, 4, this);
    m_findingsGrid->setObjectName(QStringLiteral("GridProbleme"));
    m_findingsGrid->setHorizontalHeaderLabels({QStringLiteral("Nr. cerere"), QStringLiteral("Titular"),
                                               QStringLiteral("Problema"), QStringLiteral("Detalii")});
    m_findingsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_findingsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_findingsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_findingsGrid->verticalHeader()->hide();
    m_findingsGrid->horizontalHeader()->setStretchLastSection(true);
    m_findingsGrid->setColumnWidth(0, 80);
    m_findingsGrid->setColumnWidth(1, 200);
    m_findingsGrid->setColumnWidth(2, 170);
    // The row and column of the signal are dropped: the double click has already made the row
    // current, and openApplication reads it from the grid.
    connect(m_findingsGrid, &QTableWidget::cellDoubleClicked, this, [this] { openApplication(); });

    // No button is set as the default, so QDialog takes the first auto-default push button in its
    // focus chain. Creating this one first makes Enter in the list open the application.
    m_openButton = new QPushButton(QStringLiteral("&Deschide cererea"), this);
    m_openButton->setObjectName(QStringLiteral("DeschideBut"));
    m_recheckButton = new QPushButton(QStringLiteral("&Verifica din nou"), this);
    m_recheckButton->setObjectName(QStringLiteral("VerificaBut"));
    m_closeButton = new QPushButton(QStringLiteral("&Inchide"), this);
    m_closeButton->setObjectName(QStringLiteral("InchideBut"));
    connect(m_openButton, &QPushButton::clicked, this, &MonthCheckForm::openApplication);
    // The result can be ignored because recheck() has already told the clerk of a failure.
    connect(m_recheckButton, &QPushButton::clicked, this, [this] { (void)recheck(); });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_openButton);
    buttons->addWidget(m_recheckButton);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summaryLabel);
    layout->addWidget(m_findingsGrid);
    layout->addLayout(buttons);
}

// The old findings go first, so a failed check cannot leave rows that would still open
// applications. On both failures fill() runs before the modal message, and the grid is already
// empty behind it.
bool MonthCheckForm::recheck()
{
    m_findings.clear();
    if (m_monthInWork.index() <= 0) {
        fill();
        m_dialogs.mesaj(Heading, QStringLiteral("\rAlegeti mai intai luna de la butonul Perioada!"), Dialogs::OK,
                        Dialogs::Error);
        return false;
    }
    const Result<QList<MonthFinding>> found =
        MonthCheck::run(m_context.dataFolder(), m_monthInWork.index(), m_admin.data().aidTable());
    if (!found) {
        fill();
        m_dialogs.mesaj(Heading, QStringLiteral("\r") + found.error(), Dialogs::OK, Dialogs::Error);
        return false;
    }
    m_findings = found.value();
    fill();
    return true;
}

// Keeps the rows in the order of m_findings; sorting the grid alone would make openApplication
// pick the wrong finding.
void MonthCheckForm::fill()
{
    m_findingsGrid->setRowCount(int(m_findings.size()));
    for (int r = 0; r < m_findings.size(); ++r) {
        const MonthFinding& f = m_findings[r];
        auto* number = new QTableWidgetItem(QString::number(f.nrCere));
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_findingsGrid->setItem(r, 0, number);
        m_findingsGrid->setItem(r, 1, new QTableWidgetItem(f.titular));
        m_findingsGrid->setItem(r, 2, new QTableWidgetItem(MonthFinding::kindText(f.kind)));
        m_findingsGrid->setItem(r, 3, new QTableWidgetItem(f.message));
    }
    if (!m_findings.isEmpty())
        m_findingsGrid->selectRow(0);
    const QString month = m_monthInWork.text();
    // The two-argument arg() replaces %1 and %2 in one pass, so nothing inside the month's text
    // can be taken for a place marker.
    m_summaryLabel->setText(m_findings.isEmpty() ? QStringLiteral("Luna %1: nicio problema.").arg(month)
                                                 : QStringLiteral("Luna %1: %2 de rezolvat inainte de rapoarte.")
                                                       .arg(month, MonthFinding::countText(m_findings.size())));
    // The button's state is worked out only here, so the opener has to be set before the list is
    // filled for the button to become enabled.
    m_openButton->setEnabled(!m_findings.isEmpty() && bool(m_openApplication));
}

void MonthCheckForm::arataVerificarea()
{
    // A failed check shows its message and no form; an empty result still opens the form.
    if (!recheck())
        return;
    exec();
}

bool MonthCheckForm::offerBeforeReport()
{
    // The report says for itself what keeps it from running; the check only warns.
    if (m_monthInWork.index() <= 0)
        return true;
    const Result<QList<MonthFinding>> found =
        MonthCheck::run(m_context.dataFolder(), m_monthInWork.index(), m_admin.data().aidTable());
    // A check that fails, or finds nothing, lets the report go on without a message.
    if (!found || found.value().isEmpty())
        return true;
    const int answer = m_dialogs.mesaj(
        Heading,
        QStringLiteral("\rVerificarea lunii %1 a gasit %2 de rezolvat inainte de raport.\rDoriti sa vedeti "
                       "ce a gasit?")
            .arg(m_monthInWork.text(), MonthFinding::countText(found.value().size())),
        Dialogs::DaNu, Dialogs::Question);
    if (answer == Dialogs::AnswerNo)
        return true;
    if (answer != Dialogs::AnswerYes)
        return false; // Escape: neither the list nor the report
    // The findings just made are shown as they are, without a second run of the check. Until this
    // point m_findings is untouched.
    m_findings = found.value();
    fill();
    exec();
    // The report does not resume after the form is closed; the clerk has to start it again.
    return false;
}

void MonthCheckForm::openApplication()
{
    // currentRow() is -1 when no row is current, which the guard below turns away.
    const int row = m_findingsGrid->currentRow();
    if (row < 0 || row >= m_findings.size() || !m_openApplication)
        return;
    // Copied out because recheck() replaces m_findings, and the row may then hold another
    // application or be gone.
    const qint64 nrcrt = m_findings[row].nrcrt;
    m_openApplication(nrcrt);
    // What the clerk changed may have settled this finding or made another.
    if (recheck())
        for (int r = 0; r < m_findings.size(); ++r)
            if (m_findings[r].nrcrt == nrcrt) {
                // Goes back to the first finding left for the same application. If rows 0 to 2
                // belong to 5, 9 and 9 and one finding of 9 is settled, row 1 is selected again;
                // if none of 9 is left, row 0 stays selected from fill().
                m_findingsGrid->selectRow(r);
                break;
            }
}
