/*
 * Rewrites two columns of Qt's file list and fits the file dialog to show them. prepare places the
 * proxy between the dialog and its file model; from then on the list takes its cells through data,
 * which asks that model for the file behind each one.
 */
#include "gui/widgets/PickerColumns.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeView>

QVariant PickerColumns::data(const QModelIndex& index, int role) const
{
    // Only the displayed text of these two columns changes; icons, alignment and the other columns
    // pass through.
    if (role != Qt::DisplayRole || (index.column() != TypeColumn && index.column() != DateColumn))
        return QIdentityProxyModel::data(index, role);
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files)
        return QIdentityProxyModel::data(index, role);
    // The file model understands its own indexes only, so the proxy's is translated first.
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    if (index.column() == DateColumn) {
        const QDateTime changed = files->lastModified(source);
        return changed.isValid() ? changed.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
    }
    // A root such as "/" is "Unitate". For files the last suffix counts: "a.tar.gz" gives "Fisier
    // GZ", and a name without a suffix just "Fisier".
    if (info.isDir())
        return info.isRoot() ? QStringLiteral("Unitate") : QStringLiteral("Director");
    const QString suffix = info.suffix().toUpper();
    return suffix.isEmpty() ? QStringLiteral("Fisier") : QStringLiteral("Fisier ") + suffix;
}

void PickerColumns::prepare(QFileDialog& picker)
{
    // Comes first: a native dialog would use neither the proxy nor the child widgets looked up
    // below.
    picker.setOption(QFileDialog::DontUseNativeDialog);
    picker.setProxyModel(new PickerColumns(&picker));
    if (auto* details = picker.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // The others show their texts whole; the name takes what is left.
        for (int column = 1; column <= DateColumn; ++column)
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        details->header()->setStretchLastSection(false);
    }
    // Wide enough for a name beside the size, the type and the date.
    const QFontMetrics fm = picker.fontMetrics();
    // Only ever widens: a picker already this wide keeps its size.
    const int wide = fm.horizontalAdvance(QStringLiteral("M")) * 90;
    if (picker.width() < wide)
        picker.resize(wide, std::max(picker.height(), fm.height() * 28));
    // The places beside show their names ("Calculator") whole.
    if (auto* panes = picker.findChild<QSplitter*>(QStringLiteral("splitter")); panes && panes->count() == 2) {
        const int places = fm.horizontalAdvance(QStringLiteral("Calculatorul meu")) + 48;
        panes->setSizes({places, std::max(picker.width() - places, places)});
    }
}
