/*
 * Converts application statuses to and from their stored text and sorts them into active and
 * closed; statusFromText tries the entries of applicationStatuses through statusText, so a status
 * left out of either cannot be read back.
 */
#include "applications/ApplicationStatus.h"

const QList<ApplicationStatus>& applicationStatuses()
{
    static const QList<ApplicationStatus> all{ApplicationStatus::Aprobat, ApplicationStatus::Modificat,
                                              ApplicationStatus::Incetat, ApplicationStatus::Respins};
    return all;
}

QString statusText(ApplicationStatus status)
{
    switch (status) {
    case ApplicationStatus::Aprobat:
        return QStringLiteral("APROBAT");
    case ApplicationStatus::Modificat:
        return QStringLiteral("MODIFICAT");
    case ApplicationStatus::Incetat:
        return QStringLiteral("INCETAT");
    case ApplicationStatus::Respins:
        return QStringLiteral("RESPINS");
    }
    return QString();
}

std::optional<ApplicationStatus> statusFromText(const QString& text)
{
    const QString t = text.trimmed();
    for (const ApplicationStatus s : applicationStatuses())
        if (t == statusText(s))
            return s;
    return std::nullopt;
}

bool isActive(ApplicationStatus status)
{
    return status == ApplicationStatus::Aprobat || status == ApplicationStatus::Modificat;
}

bool isActive(std::optional<ApplicationStatus> status)
{
    return status && isActive(*status);
}

// A status of none is neither active nor closed: both tests return false for it, so this is not
// the plain opposite of isActive.
bool isClosed(std::optional<ApplicationStatus> status)
{
    return status && !isActive(*status);
}
