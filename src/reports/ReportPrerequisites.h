#pragma once

#include <QString>

struct AdminData;

// What every agency report needs before it starts: a month in work, and the UAT's
// name, county and fiscal code. The message names the first thing missing (empty
// when nothing is); the main window shows it, the command line prints it.
namespace ReportPrerequisites {

QString missing(const AdminData& admin, int monthIndex);

} // namespace ReportPrerequisites
