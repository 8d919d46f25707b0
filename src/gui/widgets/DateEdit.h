#pragma once

#include <QDateEdit>

// A date box that takes typing from the first key: entering it by keyboard
// selects the day, and a digit typed where no part is selected goes to the part
// under the cursor (the day when the whole text is selected). The parts fill in
// turn, so "15032025" gives 15.03.2025. Shown as dd.MM.yyyy, its calendar in
// Romanian.
class DateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
