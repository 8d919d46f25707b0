#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

// The office suite installed beside the program (LibreOffice here): its word
// processor shows documents when the administration asks for it, and it turns RTF
// documents into PDF.
class OfficeSuite
{
public:
    // The suite's program, or empty when none is installed.
    static QString sofficePath();
    // The word processor's command line for a document: program and arguments;
    // empty when no suite is installed.
    static QStringList writerCommand(const QString& document);
    // Whether a file is a word-processor document (.rtf, .doc, .docx).
    static bool isWordDocument(const QString& path);

    // Converts the files in one run of the suite ("pdf", "txt:Text"), into outFolder
    // under their names with the new extension. The run has a profile of its own,
    // so that it neither waits for nor disturbs an open office window.
    static Status convert(const QStringList& files, const QString& format, const QString& outFolder,
                          int timeoutMs = 120000);
};
