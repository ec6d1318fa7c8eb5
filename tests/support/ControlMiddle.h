// The screen point at the middle of a control, where a test clicks it.
#pragma once

#include "platform/forms/Controls.h"
#include "platform/win/Windows.h"

inline win::POINT Middle(TControl* Control) {
  const TPoint p = Control->ClientToScreen({Control->Width() / 2, Control->Height() / 2});
  return {p.X, p.Y};
}

// The screen point at the middle of a rectangle of a control's client area
// (a button of an editor, a cell of a calendar).
inline TPoint ScreenMiddle(TControl* Control, const TRect& R) {
  return Control->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
}
