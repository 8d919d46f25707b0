#pragma once

#include "core/TextCodec.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The query of a request target read back as the maker's script reads it: "+" is a
// blank, "%XX" one byte, and the bytes are Windows-1250.
inline QList<QPair<QString, QString>> scriptQueryItems(const QString& target)
{
    auto decode = [](QByteArray part) {
        return TextCodec::decode(QByteArray::fromPercentEncoding(part.replace('+', ' ')));
    };
    const QByteArray all = target.toLatin1();
    const qsizetype question = all.indexOf('?');
    QList<QPair<QString, QString>> items;
    if (question < 0)
        return items;
    for (const QByteArray& pair : all.mid(question + 1).split('&')) {
        const qsizetype equals = pair.indexOf('=');
        items.append({decode(pair.left(equals < 0 ? pair.size() : equals)),
                      equals < 0 ? QString() : decode(pair.mid(equals + 1))});
    }
    return items;
}

inline QString scriptQueryValue(const QString& target, const QString& key)
{
    for (const auto& item : scriptQueryItems(target))
        if (item.first == key)
            return item.second;
    return QString();
}
