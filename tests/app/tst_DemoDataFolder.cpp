#include "app/demo/DemoDataFolder.h"
#include "applications/ApplicationStore.h"
#include "applications/ApplicationValidation.h"
#include "applications/MemberTotals.h"
#include "applications/MemberValidation.h"
#include "applications/SupplementRules.h"
#include "applications/SupplementValidation.h"
#include "core/FixedClock.h"
#include "core/RuntimeContext.h"
#include "store/sql/SqlEngine.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A generated demonstration folder holds nothing the program itself would refuse or
// store otherwise: every application passes the editor's checks and is what saving it
// would store, its totals and children are what its members and date give, every
// member and contract passes its dialog's checks.
class TestDemoDataFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyApplicationFollowsTheRules();

private:
    static QString describe(const QList<Problem>& problems);

    QTemporaryDir m_root;
    std::unique_ptr<RuntimeContext> m_context;
    FixedClock m_clock{QDateTime(QDate(2025, 3, 10), QTime(9, 0))};
};

void TestDemoDataFolder::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_context = std::make_unique<RuntimeContext>(m_root.filePath("home"), m_root.filePath("machine"));
    QVERIFY(m_context->prepareFolders());
    m_context->useNetworkFolder(m_root.filePath("demo"));
    DemoDataFolder::Options options;
    options.months = 4; // November to March: from five months of aid down to one
    options.perMonth = 40;
    options.seed = 11;
    const Status made = DemoDataFolder::generate(m_context->dataFolder(), options);
    QVERIFY2(made.ok(), qPrintable(made.error()));
}

QString TestDemoDataFolder::describe(const QList<Problem>& problems)
{
    QStringList texts;
    for (const Problem& p : problems)
        texts << p.heading + u' ' + p.field + u' ' + p.text;
    return texts.join(QStringLiteral(" / "));
}

void TestDemoDataFolder::everyApplicationFollowsTheRules()
{
    const ApplicationStore store(*m_context, m_clock);
    const AidTable table; // the demonstration folder has the default table
    auto keys =
        SqlEngine(m_context->dataFolder()).query(QStringLiteral("SELECT NRCRT FROM \"Cereri.dbf\" ORDER BY NRCRT"));
    QVERIFY2(keys.ok(), qPrintable(keys.error()));
    bool sawChildren = false;
    bool sawCuModif = false;
    for (keys.value().first(); !keys.value().eof(); keys.value().next()) {
        const qint64 nrcrt = qint64(keys.value().value(0).toNumber());
        const auto loaded = store.load(nrcrt);
        QVERIFY(loaded.ok() && loaded.value());
        const ApplicationRecord& r = *loaded.value();
        const QByteArray where = "application " + QByteArray::number(nrcrt);

        const QList<Problem> problems = validateApplication(ApplicationDraft{r}, store, table);
        QVERIFY2(problems.isEmpty(), qPrintable(where + ": " + describe(problems)));

        // What saving it would store; VENITM keeps the field's two decimals.
        ApplicationRecord saved = ApplicationStore::prepared(r, table);
        QVERIFY2(qAbs(saved.venitM - r.venitM) < 0.005, where.constData());
        saved.venitM = r.venitM;
        QVERIFY2(saved == r, where.constData());
        QVERIFY2(!r.cuModif || r.statut == ApplicationStatus::Aprobat, where.constData());
        sawCuModif = sawCuModif || r.cuModif;

        const auto members = store.membersOf(nrcrt);
        QVERIFY(members.ok());
        const MemberTotals::Totals totals = MemberTotals::recalculeazaTotaluri(members.value(), r.dataCere);
        QCOMPARE(r.nrMembri, totals.members);
        QCOMPARE(r.tvenit, totals.income);
        QVERIFY2(r.copii14 == totals.copii14 && r.copii18 == totals.copii18, where.constData());
        sawChildren = sawChildren || totals.copii14 + totals.copii18 > 0;
        for (const MemberRow& m : members.value()) {
            const QList<Problem> memberProblems = validateMember(m, r.lunaCrt, m.nrom, store);
            QVERIFY2(memberProblems.isEmpty(), qPrintable(where + ", " + m.titular + ": " + describe(memberProblems)));
        }

        for (const QChar kind : {u'G', u'E', u'T'}) {
            const SupplementContract& c = SupplementRules::contract(r, kind);
            if (c.furnizor.isEmpty())
                continue;
            const QList<Problem> contractProblems = validateSupplement(kind, c, r.lunaCrt, nrcrt, store);
            QVERIFY2(contractProblems.isEmpty(),
                     qPrintable(where + ", " + QString(kind) + ": " + describe(contractProblems)));
        }
    }
    // The rules above were met by rows they apply to.
    QVERIFY(sawChildren);
    QVERIFY(sawCuModif);
}

QTEST_GUILESS_MAIN(TestDemoDataFolder)
#include "tst_DemoDataFolder.moc"
