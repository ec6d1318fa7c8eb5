// Script binding of the class library's basic classes: objects, persistent
// objects, collections, lists, string lists, streams, components, and the
// interpreter's own XML document classes.
#pragma once

#include "script/fs_iinterpreter.h"

namespace fs_iclassesrtti {

class TFunctions : public TfsRTTIModule {
  VXN_DECLARE_CLASS(TFunctions)

 public:
  explicit TFunctions(TfsScript* script);
};

// Adds the module to the host module list (once).
void Register();

// Asked before a script frees an object it made (its Free and its delete
// statement): a host whose objects are in use refuses by raising, and the
// object stays. Installed by a host's start-up; returns the check
// installed before (none at first).
using TFreeCheck = void (*)(TObject* Object);
TFreeCheck SetFreeCheck(TFreeCheck Check);

}  // namespace fs_iclassesrtti
