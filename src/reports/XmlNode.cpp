/*
 * Holds an XML document as a tree of elements and text nodes, read with QXmlStreamReader and
 * written back with escaping. While parsing, open elements wait on a stack and join their parent
 * at their end tag; a caller's reader may take over an element and consume it itself. Names keep
 * their prefix as written, and searches for child elements go by the local part. Writing goes
 * through appendEscaped for both text and attribute values, so the tree holds plain, unescaped
 * strings.
 */
#include "reports/XmlNode.h"

#include <QXmlStreamReader>

XmlNode XmlNode::element(QString name)
{
    XmlNode n;
    n.name = std::move(name);
    return n;
}

XmlNode XmlNode::textNode(QString text)
{
    XmlNode n;
    n.kind = Kind::Text;
    n.text = std::move(text);
    return n;
}

// "x:row" gives "row". The view points into `name` and is valid only while that stays unchanged.
QStringView XmlNode::localName() const
{
    const qsizetype colon = name.indexOf(u':');
    return colon < 0 ? QStringView(name) : QStringView(name).mid(colon + 1);
}

// Tells a missing attribute from an empty one, which attribute() returns alike.
bool XmlNode::hasAttribute(QStringView n) const
{
    for (const auto& a : attributes)
        if (a.first == n)
            return true;
    return false;
}

QString XmlNode::attribute(QStringView n) const
{
    for (const auto& a : attributes)
        if (a.first == n)
            return a.second;
    return {};
}

// An existing attribute is changed in place, so the order stays as read; a new one goes to the
// end.
void XmlNode::setAttribute(const QString& n, const QString& value)
{
    for (auto& a : attributes) {
        if (a.first == n) {
            a.second = value;
            return;
        }
    }
    attributes.append({n, value});
}

void XmlNode::removeAttribute(QStringView n)
{
    attributes.removeIf([&](const std::pair<QString, QString>& a) { return a.first == n; });
}

// Looks at direct children only and returns the first match. The pointer is lost when `children`
// grows or is replaced.
XmlNode* XmlNode::child(QStringView local)
{
    for (XmlNode& c : children)
        if (c.kind == Kind::Element && c.localName() == local)
            return &c;
    return nullptr;
}

const XmlNode* XmlNode::child(QStringView local) const
{
    // The cast is sound because the other overload changes nothing; the result is const again.
    return const_cast<XmlNode*>(this)->child(local);
}

QString XmlNode::innerText() const
{
    if (kind == Kind::Text)
        return text;
    QString s;
    for (const XmlNode& c : children)
        s += c.innerText();
    return s;
}

// `special` is asked at each start tag. If it returns true, it must have read up to the matching
// end tag, and `node` is taken as finished; otherwise the element is read here.
Result<XmlNode> XmlNode::parse(const QByteArray& xml, const Reader& special)
{
    QXmlStreamReader reader(xml);
    // Prefixes and xmlns declarations then come through as ordinary names and attributes and are
    // written back as they were.
    reader.setNamespaceProcessing(false);
    // The elements still open, the innermost last.
    std::vector<XmlNode> stack;
    XmlNode root;
    bool haveRoot = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return Result<XmlNode>::failure(QStringLiteral("declaratie DTD nepermisa"));
        case QXmlStreamReader::StartElement: {
            XmlNode node = element(reader.qualifiedName().toString());
            const QXmlStreamAttributes attrs = reader.attributes();
            node.attributes.reserve(attrs.size());
            for (const QXmlStreamAttribute& a : attrs)
                node.attributes.append({a.qualifiedName().toString(), a.value().toString()});
            // This element is not put on the stack, because its end tag has already been consumed.
            // After an error the loop ends by itself and the failure is returned below.
            if (special && special(reader, node)) {
                if (reader.hasError())
                    break;
                if (stack.empty()) {
                    root = std::move(node);
                    haveRoot = true;
                } else {
                    stack.back().children.push_back(std::move(node));
                }
                break;
            }
            stack.push_back(std::move(node));
            break;
        }
        case QXmlStreamReader::EndElement: {
            // Only a special reader that stopped inside its element leaves an end unmatched.
            if (stack.empty())
                return Result<XmlNode>::failure(QStringLiteral("document XML deteriorat"));
            XmlNode node = std::move(stack.back());
            stack.pop_back();
            if (stack.empty()) {
                root = std::move(node);
                haveRoot = true;
            } else {
                stack.back().children.push_back(std::move(node));
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // Whitespace inside the root is kept as text, so the layout survives writing; text
            // outside the root is ignored.
            if (!stack.empty())
                stack.back().children.push_back(textNode(reader.text().toString()));
            break;
        default:
            break;
        }
    }
    // Also covers a document that ends too early and errors raised by `special`.
    if (reader.hasError())
        return Result<XmlNode>::failure(reader.errorString());
    if (!haveRoot)
        return Result<XmlNode>::failure(QStringLiteral("document XML gol"));
    return root;
}

void XmlNode::appendEscaped(std::string& out, QStringView text, bool attribute)
{
    // UTF-8 written here: a large part holds hundreds of thousands of texts, and a
    // conversion per character costs more than the writing.
    auto utf8 = [&out](char32_t u) {
        // Used from U+0080 up; the final byte is common to all lengths and added last. U+0103
        // gives C4 83.
        if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
        } else if (u < 0x10000) {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
        } else {
            out += char(0xF0 | (u >> 18));
            out += char(0x80 | ((u >> 12) & 0x3F));
            out += char(0x80 | ((u >> 6) & 0x3F));
        }
        out += char(0x80 | (u & 0x3F));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'&':
            out += "&amp;";
            break;
        case u'<':
            out += "&lt;";
            break;
        case u'>':
            out += "&gt;";
            break;
        case u'"':
            // Values are written between double quotes, so a quote needs escaping only there.
            out += attribute ? "&quot;" : "\"";
            break;
        case u'\t':
            // A parser turns a raw tab or line break in an attribute into a space; the numeric
            // form survives reading.
            out += attribute ? "&#9;" : "\t";
            break;
        case u'\n':
            out += attribute ? "&#10;" : "\n";
            break;
        case u'\r':
            // Escaped in text too, since a parser reads a raw carriage return as a line feed.
            out += "&#13;";
            break;
        default:
            // XML 1.0 does not allow these characters even in escaped form, so they are left out.
            if (c < 0x20 || c == 0xFFFE || c == 0xFFFF)
                break;
            if (c < 0x80) {
                out += char(c);
            } else if (QChar::isHighSurrogate(c)) {
                // A high surrogate without its low one is left out, as a lone low one.
                if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
                    utf8(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
                    // The low half has been written with the high one and must not be visited
                    // again.
                    ++i;
                }
            } else if (!QChar::isLowSurrogate(c)) {
                utf8(c);
            }
        }
    }
}

void XmlNode::appendEscaped(QByteArray& out, QStringView text, bool attribute)
{
    // Reused between calls to save allocations; each thread has its own, so parallel writers do
    // not mix.
    thread_local std::string buffer;
    buffer.clear();
    appendEscaped(buffer, text, attribute);
    out.append(buffer.data(), qsizetype(buffer.size()));
}

void XmlNode::write(QByteArray& out) const
{
    if (kind == Kind::Text) {
        appendEscaped(out, text, false);
        return;
    }
    out += '<';
    out += name.toUtf8();
    for (const auto& a : attributes) {
        out += ' ';
        out += a.first.toUtf8();
        out += "=\"";
        appendEscaped(out, a.second, true);
        out += '"';
    }
    // An element without children is closed in its own tag, even if it was read as a pair of tags.
    if (children.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    for (const XmlNode& c : children)
        c.write(out);
    out += "</";
    out += name.toUtf8();
    out += '>';
}

// Leaves the element open even when it has no children, so the caller can put its own content
// there and must write the end tag.
void XmlNode::writeStart(QByteArray& out) const
{
    out += '<';
    out += name.toUtf8();
    for (const auto& a : attributes) {
        out += ' ';
        out += a.first.toUtf8();
        out += "=\"";
        appendEscaped(out, a.second, true);
        out += '"';
    }
    out += '>';
}

// Writes the whole tree; Worksheet has its own version, because its rows are not in the tree.
QByteArray XmlNode::toDocument() const
{
    QByteArray out("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
    write(out);
    return out;
}
