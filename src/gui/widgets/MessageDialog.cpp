/*
 * Builds the message window once, with all four buttons, and fits it anew to each message. mesaj
 * turns away a call without buttons, has prepare set the look, the texts, the size and the
 * buttons, beeps for an error and then waits in exec. A clicked button ends that wait through
 * done, which carries its answer back to mesaj.
 */
#include "gui/widgets/MessageDialog.h"

#include "gui/widgets/Dialogs.h"
#include "gui/widgets/GradientBand.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

struct KindLook
{
    const char* caption;
    QStyle::StandardPixmap picture;
    QColor left;
    QColor right;
};

KindLook lookFor(int kind)
{
    switch (kind) {
    case Dialogs::Warning:
        return {"Atentie !", QStyle::SP_MessageBoxWarning, QColor(183, 177, 138), QColor(56, 54, 35)};
    case Dialogs::Information:
        return {"Informatie", QStyle::SP_MessageBoxInformation, QColor(225, 222, 250), QColor(0, 0, 187)};
    case Dialogs::Question:
        return {"Confirmare", QStyle::SP_MessageBoxQuestion, QColor(129, 162, 211), QColor(54, 95, 156)};
    default:
        return {"Eroare", QStyle::SP_MessageBoxCritical, QColor(255, 213, 213), QColor(255, 0, 0)};
    }
}

// These four arrays and m_buttons go by the same index, which is also the order from left to
// right. Index 2, for example, is bit 8, answer 2, "&Renunt" and "RenuntBut". A change of order in
// one must be made in all.
constexpr int ButtonBits[4] = {Dialogs::Da, Dialogs::Nu, Dialogs::Renunt, Dialogs::OK};
constexpr int ButtonAnswers[4] = {Dialogs::AnswerYes, Dialogs::AnswerNo, Dialogs::AnswerCancel, Dialogs::AnswerOk};
const char* const ButtonCaptions[4] = {"&Da", "&Nu", "&Renunt", "&OK"};
const char* const ButtonNames[4] = {"DaBut", "NuBut", "RenuntBut", "OKBut"};
constexpr int ButtonHeight = 25;

} // namespace

MessageDialog::MessageDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TErori"));
    setModal(true);

    m_topBand = new GradientBand(this);
    m_topBand->setObjectName(QStringLiteral("TopBand"));
    m_bottomBand = new GradientBand(this);
    m_bottomBand->setObjectName(QStringLiteral("BottomBand"));

    m_picture = new QLabel(m_topBand);
    m_picture->setObjectName(QStringLiteral("Picture"));
    m_picture->setGeometry(10, (TopBand - 32) / 2, 32, 32);

    // White with a dark shadow: readable on the light and on the dark end of every band.
    m_heading = new QLabel(m_topBand);
    m_heading->setObjectName(QStringLiteral("Heading"));
    // Plain text, so that a "<" in a heading is shown as typed and not read as markup.
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setGeometry(52, 0, ClientWidth - 60, TopBand);
    QFont headingFont = m_heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.25);
    m_heading->setFont(headingFont);
    QPalette pal = m_heading->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_heading->setPalette(pal);
    auto* shadow = new QGraphicsDropShadowEffect(m_heading);
    shadow->setOffset(1, 1);
    shadow->setBlurRadius(2);
    shadow->setColor(QColor(0, 0, 0, 200));
    m_heading->setGraphicsEffect(shadow);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("Text"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);

    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(ButtonCaptions[i]), m_bottomBand);
        b->setObjectName(QString::fromLatin1(ButtonNames[i]));
        // Captured by value, so each button keeps its own answer after the loop has ended.
        const int answer = ButtonAnswers[i];
        connect(b, &QPushButton::clicked, this, [this, answer] { done(answer); });
        m_buttons[i] = b;
    }
    m_beeper = [] { QApplication::beep(); };
}

// Spreads n buttons over 342 pixels with equal gaps, counting 73 for each button. With n = 2 the
// gap is (342 - 146) / 3 = 65, so the first starts at 65 and the second at 2 * 138 - 73 = 203. n
// must not be -1, and placeButtons calls this with 1 to 4.
int MessageDialog::buttonLeft(int k, int n)
{
    const int gap = (342 - 73 * n) / (n + 1);
    return k * (gap + 73) - 73;
}

QString MessageDialog::captionFor(int kind)
{
    return QString::fromLatin1(lookFor(kind).caption);
}

// Takes one bit at a time: a combination such as DaNu (3) equals no entry and gives null.
QPushButton* MessageDialog::button(int bit) const
{
    for (int i = 0; i < 4; ++i)
        if (ButtonBits[i] == bit)
            return m_buttons[i];
    return nullptr;
}

void MessageDialog::prepare(const QString& heading, const QString& text, int buttons, int kind)
{
    const KindLook look = lookFor(kind);
    setWindowTitle(QString::fromLatin1(look.caption));
    m_topBand->setColors(look.left, look.right);
    m_bottomBand->setColors(look.left, look.right);
    m_picture->setPixmap(style()->standardIcon(look.picture, nullptr, this).pixmap(32, 32));
    m_heading->setText(heading);

    QString shown = text;
    // The pair goes first; otherwise the next line would turn its "\r" into a second line break
    // and leave an empty line.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(u'\r', u'\n');
    m_text->setText(shown);

    // The text keeps its width; a long one makes the dialog taller rather than being cut.
    // A line that is a path alone (where files are) is kept whole, so that it can be
    // read and typed again: the dialog widens for it, as far as the screen allows.
    int textWidth = TextWidth;
    for (const QString& line : shown.split(u'\n'))
        if (isPathLine(line))
            textWidth = std::max(textWidth, m_text->fontMetrics().horizontalAdvance(line) + 8);
    // Leaves 40 pixels of the screen free, besides the 18 by which the dialog is wider than its
    // text: 1366 usable pixels allow a text of 1308.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        textWidth = std::min(textWidth, screen->availableGeometry().width() - 40 - (ClientWidth - TextWidth));
    // Applied after the screen's limit, so the usual width holds even on a screen too narrow for
    // it.
    textWidth = std::max(textWidth, int(TextWidth));
    const int width = ClientWidth + textWidth - TextWidth;
    // Only the width decides where lines break; the height of 10000 is just room for the wrapped
    // text to be measured in.
    const QRect needed =
        m_text->fontMetrics().boundingRect(QRect(0, 0, textWidth, 10000), Qt::AlignCenter | Qt::TextWordWrap, shown);
    // The usual middle is 171 - 49 - 42 = 80 pixels, enough for a text up to 68 high. A text 100
    // high makes it 112 and the dialog 203.
    const int middle = std::max(ClientHeight - TopBand - BottomBand, needed.height() + 12);
    const int height = TopBand + middle + BottomBand;
    setFixedSize(width, height);
    m_topBand->setGeometry(0, 0, width, TopBand);
    m_heading->setGeometry(52, 0, width - 60, TopBand);
    m_text->setGeometry((width - textWidth) / 2, TopBand, textWidth, middle);
    m_bottomBand->setGeometry(0, height - BottomBand, width, BottomBand);
    // Half of the extra width, so the buttons stay centred: a dialog 439 wide moves them right by
    // 50.
    placeButtons(buttons, (width - ClientWidth) / 2);
}

// Judges by the start of the trimmed line alone: "/home/x", "\\server\x" and "C:\x" count, while a
// sentence with a path further on does not and is wrapped as usual.
bool MessageDialog::isPathLine(const QString& line)
{
    const QString t = line.trimmed();
    if (t.startsWith(u'/') || t.startsWith(u'\\'))
        return true;
    return t.size() >= 3 && t[0].isLetter() && t[1] == u':' && (t[2] == u'\\' || t[2] == u'/');
}

// Goes through the buttons twice, because buttonLeft needs the number of visible ones before the
// first can be placed.
void MessageDialog::placeButtons(int buttons, int offset)
{
    int n = 0;
    for (int bit : ButtonBits)
        if (buttons & bit)
            ++n;
    int k = 0;
    QPushButton* first = nullptr;
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = m_buttons[i];
        const bool shown = buttons & ButtonBits[i];
        b->setVisible(shown);
        // Clears the default left by an earlier prepare, which may have been on a button now
        // hidden.
        b->setDefault(false);
        if (!shown)
            continue;
        ++k;
        b->setGeometry(offset + buttonLeft(k, n), (BottomBand - ButtonHeight) / 2, ButtonWidth, ButtonHeight);
        if (!first)
            first = b;
    }
    // The leftmost visible button answers Enter: with DaNu that is Da.
    if (first) {
        first->setDefault(true);
        first->setFocus();
    }
}

void MessageDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The frame's rectangle, title bar included, is what gets centred, on the primary screen
        // and not over the parent.
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

int MessageDialog::mesaj(const QString& heading, const QString& text, int buttons, int kind)
{
    if ((buttons & (Dialogs::Da | Dialogs::Nu | Dialogs::Renunt | Dialogs::OK)) == 0)
        return Dialogs::AnswerCancel;
    prepare(heading, text, buttons, kind);
    // The same test as the default case of lookFor: a kind without a look of its own beeps as an
    // error.
    if (kind != Dialogs::Warning && kind != Dialogs::Information && kind != Dialogs::Question && m_beeper)
        m_beeper();
    // No answer has the value 0, so QDialog::Rejected (0) cannot be mistaken for a button; Renunt
    // comes back as its own 2.
    const int result = exec();
    // Escape and the close box reject the dialog: that is the cancel answer.
    return result == QDialog::Rejected ? int(Dialogs::AnswerCancel) : result;
}
