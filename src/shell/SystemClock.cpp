/*
 * Gives the current date and time in the machine's local time.
 */
#include "shell/SystemClock.h"

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}
