#include "core/Text.h"
  #  include "app/main.h"
