#include "script/ScriptStartup.h"

#include "platform/forms/FormsStartup.h"
#include "script/LanguageGrammars.h"
#include "script/TfsILParser.h"
#include "script/fs_iclassesrtti.h"
#include "script/fs_idialogsrtti.h"
#include "script/fs_iformsrtti.h"
#include "script/fs_igraphicsrtti.h"
#include "script/fs_isysrtti.h"

namespace {

// Late-bound designators are resolved, when they run, by a fresh loader
// over the designator's script.
void ResolveDesignator(TfsDesignator& designator, const Variant& value) {
  TfsILParser loader(designator.OwnerScript);
  loader.ResumeDesignator(designator, value);
}

}  // namespace

void InitializeScript() {
  static bool done = false;
  if (done) return;
  done = true;
  InitializeForms();
  RegisterBuiltInGrammars();
  fsSetDesignatorResolver(ResolveDesignator);
  // Host modules in the order every script declares them.
  fs_isysrtti::Register();
  fs_iclassesrtti::Register();
  fs_igraphicsrtti::Register();
  fs_iformsrtti::Register();
  fs_idialogsrtti::Register();
}
