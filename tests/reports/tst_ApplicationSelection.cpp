/*
 * Checks that the two forms of the selection agree: the SQL text from
 * ApplicationSelection::condition and the row-by-row ApplicationSelection::matches. initTestCase
 * makes one small Cereri table that the tests only read, so their order does not matter. Each
 * select() row gives a locality, a two-character letter range and the holders expected, and both
 * forms are compared with that one list. The remaining tests cover the localities offered for a
 * month and the letter ranges that are refused.
 */
#include "TableFixture.h"
#include "reports/ApplicationSelection.h"

#include <QTemporaryDir>
#include <QTest>

// The applications a treasury report or payroll list takes: the SQL condition and
// the in-memory rule must pick the same rows.
class TestApplicationSelection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void select_data();
    void select();
    void localityChoices();
    void check_data();
    void check();

private:
    QTemporaryDir m_dir;
};

void TestApplicationSelection::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Builds the values in the order of the columns declared below. The text goes through fromUtf8
    // because the names carry Romanian letters.
    const auto row = [](int month, const char* holder, const char* place) {
        return QList<Value>{Value::number(month), Value::text(QString::fromUtf8(holder)),
                            Value::text(QString::fromUtf8(place))};
    };
    // Thirteen rows belong to month 3 and one, CRISTEA ION of MOIECIU, to month 4. That one lies
    // inside the ranges AZ and BM, so it would appear in them if the month were not applied.
    TableFixture::make(m_dir.path(), QStringLiteral("Cereri"),
                       {QStringLiteral("LUNACRT NUMERIC(3,0)"), QStringLiteral("TITULAR CHAR(40)"),
                        QStringLiteral("LOCALIT CHAR(30)")},
                       {row(3, "ANDREI ION", "BRAN"), row(3, "BOGDAN ANA", "RUCAR"), row(3, "MUNTEANU ION", "BRAN"),
                        row(3, "VASILESCU DAN", "BRAN"), row(3, "ZAMFIR ELENA", "RUCAR"), row(3, "MAN ION", "BRAN"),
                        row(4, "CRISTEA ION", "MOIECIU"), row(3, "ŞERBAN IOANA", "BRAN"),
                        row(3, "ŢURCANU VASILE", "RUCAR"), row(3, "ĂLBUŢ MIHAI", "BRAN"), row(3, "ÎNCEU DAN", "BRAN"),
                        row(3, "ştefan ana", "BRAN"), row(3, "STAN ION", "BRAN"), row(3, "TOMA ION", "BRAN")});
}

void TestApplicationSelection::select_data()
{
    QTest::addColumn<QString>("locality");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QStringList>("holders");

    // The marker for no limit by locality is asked of the class and not typed, so the rows hold
    // whatever its text is.
    const QString all = ApplicationSelection::allLocalities();
    // The order is the one ORDER BY TITULAR gives: Ă after A, Ş after S, and the lower-case ştefan
    // ana after all the capitals. Sorting thus differs from the letter ranges, which treat ş as S.
    const QStringList everyone{"ANDREI ION",    "ĂLBUŢ MIHAI",  "BOGDAN ANA",   "ÎNCEU DAN", "MAN ION",
                               "MUNTEANU ION",  "STAN ION",     "ŞERBAN IOANA", "TOMA ION",  "ŢURCANU VASILE",
                               "VASILESCU DAN", "ZAMFIR ELENA", "ştefan ana"};
    QTest::newRow("everyone") << all << "AZ" << everyone;
    QTest::newRow("one locality") << "RUCAR"
                                  << "AZ" << QStringList{"BOGDAN ANA", "ŢURCANU VASILE", "ZAMFIR ELENA"};
    // The last letter takes every name beginning with it, however long.
    QTest::newRow("B to M") << all << "BM" << QStringList{"BOGDAN ANA", "ÎNCEU DAN", "MAN ION", "MUNTEANU ION"};
    QTest::newRow("one letter") << "BRAN"
                                << "MM" << QStringList{"MAN ION", "MUNTEANU ION"};
    // A name belongs to its letter without the mark, in either letter case, so that
    // two ranges that meet take every name once.
    QTest::newRow("A to S") << all << "AS"
                            << QStringList{"ANDREI ION",   "ĂLBUŢ MIHAI", "BOGDAN ANA",   "ÎNCEU DAN", "MAN ION",
                                           "MUNTEANU ION", "STAN ION",    "ŞERBAN IOANA", "ştefan ana"};
    // With the row before it this splits the month in two: 9 names in A to S and 4 in T to Z make
    // the 13 of everyone, none missing and none taken twice.
    QTest::newRow("T to Z") << all << "TZ"
                            << QStringList{"TOMA ION", "ŢURCANU VASILE", "VASILESCU DAN", "ZAMFIR ELENA"};
    QTest::newRow("A to T") << all << "AT" << QStringList{"ANDREI ION", "ĂLBUŢ MIHAI",    "BOGDAN ANA", "ÎNCEU DAN",
                                                          "MAN ION",    "MUNTEANU ION",   "STAN ION",   "ŞERBAN IOANA",
                                                          "TOMA ION",   "ŢURCANU VASILE", "ştefan ana"};
    QTest::newRow("S alone takes Ş") << all << "SS" << QStringList{"STAN ION", "ŞERBAN IOANA", "ştefan ana"};
    QTest::newRow("A takes Ă, I takes Î")
        << all << "AI" << QStringList{"ANDREI ION", "ĂLBUŢ MIHAI", "BOGDAN ANA", "ÎNCEU DAN"};
    // A range of one letter near the end of the alphabet, to show that the upper limit holds:
    // ZAMFIR ELENA must not come along.
    QTest::newRow("up to V leaves Z out") << all << "VV" << QStringList{"VASILESCU DAN"};
    // MOIECIU exists only in month 4, so the right answer is an empty result and not an error.
    QTest::newRow("locality not in the month") << "MOIECIU"
                                               << "AZ" << QStringList{};
}

void TestApplicationSelection::select()
{
    QFETCH(QString, locality);
    QFETCH(QString, letters);
    QFETCH(QStringList, holders);

    ApplicationSelection s;
    s.locality = locality;
    s.firstLetter = letters.at(0);
    s.lastLetter = letters.at(1);
    // The month goes in first because its ? stands first in the statement. condition() gets the
    // same list, so the values for its own marks can follow in order.
    QList<Value> params{Value::number(3)};
    // Nothing joins the two pieces here, so the text condition() returns has to bring its own
    // leading AND.
    const QString sql = QStringLiteral("SELECT TITULAR, LOCALIT FROM \"Cereri.dbf\" WHERE LUNACRT=?")
                        + s.condition(params) + QStringLiteral(" ORDER BY TITULAR");
    Result<Dataset> q = SqlEngine(m_dir.path()).query(sql, params);
    QVERIFY2(q.ok(), qPrintable(q.error()));
    QStringList got;
    Dataset& ds = q.value();
    for (ds.first(); !ds.eof(); ds.next()) {
        // Trimmed because TITULAR is a fixed-width CHAR(40) field, while the expected names have
        // no trailing blanks.
        got << ds.value(0).toText().trimmed();
    }
    QCOMPARE(got, holders);

    // The in-memory rule over all of the month's rows picks the same ones.
    Result<Dataset> month = SqlEngine(m_dir.path())
                                .query(QStringLiteral("SELECT TITULAR, LOCALIT FROM \"Cereri.dbf\" WHERE LUNACRT=3 "
                                                      "ORDER BY TITULAR"));
    QVERIFY(month.ok());
    QStringList kept;
    for (month.value().first(); !month.value().eof(); month.value().next()) {
        // matches() takes the locality first and the holder second, the reverse of the SELECT's
        // columns. The field texts are passed untrimmed, as a caller would read them from the
        // table.
        if (s.matches(month.value().value(1).toText(), month.value().value(0).toText()))
            kept << month.value().value(0).toText().trimmed();
    }
    QCOMPARE(kept, holders);
}

void TestApplicationSelection::localityChoices()
{
    const Result<QStringList> choices = ApplicationSelection::localityChoices(SqlEngine(m_dir.path()), 3);
    QVERIFY2(choices.ok(), qPrintable(choices.error()));
    // The marker for all localities leads, then each locality once and in order, although BRAN is
    // on ten rows of the month. MOIECIU is missing because its only row is in month 4.
    QCOMPARE(choices.value(), (QStringList{ApplicationSelection::allLocalities(), "BRAN", "RUCAR"}));
}

void TestApplicationSelection::check_data()
{
    QTest::addColumn<QString>("letters");
    QTest::addColumn<bool>("fine");
    QTest::newRow("A to Z") << "AZ" << true;
    QTest::newRow("same letter") << "KK" << true;
    QTest::newRow("reversed") << "MB" << false;
    // Q to Z is in the right order, so the refusal comes from the letter itself.
    QTest::newRow("Q is not offered") << "QZ" << false;
}

void TestApplicationSelection::check()
{
    QFETCH(QString, letters);
    QFETCH(bool, fine);
    ApplicationSelection s;
    s.firstLetter = letters.at(0);
    s.lastLetter = letters.at(1);
    // check() answers with a message, and an empty one means the range is accepted. Only that is
    // compared, not the wording.
    QCOMPARE(s.check().isEmpty(), fine);
}

QTEST_GUILESS_MAIN(TestApplicationSelection)
#include "tst_ApplicationSelection.moc"
