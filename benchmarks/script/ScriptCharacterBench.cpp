// Character loops over long texts: every character of a text of 100 KB,
// 1 MB and 10 MB is read and written, in a String variable, in an element
// of a String array and in an item of a string list. A character costs the
// same whatever the text's length, so ten times the text may take at most
// twelve times as long. Only the loop is timed: each run makes its text
// afresh (SetLength), then loops.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/rtl/Classes.h"
#include "script/ScriptStartup.h"
#include "script/fs_iinterpreter.h"

namespace {

// The program for a text of length bytes; target names the place
// (s, a[0] or sl[0]).
std::string CharacterLoop(long length, const std::string& target) {
  const std::string n = std::to_string(length);
  return "var s, t: String; a: array[0..0] of String; sl: TStringList; i: Integer;\n"
         "begin\n"
         "  sl := TStringList.Create;\n"
         "  SetLength(t, " + n + ");\n"
         "  s := t; a[0] := t; sl.Add(t); t := '';\n"
         "  for i := 1 to " + n + " do\n"
         "    if " + target + "[i] = ' ' then " + target + "[i] := 'x';\n"
         "  if " + target + "[" + n + "] <> 'x' then RaiseException('not written');\n"
         "  sl.Free;\n"
         "end.";
}

void RunLoop(benchmark::State& state, const char* target) {
  InitializeScript();
  TfsScript script(nullptr);
  script.LoadHostModules();
  script.Lines()->SetText(CharacterLoop(static_cast<long>(state.range(0)), target));
  if (!script.CompileSource()) {
    state.SkipWithError(script.ErrorText.c_str());
    return;
  }
  for (auto _ : state) script.RunMainBlock();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CharacterLoopVariable(benchmark::State& state) { RunLoop(state, "s"); }
void BM_CharacterLoopArrayElement(benchmark::State& state) { RunLoop(state, "a[0]"); }
void BM_CharacterLoopListItem(benchmark::State& state) { RunLoop(state, "sl[0]"); }

#define VXN_CHARACTER_BENCHMARK(Name)                                                            \
  BENCHMARK(Name)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->Arg(100000)->Arg( \
      1000000)->Arg(10000000)

VXN_CHARACTER_BENCHMARK(BM_CharacterLoopVariable);
VXN_CHARACTER_BENCHMARK(BM_CharacterLoopArrayElement);
VXN_CHARACTER_BENCHMARK(BM_CharacterLoopListItem);

}  // namespace
