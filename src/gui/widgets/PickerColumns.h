#pragma once

#include <QIdentityProxyModel>

class QFileDialog;

// The columns of the file pickers as the clerk reads them: the type in Romanian
// ("Director", "Fisier XLSX") instead of the desktop's English description, and
// the date as every date of the program, "dd.MM.yyyy HH:mm".
class PickerColumns : public QIdentityProxyModel
{
    Q_OBJECT
public:
    static constexpr int TypeColumn = 2;
    static constexpr int DateColumn = 3;

    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // A picker of the program: Qt's own (in Romanian on every desktop), with these
    // columns, each as wide as its texts.
    static void prepare(QFileDialog& picker);
};
