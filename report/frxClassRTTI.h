// Script binding of the report object model: the measurement constants, the
// report enumerations and sets, the report classes with the members scripts
// need beyond their published properties (datasets, objects, views, bands,
// pages, variables, the report, the engine and the outline) and the date and
// catalogue functions.
#pragma once

#include <map>
#include <memory>

#include "platform/rtl/Classes.h"
#include "script/fs_iinterpreter.h"

class TfrxComponent;

namespace frxClassRTTI {

class TFunctions : public TfsRTTIModule {
  VXN_DECLARE_CLASS(TFunctions)

 public:
  explicit TFunctions(TfsScript* script);
  ~TFunctions() override;

  // The list a script reads as Objects or AllObjects of Component: filled
  // anew at each read, kept while the module lives.
  TList* ObjectList(TfrxComponent* Component, bool All);

 private:
  std::map<std::pair<TfrxComponent*, bool>, std::unique_ptr<TList>> Lists_;
};

// Places the module in the host-module list after the forms module and
// before the dialogs module. Runs once.
void Register();

}  // namespace frxClassRTTI
