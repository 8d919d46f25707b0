#pragma once

#include "core/Result.h"
#include "store/Value.h"
#include "store/sql/Dataset.h"

#include <QList>
#include <QStringList>

#include <functional>

class SqlEngine;

// Shaping query results into the datasets the annex templates are filled from.
namespace ReportData {

// Whether Cereri.dbf holds any application of the months from … to.
Result<bool> hasRows(const SqlEngine& sql, int from, int to);

// The query's rows with NR_DISP written as the annexes show the disposition:
// its number, "/" and DATADISP as dd.MM.yyyy; DATADISP itself is left out.
Result<Dataset> withDisposition(Result<Dataset> query);

// A copy of every row (all of them, whatever the filter) after `change`.
Dataset replaced(const Dataset& data, const std::function<void(QList<Value>& row, const Dataset& d)>& change);

// The rows whose `positive` field is above 0, with only the named columns in the
// given order: one query of the month serves every supplement list.
Dataset project(const Dataset& data, const QStringList& columns, const QString& positive);

// A dataset of the given columns and rows, made in code.
Dataset table(const QStringList& columns, const QList<QList<Value>>& rows);

// The date as dd.MM.yyyy (empty for no date), as QDate writes it but without
// reading the format for each of a month's rows.
QString dateText(const QDate& date);

} // namespace ReportData
