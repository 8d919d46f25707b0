/*
 * Turns the input to lowercase in place and accepts any text.
 */
#include "gui/applications/LowercaseValidator.h"

QValidator::State LowercaseValidator::validate(QString& input, int&) const
{
    input = input.toLower();
    return Acceptable;
}
