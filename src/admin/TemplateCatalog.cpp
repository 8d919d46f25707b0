/*
 * Keeps the table of templates built into the program as Qt resources, and copies them into a data
 * folder that lacks them. The table is the single source: find looks a file name up in it, and
 * writeOutMissing walks it row by row. A row may stand in the table without its resource being
 * built in, which isCarried tells, so code that wants to write a template out asks that first.
 */
#include "admin/TemplateCatalog.h"

#include "core/FileNames.h"
#include "core/FileOps.h"

#include <QFileInfo>

bool CarriedTemplate::isCarried() const
{
    return QFileInfo::exists(resourcePath());
}

const QList<CarriedTemplate>& TemplateCatalog::all()
{
    using L = QStringList;
    // Built on the first call and kept until the program ends, so the pointers that find gives out
    // stay valid.
    static const QList<CarriedTemplate> templates = {
        {"ModelAncheta2.rtf", "Ancheta", L{"Model Ancheta"}, "EditAnch", "RefaAnch", "Ancheta"},
        {"ModCerere.rtf", "Cerere", L{"Model Cerere", "Forma completa"}, "EditCerere", "RefaCerere", "Cerere completa"},
        {"ModCerere10c.rtf", "Cerere10c", L{}, {}, {}, "Cerere"},
        {"ModCerereS.rtf", "CerereS", L{"Model Cerere", "Forma prescurtata"}, "EditCerereS", "RefaCerereS",
         "Cerere prescurtata"},
        {"Referat.rtf", "Referat", L{"Model Referat"}, "EditReferat", "RefaReferat", "Referat"},
        {"Stat.xlsx", "Stat", L{"Stat de plata"}, "EditStat", "RefaStat", "Stat de plata"},
        {"Respingere.rtf", "Respingere", L{"Model Dispozitie Respingere"}, "EditDispResp", "RefaDispResp",
         "Dispozitie Respingere"},
        {"Stabilire.rtf", "Stabilire", L{"Model Dispozitie Separata Stabilire"}, "EditStab", "RefaStab",
         "Dispozitie Stabilire"},
        {"StabilireU.xlsx", "StabilireU", L{"Model Dispozitie Unica Stabilire"}, "EditStabU", "RefaStabU",
         "Dispozitie Stabilire Unica"},
        {"Modificare.rtf", "Modificare", L{"Model Dispozitie de Modificare"}, "EditModif", "RefaModif",
         "Dispozitie Modificare"},
        {"Incetare.rtf", "Incetare", L{"Model Dispozitie Incetare"}, "EditIncet", "RefaIncet", "Dispozitie Incetare"},
        {"Anexa14.xlsx", "Anexa14", L{"Modele Anexe AJPIS", "Anexa 14"}, "EditAnx14", "RefaAnx14", "AJPIS - Anexa 14"},
        {"Anexa15.xlsx", "Anexa15", L{"Modele Anexe AJPIS", "Anexa 15"}, "EditAnx15", "RefaAnx15", "AJPIS - Anexa 15"},
        {"Anexa16.xlsx", "Anexa16", L{"Modele Anexe AJPIS", "Anexa 16"}, "EditAnx16", "RefaAnx16", "AJPIS - Anexa 16"},
        {"Anexa17.xlsx", "Anexa17", L{"Modele Anexe AJPIS", "Anexa 17"}, "EditAnx17", "RefaAnx17", "AJPIS - Anexa 17"},
        {"FisaV.rtf", "FisaV", L{"Model Fisa de verificare in teren"}, "EditFisaV", "RefaFisaV", "Fisa de verificare"},
    };
    return templates;
}

const CarriedTemplate* TemplateCatalog::find(const QString& file)
{
    for (const CarriedTemplate& t : all())
        if (t.file.compare(file, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

bool TemplateCatalog::writeOutMissing(const QString& dataFolder)
{
    bool complete = true;
    for (const CarriedTemplate& t : all()) {
        const QString target = FileNames::resolve(dataFolder, t.file);
        // A row without a built-in resource is passed over and does not count as a failure. The &=
        // always runs the save on its right, so one failed write is remembered but does not keep
        // the later templates from being written.
        if (t.isCarried() && !QFileInfo::exists(target))
            complete &= FileOps::saveResource(t.resource, QStringLiteral("Model"), target);
    }
    return complete;
}
