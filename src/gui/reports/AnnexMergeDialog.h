#pragma once

// The annex merging dialog (form "TPlusAnexe").

#include <QDialog>
#include <QStringList>

class Dialogs;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class RuntimeContext;

// Gathers the annex files of one kind (23, 24, 15 or 16) to merge, the first the
// base of the result, and shows the merged annex in the spreadsheet program.
class AnnexMergeDialog : public QDialog
{
    Q_OBJECT
public:
    AnnexMergeDialog(const RuntimeContext& context, Dialogs& dialogs, QWidget* parent = nullptr);

    // "Adunare Anexe" of the "Utilitare" menu, after a separator line: one item for
    // each annex kind.
    void installMenu(QMenu* utilitiesMenu);

    // Opens the dialog for an annex kind with an empty list.
    void adunareAnexe(int annex);
    // What opening does: the kind set and the list emptied.
    void prepare(int annex);

    void addAnnex();     // "Adauga Anexa"
    void emptyList();    // "Goleste Lista"
    void mergeAnnexes(); // "Aduna Anexele"

    int annex() const { return m_annex; }
    const QStringList& files() const { return m_files; }
    // The last merged workbook; empty when none.
    const QString& merged() const { return m_merged; }

private:
    void showList();

    const RuntimeContext& m_context;
    Dialogs& m_dialogs;
    int m_annex = 0;
    QStringList m_files;
    QString m_merged;
    QString m_lastFolder;
    QLabel* m_annexLabel;
    QWidget* m_listPanel;
    QPlainTextEdit* m_list;
    QPushButton* m_addButton;
    QPushButton* m_emptyButton;
    QPushButton* m_mergeButton;
};
