#include "gui/main/Start.h"
#include "gui/widgets/Dialogs.h"
#include "updater/Launch.h"
#include "Start.h"
#include <QString>
