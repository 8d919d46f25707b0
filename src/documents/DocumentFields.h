#pragma once

#include "store/Value.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

struct AdminData;

// The placeholders of the documents and their values, in the order they are added
// to the filler (the first of two equal keys wins). Rows are a Cereri.dbf record by
// field name; members are Oameni.dbf records.
class DocumentFields
{
public:
    using Row = QHash<QString, Value>;
    using FieldList = QList<std::pair<QString, QString>>;

    struct Member
    {
        QString titular;
        QString cnp;
        double venit = 0;
    };
    // The household by role, as the forms take them: the first "beneficiar" and
    // "partener" in table order, the adults and the children by name.
    struct Household
    {
        QList<Member> beneficiari;
        QList<Member> parteneri;
        QList<Member> adulti;
        QList<Member> copii;
    };

    struct NameParts
    {
        QString surname;
        QString firstNames;
    };
    // Surname first, split at the first blank. Without a blank the one word is the
    // surname, or for the verification sheet the first names.
    static NameParts splitName(const QString& name, bool oneWordIsFirstNames = false);

    // The shortest text of a number, point as separator, no trailing zeros.
    static QString plainNumber(double v);
    // "comunei ", "orasului " or "municipiului ", by the town hall's locality type: what
    // "Primarul " is followed by before the locality's name.
    static QString localityArticle(const AdminData& admin);
    // A number with its noun agreeing: "1 lună", "5 luni", "0 luni".
    static QString counted(qint64 n, const QString& one, const QString& many);

    // The application forms and the field investigation share one set of keys.
    static FieldList applicationForm(const Row& row, const Household& household, const AdminData& admin,
                                     const QDate& today);
    // The warnings shown after filling the forms (title "Cerere/Ancheta"), in order.
    static QStringList householdWarnings(const Household& household);
    static FieldList verificationSheet(const Row& row, const AdminData& admin, const QDate& today);

    static FieldList disposition(const Row& row, const AdminData& admin, const QDate& startDate);
    static FieldList referral(const Row& row, const AdminData& admin, const QDate& date);
};
