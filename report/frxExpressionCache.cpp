#include "report/frxExpressionCache.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "report/frxRes.h"
#include "script/fs_iinterpreter.h"

namespace {

// Each compile declares its items under a declarer of its own, so that a
// failed one can be taken out whole. Host declarers are addresses or 0 and
// 1; these stay far below any address.
constexpr TfsDeclarer kFirstCompileDeclarer = 2;

}  // namespace

TfrxExpressionCache::TfrxExpressionCache(TfsScript* MainScript)
    : Script_(new TfsScript(nullptr)), MainScript_(MainScript) {
  Script_->ExtendedIdentChars = true;
}

TfrxExpressionCache::~TfrxExpressionCache() = default;

void TfrxExpressionCache::Clear() {
  Expressions_.clear();
  Script_->ClearProgram();
}

std::string TfrxExpressionCache::FunctionText(const std::string& Language, const std::string& Name,
                                              const std::string& Expr) {
  if (SameText(Language, "PascalScript")) return "function " + Name + ": Variant; begin Result := " + Expr + " end; begin end.";
  if (SameText(Language, "C++Script")) return "Variant " + Name + "() { return " + Expr + "; } {}";
  if (SameText(Language, "BasicScript")) return "function " + Name + "\r\nreturn " + Expr + "\r\nend function";
  if (SameText(Language, "JScript")) return "function " + Name + "() { return " + Expr + "; }";
  return std::string();
}

void TfrxExpressionCache::Calc(const std::string& Expr, std::string& ErrorText, Variant& Value, TfsScript* Script) {
  ErrorText.clear();
  Script_->ParentScript = Script;
  auto found = Expressions_.find(Expr);
  if (found == Expressions_.end()) {
    const UInt64 number = Counter_++;
    const std::string name = "fr3f" + IntToStr(static_cast<Int64>(number));
    Script_->SyntaxType = ScriptLanguage;
    const std::string text = FunctionText(ScriptLanguage, name, Expr);
    const std::string prefix = frxResources()->Lookup("clExprError") + " '" + Expr + "': ";
    if (text.empty()) {
      ErrorText = prefix + "no expressions in the script language \"" + ScriptLanguage + "\"";
      Value = Null();
      return;
    }
    const TfsDeclarer declarer = kFirstCompileDeclarer + static_cast<TfsDeclarer>(number);
    Script_->DeclaredBy = declarer;
    ScopeExit reset([this] { Script_->DeclaredBy = fsDeclaredByScript; });
    Script_->Lines()->SetText(text);
    if (!Script_->CompileSource()) {
      ErrorText = prefix + Script_->ErrorText;
      Value = Null();
      // Mended: what the failed compile declared goes, so that it cannot
      // clash with the next expression's function.
      Script_->RemoveItemsOfOwner(declarer);
      return;
    }
    TfsCustomVariable* function = Script_->LookupName(name);
    if (!function) {
      ErrorText = prefix + "the function " + name + " was not made";
      Value = Null();
      return;
    }
    found = Expressions_.emplace(Expr, function).first;
  }
  // Not the main program while the function runs, so that the routine the
  // main program is in stays its running local script for the macro
  // functions the expression calls.
  const bool wasMain = MainScript_ && MainScript_->IsMainProgram;
  if (MainScript_) MainScript_->IsMainProgram = false;
  ScopeExit restore([this, wasMain] {
    if (MainScript_) MainScript_->IsMainProgram = wasMain;
  });
  Value = found->second->GetValue();
}
