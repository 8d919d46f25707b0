#pragma once

#include "applications/MemberRow.h"
#include "core/Problem.h"

#include <QList>

#include <optional>

class ApplicationStore;

// The member dialog's checks before a member is saved, in order; the list ends at
// the first problem that stops the save. The CNP is compared with the members of
// the stored applications of month `lunaCrt`, leaving out the member `nrom` being
// modified (none while adding).
QList<Problem> validateMember(const MemberRow& member, int lunaCrt, std::optional<qint64> nrom,
                              const ApplicationStore& store);
