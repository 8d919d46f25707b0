#include "documents/Document.h"
#include "backup/Archive.h"
