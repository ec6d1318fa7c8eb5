/*
 * Implements the tool-bar panel and a process-wide list of floating tool windows. The constructor
 * makes a small borderless panel aligned left. SetParent picks the alignment for the new parent
 * before passing the parent on. Paint fills the panel with the button face colour and adds a
 * dotted outline only at design time, so an empty panel stays visible there. The list is made on
 * first use and emptied by FreeFloatingToolWindows.
 */
#include "report/frxTBPanel.h"

#include <memory>

#include "platform/forms/ComCtrls.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxTBPanel, TPanel)
VXN_PUBLISH(TfrxTBPanel) {}

void RegisterTBPanelClasses() { RegisterClasses({TfrxTBPanel::StaticClass()}); }

TfrxTBPanel::TfrxTBPanel(TComponent* AOwner) : TPanel(AOwner) {
  SetAlign(alLeft);
  SetBounds(0, 0, 8, 8);
  SetBevelInner(bvNone);
  SetBevelOuter(bvNone);
}

void TfrxTBPanel::SetParent(TWinControl* AParent) {
  // The alignment first, so that the new parent places the panel by it.
  if (dynamic_cast<TPanel*>(AParent)) {
    TWinControl* bar = AParent->Parent();
    // A bar with no parent counts as horizontal.
    const bool vertical = bar && (bar->Align() == alLeft || bar->Align() == alRight);
    SetAlign(vertical ? alTop : alLeft);
  } else if (dynamic_cast<TToolBar*>(AParent)) {
    // The bar lays its controls out in a row itself.
    SetAlign(alNone);
  }
  TPanel::SetParent(AParent);
}

void TfrxTBPanel::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(ClientRect());
  if (ComponentState().Contains(csDesigning)) {
    canvas->Brush()->SetStyle(bsClear);
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->Pen()->SetStyle(psDot);
    canvas->Rectangle(0, 0, Width(), Height());
  }
}

namespace {

struct TFloatingToolWindows {
  std::unique_ptr<TList> List{new TList};
};

TFloatingToolWindows& FloatingWindows() {
  static TFloatingToolWindows windows;
  return windows;
}

}  // namespace

TList* frxFloatingToolWindows() { return FloatingWindows().List.get(); }

void FreeFloatingToolWindows() {
  TList* list = frxFloatingToolWindows();
  for (Integer i = list->Count() - 1; i >= 0; --i) static_cast<TComponent*>(list->Items(i))->Free();
  list->Clear();
}
