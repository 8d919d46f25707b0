#pragma once

#include <QDate>
#include <QDialog>

class DateEdit;
class Dialogs;
class NumericEdit;
class QLabel;
class QPushButton;

// The two listing dialogs of dispositions and referrals (forms "TListDispF" and
// "TAlegeCere"): an interval of numbers and a date. "&Listeaza" refuses a last
// number smaller than the first, at the first box.
class IntervalDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Kind { Dispositions, Referrals };
    IntervalDialog(Kind kind, Dialogs& dialogs, const QDate& today, QWidget* parent = nullptr);

    // Shows the dialog modally; true when it closed with "&Listeaza".
    bool alegeInterval();
    qint64 first() const;
    qint64 last() const;
    QDate date() const;

    void list(); // "&Listeaza"

    NumericEdit* firstEdit() const { return m_first; }
    NumericEdit* lastEdit() const { return m_last; }
    DateEdit* dateEdit() const { return m_date; }
    QPushButton* listButton() const { return m_listButton; }

private:
    Kind m_kind;
    Dialogs& m_dialogs;
    NumericEdit* m_first;
    NumericEdit* m_last;
    DateEdit* m_date;
    QPushButton* m_listButton;
    QPushButton* m_cancelButton;
};
