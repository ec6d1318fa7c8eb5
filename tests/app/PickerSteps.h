// The tone picker while it waits modally: steps that act on it from the
// idle handler, as a person would while the dialog is up.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/ToneOption.h"
#include "controls/CellGrid.h"
#include "platform/forms/Forms.h"
#include "platform/win/Input.h"

// Runs each step on a later idle; a step that never ends the dialog ends the
// loop after a while (a safety net).
struct IdleSteps {
  std::vector<std::function<void()>> Steps;
  size_t Next = 0;
  int Idles = 0;
  void Idle(TObject*, bool& Done) {
    Done = false;
    if (++Idles % 3 == 0 && Next < Steps.size()) Steps[Next++]();
    if (Idles > 300) Application->Terminate();
  }
};

// The picker shown, nil when none is.
inline TfToneOption* OpenPicker() {
  for (Integer i = 0; i < Screen->FormCount(); ++i)
    if (auto* p = dynamic_cast<TfToneOption*>(Screen->Forms(i)); p && p->Visible()) return p;
  return nullptr;
}

// A step that double-clicks a cell of the open picker's CTCSS grid.
inline std::function<void()> DoubleClickCtcssCell(Integer Col, Integer Row) {
  return [Col, Row] {
    TfToneOption* p = OpenPicker();
    if (!p) {
      ADD_FAILURE() << "no tone picker";
      return;
    }
    TRect r = p->gvCtcss->CellRect(Col, Row);
    TPoint at = p->gvCtcss->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    win::InjectDoubleClick({at.X, at.Y});
  };
}
