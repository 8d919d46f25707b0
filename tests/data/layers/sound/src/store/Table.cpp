#include "store/Table.h"

#include "core/Text.h"
#include "store/dbf/Missing.h"
