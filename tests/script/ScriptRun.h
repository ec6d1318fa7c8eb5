// Compiles and runs script source with the standard library and a Log
// procedure that collects what the script writes.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "script/fs_iinterpreter.h"

namespace scriptrun {

class Runner {
 public:
  Runner() : Script(std::make_unique<TfsScript>(nullptr)) {
    Script->LoadHostModules();
    // Declared like the host modules' items, so ClearProgram keeps it.
    Script->DeclaredBy = fsDeclaredByModules;
    Script->DeclareFunction("procedure Log(v: Variant)",
                            [this](TObject*, TClass, const std::string&, Variant& p) -> Variant {
                              if (!Output.empty()) Output += " ";
                              Output += VarToStr(VarArrayGet(p, {0}));
                              return Null();
                            });
    Script->DeclaredBy = fsDeclaredByScript;
  }

  // "ok" or "message at line:col".
  std::string Compile(const std::string& language, const std::string& source) {
    Script->SyntaxType = language;
    Script->Lines()->SetText(source);
    if (Script->CompileSource()) return "ok";
    return Script->ErrorText + " at " + Script->ErrorPosition;
  }

  // What the program logged, or the compile error, or "raised: message".
  // The previous program is cleared first (items declared like the host
  // modules' stay).
  std::string Run(const std::string& language, const std::string& source) {
    Output.clear();
    Script->ClearProgram();
    const std::string compiled = Compile(language, source);
    if (compiled != "ok") return compiled;
    try {
      Script->RunMainBlock();
    } catch (const Exception& e) {
      return Output + (Output.empty() ? "" : " ") + "raised: " + e.Message;
    }
    return Output;
  }

  // Declares a host function that stays when the program is cleared.
  void DeclareHostFunction(const char* syntax, TfsCallMethod callback) {
    Script->DeclaredBy = fsDeclaredByModules;
    Script->DeclareFunction(syntax, std::move(callback));
    Script->DeclaredBy = fsDeclaredByScript;
  }

  std::unique_ptr<TfsScript> Script;
  std::string Output;
};

// A host that stops the run from its run-line hook at the StopAt-th line
// announced, and counts every line announced.
struct StopAtLine {
  StopAtLine(TfsScript* script, int stopAt) : Script(script), StopAt(stopAt) {
    Script->OnRunLine = TfsRunLineEvent(this, &StopAtLine::OnRunLine);
  }
  void OnRunLine(TfsScript*, const std::string&, const std::string&) {
    if (++Lines == StopAt) Script->StopRunning();
  }
  TfsScript* Script;
  int StopAt;
  int Lines = 0;
};

// A host function Spin: true but at every 100000th call, so that a loop
// that asks it ends even when a stop is missed; rounds counts the calls.
inline void DeclareSpin(Runner& runner, int& rounds) {
  runner.DeclareHostFunction("function Spin: Boolean",
                             [&rounds](TObject*, TClass, const std::string&, Variant&) -> Variant {
                               return ++rounds % 100000 != 0;
                             });
}

// One program written in one of the languages.
struct LanguageProgram {
  const char* Language;
  const char* Source;
};

// Runs each program; each must log expected.
inline void ExpectEveryLanguageLogs(const std::string& expected,
                                    std::initializer_list<LanguageProgram> programs) {
  for (const LanguageProgram& p : programs)
    EXPECT_EQ(Runner().Run(p.Language, p.Source), expected) << p.Language;
}

// The value a PascalScript expression logs.
inline std::string Eval(const std::string& expression) {
  Runner r;
  return r.Run("PascalScript", "begin Log(" + expression + ") end.");
}

}  // namespace scriptrun
