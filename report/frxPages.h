// The pages of a report: the report page (paper, orientation, margins,
// columns, bins, duplex, background, bands) and the dialog page, a window
// the report shows before preparing to ask the user for values.
#pragma once

#include <memory>
#include <string>

#include "report/frxClass.h"

class TfrxPage : public TfrxComponent {
  VXN_DECLARE_CLASS(TfrxPage)

 public:
  explicit TfrxPage(TComponent* AOwner) : TfrxComponent(AOwner) {}
};

// A page that shows as a dialog: positions on it do not add the page's own.
class TfrxDialogPage : public TfrxPage {
  VXN_DECLARE_CLASS(TfrxDialogPage)

 public:
  explicit TfrxDialogPage(TComponent* AOwner) : TfrxPage(AOwner) {}
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterPageClasses();
