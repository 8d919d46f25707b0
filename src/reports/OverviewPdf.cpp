/*
 * Lays out a finished MonthOverview as a two-page PDF without querying any data. The first page
 * has bar charts for statuses, amounts and season; the second has the table of income bands by
 * household class and a chart of the band totals. A Page object keeps the vertical position, which
 * its methods move down as they draw, while OverviewPdf::document also draws directly at that
 * position. The sections must therefore be drawn in reading order.
 */
#include "reports/OverviewPdf.h"

#include "store/MonthCode.h"

#include <QLocale>

namespace {

constexpr double Left = 40;
constexpr double Right = PdfDocument::Width - 40;
// The longest bar ends at 350, which leaves 70 for numbers up to the right edge of the first
// column at 420.
constexpr double BarX = 190;
constexpr double BarWidth = 160;
constexpr double RowHeight = 16;
// The right edges of the number columns beside a chart.
constexpr double Columns[] = {420, 490, Right};

QString money(double v)
{
    // QString::number writes a decimal point whatever the locale, and two decimals even for whole
    // amounts.
    return QString::number(std::round(v * 100.0) / 100.0, 'f', 2);
}

struct ChartRow
{
    QString label;
    double value = 0;
    // At most as many as Columns has entries; more would make the first column index negative.
    QStringList numbers; // set in the last columns
    quint32 color = OverviewPdf::CountColor;
};

// Writes on whichever page the document has open and does not start one itself, so newPage must be
// called first. The document is held by reference and must outlive the object.
class Page
{
public:
    explicit Page(PdfDocument& pdf) : m_pdf(pdf) {}

    double y = 50;

    void heading(const QString& text)
    {
        // The position is moved before drawing, because y is the baseline of the text and not its
        // top.
        y += 14;
        m_pdf.text(Left, y, text, 12, true);
        y += 6;
    }

    void columnHeads(const QStringList& heads)
    {
        y += RowHeight - 4;
        // Fewer heads than columns are pushed to the right: a single head starts at index 2 and
        // ends at the right margin. chart places its numbers in the same way, so heads and numbers
        // line up when their counts agree.
        const int first = int(std::size(Columns)) - int(heads.size());
        for (int i = 0; i < heads.size(); ++i)
            m_pdf.text(Columns[first + i], y, heads[i], 8, true, PdfDocument::Align::Right);
        y += 2;
    }

    // Horizontal bars in proportion to the largest value.
    void chart(const QList<ChartRow>& rows)
    {
        double top = 0;
        for (const ChartRow& r : rows)
            top = std::max(top, r.value);
        for (const ChartRow& r : rows) {
            y += RowHeight;
            m_pdf.text(Left, y, r.label, 9);
            // With a largest value of 80, a row of 20 gets 160 * 20 / 80 = 40. When no row is
            // above 0 the widths are 0, which avoids a division by zero.
            const double w = top > 0 ? BarWidth * r.value / top : 0;
            // A value of 0 still shows as a thin line of 0.5. The bar reaches from 9 above the
            // baseline to 1 below it, so it sits level with the label.
            m_pdf.rect(BarX, y - 9, std::max(w, 0.5), 10, r.color);
            const int first = int(std::size(Columns)) - int(r.numbers.size());
            for (int i = 0; i < r.numbers.size(); ++i)
                m_pdf.text(Columns[first + i], y, r.numbers[i], 9, false, PdfDocument::Align::Right);
        }
        y += 8;
    }

    PdfDocument& m_pdf;
};

} // namespace

quint32 OverviewPdf::statusColor(const QString& statut)
{
    if (statut == QLatin1String("APROBAT"))
        return 0x2E7D32;
    if (statut == QLatin1String("MODIFICAT"))
        return 0x1565C0;
    if (statut == QLatin1String("INCETAT"))
        return 0x757575;
    if (statut == QLatin1String("RESPINS"))
        return 0xC62828;
    // Any other text, an empty status included, gets this colour.
    return 0x8D6E63;
}

PdfDocument OverviewPdf::document(const MonthOverview& o, const QString& uat)
{
    PdfDocument pdf;
    pdf.newPage();
    Page p(pdf);
    const QString luna = MonthCode::monthText(o.month);
    pdf.text(Left, p.y, QStringLiteral("Situatia lunii %1").arg(luna), 16, true);
    p.y += 16;
    pdf.text(Left, p.y, uat, 10);
    p.y += 10;

    p.heading(QStringLiteral("Cereri pe statut"));
    p.columnHeads({QStringLiteral("Cereri")});
    QList<ChartRow> rows;
    for (const MonthOverview::StatusCount& s : o.statuses)
        rows.append({s.statut.isEmpty() ? QStringLiteral("(fara statut)") : s.statut,
                     double(s.count),
                     {QString::number(s.count)},
                     statusColor(s.statut)});
    // The total has a bar value of 0 on purpose of scale: its real value would become the largest
    // and shrink the bars of the statuses. The number is still printed.
    rows.append({QStringLiteral("Total"), 0, {QString::number(o.applications())}});
    p.chart(rows);

    p.heading(QStringLiteral("Ajutorul si suplimentele lunii"));
    p.columnHeads({QStringLiteral("Beneficiari"), QStringLiteral("Total lei"), QStringLiteral("Medie lei")});
    rows.clear();
    for (int i = 0; i < o.amounts.size(); ++i) {
        const MonthOverview::Amount& a = o.amounts[i];
        rows.append({a.name,
                     a.total,
                     {QString::number(a.beneficiaries), money(a.total), money(a.average())},
                     i == 0 ? AidColor : SupplementColor});
    }
    p.chart(rows);

    p.heading(QStringLiteral("Lunile sezonului (cereri aprobate si modificate)"));
    p.columnHeads({QStringLiteral("Cereri"), QStringLiteral("Ajutor lei"), QStringLiteral("Suplimente lei")});
    rows.clear();
    // The asterisk marks the month this overview is about among the months of its season.
    for (const MonthOverview::SeasonMonth& m : o.season)
        rows.append({MonthCode::monthText(m.month) + (m.month == o.month ? QStringLiteral(" *") : QString()),
                     double(m.active),
                     {QString::number(m.active), money(m.aid), money(m.supplements)}});
    p.chart(rows);

    // The income bands on a page of their own: a table as annex 21 has it, then the
    // bands' totals as bars.
    pdf.newPage();
    // A fresh Page starts again at y = 50; p still holds the position reached on the first page
    // and must not be used from here on.
    Page q(pdf);
    pdf.text(Left, q.y, QStringLiteral("Situatia lunii %1 - cereri cu ajutor pe benzi de venit").arg(luna), 14, true);
    q.y += 10;
    q.heading(QStringLiteral("Cereri pe banda de venit si marimea familiei"));
    // Right edges of the class columns, in the order of classHeads. Both count from 0 while the
    // classes count from 1, hence the c - 1 below.
    const double classRight[] = {265, 305, 345, 385, 425, 475};
    const QStringList classHeads{QStringLiteral("2 m."), QStringLiteral("3 m."),  QStringLiteral("4 m."),
                                 QStringLiteral("5 m."), QStringLiteral(">5 m."), QStringLiteral("singur")};
    q.y += RowHeight;
    pdf.text(Left, q.y, QStringLiteral("Banda"), 8, true);
    pdf.text(90, q.y, QStringLiteral("Venit/membru lei"), 8, true);
    for (int c = 0; c < MonthOverview::Classes; ++c)
        pdf.text(classRight[c], q.y, classHeads[c], 8, true, PdfDocument::Align::Right);
    pdf.text(Right, q.y, QStringLiteral("Total"), 8, true, PdfDocument::Align::Right);
    for (int b = 1; b <= IncomeBand::Count; ++b) {
        q.y += RowHeight;
        // Shades the odd bands. It has to come before the row's texts, since in a PDF later
        // drawing covers what lies beneath.
        if (b % 2)
            pdf.rect(Left - 2, q.y - 11, Right - Left + 4, RowHeight, 0xF0F0F0);
        pdf.text(Left, q.y, QString::number(b), 9);
        pdf.text(90, q.y, o.bandRange(b), 9);
        for (int c = 1; c <= MonthOverview::Classes; ++c) {
            // A dash tells a combination the band does not count from one that is counted and
            // happens to be 0.
            const bool counted = c == 6 ? IncomeBand::countsSingles(b) : IncomeBand::countsFamilies(b);
            pdf.text(classRight[c - 1], q.y,
                     counted ? QString::number(o.bands[size_t(b)][size_t(c)]) : QStringLiteral("-"), 9, false,
                     PdfDocument::Align::Right);
        }
        pdf.text(Right, q.y, QString::number(o.bandTotal(b)), 9, true, PdfDocument::Align::Right);
    }
    q.y += RowHeight;
    pdf.text(Left, q.y, QStringLiteral("Total"), 9, true);
    for (int c = 1; c <= MonthOverview::Classes; ++c) {
        qint64 n = 0;
        for (int b = 1; b <= IncomeBand::Count; ++b)
            n += o.bands[size_t(b)][size_t(c)];
        pdf.text(classRight[c - 1], q.y, QString::number(n), 9, true, PdfDocument::Align::Right);
    }
    pdf.text(Right, q.y, QString::number(o.bandTotal()), 9, true, PdfDocument::Align::Right);
    q.y += 10;

    q.heading(QStringLiteral("Cereri pe banda de venit"));
    q.columnHeads({QStringLiteral("Cereri")});
    rows.clear();
    for (int b = 1; b <= IncomeBand::Count; ++b)
        rows.append({QStringLiteral("Banda %1 (%2)").arg(b).arg(o.bandRange(b)),
                     double(o.bandTotal(b)),
                     {QString::number(o.bandTotal(b))},
                     AidColor});
    q.chart(rows);
    return pdf;
}

Status OverviewPdf::write(const MonthOverview& overview, const QString& uat, const QString& path)
{
    return document(overview, uat).save(path);
}
