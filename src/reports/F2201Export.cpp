/*
 * Lists the people of one month's approved or modified applications and writes them as a numbered
 * series of XML files. people() gathers applicants and members, joins repeats and sorts them;
 * cnpWarning() and write() take that list and apply the same age test, isWritten(), so on the same
 * day the warning covers people the files will hold. write() fills one Document at a time, built
 * whole in memory, and saves it before beginning the next.
 */
#include "reports/F2201Export.h"

#include "applications/CnpCode.h"
#include "core/Clock.h"
#include "core/ReplacedFile.h"
#include "store/sql/SqlEngine.h"
#include "store/sql/TextOrder.h"

#include <QDir>
#include <QHash>
#include <QUrl>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A new file is begun at every position that is a multiple of this.
constexpr int FileStep = 501;
constexpr int AdultMonths = 18 * 12;

QString stored(const Value& v)
{
    // people() matches persons by name and CNP as text, so the padding has to go first, or the
    // same person read from two tables might not match.
    QString t = v.toText();
    qsizetype end = t.size();
    while (end > 0 && t[end - 1] == u' ')
        --end;
    t.truncate(end);
    return t;
}

// Whether the person goes into the files: born before `limit`, 18 years ago. A CNP
// without a readable date gives the empty date, which counts as the earliest there is.
bool isWritten(const F2201Person& p, QDate limit)
{
    const QDate born = CnpCode::getNascutLa(p.cnp);
    // The comparison is strict: with a limit of 10 March 2007, a person born on the 9th is written
    // and one born on the 10th is not.
    return !born.isValid() || born < limit;
}

// One file in the making: the constructor opens the root element, add() puts people into it and
// save() closes it, after which nothing more can be added.
class Document
{
public:
    Document(const F2201Request& r, qint64 requestId, const QDateTime& now) : m_xml(&m_bytes)
    {
        // The authority's validation tool is given the declaration as its own samples write it.
        m_xml.device()->write("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(2);
        m_xml.writeStartElement(QStringLiteral("F2201"));
        m_xml.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("mfp:anaf:dgti:primarii:formulare:v1"));
        m_xml.writeAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
        // A file URI of the schema beside the files ("file:///C:/Rapoarte/F2201_1.xsd"):
        // "file:/" before a path that starts with "/" would make its first folder a host.
        const QUrl schema =
            QUrl::fromLocalFile(QDir::fromNativeSeparators(r.outputFolder) + QStringLiteral("/F2201_1.xsd"));
        // A space separates the namespace from the location, so the URI may hold none itself;
        // encoding turns "My Files" into "My%20Files".
        m_xml.writeAttribute(QStringLiteral("xsi:schemaLocation"),
                             QStringLiteral("mfp:anaf:dgti:primarii:formulare:v1 ")
                                 + QString::fromUtf8(schema.toEncoded()));
        m_xml.writeAttribute(QStringLiteral("Req_id"), QString::number(requestId));
        m_xml.writeAttribute(QStringLiteral("Cui_primarie"), r.admin.codFiscal);
        m_xml.writeAttribute(QStringLiteral("Data_creare_mesaj"), now.toString(u"yyyyMMddHHmm"));
    }

    void add(const F2201Person& p)
    {
        m_xml.writeEmptyElement(QStringLiteral("persoane"));
        m_xml.writeAttribute(QStringLiteral("cif"), p.cnp);
        m_xml.writeAttribute(QStringLiteral("motiv"), QStringLiteral("2"));
        m_xml.writeAttribute(QStringLiteral("nr_dosar"), QString::number(p.nrCere));
        m_xml.writeAttribute(QStringLiteral("data_dosar"), p.dataCere.toString(u"dd.MM.yyyy"));
        m_xml.writeAttribute(QStringLiteral("banci"), QStringLiteral("0"));
        m_xml.writeAttribute(QStringLiteral("venituri_cu_sume"), QStringLiteral("1"));
        m_xml.writeAttribute(QStringLiteral("venituri_fara_sume"), QStringLiteral("0"));
        m_xml.writeAttribute(QStringLiteral("bunuri"), QStringLiteral("1"));
    }

    Status save(const QString& path)
    {
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
        if (m_xml.hasError())
            return Status::failure(
                QStringLiteral("\rFisierul %1 nu poate fi scris!").arg(QDir::toNativeSeparators(path)));
        ReplacedFile file(path);
        if (!file.open() || !file.write(m_bytes) || !file.commit())
            return Status::failure(QStringLiteral("\rFisierul %1 nu poate fi scris (%2)!")
                                       .arg(QDir::toNativeSeparators(path), file.reason()));
        return Status::success();
    }

private:
    QByteArray m_bytes;
    QXmlStreamWriter m_xml;
};

} // namespace

Result<QList<F2201Person>> F2201Export::people(const QString& dataFolder, int monthInWork)
{
    const SqlEngine sql(dataFolder);
    // Both statements give the same four columns in the same order, because one loop reads them by
    // position.
    const QString statements[] = {
        QStringLiteral("SELECT TITULAR, CNP, NR_CERE, DATACERE FROM \"Cereri.dbf\" WHERE LUNACRT=? "
                       "AND (STATUT=\"APROBAT\" OR STATUT=\"MODIFICAT\")"),
        QStringLiteral("SELECT A.TITULAR, A.CNP, B.NR_CERE, B.DATACERE FROM \"Oameni.dbf\" A JOIN \"Cereri.dbf\" B "
                       "ON A.NRCRT=B.NRCRT WHERE B.LUNACRT=? AND (B.STATUT=\"APROBAT\" OR B.STATUT=\"MODIFICAT\")"),
    };
    QList<F2201Person> list;
    QHash<QString, qsizetype> seen; // name + "\n" + CNP → position in list
    for (const QString& statement : statements) {
        Result<Dataset> q = sql.query(statement, {Value::number(monthInWork)});
        if (!q)
            return Result<QList<F2201Person>>::failure(q.error());
        Dataset& d = q.value();
        for (bool more = d.first(); more; more = d.next()) {
            F2201Person p{stored(d.value(0)), stored(d.value(1)), qint64(d.value(2).toNumber()), d.value(3).toDate()};
            const QString key = p.name + u'\n' + p.cnp;
            const auto at = seen.constFind(key);
            if (at == seen.cend()) {
                // A position is kept and not a pointer, since append() may move the elements.
                // Positions hold until the sort, after which `seen` is not used.
                seen.insert(key, list.size());
                list.append(p);
                continue;
            }
            F2201Person& known = list[*at];
            // Number and date are raised separately: 10 of 5 March and 12 of 1 March leave 12 with
            // 5 March.
            known.nrCere = std::max(known.nrCere, p.nrCere);
            if (p.dataCere.isValid() && (!known.dataCere.isValid() || p.dataCere > known.dataCere))
                known.dataCere = p.dataCere;
        }
    }
    // By name, then CNP, as the engine orders stored texts.
    std::stable_sort(list.begin(), list.end(), [](const F2201Person& a, const F2201Person& b) {
        const int byName = TextOrder::compare(a.name, b.name);
        return byName != 0 ? byName < 0 : TextOrder::compare(a.cnp, b.cnp) < 0;
    });
    return list;
}

QString F2201Export::cnpWarning(const QList<F2201Person>& people, QDate today)
{
    constexpr int Listed = 30;
    const QDate limit = today.addMonths(-AdultMonths);
    QStringList lines;
    for (const F2201Person& p : people) {
        // A CNP without a readable date passes isWritten(), so an empty one is reported and not
        // taken for a minor's.
        if (CnpCode::getCorect(p.cnp) || !isWritten(p, limit))
            continue;
        const QString who =
            QStringLiteral("%1 (cererea %2): ")
                .arg(p.name.isEmpty() ? QStringLiteral("fara nume") : p.name, QString::number(p.nrCere));
        lines << who
                     + (p.cnp.trimmed().isEmpty() ? QStringLiteral("fara CNP")
                                                  : QStringLiteral("CNP-ul \"%1\" nu este corect").arg(p.cnp));
    }
    if (lines.isEmpty())
        return QString();
    QString text = QStringLiteral("\r%1 persoane au CNP-ul gol sau incorect si vor fi scrise asa:").arg(lines.size());
    // With 34 lines, 30 are shown and the closing line counts the other 4.
    for (int i = 0; i < lines.size() && i < Listed; ++i)
        text += u'\r' + lines[i];
    if (lines.size() > Listed)
        text += QStringLiteral("\r... si inca %1.").arg(lines.size() - Listed);
    return text;
}

qint64 F2201Export::requestBase(const QDateTime& now)
{
    // Days since 30 December 1899, the time of day being the fraction. One unit of the result is a
    // ten-millionth of a day, 8.64 ms: day 45000 at noon gives 42983.5 * 10000000 = 429835000000,
    // which needs 64 bits.
    const double days = double(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
    return qint64(std::floor((days - 2017.0) * 10000000.0));
}

Result<QStringList> F2201Export::write(const F2201Request& r, const QList<F2201Person>& people, const Clock& clock)
{
    // Read once, so the files of a run carry base + 1, base + 2 and so on.
    const qint64 base = requestBase(clock.now());
    const QDate limit = clock.today().addMonths(-AdultMonths);
    QStringList written;
    int file = 1;
    // Uses the current value of `file`, so a finished document has to be saved and listed before
    // the number goes up.
    const auto path = [&] { return QDir(r.outputFolder).filePath(QStringLiteral("F2201_%1.xml").arg(file)); };
    auto doc = std::make_unique<Document>(r, base + file, clock.now());
    for (qsizetype i = 0; i < people.size(); ++i) {
        const qsizetype position = i + 1;
        // Positions count people left out for their age too. The person at the multiple opens the
        // new file, so 1100 people are split as 1 to 500, 501 to 1001 and 1002 to 1100.
        if (position % FileStep == 0) {
            if (const Status st = doc->save(path()); !st)
                return Result<QStringList>::failure(st.error());
            written << path();
            ++file;
            doc = std::make_unique<Document>(r, base + file, clock.now());
        }
        if (isWritten(people[i], limit))
            doc->add(people[i]);
    }
    // The last document is saved even with nobody in it, so an empty list still gives F2201_1.xml.
    // If a save fails, the files saved before it stay.
    if (const Status st = doc->save(path()); !st)
        return Result<QStringList>::failure(st.error());
    written << path();
    return written;
}
