#pragma once

#include <QList>
#include <QString>

#include <optional>

// The decision on an application, stored in STATUT as its text.
enum class ApplicationStatus { Aprobat, Modificat, Incetat, Respins };

// The four in the order the editor offers them.
const QList<ApplicationStatus>& applicationStatuses();
// "APROBAT", "MODIFICAT", "INCETAT", "RESPINS".
QString statusText(ApplicationStatus status);
// The status a stored text names, blanks around it ignored; none for any other text.
std::optional<ApplicationStatus> statusFromText(const QString& text);

// Approved and modified applications receive aid; an unknown status does not.
bool isActive(ApplicationStatus status);
bool isActive(std::optional<ApplicationStatus> status);
// Ceased and rejected applications: they carry a reason and no supplement.
bool isClosed(std::optional<ApplicationStatus> status);
