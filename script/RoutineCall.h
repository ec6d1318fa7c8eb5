// A call of a script routine: the checks of its nesting, what the call
// changes in the scripts it is nested in, and its body's run. Inline, so
// that the designator of a routine named alone (TfsRoutineCallDesignator)
// runs a routine without a further call; TfsProcVariable::GetValue runs it
// the same way.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/rtl/Variants.h"
#include "script/fs_iinterpreter.h"

namespace script {

// Script routines calling each other nest native frames; past a number of
// calls, or past the stack's floor, a script error stops the run instead of
// the stack overflowing. The floor is the script stack's, or a share of the
// caller's stack below the outermost call where there is none.
struct RoutineNesting {
  Integer Depth = 0;
  uintptr_t StackFloor = 0;
  uintptr_t DeepMark = 0;  // the run is deep past this frame
  // The higher of the two marks: a call from a frame above it and within
  // the depth is checked by one comparison each.
  uintptr_t CheckBelow = 0;
};
extern thread_local constinit RoutineNesting gNesting;

// The outermost call of a run: a way into the script (see InScriptEntry),
// on the script stack, with the floor and the deep mark its calls are
// checked against set.
Variant CallOutermostRoutine(TfsProcVariable& routine);
// Whether a way into a script (a compile, a run of the main block, a
// routine called from outside any run) is running on this thread, and the
// call of a routine as one: what the script makes meanwhile counts in its
// total memory budget.
bool InScriptEntry();
Variant CallAsScriptEntry(TfsProcVariable& routine);
[[noreturn]] void RoutinesNestedTooDeeply();
void NoteDeepRoutine();
// A call nested too deeply (raises), or the first call of the run past
// its deep mark.
[[gnu::noinline]] void CheckDeepRoutine(uintptr_t frame);

// A routine's call in the scripts it is nested in: on entry it takes the
// stop standing on them, becomes the main program's running local script
// and counts as a call of the outermost script's run; its destructor puts
// that back and ends the call's nesting. Only the routine's own script
// keeps what the call left: a stop.
// Mended: a break or continue the routine left standing (one outside any
// loop, or one an exception carried out of a loop) is cleared with exit
// and stop; it cut every later call of the routine short after its first
// statement.
// Mended: a stop request holds until the run ends. The routine starts and
// ends with the stop of the scripts it is nested in, so a call after the
// stop (the second call of one statement, an outer call of the same
// routine) does not run its body; each call cleared the request, and a
// second call that looped in the same statement never stopped.
class RoutineCallScope {
 public:
  explicit RoutineCallScope(TfsProcVariable& routine) : FRoutine(routine), FWasRunning(routine.Running) {
    ++gNesting.Depth;
    TfsScript* const local = routine.LocalScript;
    bool stop = false;  // a script the routine is nested in has a stop standing
    if (FWasRunning) {
      // A call again while the routine runs (recursion) is nested in the
      // scripts its first call found; only their stops are read again.
      if (routine.RunNestedDeeper) [[unlikely]]
        for (TfsScript* s = local->ParentScript; s && s->ParentScript; s = s->ParentScript)
          stop |= s->StopRequested;
      if (TfsScript* const outermost = routine.RunOutermost; outermost != local) stop |= outermost->StopRequested;
    } else {
      stop = BeginFirstCall(routine);
    }
    if (TfsScript* const mainProgram = routine.RunMainProgram)
      FPreviousLocal = std::exchange(mainProgram->RunningLocalScript, local);
    local->BreakRequested = local->ContinueRequested = false;
    local->ExitRequested = local->StopRequested = stop;
    local->IsRunning = true;
  }
  RoutineCallScope(const RoutineCallScope&) = delete;
  RoutineCallScope& operator=(const RoutineCallScope&) = delete;
  // A stop standing on the routine's script at its end came from a script
  // it is nested in (at the start or by a host's stop during the call).
  // What the first call found stays on the routine while any of its calls
  // runs, so the end of each takes it from there.
  ~RoutineCallScope() {
    TfsProcVariable& routine = FRoutine;
    TfsScript* const local = routine.LocalScript;
    local->BreakRequested = local->ContinueRequested = false;
    local->ExitRequested = local->StopRequested;
    local->IsRunning = false;
    if (TfsScript* const mainProgram = routine.RunMainProgram) mainProgram->RunningLocalScript = FPreviousLocal;
    if (!FWasRunning) EndFirstCall(routine);
    --gNesting.Depth;
  }

 private:
  // The first call of a routine that is not running: works out the scripts
  // it is nested in and keeps them on the routine (RunMainProgram,
  // RunOutermost, RunNestedDeeper), marks it running and counts the call
  // on the outermost script; gives the stop standing on those scripts.
  static bool BeginFirstCall(TfsProcVariable& routine) {
    routine.Running = true;
    TfsScript* const local = routine.LocalScript;
    TfsScript* const parent = local->ParentScript;
    TfsScript* mainProgram;
    TfsScript* outermost;
    bool stop = false;
    bool deeper = false;
    if (parent && !parent->ParentScript && !local->IsMainProgram) {
      // The usual routine: one of the outermost script's own.
      mainProgram = parent->IsMainProgram ? parent : nullptr;
      outermost = parent;
    } else {
      mainProgram = local->IsMainProgram ? local : nullptr;
      outermost = local;
      for (TfsScript* s = parent; s; s = s->ParentScript) {
        if (!mainProgram && s->IsMainProgram) mainProgram = s;
        if (s->ParentScript) {
          stop |= s->StopRequested;
          deeper = true;
        }
        outermost = s;
      }
    }
    routine.RunMainProgram = mainProgram;
    routine.RunOutermost = outermost;
    routine.RunNestedDeeper = deeper;
    // A call from outside any run starts one: a stop request left from an
    // earlier run is dropped. A routine called again while it runs is
    // inside its first call, which counts for both.
    if (!outermost->IsRunning && outermost->ActiveCalls == 0)
      outermost->ClearRequests();
    else if (outermost != local)
      stop |= outermost->StopRequested;
    ++outermost->ActiveCalls;
    return stop;
  }
  static void EndFirstCall(TfsProcVariable& routine) {
    TfsScript* const outermost = routine.RunOutermost;
    if (--outermost->ActiveCalls == 0 && !outermost->IsRunning) outermost->ClearRequests();
    routine.Running = false;
  }

  TfsProcVariable& FRoutine;
  TfsScript* FPreviousLocal = nullptr;
  bool FWasRunning;
};

// What a caller takes of a call's result: the result itself.
inline constexpr auto kWholeResult = [](const Variant& result) { return result; };

// Runs the routine's body (a plain statement list) in its call's scope and
// gives read its result (Null for a procedure), read where it is held.
template <typename Read>
inline auto RunRoutineBodyWith(TfsProcVariable& routine, Read&& read) {
  {
    const RoutineCallScope scope(routine);
    routine.LocalScript->MainBlock->ExecuteBody();
  }
  if (!routine.HasResult) return read(Null());
  TfsCustomVariable* result = routine.LinkedItem;
  if (result->ReadsValue()) return read(result->Value);
  return read(result->GetValue());
}

inline Variant RunRoutineBody(TfsProcVariable& routine) { return RunRoutineBodyWith(routine, kWholeResult); }

// Calls the routine, whose arguments are in its parameters, and gives read
// its result.
template <typename Read>
inline auto CallRoutineWith(TfsProcVariable& routine, Read&& read) {
  RoutineNesting& nesting = gNesting;
  const auto frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  // One test for the three rare cases: no call running yet (depth 0, the
  // outermost call), the depth limit reached, the frame past a mark.
  if (static_cast<unsigned>(nesting.Depth) - 1 >= unsigned{fsMaxCallDepth} - 1 || frame < nesting.CheckBelow)
      [[unlikely]] {
    if (nesting.Depth == 0) return read(CallOutermostRoutine(routine));
    CheckDeepRoutine(frame);
  }
  return RunRoutineBodyWith(routine, read);
}

inline Variant CallRoutine(TfsProcVariable& routine) { return CallRoutineWith(routine, kWholeResult); }

}  // namespace script
