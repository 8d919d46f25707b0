/*
 * Registers the gui resource once, however often init() is called.
 */
#include "gui/main/GuiResources.h"

#include <QtGlobal>

void GuiResources::init()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(gui);
        return true;
    }();
    Q_UNUSED(done);
}
