#pragma once

#include <QStringList>

class QWidget;

// What a look at a shown window may miss, one line each: its size against the
// screen, texts cut short, controls lying over each other, the order of Tab, the
// accelerator letters used twice, the default button and captions with diacritics.
namespace FormInspection {

QStringList report(QWidget* window);

} // namespace FormInspection
