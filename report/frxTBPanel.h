// The tool-bar panel of the report engine's windows: a borderless panel that
// holds a control on a tool bar (the preview's zoom box and page box), or
// nothing as a spacer, and turns with the bar it sits on.
#pragma once

#include "platform/forms/StaticCtrls.h"
#include "platform/rtl/Classes.h"

class TfrxTBPanel : public TPanel {
  VXN_DECLARE_CLASS(TfrxTBPanel)

 public:
  explicit TfrxTBPanel(TComponent* AOwner);
  // On a panel of a vertical bar (its parent's parent aligned left or
  // right) it stacks from the top, on other panels from the left; on a
  // tool bar it takes its place in the bar's row.
  void SetParent(TWinControl* AParent) override;

 protected:
  void Paint() override;
};

// The floating tool windows of the report engine's bars, freed at the
// library's shut-down; nothing of this program floats one.
TList* frxFloatingToolWindows();
void FreeFloatingToolWindows();
// Where tool-bar settings would be kept.
inline constexpr const char* frxToolBarSettingsPath = "Software\\ReportEngine";

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterTBPanelClasses();
