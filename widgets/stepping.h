// StepUp and StepDown: a float field's up/down buttons, one step within its range.
#pragma once

namespace tallymere {

class TFloatEdit;

// Writes Value + stepSize, computed in extended precision with stepSize taken
// exactly as the double it is, unless the sum lies above MaxValue (also when
// the bounds are equal). A refused step changes nothing and raises nothing.
// Throws ConversionError when the text is not a real.
void StepUp(TFloatEdit& field, double stepSize);

// The mirror image: Value - stepSize unless the difference lies below MinValue.
void StepDown(TFloatEdit& field, double stepSize);

} // namespace tallymere
