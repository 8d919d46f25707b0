/*
 * Turns one month's applications from Cereri.dbf, with their members from Oameni.dbf, into a
 * single XML document. build() and write() differ in the device they hand to a Writer, a memory
 * buffer or a file; Writer::run() then reads both tables, writes the root element and passes each
 * row to application(). Text collects in m_text and leaves in pieces through flush(), so a failed
 * run may already have sent part of the document, which the caller has to drop. Attributes pass
 * through attr(), which notes the first unusable text in m_badText, and run() stops after the
 * application that holds it.
 */
#include "reports/AnpisExport.h"

#include "core/DecimalText.h"
#include "core/ReplacedFile.h"
#include "reports/ReportData.h"
#include "reports/SafeFileName.h"
#include "store/sql/SqlEngine.h"

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QList>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace {

// Filled by position in run() from CNP, TITULAR, CALITATE and VENIT, so the order of these fields
// has to follow that of the columns.
struct Member
{
    QString cnp, name, role;
    double income = 0;
};

// Texts as stored, without the blanks that pad the field.
QString stored(const Value& v)
{
    QString t = v.toText();
    qsizetype end = t.size();
    while (end > 0 && t[end - 1] == u' ')
        --end;
    t.truncate(end);
    return t;
}

QString whole(double v)
{
    // Halves round away from zero, so 2.5 gives "3". Going through qint64 keeps large numbers in
    // plain digits, where a double could print with an exponent.
    return QString::number(qint64(std::llround(v)));
}

// A character XML 1.0 cannot carry, not even escaped: control characters other than
// tab and line ends, U+FFFE, U+FFFF and halves of a pair.
bool holdsNonXml(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if ((c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE || c == 0xFFFF)
            return true;
        // A valid pair is stepped over whole, so a surrogate that reaches the test below has no
        // partner.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c))
            return true;
    }
    return false;
}

// The text as a message can show it: those characters become "?".
QString shown(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        // What holdsNonXml finds in a character standing alone; a surrogate never stands alone.
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF || QChar::isSurrogate(u))
            c = u'?';
    }
    return out;
}

QString day(const Value& v)
{
    return v.isDate() ? ReportData::dateText(v.toDate()) : QString();
}

// Good for one run(), since the declaration is put into the text by the constructor. Neither the
// request nor the device is owned; both have to outlive the object.
class Writer
{
public:
    // The text gathers in a string that goes to the device, encoded, in large pieces:
    // writing each small piece through the device costs more than the rest together.
    Writer(const AnpisRequest& r, QIODevice* out) : m_r(r), m_out(out), m_xml(&m_text)
    {
        // A string target leaves the encoding out of the declaration: it is written here.
        m_text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(2);
    }

    QString amount(double v) const
    {
        // A point is exchanged for the separator of the request's locale: "12.5" becomes "12,5"
        // where that is a comma.
        QString text = DecimalText::of(v);
        return text.replace(u'.', m_r.locale.decimalPoint());
    }

    // The queries and the checks on them come before the first element, so an empty month or a
    // missing highest amount fails with nothing sent to the device.
    Status run()
    {
        const SqlEngine sql(m_r.dataFolder);
        Result<Dataset> apps =
            sql.query(QStringLiteral("SELECT NRCRT, NR_CERE, DATACERE, CNP, TITULAR, COPII14, COPII18, NR_MEMBRI, "
                                     "LOCALIT, ADRESA, NRCAM, TVENIT, VENITM, TOTAL, NR_DISP, DATADISP, SUMAL, SUMAE, "
                                     "SUMAG, SUMAT, CNPE, CNPG, CNPT, FURNE, FURNG, FURNT, PODE, PODG, CODCLE, CODCLG, "
                                     "CODCLT, STCIV, SITPROF FROM \"Cereri.dbf\" WHERE LUNACRT=? AND TOTAL>0 "
                                     "ORDER BY NR_CERE"),
                      {Value::number(m_r.monthInWork)});
        if (!apps)
            return Status::failure(apps.error());
        Dataset& d = apps.value();
        if (d.isEmpty())
            return Status::failure(QStringLiteral("\rNu aveti nicio cerere aprobata!"));
        const double cu1 = double(m_r.admin.cu[0]);
        // The heating aid is reported as a share of the highest amount; without one
        // every share would be a division by zero.
        if (cu1 <= 0)
            return Status::failure(
                QStringLiteral("\rCuantumul pentru primul prag din tabelul ajutoarelor este 0!\rCompletati-l in "
                               "Administrare."));
        // The members of this month's applications: their keys lie in one range, which
        // spares a second pass over the applications that a join would make.
        double low = 0, high = -1;
        // The range 0 to -1 means that no key has been seen yet, so the first key sets both ends.
        // Keys 120, 95 and 130 end as 95 to 130.
        for (bool more = d.first(); more; more = d.next()) {
            const double key = d.value(column(d, "NRCRT")).toNumber();
            if (high < low) {
                low = high = key;
            } else {
                low = std::min(low, key);
                high = std::max(high, key);
            }
        }
        Result<Dataset> people =
            sql.query(QStringLiteral("SELECT NRCRT, CNP, TITULAR, CALITATE, VENIT, NROM FROM \"Oameni.dbf\" "
                                     "WHERE NRCRT>=? AND NRCRT<=? ORDER BY NRCRT, NROM"),
                      {Value::number(low), Value::number(high)});
        if (!people)
            return Status::failure(people.error());
        // The key range can also take in members of applications the first query left out. They
        // are stored here but not looked up, since the loop below asks by the keys of the
        // applications read. Each list keeps the NROM order of the query.
        QHash<qint64, QList<Member>> members;
        Dataset& p = people.value();
        for (bool more = p.first(); more; more = p.next())
            members[qint64(p.value(0).toNumber())].append(
                {stored(p.value(1)), stored(p.value(2)), stored(p.value(3)), p.value(4).toNumber()});

        // The month in work counts months from year 0, January being remainder 0: 24302 gives year
        // 2025 and month "03".
        const int month = m_r.monthInWork % 12 + 1;
        m_xml.writeStartElement(QStringLiteral("date"));
        attr("judet", m_r.admin.judetName());
        attr("cifuat", m_r.admin.codFiscal);
        attr("primaria", m_r.admin.primaria);
        attr("nrCereri", QString::number(d.recordCount()));
        attr("anul", QString::number(m_r.monthInWork / 12));
        attr("luna", QStringLiteral("%1").arg(month, 2, 10, QChar(u'0')));
        qint64 id = 0;
        // The range pass has moved the cursor to the end, so first() starts again. An application
        // without member rows gets an empty list and still has its persoane element, with a count
        // of 0.
        for (bool more = d.first(); more; more = d.next()) {
            application(d, ++id, members.value(qint64(d.value(column(d, "NRCRT")).toNumber())), cu1);
            // The text that cannot go into the file is named at once, before more is written.
            if (!m_badText.isEmpty() || (m_text.size() >= PieceSize && !flush()))
                return writeFailure();
        }
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
        if (!m_badText.isEmpty() || m_xml.hasError() || !flush())
            return writeFailure();
        return Status::success();
    }

private:
    // Counted in UTF-16 units of m_text and tested after whole applications, so a piece can be
    // longer than this, and its end never splits a surrogate pair.
    static constexpr qsizetype PieceSize = 1 << 19;

    bool flush()
    {
        // A short write counts as a failure, like an error. The text is emptied beforehand, so a
        // failed piece cannot be sent again.
        const QByteArray piece = m_text.toUtf8();
        m_text.resize(0); // the capacity stays for the next piece
        return m_out->write(piece) == piece.size();
    }

    Status writeFailure() const { return Status::failure(QStringLiteral("\rXML-ul nu a putut fi scris!") + m_badText); }

    // Notes the first text that holds a character the file cannot carry, with the
    // application and the field it comes from, for the clerk to correct.
    // The field's name is made only for the message: every value of the month passes here.
    template <typename Field>
    void check(const QString& value, const Field& field)
    {
        // The first finding wins, so a caller with a better description has to check before attr()
        // does: `text` names the database field and application() the member, where attr() could
        // name just the XML attribute.
        if (m_badText.isEmpty() && holdsNonXml(value))
            m_badText = QStringLiteral("\r%1: %2 are un caracter de control.\rCorectati-l si reincercati!")
                            .arg(m_application.isEmpty() ? QStringLiteral("Datele primariei") : m_application, field());
    }

    // Field positions by name, looked up once per name.
    int column(const Dataset& d, const char* field)
    {
        // Positions are kept without regard to the Dataset, so this serves the applications alone;
        // the members are read by number. The hash compares addresses, not characters: names have
        // to be literals, and an equal name at another address costs one more lookup.
        const auto at = m_columns.constFind(field);
        if (at != m_columns.cend())
            return *at;
        const int index = d.fieldIndex(QString::fromLatin1(field));
        m_columns.insert(field, index);
        return index;
    }

    // Attributes go to the element begun last, so the calls have to follow its writeStartElement()
    // or writeEmptyElement() before another element begins.
    void attr(const char* name, const QString& value)
    {
        check(value, [&]() { return QString::fromLatin1(name); });
        auto known = m_names.constFind(name);
        if (known == m_names.cend())
            known = m_names.insert(name, QString::fromLatin1(name));
        m_xml.writeAttribute(*known, value);
    }

    void application(const Dataset& d, qint64 id, const QList<Member>& members, double cu1)
    {
        const auto v = [&](const char* field) { return d.value(column(d, field)); };
        const auto text = [&](const char* field) {
            const QString t = stored(v(field));
            check(t, [&]() { return QStringLiteral("campul ") + QString::fromLatin1(field); });
            return t;
        };
        const auto number = [&](const char* field) { return v(field).toNumber(); };
        // Set before the fields of the row are checked, so that a message names this application
        // and not the previous one. The holder's name may itself hold the bad character, hence
        // shown().
        m_application =
            QStringLiteral("Cererea nr. %1 (%2)").arg(whole(number("NR_CERE")), shown(stored(v("TITULAR"))));
        const double children = number("COPII14") + number("COPII18");
        const double total = number("TOTAL");

        m_xml.writeStartElement(QStringLiteral("cereri"));
        attr("idCerere", QString::number(id));
        attr("nrinreg", whole(number("NR_CERE")));
        attr("datareg", day(v("DATACERE")));
        attr("cnpt", text("CNP"));
        attr("titcont", text("TITULAR"));
        attr("iban", QString());
        attr("banca", QString());
        attr("datacer", day(v("DATACERE")));
        attr("nrcop", whole(children));
        // The members left after both groups of children: 5 members with 1 in COPII14 and 2 in
        // COPII18 give 2.
        attr("nrmaj", whole(number("NR_MEMBRI") - children));

        // An empty element is closed by the writer itself, so it takes no writeEndElement(); an
        // extra one would close cereri too early.
        m_xml.writeEmptyElement(QStringLiteral("cereriAdr"));
        attr("localitate", text("LOCALIT"));
        attr("strada", text("ADRESA"));
        for (const char* empty : {"numar", "bl", "sc", "et", "ap", "sector", "email", "telefon"})
            attr(empty, QString());
        attr("modloc", QStringLiteral("casa cu curte"));
        attr("nrcam", whole(number("NRCAM")));
        attr("rjloc", QStringLiteral("proprietate personala"));
        attr("provloc", QStringLiteral("mostenire"));
        attr("tiploc", QStringLiteral("TIP B"));

        m_xml.writeEmptyElement(QStringLiteral("cereriAprb"));
        attr("nrmembri", whole(number("NR_MEMBRI")));
        attr("vt", amount(number("TVENIT")));
        attr("vm", amount(number("VENITM")));

        m_xml.writeStartElement(QStringLiteral("drepturi"));
        m_xml.writeEmptyElement(QStringLiteral("drepturiAI"));
        attr("cnpctr", text("CNP"));
        attr("tipaj", QStringLiteral("lemne"));
        attr("furnizor", QString());
        attr("codabonat", QString());
        attr("codloc", QString());
        // With a highest amount of 500, a total of 250 gives 50. Unlike the amounts, the share is
        // not adapted to the locale's separator.
        attr("procent", DecimalText::of(total / cu1 * 100.0));
        attr("valref", amount(total));
        attr("nrdisp", text("NR_DISP"));
        attr("datadisp", day(v("DATADISP")));
        struct Supplement
        {
            const char *amount, *cnp, *kind, *supplier, *subscriber, *place;
        };
        // A null column comes out as an empty attribute through `optional`. The first row uses the
        // applicant's CNP, the others the CNP column of their own supplement.
        const Supplement supplements[] = {
            {"SUMAL", "CNP", "lemne", nullptr, nullptr, nullptr},
            {"SUMAE", "CNPE", "electric", "FURNE", "PODE", "CODCLE"},
            {"SUMAG", "CNPG", "gaz", "FURNG", "PODG", "CODCLG"},
            {"SUMAT", "CNPT", "termica", "FURNT", nullptr, "CODCLT"},
        };
        const auto optional = [&](const char* field) { return field ? text(field) : QString(); };
        for (const Supplement& s : supplements) {
            const double sum = number(s.amount);
            // The rounding serves the test alone: 0.4 gives no element, while 0.5 rounds to 1 and
            // is written with its unrounded sum.
            if (std::round(sum) <= 0)
                continue;
            m_xml.writeEmptyElement(QStringLiteral("drepturiSup"));
            attr("cnpctr", text(s.cnp));
            attr("tipaj", QString::fromLatin1(s.kind));
            attr("furnizor", optional(s.supplier));
            attr("codabonat", optional(s.subscriber));
            attr("codloc", optional(s.place));
            attr("suma", amount(sum));
            attr("nrdisp", text("NR_DISP"));
            attr("datadisp", day(v("DATADISP")));
        }
        m_xml.writeEndElement(); // drepturi

        double incomes = 0;
        // Each income is rounded before it is added: three incomes of 100.4 give 300, where
        // rounding their sum would give 301. The venit attributes below keep the decimals.
        for (const Member& m : members)
            incomes += std::round(m.income);
        m_xml.writeStartElement(QStringLiteral("persoane"));
        attr("nrpersoane", QString::number(members.size()));
        attr("venitpers", whole(incomes));
        for (const Member& m : members) {
            check(m.name, [&]() { return QStringLiteral("numele membrului %1").arg(shown(m.name)); });
            check(m.cnp, [&]() { return QStringLiteral("CNP-ul membrului %1").arg(shown(m.name)); });
            check(m.role, [&]() { return QStringLiteral("calitatea membrului %1").arg(shown(m.name)); });
            // The split is at the first space: "A B C" gives nume "A" and prenume "B C". A single
            // word goes whole to prenume and leaves nume empty.
            const qsizetype space = m.name.indexOf(u' ');
            // The match is exact, letter case included. STCIV and SITPROF are columns of the
            // application, so they are written for its holder alone.
            const bool holder = m.role == u"beneficiar";
            m_xml.writeEmptyElement(QStringLiteral("persoaneM"));
            attr("cnp", m.cnp);
            attr("nume", space < 0 ? QString() : m.name.left(space));
            attr("prenume", space < 0 ? m.name : m.name.mid(space + 1));
            attr("tipci", QStringLiteral("CI"));
            attr("serie", QStringLiteral("."));
            attr("nrci", QStringLiteral("."));
            attr("elibci", QStringLiteral("SPCLEP"));
            if (holder) {
                attr("stareciv", text("STCIV"));
                attr("sprof", text("SITPROF"));
            }
            attr("hand", QStringLiteral("NU"));
            attr("reltit", holder ? QStringLiteral("Titular") : m.role);
            attr("venit", amount(m.income));
        }
        m_xml.writeEndElement(); // persoane

        // Adding 11 steps back one month without a negative remainder: 24300, a January, gives 11
        // + 1, written as "12".
        const int previous = (m_r.monthInWork + 11) % 12 + 1;
        m_xml.writeStartElement(QStringLiteral("venituri"));
        attr("lunav", QStringLiteral("%1").arg(previous, 2, 10, QChar(u'0')));
        attr("vt", amount(number("TVENIT")));
        m_xml.writeEmptyElement(QStringLiteral("venituriC"));
        attr("codv", QStringLiteral("31"));
        attr("sumav", amount(number("TVENIT")));
        m_xml.writeEndElement(); // venituri

        m_xml.writeEndElement(); // cereri
    }

    const AnpisRequest& m_r;
    QIODevice* m_out;
    // The XML writer appends here through the address it got in the constructor, so this member
    // has to stay declared before m_xml.
    QString m_text;
    QXmlStreamWriter m_xml;
    QHash<const char*, int> m_columns;   // keyed by the literals' addresses
    QHash<const char*, QString> m_names; // the attributes' names, the same way
    QString m_application;               // the application being written, for messages
    QString m_badText;                   // the first text the file cannot carry, told
};

} // namespace

QString AnpisExport::fileName(const AdminData& admin)
{
    return SafeFileName::of(QStringLiteral("Date_") + admin.codFiscal.trimmed() + QStringLiteral("v2.xml"),
                            QStringLiteral("Datev2.xml"));
}

Result<QByteArray> AnpisExport::build(const AnpisRequest& request)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    Writer writer(request, &buffer);
    if (const Status st = writer.run(); !st)
        return Result<QByteArray>::failure(st.error());
    return out;
}

Status AnpisExport::write(const AnpisRequest& request, const QString& path)
{
    // Streamed into the file, which takes the place of an earlier one only once whole.
    ReplacedFile file(path);
    ReplacedFileDevice device(file);
    const auto failed = [&] {
        return Status::failure(
            QStringLiteral("\rFisierul %1 nu poate fi scris (%2)!").arg(QDir::toNativeSeparators(path), file.reason()));
    };
    if (!file.open() || !device.open(QIODevice::WriteOnly))
        return failed();
    Writer writer(request, &device);
    // A run fails on the data or on the device. When the file has no reason to give, the message
    // of run() is the useful one; otherwise the path and that reason are told. Returning before
    // commit() leaves an earlier file in place.
    if (const Status st = writer.run(); !st)
        return file.reason().isEmpty() ? st : failed();
    if (!file.commit())
        return failed();
    return Status::success();
}
