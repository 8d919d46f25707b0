#pragma once

// The message dialog (form "TErori").

#include <QDialog>

#include <array>
#include <functional>

class GradientBand;
class QLabel;
class QPushButton;

// The program's message dialog: a heading and a picture on a coloured band, the
// text in the middle, up to four buttons on a second band. The kind chooses the
// caption, the picture and the colours; errors beep.
class MessageDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ClientWidth = 339;
    static constexpr int ClientHeight = 171;
    static constexpr int TopBand = 49;
    static constexpr int BottomBand = 42;
    static constexpr int TextWidth = 321;
    static constexpr int ButtonWidth = 72;

    explicit MessageDialog(QWidget* parent = nullptr);

    // Shows the dialog modally and returns the answer of the button pressed.
    int mesaj(const QString& heading, const QString& text, int buttons, int kind);
    // Sets everything mesaj shows, without showing it.
    void prepare(const QString& heading, const QString& text, int buttons, int kind);

    // Left edge of the k-th (from 1) of n visible buttons.
    static int buttonLeft(int k, int n);
    static QString captionFor(int kind);

    // Replaces the system beep (tests count the beeps).
    void setBeeper(std::function<void()> beeper) { m_beeper = std::move(beeper); }

    QPushButton* button(int bit) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Buttons as on the dialog's usual width, moved right by offset on a wider one.
    void placeButtons(int buttons, int offset);
    static bool isPathLine(const QString& line);

    GradientBand* m_topBand;
    GradientBand* m_bottomBand;
    QLabel* m_picture;
    QLabel* m_heading;
    QLabel* m_text;
    std::array<QPushButton*, 4> m_buttons{}; // Da, Nu, Renunt, OK
    std::function<void()> m_beeper;
};
