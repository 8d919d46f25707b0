/*
 * Collects drawing operators as one content stream per page and turns them into a complete PDF in
 * memory. text() and rect() append to the last page, so an earlier page can't be drawn on once
 * newPage() has been called. Both flip the caller's top-down y, because PDF measures from the
 * bottom left corner. data() numbers the objects, records their byte offsets and writes the
 * cross-reference table from them; save() puts that result on disk.
 */
#include "reports/PdfDocument.h"

#include "core/ReplacedFile.h"

#include <QFile>

namespace {

// Fixed notation with two decimals and a point: PDF numbers allow neither an exponent nor a
// decimal comma.
QByteArray num(double v)
{
    return QByteArray::number(v, 'f', 2);
}

// The text in the fonts' WinAnsi encoding: letters with marks the encoding lacks
// (ă, ș, ț) lose their marks; parentheses and backslashes escaped.
QByteArray encoded(const QString& text)
{
    QByteArray out;
    // Compatibility decomposition splits ă into a plain a and a combining mark, and the mark is
    // then skipped.
    for (const QChar c : text.normalized(QString::NormalizationForm_KD)) {
        const char16_t u = c.unicode();
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (u == u'(' || u == u')' || u == u'\\')
            out += '\\';
        // One byte comes out for each remaining character; a control character or one above 0xFF,
        // such as an en dash, becomes a question mark.
        out += u < 0x20 || u > 0xFF ? '?' : char(u);
    }
    return out;
}

} // namespace

// The reference points into m_pages, so it must not be kept across a newPage() call.
QByteArray& PdfDocument::page()
{
    if (m_pages.isEmpty())
        newPage();
    return m_pages.last();
}

void PdfDocument::newPage()
{
    m_pages.append(QByteArray());
}

double PdfDocument::textWidth(const QString& text, double size)
{
    // Widths are in thousandths of the font size: "12.50" at size 10 is 4 × 556 + 278 = 2502
    // units, so 25.02 points.
    double units = 0;
    for (const QChar c : text) {
        if (c.isDigit())
            units += 556;
        else if (c == u'.' || c == u',' || c == u' ' || c == u'/')
            units += 278;
        else if (c == u'-')
            units += 333;
        else if (c.isUpper())
            units += 667;
        else
            units += 520;
    }
    return units * size / 1000.0;
}

void PdfDocument::text(double x, double y, const QString& text, double size, bool bold, Align align)
{
    // Td sets where the text begins, so right and centred texts are moved left by their whole or
    // half width. Bold text is measured with the same widths.
    if (align == Align::Right)
        x -= textWidth(text, size);
    else if (align == Align::Center)
        x -= textWidth(text, size) / 2;
    page() += "0 g BT /" + QByteArray(bold ? "F2 " : "F1 ") + num(size) + " Tf " + num(x) + ' ' + num(Height - y)
              + " Td (" + encoded(text) + ") Tj ET\n";
}

void PdfDocument::rect(double x, double y, double width, double height, quint32 rgb)
{
    // Each colour byte is scaled to 0..1, so 0xFF8000 gives 1.00 0.50 0.00. The "re" operator
    // takes the lower left corner, hence the height is subtracted too.
    page() += num((rgb >> 16 & 0xFF) / 255.0) + ' ' + num((rgb >> 8 & 0xFF) / 255.0) + ' ' + num((rgb & 0xFF) / 255.0)
              + " rg " + num(x) + ' ' + num(Height - y - height) + ' ' + num(width) + ' ' + num(height) + " re f\n";
}

QByteArray PdfDocument::data() const
{
    // A document without drawings still gets one blank page; the copy keeps this method const.
    QList<QByteArray> pages = m_pages;
    if (pages.isEmpty())
        pages.append(QByteArray());
    // Objects: 1 catalog, 2 page tree, 3 and 4 the fonts, then a page and its
    // contents for each page.
    QList<QByteArray> objects;
    QByteArray kids;
    // Page i is object 5 + 2i and its contents 6 + 2i, so the second page is 7 and 8. These
    // numbers hold only while the appends below keep their order.
    for (int i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(5 + 2 * i) + " 0 R ";
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    objects.append("<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(pages.size()) + " >>");
    objects.append("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    objects.append("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    for (int i = 0; i < pages.size(); ++i) {
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(Width) + ' ' + num(Height)
                       + "] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents " + QByteArray::number(6 + 2 * i)
                       + " 0 R >>");
        objects.append("<< /Length " + QByteArray::number(pages[i].size()) + " >>\nstream\n" + pages[i] + "endstream");
    }
    QByteArray out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so that it points at the object's own
        // number.
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // A cross-reference entry must be exactly 20 bytes: ten digits, a blank, five digits, a blank,
    // "n", a blank and the line feed.
    for (const qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

Status PdfDocument::save(const QString& path) const
{
    ReplacedFile f(path);
    if (!f.open() || !f.write(data()) || !f.commit())
        return Status::failure(QStringLiteral("\rFisierul %1 nu poate fi scris:\r%2").arg(path, f.reason()));
    return Status::success();
}
