#pragma once

// The program's pictures live in this static library: whoever uses them first
// makes sure they are linked in and registered.
class GuiResources
{
public:
    static void init();
};
