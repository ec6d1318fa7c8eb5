// Finding the components of a form file by name once it is read.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/Components.h"
#include "platform/rtl/Formatting.h"

// The component of that name and class owned by Owner; EComponentError
// naming both when the form file lacks it, so a broken form fails where it
// is read instead of at the first use of the part.
template <typename C>
C* FormPart(TComponent* Owner, const char* Name) {
  auto* part = dynamic_cast<C*>(Owner->FindComponent(Name));
  if (!part) throw EComponentError(Format("Component %s missing from %s", {Name, Owner->ClassName()}));
  return part;
}
