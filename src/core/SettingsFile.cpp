/*
 * Reads and changes single values of one settings file, going to the disk on each call. A read
 * runs through load(), which decodes the bytes, refuses damaged text and keeps the encoding next
 * to the parsed document. A change is an edit passed to modify(), which locks, loads, edits,
 * checks line lengths and hands the result to save(). Because the encoding travels in Loaded,
 * save() can write the file the way load() found it.
 */
#include "core/SettingsFile.h"

#include "core/FileFaults.h"
#include "core/FileLock.h"
#include "core/FileNames.h"
#include "core/ReplacedFile.h"
#include "core/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>

// One value for all SettingsFile objects of the process; modify() reads it at each call, so a
// change applies from the next write.
int SettingsFile::lockTimeoutMs = FileLock::DefaultTimeoutMs;

namespace {

// The test seam's word on one step of reading or writing `path`.
FileFaults::Fault ask(FileFaults::Op op, const QString& path, qint64 size = 0)
{
    // Without a hook no Call is built, so an ordinary run pays for one test only.
    if (!FileFaults::faultHook) [[likely]]
        return FileFaults::Fault::None;
    FileFaults::Call call;
    call.op = op;
    call.path = path;
    call.size = size;
    return FileFaults::ask(call);
}

} // namespace

namespace {

qsizetype longestLine(QStringView text)
{
    qsizetype longest = 0;
    qsizetype start = 0;
    // The index runs one past the last character so that a final line without a line end is
    // measured too. "ab\r\nabcd" gives lengths 2, 0 (between \r and \n) and 4, so the result is 4.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'\n' || text[i] == u'\r') {
            longest = std::max(longest, i - start);
            start = i + 1;
        }
    }
    return longest;
}

} // namespace

SettingsFile::SettingsFile(QString path) : m_path(std::move(path)) {}

QString SettingsFile::resolvedPath() const
{
    return FileNames::resolvePath(m_path);
}

Result<SettingsFile::Loaded> SettingsFile::load() const
{
    using R = Result<Loaded>;
    const QString path = resolvedPath();
    // A missing file counts as an empty document in Windows-1250, not as a failure; otherwise
    // modify() would stop here and the first write could never create the file.
    if (!QFileInfo::exists(path))
        return Loaded{};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return R::failure(QStringLiteral("Nu pot citi fisierul %1.").arg(QDir::toNativeSeparators(path)));
    const QByteArray bytes = f.readAll();
    // readAll() returns what it got even when the device fails midway, so the error must be asked
    // for. Without this a cut-off text would be parsed, and the next save would lose the rest.
    if (f.error() != QFileDevice::NoError || ask(FileFaults::Op::Read, path, bytes.size()) == FileFaults::Fault::Fail)
        return R::failure(QStringLiteral("Nu pot citi fisierul %1.").arg(QDir::toNativeSeparators(path)));
    const Result<TextCodec::DecodedText> decoded = TextCodec::decodeTextFile(bytes);
    if (!decoded)
        return R::failure(
            QStringLiteral("Fisierul %1 nu poate fi citit (%2).").arg(QDir::toNativeSeparators(path), decoded.error()));
    if (longestLine(decoded.value().text) > MaxLineLength)
        return R::failure(QStringLiteral("Fisierul %1 este deteriorat: are un rand mai lung de %2 KB.")
                              .arg(QDir::toNativeSeparators(path))
                              .arg(MaxLineLength / 1024));
    return Loaded{IniDocument(decoded.value().text), decoded.value().encoding};
}

namespace {

QByteArray encodeAs(const QString& text, TextCodec::FileEncoding encoding)
{
    using E = TextCodec::FileEncoding;
    switch (encoding) {
    case E::Utf8:
        return text.toUtf8();
    case E::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case E::Utf16LE:
    case E::Utf16BE: {
        const bool little = encoding == E::Utf16LE;
        QStringEncoder encoder(little ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        // QStringEncoder writes no byte order mark by default, so it is put in front here; without
        // one, decodeTextFile() could not recognise the text as UTF-16.
        return QByteArray(little ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(encoder.encode(text));
    }
    case E::Windows1250:
        break;
    }
    return TextCodec::encode(text);
}

} // namespace

Status SettingsFile::save(const Loaded& file) const
{
    const QString target = resolvedPath();
    QByteArray bytes = encodeAs(file.doc.toText(), file.encoding);
    // Windows-1250 text is told apart from UTF-8 by its bytes alone. When the bytes
    // that kept a file from reading as UTF-8 are gone (a value changed, a section
    // removed), the rest may read as UTF-8 next time, every other letter changed; such
    // a file is written as UTF-8 with its mark instead, which reads back as it was.
    if (file.encoding == TextCodec::FileEncoding::Windows1250) {
        const Result<TextCodec::DecodedText> again = TextCodec::decodeTextFile(bytes);
        // The UTF-8 text is made from the encoded bytes, not from the document, so it carries the
        // same substitutes for missing characters as a Windows-1250 file would.
        if (again && again.value().encoding != TextCodec::FileEncoding::Windows1250)
            bytes = encodeAs(TextCodec::decode(bytes), TextCodec::FileEncoding::Utf8Bom);
    }
    // The new text goes to a copy that is flushed and then takes the file's name in one
    // step: readers, and the file after a power cut, have the old text or the new one.
    ReplacedFile f(target);
    // commit() comes last and runs only after a complete write, so a failure before it leaves the
    // old file under its name.
    if (!f.open() || !f.write(bytes) || !f.commit())
        return Status::failure(
            QStringLiteral("Nu pot scrie fisierul %1 (%2).").arg(QFileInfo(target).fileName(), f.reason()));
    return Status::success();
}

QString SettingsFile::read(const QString& section, const QString& key) const
{
    return readChecked(section, key).valueOr(QString());
}

Result<QString> SettingsFile::readChecked(const QString& section, const QString& key) const
{
    // Reading takes no lock: save() swaps the whole file in one step, so there is no half-written
    // state to meet.
    const Result<Loaded> file = load();
    if (!file)
        return Result<QString>::failure(file.error());
    return file.value().doc.value(section, key);
}

Status SettingsFile::modify(const std::function<void(IniDocument&)>& edit)
{
    const QString target = resolvedPath();
    FileLock lock;
    // The lock must come before load(). If two workstations both loaded first, the later save
    // would undo the earlier change. It is a file of its own because save() replaces the settings
    // file.
    const Status locked = lock.acquire(target + QStringLiteral(".lck"), FileLock::Mode::Exclusive, lockTimeoutMs,
                                       QFileInfo(target).fileName());
    if (!locked.ok())
        return locked;
    Result<Loaded> file = load();
    if (!file)
        return Status::failure(file.error());
    edit(file.value().doc);
    // A line the next read would refuse is not written: it would lock every workstation out.
    if (longestLine(file.value().doc.toText()) > MaxLineLength)
        return Status::failure(QStringLiteral("Valoarea este prea lunga pentru fisierul %1 (peste %2 KB pe rand).")
                                   .arg(QFileInfo(target).fileName())
                                   .arg(MaxLineLength / 1024));
    return save(file.value());
}

Status SettingsFile::write(const QString& section, const QString& key, const QString& value)
{
    // The captured references stay valid because modify() runs the edit before it returns.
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
    // Negating in unsigned arithmetic also covers the smallest qint64, whose positive counterpart
    // does not fit the signed type.
    const quint64 magnitude = negative ? quint64(0) - quint64(fixedPoint) : quint64(fixedPoint);
    QString text = QString::number(magnitude / 10000);
    quint64 frac = magnitude % 10000;
    if (frac) {
        // The zeros in front carry the place value and the ones at the end do not: 10098 leaves
        // 98, padded to "0098", giving "1.0098"; 12500 leaves "2500", cut to "25", giving "1.25".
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
    // The limit keeps the product below in range: 9.0e14 × 10000 is 9.0e18, under the qint64
    // maximum of about 9.22e18.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 9.0e14)
        return 0;
    // Most decimal fractions have no exact double, so the product may land just under the whole
    // number; rounding, unlike a plain cast, still gives 10098 for "1.0098".
    return static_cast<qint64>(std::llround(v * 10000.0));
}
