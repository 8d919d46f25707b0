#pragma once

// The agency XML commands of the "Liste / Formulare" menu: "Export Date ANPIS - XML"
// and "Formularul F 2201 ANAF - XML", after the report gate.

#include "admin/AdminData.h"

#include <QString>

class Clock;
class Dialogs;

struct AgencyExportSources
{
    QString dataFolder;
    AdminData admin;
    int monthInWork = 0;
};

class AgencyExportCommands
{
public:
    AgencyExportCommands(Dialogs& dialogs, const Clock& clock) : m_dialogs(dialogs), m_clock(clock) {}

    // Each returns the file written (the first, for F2201), empty when nothing was.
    QString exportDateAnpisXml(const AgencyExportSources& sources);
    QString formularulF2201(const AgencyExportSources& sources);

private:
    Dialogs& m_dialogs;
    const Clock& m_clock;
};
