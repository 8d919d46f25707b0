/*
 * Turns an application's record, its household and the town hall's data into the ordered list of
 * placeholder keys and texts that fills one kind of document. The builders keep no state and only
 * read their arguments, so none depends on another having run first. Small helpers read a field of
 * the row as text, number or date, and the builders pair the formatted results with bracketed
 * keys. The same key can carry different texts: [NUME] is the surname in the application form but
 * the whole name in the disposition and the referral.
 */
#include "documents/DocumentFields.h"

#include "admin/AdminData.h"
#include "applications/AidCalculation.h"

#include <cmath>

namespace {

// QHash::value gives a default-constructed Value for a field the row lacks, so a misspelt field
// name is not reported here. The lookup is case-sensitive. Trimming lets the callers compare codes
// such as "CEC" exactly, whatever blanks surround them in the record.
QString text(const DocumentFields::Row& row, const char* field)
{
    return row.value(QLatin1String(field)).toText().trimmed();
}

double number(const DocumentFields::Row& row, const char* field)
{
    return row.value(QLatin1String(field)).toNumber();
}

// An invalid date comes out as an empty text, because QDate::toString returns one for it.
QString date(const DocumentFields::Row& row, const char* field)
{
    return row.value(QLatin1String(field)).toDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// Halves round away from zero: 12.5 gives "13" and 12.4 gives "12".
QString whole(double v)
{
    return QString::number(qint64(std::llround(v)));
}

QString mark(bool on)
{
    return on ? QStringLiteral("X") : QStringLiteral(" ");
}

// "X" in the key whose position is the code's among the codes, a blank in the others.
void marks(DocumentFields::FieldList& f, const QString& prefix, const QStringList& codes, const QString& code)
{
    // Keys count from 1, the list from 0: prefix "S" and code "G" among FS, G, M, S give an X in
    // [S2] and a blank in [S1], [S3] and [S4]. A code outside the list leaves every key blank. The
    // order of the codes decides which box is marked, so inserting one in the middle shifts all
    // the boxes after it.
    for (int i = 0; i < codes.size(); ++i)
        f.append({QStringLiteral("[%1%2]").arg(prefix).arg(i + 1), mark(codes[i] == code)});
}

// Man ("1", "5" first in the CNP) or woman.
bool isMan(const QString& cnp)
{
    // Any other start, an empty CNP included, selects the feminine wording in disposition() and
    // referral().
    return cnp.startsWith(u'1') || cnp.startsWith(u'5');
}

// The address and the locality, the comma only between two that are there: a
// sentence must not read "cu domiciliul in , Cicir".
QString domiciliu(const DocumentFields::Row& row)
{
    // Empty parts are dropped before joining: "nr. 12" and "Cicir" give "nr. 12, Cicir", a missing
    // street part gives just "Cicir", and two empty fields give an empty text.
    QStringList parts;
    for (const char* field : {"ADRESA", "LOCALIT"})
        if (const QString part = text(row, field); !part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(", "));
}

} // namespace

// "POP ION DAN" becomes surname "POP" and first names "ION DAN"; extra blanks after the surname
// are trimmed away. The outer trim comes first, as a leading blank would otherwise be taken for
// the split and leave the surname empty. An empty name gives two empty parts.
DocumentFields::NameParts DocumentFields::splitName(const QString& name, bool oneWordIsFirstNames)
{
    const QString n = name.trimmed();
    const qsizetype blank = n.indexOf(u' ');
    if (blank < 0)
        return oneWordIsFirstNames ? NameParts{QString(), n} : NameParts{n, QString()};
    return {n.left(blank), n.mid(blank + 1).trimmed()};
}

// Whole values below 1e15 go through qint64, which prints them digit by digit and holds them
// without overflow. Others use up to 15 significant digits, so 12.50 gives "12.5" and 0.1 gives
// "0.1" without binary rounding noise; from 1e15 on, the text has an exponent.
QString DocumentFields::plainNumber(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

QString DocumentFields::localityArticle(const AdminData& admin)
{
    // The clamp keeps the index inside the three entries: a type of -1 reads as 0 and a type of 7
    // as 2. The trailing blank belongs to the text, since the locality's name follows it directly.
    static const char* const LocArt[] = {"comunei ", "orasului ", "municipiului "};
    return QString::fromLatin1(LocArt[qBound(0, admin.tipLoc, 2)]);
}

// Only exactly 1 takes the singular; 0 and negative numbers take the plural.
QString DocumentFields::counted(qint64 n, const QString& one, const QString& many)
{
    return QString::number(n) + u' ' + (n == 1 ? one : many);
}

// Builds the list in three stages: the holder's own fields and tick boxes, then the first
// beneficiary and partner, then the numbered adults and children. Places with no member get a dash
// instead of being left out of the list, so their keys still have a value.
DocumentFields::FieldList DocumentFields::applicationForm(const Row& row, const Household& household,
                                                          const AdminData& admin, const QDate& today)
{
    FieldList f;
    const NameParts holder = splitName(text(row, "TITULAR"));
    f.append({QStringLiteral("[UAT]"), admin.primaria});
    f.append({QStringLiteral("[NR_CERE]"), whole(number(row, "NR_CERE"))});
    f.append({QStringLiteral("[DATAAZI]"), today.toString(QStringLiteral("dd.MM.yyyy"))});
    f.append({QStringLiteral("[DATACERE]"), date(row, "DATACERE")});
    f.append({QStringLiteral("[NUME]"), holder.surname});
    f.append({QStringLiteral("[PRENUME]"), holder.firstNames});
    f.append({QStringLiteral("[CNP]"), text(row, "CNP")});
    f.append({QStringLiteral("[ADRESA]"), text(row, "ADRESA")});
    f.append({QStringLiteral("[LOCALITATEA]"), text(row, "LOCALIT")});
    f.append({QStringLiteral("[JUDET]"), admin.judetName()});
    marks(f, QStringLiteral("S"), {QStringLiteral("FS"), QStringLiteral("G"), QStringLiteral("M"), QStringLiteral("S")},
          text(row, "SITSCOL"));
    marks(f, QStringLiteral("C"),
          {QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("UC"), QStringLiteral("DF"), QStringLiteral("V"),
           QStringLiteral("D")},
          text(row, "STCIV"));
    // The professions are compared as whole texts, letter case included, so the field has to hold
    // exactly one of these spellings for a box to be marked.
    marks(f, QStringLiteral("P"),
          {QStringLiteral("salariat"), QStringLiteral("pensionar"), QStringLiteral("somer"), QStringLiteral("student"),
           QStringLiteral("independent"), QStringLiteral("lucrator agricol"), QStringLiteral("lucrator ocazional"),
           QStringLiteral("elev")},
          text(row, "SITPROF"));
    f.append({QStringLiteral("[TVENIT]"), QString::number(number(row, "TVENIT"), 'f', 2)});
    f.append({QStringLiteral("[VENITM]"), QString::number(number(row, "VENITM"), 'f', 2)});
    // The two payment boxes exclude each other: anything other than "CEC", an empty field too,
    // marks [M2].
    const bool cec = text(row, "MODPLATA") == QLatin1String("CEC");
    f.append({QStringLiteral("[M1]"), mark(cec)});
    f.append({QStringLiteral("[M2]"), mark(!cec)});
    f.append({QStringLiteral("[NUMET]"), text(row, "TITULAR")});
    const QString cuAjut = text(row, "CUAJUT");
    f.append({QStringLiteral("[AI]"), cuAjut.isEmpty() ? QStringLiteral(" ") : cuAjut});
    // [SU] tells whether the four amounts add up to more than zero, the other marks look at one
    // amount each. With SUMAL 50 and the rest 0, only [SU] and [SL] get an X.
    const double l = number(row, "SUMAL"), g = number(row, "SUMAG"), e = number(row, "SUMAE"), t = number(row, "SUMAT");
    f.append({QStringLiteral("[SU]"), mark(l + g + e + t > 0)});
    f.append({QStringLiteral("[SL]"), mark(l > 0)});
    f.append({QStringLiteral("[SG]"), mark(g > 0)});
    f.append({QStringLiteral("[SE]"), mark(e > 0)});
    f.append({QStringLiteral("[ST]"), mark(t > 0)});
    // The blank in front means that an empty field still puts one blank in its place.
    for (const char* field : {"FURNT", "FURNG", "FURNE", "CODCLT", "CODCLG", "CODCLE", "PODG", "PODE"})
        f.append({QStringLiteral("[%1]").arg(QLatin1String(field)), QStringLiteral(" ") + text(row, field)});
    // Both age groups count as children, and the adults are what remains of NR_MEMBRI. With
    // NR_MEMBRI 5, COPII14 1 and COPII18 1, the form gets 3 and 2, and in words "3 adulți" and "2
    // copii". These counts come from the record, not from the household lists used further down.
    const double copii = number(row, "COPII14") + number(row, "COPII18");
    f.append({QStringLiteral("[NR_MEMBRI]"), whole(number(row, "NR_MEMBRI") - copii)});
    f.append({QStringLiteral("[NR_COPII]"), whole(copii)});
    f.append({QStringLiteral("[ADULTI]"), counted(std::llround(number(row, "NR_MEMBRI") - copii),
                                                  QStringLiteral("adult"), QStringLiteral("adulți"))});
    f.append(
        {QStringLiteral("[COPII]"), counted(std::llround(copii), QStringLiteral("copil"), QStringLiteral("copii"))});

    // Only the first member of the role is used; further ones are ignored. The suffix ends the
    // key, so "B" gives [NUMEB] and "P" gives [NUMEP].
    auto first = [&f](const QList<Member>& members, const QString& suffix) {
        if (members.isEmpty()) {
            for (const char* k : {"NUME", "PRENUME", "CNP", "VENIT"})
                f.append({QStringLiteral("[%1%2]").arg(QLatin1String(k), suffix), QStringLiteral("-")});
            return;
        }
        const Member& m = members.first();
        const NameParts n = splitName(m.titular);
        f.append({QStringLiteral("[NUME%1]").arg(suffix), n.surname});
        f.append({QStringLiteral("[PRENUME%1]").arg(suffix), n.firstNames});
        f.append({QStringLiteral("[CNP%1]").arg(suffix), m.cnp.trimmed()});
        f.append({QStringLiteral("[VENIT%1]").arg(suffix), plainNumber(m.venit)});
    };
    first(household.beneficiari, QStringLiteral("B"));
    first(household.parteneri, QStringLiteral("P"));

    // Writes keys for at least upTo places, and for more if the list is longer: 3 adults with upTo
    // 16 fill [NUMEA1] to [NUMEA3] and put dashes in [NUMEA4] to [NUMEA16], while 18 adults
    // produce 18 filled places.
    auto numbered = [&f](const QList<Member>& members, const QString& letter, int upTo, bool withIncome) {
        const int count = int(members.size());
        for (int i = 1; i <= qMax(count, upTo); ++i) {
            // The shared tail of the keys, closing bracket included: letter "A" and place 3 give
            // "A3]", which completes "[NUME" to [NUMEA3].
            const QString at = letter + QString::number(i) + u']';
            if (i > count) {
                f.append({QStringLiteral("[NUME") + at, QStringLiteral("-")});
                f.append({QStringLiteral("[PRENUME") + at, QStringLiteral("-")});
                f.append({QStringLiteral("[CNP") + at, QStringLiteral("-")});
                if (withIncome)
                    f.append({QStringLiteral("[VENIT") + at, QStringLiteral("-")});
                continue;
            }
            const Member& m = members[i - 1];
            const NameParts n = splitName(m.titular);
            f.append({QStringLiteral("[NUME") + at, n.surname});
            f.append({QStringLiteral("[PRENUME") + at, n.firstNames});
            f.append({QStringLiteral("[CNP") + at, m.cnp.trimmed()});
            if (withIncome)
                f.append({QStringLiteral("[VENIT") + at, plainNumber(m.venit)});
        }
    };
    // Children get no income keys, so a [VENITC1] in a template would find no value in this list.
    numbered(household.adulti, QStringLiteral("A"), 16, true);
    numbered(household.copii, QStringLiteral("C"), 17, false);
    return f;
}

// The limits are exclusive: 4 adults and 10 children give no warning. With 5 adults and 11
// children the list holds three texts in the order adults, children, other entitled persons,
// because the adult count decides both the first and the last.
QStringList DocumentFields::householdWarnings(const Household& household)
{
    QStringList w;
    if (household.adulti.size() > 4)
        w << QStringLiteral("ATENTIE!!\rSunt mai mult de patru adulti!\rVerificati adultii de pe formular!");
    if (household.copii.size() > 10)
        w << QStringLiteral("ATENTIE!!\rSunt mai mult de zece copii!\rVerificati copiii de pe formular!");
    if (household.adulti.size() > 4)
        w << QStringLiteral("ATENTIE!!\rSunt mai mult de patru Alte pers.indreptatite!\rVerificati Alte persoane "
                            "indreptatite!");
    return w;
}

// Both names are split with a lone word taken as first names, unlike in the application form.
// [OPERATOR] keeps the author's name in one piece beside its two parts.
DocumentFields::FieldList DocumentFields::verificationSheet(const Row& row, const AdminData& admin, const QDate& today)
{
    const NameParts holder = splitName(text(row, "TITULAR"), true);
    const NameParts author = splitName(admin.intocmit, true);
    return {
        {QStringLiteral("[NRC]"), whole(number(row, "NR_CERE"))},
        {QStringLiteral("[DATAC]"), date(row, "DATACERE")},
        {QStringLiteral("[DATAF]"), today.toString(QStringLiteral("dd.MM.yyyy"))},
        {QStringLiteral("[NUMES]"), holder.surname},
        {QStringLiteral("[PRENUMES]"), holder.firstNames},
        {QStringLiteral("[OPERATOR]"), admin.intocmit.trimmed()},
        {QStringLiteral("[NUMEOP]"), author.surname},
        {QStringLiteral("[PRENUMEOP]"), author.firstNames},
    };
}

// Serves all kinds of disposition with one list; a reason or an amount that does not apply still
// gets its key.
DocumentFields::FieldList DocumentFields::disposition(const Row& row, const AdminData& admin, const QDate& startDate)
{
    FieldList f;
    // The locality type is clamped before it is used as an index, because QList::at requires an
    // index inside the list.
    const int kind = qBound(0, admin.tipLoc, 2);
    const QString nrDisp = text(row, "NR_DISP");
    const QString cnp = text(row, "CNP");
    const double cuantum = number(row, "CUANTUM");
    f.append({QStringLiteral("[JUDET]"), admin.judetName()});
    f.append({QStringLiteral("[TIPLOC]"), AdminData::localityKinds().at(kind)});
    f.append({QStringLiteral("[LOC]"), admin.primaria});
    // A number stored as "0" counts as not given yet and prints as nothing.
    f.append({QStringLiteral("[NR]"), nrDisp == QLatin1String("0") ? QString() : nrDisp});
    f.append({QStringLiteral("[DATA]"), date(row, "DATADISP")});
    f.append({QStringLiteral("[DATA01]"), startDate.toString(QStringLiteral("dd.MM.yyyy"))});
    f.append({QStringLiteral("[DLUI]"), isMan(cnp) ? QStringLiteral("domnului") : QStringLiteral("doamnei")});
    f.append({QStringLiteral("[NUME]"), text(row, "TITULAR")});
    f.append({QStringLiteral("[NRCERERE]"), whole(number(row, "NR_CERE"))});
    f.append({QStringLiteral("[DATACERERE]"), date(row, "DATACERE")});
    f.append({QStringLiteral("[NRDATACERE]"), whole(number(row, "NR_CERE")) + u'/' + date(row, "DATACERE")});
    f.append({QStringLiteral("[PRIMAR]"), admin.primar});
    f.append({QStringLiteral("[LOCART]"), localityArticle(admin)});
    f.append({QStringLiteral("[Domiciliu]"), domiciliu(row)});
    f.append({QStringLiteral("[CNP]"), cnp});
    f.append({QStringLiteral("[Motiv]"), text(row, "MOTIVR")});
    f.append({QStringLiteral("[SECRETAR]"), admin.secretar});
    f.append({QStringLiteral("[CONTABIL]"), admin.contabil});
    f.append({QStringLiteral("[SUMA]"), whole(cuantum)});
    // The letter is looked up by the amount rounded to a whole number, the same rounding that
    // [SUMA] shows. A null QChar has to be tested for, since a QString made from it would hold one
    // NUL character instead of being empty.
    const QChar litera = AidCalculation::literaCuantum(admin.aidTable(), int(std::llround(cuantum)));
    f.append({QStringLiteral("[LITERA]"), litera.isNull() ? QString() : QString(litera)});
    f.append({QStringLiteral("[PERIOADA]"), whole(number(row, "NR_LUNI"))});
    f.append({QStringLiteral("[LUNI]"),
              counted(std::llround(number(row, "NR_LUNI")), QStringLiteral("lună"), QStringLiteral("luni"))});
    f.append({QStringLiteral("[TOTAL]"), whole(number(row, "TOTAL"))});
    f.append({QStringLiteral("[CUAJUT]"), text(row, "CUAJUT")});
    // Each letter yields a mark and an amount: for "L" the field SUMAL fills [SL] and [SUMAL]. An
    // amount of 120.5 gives "X" and "120.5", an amount of zero or less gives a blank and "0".
    for (const char* s : {"L", "G", "E", "T"}) {
        // The joined name is a temporary that lives until the end of this statement, so its
        // pointer is valid while number() runs but must not be stored.
        const double v = number(row, (QByteArray("SUMA") + s).constData());
        f.append({QStringLiteral("[S%1]").arg(QLatin1String(s)), v > 0 ? QStringLiteral("X") : QStringLiteral(" ")});
        f.append({QStringLiteral("[SUMA%1]").arg(QLatin1String(s)), v > 0 ? plainNumber(v) : QStringLiteral("0")});
    }
    return f;
}

// The parameter date hides the helper of that name, hence the ::date call for the application's
// date. The forms of address end in a blank here, unlike those of disposition().
DocumentFields::FieldList DocumentFields::referral(const Row& row, const AdminData& admin, const QDate& date)
{
    // Cuts the decimals instead of rounding: 120.7 gives "120" here, where whole() would give
    // "121" and disposition() prints "120.7".
    auto cut = [&row](const char* field) { return QString::number(qint64(std::trunc(number(row, field)))); };
    return {
        {QStringLiteral("[JUDET]"), admin.judetName()},
        {QStringLiteral("[Dlui]"), isMan(text(row, "CNP")) ? QStringLiteral("domnului ") : QStringLiteral("doamnei ")},
        {QStringLiteral("[NUME]"), text(row, "TITULAR")},
        {QStringLiteral("[NRREF]"), whole(number(row, "NR_REF"))},
        {QStringLiteral("[DATAREF]"), date.toString(QStringLiteral("dd.MM.yyyy"))},
        {QStringLiteral("[NRCERERE]"), whole(number(row, "NR_CERE"))},
        {QStringLiteral("[DATACERERE]"), ::date(row, "DATACERE")},
        {QStringLiteral("[Domiciliu]"), domiciliu(row)},
        {QStringLiteral("[CNP]"), text(row, "CNP")},
        {QStringLiteral("[SUMA]"), whole(number(row, "CUANTUM"))},
        {QStringLiteral("[TOTAL]"), whole(number(row, "TOTAL"))},
        {QStringLiteral("[INTOCMIT]"), admin.intocmit},
        {QStringLiteral("[SECRETAR]"), admin.secretar},
        {QStringLiteral("[DIRECTOR]"), admin.director},
        {QStringLiteral("[LOCALIT]"), admin.primaria},
        {QStringLiteral("[SUPL]"), cut("SUMAL")},
        {QStringLiteral("[SUPG]"), cut("SUMAG")},
        {QStringLiteral("[SUPT]"), cut("SUMAT")},
        {QStringLiteral("[SUPE]"), cut("SUMAE")},
    };
}
