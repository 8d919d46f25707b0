#include "FuzzTarget.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Every file of a target's corpus (the seeds and the inputs that once broke it) goes
// through the target's entry, as the fuzzer gives it: no check of the target may fail.
class tst_FuzzReplay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replay_data();
    void replay();
};

void tst_FuzzReplay::replay_data()
{
    QTest::addColumn<QString>("path");
    // FOCARIX_FUZZ_CORPUS replays another folder (the fuzzer's findings, say) without a sanitizer.
    const QDir corpus(qEnvironmentVariable("FOCARIX_FUZZ_CORPUS", QStringLiteral(FOCARIX_FUZZ_CORPUS)));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    QVERIFY2(!names.isEmpty(), qPrintable(corpus.path()));
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << corpus.filePath(name);
}

void tst_FuzzReplay::replay()
{
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(fuzzOne(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), 0);
}

QTEST_GUILESS_MAIN(tst_FuzzReplay)
#include "tst_FuzzReplay.moc"
