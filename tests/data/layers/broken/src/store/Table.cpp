#include "store/Table.h"

#include "core/Text.h"
#include "gui/widgets/Dialogs.h"
