#pragma once

#include "gui/widgets/GradientBand.h"

class QLabel;

// The coloured strip across the top of a small form with its heading in it.
class TitleBand : public GradientBand
{
    Q_OBJECT
public:
    explicit TitleBand(const QString& caption, QWidget* parent = nullptr);
    QString caption() const;

private:
    QLabel* m_label;
};
