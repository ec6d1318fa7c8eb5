// The compiled expressions of a report: every expression text that is not
// a field, system variable or variable name becomes one generated script
// function, compiled once per preparing and kept under its text.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/rtl/Variants.h"

class TfsScript;
class TfsCustomVariable;

class TfrxExpressionCache {
 public:
  // MainScript is the report's script (not owned).
  explicit TfrxExpressionCache(TfsScript* MainScript);
  ~TfrxExpressionCache();

  // The language the generated functions are written in.
  std::string ScriptLanguage = "PascalScript";

  // Forgets every expression and the functions made for them.
  void Clear();
  // Evaluates Expr with the names of Script visible. On a compile error
  // ErrorText is set, Value is Null and nothing is kept.
  void Calc(const std::string& Expr, std::string& ErrorText, Variant& Value, TfsScript* Script);

  // The number of expressions kept.
  Integer Count() const { return static_cast<Integer>(Expressions_.size()); }
  TfsScript* ExpressionScript() const { return Script_.get(); }

  // The text of the function named Name that returns Expr, in Language;
  // empty for a language without a form.
  static std::string FunctionText(const std::string& Language, const std::string& Name, const std::string& Expr);

 private:
  // Mended: texts are told apart with their letter case, so "a+b" and
  // "A+B" (different names in a case-sensitive language) get two functions.
  std::map<std::string, TfsCustomVariable*> Expressions_;
  std::unique_ptr<TfsScript> Script_;
  TfsScript* MainScript_;
  // Mended: function numbers never repeat, so a failed compile cannot make
  // later functions collide with what it left behind.
  UInt64 Counter_ = 0;
};
