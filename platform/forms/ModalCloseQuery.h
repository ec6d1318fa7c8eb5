// Asked of the focused control of a modal form, and of its parents, before
// the form closes with a result other than Cancel: a control that holds
// input it cannot accept reports it and answers nonzero, and the form stays
// open. The form asks while it is still shown, so the control can still
// take the focus and show what is wrong.
#pragma once

#include "platform/forms/Controls.h"

inline constexpr win::UINT CM_QUERYMODALCLOSE = CM_BASE + 90;

// Asked the same way before a modeless form closes: a control that holds
// input it has not taken yet (a cell's editor) takes it now, while the form
// is still whole and its handlers can still ask; it answers nonzero when it
// refuses the input, and the form stays open. Freed without a close, a
// form's controls take nothing: nothing runs in a destructor.
inline constexpr win::UINT CM_QUERYFORMCLOSE = CM_BASE + 91;
