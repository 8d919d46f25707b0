#pragma once

#include "core/Result.h"
#include "store/sql/Dataset.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Clock;
class RuntimeContext;

// The applications of the month in work as the list shows them, and the list's
// commands that act on whole sets of rows: deleting one application with its
// members and documents, copying the applications of another month, deleting those
// whose holder is also in another month, and the dBase export of the persons.
// Work tables go to the temporary folder under fresh names; values are bound.
class ApplicationList
{
public:
    ApplicationList(const RuntimeContext& context, const Clock& clock);

    static constexpr QLatin1String DefaultOrder{"TITULAR"};
    // The fields the list may be ordered by: the grid's stored columns.
    static const QStringList& orderColumns();
    // SELECT * … WHERE LUNACRT=? with the ORDER BY on its own last line.
    static QString statement(const QString& orderColumn);
    // The month's rows in that order; an unknown column orders by holder.
    Result<Dataset> open(int month, const QString& orderColumn = DefaultOrder) const;

    // The application, its members and its documents A<n>, C<n>, CS<n>.rtf go; the
    // history gets "Stergere Cerere …" once the rows are gone.
    Status deleteApplication(qint64 nrcrt) const;

    // Months of aid a copied application gets from the month in work: November or
    // October 5, December 4, January 3, February 2, March 1, any other 0; a month
    // that is no number counts as November.
    static int monthsForCopy(const QString& monthInWork);

    struct Duplicate
    {
        QString titular;
        QString cnp;
        bool operator==(const Duplicate&) const = default;
    };
    struct CopyOutcome
    {
        qint64 copied = 0;
        QList<Duplicate> duplicates; // when not empty nothing was copied
    };
    struct Progress
    {
        std::function<void(int maximum)> started;
        std::function<void()> step;
    };
    // Copies into the month in work every application of `source` that is neither
    // "INCETAT" nor "RESPINS", with its members, all under new keys, without heating
    // aid and with monthsForCopy months; nothing when a holder is already in the month.
    Result<CopyOutcome> copiazaDinLuna(const QString& source, const QString& monthInWork,
                                       const Progress& progress = {}) const;
    // Dubluri<n>.txt in the temporary folder, listing the holders already present.
    Result<QString> writeDuplicates(const QList<Duplicate>& duplicates, const QString& monthInWork) const;

    // Deletes from the month in work every application whose holder's CNP is in
    // `other`, then every member left without an application. Returns the
    // applications deleted.
    Result<qint64> stergeCelePrezenteIn(const QString& other, const QString& monthInWork) const;

    // The persons of the month's applications into a new dBase table at `target`
    // (NUME, CNP, NR_CERE, TIPC): each person once per application.
    Status exportPersoane(const QString& target, int month) const;
    // What exportPersoane says when the chosen file cannot be replaced.
    static constexpr QLatin1String FileInUse{"Fisierul ales este in utilizare!"};

    // A path as a statement names a table: in double quotes, a quote inside doubled.
    static QString quoted(const QString& path);

private:
    QString dataFolder() const;
    Status log(const QString& text) const;
    // An empty table with the layout of the data folder's table `name`.
    Result<QString> emptyCopy(const QString& name, const QString& base) const;

    const RuntimeContext& m_context;
    const Clock& m_clock;
};
