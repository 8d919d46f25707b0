// Fuzz target: a settings file (INI) in any of the encodings Windows editors save,
// read and rewritten as the program does. A file that is not text is reported and
// never rewritten; in one that is, a write changes only its own key, keeps the
// file's encoding, and reads back; removing that section again leaves the rest.

#include "FuzzTarget.h"

#include "core/IniDocument.h"
#include "core/SettingsFile.h"
#include "core/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPair>

namespace {

using Values = QMap<QPair<QString, QString>, QString>; // (section, key) case-folded → value

// Folds section and key, since INI names match whatever their case: (Setari, X) and (SETARI, x)
// share one entry here, and insert() lets the later one visited overwrite the earlier.
Values valuesOf(const IniDocument& doc)
{
    Values out;
    for (const QString& section : doc.sections())
        for (const QString& key : doc.keys(section))
            out.insert({section.toCaseFolded(), key.toCaseFolded()}, doc.value(section, key));
    return out;
}

// A file that does not open gives the same empty array as an empty file, so a lost file shows up
// only against bytes that are not empty.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

int fuzzOne(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString folder = fuzz::freshFolder(QStringLiteral("settings"));
    const QString path = QDir(folder).filePath(QStringLiteral("Focarix.set"));
    {
        // The inner block closes the file, and so flushes it, before SettingsFile reads the same
        // path.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            fuzz::failed(__FILE__, __LINE__, "write", path);
    }
    SettingsFile file(path);
    // Decoded here from the bytes in memory, to give an expectation that does not pass through
    // SettingsFile.
    const Result<TextCodec::DecodedText> decoded = TextCodec::decodeTextFile(bytes);
    if (!decoded) {
        FUZZ_CHECK(!file.readChecked(QStringLiteral("Setari"), QStringLiteral("X")).ok(), QStringLiteral("read"));
        FUZZ_CHECK(!file.write(QStringLiteral("Setari"), QStringLiteral("X"), QStringLiteral("1")).ok(),
                   QStringLiteral("a file that does not decode was written"));
        FUZZ_CHECK(bytesOf(path) == bytes, QStringLiteral("a file that does not decode changed"));
        return 0;
    }

    const IniDocument doc(decoded.value().text);
    Values before = valuesOf(doc);
    int checked = 0;
    // The keys asked for are the folded ones, so this also checks that lookup ignores case. The
    // cap of 50 bounds the time on an input with very many keys; the comparison after the write
    // goes through the whole map.
    for (auto it = before.cbegin(); it != before.cend() && checked < 50; ++it, ++checked) {
        const Result<QString> read = file.readChecked(it.key().first, it.key().second);
        FUZZ_CHECK(read.ok() && read.value() == it.value(), it.key().first + u'/' + it.key().second);
    }

    const QString section = QStringLiteral("Fuzz");
    const QString key = QStringLiteral("Cheie");
    // Holds a letter outside ASCII and the characters an INI reader could take for syntax: quotes,
    // a comma, a semicolon and an equals sign.
    const QString value = QStringLiteral("Ştefan \"1,5\" ; x=y");
    const Status written = file.write(section, key, value);
    FUZZ_CHECK(written.ok(), written.error());
    const Result<TextCodec::DecodedText> again = TextCodec::decodeTextFile(bytesOf(path));
    FUZZ_CHECK(again.ok(), QStringLiteral("the rewritten file does not decode: ") + again.error());
    // True for whatever is detected as Windows-1250. Going from that to UTF-8 is the one change of
    // encoding accepted, as the value written brings in a letter outside ASCII.
    const bool wasAscii = decoded.value().encoding == TextCodec::FileEncoding::Windows1250;
    FUZZ_CHECK(again.value().encoding == decoded.value().encoding
                   || (wasAscii && again.value().encoding == TextCodec::FileEncoding::Utf8),
               QStringLiteral("the encoding changed from %1 to %2")
                   .arg(int(decoded.value().encoding))
                   .arg(int(again.value().encoding)));
    Values after = valuesOf(IniDocument(again.value().text));
    FUZZ_CHECK(file.read(section, key) == value.trimmed(), file.read(section, key));
    // Taken out of both maps, so an input that already had Fuzz/Cheie with another value compares
    // like one that did not.
    after.remove({section.toCaseFolded(), key.toCaseFolded()});
    Values expected = before;
    expected.remove({section.toCaseFolded(), key.toCaseFolded()});
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        FUZZ_CHECK(after.value(it.key()) == it.value(), it.key().first + u'/' + it.key().second + QStringLiteral(": ")
                                                            + it.value() + QStringLiteral(" became ")
                                                            + after.value(it.key()));
    // The loop above cannot see a new key, nor a lost key whose value was empty, because value()
    // gives an empty string for a missing one. The count shows either.
    FUZZ_CHECK(after.size() == expected.size(), QStringLiteral("keys appeared or went"));

    // Runs only when the input lacked the key. Its section may still have been there with other
    // keys, such as "[Fuzz] Alt=1"; those go with the section, so the loop below skips them.
    if (!before.contains({section.toCaseFolded(), key.toCaseFolded()})) {
        const Status removed = file.removeSection(section);
        FUZZ_CHECK(removed.ok(), removed.error());
        Values last = valuesOf(IniDocument(TextCodec::decodeSettingsFile(bytesOf(path))));
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (it.key().first != section.toCaseFolded())
                FUZZ_CHECK(last.value(it.key()) == it.value(), it.key().first + u'/' + it.key().second);
    }
    return 0;
}
