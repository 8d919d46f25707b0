#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QXmlStreamReader;

// One part of a workbook package as an element tree, read and written back with
// its names, prefixes and attributes as they were, so that what the program does
// not understand goes through untouched. Comments and processing instructions
// are dropped; a document type declaration is refused (no part of a workbook has one).
class XmlNode
{
public:
    enum class Kind { Element, Text };

    Kind kind = Kind::Element;
    QString name; // as written, with its prefix
    QList<std::pair<QString, QString>> attributes;
    QString text; // of a text node
    std::vector<XmlNode> children;

    static XmlNode element(QString name);
    static XmlNode textNode(QString text);

    QStringView localName() const;
    bool hasAttribute(QStringView name) const;
    QString attribute(QStringView name) const;
    void setAttribute(const QString& name, const QString& value);
    void removeAttribute(QStringView name);
    // The first child element with this local name; null when none.
    XmlNode* child(QStringView localName);
    const XmlNode* child(QStringView localName) const;
    // Every text below, in order.
    QString innerText() const;

    // Takes over an element at its start: reads it to its end itself and
    // returns true, or returns false to let it be read into the tree.
    using Reader = std::function<bool(QXmlStreamReader& reader, XmlNode& node)>;
    static Result<XmlNode> parse(const QByteArray& xml, const Reader& special = {});

    // The whole document, with an XML declaration.
    QByteArray toDocument() const;
    void write(QByteArray& out) const;
    // The start tag alone ("<name attributes>"), for a writer that adds the content itself.
    void writeStart(QByteArray& out) const;

    // Escaping for element text and attribute values; characters XML cannot
    // carry (controls other than tab and line ends) are left out.
    static void appendEscaped(QByteArray& out, QStringView text, bool attribute);
    // The same into a plain buffer, for writers of large parts.
    static void appendEscaped(std::string& out, QStringView text, bool attribute);
};
