/*
 * Turns the state of a window already laid out into lines of text. The report begins with the
 * window's size and then hands one growing list to six checks, which append to it, so their order
 * of call is the order of the lines. Two of them start from the outermost visible controls, the
 * tab check maps each stop to such a control, and the other three go through the child widgets
 * themselves. Sizes and positions are the ones the widgets have at that moment, so the window must
 * be shown and settled first. Nothing is kept between two calls.
 */
#include "FormInspection.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTableView>

namespace {

// A control a clerk sees as one thing; what lies inside it (a spin box's edit, a
// table's scroll bars) is part of it. A scroll area of a form's controls only
// holds them.
bool isControl(const QWidget* w)
{
    // QScrollArea is itself a QAbstractScrollArea, hence the second cast: without it a scrolled
    // page would count as one control and hide everything on it. Group boxes are not listed
    // either, so cutTexts() goes through them separately.
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w)
           || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w)
           || (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w))
           || qobject_cast<const QProgressBar*>(w);
}

// The outermost control holding `w` below the window, or `w` itself.
QWidget* controlOf(QWidget* w, QWidget* window)
{
    QWidget* found = w;
    // The walk goes on after a match, so the last one found, the outermost, wins: from the line
    // edit inside a spin box it ends at the spin box. A widget with no control around it comes
    // back unchanged.
    for (QWidget* p = w; p && p != window; p = p->parentWidget())
        if (isControl(p))
            found = p;
    return found;
}

// The controls that cutTexts() and overlaps() measure, each once and without its inner parts.
QList<QWidget*> controls(QWidget* window)
{
    QList<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // findChildren() also goes into dialogs that have this window as parent, so the window()
        // test drops their widgets. The controlOf() test drops the parts of a larger control,
        // which would otherwise be reported as lying over it.
        if (!w->isVisibleTo(window) || w->window() != window || !isControl(w) || controlOf(w, window) != w)
            continue;
        found << w;
    }
    return found;
}

QString plain(QString text)
{
    // A doubled ampersand stands for a real one and is parked as \x01 while the single marks are
    // removed: "&Save && close" becomes "Save & close". Removing the marks first would lose both
    // kinds.
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The caption as it was set, accelerator marks included, since accelerators() needs them. Other
// widgets give an empty text, line edits too, because what they hold is content and not a caption.
QString textOf(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return {};
}

// How a finding names a widget: the object name, or the class name if there is none or Qt gave its
// own "qt_" one, then up to 40 characters of caption. An unnamed button "&OK" reads QPushButton
// "OK". The caption is simplified so that a finding stays on one line.
QString nameOf(const QWidget* w)
{
    QString name = w->objectName();
    const QString text = plain(textOf(w)).simplified();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
        name = QString::fromLatin1(w->metaObject()->className());
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text.left(40));
    return name;
}

// Window coordinates, so that widgets with different parents can be compared.
QRect rectIn(const QWidget* w, const QWidget* window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// The room a button leaves for its text, and the text's width.
std::pair<int, int> buttonRoom(const QAbstractButton* b)
{
    // The style is asked where the contents go, as it would be when painting, because the
    // indicator of a check box or radio button takes part of the width. Other buttons are measured
    // as push buttons.
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(b))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(b))
        element = QStyle::SE_RadioButtonContents;
    const QRect room = b->style()->subElementRect(element, &opt, b);
    // The accelerator mark is not drawn as a character, so it must not count in the width. An icon
    // 16 px wide adds 20 px, its own width and 4 more.
    int needed = b->fontMetrics().horizontalAdvance(plain(b->text()));
    if (!b->icon().isNull())
        needed += b->iconSize().width() + 4;
    return {room.width(), needed};
}

// Compares the size each control got with the size its text needs, by a measure that depends on
// the kind of control.
void cutTexts(QWidget* window, QStringList& out)
{
    for (QWidget* w : controls(window)) {
        if (const auto* l = qobject_cast<const QLabel*>(w)) {
            if (l->text().isEmpty() || l->pixmap().isNull() == false)
                continue;
            // A wrapped label can trade width for height, so the question is how high the text
            // gets at the present width. An unwrapped one must fit its minimum hint both ways.
            if (l->wordWrap()) {
                if (l->heightForWidth(l->width()) > l->height())
                    out << QStringLiteral("cut: %1 needs %2 px of height, has %3")
                               .arg(nameOf(l))
                               .arg(l->heightForWidth(l->width()))
                               .arg(l->height());
            } else if (l->minimumSizeHint().width() > l->width() || l->minimumSizeHint().height() > l->height()) {
                out << QStringLiteral("cut: %1 needs %2x%3, has %4x%5")
                           .arg(nameOf(l))
                           .arg(l->minimumSizeHint().width())
                           .arg(l->minimumSizeHint().height())
                           .arg(l->width())
                           .arg(l->height());
            }
        } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            const auto [room, needed] = buttonRoom(b);
            if (!b->text().isEmpty() && needed > room)
                out << QStringLiteral("cut: %1 needs %2 px for its text, has %3").arg(nameOf(b)).arg(needed).arg(room);
        } else if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
            const int room = e->contentsRect().width() - 6;
            // In the other echo modes the text is not drawn as typed, so its width would say
            // nothing, and the finding would print what the field hides.
            const QString shown = e->echoMode() == QLineEdit::Normal ? e->text() : QString();
            if (!shown.isEmpty() && e->fontMetrics().horizontalAdvance(shown) > room)
                out << QStringLiteral("part shown: %1 holds \"%2\", wider than its %3 px")
                           .arg(nameOf(e), shown.left(60))
                           .arg(room);
        } else if (const auto* c = qobject_cast<const QComboBox*>(w)) {
            // All the items are measured, not just the current one, since another may be chosen
            // later. A box of 120x24 leaves 96 px, so an item of 100 px is reported; only the
            // widest item is named.
            int widest = 0;
            QString item;
            for (int i = 0; i < c->count(); ++i)
                if (const int a = c->fontMetrics().horizontalAdvance(c->itemText(i)); a > widest) {
                    widest = a;
                    item = c->itemText(i);
                }
            // The arrow and the frame take about a line's height.
            if (widest > c->width() - c->height())
                out << QStringLiteral("part shown: %1 item \"%2\" needs %3 px, the box is %4")
                           .arg(nameOf(c), item.left(60))
                           .arg(widest)
                           .arg(c->width());
        }
        if (const auto* table = qobject_cast<const QTableView*>(w)) {
            const QHeaderView* header = table->horizontalHeader();
            if (!header->isVisible() || !table->model())
                continue;
            // `s` is the logical index, which the model's header data and the section's size and
            // hidden state all take, so captions and widths still match if columns were moved.
            for (int s = 0; s < header->count(); ++s) {
                if (header->isSectionHidden(s))
                    continue;
                const QString caption = table->model()->headerData(s, Qt::Horizontal).toString();
                QStyleOptionHeader opt;
                opt.initFrom(header);
                opt.section = s;
                opt.text = caption;
                opt.orientation = Qt::Horizontal;
                // The style works out the width from the caption in `opt` and adds its own
                // margins, so a caption as wide as its column is already reported.
                const int needed =
                    header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
                if (needed > header->sectionSize(s))
                    out << QStringLiteral("cut: column \"%1\" of %2 needs %3 px, has %4")
                               .arg(caption, nameOf(w))
                               .arg(needed)
                               .arg(header->sectionSize(s));
            }
        }
    }
    for (const QGroupBox* g : window->findChildren<QGroupBox*>()) {
        if (!g->isVisibleTo(window) || g->title().isEmpty())
            continue;
        // The title needs 16 px beyond its own width: one of 100 px is reported in a box narrower
        // than 116.
        const int needed = g->fontMetrics().horizontalAdvance(plain(g->title())) + 16;
        if (needed > g->width())
            out << QStringLiteral("cut: %1 needs %2 px for its title, has %3")
                       .arg(nameOf(g))
                       .arg(needed)
                       .arg(g->width());
    }
}

// Looks at each pair of controls once, as `j` starts after `i`, and also reports a control that is
// not wholly inside the window.
void overlaps(QWidget* window, QStringList& out)
{
    const QList<QWidget*> all = controls(window);
    const QRect inside = window->rect();
    for (int i = 0; i < all.size(); ++i) {
        const QRect a = rectIn(all[i], window);
        if (!inside.contains(a))
            out << QStringLiteral("outside: %1 at %2,%3 %4x%5 leaves the window")
                       .arg(nameOf(all[i]))
                       .arg(a.x())
                       .arg(a.y())
                       .arg(a.width())
                       .arg(a.height());
        for (int j = i + 1; j < all.size(); ++j) {
            const QRect common = a.intersected(rectIn(all[j], window));
            // Frames that touch or share a one-pixel line are let through: a common strip of 1x20
            // is silent, one of 2x20 is reported.
            if (common.width() > 1 && common.height() > 1)
                out << QStringLiteral("overlap: %1 and %2 share %3x%4 px")
                           .arg(nameOf(all[i]), nameOf(all[j]))
                           .arg(common.width())
                           .arg(common.height());
        }
    }
}

void tabOrder(QWidget* window, QStringList& out)
{
    QList<QWidget*> chain;
    QWidget* w = window;
    // The focus chain is a ring that normally leads back to the window. The limit on steps,
    // skipped widgets included, keeps the walk from running on if it doesn't.
    for (int guard = 0; guard < 1000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == window)
            break;
        // A widget with a focus proxy hands the focus on to another widget, which has its own
        // place in the chain, so listing both would show one stop twice.
        if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)
            || w->focusProxy())
            continue;
        QWidget* c = controlOf(w, window);
        // Neighbouring stops inside one control, such as a spin box and its edit, are a single
        // stop for the user.
        if (chain.isEmpty() || chain.last() != c)
            chain << c;
    }
    QStringList names;
    for (QWidget* c : chain)
        names << nameOf(c);
    out << QStringLiteral("tab: ") + names.join(QStringLiteral(" > "));
    for (int i = 0; i + 1 < chain.size(); ++i) {
        const QRect a = rectIn(chain[i], window);
        const QRect b = rectIn(chain[i + 1], window);
        // Only a step back counts. After a control covering y 100 to 123, a next one centred at y
        // 90 goes up; one centred at y 110 goes left if it ends before the first begins. A lower
        // row may start anywhere.
        const bool up = b.center().y() < a.top();
        const bool left = b.center().y() <= a.bottom() && b.center().y() >= a.top() && b.right() < a.left();
        if (up || left)
            out << QStringLiteral("tab out of reading order: %1 > %2").arg(nameOf(chain[i]), nameOf(chain[i + 1]));
    }
    // The window's own focus widget is known even while the window is not the active one, which
    // the application's focus widget would not tell.
    if (QWidget* focus = window->focusWidget())
        out << QStringLiteral("focus at opening: ") + nameOf(controlOf(focus, window));
}

void accelerators(QWidget* window, QStringList& out)
{
    // Keys are in lower case because Alt+S and Alt+s are one shortcut; the map also keeps the
    // closing list of letters sorted.
    QMap<QChar, QStringList> users;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        // A label's mark works only when it has a buddy to pass the focus to.
        const auto* label = qobject_cast<const QLabel*>(w);
        if (label && !label->buddy())
            continue;
        const QString text = textOf(w);
        // The first single ampersand gives the letter and a doubled one is stepped over: "A && &B"
        // gives b. A mark at the very end has no letter after it and is ignored.
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&'))
                continue;
            if (text[i + 1] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            users[text[i + 1].toLower()] << nameOf(w);
            break;
        }
    }
    QStringList used;
    for (auto it = users.cbegin(); it != users.cend(); ++it) {
        used << QString(it.key());
        if (it.value().size() > 1)
            out << QStringLiteral("accelerator clash: Alt+%1 on %2")
                       .arg(it.key().toUpper())
                       .arg(it.value().join(QStringLiteral(", ")));
    }
    out << QStringLiteral("accelerators: ") + (used.isEmpty() ? QStringLiteral("none") : used.join(u' '));
}

void buttons(QWidget* window, QStringList& out)
{
    QStringList defaults, deaf;
    bool any = false;
    for (const QPushButton* b : window->findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(window) || b->window() != window)
            continue;
        any = true;
        // In a dialog a push button with autoDefault takes Enter while it has the focus. One with
        // neither flag leaves Enter to the default button, if there is one.
        if (b->isDefault())
            defaults << nameOf(b);
        else if (!b->autoDefault())
            deaf << nameOf(b);
    }
    // Default buttons are handled by QDialog, so other windows get no line about them.
    if (!any || !qobject_cast<QDialog*>(window))
        return;
    out << (defaults.isEmpty() ? QStringLiteral("no default button")
                               : QStringLiteral("default: ") + defaults.join(QStringLiteral(", ")));
    if (!deaf.isEmpty())
        out << QStringLiteral("Enter does nothing on the focused button: ") + deaf.join(QStringLiteral(", "));
}

bool hasDiacritics(const QString& text)
{
    // isLetter() leaves out typographic quotes and dashes, which are above 0x7f too.
    for (const QChar c : text)
        if (c.unicode() > 0x7f && c.isLetter())
            return true;
    return false;
}

void diacritics(QWidget* window, QStringList& out)
{
    // Gathers the title, captions and column headings only; what fields and cells hold is data and
    // may have diacritics.
    QStringList captions{window->windowTitle()};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        captions << textOf(w);
        if (const auto* table = qobject_cast<const QTableView*>(w); table && table->model())
            for (int s = 0; s < table->model()->columnCount(); ++s)
                captions << table->model()->headerData(s, Qt::Horizontal).toString();
    }
    for (const QString& c : std::as_const(captions))
        if (hasDiacritics(c))
            out << QStringLiteral("diacritics: \"%1\"").arg(c.simplified());
}

} // namespace

QStringList FormInspection::report(QWidget* window)
{
    QStringList out;
    const QScreen* screen = window->screen();
    // With no screen the area is empty: the first line then says 0x0 and the size comparison is
    // skipped.
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // The frame counts the title bar and borders, which must fit on the screen as well.
    const QRect frame = window->frameGeometry();
    out << QStringLiteral("window %1 \"%2\": %3x%4, at least %5x%6; screen %7x%8")
               .arg(window->objectName(), window->windowTitle())
               .arg(frame.width())
               .arg(frame.height())
               .arg(window->minimumSizeHint().width())
               .arg(window->minimumSizeHint().height())
               .arg(area.width())
               .arg(area.height());
    if (area.isValid() && (frame.width() > area.width() || frame.height() > area.height()))
        out << QStringLiteral("larger than the screen");
    cutTexts(window, out);
    overlaps(window, out);
    tabOrder(window, out);
    accelerators(window, out);
    buttons(window, out);
    diacritics(window, out);
    return out;
}
