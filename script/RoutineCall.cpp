#include "script/RoutineCall.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "script/ScriptStack.h"

namespace script {

thread_local constinit RoutineNesting gNesting;

Variant CallOutermostRoutine(TfsProcVariable& routine) {
  // Mended: a routine called from outside any script runs on the script
  // stack (ScriptStack.h), so scripts nest the fsMaxCallDepth calls they
  // may, in every build; the user-interface thread's own stack stopped them
  // after a few thousand (fewer than two thousand in the sanitizer build).
  if (!InScriptEntry()) return CallAsScriptEntry(routine);
  if (kHasScriptStack && !OnScriptStack()) return CallOnScriptStack([&routine] { return CallOutermostRoutine(routine); });
  const auto frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  const ScriptStackMarks marks = CurrentScriptStackMarks();
  gNesting.StackFloor = kHasScriptStack ? marks.Floor : frame > fsMaxCallStack ? frame - fsMaxCallStack : 0;
  gNesting.DeepMark = marks.DeepMark;
  gNesting.CheckBelow = std::max(gNesting.StackFloor, gNesting.DeepMark);
  if (frame < gNesting.DeepMark) NoteDeepRoutine();
  return RunRoutineBody(routine);
}

void RoutinesNestedTooDeeply() {
  throw Exception(Format("Script routines are nested too deeply (%d calls)", {gNesting.Depth}));
}

void NoteDeepRoutine() {
  NoteDeepRun();
  gNesting.DeepMark = 0;
  gNesting.CheckBelow = gNesting.StackFloor;
}

void CheckDeepRoutine(uintptr_t frame) {
  if (gNesting.Depth >= fsMaxCallDepth || frame < gNesting.StackFloor) RoutinesNestedTooDeeply();
  if (frame < gNesting.DeepMark) NoteDeepRoutine();
}

}  // namespace script
