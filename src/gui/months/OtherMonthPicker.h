#pragma once

// The other-month picker (form "TAddLuna").

#include <QDialog>

#include <functional>

class Dialogs;
class MonthsService;
class QListWidget;
class QPushButton;

// Chooses another existing month: every month of the list but the month in work.
class OtherMonthPicker : public QDialog
{
    Q_OBJECT
public:
    OtherMonthPicker(MonthsService& months, Dialogs& dialogs, QWidget* parent = nullptr);

    // The month in work as displayed; by default the one stored in the settings.
    void setMonthInWork(std::function<QString()> monthInWork) { m_monthInWork = std::move(monthInWork); }

    // Shows the months under the caller's caption; true when one was chosen.
    bool alegeAltaLuna(const QString& caption);
    // The month chosen (MM.YYYY).
    QString chosenMonth() const;

    void AmAlesClick();

    QListWidget* lista() const { return m_list; }
    QPushButton* amAles() const { return m_amAles; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MonthsService& m_months;
    Dialogs& m_dialogs;
    std::function<QString()> m_monthInWork;
    QListWidget* m_list;
    QPushButton* m_amAles;
    QPushButton* m_renunt;
};
