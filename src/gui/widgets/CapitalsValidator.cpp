/*
 * Upper-cases the input in place and accepts it, whatever it holds.
 */
#include "gui/widgets/CapitalsValidator.h"

QValidator::State CapitalsValidator::validate(QString& input, int&) const
{
    input = input.toUpper();
    return Acceptable;
}
