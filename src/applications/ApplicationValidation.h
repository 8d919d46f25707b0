#pragma once

#include "applications/AidTable.h"
#include "applications/ApplicationDraft.h"
#include "core/Problem.h"

#include <QList>

class ApplicationStore;

// The editor's checks before an application is saved, in the order the clerk meets
// them; the list ends at the first problem that stops the save. `draft` is taken as
// it is: the editor normalises it first (ApplicationDraft::normalised). The checks
// against the month's other applications ask `store`.
QList<Problem> validateApplication(const ApplicationDraft& draft, const ApplicationStore& store, const AidTable& table);
