#pragma once

#include <QDateTime>

// The time as the program sees it. Tests hand in a fixed clock so that dated
// decisions (the weekly pack, dated file names) can be checked.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};
