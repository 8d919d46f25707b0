/*
 * Asks the operating system anew at every call; nothing is cached.
 */
#include "core/SystemClock.h"

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}
