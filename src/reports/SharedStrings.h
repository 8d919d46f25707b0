#pragma once

#include "core/Result.h"
#include "reports/XmlNode.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// The workbook's table of shared texts. Entries read from the file keep their
// index and, when they carry formatted runs, their runs; texts written by the
// program are added once each.
class SharedStrings
{
public:
    static Result<SharedStrings> parse(const QByteArray& xml);

    int count() const { return int(m_entries.size()); }
    // The plain text of entry i (runs joined, phonetic hints left out); empty when there is none.
    const QString& text(int i) const;
    // The index of a plain entry with this text, added when missing.
    int add(const QString& text);
    QByteArray toDocument() const;

private:
    struct Entry
    {
        QString text;
        // The <si> as read, when it is more than one plain text; held apart, as
        // a large report adds hundreds of thousands of plain entries.
        std::shared_ptr<const XmlNode> node;
    };
    XmlNode m_root = XmlNode::element(QStringLiteral("sst"));
    std::vector<Entry> m_entries;
    QHash<QString, int> m_plain;
};
