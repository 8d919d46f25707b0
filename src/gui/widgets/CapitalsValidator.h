#pragma once

#include <QValidator>

// Turns what is typed or pasted into a line edit into capitals.
class CapitalsValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};
