#pragma once

#include "core/TextCodec.h"

// Where one field lies in a record and how its bytes read.
struct FieldLayout
{
    char type = 'C';
    int offset = 0; // from the record's start (the deletion flag is byte 0)
    int width = 0;
    int decimals = 0;
    TextCodec::CodePage codePage = TextCodec::CodePage::Windows1250;
};
