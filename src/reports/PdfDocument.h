#pragma once

// A small PDF writer: A4 pages of filled rectangles and one-line texts in the
// standard Helvetica fonts, which every PDF reader has, so that a file can be made
// without a display or a print system (the command line makes the same files).

#include "core/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

class PdfDocument
{
public:
    static constexpr double Width = 595.28; // A4, in points
    static constexpr double Height = 841.89;

    enum class Align { Left, Right, Center };

    // Coordinates run from the page's top left corner, in points; a text's y is its
    // baseline. The first drawing starts the first page.
    void newPage();
    void text(double x, double y, const QString& text, double size = 10, bool bold = false, Align align = Align::Left);
    // rgb: 0xRRGGBB
    void rect(double x, double y, double width, double height, quint32 rgb);

    // The width of a text as Helvetica sets it (its digits and signs exactly, letters
    // on average): enough to align columns of numbers.
    static double textWidth(const QString& text, double size);

    QByteArray data() const;
    Status save(const QString& path) const;

private:
    QByteArray& page();
    QList<QByteArray> m_pages; // content streams
};
