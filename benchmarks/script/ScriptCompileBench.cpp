// Compile and free times of generated PascalScript programs: many statements
// (one per line) and many declarations. Compiling must grow with the length
// of the program, not with its square; freeing with the number of items.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/rtl/Classes.h"
#include "script/ScriptStartup.h"
#include "script/fs_iinterpreter.h"

namespace {

// Assignments, calls and if statements in turn, each on its own line.
std::string StatementsProgram(int count) {
  std::string text = "var x, y: Integer; s: String;\nbegin\n";
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i % 1000);
    switch (i % 3) {
      case 0: text += "  x := x + " + n + " * (y - 1);\n"; break;
      case 1: text += "  s := IntToStr(x) + 'a';\n"; break;
      default: text += "  if x > " + n + " then y := y + 1;\n"; break;
    }
  }
  return text + "end.";
}

// One declaration per line, of the standard types in turn.
std::string DeclarationsProgram(int count) {
  static const char* const types[] = {"Integer", "String", "Extended", "Boolean", "Variant"};
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "var v" + std::to_string(i) + ": " + types[i % 5] + ";\n";
  return text + "begin\nend.";
}

// One assignment of a flat chain of count operands on one line:
// 'ab' + 'ab' + ... or 1 + 1 + ....
std::string ChainProgram(int count, const char* operand, const char* type) {
  std::string text = std::string("var x: ") + type + ";\nbegin\n  x := " + operand;
  for (int i = 1; i < count; ++i) text.append(" + ").append(operand);
  return text + ";\nend.";
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times the compile (free = false) or the freeing of the compiled program.
void Measure(benchmark::State& state, const std::string& source, bool free) {
  InitializeScript();
  TfsScript script(nullptr);
  script.LoadHostModules();
  script.Lines()->SetText(source);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!script.CompileSource()) {
      state.SkipWithError(script.ErrorText.c_str());
      return;
    }
    if (free) start = std::chrono::steady_clock::now();
    script.ClearProgram();
    state.SetIterationTime(SecondsSince(start));
  }
}

void BM_CompileStatements(benchmark::State& state) {
  Measure(state, StatementsProgram(static_cast<int>(state.range(0))), false);
}
void BM_FreeStatements(benchmark::State& state) {
  Measure(state, StatementsProgram(static_cast<int>(state.range(0))), true);
}
void BM_CompileDeclarations(benchmark::State& state) {
  Measure(state, DeclarationsProgram(static_cast<int>(state.range(0))), false);
}
void BM_FreeDeclarations(benchmark::State& state) {
  Measure(state, DeclarationsProgram(static_cast<int>(state.range(0))), true);
}

void BM_CompileStringChain(benchmark::State& state) {
  Measure(state, ChainProgram(static_cast<int>(state.range(0)), "'ab'", "String"), false);
}
void BM_CompileIntegerChain(benchmark::State& state) {
  Measure(state, ChainProgram(static_cast<int>(state.range(0)), "1", "Integer"), false);
}

// Runs the string chain once compiled: the texts are joined in one pass.
void BM_RunStringChain(benchmark::State& state) {
  InitializeScript();
  TfsScript script(nullptr);
  script.LoadHostModules();
  script.Lines()->SetText(ChainProgram(static_cast<int>(state.range(0)), "'ab'", "String"));
  if (!script.CompileSource()) {
    state.SkipWithError(script.ErrorText.c_str());
    return;
  }
  for (auto _ : state) script.RunMainBlock();
}

// A report's size of script: a few declarations, a routine and a main block,
// compiled and freed again and again. The language's grammar is read at the
// first compile only.
void BM_CompileSmallScript(benchmark::State& state) {
  InitializeScript();
  TfsScript script(nullptr);
  script.LoadHostModules();
  script.Lines()->SetText(
      "var Total: Extended;\nfunction Twice(x: Integer): Integer;\nbegin\n  Result := x * 2;\nend;\n"
      "begin\n  Total := Twice(21) + 0.5;\n  if Total > 40 then Total := 0;\nend.");
  for (auto _ : state) {
    if (!script.CompileSource()) {
      state.SkipWithError(script.ErrorText.c_str());
      return;
    }
    script.ClearProgram();
  }
}
BENCHMARK(BM_CompileSmallScript)->Unit(benchmark::kMicrosecond)->Repetitions(5);

#define VXN_COMPILE_BENCHMARK(Name) \
  BENCHMARK(Name)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3)

VXN_COMPILE_BENCHMARK(BM_CompileStatements)->Arg(10000)->Arg(100000);
VXN_COMPILE_BENCHMARK(BM_FreeStatements)->Arg(100000);
VXN_COMPILE_BENCHMARK(BM_CompileDeclarations)->Arg(10000);
VXN_COMPILE_BENCHMARK(BM_FreeDeclarations)->Arg(10000);
// Ten times the operands may take at most twelve times as long.
VXN_COMPILE_BENCHMARK(BM_CompileStringChain)->Arg(100000)->Arg(1000000);
VXN_COMPILE_BENCHMARK(BM_CompileIntegerChain)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_RunStringChain)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->Arg(100000)->Arg(1000000);

}  // namespace
