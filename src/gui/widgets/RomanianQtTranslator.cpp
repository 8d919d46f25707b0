/*
 * Answers Qt's requests for its own interface texts from a fixed table, looked up by context and
 * English source text. A text that the table lacks comes back as a null string, which makes Qt ask
 * the next translator and in the end show the English source. install puts the table in first and
 * a packaged translation file, if one loads, after it, so the file answers first and the table
 * fills its gaps.
 */
#include "gui/widgets/RomanianQtTranslator.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include <cstring>

namespace {

// One table row. Context and source together are the key, because the same English word may need
// another translation elsewhere: "Open" and "&Open" in the file dialog are separate rows, and
// "Close" is listed only for the standard buttons.
struct Text
{
    // The Qt class name under which the text is looked up, compared exactly.
    const char* context;
    // Must equal Qt's own source text to the character, including the ampersand, line breaks and
    // trailing blanks, as in "Show ". A row that differs is simply never found, and the English
    // text stays on screen.
    const char* source;
    // Markers such as %1 must be kept, since Qt fills them in after the translation. The ampersand
    // marks the shortcut letter and may move to another one, as from "N&o to All" to "N&u la
    // toate".
    const char* romanian;
};

// Without diacritics, as every text of the program. Shortcut texts ("Alt+Left")
// stay as they are: they are read back as key sequences.
constexpr Text Texts[] = {
    // Standard buttons
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Save", "Salveaza"},
    {"QPlatformTheme", "Save All", "Salveaza tot"},
    {"QPlatformTheme", "Open", "Deschide"},
    {"QPlatformTheme", "&Yes", "&Da"},
    {"QPlatformTheme", "Yes to &All", "Da la &toate"},
    {"QPlatformTheme", "&No", "&Nu"},
    {"QPlatformTheme", "N&o to All", "N&u la toate"},
    {"QPlatformTheme", "Abort", "Abandoneaza"},
    {"QPlatformTheme", "Retry", "Reincearca"},
    {"QPlatformTheme", "Ignore", "Ignora"},
    {"QPlatformTheme", "Close", "Inchide"},
    {"QPlatformTheme", "Cancel", "Renunt"},
    {"QPlatformTheme", "Discard", "Nu salva"},
    {"QPlatformTheme", "Help", "Ajutor"},
    {"QPlatformTheme", "Apply", "Aplica"},
    {"QPlatformTheme", "Reset", "Reseteaza"},
    {"QPlatformTheme", "Restore Defaults", "Valori implicite"},
    // File and folder pickers
    {"QFileDialog", "Look in:", "Cauta in:"},
    {"QFileDialog", "File &name:", "&Nume fisier:"},
    {"QFileDialog", "Files of type:", "Fisiere de tipul:"},
    {"QFileDialog", "Directory:", "Director:"},
    {"QFileDialog", "&Open", "&Deschide"},
    {"QFileDialog", "&Save", "&Salveaza"},
    {"QFileDialog", "&Choose", "&Alege"},
    {"QFileDialog", "Open", "Deschide"},
    {"QFileDialog", "Save As", "Salveaza ca"},
    {"QFileDialog", "Find Directory", "Alege directorul"},
    {"QFileDialog", "&Rename", "&Redenumeste"},
    {"QFileDialog", "&Delete", "&Sterge"},
    {"QFileDialog", "Show &hidden files", "Arata fisierele &ascunse"},
    {"QFileDialog", "&New Folder", "Director &nou"},
    {"QFileDialog", "New Folder", "Director nou"},
    {"QFileDialog", "Show ", "Arata "},
    {"QFileDialog", "All Files (*)", "Toate fisierele (*)"},
    {"QFileDialog", "All files (*)", "Toate fisierele (*)"},
    {"QFileDialog", "Directories", "Directoare"},
    {"QFileDialog", "Files", "Fisiere"},
    {"QFileDialog", "Recent Places", "Locuri recente"},
    {"QFileDialog", "Back", "Inapoi"},
    {"QFileDialog", "Forward", "Inainte"},
    {"QFileDialog", "Parent Directory", "Directorul parinte"},
    {"QFileDialog", "Go back", "Inapoi"},
    {"QFileDialog", "Go forward", "Inainte"},
    {"QFileDialog", "Go to the parent directory", "Directorul parinte"},
    {"QFileDialog", "Create New Folder", "Director nou"},
    {"QFileDialog", "Create a New Folder", "Creeaza un director nou"},
    {"QFileDialog", "List View", "Lista"},
    {"QFileDialog", "Detail View", "Detalii"},
    {"QFileDialog", "Change to list view mode", "Afiseaza ca lista"},
    {"QFileDialog", "Change to detail view mode", "Afiseaza cu detalii"},
    {"QFileDialog", "Sidebar", "Locuri"},
    {"QFileDialog", "List of places and bookmarks", "Locuri si semne de carte"},
    {"QFileDialog", "Alt+Left", "Alt+Left"},
    {"QFileDialog", "Alt+Right", "Alt+Right"},
    {"QFileDialog", "Alt+Up", "Alt+Up"},
    {"QFileDialog", "Could not delete directory.", "Directorul nu a putut fi sters."},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Sigur doriti sa stergeti '%1'?"},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
     "'%1' este protejat la scriere.\nDoriti totusi sa il stergeti?"},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "%1 exista deja.\nDoriti sa il inlocuiti?"},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nDirectorul nu exista.\nVerificati numele directorului."},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nFisierul nu exista.\nVerificati numele fisierului."},
    {"QFileSystemModel", "Name", "Nume"},
    {"QFileSystemModel", "Size", "Marime"},
    {"QFileSystemModel", "Type", "Tip"},
    {"QFileSystemModel", "Kind", "Tip"},
    {"QFileSystemModel", "Date Modified", "Data modificarii"},
    {"QFileSystemModel", "Computer", "Calculator"},
    {"QFileSystemModel", "My Computer", "Calculatorul meu"},
    {"QAbstractFileIconProvider", "Drive", "Unitate"},
    {"QAbstractFileIconProvider", "Folder", "Director"},
    {"QAbstractFileIconProvider", "File Folder", "Director"},
    {"QAbstractFileIconProvider", "Unknown", "Necunoscut"},
    {"QSidebar", "Remove", "Elimina"},
    // Context menus of the edit boxes
    {"QLineEdit", "&Undo", "&Anuleaza"},
    {"QLineEdit", "&Redo", "&Refa"},
    {"QLineEdit", "Cu&t", "&Taie"},
    {"QLineEdit", "&Copy", "&Copiaza"},
    {"QLineEdit", "&Paste", "&Lipeste"},
    {"QLineEdit", "Delete", "Sterge"},
    {"QLineEdit", "Select All", "Selecteaza tot"},
    {"QWidgetTextControl", "&Undo", "&Anuleaza"},
    {"QWidgetTextControl", "&Redo", "&Refa"},
    {"QWidgetTextControl", "Cu&t", "&Taie"},
    {"QWidgetTextControl", "&Copy", "&Copiaza"},
    {"QWidgetTextControl", "Copy &Link Location", "Copiaza &adresa legaturii"},
    {"QWidgetTextControl", "&Paste", "&Lipeste"},
    {"QWidgetTextControl", "Delete", "Sterge"},
    {"QWidgetTextControl", "Select All", "Selecteaza tot"},
    {"QAbstractSpinBox", "&Select All", "&Selecteaza tot"},
    {"QAbstractSpinBox", "&Step up", "&Creste"},
    {"QAbstractSpinBox", "Step &down", "&Scade"},
    {"QMessageBox", "Show Details...", "Arata detaliile..."},
    {"QMessageBox", "Hide Details...", "Ascunde detaliile..."},
    // Qt asks for the writing direction through its translations.
    {"QGuiApplication", "QT_LAYOUT_DIRECTION", "LTR"},
};

} // namespace

RomanianQtTranslator::RomanianQtTranslator(QObject* parent) : QTranslator(parent) {}

// The disambiguation and the plural count are ignored, so a text has one translation whatever the
// number or the note given with it.
QString RomanianQtTranslator::translate(const char* context, const char* sourceText, const char*, int) const
{
    // Either pointer may be null, and strcmp must not be given one.
    if (!context || !sourceText)
        return {};
    // A plain search from the top, where the first matching row wins. The strings are compared by
    // content, since Qt's pointers are not those of the table. For "QLineEdit" and "&Copy" it
    // returns "&Copiaza".
    for (const Text& t : Texts)
        if (std::strcmp(t.context, context) == 0 && std::strcmp(t.source, sourceText) == 0)
            return QString::fromUtf8(t.romanian);
    // Null rather than empty text: Qt stops at the first translator whose answer is not null, so
    // an empty one would blank the caption.
    return {};
}

// The application object must exist already, as it becomes the parent of the translators. Each
// call adds new translators, so one call at startup is enough.
void RomanianQtTranslator::install(QCoreApplication& app)
{
    QCoreApplication::installTranslator(new RomanianQtTranslator(&app));
    // Installed later, asked first.
    auto* packaged = new QTranslator(&app);
    // A failed load is a normal case: the unused translator is deleted and the table alone serves.
    if (packaged->load(QStringLiteral("qtbase_ro"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(packaged);
    else
        delete packaged;
}
