// The second half of TfsILParser: loading the intermediate program into the
// script's items, statements, expressions and designators, checking names,
// types and argument counts on the way.
#include <algorithm>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/ObjectHandles.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "script/TfsILParser.h"
#include "script/fs_iconst.h"
#include "script/fs_idisp.h"

namespace {

// Wraps a name in single quotes for error messages, so Foo becomes 'Foo'.
std::string Quoted(const std::string& name) { return "'" + name + "'"; }

// Every loader error goes through this throw; LoadProgramElement catches it and records the
// message, position and unit in the target script.
[[noreturn]] void Fail(const std::string& message) { throw Exception(message); }

// Builds the incompatible-types message from the display names of both sides, the target first and
// the value second.
[[noreturn]] void Incompatible(const TfsCustomVariable& target, const TfsCustomVariable& value) {
  Fail(fsMessageText(SIncompatibleTypes) + ": '" + target.TypeDisplayName() + "', '" + value.TypeDisplayName() + "'");
}

// Element names are the grammars' own ASCII words.
bool Is(const TfsXMLItem* item, const char* name) { return SameText(item->Name, name); }

// Node, ident, name and type elements carry their word in the "text" property rather than in child
// elements.
std::string TextOf(const TfsXMLItem* item) { return item->Prop("text"); }

// Children of a designator element after the node at index i: the argument
// expressions of that link.
bool IsArgument(const TfsXMLItem* item) { return Is(item, "expr"); }

// Declared ahead because this function and DesignatorMayCall call each other.
bool ExpressionMayCall(TfsExpressionNode* root);

// Whether reading d may run a script routine, a host method or an automation
// member: one of its links, or one that its index and argument expressions
// read.
bool DesignatorMayCall(const TfsDesignator& d) {
  // Each link is checked in order, and the walk stops at the first one that may run code.
  for (Integer k = 0; k < d.ItemCount(); ++k) {
    const TfsDesignatorItem* link = d.Links(k);
    TfsCustomVariable* r = link->Resolved;
    // A routine, a host method helper or an automation helper runs code whenever the link is read.
    if (dynamic_cast<TfsProcVariable*>(r) || dynamic_cast<TfsMethodHelper*>(r) || dynamic_cast<TfsOLEHelper*>(r))
      return true;
    // A link that resolves to another designator counts when anything inside that designator may
    // call.
    if (auto* nested = dynamic_cast<TfsDesignator*>(r); nested && DesignatorMayCall(*nested)) return true;
    for (Integer a = 0; a < link->ItemCount(); ++a) {
      TfsCustomVariable* argument = link->Arguments(a);
      // An argument that is not an expression is treated as a call, because there is no tree to
      // look into.
      if (!argument->IsKind(fsKindExpression) || ExpressionMayCall(static_cast<TfsExpression*>(argument)->Root()))
        return true;
    }
  }
  return false;
}

// A designator that ends in a character of a text property with a character
// callback (L[i][j], L.Strings[i][j] of a string list) reaches the
// character in the host's text: always when it is written, and when it is
// read where its index runs no code, so that the text stands as it was when
// the property was named.
void MarkCharacterAccess(TfsDesignator& d) {
  // Examples such as L[i][j] need at least two links: the property link, then the character link.
  const Integer n = d.ItemCount();
  // The last link must hold exactly one argument, the character index, and must resolve to the
  // string helper.
  if (n < 2 || d.Links(n - 1)->ItemCount() != 1 || !dynamic_cast<TfsStringHelper*>(d.Links(n - 1)->Resolved)) return;
  auto* property = dynamic_cast<TfsMethodHelper*>(d.Links(n - 2)->Resolved);
  // The link before it must be an indexed property whose helper has a character callback; any
  // other property keeps the usual string copy.
  if (!property || !property->IsIndexedAccess || !property->CharacterCallback) return;
  TfsCustomVariable* index = d.Links(n - 1)->Arguments(0);
  // Writes are always marked, so an assignment to L[i][j] changes the host's text and not a copy
  // of it.
  d.CharacterWrites = true;
  // Reads are marked only when the index is an expression that runs no code; a non-expression
  // index leaves reads unmarked.
  d.CharacterReads = index->IsKind(fsKindExpression) && !ExpressionMayCall(static_cast<TfsExpression*>(index)->Root());
}

// The tree is walked with a list of its own: a chain of operands may be as
// long as the source.
bool ExpressionMayCall(TfsExpressionNode* root) {
  // An explicit stack replaces recursion, so a long left-leaning chain such as a+b+c+... cannot
  // exhaust the call stack.
  std::vector<TfsExpressionNode*> pending{root};
  while (!pending.empty()) {
    TfsExpressionNode* node = pending.back();
    pending.pop_back();
    // Leaf nodes push null children, which are skipped here.
    if (!node) continue;
    if (const TfsDesignatorNode* read = fsAsDesignatorNode(node)) {
      // A designator node decides on its own designator, and its tree children are not walked.
      if (read->Designator() && DesignatorMayCall(*read->Designator())) return true;
      continue;
    }
    // A set node is counted as a call without looking at its values.
    if (dynamic_cast<TfsSetNode*>(node)) return true;
    pending.push_back(node->Left());
    pending.push_back(node->Right());
  }
  return false;
}

// A literal of the intermediate program: a quoted string, an integer (64-bit
// when it does not fit 32 bits, read exactly), or a floating number.
Variant ParseLiteral(const std::string& text) {
  // A quoted literal loses its first and last characters, so 'abc' gives abc; a lone quote gives
  // an empty string.
  if (!text.empty() && text[0] == '\'')
    return Variant(text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string());
  Int64 n = 0;
  // Integers are tried before floats so that large whole numbers keep every digit instead of being
  // rounded through a double.
  if (TryStrToInt64(text, n)) {
    // 42 fits and becomes a 32-bit Integer; 3000000000 is above INT32_MAX and stays an Int64.
    if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<Integer>(n);
    return n;
  }
  double d = 0;
  Integer code = 0;
  // Val leaves a nonzero code when the text is not a valid number, and that is reported as an
  // error.
  Val(text, d, code);
  if (code != 0) Fail("Invalid number '" + text + "'");
  return d;
}

// Operators that take two operands, and those that take one.
bool IsBinary(TfsOperatorCode code) {
  // Relies on the operator codes from opGreat through opShr being contiguous in the enumeration.
  return (code >= opGreat && code <= opShr) || code == opIn || code == opIs;
}
bool IsUnary(TfsOperatorCode code) { return code == opNot || code == opUnMinus; }

// An operator without its operand (a failed loop round of the grammar can
// leave one in the program) is a syntax error, never a node that reads
// nothing at run time.
std::string MissingOperand(const TfsExpressionNode* root) {
  // A missing root has no position to report; "?" tells BuildExpression to fail without moving
  // ErrorPosition.
  if (!root) return "?";
  std::vector<const TfsExpressionNode*> work{root};
  while (!work.empty()) {
    const TfsExpressionNode* node = work.back();
    work.pop_back();
    if (const TfsOperatorNode* op = fsAsOperator(node)) {
      // Bracket and opNone operators should not remain after Finalise, so any of them left in the
      // tree counts as a missing operand too.
      const bool bad = (IsBinary(op->Code) && (!op->Left() || !op->Right())) ||
                       (IsUnary(op->Code) && !op->Left()) || op->Code == opLeftBracket ||
                       op->Code == opNone || op->Code == opRightBracket;
      // The first bad operator found is reported at its own position, or "?" when it has none.
      if (bad) return op->SourcePosition.empty() ? "?" : op->SourcePosition;
    }
    if (node->Left()) work.push_back(node->Left());
    if (node->Right()) work.push_back(node->Right());
  }
  // An empty result means the tree is complete.
  return {};
}

}  // namespace

// ErrorPosition is moved only by elements that carry a position, so an error raised inside an
// element without one is reported at the last position seen.
std::string TfsILParser::SetPosition(const TfsXMLItem* element) {
  std::string pos = element->Prop("pos");
  if (!pos.empty()) ErrorPosition = pos;
  return pos;
}

// Each statement is created with its source position and unit, appended to the list it belongs to,
// and registered as a code line for that unit and position.
template <typename T>
T* TfsILParser::NewStatement(TfsXMLItem* element, TfsScript* script, TfsStatement* list) {
  const std::string pos = element->Prop("pos");
  auto* st = new T(script, pos, CurrentUnit);
  list->Add(st);
  TargetScript->RecordCodeLine(CurrentUnit, pos);
  return st;
}

// ---------------------------------------------------------------------------
// Blocks and declarations

void TfsILParser::LoadIntermediateProgram() {
  // The with stack, the error unit and the current unit are reset so that a second load does not
  // inherit state from an earlier one.
  ActiveWiths.clear();
  TargetScript->ErrorUnitName.clear();
  CurrentUnit.clear();
  // The program's type mappings are found before its elements are used up.
  FProgramTypes = TypesOf(ProgramDoc->Root());
  // Marked as known so LookupType does not search the root again.
  FProgramTypesKnown = true;
  // Consuming mode makes DispatchEach free each top-level child once it has been loaded; the
  // ScopeExit turns the mode off again even when loading throws.
  FConsuming = true;
  ScopeExit done([this] { FConsuming = false; });
  LoadProgramElement(ProgramDoc->Root());
}

// Calls dispatch on each child of element in order, and in consuming mode also frees the children
// as it goes.
template <typename TDispatch>
void TfsILParser::DispatchEach(TfsXMLItem* element, TDispatch dispatch) {
  // Outside a consuming load the document stays whole and the children are only visited.
  if (!FConsuming) {
    for (Integer i = 0; i < element->Count(); ++i) dispatch(element->Items(i));
    return;
  }
  // Each child is freed once its code is made, so that the program's
  // document and the code it becomes are not held whole together; the type
  // mappings stay for the statements after them.
  std::vector<TfsXMLItem*> children = element->TakeChildren();
  size_t next = 0;
  // If a dispatch throws, next still points at the child that failed, so that child and every
  // later one are freed here.
  ScopeExit freeRest([&children, &next] {
    for (size_t i = next; i < children.size(); ++i) TfsXMLItem::Delete(children[i]);
  });
  for (; next < children.size(); ++next) {
    TfsXMLItem* child = children[next];
    dispatch(child);
    // Types elements go back under their parent instead of being freed, because FBlockTypes,
    // FProgramTypes and the FTypeTables keys hold pointers to them.
    if (Is(child, "types")) {
      element->AddItem(child);
    } else {
      TfsXMLItem::Delete(child);
    }
  }
}

// Only the first types child of root counts, and a null root yields none.
const TfsXMLItem* TfsILParser::TypesOf(const TfsXMLItem* root) {
  if (!root) return nullptr;
  for (Integer i = 0; i < root->Count(); ++i)
    if (Is(root->Items(i), "types")) return root->Items(i);
  return nullptr;
}

// Each types element gets a lowercase name-to-type table, built on its first lookup and keyed by
// the element's address; try_emplace keeps the first mapping when a name is repeated.
const std::string* TfsILParser::MappedType(const TfsXMLItem* types, const std::string& name) {
  if (!types) return nullptr;
  auto [table, added] = FTypeTables.try_emplace(types);
  if (added)
    for (Integer i = 0; i < types->Count(); ++i)
      table->second.try_emplace(AnsiLowerCase(types->Items(i)->Name), types->Items(i)->Prop("type"));
  // Lookup ignores case: a mapping for "int" also answers "INT".
  auto at = table->second.find(AnsiLowerCase(name));
  return at == table->second.end() ? nullptr : &at->second;
}

// Load errors end here and are not rethrown: the message, position and unit become the script's
// error state.
void TfsILParser::LoadProgramElement(TfsXMLItem* program) {
  try {
    LoadBlock(program, TargetScript);
    // A successful load leaves no error position behind.
    TargetScript->ErrorPosition.clear();
  } catch (const Exception& e) {
    TargetScript->ErrorText = e.Message;
    TargetScript->ErrorPosition = ErrorPosition;
    TargetScript->ErrorUnitName = CurrentUnit;
  }
}

void TfsILParser::LoadBlock(TfsXMLItem* element, TfsScript* script) {
  // The root and block types of the enclosing block come back on exit, so a routine body or a used
  // unit does not leave its own mappings for the statements after it.
  ScopeExit restore([this, root = CurrentRoot, types = FBlockTypes] {
    CurrentRoot = root;
    FBlockTypes = types;
  });
  CurrentRoot = element;
  FBlockTypes = TypesOf(element);
  // DeclareRoutines reads the whole block before DispatchEach can free any of its children.
  DeclareRoutines(element, script);
  // Top-level statements of a block go into the main block of the script given, which is the
  // routine's local script for a routine body.
  DispatchEach(element, [&](TfsXMLItem* child) { Dispatch(child, script, script->MainBlock.get()); });
}

// Routines are declared before anything else is loaded, so calls may come
// before the routine's text.
void TfsILParser::DeclareRoutines(TfsXMLItem* element, TfsScript* script) {
  // Only direct children and children of compound statements are searched; a routine nested inside
  // any other statement is not declared here.
  for (Integer i = 0; i < element->Count(); ++i) {
    TfsXMLItem* child = element->Items(i);
    if (Is(child, "procedure") || Is(child, "function"))
      DeclareRoutine(child, script);
    else if (Is(child, "compoundstmt"))
      DeclareRoutines(child, script);
  }
}

std::pair<std::string, TfsVarType> TfsILParser::LookupType(const std::string& typeText,
                                                           TfsScript* script) {
  // Covers calls made before LoadIntermediateProgram has read the program's mappings.
  if (!FProgramTypesKnown) {
    FProgramTypes = TypesOf(ProgramDoc->Root());
    FProgramTypesKnown = true;
  }
  std::string name = typeText;
  // Mappings are searched from the current block, then the program, then the grammar, so a block's
  // mapping of "int" wins over the program's.
  const std::string* mapped = MappedType(FBlockTypes, name);
  if (!mapped) mapped = MappedType(FProgramTypes, name);
  if (!mapped) mapped = MappedType(FGrammarTypes, name);
  if (mapped) name = *mapped;
  // The type code comes from the mapped name, and a class type must be a registered class; the
  // error names the type as written in the source.
  const TfsVarType code = script->TypeCodeOf(name);
  if (code == fvtClass && !script->FindClass(name)) Fail(fsMessageText(SUnknownType) + Quoted(typeText));
  return {name, code};
}

void TfsILParser::DeclareRoutine(TfsXMLItem* element, TfsScript* script) {
  // Errors in the routine's header are reported at the routine's position.
  SetPosition(element);
  // A function without a type child returns a Variant.
  std::string name, typeText = "Variant";
  bool hasResult = false;
  if (Is(element, "procedure")) {
    // A procedure's name is the text of its first child.
    if (element->Count() > 0) name = TextOf(element->Items(0));
  } else {
    hasResult = true;
    for (Integer i = 0; i < element->Count(); ++i) {
      TfsXMLItem* child = element->Items(i);
      // The first name child gives the name, and the last type child gives the result type.
      if (Is(child, "name") && name.empty()) name = TextOf(child);
      if (Is(child, "type")) typeText = TextOf(child);
    }
    // A function declared as returning void is loaded as a routine without a result.
    if (SameText(typeText, "void")) hasResult = false;
  }
  // Only the script's own names count, so a routine may shadow a name from an outer scope.
  if (script->LookupLocalName(name)) Fail(fsMessageText(SIdRedeclared) + Quoted(name));
  const auto [typeName, typeCode] =
      hasResult ? LookupType(typeText, script) : std::pair<std::string, TfsVarType>{"", fvtVariant};
  // The routine is registered before its parameters are read; the parameters go into its
  // LocalScript.
  auto* routine = new TfsProcVariable(name, hasResult, script, typeName, typeCode);
  routine->SourcePosition = element->Prop("pos");
  routine->SourceUnit = CurrentUnit;
  script->AddItem(name, routine);

  for (Integer i = 0; i < element->Count(); ++i) {
    TfsXMLItem* params = element->Items(i);
    if (!Is(params, "parameters")) continue;
    // A varparams marker makes only the next var group by reference.
    bool nextByRef = false;
    for (Integer j = 0; j < params->Count(); ++j) {
      TfsXMLItem* group = params->Items(j);
      if (Is(group, "varparams")) {
        nextByRef = true;
        continue;
      }
      if (!Is(group, "var")) continue;
      bool byRef = nextByRef;
      nextByRef = false;
      const VarShape shape = ShapeOf(group);
      for (Integer k = 0; k < group->Count(); ++k) {
        TfsXMLItem* item = group->Items(k);
        // A varparam child makes every name after it in the same group by reference.
        if (Is(item, "varparam")) byRef = true;
        if (!Is(item, "ident")) continue;
        SetPosition(item);
        const std::string paramName = TextOf(item);
        // Checking the routine's local scope rejects two parameters with the same name.
        if (routine->LocalScript->LookupLocalName(paramName))
          Fail(fsMessageText(SIdRedeclared) + Quoted(paramName));
        // With isParam true, MakeVariable builds a TfsParamItem that is added to no scope, so
        // AddParam is what holds it.
        auto* param = static_cast<TfsParamItem*>(
            MakeVariable(group, shape, k, routine->LocalScript, nullptr, true, byRef));
        routine->AddParam(param);
      }
    }
  }
}

// Where the type stands decides which array and init children belong to a
// name: names first, they apply to every name; type first, only those
// between the name and the next. Read once per element, so a declaration of
// many names costs no search per name.
TfsILParser::VarShape TfsILParser::ShapeOf(TfsXMLItem* element) {
  // ShapeOf walks the element once and records the type text, whether the type comes first, and,
  // in the names-first case, the first array and init children shared by all names.
  VarShape shape;
  shape.TypeText = "Variant";
  for (Integer i = 0; i < element->Count(); ++i) {
    TfsXMLItem* child = element->Items(i);
    if (Is(child, "type")) {
      shape.TypeText = TextOf(child);
      // TypeFirst is set only when the type is the element's very first child.
      shape.TypeFirst = i == 0;
      break;
    }
  }
  // In the type-first case the array and init children are found per name by MakeVariable instead.
  if (shape.TypeFirst) return shape;
  for (Integer i = 0; i < element->Count(); ++i) {
    TfsXMLItem* child = element->Items(i);
    if (Is(child, "array") && !shape.Array) shape.Array = child;
    if (Is(child, "init") && !shape.Init) shape.Init = child;
  }
  return shape;
}

// MakeVariable creates one variable or parameter for the name at nameIndex, giving it its type's
// starting value, an optional array shape and an optional initial value or default.
TfsCustomVariable* TfsILParser::MakeVariable(TfsXMLItem* element, const VarShape& shape,
                                             Integer nameIndex, TfsScript* script,
                                             TfsStatement* list, bool isParam, bool byReference) {
  TfsXMLItem* nameItem = element->Items(nameIndex);
  const std::string name = TextOf(nameItem);
  TfsXMLItem* arrayItem = shape.Array;
  TfsXMLItem* initItem = shape.Init;
  if (shape.TypeFirst) {
    // The scan stops at the next ident, so for (type, a, array, b, init) a gets the array and b
    // gets the init.
    for (Integer i = nameIndex + 1; i < element->Count(); ++i) {
      TfsXMLItem* child = element->Items(i);
      if (Is(child, "ident")) break;
      if (Is(child, "array") && !arrayItem) arrayItem = child;
      if (Is(child, "init") && !initItem) initItem = child;
    }
  }
  auto [typeName, typeCode] = LookupType(shape.TypeText, script);
  Variant initial;
  // Each variable starts with a value of its type: false, an empty string, 0 (also used for an
  // object reference), or Null for everything else.
  switch (typeCode) {
    case fvtBool: initial = false; break;
    case fvtChar:
    case fvtString: initial = std::string(); break;
    case fvtInt:
    case fvtFloat:
    case fvtClass: initial = 0; break;
    default: initial = Null(); break;
  }
  TfsArrayHelper* helper = nullptr;
  if (arrayItem) {
    std::vector<Integer> bounds;
    // Each dim child gives one dimension; children of the array element that are not dim are
    // ignored.
    for (Integer i = 0; i < arrayItem->Count(); ++i) {
      TfsXMLItem* dim = arrayItem->Items(i);
      if (!Is(dim, "dim")) continue;
      SetPosition(dim);
      std::vector<Integer> values;
      for (Integer j = 0; j < dim->Count(); ++j)
        if (Is(dim->Items(j), "expr")) values.push_back(BuildExpression(dim->Items(j), script)->GetValue().AsInteger());
      // A single value N means 0..N-1, so [5] gives 0..4; two values are the low and high bounds,
      // and any further values are ignored.
      if (values.size() == 1) {
        bounds.push_back(0);
        bounds.push_back(values[0] - 1);
      } else if (values.size() >= 2) {
        bounds.push_back(values[0]);
        bounds.push_back(values[1]);
      }
    }
    // An array element without usable dims gets a single element, 0..0.
    if (bounds.empty()) bounds = {0, 0};
    // Six bounds are three dimensions; more than that are rejected.
    if (bounds.size() > 6) Fail(fsMessageText(SArrayRequired));
    // A declaration may not ask for more memory than a script can sensibly
    // use (a typo such as 1..100000000 would otherwise take gigabytes).
    Int64 elements = 1;
    for (size_t d = 0; d + 1 < bounds.size(); d += 2) {
      // A dimension whose high bound is below its low one counts as empty; for 1..10 and 0..4 the
      // count is 10 * 5 = 50, checked after each dimension.
      elements *= std::max<Int64>(0, Int64{bounds[d + 1]} - bounds[d] + 1);
      if (elements > fsMaxArrayElements) Fail("Array is too large");
    }
    fsCheckArrayElements(elements);
    // The bounds are passed as low/high pairs, and the elements are Variants.
    initial = VarArrayCreate(bounds.data(), static_cast<int>(bounds.size()), varVariant);
    // The helper has one Integer index per dimension and is registered in the script under an
    // empty name; the variable reaches it through LinkedItem.
    helper = new TfsArrayHelper("", typeName, typeCode);
    for (size_t d = 0; d < bounds.size() / 2; ++d)
      helper->Add(new TfsParamItem("", false, false, "Integer", fvtInt));
    script->AddItem("", helper);
    // fvtArray makes ResolveLinks follow LinkedItem when the variable is indexed.
    typeCode = fvtArray;
  }
  TfsCustomVariable* item;
  if (isParam)
    item = new TfsParamItem(name, byReference, initItem != nullptr, typeName, typeCode);
  else if (typeCode == fvtChar || typeCode == fvtString)
    item = new TfsStringVariable(name, typeName, typeCode);
  else
    item = new TfsVariable(name, typeName, typeCode);
  item->LinkedItem = helper;
  // SetValue runs after LinkedItem is set, so an array variable starts out holding its created
  // array.
  item->SetValue(initial);
  item->SourcePosition = nameItem->Prop("pos");
  item->SourceUnit = CurrentUnit;
  if (isParam) {
    // A parameter belongs to no scope yet, so the unique_ptr frees it if its default expression
    // fails.
    std::unique_ptr<TfsCustomVariable> owned(item);
    if (initItem && initItem->Count() > 0) {
      SetPosition(initItem);
      auto value = BuildExpression(initItem->Items(0), script);
      // The default value is type-checked and evaluated once here, then becomes both the stored
      // default and the current value; CheckArguments fills omitted arguments from it.
      if (!fsExprCompatible(*item, *value, script)) Incompatible(*item, *value);
      auto* param = static_cast<TfsParamItem*>(item);
      param->DefaultValue = value->GetValue();
      param->SetValue(param->DefaultValue);
    }
    return owned.release();
  }
  // A variable is registered under its name before its initializer is built, so the initializer
  // can refer to the variable itself.
  script->AddItem(name, item);
  // An initializer becomes an assignment statement at this point in the list; with no list, none
  // is added.
  if (initItem && initItem->Count() > 0 && list) {
    SetPosition(initItem);
    auto value = BuildExpression(initItem->Items(0), script);
    if (!fsExprCompatible(*item, *value, script)) Incompatible(*item, *value);
    // The target is a one-link designator naming the new variable, positioned at the name.
    auto target = std::make_unique<TfsDesignator>(script);
    target->AddLink(item, item->SourcePosition);
    target->Finalise();
    auto* st = NewStatement<TfsAssignmentStmt>(initItem, script, list);
    st->SetParts(TfsDesignator::Specialise(std::move(target)), std::move(value));
  }
  return item;
}

// ---------------------------------------------------------------------------
// Statements

void TfsILParser::DispatchChildren(TfsXMLItem* element, TfsScript* script, TfsStatement* list) {
  DispatchEach(element, [&](TfsXMLItem* child) { Dispatch(child, script, list); });
}

// Dispatch turns one statement or declaration element into code appended to list; element names it
// does not know are skipped.
void TfsILParser::Dispatch(TfsXMLItem* element, TfsScript* script, TfsStatement* list) {
  SetPosition(element);
  // Element names compare in lower case, so the grammars may spell them in either case.
  const std::string name = LowerCase(element->Name);  // the grammars' ASCII words
  if (name == "assignstmt") {
    DispatchAssignment(element, script, list);
  } else if (name == "callstmt") {
    // A call element without children adds no statement.
    if (element->Count() == 0) return;
    auto* st = NewStatement<TfsCallStmt>(element, script, list);
    st->CallDesignator = BuildDesignator(element->Items(0), script);
    // A second child gives the statement a step sign, which requires the target to be writable.
    if (element->Count() > 1) {
      st->StepSign = TextOf(element->Items(1));
      // The position goes back to the statement's start, since building the designator moved it.
      SetPosition(element);
      if (st->CallDesignator->ReadOnly) Fail(fsMessageText(SLeftCantAssigned));
    }
  } else if (name == "ifstmt") {
    if (element->Count() == 0) return;
    auto* st = NewStatement<TfsIfStmt>(element, script, list);
    st->Test = BuildExpression(element->Items(0), script);
    for (Integer i = 1; i < element->Count(); ++i) {
      TfsXMLItem* part = element->Items(i);
      // Then statements go into the if statement itself, else statements into its ElsePart.
      if (Is(part, "thenstmt")) DispatchChildren(part, script, st);
      if (Is(part, "elsestmt")) DispatchChildren(part, script, st->ElsePart.get());
    }
  } else if (name == "casestmt") {
    if (element->Count() == 0) return;
    auto* st = NewStatement<TfsCaseStmt>(element, script, list);
    st->Selector = BuildExpression(element->Items(0), script);
    for (Integer i = 1; i < element->Count(); ++i) {
      TfsXMLItem* child = element->Items(i);
      if (Is(child, "caseselector")) {
        // A selector needs its labels and a statement; one with fewer than two children is
        // skipped.
        if (child->Count() < 2) continue;
        SetPosition(child);
        auto* selector = new TfsCaseSelector(script, child->Prop("pos"), CurrentUnit);
        st->Add(selector);
        selector->Labels = BuildSet(child->Items(0), script);
        Dispatch(child->Items(1), script, selector);
      } else if (i == element->Count() - 1) {
        Dispatch(child, script, st->ElsePart.get());
      }
    }
  } else if (name == "forstmt" || name == "vbforstmt") {
    DispatchFor(element, script, list);
  } else if (name == "cppforstmt") {
    // The four parts come in a fixed order: init, test, next and body.
    if (element->Count() < 4) Fail("Statement expected");
    auto* st = NewStatement<TfsCppForStmt>(element, script, list);
    Dispatch(element->Items(0), script, st->InitPart.get());
    st->Test = BuildExpression(element->Items(1), script);
    Dispatch(element->Items(2), script, st->NextPart.get());
    Dispatch(element->Items(3), script, st);
  } else if (name == "whilestmt") {
    if (element->Count() == 0) return;
    auto* st = NewStatement<TfsWhileStmt>(element, script, list);
    st->Test = BuildExpression(element->Items(0), script);
    // Every child after the test is part of the loop body.
    for (Integer i = 1; i < element->Count(); ++i) Dispatch(element->Items(i), script, st);
  } else if (name == "repeatstmt") {
    Integer last = element->Count() - 1;
    if (last < 0) return;
    auto* st = NewStatement<TfsRepeatStmt>(element, script, list);
    // A trailing inverse marker sets WhileForm and is not dispatched as a statement.
    if (Is(element->Items(last), "inverse")) {
      st->WhileForm = true;
      --last;
    }
    if (last < 0) Fail("Expression expected");
    // For children (s1, s2, expr, inverse) last ends at 2: s1 and s2 form the body and expr is the
    // test.
    for (Integer i = 0; i < last; ++i) Dispatch(element->Items(i), script, st);
    st->Test = BuildExpression(element->Items(last), script);
  } else if (name == "trystmt") {
    auto* st = NewStatement<TfsTryStmt>(element, script, list);
    for (Integer i = 0; i < element->Count(); ++i) {
      TfsXMLItem* child = element->Items(i);
      // Except and finally parts both go into HandlerPart, and CatchForm records which one it was;
      // every other child belongs to the protected block.
      if (Is(child, "exceptstmt")) {
        st->CatchForm = true;
        DispatchChildren(child, script, st->HandlerPart.get());
      } else if (Is(child, "finallystmt")) {
        DispatchChildren(child, script, st->HandlerPart.get());
      } else {
        Dispatch(child, script, st);
      }
    }
  } else if (name == "break") {
    NewStatement<TfsBreakStmt>(element, script, list);
  } else if (name == "continue") {
    NewStatement<TfsContinueStmt>(element, script, list);
  } else if (name == "exit") {
    NewStatement<TfsExitStmt>(element, script, list);
  } else if (name == "return") {
    if (element->Count() > 0) {
      // Result := expression, then exit.
      TfsXMLItem assign;
      assign.Name = "assignstmt";
      assign.Text = element->Text;
      TfsXMLItem* dsgn = assign.Add();
      dsgn->Name = "dsgn";
      dsgn->Text = element->Items(0)->Text;
      TfsXMLItem* node = dsgn->Add();
      node->Name = "node";
      // The position is escaped because it is placed inside the node's attribute text.
      node->Text = "text=\"Result\" pos=\"" + EscapeScriptXml(element->Items(0)->Prop("pos")) + "\"";
      assign.Add()->CopyFrom(*element->Items(0));
      DispatchAssignment(&assign, script, list);
    }
    // The exit statement is added after any assignment to Result.
    NewStatement<TfsExitStmt>(element, script, list);
  } else if (name == "with") {
    DispatchWith(element, script, list);
  } else if (name == "delete") {
    if (element->Count() == 0) return;
    auto* st = NewStatement<TfsCallStmt>(element, script, list);
    // Delete mode makes FinishDesignator append TObject's Free member to the designator.
    st->CallDesignator = BuildDesignator(element->Items(0), script, dmDelete);
  } else if (name == "compoundstmt") {
    DispatchChildren(element, script, list);
  } else if (name == "uses") {
    DispatchUses(element, script);
  } else if (name == "var") {
    // ShapeOf is read once, then every ident child of the declaration becomes a variable.
    const VarShape shape = ShapeOf(element);
    for (Integer i = 0; i < element->Count(); ++i) {
      TfsXMLItem* child = element->Items(i);
      if (!Is(child, "ident")) continue;
      SetPosition(child);
      const std::string varName = TextOf(child);
      if (script->LookupLocalName(varName)) Fail(fsMessageText(SIdRedeclared) + Quoted(varName));
      MakeVariable(element, shape, i, script, list, false, false);
    }
  } else if (name == "const") {
    // A constant needs a name and a value expression; an element with fewer children declares
    // nothing.
    if (element->Count() < 2) return;
    const std::string constName = TextOf(element->Items(0));
    if (script->LookupLocalName(constName)) Fail(fsMessageText(SIdRedeclared) + Quoted(constName));
    auto e = BuildExpression(element->Items(1), script);
    // Mended: the value is worked out before the constant is made; a value
    // that raised (1 div 0) left the constant behind, owned by nothing.
    const Variant value = e->GetValue();
    // The constant takes the expression's type and is read-only, so assignments to it fail with
    // SLeftCantAssigned.
    auto* c = new TfsVariable(constName, e->TypeName, e->TypeCode);
    c->Value = value;
    c->ReadOnly = true;
    c->SourcePosition = element->Prop("pos");
    c->SourceUnit = CurrentUnit;
    script->AddItem(constName, c);
  } else if (name == "procedure" || name == "function") {
    std::string routineName;
    for (Integer i = 0; i < element->Count(); ++i) {
      TfsXMLItem* child = element->Items(i);
      // A procedure's name is its first child, and a function's is its first name child, matching
      // DeclareRoutine.
      if (name == "procedure" ? i == 0 : Is(child, "name")) {
        routineName = TextOf(child);
        break;
      }
    }
    auto* routine = dynamic_cast<TfsProcVariable*>(script->LookupLocalName(routineName));
    // A routine must already have been declared by DeclareRoutines; one nested where that search
    // does not reach is reported as undeclared.
    if (!routine) Fail(fsMessageText(SIdUndeclared) + Quoted(routineName));
    // The body is loaded into the routine's own local script, so its declarations stay local.
    LoadBlock(element, routine->LocalScript);
  }
}

void TfsILParser::DispatchAssignment(TfsXMLItem* element, TfsScript* script, TfsStatement* list) {
  // An assignment needs a target and a value expression.
  if (element->Count() < 2) Fail("Expression expected");
  auto target = BuildDesignator(element->Items(0), script);
  Integer next = 1;
  std::string modificator;
  // An optional modificator child between the target and the value holds a compound operator.
  if (Is(element->Items(1), "modificator")) {
    modificator = TextOf(element->Items(1));
    next = 2;
  }
  if (next >= element->Count()) Fail("Expression expected");
  auto value = BuildExpression(element->Items(next), script);
  // Checks are reported at the statement's start rather than at the last expression item.
  SetPosition(element);
  if (target->ReadOnly) Fail(fsMessageText(SLeftCantAssigned));
  if (!fsExprCompatible(*target, *value, script)) Incompatible(*target, *value);
  if (modificator.empty()) {
    // When no modificator is written, the value expression is asked for one against the target; a
    // single space means none.
    const std::string m = value->CompoundAssignment(*target);
    if (m != " ") modificator = m;
  }
  TfsAssignmentStmt* st;
  // The modificator picks the statement class, and any other modificator text gives a plain
  // assignment.
  if (modificator == "+")
    st = NewStatement<TfsAssignPlusStmt>(element, script, list);
  else if (modificator == "-")
    st = NewStatement<TfsAssignMinusStmt>(element, script, list);
  else if (modificator == "*")
    st = NewStatement<TfsAssignMulStmt>(element, script, list);
  else if (modificator == "/")
    st = NewStatement<TfsAssignDivStmt>(element, script, list);
  else
    st = NewStatement<TfsAssignmentStmt>(element, script, list);
  st->SetParts(std::move(target), std::move(value));
}

void TfsILParser::DispatchFor(TfsXMLItem* element, TfsScript* script, TfsStatement* list) {
  // vbforstmt is the Basic form, with an optional step; the other form may count down with downto.
  const bool basic = Is(element, "vbforstmt");
  if (element->Count() < 3) Fail("Expression expected");
  SetPosition(element->Items(0));
  const std::string varName = TextOf(element->Items(0));
  // The loop variable is searched through all visible scopes.
  TfsCustomVariable* variable = script->LookupName(varName);
  if (!variable && !RequireDeclarations) {
    // An undeclared loop variable is created as a Variant in the top-level script, not in the
    // current routine.
    variable = new TfsVariable(varName, "Variant", fvtVariant);
    TargetScript->AddItem(varName, variable);
  }
  if (!variable) Fail(fsMessageText(SIdUndeclared) + Quoted(varName));
  // Only a plain variable of Integer, Float or Variant type can be a loop variable.
  if (!dynamic_cast<TfsVariable*>(variable) ||
      (variable->TypeCode != fvtInt && variable->TypeCode != fvtFloat &&
       variable->TypeCode != fvtVariant))
    Fail(fsMessageText(SForError));
  auto check = [&](const TfsExpression& e) {
    if (!fsExprCompatible(*variable, e, script)) Incompatible(*variable, e);
  };
  Integer i = 1;
  // nextExpr skips children up to the next expression, and in the Pascal form stops at downto so
  // the direction marker is not skipped; it returns null when no expression is left.
  auto nextExpr = [&]() -> std::unique_ptr<TfsExpression> {
    while (i < element->Count() && !Is(element->Items(i), "expr")) {
      if (!basic && Is(element->Items(i), "downto")) break;
      ++i;
    }
    if (i >= element->Count() || !Is(element->Items(i), "expr")) return nullptr;
    auto e = BuildExpression(element->Items(i++), script);
    check(*e);
    return e;
  };
  auto start = nextExpr();
  if (!start) Fail("Expression expected");
  bool down = false;
  // downto may stand only between the start and the limit.
  if (!basic && i < element->Count() && Is(element->Items(i), "downto")) {
    down = true;
    ++i;
  }
  auto limit = nextExpr();
  if (!limit) Fail("Expression expected");
  TfsStatement* body;
  if (basic) {
    auto* st = NewStatement<TfsVbForStmt>(element, script, list);
    st->LoopVariable = variable;
    st->StartExpr = std::move(start);
    st->LimitExpr = std::move(limit);
    // The Basic form takes an optional step expression directly after the limit.
    if (i < element->Count() && Is(element->Items(i), "expr")) st->StepExpr = nextExpr();
    body = st;
  } else {
    auto* st = NewStatement<TfsForStmt>(element, script, list);
    st->LoopVariable = variable;
    st->StartExpr = std::move(start);
    st->LimitExpr = std::move(limit);
    st->CountsDown = down;
    body = st;
  }
  // Every child after the loop header is part of the body.
  for (; i < element->Count(); ++i) Dispatch(element->Items(i), script, body);
}

void TfsILParser::DispatchWith(TfsXMLItem* element, TfsScript* script, TfsStatement* list) {
  const size_t pushed = ActiveWiths.size();
  // Pop shrinks ActiveWiths back on every exit, including a throw, so with names never leak out of
  // this statement.
  struct Pop {
    std::vector<std::string>& Withs;
    size_t Size;
    ~Pop() { Withs.resize(Size); }
  } pop{ActiveWiths, pushed};
  // Every child but the last is an object to open; the last is the body.
  for (Integer i = 0; i + 1 < element->Count(); ++i) {
    auto d = BuildDesignator(element->Items(i), script);
    SetPosition(element->Items(i));
    if (d->TypeCode != fvtClass && d->TypeCode != fvtVariant) Fail(fsMessageText(SClassRequired));
    Integer n = 0;
    std::string hidden;
    // The hidden name is the smallest decimal number not used by the local scope or by an open
    // with: "0", then "1", and so on.
    for (;; ++n) {
      hidden = std::to_string(n);
      if (!script->LookupLocalName(hidden) &&
          std::find(ActiveWiths.begin(), ActiveWiths.end(), hidden) == ActiveWiths.end())
        break;
    }
    // The hidden variable has the designator's type, which BuildDesignator uses to find members of
    // the object.
    auto* variable = new TfsVariable(hidden, d->TypeName, d->TypeCode);
    script->AddItem(hidden, variable);
    auto* st = NewStatement<TfsWithStmt>(element, script, list);
    st->WithVariable = variable;
    st->WithDesignator = std::move(d);
    // Each object is pushed after its statement is made, so a later object in the same with can
    // use the members of an earlier one.
    ActiveWiths.push_back(hidden);
  }
  // The body goes into the same list, after the with statements.
  if (element->Count() > 0) Dispatch(element->Items(element->Count() - 1), script, list);
}

void TfsILParser::DispatchUses(TfsXMLItem* element, TfsScript* script) {
  const std::string savedUnit = CurrentUnit;
  struct Restore {
    std::string& Unit;
    std::string Saved;
    ~Restore() { Unit = Saved; }
  } restore{CurrentUnit, savedUnit};
  CurrentUnit = element->Prop("unit");
  std::string compiled;
  // The host may supply the unit already in intermediate form; only a non-empty answer is used.
  if (TargetScript->OnGetILUnit) TargetScript->OnGetILUnit(TargetScript, CurrentUnit, compiled);
  if (!compiled.empty()) {
    TfsXMLDocument doc;
    TStringStream stream(compiled);
    doc.LoadFromStream(stream);
    // The tables read from this document's mappings go with it.
    ScopeExit forget([this] { FTypeTables.clear(); });
    LoadBlock(doc.Root(), script);
    return;
  }
  // Otherwise each child of the uses element is loaded as a block into the same script.
  for (Integer i = 0; i < element->Count(); ++i) LoadBlock(element->Items(i), script);
}

// ---------------------------------------------------------------------------
// Expressions, sets and designators

const TfsParser* TfsILParser::SourceLines() const {
  // The unit name matches exactly or ignoring case; when several entries match, the last one wins.
  if (!Sources) return nullptr;
  const TfsParser* lines = nullptr;
  for (const auto& [unit, source] : *Sources)
    if (unit == CurrentUnit || AnsiSameText(unit, CurrentUnit)) lines = source.get();
  return lines;
}

std::string TfsILParser::SourceBetween(const std::string& pos, const std::string& pos1) const {
  // A missing start or end position gives no source text.
  if (pos.empty() || pos1.empty()) return {};
  const TfsParser* source = SourceLines();
  if (!source) return {};
  const TfsParser& lines = *source;
  const std::string_view text(lines.Text().data(), static_cast<size_t>(lines.Size()));
  auto toPosition = [&](const std::string& p) -> Integer {
    // Positions are "line:col"; any other form gives -1 and so no text.
    const size_t colon = p.find(':');
    if (colon == std::string::npos) return -1;
    Integer line = 0, col = 0;
    if (!TryStrToInt(p.substr(0, colon), line) || !TryStrToInt(p.substr(colon + 1), col)) return -1;
    // TextToPosition takes the column first, then the line, and gives a 1-based offset.
    return lines.TextToPosition(col, line);
  };
  const Integer from = toPosition(pos), to = toPosition(pos1);
  const auto size = static_cast<Integer>(text.size());
  // Reversed or out-of-range positions give an empty text; from = 5 and to = 9 take the 4
  // characters at offsets 5 to 8.
  if (from < 1 || to < from || from > size + 1 || to > size + 1) return {};
  return Trim(text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from)));
}

void TfsILParser::AddExpressionItems(TfsExpression& e, TfsXMLItem* element, TfsScript* script) {
  // Child items are added in source order, and nested expr elements are flattened into the same
  // stream, so Finalise builds one tree from all of them.
  for (Integer i = 0; i < element->Count(); ++i) {
    TfsXMLItem* child = element->Items(i);
    // Each item records its position, so Finalise can report where a type clash happens.
    e.Position = SetPosition(child);
    if (Is(child, "op")) {
      // Operator text is passed unchanged, and the expression compares it in upper case.
      e.AddOperator(TextOf(child));  // operator texts compare in upper case
    } else if (Is(child, "number") || Is(child, "string")) {
      e.AddOperand(ParseLiteral(TextOf(child)));
    } else if (Is(child, "dsgn")) {
      e.AddDesignator(BuildDesignator(child, script).release());
    } else if (Is(child, "set")) {
      e.AddSet(BuildSet(child, script).release());
    } else if (Is(child, "new")) {
      // new needs a class designator; constructor mode makes BuildDesignator append that class's
      // Create.
      if (child->Count() == 0) Fail(fsMessageText(SClassRequired));
      e.AddDesignator(BuildDesignator(child->Items(0), script, dmConstructor).release());
    } else if (Is(child, "expr")) {
      AddExpressionItems(e, child, script);
    }
  }
}

std::unique_ptr<TfsExpression> TfsILParser::BuildExpression(TfsXMLItem* element, TfsScript* script) {
  const std::string pos = SetPosition(element);
  auto e = std::make_unique<TfsExpression>(script);
  e->SourcePosition = pos;
  AddExpressionItems(*e, element, script);
  e->SourceText = SourceBetween(pos, element->Prop("pos1"));
  // Finalise returns the position of a type clash, or an empty string when there is none.
  const std::string errorAt = e->Finalise();
  // A missing operand is checked first, so a syntax error is reported before a type error.
  if (const std::string missing = MissingOperand(e->Root()); !missing.empty()) {
    // "?" leaves ErrorPosition at the last position SetPosition recorded.
    if (missing != "?") ErrorPosition = missing;
    Fail("Syntax error");
  }
  if (!errorAt.empty()) {
    ErrorPosition = errorAt;
    Fail(fsMessageText(SIncompatibleTypes));
  }
  return e;
}

std::unique_ptr<TfsSetExpression> TfsILParser::BuildSet(TfsXMLItem* element, TfsScript* script) {
  auto set = std::make_unique<TfsSetExpression>();
  // Values and range markers are added in child order, so the set sees each range marker between
  // the two values it joins.
  for (Integer i = 0; i < element->Count(); ++i) {
    TfsXMLItem* child = element->Items(i);
    if (Is(child, "expr"))
      set->AddValue(BuildExpression(child, script).release());
    else if (Is(child, "range"))
      set->AddRange();
  }
  return set;
}

std::unique_ptr<TfsDesignator> TfsILParser::BuildDesignator(TfsXMLItem* element, TfsScript* script,
                                                            TfsDesignatorMode mode) {
  auto d = std::make_unique<TfsDesignator>(script);
  d->SourcePosition = SetPosition(element);
  d->SourceUnit = CurrentUnit;
  // The mode is stored in the designator so that FinishDesignator, including a run-time resume,
  // still knows about delete.
  d->BuildMode = static_cast<Byte>(mode);
  Integer i = 0;
  const Integer n = element->Count();

  // @Name: a constant holding the routine's name.
  if (n > 0 && Is(element->Items(0), "addr")) {
    // @ must be followed by exactly one name; the designator then reads a read-only string
    // constant holding that name.
    if (n != 2 || !Is(element->Items(1), "node")) Fail(fsMessageText(SVarRequired));
    const std::string name = TextOf(element->Items(1));
    auto constant = std::make_unique<TfsVariable>("", "String", fvtString);
    constant->Value = name;
    constant->ReadOnly = true;
    // OwnedResolved keeps the constant alive as long as the link that resolves to it.
    TfsDesignatorItem* link = d->AddLink(constant.get(), element->Items(1)->Prop("pos"));
    link->OwnedResolved = std::move(constant);
    d->Finalise();
    return d;
  }
  if (n == 0 || !Is(element->Items(0), "node")) Fail("Identifier expected");

  // The first name: with-contexts first (innermost first), then the scopes.
  TfsXMLItem* first = element->Items(0);
  const std::string firstPos = SetPosition(first);
  const std::string firstName = TextOf(first);
  TfsCustomVariable* item = nullptr;
  // Open withs are searched innermost first, and the first class whose members include the name
  // wins.
  for (auto w = ActiveWiths.rbegin(); w != ActiveWiths.rend() && !item; ++w) {
    TfsCustomVariable* hidden = script->LookupLocalName(*w);
    if (!hidden) continue;
    // A with over a Variant cannot be searched while loading: a name visible in the scopes ends
    // the search and is used directly, and any other name is deferred as a member of the with's
    // object.
    if (hidden->TypeCode == fvtVariant) {
      if (script->LookupName(firstName)) break;
      // A member of the object the with holds when the designator first runs.
      d->AddLink(hidden, firstPos);
      Defer(*d, element, 0, script);
      return d;
    }
    // A typed with needs its class registered; when the class has no such member, the search moves
    // on to the next outer with.
    TfsClassVariable* cls = script->FindClass(hidden->TypeName);
    if (!cls) Fail(fsMessageText(SUnknownType) + Quoted(hidden->TypeName));
    if (TfsCustomHelper* member = cls->FindMember(firstName)) {
      // The hidden variable comes first, so at run time the member is read from the with's object.
      d->AddLink(hidden, firstPos);
      item = member;
    }
  }
  // Names not found in any with are looked up through the scopes.
  if (!item) item = script->LookupName(firstName);
  if (!item) {
    if (RequireDeclarations) Fail(fsMessageText(SIdUndeclared) + Quoted(firstName));
    // Where declarations are not required, an unknown name becomes a Variant in the top-level
    // script.
    item = new TfsVariable(firstName, "Variant", fvtVariant);
    TargetScript->AddItem(firstName, item);
  }
  d->AddLink(item, firstPos);
  ++i;

  // In constructor mode the first name must be a class, and its Create member is appended as the
  // next link.
  if (mode == dmConstructor) {
    auto* cls = dynamic_cast<TfsClassVariable*>(item);
    if (!cls) Fail(fsMessageText(SClassRequired));
    TfsCustomHelper* create = cls->FindMember("Create");
    if (!create) Fail(fsMessageText(SIdUndeclared) + "'Create'");
    d->AddLink(create, firstPos);
  }

  // A false result means the rest of the designator depends on a Variant whose value is not known
  // yet, so it is finished at run time.
  if (!ResolveLinks(*d, element, i, script, nullptr)) {
    Defer(*d, element, d->PendingFrom, script);
    return d;
  }
  // checkFrom 0 checks the arguments of every link; Specialise may replace the designator with a
  // specialised form.
  FinishDesignator(*d, element, script, 0);
  return TfsDesignator::Specialise(std::move(d));
}

bool TfsILParser::ResolveLinks(TfsDesignator& d, TfsXMLItem* element, Integer from,
                               TfsScript* script, const Variant* known) {
  // Resolution continues from the designator's last link, which may have been added by an earlier
  // call.
  TfsDesignatorItem* link = d.Links(d.ItemCount() - 1);
  // Whether the current link still waits for the indexes of an indexed property.
  auto awaitingIndexes = [](TfsDesignatorItem* l) {
    auto* m = dynamic_cast<TfsMethodHelper*>(l->Resolved);
    // An indexed property that has no arguments and is not yet marked Indexed still waits for its
    // index.
    return m && m->IsIndexedAccess && l->ItemCount() == 0 && !l->Indexed;
  };
  // At run time only the value given decides; a later Variant link waits
  // for its own value, which the designator reads on its way there.
  const bool atRunTime = known != nullptr;
  std::string currentTypeName;  // type name of a Variant link that holds an object
  const Integer n = element->Count();
  for (Integer i = from; i < n; ++i) {
    TfsXMLItem* child = element->Items(i);
    SetPosition(child);
    // Argument expressions attach to the current last link.
    if (IsArgument(child)) {
      link->Add(BuildExpression(child, script).release());
      continue;
    }
    if (!Is(child, "node")) continue;
    const std::string name = TextOf(child);
    const bool index = name == "[";
    TfsCustomVariable* prev = link->Resolved;
    // The "[" after an indexed property marks that link as indexed instead of adding a new one;
    // the expressions that follow become its indexes.
    if (awaitingIndexes(link)) {
      if (!index) Fail(fsMessageText(SIndexRequired));
      link->Indexed = true;
      continue;
    }
    // The previous link's type decides how the next name or index is read.
    TfsVarType type = prev->TypeCode;
    std::string typeName = currentTypeName.empty() ? prev->TypeName : currentTypeName;
    currentTypeName.clear();
    // Everything after an automation member is late-bound too: each further name becomes another
    // automation helper.
    if (dynamic_cast<TfsOLEHelper*>(prev)) {
      auto* ole = new TfsOLEHelper(name);
      script->AddItem("", ole);
      link = d.AddLink(ole, child->Prop("pos"));
      continue;
    }
    if (type == fvtVariant) {
      // The value the designator has now decides what follows. A designator
      // that calls a routine or a host method on the way is not run while
      // compiling (it could do anything, or never end): it is resolved at
      // its first run instead, as a Null value would be.
      Variant value = Null();
      // The known value answers only the first Variant link; it is then cleared so that a later
      // Variant link stops resolution again.
      if (known) {
        value = *known;
        known = nullptr;
      } else if (atRunTime) {
        d.PendingFrom = i;
        return false;
      } else {
        // While loading, the links so far are finalised and read only when reading them cannot run
        // code; a read that throws counts as Null.
        d.Finalise();
        // Mended: a routine called by an index or argument expression
        // counts too (a[F][1] with a's elements Variants): it was run while
        // compiling, its output and changes coming before the program's.
        // A value that cannot be read yet (a property of an object that is
        // still nil) is resolved at the first run as well.
        if (!DesignatorMayCall(d)) {
          try {
            value = d.GetValue();
          } catch (const Exception&) {
            value = Null();
          }
        }
      }
      // While loading, a Null or empty value defers the designator from this name on.
      if (VarIsNull(value) || VarIsEmpty(value)) {
        // Mended: a member or index of a Null value is an error at run time;
        // the designator was dropped and did nothing ever after.
        if (atRunTime)
          throw Exception(index ? std::string("Null value cannot be indexed")
                                : "Null value has no member " + Quoted(name));
        d.PendingFrom = i;
        return false;
      }
      // An automation object makes the next name an automation helper.
      if (VarType(value) == varDispatch) {
        auto* ole = new TfsOLEHelper(name);
        script->AddItem("", ole);
        link = d.AddLink(ole, child->Prop("pos"));
        continue;
      }
      if (VarIsStr(value)) {
        type = fvtString;
      } else if (VarIsArray(value)) {
        if (!index) Fail(fsMessageText(SIndexRequired));
        TfsCustomVariable* helper = script->LookupName("__ArrayHelper");
        if (!helper) Fail(fsMessageText(SIdUndeclared) + "'__ArrayHelper'");
        link = d.AddLink(helper, child->Prop("pos"));
        continue;
      } else {
        // Any other value must hold an object, and the object's class name picks the class used
        // below.
        TObject* object = VarToObject(value);
        if (!object) Fail(fsMessageText(SClassRequired));
        type = fvtClass;
        typeName = object->ClassName();
      }
    }
    switch (type) {
      case fvtClass: {
        TfsClassVariable* cls = script->FindClass(typeName);
        if (!cls) Fail(fsMessageText(SUnknownType) + Quoted(typeName));
        TfsCustomHelper* member = nullptr;
        // An index on an object uses its class's default property, so L[i] reads L's default
        // property.
        if (index) {
          member = cls->DefaultProperty;
          if (!member) Fail(Format(fsMessageText(SClassError), {typeName}));
        } else {
          member = cls->FindMember(name);
          if (!member) Fail(fsMessageText(SIdUndeclared) + Quoted(name));
        }
        link = d.AddLink(member, child->Prop("pos"));
        link->Indexed = index;
        break;
      }
      case fvtString:
      case fvtChar: {
        // A string can only be indexed; __StringHelper reads the character.
        if (!index) Fail(fsMessageText(SStringError));
        TfsCustomVariable* helper = script->LookupName("__StringHelper");
        if (!helper) Fail(fsMessageText(SIdUndeclared) + "'__StringHelper'");
        link = d.AddLink(helper, child->Prop("pos"));
        link->Indexed = true;
        break;
      }
      case fvtArray: {
        // A declared array is indexed through the helper MakeVariable stored in LinkedItem.
        if (!prev->LinkedItem) Fail(fsMessageText(SArrayRequired));
        link = d.AddLink(prev->LinkedItem, child->Prop("pos"));
        link->Indexed = true;
        break;
      }
      default:
        // Other types can neither be indexed nor have members.
        Fail(fsMessageText(SArrayRequired));
    }
  }
  return true;
}

void TfsILParser::FinishDesignator(TfsDesignator& d, TfsXMLItem* element, TfsScript* script,
                                   Integer checkFrom) {
  // Delete mode appends TObject's Free to a designator of class or Variant type, which turns the
  // statement into a call that frees the object.
  if (d.BuildMode == dmDelete) {
    d.Finalise();
    if (d.TypeCode != fvtClass && d.TypeCode != fvtVariant) Fail(fsMessageText(SClassRequired));
    TfsClassVariable* object = script->FindClass("TObject");
    if (!object) Fail(fsMessageText(SUnknownType) + "'TObject'");
    TfsCustomHelper* freeMember = object->FindMember("Free");
    if (!freeMember) Fail(fsMessageText(SIdUndeclared) + "'Free'");
    d.AddLink(freeMember, element->Prop("pos"));
  }
  // Finalise runs again after any appended link, before arguments are padded and checked and
  // character access is marked.
  d.Finalise();
  CheckArguments(d, script, checkFrom);
  MarkCharacterAccess(d);
}

void TfsILParser::Defer(TfsDesignator& d, TfsXMLItem* element, Integer from, TfsScript* script) {
  // The links resolved so far stay and run as they are; the rest waits.
  CheckArguments(d, script, 0);
  // The argument expressions still to come are built once now, so their
  // errors show when compiling and their undeclared names are declared
  // (where declarations are not required) in the program, not at run time.
  for (Integer i = from; i < element->Count(); ++i)
    if (IsArgument(element->Items(i))) BuildExpression(element->Items(i), script);
  // A copy of the element is kept, because a consuming load frees the original document element
  // after dispatch.
  d.PendingSource = std::make_unique<TfsXMLItem>();
  d.PendingSource->CopyFrom(*element);
  d.PendingFrom = from;
  // MakeLateBound switches the designator to its deferred form, which resumes from PendingFrom
  // once it has a value.
  d.MakeLateBound();
}

// ResumeDesignator continues a deferred designator at run time, with value being the current value
// of its pending Variant link.
void TfsILParser::ResumeDesignator(TfsDesignator& d, const Variant& value) {
  TfsScript* script = d.OwnerScript;
  // Names declared and errors raised while resuming belong to the unit the designator came from.
  CurrentUnit = d.SourceUnit;
  const Integer kept = d.ItemCount();
  const Integer keptFrom = d.PendingFrom;
  // A failed resolution leaves the designator as it was: pending, with the
  // links it had.
  ScopeExit rollback([&d, kept, keptFrom] {
    d.DropLinksFrom(kept);
    d.PendingFrom = keptFrom;
    d.MakeLateBound();
  });
  if (ResolveLinks(d, d.PendingSource.get(), d.PendingFrom, script, &value)) {
    // Checking from kept leaves links checked before untouched, so their default arguments are not
    // added twice.
    FinishDesignator(d, d.PendingSource.get(), script, kept);
    d.PendingSource.reset();
  } else {
    // Another Variant link further on stops resolution again, and only the links added now are
    // checked.
    CheckArguments(d, script, kept);
  }
  // The expressions around it were typed with a Variant here.
  d.MakeLateBound();
  rollback.Dismiss();
}

void TfsILParser::CheckArguments(TfsDesignator& d, TfsScript* script, Integer from) {
  for (Integer i = from; i < d.ItemCount(); ++i) {
    TfsDesignatorItem* link = d.Links(i);
    TfsCustomVariable* item = link->Resolved;
    // Links without a resolved item and nested designators are skipped.
    if (!item || dynamic_cast<TfsDesignator*>(item)) continue;
    if (auto* ole = dynamic_cast<TfsOLEHelper*>(item)) {
      // Automation members take whatever they are given, as Variants.
      while (ole->Count() < link->ItemCount()) ole->AddArgument();
      continue;
    }
    if (!link->SourcePosition.empty()) ErrorPosition = link->SourcePosition;
    const Integer args = link->ItemCount();
    // The argument count must lie between the required count and the total parameter count.
    if (args < item->RequiredParamCount()) Fail(fsMessageText(SNotEnoughParams));
    if (args > item->Count()) Fail(fsMessageText(STooManyParams));
    // Omitted arguments are filled with constant expressions of the defaults; three parameters,
    // the last with a default, called with two arguments, get the default as the third.
    for (Integer a = args; a < item->Count(); ++a) {
      auto e = std::make_unique<TfsExpression>(script);
      e->AddOperand(item->Params(a)->DefaultValue);
      e->Finalise();
      link->Add(e.release());
    }
    // Every argument, given or filled in, is type-checked against its parameter.
    for (Integer a = 0; a < item->Count(); ++a) {
      TfsParamItem* param = item->Params(a);
      auto* argument = link->Arguments(a);
      if (!fsExprCompatible(*param, *argument, script)) Incompatible(*param, *argument);
    }
  }
}
