// StepUp and StepDown: a float field's up/down buttons, one step within its range.
#include "widgets/stepping.h"

#include "widgets/float_edit.h"

namespace tallymere {

// The comparison is made on the extended sum against the bound as the field
// holds it, with no tolerance: the double nearest 0.01 lies a little above
// 0.01, so a step whose decimal result would equal a bound may land beyond
// it and be refused. That is where the buttons are meant to stop.

void StepUp(TFloatEdit& field, double stepSize) {
    const Extended up = field.Value() + static_cast<Extended>(stepSize);
    if (field.MaxValue() < up)
        return;
    field.SetValue(up);
}

void StepDown(TFloatEdit& field, double stepSize) {
    const Extended down = field.Value() - static_cast<Extended>(stepSize);
    if (field.MinValue() > down)
        return;
    field.SetValue(down);
}

} // namespace tallymere
