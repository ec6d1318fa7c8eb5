/*
 * Implements the interpreter's runtime model: item lists, typed variables and parameters, routines
 * with their own local scripts, statements, and the script's name table with its parent chain.
 * Host modules registered globally are instantiated per script, and their declarations are tagged
 * so that clearing a program keeps them. Compiling, running the main block and host calls into a
 * routine all go through AsScriptEntry, which counts entries, meters memory and turns allocation
 * failure into a script error. Helper items connect script expressions to host objects: property
 * and method helpers call callbacks or runtime type information, and array and string helpers read
 * and write elements and characters in place. Class items collect members lazily and resolve names
 * through their ancestor chain.
 */
#include "script/fs_iinterpreter.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/ObjectHandles.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "script/RoutineCall.h"
#include "script/fs_iconst.h"
#include "script/fs_iparser.h"
#include "script/TfsILParser.h"

VXN_IMPLEMENT_CLASS(TfsItemList, TObject)
VXN_IMPLEMENT_CLASS(TfsCustomVariable, TfsItemList)
VXN_IMPLEMENT_CLASS(TfsVariable, TfsCustomVariable)
VXN_IMPLEMENT_CLASS(TfsTypeVariable, TfsCustomVariable)
VXN_IMPLEMENT_CLASS(TfsStringVariable, TfsVariable)
VXN_IMPLEMENT_CLASS(TfsParamItem, TfsCustomVariable)
VXN_IMPLEMENT_CLASS(TfsProcVariable, TfsCustomVariable)
VXN_IMPLEMENT_CLASS(TfsStatement, TfsItemList)
VXN_IMPLEMENT_CLASS(TfsCodeLines, TStrings)
VXN_IMPLEMENT_CLASS(TfsRTTIModule, TObject)
VXN_IMPLEMENT_CREATABLE_CLASS(TfsScript, TComponent)
VXN_IMPLEMENT_CLASS(TfsCustomHelper, TfsCustomVariable)
VXN_IMPLEMENT_CLASS(TfsPropertyHelper, TfsCustomHelper)
VXN_IMPLEMENT_CLASS(TfsMethodHelper, TfsCustomHelper)
VXN_IMPLEMENT_CLASS(TfsEventHelper, TfsCustomHelper)
VXN_IMPLEMENT_CLASS(TfsArrayHelper, TfsCustomHelper)
VXN_IMPLEMENT_CLASS(TfsStringHelper, TfsCustomHelper)
VXN_IMPLEMENT_CLASS(TfsClassVariable, TfsCustomVariable)
VXN_IMPLEMENT_CLASS(TfsCustomEvent, TObject)

VXN_PUBLISH(TfsScript) {
  // Exposes the script component's lines, syntax choice and hook events to the form streaming
  // system. OnRunLine uses accessor lambdas instead of a member pointer.
  P.Property("Lines", &TfsScript::Lines, &TfsScript::SetLines);
  P.Property("SyntaxType", &TfsScript::SyntaxType);
  P.Event("OnGetILUnit", &TfsScript::OnGetILUnit);
  P.Event("OnGetUnit", &TfsScript::OnGetUnit);
  P.Event(
      "OnRunLine", [](TfsScript& s) { return s.OnRunLine.Event(); },
      [](TfsScript& s, const TfsRunLineEvent& e) { s.OnRunLine = e; });
}

namespace {

[[noreturn]] void ListIndexError(Integer index) {
  throw EListError(Format("List index out of bounds (%d)", {index}));
}

// Type names compare as the short strings they were: 31 characters at most.
bool SameTypeName(std::string_view a, std::string_view b) {
  return AnsiSameText(a.substr(0, 31), b.substr(0, 31));
}

// True only for an unassigned (cleared) variant. Null is a value here and does not count as
// nothing.
bool IsNothing(const Variant& v) { return VarIsClear(v); }

}  // namespace

// ---------------------------------------------------------------------------
// TfsItemList

TfsItemList::~TfsItemList() { TfsItemList::Clear(); }

// The list is emptied before any item is deleted. An item's destructor that reaches back into this
// list therefore finds it empty and cannot delete an item twice.
void TfsItemList::Clear() {
  std::vector<TObject*> items;
  items.swap(FItems);
  for (TObject* item : items) delete item;
}

void TfsItemList::IndexError(Integer index) { ListIndexError(index); }

// Detaches only the first occurrence and leaves ownership with the caller. An item that is not in
// the list is ignored.
void TfsItemList::Remove(TObject* item) {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  if (it != FItems.end()) FItems.erase(it);
}

// ---------------------------------------------------------------------------
// Items

TfsCustomVariable::TfsCustomVariable(std::string_view name, std::string_view typeName,
                                     TfsVarType typeCode)
    // Most items a program makes (nodes, designators, expressions) have no
    // name: they skip the locale's case mapping.
    : Name(name), UpperName(name.empty() ? std::string() : AnsiUpperCase(name)), TypeCode(typeCode),
      TypeName(typeName), Value(Null()) {}

// Counts the parameters without a default value. For example, "(A: Integer; B: Integer = 0)" gives
// 1.
Integer TfsCustomVariable::RequiredParamCount() const {
  Integer n = 0;
  for (Integer i = 0; i < Count(); ++i)
    if (!Params(i)->HasDefault) ++n;
  return n;
}

// Names the type for messages. Class types carry their class name, and enumerations show only
// their type name.
std::string TfsCustomVariable::TypeDisplayName() const {
  switch (TypeCode) {
    case fvtInt: return "Integer";
    case fvtBool: return "Boolean";
    case fvtFloat: return "Extended";
    case fvtChar: return "Char";
    case fvtString: return "String";
    case fvtClass: return "Class " + TypeName;
    case fvtArray: return "Array";
    case fvtEnum: return TypeName;
    default: return "Variant";
  }
}

TfsStringVariable::TfsStringVariable(std::string_view name, std::string_view typeName,
                                     TfsVarType typeCode)
    : TfsVariable(name, typeName, typeCode) {
  // Starts as an empty string instead of the Null that other items start with, so indexing and
  // appending work on a string that was never assigned.
  ItemKind |= fsKindStringVariable;
  Value = Variant(std::string());
}

// Converts a value to the representation a variable of typeCode keeps, and returns values that
// already fit unchanged. An Integer variable narrows to 32 bits when the value fits: 7 becomes
// Integer 7, while 5000000000 stays Int64.
Variant fsTypedValue(TfsVarType typeCode, const Variant& value) {
  if (fsHoldsAsTyped(typeCode, value)) return value;
  switch (typeCode) {
    case fvtInt: {
      const Int64 n = value.AsInt64();
      if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<Integer>(n);
      return n;
    }
    case fvtFloat:
      // A SQL timestamp becomes an ordinary date-time value, so Extended variables never keep the
      // timestamp variant type.
      if (VarType(value) == varSQLTimeStamp) return VarFromDateTime(value.AsDateTime());
      return value.AsDouble();
    case fvtBool: return value.AsBoolean();
    case fvtChar:
    // Char and String both keep the full text. Char values are not cut to one character here.
    case fvtString: return Variant(VarToStr(value));
    default: return value;
  }
}

void TfsCustomVariable::StoreConverted(const Variant& value) { Value = fsTypedValue(TypeCode, value); }

// Converts a 1-based script index into a 0-based offset after a range check. For length 3, index 3
// gives 2, while index 0 or 4 raises ERangeError. Negative indices are rejected before the
// unsigned comparison.
size_t fsStringIndex(size_t length, const Variant& index) {
  const Int64 i = index.AsInt64();
  if (i < 1 || static_cast<uint64_t>(i) > length)
    throw ERangeError(Format("String index %s out of range", {IntToStr(i)}));
  return static_cast<size_t>(i - 1);
}

void TfsStringVariable::SetValue(const Variant& value) {
  // Writes to a read-only string variable are silently dropped rather than raised.
  if (ReadOnly) return;
  Value = VarType(value) == varString ? value : Variant(VarToStr(value));
}

// The offset is 0-based and is not checked here. Callers range-check it through fsStringIndex
// first.
void TfsStringVariable::SetCharAt(size_t index, char c) {
  // Mended: the character is changed in the variable's own text (copied
  // only when another value shares it); the whole text was copied for each
  // character, so a loop over a long text took the square of its length.
  (*Value.MutableStringData())[index] = c;
}

void fsOutOfMemory() {
  // The limits are in bytes; shifting right by 20 reports them in whole megabytes.
  throw EOutOfMemory(Format("Out of memory: a string or array of a script may take at most %d MB",
                            {static_cast<Integer>(fsMaxValueBytes >> 20)}));
}

void fsOutOfScriptMemory() {
  throw EOutOfMemory(Format("Out of memory: the strings and arrays of scripts may take at most %d MB in all",
                            {static_cast<Integer>(fsMaxScriptBytes >> 20)}));
}

// Bounds how many items splitting the text would create, and checks that bound before any split
// allocates. Comma text counts each comma, space or quote as a possible break. Line text counts
// each LF and each CR not followed by LF, so "a\r\nb\rc" counts 3 items.
void fsCheckListItems(std::string_view text, bool commaText) {
  Int64 items = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (commaText)
      items += c == ',' || c == ' ' || c == '"';
    else
      items += c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
  }
  fsCheckArrayElements(items);
}

TfsParamItem::TfsParamItem(std::string_view name, bool byReference, bool hasDefault,
                           std::string_view typeName, TfsVarType typeCode)
    : TfsCustomVariable(name, typeName, typeCode),
      DefaultValue(Null()),
      HasDefault(hasDefault),
      ByReference(byReference) {
  // Marks the item as a parameter, so local-value collection and string character access treat it
  // as a value holder.
  ItemKind |= fsKindParam;
}

// Each routine owns a local script whose parent is the declaring script, so a name missing among
// the routine's locals is looked up in the enclosing tables. A function's Result variable lives in
// that local table and is linked for reading the return value.
TfsProcVariable::TfsProcVariable(std::string_view name, bool hasResult, TfsScript* parentScript,
                                 std::string_view typeName, TfsVarType typeCode)
    : TfsCustomVariable(name, typeName, typeCode),
      HasResult(hasResult),
      LocalScript(new TfsScript(nullptr)) {
  ItemKind |= fsKindRoutine;
  // The routine item itself cannot be assigned; only its parameters and locals can.
  ReadOnly = true;
  LocalScript->ParentScript = parentScript;
  if (HasResult) {
    auto* result = new TfsVariable("Result", typeName, typeCode);
    LocalScript->AddItem("Result", result);
    LinkedItem = result;
  }
}

TfsProcVariable::~TfsProcVariable() {
  // The parameters belong to the routine's list; the local table only names them.
  for (Integer i = 0; i < Count(); ++i) LocalScript->RemoveItem(ItemAt(i));
  delete LocalScript;
}

// Ownership stays with the routine's item list. The local table only lets the body find the
// parameter by name.
void TfsProcVariable::AddParam(TfsParamItem* param) {
  Add(param);
  LocalScript->AddItem(param->Name, param);
}

namespace {

// The ways into a script running on this thread: a compile, a run of the
// main block, a routine called from outside any run.
thread_local Integer gEntries = 0;

// Runs body as a way into a script: what the script makes meanwhile counts
// in its total budget (fsMaxScriptBytes).
// Mended: running out of memory ends the script with the error "Out of
// memory", which every host reports as it reports any script error; the
// allocator's own exception went on past hosts that catch only the class
// library's exceptions, and ended the program.
template <typename Body>
auto AsScriptEntry(Body&& body) -> decltype(body()) {
  // Entries nest, for example when a host callback calls a script routine during a run. The memory
  // meter is begun and ended once for each entry.
  ++gEntries;
  VarMeterBegin();
  // The counter and meter are restored whether body returns or throws.
  ScopeExit leave([] {
    VarMeterEnd();
    --gEntries;
  });
  try {
    return body();
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory(SOutOfMemory);
  }
}

}  // namespace

namespace script {

// Reports whether any script entry is active on the calling thread.
bool InScriptEntry() { return gEntries != 0; }

Variant CallAsScriptEntry(TfsProcVariable& routine) {
  return AsScriptEntry([&routine] { return CallRoutine(routine); });
}

}  // namespace script

// Reading a routine's value runs it.
Variant TfsProcVariable::GetValue() { return script::CallRoutine(*this); }

namespace {

// Classes are looked up by their whole name: a name cut to 31 characters
// would find no class, so a long class name was not even compatible with itself.
bool ClassInheritsFrom(TfsScript* script, std::string_view source, std::string_view target) {
  // Compatibility comes from the host classes behind the two script class items. A missing script
  // or an unknown name on either side gives false.
  if (!script) return false;
  TfsClassVariable* s = script->FindClass(source);
  TfsClassVariable* t = script->FindClass(target);
  return s && t && s->HostClass->InheritsFrom(t->HostClass);
}

}  // namespace

// Decides whether a source of one script type may be assigned to a target. Numbers widen but do
// not narrow to Boolean: an Integer target accepts Float, Enum and Variant sources, while a
// Boolean target accepts only Boolean and Variant.
bool fsAssignCompatible(const TfsCustomVariable& target, const TfsCustomVariable& source,
                        TfsScript* script) {
  const TfsVarType s = source.TypeCode;
  switch (target.TypeCode) {
    case fvtInt: return s == fvtInt || s == fvtFloat || s == fvtVariant || s == fvtEnum;
    case fvtBool: return s == fvtBool || s == fvtVariant;
    case fvtFloat: return s == fvtInt || s == fvtFloat || s == fvtVariant;
    case fvtChar:
    case fvtString: return s == fvtChar || s == fvtString || s == fvtVariant;
    case fvtClass:
      return s == fvtVariant ||
             (s == fvtClass && ClassInheritsFrom(script, source.TypeName, target.TypeName));
    case fvtArray: return s == fvtArray || s == fvtVariant;
    case fvtVariant: return true;
    // An enumeration target accepts another enumeration only with the same type name, compared to
    // 31 characters. It also accepts any Integer.
    case fvtEnum:
      return (s == fvtEnum && SameTypeName(source.TypeName, target.TypeName)) || s == fvtInt ||
             s == fvtVariant;
    default: return false;
  }
}

bool fsExprCompatible(const TfsCustomVariable& variable, const TfsCustomVariable& expression,
                      TfsScript* script) {
  // Stricter than assignment for expressions: an Integer variable refuses a Float expression,
  // although plain assignment would accept it.
  if (variable.TypeCode == fvtInt && expression.TypeCode == fvtFloat) return false;
  return fsAssignCompatible(variable, expression, script);
}

// ---------------------------------------------------------------------------
// Statements

TfsStatement::TfsStatement(TfsScript* script, std::string_view sourcePosition,
                           std::string_view sourceUnit)
    : Script(script), SourcePosition(sourcePosition), SourceUnit(sourceUnit) {}

TfsStatement* TfsStatement::Statements(Integer index) const {
  // Statement lists hold only statements, so the static cast matches what Add put in.
  return static_cast<TfsStatement*>(ItemAt(index));
}

void TfsStatement::Execute() { ExecuteList(); }


// ---------------------------------------------------------------------------
// Host modules

std::vector<TfsRTTIModuleFactory>& fsHostModuleList() {
  // Created on first use, so modules that register from static initialisers in other translation
  // units find the list already constructed.
  static std::vector<TfsRTTIModuleFactory> list;
  return list;
}

void fsRegisterHostModule(TfsRTTIModuleFactory factory) { fsHostModuleList().push_back(factory); }

// When Before is not registered, find returns end and the factory is appended.
void fsRegisterHostModuleBefore(TfsRTTIModuleFactory factory, TfsRTTIModuleFactory Before) {
  auto& list = fsHostModuleList();
  list.insert(std::find(list.begin(), list.end(), Before), factory);
}

// Removes every copy of the factory, not just the first.
void fsUnregisterHostModule(TfsRTTIModuleFactory factory) {
  auto& list = fsHostModuleList();
  list.erase(std::remove(list.begin(), list.end(), factory), list.end());
}

// ---------------------------------------------------------------------------
// TfsScript

TfsScript::TfsScript(TComponent* AOwner)
    : TComponent(AOwner),
      MainBlock(std::make_unique<TfsStatement>(this, "", "")),
      FLines(std::make_unique<TStringList>()) {}

// Program items go first, then host modules and their declarations. The remaining entries are
// taken out of the table before deletion, so destructors that look names up find nothing. Deletion
// runs newest first.
TfsScript::~TfsScript() {
  ClearProgram();
  UnloadHostModules();
  std::vector<Entry> rest;
  rest.swap(FItemTable);
  FNewest.clear();
  Changed();
  for (auto it = rest.rbegin(); it != rest.rend(); ++it) delete it->Item;
}

void TfsScript::SetLines(TStrings* value) { FLines->Assign(value); }

// Invalidates the name-ordered index and the cached local-value list. Both are rebuilt lazily on
// their next use.
void TfsScript::Changed() {
  FNameOrderValid = false;
  FLocalValuesValid = false;
}

// FNewest maps each upper-case name to its newest table entry, and each entry's Older links to the
// previous entry with the same name. A later declaration therefore shadows an earlier one without
// removing it. For example, X added at index 0 and again at index 3 leaves FNewest[X] at 3, with
// entry 3's Older set to 0.
void TfsScript::AddItem(std::string_view name, TObject* item) {
  std::string key = AnsiUpperCase(name);
  const size_t index = FItemTable.size();
  auto [newest, added] = FNewest.try_emplace(key, index);
  const size_t older = added ? kNoEntry : std::exchange(newest->second, index);
  FItemTable.push_back({std::move(key), item, older});
  Changed();
  // Each variable records which declarer was active when it was added. ClearProgram and
  // UnloadHostModules use that tag to decide what to free.
  if (auto* v = dynamic_cast<TfsCustomVariable*>(item)) v->DeclaredBy = DeclaredBy;
}

// Rebuilds the newest-entry map and the Older chains after entries have shifted position. Later
// entries shadow earlier ones, as they do in AddItem.
void TfsScript::Reindex() {
  FNewest.clear();
  for (size_t i = 0; i < FItemTable.size(); ++i) {
    auto [newest, added] = FNewest.try_emplace(FItemTable[i].Key, i);
    FItemTable[i].Older = added ? kNoEntry : std::exchange(newest->second, i);
  }
  Changed();
}

// Indexes the table in name order, built lazily. The sort is by upper-case key, and among equal
// keys the newest entry comes first because the larger table index sorts earlier.
TObject* TfsScript::ItemAt(Integer index) const {
  if (index < 0 || index >= ItemCount()) ListIndexError(index);
  if (!FNameOrderValid) {
    FNameOrder.resize(FItemTable.size());
    for (size_t i = 0; i < FNameOrder.size(); ++i) FNameOrder[i] = i;
    std::sort(FNameOrder.begin(), FNameOrder.end(), [this](size_t a, size_t b) {
      const int order = FItemTable[a].Key.compare(FItemTable[b].Key);
      return order != 0 ? order < 0 : a > b;
    });
    FNameOrderValid = true;
  }
  return FItemTable[FNameOrder[static_cast<size_t>(index)]].Item;
}

// Unlinks the last matching entry without deleting its item. The whole index is rebuilt because
// the positions of later entries shift.
void TfsScript::RemoveItem(TObject* item) {
  // Removals are rare (a routine's parameters as it goes): the newest
  // entries are looked at first.
  for (size_t i = FItemTable.size(); i-- > 0;) {
    if (FItemTable[i].Item != item) continue;
    FItemTable.erase(FItemTable.begin() + static_cast<std::ptrdiff_t>(i));
    Reindex();
    return;
  }
}

// Searches only this table, and the newest declaration of the name wins. Entries that are not
// variables, such as modules and event objects, give nullptr even though their names match.
TfsCustomVariable* TfsScript::LookupLocalName(std::string_view name) const {
  auto at = FNewest.find(AnsiUpperCase(name));
  if (at == FNewest.end()) return nullptr;
  return dynamic_cast<TfsCustomVariable*>(FItemTable[at->second].Item);
}

// Lists the variables and parameters in declaration order. The buffer is reused, so a returned
// reference is refilled by the next call.
const std::vector<TfsCustomVariable*>& TfsScript::CollectLocalValues() const {
  FLocalValues.clear();
  for (const Entry& e : FItemTable) {
    auto* item = dynamic_cast<TfsCustomVariable*>(e.Item);
    if (item && item->IsKind(static_cast<TfsItemKind>(fsKindVariable | fsKindParam)))
      FLocalValues.push_back(item);
  }
  FLocalValuesValid = true;
  return FLocalValues;
}

// Walks from this script outward through ParentScript. The first table that knows the name wins,
// so a routine's local hides a global with the same name.
TfsCustomVariable* TfsScript::LookupName(std::string_view name) const {
  for (const TfsScript* s = this; s; s = s->ParentScript)
    if (TfsCustomVariable* item = s->LookupLocalName(name)) return item;
  return nullptr;
}

TfsClassVariable* TfsScript::FindClass(std::string_view name) const {
  return dynamic_cast<TfsClassVariable*>(LookupName(name));
}

// An unknown type name counts as a class type.
TfsVarType TfsScript::TypeCodeOf(std::string_view typeName) const {
  TfsCustomVariable* item = LookupName(typeName);
  return item ? item->TypeCode : fvtClass;
}

// Matching items leave the table before any is deleted, so destructors cannot find half-destroyed
// items by name. Deletion runs newest first.
void TfsScript::FreeItemsWhere(const std::function<bool(TObject*)>& test) {
  std::vector<TObject*> doomed;
  std::vector<Entry> kept;
  for (Entry& e : FItemTable) {
    if (test(e.Item))
      doomed.push_back(e.Item);
    else
      kept.push_back(std::move(e));
  }
  FItemTable.swap(kept);
  Reindex();
  // The newest first, as they were declared in reverse.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) delete *it;
}

// Host module objects and everything they declared survive. Every other item is freed, including
// variables and event bridges the program added, and the statements, recorded lines and error
// state are reset too.
void TfsScript::ClearProgram() {
  FreeItemsWhere([](TObject* item) {
    if (dynamic_cast<TfsRTTIModule*>(item)) return false;
    auto* v = dynamic_cast<TfsCustomVariable*>(item);
    return !(v && v->DeclaredBy == fsDeclaredByModules);
  });
  MainBlock->Clear();
  CodeLines.Clear();
  ErrorText.clear();
  ErrorPosition.clear();
  ErrorUnitName.clear();
}

// Frees only the variables tagged with the given declarer. Module objects and untagged items stay.
void TfsScript::RemoveItemsOfOwner(TfsDeclarer owner) {
  FreeItemsWhere([owner](TObject* item) {
    auto* v = dynamic_cast<TfsCustomVariable*>(item);
    return v && v->DeclaredBy == owner;
  });
  MainBlock->Clear();
  CodeLines.Clear();
}

// Compiling counts as a script entry, so parser allocations are metered and allocation failure
// becomes a script error.
bool TfsScript::CompileSource() {
  return AsScriptEntry([this] { return Compile(); });
}

// The lines are joined with CRLF after each one for the parser. Success is judged by ErrorText
// alone, so any error the parser records fails the compile even when it built a program. On
// failure ErrorPosition keeps the place the parser reported.
bool TfsScript::Compile() {
  ErrorText.clear();
  ErrorUnitName.clear();
  TfsILParser parser(this);
  parser.SelectLanguage(SyntaxType);
  std::string text;
  for (Integer i = 0; i < FLines->Count(); ++i) text += FLines->Strings(i) + "\r\n";
  const bool built = parser.BuildIntermediateProgram(text);
  std::string().swap(text);  // the parser keeps what it needs of it
  if (built) parser.LoadIntermediateProgram();
  const bool ok = ErrorText.empty();
  if (ok) ErrorPosition.clear();
  return ok;
}

// Pending stop and exit requests are cleared before the run and again afterwards, and IsRunning is
// reset even when the block raises. IsMainProgram stays set after the run.
void TfsScript::RunMainBlock() {
  ClearRequests();
  IsRunning = true;
  IsMainProgram = true;
  ScopeExit reset([this] {
    ClearRequests();
    IsRunning = false;
  });
  AsScriptEntry([this] { MainBlock->Execute(); });
}

// Sets the flags here and in each routine's local script found in this table. Running bodies check
// them in their own scripts.
void TfsScript::StopRunning() {
  ExitRequested = true;
  StopRequested = true;
  for (const Entry& e : FItemTable)
    if (auto* proc = dynamic_cast<TfsProcVariable*>(e.Item)) proc->LocalScript->StopRunning();
}

// Only this script's own table is searched, so a routine of a parent script is not found.
TfsProcVariable* TfsScript::LocalRoutine(std::string_view name) const {
  return dynamic_cast<TfsProcVariable*>(LookupLocalName(name));
}

namespace {

// Calls proc from the host with the values of the array arguments (none
// when it is no array) and, with giveBack, puts the parameters' values
// into giveBack's elements afterwards.
// Mended: a routine called again while it runs (a host routine it called
// calling it back) has the locals and parameters of the call it is inside
// saved and put back when this call is over, also when it raises, as a
// script's own call of it does; the call from the host overwrote them, so
// the outer call went on with the inner one's values.
Variant CallFromHost(TfsProcVariable* proc, const Variant& arguments, Variant* giveBack) {
  std::vector<std::pair<TfsCustomVariable*, Variant>> saved;
  if (proc->Running)
    for (TfsCustomVariable* local : proc->LocalScript->LocalValues()) saved.emplace_back(local, local->Value);
  ScopeExit restore([&saved] {
    for (auto& [local, value] : saved) local->Value = std::move(value);
  });
  // Element i of the argument array goes to parameter i through SetValue, so each value is
  // converted to the parameter's type.
  if (VarIsArray(arguments)) {
    const Integer high = VarArrayHighBound(arguments, 1);
    for (Integer i = 0; i <= high; ++i) {
      TfsParamItem* param = proc->Params(i);
      param->SetValue(VarArrayGet(arguments, {i}));
    }
  }
  Variant result = proc->GetValue();
  // Copies the parameters' values after the call, so a var parameter's new value reaches the
  // caller's array.
  if (giveBack && VarIsArray(*giveBack)) {
    const Integer high = VarArrayHighBound(*giveBack, 1);
    for (Integer i = 0; i <= high; ++i) VarArrayPut(*giveBack, proc->Params(i)->GetValue(), {i});
  }
  return result;
}

}  // namespace

// An unknown routine name gives Null instead of raising.
Variant TfsScript::CallRoutine(std::string_view name, const Variant& arguments) {
  TfsProcVariable* proc = LocalRoutine(name);
  if (!proc) return Null();
  return AsScriptEntry([&] { return CallFromHost(proc, arguments, nullptr); });
}

// The same argument array carries values in and receives the parameters' values back.
Variant TfsScript::CallRoutineByRef(std::string_view name, Variant& arguments) {
  TfsProcVariable* proc = LocalRoutine(name);
  if (!proc) return Null();
  return AsScriptEntry([&] { return CallFromHost(proc, arguments, &arguments); });
}

// The nearest script in the parent chain with a handler gets the notification. The sender is this
// script, not the one that owns the handler.
void TfsScript::RunLine(const std::string& unitName, const std::string& position) {
  for (TfsScript* s = this; s; s = s->ParentScript) {
    if (s->OnRunLine) {
      s->OnRunLine(this, unitName, position);
      return;
    }
  }
}

// Keeps only the text before the first colon, so "12:5" is recorded as line "12".
void TfsScript::RecordCodeLine(const std::string& unitName, const std::string& position) {
  CodeLines.Record(unitName, position.substr(0, position.find(':')));
}

// ---------------------------------------------------------------------------
// TfsCodeLines

bool TfsCodeLines::FirstSight(Unit& unit, const std::string& line) {
  // A line number (no leading zero, below a bound) is a bit of a table, so
  // recording a long program's lines hashes and allocates nothing per line.
  constexpr size_t kLargestNumbered = 1 << 22;
  // A name counts as numbered when it is all digits, has no leading zero and has at most 7
  // characters. "42" sets entry 42 of the table, while "042", "12a", an empty name or any number
  // above 4194304 goes to the hash set. The table grows by at least doubling.
  size_t number = 0;
  bool numbered = !line.empty() && line[0] != '0' && line.size() <= 7;
  for (char c : line) {
    if (c < '0' || c > '9') {
      numbered = false;
      break;
    }
    number = number * 10 + static_cast<size_t>(c - '0');
  }
  if (!numbered || number > kLargestNumbered) return unit.Seen.insert(line).second;
  if (number >= unit.SeenNumbers.size()) unit.SeenNumbers.resize(std::max(number + 1, unit.SeenNumbers.size() * 2));
  if (unit.SeenNumbers[number]) return false;
  unit.SeenNumbers[number] = true;
  return true;
}

void TfsCodeLines::Record(const std::string& unitName, const std::string& line) {
  // Units keep the order in which they were first seen, and lines keep the order of their first
  // occurrence.
  auto [at, added] = FByName.try_emplace(unitName, FUnits.size());
  if (added) FUnits.push_back({unitName, {}, {}, {}});
  Unit& unit = FUnits[at->second];
  if (FirstSight(unit, line)) unit.Lines.push_back(line);
}

// Formats a unit as "Name=3,5,9", the same form that Parse reads.
std::string TfsCodeLines::Get(Integer index) const {
  CheckIndex(index, GetCount());
  const Unit& unit = FUnits[static_cast<size_t>(index)];
  std::string text = unit.Name + "=";
  for (size_t i = 0; i < unit.Lines.size(); ++i) {
    if (i > 0) text += ',';
    text += unit.Lines[i];
  }
  return text;
}

TfsCodeLines::Unit TfsCodeLines::Parse(const std::string& text) {
  const size_t eq = text.find('=');
  Unit unit{text.substr(0, eq), {}, {}, {}};
  if (eq == std::string::npos) return unit;
  // Running until start passes the end takes the piece after the last comma as well. When the text
  // ends in a comma, that piece is empty and skipped.
  for (size_t start = eq + 1; start <= text.size();) {
    const size_t comma = std::min(text.find(',', start), text.size());
    std::string line = text.substr(start, comma - start);
    if (!line.empty() && FirstSight(unit, line)) unit.Lines.push_back(std::move(line));
    start = comma + 1;
  }
  return unit;
}

void TfsCodeLines::CheckIndex(Integer index, Integer count) const {
  if (index < 0 || index >= count) Error("List index out of bounds (%d)", index);
}

// With duplicate unit names, try_emplace keeps the first index, so Record adds to the earliest
// such unit.
void TfsCodeLines::Reindex() {
  FByName.clear();
  for (size_t i = 0; i < FUnits.size(); ++i) FByName.try_emplace(FUnits[i].Name, i);
}

void TfsCodeLines::Put(Integer index, const std::string& text) {
  CheckIndex(index, GetCount());
  FUnits[static_cast<size_t>(index)] = Parse(text);
  Reindex();
}

// Index may equal the count, which appends.
void TfsCodeLines::Insert(Integer index, const std::string& text) {
  CheckIndex(index, GetCount() + 1);
  FUnits.insert(FUnits.begin() + index, Parse(text));
  Reindex();
}

void TfsCodeLines::Delete(Integer index) {
  CheckIndex(index, GetCount());
  FUnits.erase(FUnits.begin() + index);
  Reindex();
}

void TfsCodeLines::Clear() {
  FUnits.clear();
  FByName.clear();
}

// Skips the declaration when the name is visible anywhere in the parent chain, not only in this
// table.
void TfsScript::DeclareType(std::string_view typeName, TfsVarType typeCode) {
  if (LookupName(typeName)) return;
  AddItem(typeName, new TfsTypeVariable(typeName, typeName, typeCode));
}

// Returns nullptr when the name is already taken. The default indexed property is copied from the
// ancestor only if that ancestor is already declared at this moment.
TfsClassVariable* TfsScript::DeclareClass(TClass hostClass, std::string_view ancestorName) {
  if (LookupName(hostClass->Name)) return nullptr;
  auto* cls = new TfsClassVariable(hostClass, ancestorName, this);
  AddItem(cls->Name, cls);
  if (TfsClassVariable* ancestor = FindClass(ancestorName))
    cls->DefaultProperty = ancestor->DefaultProperty;
  return cls;
}

void TfsScript::DeclareConstant(std::string_view name, std::string_view typeName,
                                const Variant& value) {
  if (LookupName(name)) return;
  auto* v = new TfsVariable(name, typeName, TypeCodeOf(typeName));
  v->StoreTyped(value);
  v->ReadOnly = true;
  AddItem(name, v);
}

// Declares the type name as an enumeration item, then one read-only item for each member, trimmed
// of blanks. "fsBold, fsItalic" gives the values 0 and 1, or the bits 1 and 2 when declared as a
// set.
void TfsScript::DeclareEnum(std::string_view typeName, std::string_view names, bool asSet) {
  TStringList members;
  members.SetCommaText(std::string(names));
  // A set member is one bit of a 32-bit value; a 33rd member has no bit.
  if (asSet && members.Count() > 32)
    throw Exception(Format("Set type '%s' has more than 32 members", {std::string(typeName)}));
  AddItem(typeName, new TfsVariable(typeName, typeName, fvtEnum));
  for (Integer i = 0; i < members.Count(); ++i) {
    const std::string member = Trim(members.Strings(i));
    auto* v = new TfsVariable(member, typeName, fvtEnum);
    // The 32nd member's bit is the sign bit of the Integer.
    v->Value = asSet ? static_cast<Integer>(Cardinal{1} << i) : i;
    v->ReadOnly = true;
    AddItem(member, v);
  }
}

void TfsScript::DeclareEnumeration(std::string_view typeName, std::string_view names) {
  DeclareEnum(typeName, names, false);
}

void TfsScript::DeclareSetEnumeration(std::string_view typeName, std::string_view names) {
  DeclareEnum(typeName, names, true);
}

void TfsScript::DeclareFunction(std::string_view syntax, TfsCallMethod callback,
                                std::string_view category, const char* description) {
  // The helper parses its own name and parameters from the syntax. The description defaults to
  // that name.
  auto* helper = new TfsMethodHelper(syntax, this);
  helper->FunctionCallback = std::move(callback);
  helper->Category = category;
  helper->Description = description ? description : helper->Name;
  AddItem(helper->Name, helper);
}

TfsMethodHelper* TfsScript::DeclareModuleFunction(std::string_view syntax, TfsCallMethodNew callback,
                                                  std::string_view category, const char* description) {
  auto* helper = new TfsMethodHelper(syntax, this);
  helper->ModuleCallback = std::move(callback);
  helper->Category = category;
  helper->Description = description ? description : helper->Name;
  AddItem(helper->Name, helper);
  return helper;
}

// The variable's type is the object's runtime class name. A nil object is declared as TObject.
void TfsScript::DeclareObject(std::string_view name, TObject* instance) {
  DeclareVariable(name, instance ? instance->ClassName() : std::string("TObject"),
                  VarFromObject(instance));
}

void TfsScript::DeclareVariable(std::string_view name, std::string_view typeName,
                                const Variant& value) {
  if (LookupName(name)) return;
  auto* v = new TfsVariable(name, typeName, TypeCodeOf(typeName));
  v->StoreTyped(value);
  AddItem(name, v);
}

// Runs once per script. Each factory's module is added under an empty name while DeclaredBy marks
// everything it declares as module-made, which ClearProgram then spares. DeclaredBy is restored if
// a factory throws.
void TfsScript::LoadHostModules() {
  if (ModulesLoaded) return;
  const TfsDeclarer saved = DeclaredBy;
  DeclaredBy = fsDeclaredByModules;
  try {
    for (TfsRTTIModuleFactory factory : fsHostModuleList()) AddItem("", factory(this));
  } catch (...) {
    DeclaredBy = saved;
    throw;
  }
  DeclaredBy = saved;
  ModulesLoaded = true;
}

// Frees module objects and every item tagged as declared by modules. Items declared by other
// sources stay.
void TfsScript::UnloadHostModules() {
  if (!ModulesLoaded) return;
  FreeItemsWhere([](TObject* item) {
    if (dynamic_cast<TfsRTTIModule*>(item)) return true;
    auto* v = dynamic_cast<TfsCustomVariable*>(item);
    return v && v->DeclaredBy == fsDeclaredByModules;
  });
  ModulesLoaded = false;
}

// ---------------------------------------------------------------------------
// Helpers

TObject* TfsCustomHelper::Instance() const { return VarToObject(InstanceValue); }

// Plain helpers do not support character writes. False tells the caller to fall back to a
// whole-value write.
bool TfsCustomHelper::PutCharacter(const Variant&, const Variant&) { return false; }

// Published properties are read through runtime type information, by name and by type kind. Other
// properties go to the declared getter with the upper-case name. An unknown property or an
// unhandled kind reads as Null.
Variant TfsPropertyHelper::GetValue() {
  Variant result = Null();
  TObject* instance = Instance();
  if (IsPublishedProperty && instance) {
    if (const TPropInfo* prop = GetPropInfo(instance, Name)) {
      switch (prop->Kind()) {
        case TTypeKind::tkChar:
        case TTypeKind::tkWChar:
          result = GetStrProp(instance, *prop);
          break;
        case TTypeKind::tkFloat:
          result = GetFloatProp(instance, *prop);
          break;
        case TTypeKind::tkString:
        case TTypeKind::tkLString:
          result = GetStrProp(instance, *prop);
          break;
        case TTypeKind::tkWString:
          result = GetWideStrProp(instance, *prop);
          break;
        case TTypeKind::tkVariant:
          result = GetVariantProp(instance, *prop);
          break;
        case TTypeKind::tkInteger:
        case TTypeKind::tkEnumeration:
        case TTypeKind::tkSet:
          result = static_cast<Integer>(GetOrdProp(instance, *prop));
          break;
        case TTypeKind::tkClass:
          result = VarFromObject(GetObjectProp(instance, *prop));
          break;
        default:
          break;
      }
    }
  } else if (PropertyGetter) {
    result = PropertyGetter(instance, HostClass, UpperName);
  }
  // A nil instance reads as Null, which stays Null rather than turning True.
  if (TypeCode == fvtBool && !IsNothing(result)) result = Variant(!(result == Variant(0)));
  return result;
}

namespace {

// The bits of a set value: a set literal ("[a, b]") arrives as the array of
// its members' bits; any other value is the bits themselves.
int64_t SetBits(const Variant& value) {
  // A set literal is the OR of its members' bits. With fsBold and fsUnderline, bits 1 and 4
  // combine to 5.
  if (!VarIsArray(value)) return value.AsInt64();
  int64_t bits = 0;
  for (Integer i = VarArrayLowBound(value, 1); i <= VarArrayHighBound(value, 1); ++i)
    bits |= VarArrayGet(value, {i}).AsInt64();
  return bits;
}

}  // namespace

// Writes to non-published properties go only to the setter, which receives even a nil instance.
// For published properties, a nil instance raises and an unknown property name is ignored.
void TfsPropertyHelper::SetValue(const Variant& value) {
  if (ReadOnly) return;
  TObject* instance = Instance();
  if (!IsPublishedProperty) {
    if (PropertySetter) PropertySetter(instance, HostClass, UpperName, value);
    return;
  }
  if (!instance) throw Exception(Format("Cannot assign property %s of nil", {Name}));
  const TPropInfo* prop = GetPropInfo(instance, Name);
  if (!prop) return;
  switch (prop->Kind()) {
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar: {
      const std::string s = VarToStr(value);
      // Only the first character is stored. An empty text stores an empty value.
      SetStrProp(instance, *prop, s.empty() ? std::string_view() : std::string_view(s).substr(0, 1));
      break;
    }
    case TTypeKind::tkFloat:
      SetFloatProp(instance, *prop, value.AsDouble());
      break;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
      SetStrProp(instance, *prop, VarToStr(value));
      break;
    case TTypeKind::tkWString:
      SetWideStrProp(instance, *prop, VarToWideStr(value));
      break;
    case TTypeKind::tkVariant:
      SetVariantProp(instance, *prop, value);
      break;
    case TTypeKind::tkClass:
      SetObjectProp(instance, *prop, VarToObject(value));
      break;
    case TTypeKind::tkSet:
      SetOrdProp(instance, *prop, SetBits(value));
      break;
    case TTypeKind::tkInteger:
    case TTypeKind::tkEnumeration:
      // A Boolean property stores 1 only for a value equal to True. Any other value stores 0.
      if (TypeCode == fvtBool)
        SetOrdProp(instance, *prop, (value == Variant(true)) ? 1 : 0);
      else
        SetOrdProp(instance, *prop, value.AsInt64());
      break;
    default:
      break;
  }
}

namespace {

// Reads "name: type = default" groups of a signature's parameter list.
Variant ReadDefaultValue(TfsParser& p, TfsScript* script) {
  // The parser's position is 1-based, hence the index minus one. An optional leading '-' is
  // consumed before the number is read.
  p.SkipSpaces();
  bool negative = false;
  if (p.Position() <= p.Size() && p.Text()[static_cast<size_t>(p.Position() - 1)] == '-') {
    negative = true;
    p.SetPosition(p.Position() + 1);
  }
  const std::string number = p.ReadNumber();
  if (!number.empty()) {
    // Treated as floating point only when the text contains '.', 'e' or 'E' and is not
    // hexadecimal. "$1E" therefore stays an integer, while "1.5" and "2e3" become doubles.
    if (number.find_first_of(".eE") != std::string::npos && number[0] != '$') {
      double d = 0;
      Integer code = 0;
      Val(number, d, code);
      return negative ? -d : d;
    }
    const Int64 n = StrToInt64(number);
    if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<Integer>(negative ? -n : n);
    return negative ? -n : n;
  }
  const std::string text = p.ReadString();
  // The outer quote characters are stripped, so 'abc' gives abc.
  if (!text.empty()) return text.substr(1, text.size() - 2);
  const std::string ident = p.ReadIdent();
  // An identifier default takes the current value of the named item, such as a constant or an
  // enumeration member.
  if (!ident.empty() && script)
    if (TfsCustomVariable* item = script->LookupName(ident)) return item->GetValue();
  // Null here means the parameter has no default.
  return Null();
}

// Reads the character at the parser's 1-based position, or '\0' past the end, which callers use to
// stop.
char CharAt(const TfsParser& p) {
  return p.Position() <= p.Size() ? p.Text()[static_cast<size_t>(p.Position() - 1)] : '\0';
}

}  // namespace

// Parses a signature such as "function Name(params): Type". A leading "macro" is stripped and sets
// MacroParams, so "macrofunction" is parsed as "function".
TfsMethodHelper::TfsMethodHelper(std::string_view syntax, TfsScript* script)
    : TfsCustomHelper("", "", fvtClass), Syntax(syntax) {
  TfsParser p;
  p.SetText(syntax);
  std::string kind = p.ReadIdent();
  if (LowerCase(kind).rfind("macro", 0) == 0) {
    MacroParams = true;
    kind = kind.substr(5);
  }
  const bool isFunction = SameText(kind, "function");
  Name = p.ReadIdent();
  UpperName = AnsiUpperCase(Name);
  if (isFunction) {
    // The return type is taken from after the last colon in the whole signature. A procedure also
    // has colons in its parameter list, so this is done only for functions.
    const size_t colon = syntax.rfind(':');
    if (colon != std::string_view::npos) {
      TfsParser t;
      t.SetText(syntax.substr(colon + 1));
      TypeName = t.ReadIdent();
    }
  }
  TypeCode = script ? script->TypeCodeOf(TypeName) : fvtClass;

  p.SkipSpaces();
  if (CharAt(p) != '(') return;
  p.SetPosition(p.Position() + 1);
  std::vector<std::string> names;
  bool byReference = false;
  // Names build up until a ':' closes their group. A ';' ends var mode, while ',' does not. "(var
  // A, B: Integer; C: string = 'x')" gives A and B by reference and C by value with default x.
  for (;;) {
    p.SkipSpaces();
    const char c = CharAt(p);
    if (c == ')' || c == '\0') break;
    if (c == ';' || c == ',') {
      if (c == ';') byReference = false;
      p.SetPosition(p.Position() + 1);
      continue;
    }
    if (c == ':') {
      p.SetPosition(p.Position() + 1);
      const std::string typeName = p.ReadIdent();
      Variant defaultValue = Null();
      p.SkipSpaces();
      if (CharAt(p) == '=') {
        p.SetPosition(p.Position() + 1);
        defaultValue = ReadDefaultValue(p, script);
      }
      const TfsVarType code = script ? script->TypeCodeOf(typeName) : fvtClass;
      for (size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        // Only the last name in a group keeps the default. In "A, B: Integer = 0", only B has one.
        const bool hasDefault = last && !VarIsNull(defaultValue);
        auto* param = new TfsParamItem(names[i], byReference, hasDefault, typeName, code);
        if (hasDefault) param->DefaultValue = defaultValue;
        Add(param);
      }
      names.clear();
      continue;
    }
    const std::string word = p.ReadIdent();
    if (word.empty()) break;  // not a signature we understand; keep what was read
    if (SameText(word, "var"))
      byReference = true;
    else if (!SameText(word, "const"))
      names.push_back(word);
  }
}

// Index Count() returns the value being assigned during an indexed property write. Module
// callbacks read it as the argument after the indices.
Variant TfsMethodHelper::ParamValueAt(Integer index) const {
  if (index == Count()) return AssignedValue;
  return Params(index)->GetValue();
}

namespace {

// The instance a helper works on and the class passed to its callback. An
// instance value that is a class item stands for the class itself (a
// constructor call such as TStringList.Create).
std::pair<TObject*, TClass> CallTarget(const TfsCustomHelper& helper, TClass hostClass) {
  // An unassigned instance value gives no object and the declaring class. A class item as instance
  // gives no object and that item's host class, which is how constructors reach the class.
  if (IsNothing(helper.InstanceValue)) return {nullptr, hostClass};
  TObject* object = VarToObject(helper.InstanceValue);
  if (auto* cls = dynamic_cast<TfsClassVariable*>(object)) return {nullptr, cls->HostClass};
  return {object, hostClass};
}

Variant MakeParamArray(Integer count) {
  return VarArrayCreate({0, count - 1}, varVariant);
}

}  // namespace

// For indexed access the read name gets ".GET", cached after the first call. A helper with neither
// callback reads as 0.
Variant TfsMethodHelper::GetValue() {
  const auto [instance, cls] = CallTarget(*this, HostClass);
  if (IsIndexedAccess && FGetName.empty()) FGetName = UpperName + ".GET";
  const std::string& name = IsIndexedAccess ? FGetName : UpperName;
  if (FunctionCallback) {
    // Mended: the argument array is the call's own. It was the helper's, so
    // a callback that ran a script calling the same member again found the
    // inner call's array under its reference, and the array kept the last
    // call's texts shared after it.
    const Integer n = Count();
    Variant params = MakeParamArray(n);
    for (Integer i = 0; i < n; ++i) VarArrayPut(params, Params(i)->GetValue(), {i});
    Variant result = FunctionCallback(instance, cls, name, params);
    // Only by-reference parameters receive the values the callback left in the array.
    for (Integer i = 0; i < n; ++i)
      if (Params(i)->ByReference) Params(i)->SetValue(VarArrayGet(params, {i}));
    return result;
  }
  if (ModuleCallback) return ModuleCallback(instance, cls, name, this);
  return 0;
}

// Only indexed properties can be written. A function callback gets the indices with the value
// appended last. A module callback reads the value through ParamValueAt(Count()), and
// AssignedValue is cleared afterwards even when the callback raises.
void TfsMethodHelper::SetValue(const Variant& value) {
  if (!IsIndexedAccess || ReadOnly) return;
  const auto [instance, cls] = CallTarget(*this, HostClass);
  const std::string name = UpperName + ".SET";
  if (FunctionCallback) {
    const Integer n = Count();
    Variant params = MakeParamArray(n + 1);
    for (Integer i = 0; i < n; ++i) VarArrayPut(params, Params(i)->GetValue(), {i});
    VarArrayPut(params, value, {n});
    FunctionCallback(instance, cls, name, params);
  } else if (ModuleCallback) {
    AssignedValue = value;
    try {
      ModuleCallback(instance, cls, name, this);
    } catch (...) {
      AssignedValue = Null();
      throw;
    }
    AssignedValue = Null();
  }
}

// The character callback must be set. PutCharacter checks this before calling.
void TfsMethodHelper::AccessCharacter(const Variant* index, Variant* read, const Variant* put) {
  const auto [instance, cls] = CallTarget(*this, HostClass);
  CharacterCallback(instance, this, index, read, put);
}

bool TfsMethodHelper::PutCharacter(const Variant& index, const Variant& value) {
  if (!CharacterCallback || ReadOnly) return false;
  AccessCharacter(&index, nullptr, &value);
  return true;
}

TfsEventHelper::TfsEventHelper(std::string_view name, TfsEventFactory eventClass)
    : TfsCustomHelper(name, "", fvtString), EventClass(eventClass) {}

// Events read as an empty string. Only assignment does anything.
Variant TfsEventHelper::GetValue() { return Variant(std::string()); }

// Assigning "0" detaches the handler. Any other text must name a routine visible from the owner
// script, or the assignment raises. The bridge object goes into the owner script's table, so
// clearing the program frees it and its destructor detaches it.
void TfsEventHelper::SetValue(const Variant& value) {
  TObject* instance = Instance();
  if (!instance) throw Exception(Format("Cannot assign event %s of nil", {Name}));
  const TPropInfo& prop = FindPropInfo(instance, Name);
  const std::string text = VarToStr(value);
  if (text == "0") {
    SetMethodProp(instance, prop, TMethod{});
    return;
  }
  auto* routine = dynamic_cast<TfsProcVariable*>(OwnerScript ? OwnerScript->LookupName(text) : nullptr);
  if (!routine) throw Exception(fsMessageText(SEventError));
  TfsCustomEvent* event = EventClass(instance, routine);
  OwnerScript->AddItem("", event);
  const TMethod method = event->GetMethod();
  SetMethodProp(instance, prop, method);
  event->Installed(instance, Name, method);
}

namespace {

// An index read in 64 bits: one beyond 32 bits is outside every array.
Integer ArrayIndex(const Variant& index) {
  // Indices outside the 32-bit range raise before any array is touched.
  const Int64 i = index.AsInt64();
  if (i < INT32_MIN || i > INT32_MAX) throw EVariantBadIndexError("Variant array index out of bounds");
  return static_cast<Integer>(i);
}

}  // namespace

// Only arrays of one to three dimensions are handled. Others read as Null. One index parameter is
// read for each dimension.
Variant TfsArrayHelper::GetValue() {
  // The array the walk handed over is not kept: a later change of an
  // element would copy the whole array to spare it.
  InstanceValue = Variant();
  if (!ParentItem) return Null();
  const Variant& array = ParentItem->Value;
  const Integer dims = VarArrayDimCount(array);
  if (dims < 1 || dims > 3) return Null();
  Integer indices[3] = {};
  for (Integer i = 0; i < dims; ++i) indices[i] = ArrayIndex(Params(i)->GetValue());
  return VarArrayGet(array, indices, dims);
}

// Changes a character inside an element only when that element is a string. The element is changed
// in place through VarArrayElementForChange rather than read, copied and put back.
bool TfsArrayHelper::PutCharacter(const Variant& index, const Variant& value) {
  InstanceValue = Variant();
  if (!ParentItem) return false;
  Variant& array = ParentItem->Value;
  const Integer dims = VarArrayDimCount(array);
  if (dims < 1 || dims > 3) return false;
  Integer indices[3] = {};
  for (Integer i = 0; i < dims; ++i) indices[i] = ArrayIndex(Params(i)->GetValue());
  if (VarArrayGet(array, indices, dims).VType() != varString) return false;
  return fsPutCharacter(VarArrayElementForChange(array, indices, dims), index, value);
}

// The stored value is converted to the helper's element type first.
void TfsArrayHelper::SetValue(const Variant& value) {
  if (!ParentItem) return;
  Variant& array = ParentItem->Value;
  const Integer dims = VarArrayDimCount(array);
  if (dims < 1 || dims > 3) return;
  Integer indices[3] = {};
  for (Integer i = 0; i < dims; ++i) indices[i] = ArrayIndex(Params(i)->GetValue());
  VarArrayPut(array, fsTypedValue(TypeCode, value), indices, dims);
}

// The single unnamed Integer parameter carries the 1-based character index.
TfsStringHelper::TfsStringHelper() : TfsCustomHelper("__StringHelper", "", fvtChar) {
  Add(new TfsParamItem("", false, false, "Integer", fvtInt));
}

// Takes the first character of the value's text, without converting when it already holds a
// string. An empty text gives false and leaves c as it was.
bool fsFirstCharacter(const Variant& value, char& c) {
  if (const std::string* text = value.StringData()) {
    if (text->empty()) return false;
    c = (*text)[0];
    return true;
  }
  const std::string text = VarToStr(value);
  if (text.empty()) return false;
  c = text[0];
  return true;
}

// A value that is not a string is refused with false. An empty replacement returns true but
// changes nothing, so assigning '' to s[2] leaves s unchanged.
bool fsPutCharacter(Variant& text, const Variant& index, const Variant& value) {
  const std::string* s = text.StringData();
  if (!s) return false;
  const size_t at = fsStringIndex(s->size(), index);
  char c = 0;
  if (fsFirstCharacter(value, c)) (*text.MutableStringData())[at] = c;
  return true;
}

// The value a character is taken from or put into.
// Mended: a string held by a variable or parameter is taken as it stands
// once the index has been read, as it is for a String variable. The value
// read before the index was used, so an index expression that changed the
// string (s[F] with F assigning s) read a character of the old string, and
// writing put the old string back, losing the change.
TfsCustomVariable* TfsStringHelper::Holder() const {
  return ParentItem && ParentItem->IsKind(static_cast<TfsItemKind>(fsKindVariable | fsKindParam)) ? ParentItem
                                                                                                   : nullptr;
}

// Mended: a character is read from the text where it is and, in a variable
// or parameter, written there (the text copied only when another value
// shares it); the whole text was copied for each character read, and
// copied and stored back for each one written.
Variant TfsStringHelper::GetValue() {
  TfsCustomVariable* holder = Holder();
  const Variant& source = holder ? holder->Value : InstanceValue;
  char c = 0;
  if (const std::string* s = source.StringData()) {
    // The index is checked against the current text, so an out-of-range index raises ERangeError.
    c = (*s)[fsStringIndex(s->size(), Params(0)->Value)];
  } else {
    const std::string text = VarToStr(source);
    c = text[fsStringIndex(text.size(), Params(0)->Value)];
  }
  // The walk's copy of the text goes: a later write changes it in place.
  InstanceValue = Variant();
  return Variant(std::string(1, c));
}

// Writes into a text the caller has copied. False means the value had no character, and the caller
// then skips storing the text back.
bool TfsStringHelper::PutChar(std::string& s, const Variant& index, const Variant& value) {
  const size_t at = fsStringIndex(s.size(), index);
  char c = 0;
  if (!fsFirstCharacter(value, c)) return false;
  s[at] = c;
  return true;
}

// A writable string variable or parameter is changed in place. Anything else is copied, changed
// and stored back through the parent's own SetValue, so its read-only and conversion rules apply.
void TfsStringHelper::SetValue(const Variant& value) {
  TfsCustomVariable* holder = Holder();
  if (holder && !holder->ReadOnly && holder->Value.VType() == varString) {
    InstanceValue = Variant();
    fsPutCharacter(holder->Value, Params(0)->Value, value);
    return;
  }
  std::string s = holder ? VarToStr(holder->Value) : VarToStr(InstanceValue);
  if (PutChar(s, Params(0)->Value, value) && ParentItem) ParentItem->SetValue(Variant(s));
}

// ---------------------------------------------------------------------------
// TfsClassVariable

TfsClassVariable::TfsClassVariable(TClass hostClass, std::string_view ancestorName,
                                   TfsScript* script)
    : TfsCustomVariable(hostClass->Name, hostClass->Name, fvtClass),
      HostClass(hostClass),
      AncestorName(ancestorName),
      FScript(script) {
  // One optional argument turns a call of the class name into a type cast.
  Add(new TfsParamItem("", false, true, "Variant", fvtVariant));
}

// The class item owns all its members, both declared and published.
TfsClassVariable::~TfsClassVariable() {
  for (TfsCustomHelper* member : FMembers) delete member;
}

// A call such as TFoo(x) passes x through unchanged, while TFoo with no value in the cast
// parameter gives the class item itself. The parameter is reset after each read.
Variant TfsClassVariable::GetValue() {
  TfsParamItem* cast = Params(0);
  Variant result = IsNothing(cast->Value) ? VarFromObject(this) : cast->Value;
  cast->Value = Null();
  return result;
}

// Builds property helpers from runtime type information once, on first member lookup. They are
// placed ahead of the declared members, so a published property hides a declared member with the
// same name.
void TfsClassVariable::ExposePublishedProperties() const {
  if (FPublishedExposed) return;
  std::vector<std::unique_ptr<TfsCustomHelper>> published;
  for (const TPropInfo* prop : GetPropList(HostClass)) {
    TfsVarType code = fvtInt;
    std::string typeName;
    const TTypeInfo* type = prop->PropType;
    switch (prop->Kind()) {
      case TTypeKind::tkMethod:
        continue;  // events are declared by the bindings with their bridges
      case TTypeKind::tkChar:
      case TTypeKind::tkWChar:
        code = fvtChar;
        break;
      case TTypeKind::tkEnumeration:
        // Boolean enumerations become script Booleans. Other enumerations keep their type name for
        // compatibility checks.
        if (SameText(type->Name, "Boolean") || SameText(type->Name, "bool")) {
          code = fvtBool;
        } else {
          code = fvtEnum;
          typeName = type->Name;
        }
        break;
      case TTypeKind::tkSet:
        code = fvtEnum;
        typeName = type->Name;
        break;
      case TTypeKind::tkFloat:
        code = fvtFloat;
        break;
      case TTypeKind::tkString:
      case TTypeKind::tkLString:
      case TTypeKind::tkWString:
        code = fvtString;
        break;
      case TTypeKind::tkClass:
        code = fvtClass;
        // Uses the class's own name when the type information provides one.
        typeName = type->ClassType ? type->ClassType->Name : type->Name;
        break;
      case TTypeKind::tkVariant:
        code = fvtVariant;
        break;
      default:
        code = fvtInt;
        break;
    }
    auto helper = std::make_unique<TfsPropertyHelper>(prop->Name, typeName, code);
    helper->IsPublishedProperty = true;
    helper->HostClass = HostClass;
    published.push_back(std::move(helper));
  }
  std::vector<TfsCustomHelper*> members;
  members.reserve(FMembers.size() + published.size());
  for (std::unique_ptr<TfsCustomHelper>& p : published) members.push_back(p.release());
  members.insert(members.end(), FMembers.begin(), FMembers.end());
  FMembers.swap(members);
  FPublishedExposed = true;
}

TfsMethodHelper* TfsClassVariable::AddMethod(std::string_view syntax) {
  auto* helper = new TfsMethodHelper(syntax, FScript);
  helper->HostClass = HostClass;
  FMembers.push_back(helper);
  return helper;
}

// "constructor Create(AMetafile: TMetafile; ...)" becomes "function Create(AMetafile: TMetafile;
// ...): Constructor". With no blank, the text is just "function: Constructor".
void TfsClassVariable::DeclareConstructor(std::string_view syntax, TfsCallMethodNew callback) {
  const size_t blank = syntax.find(' ');
  std::string text = "function" + std::string(blank == std::string_view::npos
                                                  ? std::string_view()
                                                  : syntax.substr(blank));
  text += ": Constructor";
  DeclareMethod(text, std::move(callback));
}

void TfsClassVariable::DeclareMethod(std::string_view syntax, TfsCallMethodNew callback) {
  AddMethod(syntax)->ModuleCallback = std::move(callback);
}

void TfsClassVariable::DeclareMethod(std::string_view syntax, TfsCallMethod callback) {
  AddMethod(syntax)->FunctionCallback = std::move(callback);
}

void TfsClassVariable::DeclareEvent(std::string_view name, TfsEventFactory eventClass) {
  auto* helper = new TfsEventHelper(name, eventClass);
  helper->HostClass = HostClass;
  FMembers.push_back(helper);
}

void TfsClassVariable::DeclareProperty(std::string_view name, std::string_view typeName,
                                       TfsGetValueEvent getter, TfsSetValueEvent setter) {
  // The property is read-only exactly when no setter is given.
  auto* helper = new TfsPropertyHelper(name, typeName, FScript->TypeCodeOf(typeName));
  helper->HostClass = HostClass;
  helper->ReadOnly = !setter;
  helper->PropertyGetter = std::move(getter);
  helper->PropertySetter = std::move(setter);
  FMembers.push_back(helper);
}

void TfsClassVariable::DeclareIndexedProperty(std::string_view name, std::string_view indexTypes,
                                              std::string_view typeName,
                                              TfsCallMethodNew callback, bool readOnly) {
  // Index types "Integer, Integer" become "p0: Integer; p1: Integer" inside a function signature
  // named after the property.
  TStringList types;
  types.SetCommaText(std::string(indexTypes));
  std::string params;
  for (Integer i = 0; i < types.Count(); ++i) {
    if (i > 0) params += "; ";
    params += "p" + std::to_string(i) + ": " + Trim(types.Strings(i));
  }
  const std::string syntax =
      "function " + std::string(name) + "(" + params + "): " + std::string(typeName);
  DeclareMethod(syntax, std::move(callback));
  // The member just added by DeclareMethod is the last one in the list.
  auto* member = static_cast<TfsMethodHelper*>(FMembers.back());
  member->ReadOnly = readOnly;
  member->IsIndexedAccess = true;
}

void TfsClassVariable::DeclareDefaultIndexedProperty(std::string_view name,
                                                     std::string_view indexTypes,
                                                     std::string_view typeName,
                                                     TfsCallMethodNew callback, bool readOnly) {
  DeclareIndexedProperty(name, indexTypes, typeName, std::move(callback), readOnly);
  // The class's default property is the member added by the call just before.
  DefaultProperty = FMembers.back();
}

// Matches names case-insensitively against this class's members, then each ancestor's. The walk
// stops at an unknown ancestor, at a class naming itself, or after 256 steps.
TfsCustomHelper* TfsClassVariable::FindMember(std::string_view name) const {
  const TfsClassVariable* cls = this;
  // A class chain is short; the bound only guards against a cycle of names.
  for (int depth = 0; cls && depth < 256; ++depth) {
    cls->ExposePublishedProperties();
    for (TfsCustomHelper* member : cls->FMembers)
      if (AnsiSameText(member->Name, name)) return member;
    TfsClassVariable* ancestor = FScript->FindClass(cls->AncestorName);
    cls = ancestor == cls ? nullptr : ancestor;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// TfsCustomEvent

void TfsCustomEvent::CallHandler(std::initializer_list<Variant> params) {
  // Handler calls are skipped while the handler already runs, so an event it triggers itself does
  // not re-enter it. Arguments are assigned to the parameters in order.
  if (!Handler || Handler->Running) return;
  Integer i = 0;
  for (const Variant& v : params) Handler->Params(i++)->SetValue(v);
  Handler->GetValue();
}

void TfsCustomEvent::Installed(TObject* instance, const std::string& propName,
                               const TMethod& method) {
  // A handle is kept instead of the pointer, so the destructor can tell whether the host object
  // still exists.
  FHostHandle = ObjectToHandle(instance);
  FPropName = propName;
  FMethod = method;
}

TfsCustomEvent::~TfsCustomEvent() {
  // The handler is removed only if the host is alive and its property still holds this bridge's
  // method. A handler assigned later stays in place, and errors are swallowed because this runs in
  // a destructor.
  if (!FHostHandle || !IsLiveObjectHandle(FHostHandle)) return;
  try {
    TObject* host = HandleToObject(FHostHandle);
    if (const TPropInfo* prop = GetPropInfo(host, FPropName))
      if (GetMethodProp(host, *prop) == FMethod) SetMethodProp(host, *prop, TMethod{});
  } catch (...) {
  }
}
