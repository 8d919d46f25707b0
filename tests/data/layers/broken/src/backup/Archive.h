#pragma once
#include "admin/Admin.h"
