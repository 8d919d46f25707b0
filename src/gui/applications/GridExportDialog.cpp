/*
 * Lets the clerk pick a format and a target, then exports a table that the caller supplies as a
 * function. The function is held only while the dialog runs modally and is called only once the
 * export can go ahead, so giving up builds nothing. The table goes to the clipboard, to a chosen
 * file, or to a temporary file that is then opened for viewing. The dialog closes after success; a
 * cancelled file choice or a failed write leaves it open for another try.
 */
#include "gui/applications/GridExportDialog.h"

#include "core/Clock.h"
#include "core/FileOps.h"
#include "gui/widgets/Dialogs.h"
#include "reports/GridWorkbook.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

const QString Heading = QStringLiteral("Export Grila");

} // namespace

GridExportDialog::GridExportDialog(Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_dialogs(dialogs), m_clock(clock),
      m_lastFolder(QDir::homePath()), m_toFileButton(new QRadioButton(QStringLiteral("Export &in fisier"), this)),
      m_viewOnlyButton(new QRadioButton(QStringLiteral("&Numai vizualizare"), this)),
      m_exportButton(new QPushButton(QStringLiteral("&Export"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("&Renunt"), this))
{
    setObjectName(QStringLiteral("ExportGrila"));
    setWindowTitle(Heading);
    // Comes before the formats are asked for: available() decides below which buttons are enabled
    // and which one is preset.
    GridWorkbook::install();

    auto* formats = new QGroupBox(QStringLiteral("Formatul e&xportat:"), this);
    auto* grid = new QGridLayout(formats);
    const QList<GridExport::Format> all = GridExport::formats();
    for (int i = 0; i < all.size(); ++i) {
        auto* b = new QRadioButton(GridExport::caption(all[i]), formats);
        b->setObjectName(QStringLiteral("Format") + QString::number(i));
        // Excel needs the spreadsheet writer the program installs.
        b->setEnabled(GridExport::available(all[i]));
        // Keyed by the format's own value, not by its place in the list, so chosenFormat() can
        // turn the key back into a format.
        m_formatButtons.insert(int(all[i]), b);
        // Fills downwards, five to a column: button 7 lands in row 2 of column 1.
        grid->addWidget(b, i % 5, i / 5);
    }
    const GridExport::Format preferred =
        GridExport::available(GridExport::Format::Excel) ? GridExport::Format::Excel : GridExport::Format::Html;
    // The preferred format must be among formats(), as a missing key would give a null button
    // here.
    m_formatButtons.value(int(preferred))->setChecked(true);

    auto* target = new QGroupBox(this);
    auto* targetLayout = new QVBoxLayout(target);
    m_toFileButton->setObjectName(QStringLiteral("InFisier"));
    m_viewOnlyButton->setObjectName(QStringLiteral("Vizualizare"));
    m_toFileButton->setChecked(true);
    // The layout makes both buttons children of this box. Radio buttons exclude each other within
    // one parent, so the target is chosen independently of the format.
    targetLayout->addWidget(m_toFileButton);
    targetLayout->addWidget(m_viewOnlyButton);

    m_exportButton->setObjectName(QStringLiteral("ExportB"));
    m_exportButton->setDefault(true);
    m_cancelButton->setObjectName(QStringLiteral("RenuntB"));
    connect(m_exportButton, &QPushButton::clicked, this, &GridExportDialog::exportTable);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_exportButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(formats);
    layout->addWidget(target);
    layout->addLayout(buttons);
    // Taken last, when the layout holds everything the size depends on.
    setFixedSize(sizeHint());
}

GridExport::Format GridExportDialog::chosenFormat() const
{
    for (auto it = m_formatButtons.cbegin(); it != m_formatButtons.cend(); ++it)
        if (it.value()->isChecked())
            return GridExport::Format(it.key());
    // Reached when no button is checked.
    return GridExport::Format::Html;
}

void GridExportDialog::exporta(const std::function<GridExport::Table()>& build)
{
    m_build = build;
    // Returns only when the dialog closes, so the function is there for every press of the export
    // button in between.
    exec();
    m_build = nullptr;
}

bool GridExportDialog::write(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes aside and replaces the target only at commit, so a failed or short write
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    m_dialogs.mesaj(Heading, QStringLiteral("\rNu pot scrie fisierul %1!\r%2").arg(path, file.errorString()),
                    Dialogs::OK, Dialogs::Error);
    return false;
}

void GridExportDialog::exportTable()
{
    if (!m_build)
        return;
    const GridExport::Format format = chosenFormat();
    // Handled first, since the clipboard needs no path and the choice between file and viewing
    // does not apply to it.
    if (format == GridExport::Format::Clipboard) {
        GridExport::Table table = m_build();
        QApplication::clipboard()->setText(GridExport::clipboardText(table));
        m_dialogs.mesaj(Heading, QStringLiteral("Tabelul a fost copiat in Clipboard!"), Dialogs::OK,
                        Dialogs::Information);
        accept();
        return;
    }
    if (!GridExport::available(format))
        return;

    QString path;
    if (m_toFileButton->isChecked()) {
        const std::optional<QString> chosen = m_dialogs.saveFileName(
            Heading, QDir(m_lastFolder).filePath(QStringLiteral("Cereri") + GridExport::extension(format)),
            GridExport::filter(format));
        // The clerk gave up the file choice; the dialog stays open with its settings.
        if (!chosen)
            return;
        path = *chosen;
        // Only a name without any suffix gets the format's own: "lista" is completed, "lista.v2"
        // is kept as typed.
        if (QFileInfo(path).suffix().isEmpty())
            path += GridExport::extension(format);
        // Remembered before writing, so the next proposal starts in this folder even if the write
        // fails.
        m_lastFolder = QFileInfo(path).absolutePath();
    } else {
        path = FileOps::tempFileName(m_tempFolder.isEmpty() ? QDir::tempPath() : m_tempFolder, QStringLiteral("Grila"),
                                     GridExport::extension(format));
        if (path.isEmpty()) {
            m_dialogs.mesaj(Heading, QStringLiteral("\rNu pot crea fisierul temporar!"), Dialogs::OK, Dialogs::Error);
            return;
        }
    }

    m_dialogs.showCounter(QStringLiteral("Prelucrez..."), 1);
    // Built only now, with the path settled and the counter on screen, because collecting the rows
    // may take a while.
    GridExport::Table table = m_build();
    table.created = m_clock.now();
    const QByteArray bytes = GridExport::write(format, table);
    m_dialogs.stepCounter();
    m_dialogs.hideCounter();
    // write() has already told the clerk what went wrong.
    if (!write(path, bytes))
        return;
    // Opened only after the file is committed, so the viewer finds it complete.
    if (m_viewOnlyButton->isChecked())
        m_dialogs.openDocument(path);
    accept();
}
