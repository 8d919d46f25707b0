/*
 * Writes one small table in every text format and looks for the fragments that show how each one
 * separates, quotes, aligns and encodes its cells. The sample's cells contain the characters the
 * formats must escape, so all expected bytes depend on it. A second test covers the registry of
 * writers, which is shared by the whole process: it installs one for Excel and takes it out again.
 */
#include "applications/GridExport.h"

#include <QTest>

// The grid export formats: what a spreadsheet or editor reading them finds.
class TestGridExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formats_data();
    void formats();
    void availability();

private:
    static GridExport::Table sample();
};

GridExport::Table TestGridExport::sample()
{
    GridExport::Table t;
    t.title = QStringLiteral("Lista");
    t.headers = {QStringLiteral("Nr."), QStringLiteral("Titular"), QStringLiteral("Total")};
    // One flag per column; it decides right alignment in text, RTF and HTML and unquoted numbers
    // in DIF and SYLK.
    t.numeric = {true, false, true};
    // The cells hold a comma, quotes, a semicolon, a tab and an empty number. The letter is the
    // comma-below form, which Windows-1250 lacks; the expected byte 0xAA is that of the cedilla
    // form.
    t.rows = {{QStringLiteral("1"), QStringLiteral("POP, \"ION\"; Ș"), QStringLiteral("1600")},
              {QStringLiteral("2"), QStringLiteral("ANA\tB"), QString()}};
    // A fixed time keeps the "Creat la" line the same at every run.
    t.created = QDateTime(QDate(2024, 11, 4), QTime(10, 5));
    return t;
}

void TestGridExport::formats_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArrayList>("contains");
    // Quotes are doubled inside a quoted field, a tab stays as it is, and an empty last cell still
    // leaves its comma.
    QTest::newRow("csv") << int(GridExport::Format::Csv)
                         << QByteArrayList{"Nr.,Titular,Total\r\n", "1,\"POP, \"\"ION\"\"; \xaa\",1600\r\n",
                                           "2,ANA\tB,\r\n"};
    // A tab inside a cell becomes a blank, otherwise the row would gain a column.
    QTest::newRow("tab") << int(GridExport::Format::Tab) << QByteArrayList{"Nr.\tTitular\tTotal\r\n", "2\tANA B\t\r\n"};
    // Columns are as wide as their longest text, with two blanks between: 3, 13 and 5 here. So
    // 1600 gets one blank of padding after the two, three in all.
    QTest::newRow("text") << int(GridExport::Format::Text)
                          << QByteArrayList{"Nr.  Titular        Total\r\n", "  1  POP, \"ION\"; \xaa   1600\r\n",
                                            "Creat la 04.11.2024 10:05"};
    // Both counts are 3: three columns, and two rows plus the header. A number stands in its own
    // pair, a text on the line after "1,0".
    QTest::newRow("dif") << int(GridExport::Format::Dif) << QByteArrayList{"VECTORS\r\n0,3\r\n",
                                                                           "TUPLES\r\n0,3\r\n",
                                                                           "-1,0\r\nBOT\r\n0,1\r\nV\r\n",
                                                                           "1,0\r\n\"POP, \"\"ION\"\"; \xaa\"\r\n",
                                                                           "0,1600\r\nV\r\n",
                                                                           "-1,0\r\nEOD\r\n"};
    // The header is row 1, so data starts at Y2. A semicolon separates fields and is doubled
    // inside a text; the empty number is written as an empty text.
    QTest::newRow("sylk") << int(GridExport::Format::Sylk) << QByteArrayList{"ID;P",
                                                                             "C;Y1;X1;K\"Nr.\"\r\n",
                                                                             "C;Y2;X1;K1\r\n",
                                                                             "C;Y2;X2;K\"POP, \"\"ION\"\";; \xaa\"\r\n",
                                                                             "C;Y3;X3;K\"\"\r\n",
                                                                             "\r\nE\r\n"};
    QTest::newRow("rtf") << int(GridExport::Format::Rtf)
                         << QByteArrayList{"{\\rtf1\\ansi\\ansicpg1250", "\\cellx", "POP, \"ION\"; \\'aa\\cell",
                                           "\\qr 1600\\cell", "Creat la 04.11.2024 10:05"};
    // HTML is UTF-8, so the letter keeps its own two bytes instead of the 1250 one.
    QTest::newRow("html") << int(GridExport::Format::Html)
                          << QByteArrayList{"<meta charset=\"utf-8\">", "<th>Titular</th>",
                                            "<td>POP, &quot;ION&quot;; \xc8\x98</td>", "<td class=\"n\">1600</td>",
                                            "Creat la 04.11.2024 10:05"};
}

void TestGridExport::formats()
{
    QFETCH(int, format);
    QFETCH(QByteArrayList, contains);
    const QByteArray out = GridExport::write(GridExport::Format(format), sample());
    // Only the presence of each fragment is checked, not their order; the message names the one
    // not found.
    for (const QByteArray& part : contains)
        QVERIFY2(out.contains(part), part.constData());
}

void TestGridExport::availability()
{
    QVERIFY(!GridExport::available(GridExport::Format::Excel));
    QVERIFY(GridExport::available(GridExport::Format::Word));
    // Word has no format of its own: it gives the RTF bytes under the .rtf extension.
    QCOMPARE(GridExport::write(GridExport::Format::Word, sample()),
             GridExport::write(GridExport::Format::Rtf, sample()));
    QCOMPARE(GridExport::extension(GridExport::Format::Word), QStringLiteral(".rtf"));
    QVERIFY(GridExport::write(GridExport::Format::Excel, sample()).isEmpty());
    // The program installs the spreadsheet engine's writer.
    GridExport::setWriter(GridExport::Format::Excel,
                          [](const GridExport::Table& t) { return t.headers.join(u'|').toUtf8(); });
    // Installing a writer is all that makes a format available.
    QVERIFY(GridExport::available(GridExport::Format::Excel));
    QCOMPARE(GridExport::write(GridExport::Format::Excel, sample()), QByteArray("Nr.|Titular|Total"));
    GridExport::setWriter(GridExport::Format::Excel, nullptr);
    // A null writer uninstalls the format again, so the registry is left as this test found it.
    QVERIFY(!GridExport::available(GridExport::Format::Excel));
    QCOMPARE(GridExport::formats().size(), 10);
    QCOMPARE(GridExport::caption(GridExport::Format::Csv), QStringLiteral("CSV (Comma delimited)"));
    QCOMPARE(GridExport::caption(GridExport::Format::Tab), QStringLiteral("Text (Tab delimited)"));
    QCOMPARE(GridExport::clipboardText(sample()).section("\r\n", 0, 0), QStringLiteral("Nr.\tTitular\tTotal"));
}

QTEST_GUILESS_MAIN(TestGridExport)
#include "tst_GridExport.moc"
