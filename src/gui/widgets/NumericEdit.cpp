#include "gui/widgets/NumericEdit.h"

#include "core/DecimalText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QValidator>

namespace {

// Refuses what the field cannot hold, typed or pasted, as a whole. A decimal
// comma, as Romanian clerks type it, is the decimal point.
class NumericValidator : public QValidator
{
public:
    explicit NumericValidator(const NumericEdit* edit) : QValidator(const_cast<NumericEdit*>(edit)), m_edit(edit) {}
    State validate(QString& input, int&) const override
    {
        input.replace(u',', u'.');
        return m_edit->acceptable(input) ? Acceptable : Invalid;
    }

private:
    const NumericEdit* m_edit;
};

} // namespace

NumericEdit::NumericEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new NumericValidator(this));
    setText(QStringLiteral("0"));
    connect(this, &QLineEdit::inputRejected, this, &NumericEdit::refuse);
}

void NumericEdit::setMaskInt(int digits)
{
    m_maskInt = std::max(1, digits);
}

void NumericEdit::setMaskZec(int digits)
{
    m_maskZec = std::max(0, digits);
}

bool NumericEdit::acceptable(const QString& text) const
{
    const qsizetype point = text.indexOf(u'.');
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    if (point >= 0 && m_maskZec == 0)
        return false;
    for (const QString& part : {whole, fraction})
        for (QChar c : part)
            if (c < u'0' || c > u'9')
                return false;
    if (whole.size() > m_maskInt || fraction.size() > m_maskZec)
        return false;
    // No zero in front of another digit ("00", "07").
    return !(whole.size() > 1 && whole.front() == u'0');
}

double NumericEdit::value() const
{
    QString t = text();
    if (t.startsWith(u'.'))
        t.prepend(u'0');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

qint64 NumericEdit::wholeValue() const
{
    return static_cast<qint64>(value());
}

void NumericEdit::setValue(qint64 whole)
{
    setText(QString::number(whole));
}

void NumericEdit::setAmount(double value)
{
    setText(DecimalText::amount(value, m_maskZec));
}

void NumericEdit::refuse()
{
    QApplication::beep();
    Q_EMIT refused();
}

void NumericEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool plain = (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
    const bool digit = plain && typed.size() == 1 && typed[0] >= u'0' && typed[0] <= u'9';
    const bool separator = plain && (typed == QLatin1String(",") || typed == QLatin1String("."));

    // The digits after a decimal separator that a whole-number box refused are a
    // fraction too: joined to the number they would multiply it.
    if (digit && m_fractionRefused && text() == m_refusedText && cursorPosition() == m_refusedAt
        && !hasSelectedText()) {
        refuse();
        event->accept();
        return;
    }
    m_fractionRefused = false;

    if (event->key() == Qt::Key_Delete) {
        event->accept();
        return;
    }
    // A lone "0" gives way to the first digit typed.
    if (digit && typed[0] != u'0' && text() == QLatin1String("0") && !hasSelectedText()) {
        setText(typed);
        event->accept();
        return;
    }
    if (separator) {
        const QString before = text();
        QKeyEvent point(event->type(), Qt::Key_Period, event->modifiers(), QStringLiteral("."), event->isAutoRepeat(),
                        ushort(event->count()));
        QLineEdit::keyPressEvent(&point);
        event->setAccepted(point.isAccepted());
        if (m_maskZec == 0 && text() == before) {
            m_fractionRefused = true;
            m_refusedText = before;
            m_refusedAt = cursorPosition();
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumericEdit::focusInEvent(QFocusEvent* event)
{
    m_fractionRefused = false;
    QLineEdit::focusInEvent(event);
    // After the click that brought the focus has placed the cursor.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}
