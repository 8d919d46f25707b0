/*
 * Reads a shared string table into numbered entries, finds or adds texts by content and writes the
 * table out again. Cells refer to an entry by its position, so entries are appended and not
 * reordered or removed. Parsing takes the entries out of the XML tree, and the emptied root is
 * kept for its start tag and attributes. Plain entries are also indexed by text, which is how a
 * repeated text gets its existing number.
 */
#include "reports/SharedStrings.h"

#include <string>
#include <string_view>

namespace {

const QString MainNamespace = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");

// Text of an <si> or <is>: its <t>, or the <t> of each run; phonetic runs (<rPh>) are hints, not text.
QString plainText(const XmlNode& n)
{
    QString s;
    for (const XmlNode& c : n.children) {
        if (c.kind != XmlNode::Kind::Element)
            continue;
        if (c.localName() == u"t")
            s += c.innerText();
        else if (c.localName() == u"r")
            s += plainText(c);
    }
    return s;
}

// True for an entry that its text alone can reproduce: at most one <t> and no other element. An
// <si> without elements passes too, as an empty text.
bool isPlain(const XmlNode& si)
{
    int elements = 0;
    for (const XmlNode& c : si.children) {
        if (c.kind != XmlNode::Kind::Element)
            continue;
        if (c.localName() != u"t")
            return false;
        ++elements;
    }
    return elements <= 1;
}

} // namespace

Result<SharedStrings> SharedStrings::parse(const QByteArray& xml)
{
    Result<XmlNode> root = XmlNode::parse(xml);
    if (!root)
        return Result<SharedStrings>::failure(root.error());
    SharedStrings s;
    s.m_root = std::move(root.value());
    for (XmlNode& si : s.m_root.children) {
        if (si.kind != XmlNode::Kind::Element || si.localName() != u"si")
            continue;
        Entry e;
        // Taken before the node may be moved away below.
        e.text = plainText(si);
        // When the file holds the same plain text twice, the later index replaces the earlier one
        // in the lookup; both entries stay, so indexes already used by cells remain valid.
        if (isPlain(si))
            s.m_plain.insert(e.text, int(s.m_entries.size()));
        else
            e.node = std::make_shared<const XmlNode>(std::move(si));
        s.m_entries.push_back(std::move(e));
    }
    s.m_root.children.clear();
    return s;
}

const QString& SharedStrings::text(int i) const
{
    // Static because the method returns a reference, which must outlive the call.
    static const QString none;
    return i >= 0 && i < int(m_entries.size()) ? m_entries[size_t(i)].text : none;
}

int SharedStrings::add(const QString& text)
{
    const auto it = m_plain.constFind(text);
    if (it != m_plain.constEnd())
        return it.value();
    const int index = int(m_entries.size());
    m_entries.push_back({text, nullptr});
    m_plain.insert(text, index);
    return index;
}

QByteArray SharedStrings::toDocument() const
{
    XmlNode root = m_root;
    if (root.name.isEmpty() || root.localName() != u"sst") {
        root = XmlNode::element(QStringLiteral("sst"));
        root.setAttribute(QStringLiteral("xmlns"), MainNamespace);
    }
    // A prefixed root such as x:sst declares its namespace under that prefix and needs no default
    // one.
    if (!root.hasAttribute(u"xmlns") && !root.name.contains(u':'))
        root.setAttribute(QStringLiteral("xmlns"), MainNamespace);
    // This attribute is the number of uses in cells, which is not tracked here, so an old value
    // would be stale.
    root.removeAttribute(u"count");
    root.setAttribute(QStringLiteral("uniqueCount"), QString::number(m_entries.size()));
    // The entries must carry the root's prefix to be in its namespace: x:sst gives x:si and x:t.
    const QString prefix = root.name.contains(u':') ? root.name.left(root.name.indexOf(u':') + 1) : QString();
    const QByteArray si = (prefix + QStringLiteral("si")).toUtf8();
    const QByteArray t = (prefix + QStringLiteral("t")).toUtf8();

    QByteArray out("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
    root.writeStart(out);
    // The entries into a plain buffer: a large report has hundreds of thousands.
    std::string w;
    w.reserve(m_entries.size() * 32);
    const std::string_view siTag(si.constData(), size_t(si.size()));
    const std::string_view tTag(t.constData(), size_t(t.size()));
    for (const Entry& e : m_entries) {
        if (e.node) {
            QByteArray node;
            e.node->write(node);
            w.append(node.constData(), size_t(node.size()));
            continue;
        }
        w += '<';
        w += siTag;
        w += "><";
        w += tTag;
        // Without this attribute a reader may drop the blanks at the ends of the text.
        if (!e.text.isEmpty() && (e.text.front().isSpace() || e.text.back().isSpace()))
            w += " xml:space=\"preserve\"";
        w += '>';
        XmlNode::appendEscaped(w, e.text, false);
        w += "</";
        w += tTag;
        w += "></";
        w += siTag;
        w += '>';
    }
    out.append(w.data(), qsizetype(w.size()));
    out += "</" + root.name.toUtf8() + '>';
    return out;
}
