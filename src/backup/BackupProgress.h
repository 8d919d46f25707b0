#pragma once

#include <QString>

#include <functional>

// How a long archive operation tells its progress: the counter of the forms, or
// nothing headless. Any member may be left empty. An empty text keeps the one
// shown; a maximum of 0 leaves the count as it is.
struct BackupProgress
{
    std::function<void(const QString& text, int maximum)> show;
    std::function<void()> step; // after each file
    std::function<void()> hide;

    void started(const QString& text, int maximum) const
    {
        if (show)
            show(text, maximum);
    }
    void advanced() const
    {
        if (step)
            step();
    }
    void finished() const
    {
        if (hide)
            hide();
    }
};
