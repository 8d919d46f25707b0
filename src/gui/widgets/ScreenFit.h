#pragma once

#include <QSize>

class QWidget;

// Sizes a form to `wanted`, but no larger than its screen's free area less the window
// manager's frame (a title bar's worth before the first showing) and no smaller than
// what its layout needs.
void fitToScreen(QWidget* form, const QSize& wanted);
