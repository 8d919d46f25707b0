#pragma once
#include "documents/Document.h"
