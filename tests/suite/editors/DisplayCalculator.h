// A calculator whose display is a string of its own, for driving the
// engine without an edit.
#pragma once

#include <string>

#include "suite/editors/cxCalc.h"

class DisplayCalculator : public TcxCustomCalculator {
 public:
  using TcxCustomCalculator::TcxCustomCalculator;
  std::string DisplayText() override { return display; }
  void AssignDisplayText(const std::string& Text) override { display = Text; }
  std::string display;
};
