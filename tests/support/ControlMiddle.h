// The screen point at the middle of a control, where a test clicks it.
#pragma once

#include "platform/forms/Controls.h"
#include "platform/win/Windows.h"

inline win::POINT Middle(TControl* Control) {
  const TPoint p = Control->ClientToScreen({Control->Width() / 2, Control->Height() / 2});
  return {p.X, p.Y};
}
