/*
 * Prepares application-wide looks once, before any window exists; it needs a living QApplication.
 */
#include "gui/main/GuiApplicationSetup.h"

#include "core/Version.h"
#include "gui/main/GuiResources.h"
#include "gui/widgets/TitleFit.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QToolTip>

void GuiApplicationSetup::apply()
{
    // Must come first: the icon below is read from these resources.
    GuiResources::init();
    QApplication::setApplicationName(Version::programName());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/focarix48.png")));
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, Qt::white);
    QToolTip::setPalette(hints);
    TitleFit::install(); // no form shows its caption cut
}
