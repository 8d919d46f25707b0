#pragma once

#include "core/Result.h"

#include <QString>

class Dialogs;
class QWidget;

// "Utilitare" › "Istoricul modificarii datelor": shows the change history of the
// data folder modally. When the history cannot be read the error is shown and
// returned, and no viewer opens.
Status showHistory(const QString& dataFolder, Dialogs& dialogs, QWidget* parent = nullptr);
