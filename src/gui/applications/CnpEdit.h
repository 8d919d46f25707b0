#pragma once

// The CNP entry box (component "TCNPEdit").

#include <QClipboard>
#include <QDate>
#include <QLineEdit>

// The entry of a personal numeric code (CNP). The toolkit's own typing is off:
// digits (keypad ones too), Backspace and Delete are applied here and every other
// key inserts nothing. Pasted, dropped, middle-clicked and composed text goes
// through the same rule, digit by digit, the other characters left out. Text set
// by the program is taken as it is.
class CnpEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool AcceptGol READ acceptGol WRITE setAcceptGol)
public:
    static constexpr int Length = 13;

    explicit CnpEdit(QWidget* parent = nullptr);

    // The verdict for an empty text.
    bool acceptGol() const { return m_acceptGol; }
    void setAcceptGol(bool accept) { m_acceptGol = accept; }

    bool getCorect() const;
    // The empty date when the text holds no birth date.
    QDate getNascutLa() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void typeDigit(QChar digit);
    // Each digit of the text as if typed.
    void typeText(const QString& text);
    void pasteFrom(QClipboard::Mode mode);

    bool m_acceptGol = false;
};
