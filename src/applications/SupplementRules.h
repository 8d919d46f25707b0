#pragma once

#include "applications/AidTable.h"

#include <QChar>
#include <QString>

struct ApplicationRecord;
struct SupplementContract;

// Values of the energy supplements and what a status does to them.
class SupplementRules
{
public:
    // Kinds: 'L' solid fuels / petroleum, 'G' gas, 'T' thermal energy, 'E' electricity.
    static bool isContractKind(QChar kind) { return kind == u'G' || kind == u'T' || kind == u'E'; }

    // The value granted now for a kind; electricity as the only source gets IndE2.
    static qint64 value(QChar kind, const AidTable& table, bool onlySource = false);
    // The only-source choice is not stored: it is read back from the value.
    static bool isOnlySource(double sumaE, const AidTable& table);
    // What the editor shows: whole lei, half up.
    static qint64 leiLuna(double value);

    // Ceased and rejected applications keep no supplement: contract data other than
    // the holders and every value are cleared.
    static void clearForStatus(ApplicationRecord& record);

    // The contract as the dialog saves it: texts cleaned (CleanText, no blank left at
    // either end), no consumption point for thermal energy.
    static SupplementContract cleaned(QChar kind, SupplementContract contract);
    // What the dialog opens with: the stored contract, its holder the application's
    // holder while none is stored.
    static SupplementContract proposed(const SupplementContract& stored, const QString& holderName,
                                       const QString& holderCnp);
    // A contract saved now: cleaned, with the value granted for its kind today.
    static SupplementContract granted(QChar kind, const SupplementContract& contract, const AidTable& table,
                                      bool onlySource);
    // Gas and electricity client codes have at least 3 characters; thermal energy's any.
    static bool clientCodeAccepted(QChar kind, const QString& codClient);

    // Why a contract of another application matches: "acelasi Cod de client",
    // "acelasi POD" or both joined by " si "; empty when neither is equal.
    static QString matchReason(const QString& foundCodClient, const QString& foundPod, const QString& codClient,
                               const QString& pod);

    static SupplementContract& contract(ApplicationRecord& record, QChar kind);
    static const SupplementContract& contract(const ApplicationRecord& record, QChar kind);
};
