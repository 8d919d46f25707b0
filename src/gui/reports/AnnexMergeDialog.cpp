/*
 * Lets the clerk collect annex files of one kind and merges them into one workbook. A menu item
 * passes its annex number to adunareAnexe(), which resets the dialog and runs it modally; each
 * added file is checked against those already gathered, and the merge hands the whole list to
 * AnnexMerge. The list of paths is the state that counts: the text box and the merge button are
 * refreshed from it after each change. The chosen annex number governs both the check and the
 * merge, so it changes only together with emptying the list.
 */
#include "gui/reports/AnnexMergeDialog.h"

#include "core/RuntimeContext.h"
#include "gui/widgets/Dialogs.h"
#include "reports/AnnexMerge.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Heading = QStringLiteral("Adunare Anexe");

} // namespace

// The panel is created before the list and its two buttons because it is their parent. Disabling
// it therefore blocks them all at once, while the merge button sits outside and is switched
// separately.
AnnexMergeDialog::AnnexMergeDialog(const RuntimeContext& context, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_context(context),
      m_dialogs(dialogs), m_annexLabel(new QLabel(this)), m_listPanel(new QWidget(this)),
      m_list(new QPlainTextEdit(m_listPanel)),
      m_addButton(new QPushButton(QStringLiteral("Adauga Anexa"), m_listPanel)),
      m_emptyButton(new QPushButton(QStringLiteral("Goleste Lista"), m_listPanel)),
      m_mergeButton(new QPushButton(QStringLiteral("Aduna Anexele"), this))
{
    setObjectName(QStringLiteral("TPlusAnexe"));
    setWindowTitle(Heading);
    m_annexLabel->setObjectName(QStringLiteral("AnexaL"));
    QFont big = m_annexLabel->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    m_annexLabel->setFont(big);
    m_listPanel->setObjectName(QStringLiteral("Panel1"));
    m_list->setObjectName(QStringLiteral("Memo1"));
    m_list->setReadOnly(true);
    m_list->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_addButton->setObjectName(QStringLiteral("AddAnxB"));
    m_emptyButton->setObjectName(QStringLiteral("EmptyB"));
    m_mergeButton->setObjectName(QStringLiteral("AdunaB"));
    m_mergeButton->setDefault(true);
    connect(m_addButton, &QPushButton::clicked, this, &AnnexMergeDialog::addAnnex);
    connect(m_emptyButton, &QPushButton::clicked, this, &AnnexMergeDialog::emptyList);
    connect(m_mergeButton, &QPushButton::clicked, this, &AnnexMergeDialog::mergeAnnexes);

    auto* panel = new QVBoxLayout(m_listPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(new QLabel(QStringLiteral("Lista Anexelor de adunat"), m_listPanel));
    panel->addWidget(m_list, 1);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(m_addButton);
    listButtons->addWidget(m_emptyButton);
    listButtons->addStretch(1);
    panel->addLayout(listButtons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_annexLabel);
    layout->addWidget(new QLabel(QStringLiteral("Adunam mai multe Anexe in una singura"), this));
    layout->addWidget(m_listPanel, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_mergeButton);
    layout->addLayout(bottom);
    // Wide enough for the path of an annex in an office's folder of reports.
    resize(720, 360);
}

void AnnexMergeDialog::installMenu(QMenu* utilitiesMenu)
{
    QAction* line = utilitiesMenu->addSeparator();
    line->setObjectName(QStringLiteral("N2"));
    auto* sub = new QMenu(QStringLiteral("Adunare Anexe"), utilitiesMenu);
    sub->menuAction()->setObjectName(QStringLiteral("AdunareAnexe1"));
    // Each entry holds the action's object name, its caption and the annex number passed on when
    // it is chosen.
    const std::pair<const char*, std::pair<const char*, int>> items[] = {
        {"Anexa231", {"Anexa 23", 23}},
        {"Anexa241", {"Anexa 24", 24}},
        {"Anexa15A", {"Anexa 15 - Suplimente Gaz", 15}},
        {"Anexa16A", {"Anexa 16 - Suplimente Electrica", 16}},
    };
    for (const auto& [name, item] : items) {
        // A plain local copy, because the lambda runs long after the loop has ended and needs its
        // own value.
        const int annex = item.second;
        QAction* a = sub->addAction(QString::fromLatin1(item.first), this, [this, annex] { adunareAnexe(annex); });
        a->setObjectName(QString::fromLatin1(name));
    }
    utilitiesMenu->addMenu(sub);
}

// The last folder and the last merged file survive this, so the next file choice starts where the
// previous one was made.
void AnnexMergeDialog::prepare(int annex)
{
    m_annex = annex;
    m_annexLabel->setText(AnnexMerge::caption(annex));
    emptyList();
}

void AnnexMergeDialog::adunareAnexe(int annex)
{
    prepare(annex);
    m_addButton->setFocus();
    exec();
}

// Rebuilds the box from m_files, whose paths keep Qt's separators; only the shown text has native
// ones. Merging needs at least two files, so with one the button stays off.
void AnnexMergeDialog::showList()
{
    QStringList shown;
    for (const QString& f : m_files)
        shown << QDir::toNativeSeparators(f);
    m_list->setPlainText(shown.join(u'\n'));
    m_mergeButton->setEnabled(m_files.size() >= 2);
}

void AnnexMergeDialog::emptyList()
{
    m_files.clear();
    m_listPanel->setEnabled(true);
    showList();
}

void AnnexMergeDialog::addAnnex()
{
    const std::optional<QString> chosen = m_dialogs.openFileName(QStringLiteral("Alege o Anexa"), m_lastFolder,
                                                                 QStringLiteral("Anexa Excel (*.xlsx *.xls)"));
    if (!chosen || chosen->isEmpty())
        return;
    // Made absolute so that the paths in the list share one form when checkAddition() gets them
    // along with the new one.
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    // Remembered before the check, so even a refused file sets the folder where the next choice
    // starts.
    m_lastFolder = QFileInfo(path).absolutePath();
    // A refused file leaves the list unchanged, and the clerk may go on adding others.
    if (const Status allowed = AnnexMerge::checkAddition(m_files, path, m_annex, m_context.tempFolder()); !allowed) {
        m_dialogs.mesaj(QStringLiteral("Adaugare ") + m_annexLabel->text(), allowed.error(), Dialogs::OK,
                        Dialogs::Error);
        return;
    }
    m_files << path;
    showList();
}

void AnnexMergeDialog::mergeAnnexes()
{
    // Needed besides the button's state: the method is public, and the button starts out enabled
    // until showList() first runs.
    if (m_files.size() < 2)
        return;
    // Keeps the list from changing while the merge works and the duplicates question may be open.
    m_listPanel->setEnabled(false);
    m_mergeButton->setEnabled(false);
    AnnexMergeRequest r;
    r.annex = m_annex;
    r.files = m_files;
    r.tempFolder = m_context.tempFolder();
    // Handed to merge(), which decides when to ask. The counter is hidden first so that it doesn't
    // stand in front of the question; it isn't shown again afterwards.
    r.checkDuplicates = [this] {
        m_dialogs.hideCounter();
        return m_dialogs.mesaj(AnnexMerge::duplicatesHeading(), AnnexMerge::duplicatesQuestion(), Dialogs::DaNu,
                               Dialogs::Warning)
               == Dialogs::AnswerYes;
    };
    m_dialogs.showCounter(QStringLiteral("Adun Anexele..."), 1);
    const Result<AnnexMergeResult> done = AnnexMerge::merge(r);
    m_dialogs.hideCounter();
    // Done before the result is tested, so a failed merge can be tried again. The button may be
    // enabled outright, as the list still has its two or more files.
    m_listPanel->setEnabled(true);
    m_mergeButton->setEnabled(true);
    if (!done) {
        m_dialogs.mesaj(Heading, done.error(), Dialogs::OK, Dialogs::Error);
        return;
    }
    // Skipped entries only bring a warning; the merge still counts as done and its file is opened.
    if (!done.value().skipped.isEmpty())
        m_dialogs.mesaj(Heading, QStringLiteral("\rNu am adunat:\r") + done.value().skipped.join(u'\r'), Dialogs::OK,
                        Dialogs::Warning);
    // Set only on success, so after a failure merged() still names the earlier workbook.
    m_merged = done.value().file;
    m_dialogs.openDocument(m_merged);
}
