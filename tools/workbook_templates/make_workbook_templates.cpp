// Builds the workbook templates the program carries, at build time:
//     make_workbook_templates OUTDIR
// writes OUTDIR/<Resource>.xlsx for every template. Each holds the fixed texts,
// tags, marker rows ("#DBF"), formulas and merged ranges the reports rely on, and
// a printable look: borders, bold headers, column widths, A4 landscape where the
// table is wide, header rows repeated on every page.

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Spreadsheet letters have no digit for zero, so this is not plain base 26. The index is first
// raised by one, and one is taken off again before each division. With c = 26 it becomes 27, gives
// 'A' and leaves 1, which gives another 'A', so the result is "AA"; 21 gives "V". A negative index
// gives an empty string and so a broken address.
std::string col(int c) // 0 → "A"
{
    std::string s;
    for (++c; c > 0; c = (c - 1) / 26)
        s.insert(s.begin(), char('A' + (c - 1) % 26));
    return s;
}

// Row and column are counted differently on purpose: the row as the reader sees it in the sheet,
// the column as a vector index. cell(12, 9) is "J12". The result is meant for put, number and
// merge, which turn it back into the library's zero-based pair.
std::string cell(int row, int c) // 1-based row, 0-based column
{
    return col(c) + std::to_string(row);
}

// Owns one workbook from creation to the written file. The formats and the sheets belong to the
// workbook, so their pointers are good only while the Book lives and must not be used with another
// Book. Pass it by reference: a copy would close the same workbook a second time.
class Book
{
public:
    explicit Book(const std::string& path)
    {
        // This only sets up the workbook in memory. The file is written when the destructor closes
        // it, so a folder that does not exist or cannot be written to shows up there and not here.
        m_wb = workbook_new(path.c_str());
        if (!m_wb) {
            std::fprintf(stderr, "cannot create %s\n", path.c_str());
            std::exit(1);
        }
        lxw_doc_properties props{};
        // An array and not a string literal, so that it can be assigned to the property fields
        // whether they are declared as pointers to const or to plain char.
        static char name[] = "Focarix";
        props.author = name;
        props.company = name;
        props.created = 1735689600; // fixed, so that two builds give the same files
        workbook_set_properties(m_wb, &props);

        // Each name gets a format object of its own, because the library keeps one final state per
        // format: a property set later would change every cell that uses it, including those
        // already written. To vary a look, make another format instead of altering one of these
        // between two cells.
        plain = fmt();
        bold = fmt();
        format_set_bold(bold);
        boldRight = fmt();
        format_set_bold(boldRight);
        format_set_align(boldRight, LXW_ALIGN_RIGHT);
        right = fmt();
        format_set_align(right, LXW_ALIGN_RIGHT);
        title = fmt();
        format_set_bold(title);
        format_set_font_size(title, 12);
        format_set_align(title, LXW_ALIGN_CENTER);
        format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
        format_set_text_wrap(title);
        subtitle = fmt();
        format_set_bold(subtitle);
        format_set_align(subtitle, LXW_ALIGN_CENTER);
        format_set_align(subtitle, LXW_ALIGN_VERTICAL_CENTER);
        format_set_text_wrap(subtitle);
        centered = fmt();
        format_set_align(centered, LXW_ALIGN_CENTER);
        wrap = fmt();
        // Alignment is set twice because the library takes horizontal and vertical constants
        // through the same function, and each call changes only its own axis. Here the text starts
        // at the top of the cell and is justified across its width.
        format_set_text_wrap(wrap);
        format_set_align(wrap, LXW_ALIGN_VERTICAL_TOP);
        format_set_align(wrap, LXW_ALIGN_JUSTIFY);
        italic = fmt();
        format_set_italic(italic);
        header = bordered();
        format_set_bold(header);
        format_set_text_wrap(header);
        format_set_align(header, LXW_ALIGN_CENTER);
        format_set_align(header, LXW_ALIGN_VERTICAL_CENTER);
        format_set_bg_color(header, 0xE4E4E4);
        text = bordered();
        format_set_text_wrap(text);
        format_set_align(text, LXW_ALIGN_VERTICAL_TOP);
        code = bordered(); // CNP, codes: text, centred
        format_set_align(code, LXW_ALIGN_CENTER);
        format_set_align(code, LXW_ALIGN_VERTICAL_TOP);
        // The text format keeps a code as it is typed: leading zeros stay and a long run of digits
        // is not shown in scientific notation.
        format_set_num_format(code, "@");
        integer = bordered();
        format_set_num_format(integer, "0");
        format_set_align(integer, LXW_ALIGN_CENTER);
        format_set_align(integer, LXW_ALIGN_VERTICAL_TOP);
        money = bordered();
        format_set_num_format(money, "#,##0.00");
        format_set_align(money, LXW_ALIGN_VERTICAL_TOP);
        percent = bordered();
        // A plain number with two decimals and no percent sign. The formula that uses it
        // multiplies by 100 itself; a real percent format would multiply once more and show 8000%
        // for 80.
        format_set_num_format(percent, "0.00");
        format_set_align(percent, LXW_ALIGN_VERTICAL_TOP);
        date = bordered();
        format_set_num_format(date, "dd.mm.yyyy");
        format_set_align(date, LXW_ALIGN_CENTER);
        format_set_align(date, LXW_ALIGN_VERTICAL_TOP);
        total = bordered();
        format_set_bold(total);
        format_set_align(total, LXW_ALIGN_RIGHT);
        totalMoney = bordered();
        format_set_bold(totalMoney);
        format_set_num_format(totalMoney, "#,##0.00");
        totalInteger = bordered();
        format_set_bold(totalInteger);
        format_set_num_format(totalInteger, "0");
        format_set_align(totalInteger, LXW_ALIGN_CENTER);
        fraction = bordered();
        format_set_num_format(fraction, "0.0");
        format_set_align(fraction, LXW_ALIGN_CENTER);
        format_set_align(fraction, LXW_ALIGN_VERTICAL_CENTER);
        band = bordered();
        format_set_text_wrap(band);
        format_set_align(band, LXW_ALIGN_CENTER);
        format_set_align(band, LXW_ALIGN_VERTICAL_CENTER);
        // The grey fill marks cells of a report where an income band does not apply to families or
        // to single persons. They are left blank instead of holding a zero.
        unused = bordered();
        format_set_bg_color(unused, 0xBFBFBF);
        // Small and grey, because the marker stands in the sheet beside the table, just outside
        // the print area.
        marker = fmt();
        format_set_font_color(marker, 0x808080);
        format_set_font_size(marker, 8);
        units = bordered();
        format_set_italic(units);
        format_set_align(units, LXW_ALIGN_CENTER);
        // A border and nothing else, for cells filled in by hand such as the signature on the
        // payroll list.
        frame = bordered();
    }

    // Closing writes the whole file and frees the workbook with its sheets and formats. A
    // destructor should not throw, so a failed write ends the process with status 1, which a build
    // step can see. Each builder function keeps its Book as a local variable, so its file is
    // complete when the function returns.
    ~Book()
    {
        if (workbook_close(m_wb) != LXW_NO_ERROR) {
            std::fprintf(stderr, "cannot write a workbook\n");
            std::exit(1);
        }
    }

    // Tabs appear in the order of these calls. The name must be unique in the workbook and within
    // the spreadsheet limit of 31 characters, otherwise the library returns null. Formulas refer
    // to sheets by this name, so renaming one means changing the formulas that quote it.
    lxw_worksheet* sheet(const char* name) { return workbook_add_worksheet(m_wb, name); }

    // Filled once by the constructor and shared by all sheets of the workbook. They are freed with
    // the workbook, never one by one.
    lxw_format *plain, *bold, *boldRight, *right, *title, *subtitle, *centered, *wrap, *italic, *header, *text, *code,
        *integer, *money, *percent, *date, *total, *totalMoney, *totalInteger, *fraction, *band, *unused, *marker,
        *units, *frame;

private:
    // The common base of all formats, so that the font is chosen in one place. It needs m_wb, so
    // it can be called only after the workbook has been created.
    lxw_format* fmt()
    {
        lxw_format* f = workbook_add_format(m_wb);
        format_set_font_name(f, "Arial");
        format_set_font_size(f, 10);
        return f;
    }
    // The base for table cells. The border is part of the format, which is why even an empty table
    // cell has to be written with one.
    lxw_format* bordered()
    {
        lxw_format* f = fmt();
        format_set_border(f, LXW_BORDER_THIN);
        return f;
    }
    lxw_workbook* m_wb;
};

// Writes by spreadsheet address ("B12"); a text starting with "=" is a formula.
void put(lxw_worksheet* ws, const std::string& at, const std::string& value, lxw_format* f = nullptr)
{
    // The library counts rows and columns from zero: "B12" becomes row 11, column 1.
    const lxw_row_t r = lxw_name_to_row(at.c_str());
    const lxw_col_t c = lxw_name_to_col(at.c_str());
    // The emptiness test comes first because value[0] means nothing for an empty text. An empty
    // value is written as a blank cell, which keeps its border and fill but needs a format: the
    // library ignores a blank without one. Formulas are stored without a computed result and are
    // worked out when a spreadsheet program opens the file.
    if (!value.empty() && value[0] == '=')
        worksheet_write_formula(ws, r, c, value.c_str(), f);
    else if (value.empty())
        worksheet_write_blank(ws, r, c, f);
    else
        worksheet_write_string(ws, r, c, value.c_str(), f);
}

// put would store "0" as text, which SUM skips. Values that formulas use in arithmetic or add up
// have to be written through this function.
void number(lxw_worksheet* ws, const std::string& at, double v, lxw_format* f)
{
    worksheet_write_number(ws, lxw_name_to_row(at.c_str()), lxw_name_to_col(at.c_str()), v, f);
}

// Takes a range such as "A7:J7" of at least two cells; the library refuses to merge a single one.
// Merged ranges in one sheet must not overlap, or the spreadsheet program reports a damaged file.
void merge(lxw_worksheet* ws, const std::string& range, const std::string& value, lxw_format* f)
{
    const char* r = range.c_str();
    worksheet_merge_range(ws, lxw_name_to_row(r), lxw_name_to_col(r), lxw_name_to_row_2(r), lxw_name_to_col_2(r),
                          value.c_str(), f);
    // The library writes the text of a merged range as a plain string, so a formula would show as
    // text. Writing the top left cell again replaces it: for "B10:B11" the formula goes to B10. A
    // number in a merged range is handled the same way by the callers, which merge with an empty
    // text and then call number.
    if (!value.empty() && value[0] == '=')
        put(ws, range.substr(0, range.find(':')), value, f);
}

// Widths go to the columns from A onwards, in character units. Where a sheet has a marker row, the
// list has one entry more than the table has columns; the extra one is for the column that holds
// "#DBF".
void widths(lxw_worksheet* ws, const std::vector<double>& w)
{
    for (size_t i = 0; i < w.size(); ++i)
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), w[i], nullptr);
}

// The row is 1-based as in cell, the height is in points. A row set here keeps its height, so a
// longer text in it is cut off unless the number is raised too.
void height(lxw_worksheet* ws, int row, double h)
{
    worksheet_set_row(ws, lxw_row_t(row - 1), h, nullptr);
}

// A4, landscape for wide tables, one page wide, the header rows on every page.
void page(lxw_worksheet* ws, bool landscape, int headerFirst, int headerLast, const std::string& area)
{
    worksheet_set_paper(ws, 9);
    if (landscape)
        worksheet_set_landscape(ws);
    worksheet_set_margins(ws, 0.4, 0.4, 0.5, 0.5);
    // One page wide and, with zero for the height, as many pages long as the rows need. A fixed
    // number of pages would shrink a long list until it could not be read.
    worksheet_fit_to_pages(ws, 1, 0);
    // Zero for headerFirst means that no rows are repeated, as for the text of a disposition.
    // Otherwise both ends are 1-based and inclusive: 4 and 6 repeat rows 4 to 6.
    if (headerFirst > 0)
        worksheet_repeat_rows(ws, lxw_row_t(headerFirst - 1), lxw_row_t(headerLast - 1));
    // The area ends at the table's last column, so the "#DBF" marker one column further right is
    // not printed. When a table gets another column, its area has to grow with it.
    const char* a = area.c_str();
    worksheet_print_area(ws, lxw_name_to_row(a), lxw_name_to_col(a), lxw_name_to_row_2(a), lxw_name_to_col_2(a));
}

// A marker-row cell: its format follows what the field holds.
struct Field
{
    // A tag such as "#CNP" or "%NRCRT", a formula that refers to the marker row itself, or an
    // empty text for a cell that needs only its format.
    std::string content;
    lxw_format* format;
};

// Titles fill the row from column A without gaps, so their order must match the fields later given
// to markerRow. The default height has room for about three lines of wrapped text.
void headerRow(lxw_worksheet* ws, Book& b, int row, const Strings& titles, double rowHeight = 42)
{
    for (size_t c = 0; c < titles.size(); ++c)
        put(ws, cell(row, int(c)), titles[c], b.header);
    height(ws, row, rowHeight);
}

// The marker always lands in the first column after the fields: ten fields fill A to J and put
// "#DBF" in K. A column that has nothing to show still needs an empty field, otherwise the marker
// and all fields after it move to the left.
void markerRow(lxw_worksheet* ws, Book& b, int row, const std::vector<Field>& fields)
{
    for (size_t c = 0; c < fields.size(); ++c)
        put(ws, cell(row, int(c)), fields[c].content, fields[c].format);
    put(ws, cell(row, int(fields.size())), "#DBF", b.marker);
}

// ---------------------------------------------------------------- annex 13 ----

const Strings IncomeBands{" 0 - 200",      " 200,1 - 320",  " 320,1 - 440", "440,1 - 560",
                          "560,1 - 680",   "680,1 - 920",   "920,1 - 1040", "1040,1 - 1160",
                          "1160,1 - 1280", "1280,1 - 1386", "1280,1 -2053"};
// The same eleven bands as IncomeBands, in the same order, written for column heads. The last two
// both start at 1280,1: index 9 is used for families and index 10 for single persons, which is why
// the reports grey out one kind of beneficiary in each.
const Strings IncomeRanges{"0-200",      "200,1-320",   "320,1-440",   "440,1-560",   "560,1-680",  "680,1-920",
                           "920,1-1040", "1040,1-1160", "1160,1-1280", "1280,1-1386", "1280,1-2053"};
// Goes by index with the income bands. The first band has the full amount and the last two share
// one tenth, because they are the top band of families and that of single persons.
const double Fractions[11] = {1, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.1};

// Decides what the last money column of annex 13 holds. Season uses the formula given by the
// caller, which multiplies the monthly amount by the months of that sheet; Cumulated uses the
// "#TOTAL" tag and ignores that argument.
enum class Annex13 { Season, Cumulated };

// One sheet of annex 13. `first` is the name of the sheet whose head the others
// repeat by formula (empty on that sheet itself).
void annex13Sheet(Book& b, lxw_worksheet* ws, const std::string& first, const std::string& month,
                  const std::string& year, const std::string& lastColumn, Annex13 kind)
{
    widths(ws, {6, 28, 15, 34, 15, 10, 12, 11, 12, 14, 6});
    // The start of a formula that reads a cell of the head sheet, for example ='5luni'!B5. The
    // quotes allow a sheet name that begins with a digit. With an empty `first` this text is no
    // valid reference, so each use below tests for that and writes the placeholder instead.
    const std::string ref = "='" + first + "'!";
    put(ws, "A1", "ROMANIA", b.bold);
    put(ws, "J1", "ANEXA nr.13", b.boldRight);
    put(ws, "A2", "Judet:", b.plain);
    put(ws, "B2", first.empty() ? "[JUDET]" : ref + "B2", b.bold);
    put(ws, "J2", "la normele metodologice", b.right);
    put(ws, "A4", "Unitatea administrativ-teritoriala (cod, denumire)", b.plain);
    put(ws, "A5", "CIF", b.plain);
    put(ws, "B5", first.empty() ? "[CIF]" : ref + "B5", b.bold);
    put(ws, "C5", "Primaria", b.plain);
    put(ws, "D5", first.empty() ? "[UAT]" : ref + "D5", b.bold);
    merge(ws, "A7:J7", "SITUATIA", b.title);
    merge(ws, "A8:J8", "privind beneficiarii si cuantumul ajutoarelor pentru combustibili solizi sau lichizi",
          b.subtitle);
    put(ws, "B9", "LUNA", b.right);
    // Month and year are written as text, so "01" keeps its zero.
    put(ws, "C9", month, b.bold);
    put(ws, "D9", "ANUL", b.right);
    put(ws, "E9", year, b.bold);
    headerRow(ws, b, 11,
              {"Nr.crt.", "Titular", "CNP", "Adresa", "Numar dispozitie primar", "Numar membri in familie",
               "Venit lunar/membru de familie", "Nivel compensare (%)", "Cuantum ajutor (lei)",
               "Suma totala de plata din bugetul de stat"},
              54);
    // The formulas name row 12 because they stand in it; moving the marker row means changing them
    // and those passed in lastColumn. As an example of the compensation level, an amount of 256
    // gives 256/320*100 = 80.00.
    markerRow(ws, b, 12,
              {{"%NRCRT", b.integer},
               {"#TITULAR", b.text},
               {"#CNP", b.code},
               {"#ADRESA", b.text},
               {"#NR_DISP", b.text},
               {"#NR_MEMBRI", b.integer},
               {"#VENITM", b.money},
               {"=I12/320*100", b.percent},
               {"#CUANTUM", b.money},
               {kind == Annex13::Cumulated ? "#TOTAL" : lastColumn, b.money}});
    merge(ws, "A13:G13", "TOTAL: ", b.total);
    put(ws, "H13", "", b.total);
    // The sum starts at the header row on purpose. SUM ignores the text there, and a row inserted
    // between the header and the marker row falls inside the range, so the total grows with the
    // list. A sum over I12 alone would miss rows put in above it. The other marker tables use the
    // same pattern.
    put(ws, "I13", "=SUM(I11:I12)", b.totalMoney);
    put(ws, "J13", "=SUM(J11:J12)", b.totalMoney);
    put(ws, "D16", "Primar,", b.bold);
    put(ws, "D17", first.empty() ? "[Primar]" : ref + "D17", b.bold);
    page(ws, true, 11, 11, "A1:J17");
}

// A statistical table with fixed addresses and no marker row: bands in rows 7 to 61, totals by
// number of months in 62 to 66, the grand total in 67 and the applications below. It reads B5, D5
// and D17 of the head sheet, so moving those cells in annex13Sheet breaks the formulas here.
void annex21Sheet(Book& b, lxw_worksheet* ws, const std::string& first)
{
    widths(ws, {16, 12, 9, 10, 9, 9, 9, 9, 10, 11});
    const std::string ref = "='" + first + "'!";
    put(ws, "A1", "CIF", b.plain);
    put(ws, "B1", ref + "B5", b.bold);
    put(ws, "C1", "Primaria", b.plain);
    put(ws, "D1", ref + "D5", b.bold);
    put(ws, "I1", "ANEXA NR. 21", b.bold);
    merge(ws, "A2:J2", "AJUTOARE PENTRU ÎNCĂLZIREA LOCUINŢEI CU COMBUSTIBILI SOLIZI SAU LICHIZI", b.title);
    merge(ws, "A3:J3", "PENTRU FAMILII ŞI PERSOANE SINGURE", b.subtitle);
    merge(ws, "A4:A6", "Venit net mediu lunar pe membru de familie (lei)", b.header);
    merge(ws, "B4:B6", "Cuantum ajutor încălzire", b.header);
    merge(ws, "C4:C6", "Număr luni", b.header);
    merge(ws, "D4:J4", "Număr beneficiari", b.header);
    merge(ws, "D5:D6", "Total familii", b.header);
    merge(ws, "E5:I5", "Familii cu", b.header);
    merge(ws, "J5:J6", "Persoane singure", b.header);
    const Strings members{"2 membri", "3 membri", "4 membri", "5 membri", "peste 5 membri"};
    // Column indexes 4 to 8 are E to I, under the merged "Familii cu" heading. The count rows
    // further down rely on the same columns.
    for (int c = 0; c < 5; ++c)
        put(ws, cell(6, 4 + c), members[size_t(c)], b.header);
    height(ws, 4, 30);
    height(ws, 6, 30);
    const Strings months{"  5 luni", "4 luni", "3 luni", "2 luni", "1 lună"};
    for (int band = 0; band < 11; ++band) {
        // Each band takes five rows, one for each number of months. Band 0 starts at row 7 and
        // band 10 at row 57, so the last one ends at 61, just above the totals.
        const int r0 = 7 + 5 * band;
        merge(ws, "A" + std::to_string(r0) + ":A" + std::to_string(r0 + 4), IncomeBands[size_t(band)], b.band);
        // Column B is split inside a band: the upper three rows hold the fraction, the lower two
        // the amount worked out from it.
        const std::string fractionRange = "B" + std::to_string(r0) + ":B" + std::to_string(r0 + 2);
        // The range is merged empty first because merge can write only text or a formula; the
        // number then goes into its top left cell.
        merge(ws, fractionRange, "", b.fraction);
        number(ws, "B" + std::to_string(r0), Fractions[band], b.fraction);
        const std::string amountRange = "B" + std::to_string(r0 + 3) + ":B" + std::to_string(r0 + 4);
        // Only the first band holds the base amount: B10 is B7*250 = 250. The others multiply
        // their fraction by $B$10, so the second band, with 0.9 in B12, shows 225 in B15. A new
        // base amount is therefore entered in one place.
        merge(ws, amountRange, band == 0 ? "=B7*250" : "=B" + std::to_string(r0) + "*$B$10", b.fraction);
        for (int k = 0; k < 5; ++k) {
            const int r = r0 + k;
            const std::string row = std::to_string(r);
            put(ws, "C" + row, months[size_t(k)], b.text);
            // Adds the family columns E to I; column J, with the single persons, stays out of it.
            put(ws, "D" + row, "=SUM(E" + row + ":I" + row + ")", b.integer);
            for (int c = 4; c <= 9; ++c) {
                // Column 9 is J, the single persons. Band 9 exists only for families and band 10
                // only for single persons, so the cells that cannot apply are grey and blank. The
                // others start at zero, which gives each formula a number to work with.
                const bool single = c == 9;
                if ((band == 9 && single) || (band == 10 && !single))
                    put(ws, cell(r, c), "", b.unused);
                else
                    number(ws, cell(r, c), 0, b.integer);
            }
        }
    }
    merge(ws, "A62:A66", "TOTAL", b.band);
    for (int k = 0; k < 5; ++k) {
        const int r = 62 + k;
        const std::string row = std::to_string(r);
        put(ws, "B" + row, "", b.text);
        put(ws, "C" + row, months[size_t(k)], b.text);
        put(ws, "D" + row, "=SUM(E" + row + ":J" + row + ")", b.totalInteger);
        for (int c = 4; c <= 9; ++c) {
            // The rows for one number of months lie five apart, so no single range covers them and
            // the cells are listed one by one. For k = 0 and column E this builds
            // =SUM(E7,E12,...,E57). Summing E7:E61 would mix all the numbers of months.
            std::string f = "=SUM(";
            for (int band = 0; band < 11; ++band)
                f += (band ? "," : "") + cell(7 + 5 * band + k, c);
            put(ws, cell(r, c), f + ")", b.totalInteger);
        }
    }
    merge(ws, "A67:C67", "TOTAL GENERAL", b.total);
    // The grand total adds the five rows above it and not the bands, so each beneficiary is
    // counted once.
    for (int c = 3; c <= 9; ++c)
        put(ws, cell(67, c), "=SUM(" + cell(62, c) + ":" + cell(66, c) + ")", b.totalInteger);
    put(ws, "B69", "La data de", b.bold);
    const Strings dates{"31oct.", "30 nov.", "31 dec.", "31ian.", "28 (29) febr.", "31 mar."};
    for (int c = 0; c < 6; ++c)
        put(ws, cell(70, 1 + c), dates[size_t(c)], b.header);
    put(ws, "A70", "", b.header);
    put(ws, "A71", "Număr total de cereri depuse", b.text);
    put(ws, "A72", "Număr total ajutoare aprobate", b.text);
    // B71 to G72 are left blank but bordered, one column for each date in row 70.
    for (int r = 71; r <= 72; ++r)
        for (int c = 1; c <= 6; ++c)
            put(ws, cell(r, c), "", b.integer);
    height(ws, 71, 27);
    height(ws, 72, 27);
    put(ws, "B75", "PRIMAR,", b.bold);
    put(ws, "G75", "INTOCMIT,", b.bold);
    put(ws, "B76", ref + "D17", b.bold);
    put(ws, "G76", "[Intocmit]", b.bold);
    page(ws, false, 4, 6, "A1:J76");
}

// Builds five sheets of annex 13, from five months of aid down to one, and the statistics sheet
// after them. The four arrays go by the same index. Only the first sheet has placeholders for the
// town hall's data; the other five sheets repeat them by formula, so they are filled in once.
void ajpis(const std::string& dir)
{
    Book b(dir + "/AJPIS.xlsx");
    const char* names[] = {"5luni", "4luni", "3luni", "2luni", "1luna"};
    const char* months[] = {"11", "12", "01", "02", "03"};
    const char* years[] = {"2025", "2025", "2026", "2026", "2026"};
    // The amount of the marker row times the months left in the season: a monthly 320 gives 1600
    // on the first sheet and 320 on the last.
    const char* totals[] = {"=I12*5", "=I12*4", "=I12*3", "=I12*2", "=I12"};
    for (int s = 0; s < 5; ++s) {
        lxw_worksheet* ws = b.sheet(names[s]);
        // The first sheet gets an empty head name, which makes annex13Sheet write the
        // placeholders. Passing its own name would make the cells refer to themselves.
        annex13Sheet(b, ws, s == 0 ? "" : names[0], months[s], years[s], totals[s], Annex13::Season);
        // This has to follow annex13Sheet, which has already written the year as text: the last
        // write to a cell wins.
        if (s == 1) // the same year as the first sheet's
            put(ws, "E9", "='5luni'!E9", b.bold);
    }
    annex21Sheet(b, b.sheet("RapStat"), names[0]);
}

// The same layout as the season sheets, with placeholders for month and year. The formula argument
// is empty because the Cumulated kind does not read it.
void anexa13(const std::string& dir)
{
    Book b(dir + "/Anexa13.xlsx");
    lxw_worksheet* ws = b.sheet("Anexa13 Cumulata");
    annex13Sheet(b, ws, "", "[LUNA]", "[ANUL]", "", Annex13::Cumulated);
}

// A layout of its own rather than another kind of annex13Sheet: it has eight columns, without the
// compensation level and the total from the state budget, and its head cells stand elsewhere, for
// example [CIF] in C4 instead of B5.
void anexa13Bacau(const std::string& dir)
{
    Book b(dir + "/Anexa13BC.xlsx");
    lxw_worksheet* ws = b.sheet("Anexa13Bacau");
    widths(ws, {6, 28, 15, 34, 15, 10, 12, 12, 6});
    put(ws, "A1", "ROMANIA", b.bold);
    put(ws, "H1", "ANEXA nr.13", b.boldRight);
    put(ws, "A2", "Judet:", b.plain);
    put(ws, "B2", "[JUDET]", b.bold);
    put(ws, "H2", "la normele metodologice", b.right);
    put(ws, "B3", "(codul, denumirea)", b.italic);
    put(ws, "A4", "Primarul comunei/orasului/municipiului", b.plain);
    put(ws, "C4", "[CIF]", b.bold);
    put(ws, "D4", "[UAT]", b.bold);
    put(ws, "C5", "(codul, denumirea)", b.italic);
    merge(ws, "A7:H7", "SITUATIA", b.title);
    merge(ws, "A8:H8", "privind beneficiarii si cuantumul ajutoarelor pentru combustibili solizi sau lichizi",
          b.subtitle);
    put(ws, "B9", "luna", b.right);
    put(ws, "C9", "[LUNA]", b.bold);
    put(ws, "D9", "anul", b.right);
    put(ws, "E9", "[ANUL]", b.bold);
    headerRow(ws, b, 11,
              {"Nr.crt.", "Titular", "CNP", "Adresa", "Numar dispozitie primar", "Numar membri in familie",
               "Venit lunar/membru de familie", "Cuantum ajutor (lei)"},
              54);
    markerRow(ws, b, 12,
              {{"%NRCRT", b.integer},
               {"#TITULAR", b.text},
               {"#CNP", b.code},
               {"#ADRESA", b.text},
               {"#NR_DISP", b.text},
               {"#NR_MEMBRI", b.integer},
               {"#VENITM", b.money},
               {"#CUANTUM", b.money}});
    merge(ws, "A13:G13", "TOTAL: ", b.total);
    put(ws, "H13", "=SUM(H11:H12)", b.totalMoney);
    put(ws, "D16", "Primar,", b.bold);
    put(ws, "D17", "[Primar]", b.bold);
    put(ws, "B19", "N O T A:", b.bold);
    put(ws, "B20", "Se transmite in scris si in format electronic.", b.plain);
    page(ws, true, 11, 11, "A1:H20");
}

// ------------------------------------------------------- annexes 14 to 17 ----

struct SupplementSheet
{
    // Describes one sheet of annexes 14 to 17. Headers and fields must be in the same order and
    // equally many; widths has one entry more, for the marker column.
    const char* name;
    std::string title;
    Strings headers;
    std::vector<std::pair<std::string, char>> fields; // content, kind: t text, c code, i integer, m money
    // The label "TOTAL" is written one column to the left of this one, so it cannot be 0.
    int totalColumn;                                  // 0-based; -1 for none
    std::vector<double> widths;
};

// The layout follows from the number of headers: titles are merged up to the last column and the
// annex number stands in it. Eight headers give H, eleven give K. The rows are fixed, with the
// header in 9, the marker in 10, the total in 11 and the signature in 13 and 14.
void supplementSheet(Book& b, lxw_worksheet* ws, const std::string& annex, const SupplementSheet& s)
{
    const int last = int(s.headers.size()) - 1;
    const std::string lastCol = col(last);
    widths(ws, s.widths);
    put(ws, "A1", "ROMANIA", b.bold);
    put(ws, lastCol + "1", "ANEXA nr." + annex, b.boldRight);
    put(ws, lastCol + "2", "la normele metodologice", b.right);
    // The merge stops one column early because the last cell of row 2 already holds the text at
    // the right. At least three headers are needed, since two would leave a merge of A2 alone.
    merge(ws, "A2:" + col(last - 1) + "2", "Judetul [JUDET]", b.bold);
    merge(ws, "A3:" + lastCol + "3", "Primarul comunei/orasului/municipiului [Localit]", b.bold);
    merge(ws, "A5:" + lastCol + "5", "S I T U A T I A", b.title);
    merge(ws, "A6:" + lastCol + "6", s.title, b.subtitle);
    merge(ws, "A7:" + lastCol + "7", "luna [luna] / anul [anul]", b.subtitle);
    headerRow(ws, b, 9, s.headers, 54);
    std::vector<Field> fields;
    for (const auto& [content, kind] : s.fields) {
        // A letter without a case of its own falls back to the wrapped text format.
        lxw_format* f = kind == 'c' ? b.code : kind == 'i' ? b.integer : kind == 'm' ? b.money : b.text;
        fields.push_back({content, f});
    }
    markerRow(ws, b, 10, fields);
    int lastRow = 14;
    // Annex 14 passes -1 and gets no total row; row 11 then stays empty and the signature keeps
    // its place. For column 7 the label goes to G11 and =SUM(H9:H10) to H11.
    if (s.totalColumn >= 0) {
        const std::string t = col(s.totalColumn);
        put(ws, col(s.totalColumn - 1) + "11", "TOTAL", b.total);
        put(ws, t + "11", "=SUM(" + t + "9:" + t + "10)", b.totalMoney);
    }
    put(ws, "D13", "Primar,", b.bold);
    put(ws, "D14", "[Primar]", b.bold);
    page(ws, true, 9, 9, "A1:" + lastCol + std::to_string(lastRow));
}

// Heat has codes and a supplement but no total, hence -1. The supplier code is given the kind 'c'
// so that its digits stay text.
void anexa14(const std::string& dir)
{
    Book b(dir + "/Anexa14.xlsx");
    supplementSheet(b, b.sheet("Anexa 14"), "14",
                    {"Anexa 14",
                     "privind beneficiarii si cuantumul suplimentului pentru energie termica",
                     {"Nr. crt.", "Titularul", "CNP", "Adresa", "Cod furnizor/client", "Venit lunar /membru de familie",
                      "Valoare maxima supliment", "Numar dispozitie primar"},
                     {{"%NRCRT", 'i'},
                      {"#TITULAR", 't'},
                      {"#CNP", 'c'},
                      {"#ADRESA", 't'},
                      {"#CODCLT", 'c'},
                      {"#VENITM", 'm'},
                      {"#SUMAT", 'm'},
                      {"#NR_DISP", 't'}},
                     -1,
                     {6, 28, 15, 34, 16, 13, 13, 16, 6}});
}

// Annexes 15 (gas) and 16 (electricity): one sheet without and one with the supplier.
void gasOrElectricity(const std::string& dir, const std::string& annex, const std::string& energy,
                      const std::string& point, const std::string& codeField, const std::string& pointField,
                      const std::string& supplierField, const std::string& amountField)
{
    Book b(dir + "/Anexa" + annex + ".xlsx");
    const std::string title = "privind beneficiarii si cuantumul suplimentului pentru " + energy;
    // The lists are built afresh in each pass, so the second sheet does not inherit columns from
    // the first. The pass without the supplier comes first and so gives the first tab.
    for (int withSupplier = 0; withSupplier < 2; ++withSupplier) {
        Strings headers{"Nr. crt.", "Titularul", "CNP", "Adresa"};
        std::vector<std::pair<std::string, char>> fields{
            {"%NRCRT", 'i'}, {"#TITULAR", 't'}, {"#CNP", 'c'}, {"#ADRESA", 't'}};
        std::vector<double> w{6, 28, 15, 34};
        // The supplier becomes the fifth column, E, and moves all that follow one to the right.
        // Header, field and width have to be added together here, or the three lists no longer
        // match.
        if (withSupplier) {
            headers.push_back("Furnizor");
            fields.push_back({"#" + supplierField, 't'});
            w.push_back(18);
        }
        for (const std::string& h :
             Strings{"Cod furnizor/client", point, "Nr.membri in familie", "Venit lunar /membru de familie",
                     "Numar dispozitie primar", "Cuantum maxim ajutor (lei)"})
            headers.push_back(h);
        // In the same order as the headings just added. The codes and the amount have their own
        // field names for each kind of energy, while members, income and disposition number are
        // common to both.
        for (const auto& f : std::vector<std::pair<std::string, char>>{{"#" + codeField, 'c'},
                                                                       {"#" + pointField, 'c'},
                                                                       {"#NR_MEMBRI", 'i'},
                                                                       {"#VENITM", 'm'},
                                                                       {"#NR_DISP", 't'},
                                                                       {"#" + amountField, 'm'}})
            fields.push_back(f);
        // Seven widths for six columns; the last is for the marker column.
        for (double x : {16.0, 22.0, 10.0, 13.0, 16.0, 13.0, 6.0})
            w.push_back(x);
        // The two sheet names must differ within the workbook: for annex 15 they are "Anexa 15"
        // and "Anexa15 cu Furnizor".
        const std::string name = withSupplier ? "Anexa" + annex + " cu Furnizor" : "Anexa " + annex;
        // The total stands under the last column, found by counting: J without the supplier, K
        // with it. The name pointer stays good because the call ends before `name` goes out of
        // scope.
        supplementSheet(b, b.sheet(name.c_str()), annex,
                        {name.c_str(), title, headers, fields, int(headers.size()) - 1, w});
    }
}

// The amount is the eighth column, so 7 puts the total in H11 and its label in G11.
void anexa17(const std::string& dir)
{
    Book b(dir + "/Anexa17.xlsx");
    supplementSheet(b, b.sheet("Anexa 17"), "17",
                    {"Anexa 17",
                     "privind beneficiarii si cuantumul suplimentului pentru combustibili solizi sau lichizi",
                     {"Nr. crt.", "Titularul", "CNP", "Adresa", "Numar dispozitie primar", "Nr. membri in familie",
                      "Venit lunar /membru de familie", "Cuantum ajutor (lei)"},
                     {{"%NRCRT", 'i'},
                      {"#TITULAR", 't'},
                      {"#CNP", 'c'},
                      {"#ADRESA", 't'},
                      {"#NR_DISP", 't'},
                      {"#NR_MEMBRI", 'i'},
                      {"#VENITM", 'm'},
                      {"#SUMAL", 'm'}},
                     7,
                     {6, 28, 15, 34, 16, 10, 13, 13, 6}});
}

// ------------------------------------------------------- annexes 22 to 25 ----

void anexa22(const std::string& dir)
{
    // A table with fixed addresses, like annex 21, but with the payments of nine calendar months
    // across. Four leading columns and nine pairs for families and single persons make 22, A to V;
    // the loops below run to 22 for that reason.
    Book b(dir + "/Anexa22.xlsx");
    lxw_worksheet* ws = b.sheet("Raport");
    std::vector<double> w{14, 11, 9, 10};
    for (int c = 4; c < 22; ++c)
        w.push_back(9);
    widths(ws, w);
    put(ws, "A1", "U.A.T.", b.plain);
    put(ws, "B1", "[UAT]", b.bold);
    put(ws, "S1", "ANEXA Nr.22", b.bold);
    put(ws, "S2", "la normele metodologice", b.plain);
    merge(ws, "A3:V3", "PLĂŢI AJUTOARE PENTRU ÎNCĂLZIREA LOCUINŢEI", b.title);
    merge(ws, "A5:A7", "Venit net mediu lunar pe membru de familie (lei)", b.header);
    merge(ws, "B5:B7", "Plati pentru luna", b.header);
    merge(ws, "C5:C7", "Procent compensare", b.header);
    merge(ws, "D5:D7", "Total din care", b.header);
    merge(ws, "E5:V5", "Plati in luna", b.header);
    const Strings paid{"Decembrie", "Ianuarie", "Februarie", "Martie", "Aprilie", "Mai", "Iunie", "Iulie", "August"};
    // Each month has two columns: k = 0 covers E and F, k = 8 covers U and V. A further month
    // would have to widen the table, the title, the sums and the print area.
    for (int k = 0; k < 9; ++k) {
        merge(ws, cell(6, 4 + 2 * k) + ":" + cell(6, 5 + 2 * k), paid[size_t(k)], b.header);
        put(ws, cell(7, 4 + 2 * k), "familii", b.header);
        put(ws, cell(7, 5 + 2 * k), "persoane singure", b.header);
    }
    height(ws, 7, 30);
    const Strings months{"noiembrie", "decembrie", "ianuarie", "februarie", "martie"};
    for (int band = 0; band < 11; ++band) {
        // Five rows for each band, one for each month the aid is due for. They start at row 8, one
        // lower than in annex 21, so the last band ends at 62.
        const int r0 = 8 + 5 * band;
        // Holds the range without its first letter, for example "8:A12"; the "A" is added in the
        // merge call.
        const std::string rows = std::to_string(r0) + ":" + "A" + std::to_string(r0 + 4);
        merge(ws, "A" + rows, IncomeBands[size_t(band)], b.band);
        merge(ws, "C" + std::to_string(r0) + ":C" + std::to_string(r0 + 4), "", b.fraction);
        number(ws, "C" + std::to_string(r0), Fractions[band], b.fraction);
        for (int k = 0; k < 5; ++k) {
            const std::string row = std::to_string(r0 + k);
            put(ws, "B" + row, months[size_t(k)], b.text);
            put(ws, "D" + row, "=SUM(E" + row + ":V" + row + ")", b.money);
            for (int c = 4; c < 22; ++c)
                number(ws, cell(r0 + k, c), 0, b.money);
        }
    }
    merge(ws, "A63:A67", "TOTAL", b.band);
    for (int k = 0; k < 5; ++k) {
        const int r = 63 + k;
        const std::string row = std::to_string(r);
        put(ws, "B" + row, months[size_t(k)], b.text);
        put(ws, "C" + row, "", b.text);
        put(ws, "D" + row, "=SUM(E" + row + ":V" + row + ")", b.totalMoney);
        for (int c = 4; c < 22; ++c) {
            // As in annex 21, one cell from each band: for noiembrie in column E the list runs E8,
            // E13 and so on to E58.
            std::string f = "=SUM(";
            for (int band = 0; band < 11; ++band)
                f += (band ? "," : "") + cell(8 + 5 * band + k, c);
            put(ws, cell(r, c), f + ")", b.totalMoney);
        }
    }
    put(ws, "L69", "Intocmit,", b.bold);
    put(ws, "L70", "[Intocmit]", b.bold);
    page(ws, true, 5, 7, "A1:V70");
}

// One layout for two reports: annex 23 counts beneficiaries and annex 24 adds up money. The flag
// changes only the number formats. Unlike in the other fixed tables, the totals stand above the
// months, in rows 7 and 8.
void annex23or24(const std::string& dir, const std::string& annex, const std::string& title, bool sums)
{
    Book b(dir + "/Anexa" + annex + ".xlsx");
    lxw_worksheet* ws = b.sheet(("Anexa " + annex).c_str());
    lxw_format* value = sums ? b.money : b.integer;
    lxw_format* totalValue = sums ? b.totalMoney : b.totalInteger;
    widths(ws, {12, 11, 15, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 11});
    put(ws, "A1", "U.A.T. [UAT]", b.bold);
    put(ws, "O1", "ANEXA Nr." + annex, b.boldRight);
    put(ws, "O2", "la normele metodologice", b.right);
    merge(ws, "A3:O3", title, b.title);
    merge(ws, "A4:O4", "[TIPS]", b.subtitle);
    merge(ws, "A6:C6", "Venit net mediu lunar pe membru de familie (lei)", b.header);
    // The eleven income ranges take columns D to N, so range index 0 is column index 3. The grey
    // cells further down depend on this shift.
    for (int c = 0; c < 11; ++c)
        put(ws, cell(6, 3 + c), IncomeRanges[size_t(c)], b.header);
    put(ws, "O6", "TOTAL", b.header);
    height(ws, 6, 30);
    merge(ws, "A7:B8", "Numar beneficiari", b.band);
    put(ws, "C7", "familii", b.text);
    put(ws, "C8", "persoane singure", b.text);
    for (int c = 3; c <= 13; ++c) {
        // Families and single persons alternate from row to row, so each total picks every second
        // one: families 9, 11 to 31, single persons 10, 12 to 32. Adding the whole block D9:D32
        // would put both kinds together.
        std::string families = "=SUM(", singles = "=SUM(";
        for (int m = 0; m < 12; ++m) {
            families += (m ? "," : "") + cell(9 + 2 * m, c);
            singles += (m ? "," : "") + cell(10 + 2 * m, c);
        }
        put(ws, cell(7, c), families + ")", totalValue);
        put(ws, cell(8, c), singles + ")", totalValue);
    }
    put(ws, "O7", "=SUM(D7:N7)", totalValue);
    put(ws, "O8", "=SUM(D8:N8)", totalValue);
    merge(ws, "A9:A32", "Perioada din an", b.band);
    const Strings months{"Ianuarie", "Februarie", "Martie",     "Aprilie",   "Mai",       "Iunie",
                         "Iulie",    "August",    "Septembrie", "Octombrie", "Noiembrie", "Decembrie"};
    for (int m = 0; m < 12; ++m) {
        // Two rows for each month: Ianuarie takes 9 and 10, Decembrie 31 and 32, which is where
        // the merged label in column A ends.
        const int r = 9 + 2 * m;
        merge(ws, "B" + std::to_string(r) + ":B" + std::to_string(r + 1), months[size_t(m)], b.band);
        put(ws, "C" + std::to_string(r), "familii", b.text);
        put(ws, "C" + std::to_string(r + 1), "persoane singure", b.text);
        for (int k = 0; k < 2; ++k) {
            const int row = r + k;
            const bool single = k == 1;
            for (int c = 3; c <= 13; ++c) {
                // Column 12 is M, the top range of families, and column 13 is N, that of single
                // persons. Each is grey in the row of the other kind. The formats of the remaining
                // cells follow `sums`, but the zeros are numbers in both cases.
                if ((c == 12 && single) || (c == 13 && !single))
                    put(ws, cell(row, c), "", b.unused);
                else
                    number(ws, cell(row, c), 0, value);
            }
            put(ws, cell(row, 14), "=SUM(" + cell(row, 3) + ":" + cell(row, 13) + ")", totalValue);
        }
    }
    put(ws, "E34", "Intocmit,", b.bold);
    put(ws, "E35", "[Intocmit]", b.bold);
    page(ws, true, 6, 6, "A1:O35");
}

// A list for one supplier, with the supplier's name in the head and not in a column. The dotted
// address line is plain text, so it prints as a line to write on.
void anexa25(const std::string& dir)
{
    Book b(dir + "/Anexa25.xlsx");
    lxw_worksheet* ws = b.sheet("Anexa 25");
    widths(ws, {8, 36, 17, 20, 6});
    put(ws, "A1", "ROMANIA", b.bold);
    put(ws, "D1", "ANEXA nr.25", b.boldRight);
    put(ws, "A2", "Judetul [JUDET]", b.bold);
    put(ws, "D2", "la normele metodologice", b.right);
    merge(ws, "A3:D3", "Primarul comunei/orasului/municipiului [Localit]", b.bold);
    put(ws, "A5", "Furnizor:", b.plain);
    put(ws, "B5", "[Furnizor]", b.bold);
    put(ws, "A6", "Adresa:", b.plain);
    put(ws, "B6", "................................................................", b.plain);
    merge(ws, "A8:D8", "SITUATIE", b.title);
    merge(ws, "A9:D9",
          "cu titularii de ajutor pentru incalzirea locuintei/supliment pentru energie, in evidenta, si pentru care "
          "se solicita decontarea sumelor in luna [Luna]",
          b.subtitle);
    height(ws, 9, 42);
    headerRow(ws, b, 11, {"Nr. crt.", "Numele si prenumele", "C.N.P.", "Plati efectuate in luna raportata (lei)"});
    markerRow(ws, b, 12, {{"%NRCRT", b.integer}, {"#SUBSEMN", b.text}, {"#CNP", b.code}, {"#SUMAT", b.money}});
    put(ws, "C13", "Total", b.total);
    put(ws, "D13", "=SUM(D11:D12)", b.totalMoney);
    page(ws, false, 11, 11, "A1:D13");
}

// ------------------------------------------------------------ payroll list ----

struct PayrollSheet
{
    // One sheet of the payroll list. The amount columns are what differs between the sheets; their
    // headers, units, fields and summed flags go by the same index. The length of `amounts` drives
    // the loops, so the other three lists must be at least as long.
    const char* name;
    const char* title;
    Strings amountHeaders;
    Strings amountUnits;
    std::vector<std::pair<std::string, lxw_format*>> amounts;
    // False where a sum would mean nothing, such as the number of months; the total cell then
    // stays blank but keeps its border.
    std::vector<bool> summed;
    bool accountant;
};

void payrollSheet(Book& b, const PayrollSheet& p)
{
    lxw_worksheet* ws = b.sheet(p.name);
    const int firstAmount = 6;
    // The signature follows the last amount. With five amounts it is column index 11, L; with one
    // amount it is 7, H. Titles, frame and print area all end at this column.
    const int signature = firstAmount + int(p.amounts.size());
    const std::string lastCol = col(signature);
    std::vector<double> w{6, 28, 15, 7, 11, 32};
    for (size_t i = 0; i < p.amounts.size(); ++i)
        w.push_back(11);
    w.push_back(18);
    w.push_back(6);
    widths(ws, w);
    put(ws, "A1", "R O M A N I A", b.bold);
    put(ws, "A2", "#Judet", b.bold);
    put(ws, "A3", "#Primaria", b.bold);
    merge(ws, "A4:" + lastCol + "4", "STAT DE PLATA", b.title);
    merge(ws, "A5:" + lastCol + "5", p.title, b.subtitle);
    height(ws, 5, 30);
    merge(ws, "A6:" + lastCol + "6", "#Luna", b.subtitle);
    merge(ws, "A8:A9", "Nr. crt.", b.header);
    merge(ws, "B8:B9", "Titularul ajutorului", b.header);
    merge(ws, "C8:C9", "CNP", b.header);
    // One heading over two columns and two rows, because the disposition's number and date stand
    // next to each other in the marker row. This is why the widths list has six entries before the
    // amounts while the table shows five headings.
    merge(ws, "D8:E9", "Numar dispozitie primar", b.header);
    merge(ws, "F8:F9", "Adresa titularului", b.header);
    for (size_t i = 0; i < p.amounts.size(); ++i)
        merge(ws, cell(8, firstAmount + int(i)) + ":" + cell(9, firstAmount + int(i)), p.amountHeaders[i], b.header);
    merge(ws, cell(8, signature) + ":" + cell(9, signature), "SEMNATURA", b.header);
    height(ws, 9, 36);
    // Row 10 gives the unit under each amount. The other columns, the signature among them, get an
    // empty cell so that the border runs across the whole row.
    for (int c = 0; c <= signature; ++c)
        put(ws, cell(10, c), c >= firstAmount && c < signature ? p.amountUnits[size_t(c - firstAmount)] : "", b.units);
    std::vector<Field> fields{{"%NRCRT", b.integer}, {"#TITULAR", b.text},  {"#CNP", b.code},
                              {"#NRDISP", b.right},  {"#DATADISP", b.date}, {"#ADRESA", b.text}};
    for (const auto& [content, f] : p.amounts)
        fields.push_back({content, f});
    // The signature needs an empty field of its own. Without it the marker would stand in the
    // signature column, inside the printed area.
    fields.push_back({"", b.frame});
    markerRow(ws, b, 11, fields);
    height(ws, 11, 30);
    merge(ws, "A12:F12", "TOTAL GENERAL", b.total);
    for (size_t i = 0; i < p.amounts.size(); ++i) {
        const std::string c = col(firstAmount + int(i));
        // The sum begins at the units row, whose text counts as nothing, so that rows inserted
        // above the marker row are included.
        put(ws, c + "12", p.summed[i] ? "=SUM(" + c + "10:" + c + "11)" : "", b.totalMoney);
    }
    put(ws, cell(12, signature), "", b.total);
    put(ws, "E15", "#P1", b.bold);
    put(ws, "E16", "#PRIMAR", b.bold);
    if (p.accountant) {
        put(ws, "H15", "#C1", b.bold);
        put(ws, "H16", "#C2", b.bold);
    }
    put(ws, "G18", "#I1", b.bold);
    put(ws, "G19", "#I2", b.bold);
    page(ws, true, 8, 10, "A1:" + lastCol + "19");
}

void stat(const std::string& dir)
{
    Book b(dir + "/Stat.xlsx");
    payrollSheet(
        b, {"Cumulat",
            "privind ajutoarele pentru incalzirea locuintei cu lemne, carbuni, combustibili petrolieri si a "
            "suplimentelor pentru energie din combustibili solizi/lichizi",
            {"Cuantum lunar ajutor", "Numar luni", "Total ajutor", "Supliment combustibili solizi", "Total de plata"},
            {"- lei -", "- luni -", "- lei -", "- lei -", "- lei -"},
            {{"#CUANTUM", b.money},
             {"#NR_LUNI", b.integer},
             {"#TOTAL", b.money},
             {"#SUMAL", b.money},
             {"=I11+J11", b.money}},
            {true, false, true, true, true},
            true});
    payrollSheet(b, {"Ajutoare",
                     "privind ajutoarele pentru incalzirea locuintei cu lemne, carbuni, combustibili petrolieri",
                     {"Cuantum lunar ajutor", "Numar luni", "Total ajutor"},
                     {"- lei -", "- luni -", "- lei -"},
                     {{"#CUANTUM", b.money}, {"#NR_LUNI", b.integer}, {"#TOTAL", b.money}},
                     {true, false, true},
                     true});
    // With a single amount the signature is in column H, so the accountant's cells, H15 and H16,
    // are left out here.
    payrollSheet(b, {"Suplim.Lemne",
                     "privind suplimentele pentru combustibili solizi/petrolieri",
                     {"Supliment combustibili solizi"},
                     {"- lei -"},
                     {{"#SUMAL", b.money}},
                     {true},
                     false});
}

// ------------------------------------------------------- single disposition ----

void stabilireU(const std::string& dir)
{
    // A mayor's disposition on the first sheet, printed upright, and its two lists of persons on
    // sheets of their own.
    Book b(dir + "/StabilireU.xlsx");
    lxw_worksheet* ws = b.sheet("Dispozitie");
    widths(ws, {12, 12, 12, 12, 12, 12, 12, 12});
    put(ws, "A1", "ROMÂNIA", b.bold);
    put(ws, "A2", "JUDEȚUL [JUDET]", b.bold);
    put(ws, "A3", "[TipLoc] [Loc]", b.bold);
    put(ws, "A4", "PRIMAR", b.bold);
    merge(ws, "A6:H6", "DISPOZIȚIA nr. [DispNr] din [DispData]", b.title);
    merge(ws, "A7:H7",
          "privind stabilirea dreptului la ajutor pentru încălzirea locuinței cu combustibili solizi și/sau "
          "petrolieri și la suplimentul pentru energie",
          b.subtitle);
    height(ws, 7, 30);
    // Row number and text of each paragraph. Row 14 is missing because "DISPUNE:" is written
    // separately with a title format.
    const std::vector<std::pair<int, std::string>> lines{
        {9, "Primarul [LocArt][Loc], județul [JUDET];"},
        {10, "Având în vedere cererile și declarațiile pe propria răspundere depuse în luna [Luna] [Anul], "
             "înregistrate cu numerele de la [NR1] la [NR0]: [Cereri] pentru ajutorul de încălzire, "
             "dintre care [NrSup] cu supliment pentru energie;"},
        {11, "Ținând seama de prevederile Legii nr. 226/2021 privind stabilirea măsurilor de protecție socială "
             "pentru consumatorul vulnerabil de energie și ale normelor metodologice de aplicare aprobate prin "
             "H.G. nr. 1073/2021;"},
        {12, "În temeiul prevederilor Codului administrativ aprobat prin O.U.G. nr. 57/2019;"},
        {16, "Art. 1. Se stabilește dreptul la ajutor pentru încălzirea locuinței începând cu [DataStart], pentru "
             "perioada [PERIOADA], pentru [Titulari] din anexa nr. 1, pe cel mult [Luni]."},
        {17, "Art. 2. Se stabilește dreptul la suplimentul pentru energie pentru titularii prevăzuți în anexa nr. 2."},
        {18, "Art. 3. Plata drepturilor se face la data de [DATAPLATII]."},
        {19, "Art. 4. Împotriva prezentei dispoziții se poate face contestație, în condițiile Legii contenciosului "
             "administrativ nr. 554/2004, la Tribunalul [TRIBUNAL]."},
        {20, "Art. 5. Anexele nr. 1 și nr. 2 fac parte integrantă din prezenta dispoziție."},
        {21, "Art. 6. Prezenta dispoziție se comunică titularilor prin grija compartimentului de asistență socială."},
    };
    // A spreadsheet program does not fit the height of merged cells to their text, so it is
    // estimated from the length. size() counts UTF-8 bytes, so letters with diacritics count as
    // two. Up to 90 bytes gives one line of 15 points, up to 180 gives 40, more gives 54.
    for (const auto& [row, line] : lines) {
        merge(ws, "A" + std::to_string(row) + ":H" + std::to_string(row), line, b.wrap);
        height(ws, row, line.size() > 180 ? 54 : line.size() > 90 ? 40 : 15);
    }
    merge(ws, "A14:H14", "DISPUNE:", b.title);
    put(ws, "A24", "PRIMAR,", b.bold);
    put(ws, "E24", "Contrasemnează pentru legalitate, SECRETAR GENERAL,", b.bold);
    put(ws, "A25", "[PRIMAR]", b.bold);
    put(ws, "E25", "[SECRETAR]", b.bold);
    page(ws, false, 0, 0, "A1:H25");

    // Headers and fields go by the same index, and `totals` lists the zero-based columns to be
    // summed. The first five columns must stay the same in each list, because the total label is
    // merged over A to E.
    struct Annex
    {
        const char* name;
        const char* number;
        const char* title;
        Strings headers;
        std::vector<Field> fields;
        std::vector<int> totals;
        std::vector<double> widths;
    };
    const std::vector<Annex> annexes{
        {"Anexa 1",
         "1",
         "Lista titularilor cărora li se stabilește dreptul la ajutor pentru încălzirea locuinței",
         {"Nr. crt.", "Titular", "CNP", "Adresa", "Nr. membri", "Cuantum lunar (lei)", "Nr. luni"},
         {{"%NRCRT", b.integer},
          {"#TITULAR", b.text},
          {"#CNP", b.code},
          {"#ADRESA", b.text},
          {"#NR_MEMBRI", b.integer},
          {"#CUANTUM", b.money},
          {"#NR_LUNI", b.integer}},
         {5},
         {6, 28, 15, 36, 9, 12, 8, 6}},
        {"Anexa 2",
         "2",
         "Lista titularilor cărora li se stabilește dreptul la suplimentul pentru energie",
         {"Nr. crt.", "Titular", "CNP", "Adresa", "Nr. membri", "Supliment combustibili solizi/petrolieri (lei)",
          "Supliment gaze naturale (lei)", "Supliment energie electrică (lei)", "Supliment energie termică (lei)"},
         {{"%NRCRT", b.integer},
          {"#TITULAR", b.text},
          {"#CNP", b.code},
          {"#ADRESA", b.text},
          {"#NR_MEMBRI", b.integer},
          {"#SUMAL", b.money},
          {"#SUMAG", b.money},
          {"#SUMAE", b.money},
          {"#SUMAT", b.money}},
         {5, 6, 7, 8},
         {6, 28, 15, 36, 9, 13, 13, 13, 13, 6}},
    };
    for (const Annex& a : annexes) {
        lxw_worksheet* s = b.sheet(a.name);
        const std::string lastCol = col(int(a.headers.size()) - 1);
        widths(s, a.widths);
        merge(s, "A1:" + lastCol + "1",
              std::string("Anexa nr. ") + a.number + " la Dispoziția nr. [DispNr] din [DispData]", b.boldRight);
        merge(s, "A3:" + lastCol + "3", a.title, b.title);
        height(s, 3, 30);
        headerRow(s, b, 5, a.headers, 54);
        markerRow(s, b, 6, a.fields);
        merge(s, "A7:E7", "TOTAL", b.total);
        // Every column after the label gets a bordered cell, with a sum only if it is listed. In
        // the first annex column 5, the amount, becomes =SUM(F5:F6), while column 6, the number of
        // months, stays blank.
        for (int c = 5; c < int(a.headers.size()); ++c) {
            const bool summed = std::find(a.totals.begin(), a.totals.end(), c) != a.totals.end();
            put(s, cell(7, c), summed ? "=SUM(" + cell(5, c) + ":" + cell(6, c) + ")" : "", b.totalMoney);
        }
        put(s, "B10", "Întocmit,", b.bold);
        put(s, "B11", "[Intocmit]", b.bold);
        // Landscape only for more than seven columns: the first annex has seven and prints
        // upright, the second has nine and is turned.
        page(s, a.headers.size() > 7, 5, 5, "A1:" + lastCol + "11");
    }
}

// ------------------------------------------------------------ person lists ----

void listaPers(const std::string& dir)
{
    Book b(dir + "/ListaPers.xlsx");
    lxw_worksheet* ws = b.sheet("ListaPers");
    widths(ws, {6, 30, 15, 12, 16, 8, 12, 6});
    merge(ws, "A2:G2", "LISTA PERSOANELOR BENEFICIARE DE AJUTOARE DE CALDURA", b.title);
    put(ws, "C3", "la data de", b.right);
    // The coordinates are zero-based here, so 2 and 3 mean D3. TODAY is worked out again whenever
    // the file is recalculated, so the list shows the day it is opened or printed, not the day it
    // was made.
    worksheet_write_formula(ws, 2, 3, "=TODAY()", b.date);
    headerRow(ws, b, 5,
              {"Nr. crt.", "Nume si prenume", "CNP", "Venit lunar (lei)", "Calitate", "Varsta", "Data nasterii"});
    // Age and birth date are formulas on the same row: G6 reads the CNP in C6 and F6 reads G6. Day
    // 0 of the next month is the last day of this one, which gives the limit for the day. A CNP
    // that starts 5040229 gives 29 February 2004; 5010229 gives an empty cell, because that month
    // had 28 days. An empty or non-numeric CNP makes VALUE fail, and IFERROR leaves both cells
    // blank.
    markerRow(ws, b, 6,
              {{"%NRCRT", b.integer},
               {"#TITULAR", b.text},
               {"#CNP", b.code},
               {"#VENIT", b.money},
               {"#CALITATE", b.text},
               {"=IFERROR(IF(G6=\"\",\"\",INT((TODAY()-G6)/365.25)),\"\")", b.integer},
               // The century as the CNP check reads it: 5 and 6 in the 2000s, every other
               // first digit in the 1900s. A month or day that makes no date (DATE would
               // carry it into the next month or year) leaves the date, and so the age, empty.
               {"=IFERROR(IF(AND(VALUE(MID(C6,4,2))>=1,VALUE(MID(C6,4,2))<=12,VALUE(MID(C6,6,2))>=1,"
                "VALUE(MID(C6,6,2))<=DAY(DATE(IF(OR(MID(C6,1,1)=\"5\",MID(C6,1,1)=\"6\"),2000,1900)"
                "+VALUE(MID(C6,2,2)),VALUE(MID(C6,4,2))+1,0))),"
                "DATE(IF(OR(MID(C6,1,1)=\"5\",MID(C6,1,1)=\"6\"),2000,1900)+VALUE(MID(C6,2,2)),"
                "VALUE(MID(C6,4,2)),VALUE(MID(C6,6,2))),\"\"),\"\")",
                b.date}});
    page(ws, false, 5, 5, "A1:G6");
}

// Each row pairs a holder with one member, both with name, first name and CNP. The holder's tags
// end in T and the member's in M, which keeps the two groups of columns apart.
void sitMem(const std::string& dir)
{
    Book b(dir + "/SitMem.xlsx");
    lxw_worksheet* ws = b.sheet("Situatia Membrilor");
    widths(ws, {6, 18, 24, 15, 18, 24, 15, 20, 6});
    merge(ws, "A1:H1", "SITUATIA MEMBRILOR DIN DOSARELE DE AJUTOARE INCALZIRE LEMNE/TERMIC/GAZE/ELECTRIC", b.title);
    height(ws, 1, 30);
    headerRow(ws, b, 3,
              {"NR. CRT", "NUME TITULAR", "PRENUME TITULAR", "CNP TITULAR", "NUME MEMBRI", "PRENUME MEMBRI",
               "CNP MEMBRI", "LOCALITATE"},
              30);
    markerRow(ws, b, 4,
              {{"%NRCRT", b.integer},
               {"#NUMET", b.text},
               {"#PRENUMET", b.text},
               {"#CNPT", b.code},
               {"#NUMEM", b.text},
               {"#PRENUMEM", b.text},
               {"#CNPM", b.code},
               {"#LOC", b.text}});
    page(ws, true, 3, 3, "A1:H4");
}

// The widest of the lists with a marker row: eighteen columns, A to R, under a header of two rows.
// Group headings such as B5:D5 span their columns, while single ones are merged downwards over
// rows 5 and 6.
void control(const std::string& dir)
{
    Book b(dir + "/Control.xlsx");
    lxw_worksheet* ws = b.sheet("CSL");
    widths(ws, {5, 24, 15, 30, 12, 8, 10, 12, 10, 8, 8, 16, 6, 6, 10, 10, 10, 9, 6});
    merge(ws, "A1:R1", "SITUAŢIA privind beneficiarii şi cuantumul ajutoarelor pentru combustibili solizi sau lichizi",
          b.title);
    merge(ws, "A5:A6", "Nr crt", b.header);
    merge(ws, "B5:D5", "Titular", b.header);
    put(ws, "B6", "Nume prenume", b.header);
    put(ws, "C6", "CNP", b.header);
    put(ws, "D6", "Adresa", b.header);
    merge(ws, "E5:E6", "Cod furnizor/ client", b.header);
    merge(ws, "F5:F6", "Nr membri în familie", b.header);
    merge(ws, "G5:G6", "Venit lunar/ membru familie", b.header);
    merge(ws, "H5:H6", "Nr dispoziţie primar", b.header);
    merge(ws, "I5:J5", "Cuantum lunar ajutor (lei)", b.header);
    put(ws, "I6", "Buget de stat", b.header);
    put(ws, "J6", "Buget local", b.header);
    merge(ws, "K5:K6", "Judeţ", b.header);
    merge(ws, "L5:L6", "Primăria", b.header);
    merge(ws, "M5:M6", "Luna", b.header);
    merge(ws, "N5:N6", "An", b.header);
    merge(ws, "O5:Q5", "Titular", b.header);
    put(ws, "O6", "Starea civilă", b.header);
    put(ws, "P6", "Situația școlară", b.header);
    put(ws, "Q6", "Cuantum total venituri", b.header);
    merge(ws, "R5:R6", "Număr camere locuință ocupate", b.header);
    height(ws, 5, 24);
    height(ws, 6, 42);
    // The tenth field is empty and only holds the place of column J. Leaving it out would shift
    // county, town hall and all that follows one column to the left, under the wrong headings.
    std::vector<Field> fields{{"%NRCRT", b.integer}, {"#TITULAR", b.text}, {"#CNP", b.code},
                              {"#ADRESA", b.text},   {"#CODTIT", b.code},  {"#NR_MEMBRI", b.integer},
                              {"#VENITM", b.money},  {"#NR_DISP", b.text}, {"#CUANTUM", b.money},
                              {"", b.money},         {"#JUD", b.code},     {"#PRIMARIE", b.text},
                              {"#LUNA", b.code},     {"#AN", b.integer},   {"#STCIV", b.text},
                              {"#SITSCOL", b.text},  {"#TVENIT", b.money}, {"#NRCAM", b.integer}};
    markerRow(ws, b, 7, fields);
    // Must come after markerRow, which writes a blank in J7. A field can carry only text or a
    // formula, so the numeric zero is written separately.
    number(ws, "J7", 0, b.money); // the local budget pays nothing
    page(ws, true, 5, 6, "A1:R7");
}

// -------------------------------------------------------- treasury, suppliers ----

void trezAnx2(const std::string& dir)
{
    // Tags with "#" and placeholders in square brackets stand side by side in this template; keep
    // each in the form it has.
    Book b(dir + "/TrezAnx2.xlsx");
    lxw_worksheet* ws = b.sheet("Anexa2");
    widths(ws, {8, 34, 14, 17, 18, 6});
    merge(ws, "A1:D1", "#JUDETUL", b.bold);
    put(ws, "E1", "Anexa nr.2", b.boldRight);
    merge(ws, "A2:B2", "Unitatea administrativ-teritoriala", b.plain);
    merge(ws, "C2:E2", "#UAT", b.bold);
    merge(ws, "A3:E3", "[Situatia]", b.subtitle);
    height(ws, 3, 42);
    merge(ws, "A4:E4",
          "cu titularii de drepturi cu caracter social, in evidenta si platiti, sau, dupa caz, pentru care se "
          "vireaza sumele",
          b.subtitle);
    height(ws, 4, 30);
    merge(ws, "A5:E5", "[data]", b.subtitle);
    merge(ws, "A7:A8", "Nr. crt.", b.header);
    merge(ws, "B7:B8", "Nume si prenume", b.header);
    merge(ws, "C7:C8", "Numar membri familie/copii", b.header);
    merge(ws, "D7:D8", "Cod numeric personal", b.header);
    merge(ws, "E7:E8", "Plati efectuate in luna raportata (lei)", b.header);
    height(ws, 8, 30);
    markerRow(
        ws, b, 9,
        {{"%NRCRT", b.integer}, {"#NUMEPREN", b.text}, {"#NRPERS", b.integer}, {"#CNP", b.code}, {"#SUMA", b.money}});
    put(ws, "A10", "", b.total);
    put(ws, "B10", "TOTAL", b.total);
    // Row 8 is the lower half of the merged header and is empty below its first cell, so the sum
    // starts there without adding anything. Column C counts persons, so its total uses the whole
    // number format and not the money one.
    put(ws, "C10", "=SUM(C8:C9)", b.totalInteger);
    put(ws, "D10", "", b.total);
    put(ws, "E10", "=SUM(E8:E9)", b.totalMoney);
    put(ws, "A11", "[NrPers]", b.bold);
    put(ws, "B11", "persoane", b.plain);
    put(ws, "C12", "Ordonator de credite,", b.bold);
    put(ws, "C13", "[Primar]", b.bold);
    page(ws, false, 7, 8, "A1:E13");
}

// For plain export tables: headings in row 1 and nothing below, so there is no marker row, no
// total and no extra width. Headers and widths must be equally many.
void headerOnly(const std::string& path, const char* sheet, const Strings& headers, const std::vector<double>& w)
{
    Book b(path);
    lxw_worksheet* ws = b.sheet(sheet);
    widths(ws, w);
    headerRow(ws, b, 1, headers, 30);
    // Keeps row 1 in view while the data scrolls under it.
    worksheet_freeze_panes(ws, 1, 0);
    page(ws, true, 1, 1, "A1:" + col(int(headers.size()) - 1) + "1");
}

void cez(const std::string& dir)
{
    headerOnly(dir + "/CEZ.xlsx", "Sheet1",
               {"NRCRT FISIERE", "BENEFICIAR AJUTOR", "CNP BENEFICIAR", "LOCALITATE", "STRADA", "NUMAR", "BLOC",
                "SCARA", "APARTAMENT", "COD CLIENT", "COD LOC CONSUM", "MEMBRI", "VENIT", "NRDISP", "BUGET_STAT",
                "BUGET_LOCAL", "CIF UAT"},
               {8, 28, 15, 18, 30, 8, 7, 7, 10, 14, 22, 8, 10, 14, 11, 11, 12});
}

void eonGaz(const std::string& dir)
{
    // There are 27 headings, so the last column is index 26, which col turns into "AA". The order
    // of the headings is the order of the columns.
    headerOnly(dir + "/EONGaz.xlsx", "Excel Output",
               {"CRC",
                "Primarie",
                "Nr Dispozitie",
                "Ajutor Total",
                "Ajutor Stat",
                "Ajutor Local",
                "Cod Abonat",
                "Nume Titular",
                "Prenume Titular",
                "Tip Client",
                "Nume Beneficiar",
                "Prenume Beneficiar",
                "CNP Beneficiar",
                "Judet",
                "Cod Loc",
                "Localitate",
                "Cod Str",
                "Strada",
                "Numar",
                "Supliment",
                "Bloc",
                "AP",
                "Punct Consum",
                "Instalatie",
                "Numar Membri",
                "Venit Membru",
                "Luna Ajutor"},
               {6, 16, 14, 11, 11, 11, 14, 16, 18, 9, 16, 18, 15, 14, 9, 16, 8, 28, 8, 10, 6, 6, 22, 10, 9, 11, 10});
}

// A blank table for exporting a grid: the program writes the columns itself and
// takes the formats from these cells.
void grila(const std::string& dir)
{
    // Each format stands at an address of its own, A4 for headers, A5, B5 and C5 for the three
    // kinds of data, so these cells must keep both place and format even though they are empty.
    Book b(dir + "/Grila.xlsx");
    lxw_worksheet* ws = b.sheet("Tabel");
    lxw_format* big = b.title;
    put(ws, "A1", "[TITLU]", big);
    put(ws, "A2", "Creat la [CREAT]", b.italic);
    put(ws, "A4", "", b.header);  // header cells
    put(ws, "A5", "", b.text);    // text cells
    put(ws, "B5", "", b.integer); // whole numbers
    put(ws, "C5", "", b.money);   // amounts
    // The page is set here and not through page, which needs a print area; the number of columns
    // is not known for this table.
    worksheet_set_paper(ws, 9);
    worksheet_set_landscape(ws);
    worksheet_fit_to_pages(ws, 1, 0);
    // Zero-based, so 3 is row 4, the header row of the sheet.
    worksheet_repeat_rows(ws, 3, 3);
}

} // namespace

// The folder must already exist, since nothing here creates it. Each call writes and closes one
// file before the next begins; the first failure ends the process with status 1 and leaves the
// earlier files in place. Status 0 therefore means that every template was written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_workbook_templates OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    ajpis(dir);
    anexa13(dir);
    anexa13Bacau(dir);
    anexa14(dir);
    // The last four arguments are field names without the "#", which gasOrElectricity adds. They
    // must match the fields of the same energy: G at the end for gas, E for electricity.
    gasOrElectricity(dir, "15", "gaze naturale", "CLC", "CODCLG", "PODG", "FURNG", "SUMAG");
    gasOrElectricity(dir, "16", "energie electrica", "POD", "CODCLE", "PODE", "FURNE", "SUMAE");
    anexa17(dir);
    anexa22(dir);
    annex23or24(dir, "23", "NUMAR BENEFICIARI SUPLIMENT PENTRU ENERGIE", false);
    annex23or24(dir, "24", "SUME PLATITE SUPLIMENT PENTRU ENERGIE", true);
    anexa25(dir);
    stat(dir);
    stabilireU(dir);
    listaPers(dir);
    sitMem(dir);
    control(dir);
    trezAnx2(dir);
    cez(dir);
    eonGaz(dir);
    grila(dir);
    return 0;
}
