#pragma once

#include <QString>

// One finding of a save check, for the form to show. The checks return them in the
// order the clerk meets them and end the list at the first one that stops the save.
struct Problem
{
    enum class Kind {
        Stop, // a balloon with `text` at `field`; nothing is saved. Without a text it stops silently.
        Ask,  // a Da/Nu question; "Nu" stops
        Tell, // a message with OK; the list goes on
        Fail, // a message with OK (a table could not be read); nothing is saved
    };
    enum class Tone { Warning, Error };

    Kind kind = Kind::Stop;
    QString field; // objectName of the control a Stop points at
    QString heading;
    QString text;
    Tone tone = Tone::Warning;

    bool operator==(const Problem&) const = default;
    // Whether the save cannot go on after it, whatever the clerk answers.
    bool ends() const { return kind == Kind::Stop || kind == Kind::Fail; }

    static Problem stop(const QString& field, const QString& text)
    {
        return {Kind::Stop, field, {}, text, Tone::Warning};
    }
    static Problem ask(const QString& heading, const QString& text, Tone tone)
    {
        return {Kind::Ask, {}, heading, text, tone};
    }
    static Problem tell(const QString& heading, const QString& text, Tone tone)
    {
        return {Kind::Tell, {}, heading, text, tone};
    }
    static Problem fail(const QString& heading, const QString& error)
    {
        return {Kind::Fail, {}, heading, QStringLiteral("\r") + error, Tone::Error};
    }
};
