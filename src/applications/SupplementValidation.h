#pragma once

#include "applications/SupplementContract.h"
#include "core/Problem.h"

#include <QChar>
#include <QList>

class ApplicationStore;

// The supplement dialog's checks before a contract of kind 'G', 'T' or 'E' is saved,
// in order; the list ends at the first problem that stops the save. `contract` is
// taken cleaned (SupplementRules::cleaned). The same contract is looked for in the
// other applications of month `lunaCrt` than `nrcrt` (-2 while adding).
QList<Problem> validateSupplement(QChar kind, const SupplementContract& contract, int lunaCrt, qint64 nrcrt,
                                  const ApplicationStore& store);
