#include "core/SettingsFile.h"

#include "core/FileLock.h"
#include "core/FileNames.h"
#include "core/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

int SettingsFile::lockTimeoutMs = FileLock::DefaultTimeoutMs;

SettingsFile::SettingsFile(QString path) : m_path(std::move(path)) {}

QString SettingsFile::resolvedPath() const
{
    return FileNames::resolvePath(m_path);
}

IniDocument SettingsFile::load() const
{
    QFile f(resolvedPath());
    if (!f.open(QIODevice::ReadOnly))
        return IniDocument();
    return IniDocument(TextCodec::decodeSettingsFile(f.readAll()));
}

Status SettingsFile::save(const IniDocument& doc) const
{
    const QString target = resolvedPath();
    QSaveFile f(target);
    if (!f.open(QIODevice::WriteOnly))
        return Status::failure(QStringLiteral("Nu pot scrie fisierul %1.").arg(QFileInfo(target).fileName()));
    f.write(TextCodec::encode(doc.toText()));
    if (!f.commit())
        return Status::failure(QStringLiteral("Nu pot scrie fisierul %1.").arg(QFileInfo(target).fileName()));
    return Status::success();
}

QString SettingsFile::read(const QString& section, const QString& key) const
{
    return load().value(section, key);
}

Status SettingsFile::modify(const std::function<void(IniDocument&)>& edit)
{
    const QString target = resolvedPath();
    FileLock lock;
    const Status locked = lock.acquire(target + QStringLiteral(".lck"), FileLock::Mode::Exclusive,
                                       lockTimeoutMs, QFileInfo(target).fileName());
    if (!locked.ok())
        return locked;
    IniDocument doc = load();
    edit(doc);
    return save(doc);
}

Status SettingsFile::write(const QString& section, const QString& key, const QString& value)
{
    return modify([&](IniDocument& doc) { doc.setValue(section, key, value); });
}

Status SettingsFile::removeSection(const QString& section)
{
    return modify([&](IniDocument& doc) { doc.removeSection(section); });
}

qint64 SettingsFile::readValue(const QString& section, const QString& key) const
{
    return parseFixed(read(section, key));
}

Status SettingsFile::writeValue(const QString& section, const QString& key, qint64 fixedPoint)
{
    return write(section, key, formatFixed(fixedPoint));
}

QString SettingsFile::formatFixed(qint64 fixedPoint)
{
    const bool negative = fixedPoint < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(fixedPoint) : quint64(fixedPoint);
    QString text = QString::number(magnitude / 10000);
    quint64 frac = magnitude % 10000;
    if (frac) {
        QString digits = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return negative ? u'-' + text : text;
}

qint64 SettingsFile::parseFixed(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 9.0e14)
        return 0;
    return static_cast<qint64>(std::llround(v * 10000.0));
}
