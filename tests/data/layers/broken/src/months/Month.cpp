#include "months/Month.h"
#include "reports/Report.h"
