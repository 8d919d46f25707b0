/*
 * Makes a uniquely named demonstration folder, creating the home first because QTemporaryDir
 * replaces the X letters but makes no missing parents.
 */
#include "gui/main/DemoHome.h"

#include <QDir>

namespace {

QString templateUnder(const QString& home)
{
    QDir().mkpath(home);
    return QDir(home).filePath(QStringLiteral("demo-XXXXXX"));
}

} // namespace

DemoHome::DemoHome(const QString& home) : m_dir(templateUnder(home)) {}

QString DemoHome::notice() const
{
    return QStringLiteral("Date demonstrative in %1; directorul se sterge la iesirea din program.")
        .arg(QDir::toNativeSeparators(path()));
}
