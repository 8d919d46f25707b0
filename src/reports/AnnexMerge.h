#pragma once

// The merging of AJPIS annexes made by several offices or installations into one
// annex of each kind ("Adunare Anexe"): annexes 23 and 24 (counts and sums by
// month and income band) by adding their cells, annexes 15 and 16 (lists of
// beneficiaries) by appending their rows, with an optional check of the CNPs
// that occur twice.

#include "core/Result.h"

#include <QString>
#include <QStringList>

#include <functional>

struct AnnexMergeRequest
{
    int annex = 0;     // 23, 24, 15 or 16
    QStringList files; // .xlsx or .xls annexes; the first is the base of the result
    QString tempFolder;
    QString outputFile; // empty: a new work file of the temporary folder
    // Asked once the rows of annexes 15 and 16 are in; true marks the repeated CNPs.
    std::function<bool()> checkDuplicates;
};

struct AnnexMergeResult
{
    QString file;        // the merged workbook (.xlsx)
    QStringList skipped; // one line for each file left out, saying why
};

class AnnexMerge
{
public:
    static bool isMergeable(int annex) { return annex == 15 || annex == 16 || annex == 23 || annex == 24; }

    // The annex number a file's heading cell holds (O1 for 23 and 24, J1 for 15
    // and 16): its last two characters as a whole number; 0 when the file cannot
    // be read or the cell holds none.
    static int annexNumber(const QString& path, int annex, const QString& tempFolder);
    // The kind a file is an annex of, read from both heading cells; 0 when none.
    static int annexOf(const QString& path, const QString& tempFolder);

    // "ANEXA 15", as the dialog shows it.
    static QString caption(int annex);
    // Whether `path` may join the list of files to merge for `annex`; the failure is
    // the message shown under "Adaugare " + caption(annex).
    static Status checkAddition(const QStringList& list, const QString& path, int annex, const QString& tempFolder);
    static QString duplicatesHeading() { return QStringLiteral("Verificare CNP"); }
    static QString duplicatesQuestion() { return QStringLiteral("\rDoriti sa verificam CNP-urile dublate?"); }
    // What a repeated CNP's row is marked with.
    static QString duplicateMark() { return QStringLiteral("DUBLAT!"); }

    // Merges the files; one that cannot be read or is no annex of this kind is left
    // out and named in the result. The files themselves are never written.
    static Result<AnnexMergeResult> merge(const AnnexMergeRequest& request);
};
