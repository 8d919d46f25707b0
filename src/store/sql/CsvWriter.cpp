#include "store/sql/CsvWriter.h"

#include "core/DecimalText.h"
#include "store/sql/FieldCodec.h"
#include "store/sql/ValueOps.h"

#include <QDate>
#include <QIODevice>

#include <array>
#include <string>

namespace {

// UTF-8 of every byte of a single-byte code page, made once per code page.
struct Utf8Bytes
{
    std::array<std::array<char, 4>, 256> text{};
    std::array<unsigned char, 256> size{};
};

const Utf8Bytes& utf8Of(TextCodec::CodePage cp)
{
    static const auto make = [](TextCodec::CodePage page) {
        Utf8Bytes t;
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            const QByteArray u = TextCodec::decode(&c, 1, page).toUtf8();
            t.size[size_t(b)] = static_cast<unsigned char>(std::min<qsizetype>(u.size(), 4));
            for (int i = 0; i < t.size[size_t(b)]; ++i)
                t.text[size_t(b)][size_t(i)] = u[i];
        }
        return t;
    };
    static const Utf8Bytes windows1250 = make(TextCodec::CodePage::Windows1250);
    static const Utf8Bytes windows1252 = make(TextCodec::CodePage::Windows1252);
    return cp == TextCodec::CodePage::Windows1252 ? windows1252 : windows1250;
}

bool needsQuotes(char c)
{
    return c == ',' || c == '"' || c == '\r' || c == '\n';
}

void appendQuoted(std::string& out, const char* p, size_t n)
{
    bool quote = false;
    for (size_t i = 0; i < n && !quote; ++i)
        quote = needsQuotes(p[i]);
    if (!quote) {
        out.append(p, n);
        return;
    }
    out += '"';
    for (size_t i = 0; i < n; ++i) {
        if (p[i] == '"')
            out += '"';
        out += p[i];
    }
    out += '"';
}

// A cell as write() always wrote it (the value's text, quoted when it must be), in
// UTF-8. The fields the result keeps as record bytes are written from the bytes: no
// value nor string is made for them.
void appendCell(std::string& out, const ResultSet& rows, qint64 r, int c)
{
    if (const FieldLayout* f = rows.fieldLayout(c)) {
        const char* record = rows.recordOf(r, c);
        if (!record)
            return; // NULL: an outer join's missing side
        const char* p = record + f->offset;
        switch (f->type) {
        case 'C': {
            const int n = FieldCodec::textLength(p, f->width);
            const Utf8Bytes& utf8 = utf8Of(f->codePage);
            std::string text;
            std::string* to = &out;
            const size_t start = out.size();
            for (int i = 0; i < n; ++i) {
                const auto b = static_cast<unsigned char>(p[i]);
                if (b < 0x80)
                    to->push_back(char(b));
                else
                    to->append(utf8.text[b].data(), utf8.size[b]);
                if (to == &out && needsQuotes(p[i])) {
                    // Rare: again, quoted.
                    text.assign(out, start);
                    out.resize(start);
                    to = &text;
                }
            }
            if (to != &out)
                appendQuoted(out, text.data(), text.size());
            return;
        }
        case 'N':
        case 'F': {
            double v = 0;
            if (!FieldCodec::readNumber(p, f->width, v))
                return;
            char buf[DecimalText::MaxFast];
            if (const int n = DecimalText::writeShort(v, buf); n > 0) {
                out.append(buf, size_t(n));
                return;
            }
            break;
        }
        case 'D':
            if (f->width < 8 || !FieldCodec::isDateSet(p))
                return;
            if (QDate::isValid((p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0'),
                               (p[4] - '0') * 10 + (p[5] - '0'), (p[6] - '0') * 10 + (p[7] - '0'))) {
                const char text[10] = {p[6], p[7], '.', p[4], p[5], '.', p[0], p[1], p[2], p[3]};
                out.append(text, sizeof text);
                return;
            }
            break;
        default:
            break;
        }
    }
    const QByteArray text = CsvWriter::field(CsvWriter::format(rows.value(r, c))).toUtf8();
    out.append(text.constData(), size_t(text.size()));
}

} // namespace

QString CsvWriter::field(const QString& text)
{
    bool quote = false;
    for (const QChar c : text)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            quote = true;
            break;
        }
    if (!quote)
        return text;
    QString q = text;
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too: a"b becomes "a""b".
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString CsvWriter::format(const Value& v)
{
    return ValueOps::toText(v);
}

void CsvWriter::write(const ResultSet& rows, QTextStream& out)
{
    // The text goes out as UTF-8 in pieces: straight to the stream's device when it has
    // one (the stream emptied first, so that the order holds), else through the stream.
    std::string bytes;
    QIODevice* device = out.string() ? nullptr : out.device();
    const auto flush = [&] {
        if (device) {
            out.flush();
            device->write(bytes.data(), qint64(bytes.size()));
        } else {
            out << QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        }
        bytes.clear();
    };
    const int n = rows.columnCount();
    for (int c = 0; c < n; ++c) {
        if (c)
            bytes += ',';
        const QByteArray name = field(rows.columns()[c].name.toUpper()).toUtf8();
        bytes.append(name.constData(), size_t(name.size()));
    }
    bytes += "\r\n";
    constexpr size_t Piece = 1 << 16;
    for (qint64 r = 0; r < rows.rowCount(); ++r) {
        const size_t start = bytes.size();
        for (int c = 0; c < n; ++c) {
            if (c)
                bytes += ',';
            appendCell(bytes, rows, r, c);
        }
        // A lone empty field is quoted, or the line would read as no row at all.
        if (n == 1 && bytes.size() == start)
            bytes += "\"\"";
        bytes += "\r\n";
        if (bytes.size() >= Piece)
            flush();
    }
    flush();
}
