// A script's run time, on three workloads that the Lua programs beside this
// file repeat for comparison (compare.sh runs both in one go): a loop with an
// if, an integer sum and a script function call per round; building a string
// by single characters; and recursive calls. Only the run is timed: the
// compile happens once, outside the measured loop.
#include <benchmark/benchmark.h>

#include "platform/rtl/Classes.h"
#include "script/ScriptStartup.h"
#include "script/fs_iinterpreter.h"

namespace {

// 1,000,000 rounds, locals only (loop.lua).
const char* const kLoop = R"(function Next(x: Integer): Integer;
begin
  Result := x + 1;
end;

procedure Work;
var i, sum, k: Integer;
begin
  sum := 0;
  k := 0;
  for i := 1 to 1000000 do
  begin
    if i mod 2 = 0 then sum := sum + i mod 7;
    k := Next(k);
  end;
end;

begin
  Work;
end.)";

// 200,000 appends of one character, the text emptied at 100 (strings.lua).
const char* const kStrings = R"(procedure Work;
var i: Integer; s: String;
begin
  s := '';
  for i := 1 to 200000 do
  begin
    s := s + 'x';
    if Length(s) >= 100 then s := '';
  end;
end;

begin
  Work;
end.)";

// Fibonacci(25) by naive recursion (fib.lua).
const char* const kFibonacci = R"(function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;

var r: Integer;
begin
  r := Fib(25);
  if r <> 75025 then RaiseException('wrong result');
end.)";

void RunProgram(benchmark::State& state, const char* source) {
  InitializeScript();
  TfsScript script(nullptr);
  script.LoadHostModules();
  script.Lines()->SetText(source);
  if (!script.CompileSource()) {
    state.SkipWithError(script.ErrorText.c_str());
    return;
  }
  for (auto _ : state) script.RunMainBlock();
}

void BM_PascalScriptLoop(benchmark::State& state) { RunProgram(state, kLoop); }
void BM_PascalScriptStrings(benchmark::State& state) { RunProgram(state, kStrings); }
void BM_PascalScriptFibonacci(benchmark::State& state) { RunProgram(state, kFibonacci); }

BENCHMARK(BM_PascalScriptLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_PascalScriptStrings)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_PascalScriptFibonacci)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace
