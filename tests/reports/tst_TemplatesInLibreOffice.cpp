#include "../support/CsvRows.h"
#include "TableFixture.h"
#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookTemplates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// Every carried template filled as a report fills it, then opened by LibreOffice,
// recalculated and written sheet by sheet as CSV: the filled values are where the
// template puts them and every total equals the sum of its data rows.
//
// Each marker row receives three records made from its own "#FIELD" cells:
// texts "<FIELD> <n>", numbers 10 × n + the column, dates 10.01.2024 (which the
// CSV writes in the US form, so a date cell shows as a date, not a day count).
class TestTemplatesInLibreOffice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void filledSheets_data();
    void filledSheets();
    void writtenCells_data();
    void writtenCells();
    void tagsReplaced();
    void onlyFirstSheetLeft();

private:
    struct Written
    {
        QString sheet;  // CSV file of the sheet
        int row = 0;    // 1-based
        int column = 0; // 1-based
        QString text;   // expected; a number is compared as a number
    };
    // Fills every marker sheet of the workbook at `model` and saves it as `name`.xlsx;
    // with `firstSheetOnly` the other sheets are removed first, as the AJPIS
    // report for one county does.
    void fill(const QString& name, const QString& model, bool firstSheetOnly = false);
    bool soffice(const QStringList& args);

    QTemporaryDir m_root;
    QString m_soffice;
    QString m_filled, m_csv;
    QList<Written> m_expected;
    QList<Written> m_set; // cells of the grid annexes, set by hand
};

namespace {

const QStringList NumericFields{"NR_MEMBRI", "VENITM",  "CUANTUM", "TOTAL", "SUMA",  "SUMAE",  "SUMAG", "SUMAL",
                                "SUMAT",     "NR_LUNI", "VENIT",   "AN",    "NRCAM", "TVENIT", "NRPERS"};
const QStringList DateFields{"DATADISP"};
constexpr int Records = 3;

// A marker-row formula of references into its own row, numbers and + - * /,
// worked left to right as the templates write them ("I12/320*100", "I11+J11");
// nothing when it is anything else.
std::optional<double> evaluate(const QString& formula, int row, const QHash<int, double>& values)
{
    static const QRegularExpression token(QStringLiteral(R"(([A-Z]+)(\d+)|(\d+(?:\.\d+)?)|([-+*/]))"));
    double result = 0;
    QChar op = u'+';
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = token.globalMatch(formula); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() != at)
            return std::nullopt;
        at = m.capturedEnd();
        if (!m.captured(4).isEmpty()) {
            op = m.captured(4)[0];
            continue;
        }
        double v = 0;
        if (!m.captured(1).isEmpty()) {
            const int column = m.captured(1).size() == 1 ? m.captured(1)[0].unicode() - u'A' + 1 : 0;
            if (m.captured(2).toInt() != row || !values.contains(column))
                return std::nullopt;
            v = values[column];
        } else {
            v = m.captured(3).toDouble();
        }
        result = op == u'+' ? result + v : op == u'-' ? result - v : op == u'*' ? result * v : result / v;
    }
    if (at != formula.size())
        return std::nullopt;
    return result;
}

QString csvName(const QString& book, const QString& sheet)
{
    return book + u'-' + sheet + QStringLiteral(".csv");
}

} // namespace

bool TestTemplatesInLibreOffice::soffice(const QStringList& args)
{
    // A profile of its own that recalculates every .xlsx on load.
    const QString profile = m_root.filePath(QStringLiteral("profile"));
    const QString user = profile + QStringLiteral("/user");
    if (!QFile::exists(user + QStringLiteral("/registrymodifications.xcu"))) {
        QDir().mkpath(user);
        QFile f(user + QStringLiteral("/registrymodifications.xcu"));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)");
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(m_soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") + profile,
                                   QStringLiteral("--headless"), QStringLiteral("--norestore")}
                           + args);
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        qWarning() << "soffice did not end in time";
        return false;
    }
    if (p.exitCode() != 0)
        qWarning() << p.readAll();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void TestTemplatesInLibreOffice::fill(const QString& name, const QString& model, bool firstSheetOnly)
{
    SpreadsheetEngine engine(m_root.path());
    QVERIFY2(engine.openTemplate(model), qPrintable(model));
    while (firstSheetOnly && engine.sheetCount() > 1)
        QVERIFY(engine.deleteSheet(2));
    const QList<std::pair<QString, QString>> tags{
        {"[JUDET]", "Bacau"},         {"[UAT]", "Comuna Sascut"}, {"[CIF]", "4322"},       {"[PRIMAR]", "Ion Pop"},
        {"[LUNA]", "martie"},         {"[ANUL]", "2025"},         {"[LOCALIT]", "Sascut"}, {"[INTOCMIT]", "Ana Rus"},
        {"[TIPS]", "Supliment gaze"}, {"[FURNIZOR]", "E.ON"},     {"#JUDET", "Bacau"},     {"#PRIMARIA", "Sascut"},
        {"#LUNA", "martie 2025"},     {"#PRIMAR", "Ion Pop"}};
    for (int sheet = 1; sheet <= engine.sheetCount(); ++sheet) {
        engine.selectSheet(sheet);
        for (const auto& [tag, value] : tags)
            engine.replaceTag(tag, Value::text(value));

        int marker = 0, markerColumn = 0;
        for (int r = 1; r <= engine.lastUsedRow() && !marker; ++r)
            for (int c = 1; c <= engine.lastUsedColumn(); ++c)
                if (engine.cell(r, c).toText().trimmed().toUpper() == u"#DBF") {
                    marker = r;
                    markerColumn = c;
                    break;
                }
        if (!marker)
            continue;

        QStringList columns;
        QList<std::pair<int, QString>> fields; // column → field
        QHash<int, QString> formulas;          // column → formula of the marker row
        int nrcrt = 0;
        for (int c = 1; c < markerColumn; ++c) {
            if (!engine.cellFormula(marker, c).isEmpty())
                formulas[c] = engine.cellFormula(marker, c);
            const QString text = engine.cell(marker, c).toText().trimmed().toUpper();
            if (text == u"%NRCRT")
                nrcrt = c;
            if (!text.startsWith(u'#') || text.size() < 2)
                continue;
            const QString field = text.mid(1);
            fields.append({c, field});
            columns << field
                           + (NumericFields.contains(field) ? QStringLiteral(" DECIMAL(10,2)")
                              : DateFields.contains(field)  ? QStringLiteral(" DATE")
                                                            : QStringLiteral(" CHAR(40)"));
        }
        QList<QList<Value>> rows;
        QHash<int, double> sums; // column → sum of its numbers
        for (int n = 1; n <= Records; ++n) {
            QList<Value> row;
            QHash<int, double> values; // this record's numbers by column
            for (const auto& [c, field] : fields) {
                const int r = marker + n - 1;
                if (NumericFields.contains(field)) {
                    const double v = 10 * n + c;
                    row << Value::number(v);
                    values[c] = v;
                    sums[c] += v;
                    m_expected.append({csvName(name, engine.sheetName(sheet)), r, c, QString::number(v)});
                } else if (DateFields.contains(field)) {
                    row << Value::date(QDate(2024, 1, 10));
                    m_expected.append({csvName(name, engine.sheetName(sheet)), r, c, QStringLiteral("01/10/2024")});
                } else {
                    row << Value::text(field + u' ' + QString::number(n));
                    m_expected.append(
                        {csvName(name, engine.sheetName(sheet)), r, c, field + u' ' + QString::number(n)});
                }
            }
            // Formulas of the marker row, copied to every data row, compute on their own row.
            for (auto f = formulas.cbegin(); f != formulas.cend(); ++f) {
                const std::optional<double> v = evaluate(f.value(), marker, values);
                if (!v)
                    continue;
                values[f.key()] = *v;
                sums[f.key()] += *v;
                m_expected.append(
                    {csvName(name, engine.sheetName(sheet)), marker + n - 1, f.key(), QString::number(*v)});
            }
            if (nrcrt)
                m_expected.append({csvName(name, engine.sheetName(sheet)), marker + n - 1, nrcrt, QString::number(n)});
            rows << row;
        }
        Dataset data = TableFixture::make(m_root.path(), name + QString::number(sheet), columns, rows);
        QCOMPARE(data.recordCount(), qint64(Records));
        QVERIFY(engine.fillFromDataset(data));

        // Totals: any "SUM(Xa:Xb)" below the data whose range covers every data row.
        static const QRegularExpression sum(QStringLiteral(R"(^SUM\(([A-Z]+)(\d+):([A-Z]+)(\d+)\)$)"));
        const int lastData = marker + Records - 1;
        int totals = 0;
        for (int r = lastData + 1; r <= engine.lastUsedRow(); ++r)
            for (int c = 1; c <= engine.lastUsedColumn(); ++c) {
                const QRegularExpressionMatch m = sum.match(engine.cellFormula(r, c));
                if (!m.hasMatch())
                    continue;
                QCOMPARE(m.captured(4).toInt(), lastData);
                QVERIFY(m.captured(2).toInt() < marker);
                QVERIFY2(sums.contains(c), qPrintable(name + u' ' + engine.cellFormula(r, c)));
                m_expected.append({csvName(name, engine.sheetName(sheet)), r, c, QString::number(sums[c])});
                ++totals;
            }
        Q_UNUSED(totals);
    }
    engine.selectSheet(1);
    QVERIFY(engine.saveAs(QDir(m_filled).filePath(name + QStringLiteral(".xlsx"))));
}

void TestTemplatesInLibreOffice::initTestCase()
{
    m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (m_soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed; scripts/setup installs it");
    QVERIFY(m_root.isValid());
    m_filled = m_root.filePath(QStringLiteral("filled"));
    m_csv = m_root.filePath(QStringLiteral("csv"));
    QVERIFY(QDir().mkpath(m_filled));

    // A template as a user re-saves it in LibreOffice: its own strings, styles and parts.
    const QString original = m_root.filePath(QStringLiteral("original"));
    QVERIFY(QDir().mkpath(original));
    for (const QString& name : {QStringLiteral("Anexa15"), QStringLiteral("Stat")})
        QVERIFY(QFile::copy(WorkbookTemplates::resourcePath(*WorkbookTemplates::find(name)),
                            QDir(original).filePath(name + QStringLiteral(".xlsx"))));
    const QString resaved = m_root.filePath(QStringLiteral("resaved"));
    QVERIFY(soffice({QStringLiteral("--convert-to"), QStringLiteral("xlsx:Calc MS Excel 2007 XML"),
                     QStringLiteral("--outdir"), resaved, QDir(original).filePath(QStringLiteral("Anexa15.xlsx")),
                     QDir(original).filePath(QStringLiteral("Stat.xlsx"))}));

    for (const WorkbookTemplates::Template& t : WorkbookTemplates::all())
        fill(t.resource, WorkbookTemplates::resourcePath(t));
    fill(QStringLiteral("Anexa15Resaved"), QDir(resaved).filePath(QStringLiteral("Anexa15.xlsx")));
    fill(QStringLiteral("StatResaved"), QDir(resaved).filePath(QStringLiteral("Stat.xlsx")));
    fill(QStringLiteral("AJPISFirstSheet"), WorkbookTemplates::resourcePath(*WorkbookTemplates::find(u"AJPIS"_qs)),
         true);

    // The grid annexes take their counts cell by cell.
    struct Set
    {
        QString model, sheet;
        int sheetNumber;
        QList<std::tuple<int, int, double>> cells;
        QList<std::tuple<int, int, double>> totals;
    };
    const QList<Set> sets{
        // RapStat: band 1 and 2, five months (rows 7 and 12), single persons in J.
        {"AJPIS", "RapStat", 6, {{7, 5, 2}, {12, 5, 3}, {8, 10, 4}}, {{7, 4, 2}, {62, 5, 5}, {63, 10, 4}, {67, 4, 9}}},
        // Anexa22: December families (E) of bands 1 and 2, January singles (H) of band 1.
        {"Anexa22", "Raport", 1, {{8, 5, 100}, {13, 5, 50}, {9, 8, 7}}, {{8, 4, 100}, {63, 5, 150}, {64, 8, 7}}},
        // Anexa23: January families and singles, February families, first income range.
        {"Anexa23", "Anexa 23", 1, {{9, 4, 3}, {10, 4, 2}, {11, 4, 4}}, {{7, 4, 7}, {8, 4, 2}, {9, 15, 3}, {7, 15, 7}}},
    };
    for (const Set& s : sets) {
        const QString name = s.model + QStringLiteral("Grid");
        SpreadsheetEngine engine(m_root.path());
        QVERIFY(engine.openTemplate(WorkbookTemplates::resourcePath(*WorkbookTemplates::find(s.model))));
        engine.selectSheet(s.sheetNumber);
        for (const auto& [r, c, v] : s.cells)
            engine.setCell(r, c, Value::number(v));
        for (const auto& [r, c, v] : s.totals)
            m_set.append({csvName(name, s.sheet), r, c, QString::number(v)});
        QVERIFY(engine.saveAs(QDir(m_filled).filePath(name + QStringLiteral(".xlsx"))));
    }

    // One LibreOffice run for every file; every sheet its own CSV, values unformatted.
    QStringList args{QStringLiteral("--convert-to"),
                     QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false,false,-1"),
                     QStringLiteral("--outdir"), m_csv};
    for (const QString& f : QDir(m_filled).entryList({QStringLiteral("*.xlsx")}))
        args << QDir(m_filled).filePath(f);
    QVERIFY(soffice(args));
}

void TestTemplatesInLibreOffice::filledSheets_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");
    for (const Written& w : m_expected)
        QTest::addRow("%s %s%d", qPrintable(w.sheet), qPrintable(QString(QChar(u'A' + w.column - 1))), w.row)
            << w.sheet << w.row << w.column << w.text;
}

void TestTemplatesInLibreOffice::filledSheets()
{
    QFETCH(QString, sheet);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, expected);
    const QList<QStringList> rows = readCsvRows(QDir(m_csv).filePath(sheet));
    QVERIFY2(rows.size() >= row, qPrintable(sheet));
    const QString got = rows[row - 1].value(column - 1);
    bool isNumber = false;
    const double number = expected.toDouble(&isNumber);
    if (isNumber)
        QCOMPARE(got.toDouble(), number);
    else
        QCOMPARE(got, expected);
}

void TestTemplatesInLibreOffice::writtenCells_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");
    for (const Written& w : m_set)
        QTest::addRow("%s R%dC%d", qPrintable(w.sheet), w.row, w.column) << w.sheet << w.row << w.column << w.text;
}

void TestTemplatesInLibreOffice::writtenCells()
{
    filledSheets();
}

void TestTemplatesInLibreOffice::tagsReplaced()
{
    // Whatever the letter case a template writes them in ("[Primar]", "[luna]").
    const QDir csv(m_csv);
    const QStringList files = csv.entryList({QStringLiteral("*.csv")});
    QVERIFY(files.size() > 20);
    for (const QString& f : files) {
        if (f.contains(QLatin1String("Grid-")))
            continue; // filled cell by cell, without tags
        QFile file(csv.filePath(f));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const char* tag : {"[JUDET]", "[UAT]", "[CIF]", "[PRIMAR]", "[LUNA]", "[ANUL]", "[LOCALIT]", "[INTOCMIT]",
                                "[TIPS]", "[FURNIZOR]", "#JUDET", "#PRIMARIA", "#PRIMAR"})
            QVERIFY2(!text.contains(QLatin1String(tag), Qt::CaseInsensitive),
                     qPrintable(f + u' ' + QLatin1String(tag)));
    }
}

void TestTemplatesInLibreOffice::onlyFirstSheetLeft()
{
    QCOMPARE(QDir(m_csv).entryList({QStringLiteral("AJPISFirstSheet-*.csv")}),
             QStringList{QStringLiteral("AJPISFirstSheet-5luni.csv")});
}

QTEST_GUILESS_MAIN(TestTemplatesInLibreOffice)
#include "tst_TemplatesInLibreOffice.moc"
