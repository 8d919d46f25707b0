/*
 * Builds an HTML page from the administration data and prints it as an A4 PDF. html() appends the
 * page to one string from top to bottom; the act changes only the heading and the source, from
 * title() and publication(), while the rules, tables and months are the same for both. Text from
 * the data passes through esc() before it enters the markup. writePdf() tests the target, renders
 * html() into it and judges success by the size of the file.
 */
#include "gui/main/LawGuide.h"

#include "admin/AdminData.h"
#include "core/Version.h"

#include <QFile>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace {

QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

// Returns plain text: html() escapes it, while writePdf() puts it as it is into the PDF's
// properties.
QString LawGuide::title(Act act)
{
    const QString subject = QStringLiteral("privind stabilirea masurilor de protectie sociala pentru consumatorul "
                                           "vulnerabil de energie");
    if (act == Act::Law226)
        return QStringLiteral("Legea nr. 226/2021 ") + subject;
    return QStringLiteral("Hotararea Guvernului nr. 1073/2021 pentru aprobarea Normelor metodologice de aplicare a "
                          "prevederilor Legii nr. 226/2021 ")
           + subject;
}

QString LawGuide::publication(Act act)
{
    return act == Act::Law226
               ? QStringLiteral("Monitorul Oficial al Romaniei, Partea I, nr. 873 din 13 septembrie 2021")
               : QStringLiteral("Monitorul Oficial al Romaniei, Partea I, nr. 965 din 11 octombrie 2021");
}

QString LawGuide::html(Act act, const AdminData& d, const QDate& date)
{
    QString h;
    h += QStringLiteral("<html><body style=\"font-family: sans-serif; font-size: 10pt;\">");
    h += QStringLiteral("<h2 style=\"text-align:center;\">%1</h2>").arg(esc(title(act)));
    h += QStringLiteral("<p><b>Textul oficial</b> este publicat in %1 si poate fi consultat pe portalul legislativ "
                        "legislatie.just.ro.</p>")
             .arg(esc(publication(act)));
    QString who;
    // Without a town hall name the sentence stays general and the county is left out too, even if
    // it is set. A negative judet adds no county.
    if (!d.primaria.isEmpty()) {
        // Both values go into one arg() call, so a "%2" typed inside the first is not taken for a
        // placeholder.
        who = QStringLiteral(" pentru %1 %2").arg(esc(d.uat), esc(d.primaria));
        if (d.judet >= 0)
            who += QStringLiteral(", judetul %1").arg(esc(d.judetName()));
    }
    h += QStringLiteral("<p><i>Acest document nu reproduce actul normativ. El arata numai ce aplica programul "
                        "Focarix, cu valorile setate acum la Administrare%1. Pentru orice alta prevedere consultati "
                        "textul oficial.</i></p>")
             .arg(who);

    h += QStringLiteral("<h3>Cine primeste ajutorul pentru incalzire, dupa regulile programului</h3><ul>");
    h += QStringLiteral("<li>Ajutorul se calculeaza numai pentru cererile cu statutul APROBAT sau MODIFICAT si numai "
                        "cand este acordat ajutorul pentru incalzirea cu combustibili solizi sau petrolieri.</li>");
    h += QStringLiteral("<li>Venitul pe membru de familie este venitul net lunar total al familiei impartit la "
                        "numarul membrilor, fara rotunjire.</li>");
    h += QStringLiteral("<li>Familia primeste ajutorul lunar al randului in care se incadreaza venitul pe membru; o "
                        "limita face parte din randul ei.</li>");
    h += QStringLiteral("<li>Persoana singura cu venitul peste limita randului 10, dar cel mult egal cu limita "
                        "randului 11, primeste ajutorul randului 11.</li>");
    h += QStringLiteral("<li>Peste aceste limite programul nu acorda ajutor pentru incalzire. Totalul ajutorului "
                        "este ajutorul lunar inmultit cu numarul de luni acordate.</li></ul>");

    h += QStringLiteral("<h3>Tabelul ajutorului lunar, asa cum este setat acum</h3>");
    h += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">"
                        "<tr><th>Rand</th><th>Venit net lunar pe membru de familie (lei)</th>"
                        "<th>Ajutor lunar (lei)</th></tr>");
    // Row n ends at lim[n - 1] and begins just above the limit of the row before. With lim[1] =
    // 500 and lim[2] = 740, row 3 reads "peste 500 pana la 740" and shows cu[2]; exactly 500 still
    // belongs to row 2. The first row has no lower limit, so lim[n - 2] is not read for n = 1.
    for (int n = 1; n <= AdminData::AidRows; ++n) {
        const QString range = n == 1 ? QStringLiteral("pana la %1").arg(d.lim[0])
                                     : QStringLiteral("peste %1 pana la %2").arg(d.lim[n - 2]).arg(d.lim[n - 1]);
        // The label holds 11 as fixed text, so it has to follow AidRows if the number of rows
        // changes.
        const QString row = n == AdminData::AidRows ? QStringLiteral("11 (persoana singura)") : QString::number(n);
        h += QStringLiteral("<tr><td>%1</td><td>%2</td><td align=\"right\">%3</td></tr>")
                 .arg(row, range)
                 .arg(d.cu[n - 1]);
    }
    h += QStringLiteral("</table>");

    h += QStringLiteral("<h3>Suplimente lunare pentru energie (lei pe luna)</h3>");
    h += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">");
    // The order here is the order of the table's rows. The names are plain ASCII without markup
    // characters, so fromLatin1() suits them and esc() is not needed.
    const std::pair<const char*, qint64> supplements[] = {
        {"Combustibili solizi / petrolieri", d.indL},
        {"Gaze naturale", d.indG},
        {"Energie termica", d.indT},
        {"Energie electrica", d.indE},
        {"Energie electrica, cand este singura sursa de energie a locuintei", d.indE2}};
    for (const auto& [name, value] : supplements)
        h +=
            QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>").arg(QString::fromLatin1(name)).arg(value);
    h += QStringLiteral("</table>");
    h += QStringLiteral("<p>Suplimentul se inregistreaza cu valoarea de mai sus cand este acordat si cu 0 cand nu "
                        "este acordat. Cererile cu statutul INCETAT sau RESPINS nu primesc ajutor si nici "
                        "suplimente.</p>");

    h += QStringLiteral("<h3>Lunile sezonului rece folosite de program</h3>"
                        "<p>noiembrie, decembrie, ianuarie, februarie, martie</p>");
    h += QStringLiteral("<p style=\"font-size:8pt; color:#555555;\">Document generat de %1 versiunea %2 la data de "
                        "%3.</p>")
             .arg(Version::programName(), Version::text(), date.toString(QStringLiteral("dd.MM.yyyy")));
    h += QStringLiteral("</body></html>");
    return h;
}

bool LawGuide::writePdf(Act act, const AdminData& data, const QDate& date, const QString& path)
{
    {
        // Opening for writing creates the file or empties an existing one, and reveals an
        // unwritable path before any rendering starts. The block closes the probe before the
        // writer opens the same path.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            return false;
    }
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        writer.setPageMargins(QMarginsF(20, 15, 20, 15), QPageLayout::Millimeter);
        writer.setTitle(title(act));
        writer.setCreator(Version::programName());
        QTextDocument doc;
        doc.setHtml(html(act, data, date));
        doc.print(&writer);
    }
    // The writer's block has ended, so the PDF is closed by now. The probe left the file at zero
    // bytes, so a larger size comes from this call.
    return QFile(path).size() > 0;
}
