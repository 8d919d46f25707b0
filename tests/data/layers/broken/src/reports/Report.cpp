#include "reports/Report.h"
#include "core/Text.h"
#include "months/Month.h"
