#include "store/sql/SqlError.h"

QString SqlError::format(const QString& statement) const
{
    if (m_offset < 0)
        return m_message;
    int line = 1;
    int column = 1;
    const int end = qMin<int>(m_offset, statement.size());
    for (int i = 0; i < end; ++i) {
        if (statement[i] == u'\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    // One arg() for the three: a "%1" in the message (text of the statement) stays as written.
    return QStringLiteral("%1 (linia %2, coloana %3)").arg(m_message, QString::number(line), QString::number(column));
}
