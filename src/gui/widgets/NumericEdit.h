#pragma once

// The number entry box (component "TNumericF").

#include <QLineEdit>

// The numeric entry used on most forms: right-aligned, starting as "0", taking
// at most MaskInt digits before and MaskZec after the decimal point. A decimal
// comma, typed or pasted, is taken as the point; the text always holds ".". A
// refused key or paste beeps and changes nothing, and in a box without decimals
// the digits typed right after a refused separator are refused too. Delete does
// nothing; entering the field selects its text. Its value is the text read as a
// number, 0 when the text is not one.
class NumericEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int MaskInt READ maskInt WRITE setMaskInt)
    Q_PROPERTY(int MaskZec READ maskZec WRITE setMaskZec)
public:
    explicit NumericEdit(QWidget* parent = nullptr);

    int maskInt() const { return m_maskInt; }
    void setMaskInt(int digits);
    int maskZec() const { return m_maskZec; }
    void setMaskZec(int digits);

    double value() const;
    qint64 wholeValue() const; // the value with its fraction cut off
    void setValue(qint64 whole);
    // Shows an amount with the box's decimals, as the grids show it.
    void setAmount(double value);

    // Whether the text could stand in the field.
    bool acceptable(const QString& text) const;

Q_SIGNALS:
    void refused(); // a key was refused (after the beep)

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void refuse();

    int m_maskInt = 4;
    int m_maskZec = 0;
    // Where a whole-number box refused a decimal separator.
    bool m_fractionRefused = false;
    QString m_refusedText;
    int m_refusedAt = 0;
};
