// Helpers of the report engine's windows: finding the components of a form
// file by name once the form is read, and showing a modal window the way
// the common dialogs are shown.
#pragma once

#include "platform/forms/CustomForms.h"
#include "platform/forms/MessageDialogs.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Components.h"
#include "platform/rtl/Formatting.h"

// The component of that name and class owned by Owner; EComponentError
// naming both when the form file lacks it.
template <typename C>
C* frxFormPart(TComponent* Owner, const char* Name) {
  auto* part = dynamic_cast<C*>(Owner->FindComponent(Name));
  if (!part) throw EComponentError(Format("Component %s missing from %s", {Name, Owner->ClassName()}));
  return part;
}

// Shows Form modally, or hands it to the forms library's dialog hook when
// one is set, so that tests answer it as they answer the common dialogs.
inline TModalResult frxShowModal(TForm* Form) {
  // The hook is read by swapping it out and back: the forms library keeps it.
  TDialogHook hook = SetDialogHook(nullptr);
  SetDialogHook(hook);
  return hook ? hook(Form) : Form->ShowModal();
}
