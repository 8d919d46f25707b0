#pragma once

// What the window program sets on the application before its first window: its
// name, its icon, the colour of the hints, and forms as wide as their captions.
class GuiApplicationSetup
{
public:
    // No display name is given: the desktop would add it to every window's title
    // ("Focarix  ver.1.0098 — Focarix"), and the captions name the program already.
    static void apply();
};
