#include "gui/main/Start.h"
#include "store/Table.h"
#include "app/Generated.h"
