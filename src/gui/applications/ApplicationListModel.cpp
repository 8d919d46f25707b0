/*
 * Serves the grid's cells straight out of one Dataset. Loading rows resolves every column once to
 * a field index and a number of decimals, held in lists that run parallel to the column list;
 * painting a cell then moves the dataset's cursor to the row and reads by index. The cursor is
 * shared by the const readers, so one row's values must be taken before another row is asked for.
 * Searching and sorting change the dataset's filter or order and tell the views, while the rows of
 * the query result stay where they are.
 */
#include "gui/applications/ApplicationListModel.h"

#include "applications/NumberText.h"
#include "core/DecimalText.h"
#include "store/MonthCode.h"

namespace {

using Kind = ApplicationListModel::Kind;

} // namespace

const QList<ApplicationListModel::Column>& ApplicationListModel::columns()
{
    // A column's position here is the section number the views use, and the same position indexes
    // m_fieldIndex and m_decimals. Those are filled by walking this list, so a column can be added
    // or moved here without touching them.
    static const QList<Column> columns{
        {QStringLiteral("NR_CERE"), QStringLiteral("Nr."), QStringLiteral("Cererea"), Kind::Number, 48},
        {QStringLiteral("DATACERE"), QStringLiteral("Data"), QStringLiteral("Cererea"), Kind::Date, 76},
        {QStringLiteral("LUNADECLS"), QStringLiteral("Incepand cu luna"), {}, Kind::StartMonth, 112},
        {QStringLiteral("NR_LUNI"), QStringLiteral("Nr. luni"), {}, Kind::Number, 52},
        {QStringLiteral("TITULAR"), QStringLiteral("Titular"), {}, Kind::Text, 190},
        {QStringLiteral("CNP"), QStringLiteral("CNP"), {}, Kind::Text, 122},
        {QStringLiteral("LOCALIT"), QStringLiteral("Localitatea"), {}, Kind::Text, 110},
        {QStringLiteral("ADRESA"), QStringLiteral("Adresa"), {}, Kind::Text, 170},
        {QStringLiteral("NR_REF"), QStringLiteral("Nr. Referat"), {}, Kind::Number, 72},
        {QStringLiteral("NR_DISP"), QStringLiteral("Nr."), QStringLiteral("Dispozitia"), Kind::Text, 60},
        {QStringLiteral("DATADISP"), QStringLiteral("Data"), QStringLiteral("Dispozitia"), Kind::Date, 76},
        {QStringLiteral("CUMODIF"), QStringLiteral("Cu modif."), QStringLiteral("Dispozitia"), Kind::Text, 62},
        {QStringLiteral("STATUT"), QStringLiteral("Statut"), {}, Kind::Text, 80},
        {QStringLiteral("NR_MEMBRI"), QStringLiteral("Nr. membri"), {}, Kind::Number, 70},
        {QStringLiteral("TVENIT"), QStringLiteral("Total venit"), {}, Kind::Number, 76},
        {QStringLiteral("VENITM"), QStringLiteral("Venit mediu"), {}, Kind::Number, 76},
        {QStringLiteral("CUANTUM"), QStringLiteral("Cuantum lunar"), {}, Kind::Number, 90},
        {QStringLiteral("CUAJUT"), QStringLiteral("Cu ajutor"), {}, Kind::Text, 62},
        {QStringLiteral("TOTAL"), QStringLiteral("Total ajutor"), {}, Kind::Number, 80},
        {QStringLiteral("SUMAL"), QStringLiteral("Comb. sol/petr."), QStringLiteral("Suplimente"), Kind::Number, 96},
        {QStringLiteral("SUMAG"), QStringLiteral("Gaze"), QStringLiteral("Suplimente"), Kind::Number, 52},
        {QStringLiteral("SUMAT"), QStringLiteral("Termica"), QStringLiteral("Suplimente"), Kind::Number, 56},
        {QStringLiteral("SUMAE"), QStringLiteral("Electrica"), QStringLiteral("Suplimente"), Kind::Number, 62},
        {QStringLiteral("L416"), QStringLiteral("L416"), QStringLiteral("Alte ajutoare"), Kind::Text, 48},
        {QStringLiteral("ASF"), QStringLiteral("ASF"), QStringLiteral("Alte ajutoare"), Kind::Text, 48},
        {QStringLiteral("STCIV"), QStringLiteral("Stare civila"), QStringLiteral("Situatie control"), Kind::Text, 76},
        {QStringLiteral("SITSCOL"), QStringLiteral("Situatie scolara"), QStringLiteral("Situatie control"), Kind::Text,
         96},
        {QStringLiteral("NRCAM"), QStringLiteral("Numar camere"), QStringLiteral("Situatie control"), Kind::Number, 84},
        {QStringLiteral("ASIG"), QStringLiteral("Asigurare locuinta"), QStringLiteral("Situatie control"), Kind::Text,
         112},
        {QStringLiteral("SITPROF"), QStringLiteral("Situatie profesionala"), QStringLiteral("Situatie control"),
         Kind::Text, 130},
        {QStringLiteral("MODPLATA"), QStringLiteral("Mod de plata"), {}, Kind::Text, 80},
        {QStringLiteral("COPII14"), QStringLiteral("0-14 ani"), QStringLiteral("Numar copii"), Kind::Number, 58},
        {QStringLiteral("COPII18"), QStringLiteral("14-18 ani"), QStringLiteral("Numar copii"), Kind::Number, 64},
    };
    return columns;
}

int ApplicationListModel::columnOf(const QString& field)
{
    const QList<Column>& c = columns();
    for (int i = 0; i < c.size(); ++i)
        if (c[i].field == field)
            return i;
    // Not a column of the grid; the name may still be a field of the dataset, which value() can
    // read.
    return -1;
}

ApplicationListModel::ApplicationListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ApplicationListModel::setDataset(Dataset rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // The keys belong to the former result; kept, they would make rowOf() find applications that
    // are gone.
    m_keys.clear();
    m_fieldIndex.clear();
    m_decimals.clear();
    for (const Column& c : columns())
        m_decimals.append(NumberText::cereriDecimals(c.field));
    // LUNADECLS is not looked up under its own name: its cell is worked out from LUNADEC, so it
    // takes that field's index.
    for (const Column& c : columns())
        m_fieldIndex.append(m_rows.fieldIndex(c.kind == Kind::StartMonth ? QStringLiteral("LUNADEC") : c.field));
    // Negative when the rows have no NRCRT, and then nrcrtAt() and rowOf() answer -1.
    m_nrcrt = m_rows.fieldIndex(QStringLiteral("NRCRT"));
    // The search outlives the rows it was typed for, so it is put on the new ones too, before the
    // reset ends and the views count them.
    if (m_search.isEmpty())
        m_rows.clearFilter();
    else
        m_rows.setFilter(RowFilter::beginsWith(QStringLiteral("TITULAR"), m_search));
    endResetModel();
}

void ApplicationListModel::clear()
{
    // The search text stays and will filter the next dataset set.
    setDataset(Dataset());
}

void ApplicationListModel::setSearch(const QString& prefix)
{
    // A letter more narrows the rows shown; anything else looks at them all again.
    const int shown = rowCount();
    // Compared before m_search is overwritten. From "PO" to "POP" the rows already found are
    // enough; from "POP" to "PO", or from no search at all, rows now hidden may match and the
    // whole set is tested.
    const bool narrower = !m_search.isEmpty() && prefix.startsWith(m_search);
    m_shownRows = shown; // what the views know until they are told otherwise
    m_search = prefix;
    if (m_search.isEmpty())
        m_rows.clearFilter();
    else if (narrower)
        m_rows.narrowFilter(RowFilter::beginsWith(QStringLiteral("TITULAR"), m_search));
    else
        m_rows.setFilter(RowFilter::beginsWith(QStringLiteral("TITULAR"), m_search));
    // Asked of the dataset itself, since rowCount() still answers with the old count held in
    // m_shownRows.
    const int found = int(m_rows.recordCount());
    if (found == shown) {
        // As many rows as before: they change their data in their places, the views
        // repaint them; narrowed, they are the same rows in the same order, and nothing
        // is repainted.
        m_shownRows.reset();
        // With no rows there is no last cell to name, hence the test on found.
        if (found > 0 && !narrower)
            emit dataChanged(index(0, 0), index(found - 1, columnCount() - 1));
        return;
    }
    // Otherwise the rows shown go and the ones found come, as a removal and an insertion:
    // the columns stay as they are, and so does the header over them.
    if (shown > 0) {
        // With 40 rows shown and 12 found, rows 0 to 39 are removed, the count becomes 0, then
        // rows 0 to 11 are inserted and it becomes 12. Each change of the count falls between its
        // begin and end call, as Qt requires of a model.
        beginRemoveRows({}, 0, shown - 1);
        m_shownRows = 0;
        endRemoveRows();
    }
    // An insertion of no rows would run from 0 to -1, which is no valid range.
    if (found > 0) {
        beginInsertRows({}, 0, found - 1);
        m_shownRows = found;
        endInsertRows();
    }
    // From here on the count comes from the dataset again.
    m_shownRows.reset();
}

void ApplicationListModel::sortBy(const QString& field)
{
    beginResetModel();
    // m_keys stays valid: it is indexed by result row, and rowOf() goes through the new order to
    // reach it.
    m_rows.sortBy(m_rows.fieldIndex(field), m_nrcrt);
    endResetModel();
}

int ApplicationListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no rows under a cell, so a valid parent counts none.
    if (parent.isValid())
        return 0;
    return m_shownRows ? *m_shownRows : int(m_rows.recordCount());
}

int ApplicationListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns().size());
}

Value ApplicationListModel::value(int row, const QString& field) const
{
    // Reads by name, so fields that are no column of the grid can be had too; a row that cannot be
    // reached gives an empty Value.
    if (!m_rows.moveTo(row))
        return {};
    return m_rows.value(field);
}

qint64 ApplicationListModel::nrcrtAt(int row) const
{
    if (m_nrcrt < 0 || !m_rows.moveTo(row))
        return -1;
    return qint64(m_rows.value(m_nrcrt).toNumber());
}

int ApplicationListModel::rowOf(qint64 nrcrt) const
{
    if (m_nrcrt < 0)
        return -1;
    const ResultSet& result = m_rows.result();
    // Filled for the whole result, rows hidden by the search included, so a changed search needs
    // no new reading.
    if (m_keys.empty() && result.rowCount() > 0) {
        m_keys.resize(size_t(result.rowCount()));
        for (qint64 r = 0; r < result.rowCount(); ++r)
            m_keys[size_t(r)] = qint64(result.value(r, m_nrcrt).toNumber());
    }
    // Walks the visible positions and maps each to its result row. If the search leaves result
    // rows 4 and 9, position 1 compares m_keys[9] and a match returns 1.
    const qint64 n = m_rows.recordCount();
    for (qint64 p = 0; p < n; ++p)
        if (m_keys[size_t(m_rows.resultRow(p))] == nrcrt)
            return int(p);
    return -1;
}

QString ApplicationListModel::text(int row, int column) const
{
    // Before the first setDataset() the index list is empty, so the bounds test fails and the cell
    // is blank; a column whose field is absent is blank as well.
    if (column < 0 || column >= m_fieldIndex.size() || m_fieldIndex[column] < 0 || !m_rows.moveTo(row))
        return {};
    const Value v = m_rows.value(m_fieldIndex[column]);
    switch (columns()[column].kind) {
    case Kind::Text:
        return v.toText();
    // A value that is not a number shows as blank, not as zero; dates and months below follow the
    // same rule.
    case Kind::Number:
        return v.isNumber() ? DecimalText::amount(v.toNumber(), m_decimals.value(column)) : QString();
    case Kind::Date:
        return v.isDate() ? v.toDate().toString(QStringLiteral("dd.MM.yyyy")) : QString();
    case Kind::StartMonth:
        return v.isNumber() ? MonthCode::monthText(int(v.toNumber())) : QString();
    }
    // Reached only by a kind without a case above.
    return {};
}

QVariant ApplicationListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        // Numbers go right so that their digits line up, text goes left, and both date kinds are
        // centred.
        const Kind k = columns()[index.column()].kind;
        return int((k == Kind::Number ? Qt::AlignRight
                    : k == Kind::Text ? Qt::AlignLeft
                                      : Qt::AlignHCenter)
                   | Qt::AlignVCenter);
    }
    return {};
}

QVariant ApplicationListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns().size())
        return {};
    // Only the column's own caption is given; the band above it is to be read from columns().
    if (role == Qt::DisplayRole)
        return columns()[section].header;
    return {};
}
