// The script object, its items and the bindings through which host classes,
// functions and objects become visible to scripts.
//
// Every name a script can use is an item (TfsCustomVariable): a typed Variant
// holder with GetValue, SetValue and a parameter list, so statements treat a
// variable, a host property and a call alike. A script owns its items in a
// table sorted by name; routines have a local script whose parent is the
// declaring script. Host objects travel in Variants as handles of the live
// object registry (never as addresses), so a script can neither forge nor keep
// alive an object it was not given.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Components.h"
#include "platform/rtl/Delegates.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

class TfsScript;
class TfsStatement;
class TfsParamItem;
class TfsProcVariable;
class TfsClassVariable;
class TfsCustomHelper;
class TfsMethodHelper;
class TfsCustomEvent;

// Type codes of items.
enum TfsVarType : Byte {
  fvtInt = 0,
  fvtBool = 1,
  fvtFloat = 2,
  fvtChar = 3,
  fvtString = 4,
  fvtClass = 5,
  fvtArray = 6,
  fvtVariant = 7,
  fvtEnum = 8,
  fvtConstructor = 9,
};

// Who declared an item: 0 the script text, 1 a host module, otherwise the
// identity of a host object (the report) that declares into the script.
using TfsDeclarer = uintptr_t;
inline constexpr TfsDeclarer fsDeclaredByScript = 0;
inline constexpr TfsDeclarer fsDeclaredByModules = 1;
inline TfsDeclarer fsDeclarerOf(const void* host) { return reinterpret_cast<TfsDeclarer>(host); }

// Host callbacks. The member name arrives in upper case; an indexed property
// gets ".GET" or ".SET" appended. Instances are nil for plain functions.
using TfsCallMethod = std::function<Variant(TObject* Instance, TClass ClassType,
                                            const std::string& MethodName, Variant& Params)>;
using TfsCallMethodNew = std::function<Variant(TObject* Instance, TClass ClassType,
                                               const std::string& MethodName,
                                               TfsMethodHelper* Caller)>;
using TfsGetValueEvent =
    std::function<Variant(TObject* Instance, TClass ClassType, const std::string& PropName)>;
using TfsSetValueEvent = std::function<void(TObject* Instance, TClass ClassType,
                                            const std::string& PropName, const Variant& Value)>;
// One character of the text an indexed property holds at the indexes the
// caller's parameters give, without the whole text: with Index nullptr the
// indexes are only checked (as reading the property would); else the
// character at the 1-based Index is read into Read, or, when Read is
// nullptr, the first character of Put is written there (nothing for an
// empty text). Errors are those of reading and writing the property.
using TfsCharacterEvent = std::function<void(TObject* Instance, TfsMethodHelper* Caller,
                                             const Variant* Index, Variant* Read, const Variant* Put)>;

using TfsGetUnitEvent = TDelegate<void(TfsScript* Sender, const std::string& UnitName,
                                       std::string& UnitText)>;
using TfsRunLineEvent =
    TDelegate<void(TfsScript* Sender, const std::string& UnitName, const std::string& SourcePos)>;

// A script's run-line handler: the event, and a count of the handlers set
// over every script, so that a statement of a run that no handler watches
// (the usual run) skips the walk of its scope chain with one test.
class TfsRunLineHandler {
 public:
  TfsRunLineHandler() = default;
  TfsRunLineHandler(const TfsRunLineHandler&) = delete;
  TfsRunLineHandler& operator=(const TfsRunLineHandler&) = delete;
  ~TfsRunLineHandler() {
    if (FEvent) FSet.fetch_sub(1, std::memory_order_relaxed);
  }
  TfsRunLineHandler& operator=(const TfsRunLineEvent& event) {
    FSet.fetch_add(static_cast<int>(static_cast<bool>(event)) - static_cast<int>(static_cast<bool>(FEvent)),
                   std::memory_order_relaxed);
    FEvent = event;
    return *this;
  }
  explicit operator bool() const { return static_cast<bool>(FEvent); }
  // The handler may set another one or clear itself: it runs from a copy.
  void operator()(TfsScript* Sender, const std::string& UnitName, const std::string& SourcePos) const {
    const TfsRunLineEvent event = FEvent;
    event(Sender, UnitName, SourcePos);
  }
  const TfsRunLineEvent& Event() const { return FEvent; }
  // Whether a handler is set on any script.
  static bool AnySet() { return FSet.load(std::memory_order_relaxed) != 0; }

 private:
  inline static std::atomic<int> FSet{0};
  TfsRunLineEvent FEvent;
};

// ---------------------------------------------------------------------------
// Owned object lists.

class TfsItemList : public TObject {
  VXN_DECLARE_CLASS(TfsItemList)

 public:
  TfsItemList() = default;
  ~TfsItemList() override;

  virtual void Clear();  // frees every object of the list
  Integer ItemCount() const { return static_cast<Integer>(FItems.size()); }
  // Raises the class library's list index error for an index out of range.
  TObject* ItemAt(Integer index) const {
    if (static_cast<size_t>(index) >= FItems.size()) IndexError(index);
    return FItems[static_cast<size_t>(index)];
  }
  void Add(TObject* item) { FItems.push_back(item); }  // takes ownership
  void Remove(TObject* item);                          // unlinks without freeing

 protected:
  [[noreturn]] static void IndexError(Integer index);
  std::vector<TObject*> FItems;
};

// ---------------------------------------------------------------------------
// Items.

// What an item is, as flags its constructors set: the run-time paths
// dispatch on these instead of asking for the item's type.
enum TfsItemKind : Byte {
  fsKindVariable = 1,        // TfsVariable and its descendants
  fsKindStringVariable = 2,  // TfsStringVariable
  fsKindParam = 4,           // TfsParamItem
  fsKindRoutine = 8,         // TfsProcVariable
  fsKindHelper = 16,         // TfsCustomHelper and its descendants
  fsKindDesignator = 32,     // TfsDesignator and its descendants
  fsKindExpression = 64,     // TfsExpression
  fsKindOperator = 128,      // TfsOperatorNode and its descendants
};

class TfsCustomVariable : public TfsItemList {
  VXN_DECLARE_CLASS(TfsCustomVariable)

 public:
  TfsCustomVariable(std::string_view name, std::string_view typeName, TfsVarType typeCode);

  virtual void SetValue(const Variant& value) {
    if (!ReadOnly) Value = value;
  }
  virtual Variant GetValue() { return Value; }

  Integer Count() const { return ItemCount(); }
  TfsParamItem* Params(Integer index) const;
  Integer RequiredParamCount() const;
  std::string TypeDisplayName() const;

  std::string Name;
  std::string UpperName;
  TfsVarType TypeCode;
  std::string TypeName;
  Variant Value;
  bool ReadOnly = false;
  bool MacroParams = false;
  bool ResultWanted = true;
  TfsCustomVariable* LinkedItem = nullptr;
  std::string SourcePosition;
  std::string SourceUnit;
  TfsDeclarer DeclaredBy = fsDeclaredByScript;
  Byte ItemKind = 0;  // TfsItemKind flags

  bool IsKind(TfsItemKind kind) const { return (ItemKind & kind) != 0; }
  // Whether GetValue is a read of Value (variables and parameters), so a
  // reader may take Value without the call.
  bool ReadsValue() const { return (ItemKind & (fsKindVariable | fsKindParam)) != 0; }
  // Whether SetValue is StoreTyped, unless ReadOnly (variables other than
  // String and Char ones, and parameters).
  bool StoresValue() const {
    return ReadsValue() && (ItemKind & fsKindStringVariable) == 0;
  }
  // Value := value as the item's type holds it (fsTypedValue).
  void StoreTyped(const Variant& value);
  void StoreTyped(Variant&& value);
  // Value := fsTypedValue(TypeCode, value), for a value that does not fit.
  void StoreConverted(const Variant& value);
  // StoreTyped(fsIntegerValue(n)).
  void StoreInteger(Int64 n);
};

// Mended: a value stored in a variable or parameter takes its declared type,
// so what it holds is what its declaration says: an Extended variable given
// 3 held an integer (and Format's "%f" refused it), an Integer variable given
// a Variant holding 2.5 held 2.5.
// Integer holds an integer kind (64 bits wide; a number with a fraction is
// rounded, halves to even, as the Variant conversion does), Extended a
// floating value (Single, Double, Currency and Date values as they stand,
// every other value as a Double), Boolean a Boolean, Char and String a text
// (Null giving the empty text). Null and Empty stay as they are in Integer,
// Extended and Boolean items (no value); items of the other types hold what
// they are given. A value that does not convert raises the Variant's
// conversion error.
inline bool fsHoldsAsTyped(TfsVarType typeCode, const Variant& value) noexcept {
  // The kinds below 32 each type holds as they are, one bit a kind: every
  // store asks, so it is a table, not a chain of tests.
  constexpr auto kinds = [](std::initializer_list<TVarType> list) {
    uint32_t bits = 0;
    for (TVarType k : list) bits |= uint32_t{1} << k;
    return bits;
  };
  constexpr uint32_t kClear = kinds({varEmpty, varNull});
  static constexpr uint32_t kHeld[] = {
      kClear | kinds({varSmallint, varInteger, varShortInt, varByte, varWord, varLongWord, varInt64}),
      kClear | kinds({varBoolean}),
      kClear | kinds({varSingle, varDouble, varCurrency, varDate}),
      0,  // Char: a text only
      0,  // String: a text only
  };
  const TVarType t = value.VType();
  if (typeCode > fvtString) return true;
  if (t < 32) return ((kHeld[typeCode] >> t) & 1) != 0;
  return typeCode >= fvtChar && t == varString;
}
// The value converted for an item of typeCode (value itself when it fits).
Variant fsTypedValue(TfsVarType typeCode, const Variant& value);
// An integer result as the scripts hold it: an Integer when it fits 32 bits,
// else a 64-bit one.
inline Variant fsIntegerValue(Int64 n) noexcept {
  if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<Integer>(n);
  return n;
}
// Whether v is what fsIntegerValue gives for some integer (then in n): an
// Integer, or an Int64 past Integer's range. Any other kind, an Int64 of a
// small value included, is not, so a value taken as an integer this way is
// given back as the same kind.
inline bool fsPlainInteger(const Variant& v, Int64& n) noexcept {
  if (v.VType() == varInteger) {
    n = v.AsInteger();
    return true;
  }
  if (v.VType() != varInt64) return false;
  n = v.AsInt64();
  return n < INT32_MIN || n > INT32_MAX;
}
// The 0-based place of the 1-based character index (read in 64 bits) in a
// text of length bytes; an index outside the text raises ERangeError.
size_t fsStringIndex(size_t length, const Variant& index);
// The character a character write puts: the first of value's text; false
// for an empty text (the write changes nothing).
bool fsFirstCharacter(const Variant& value, char& c);
// Puts the first character of value at the 1-based index of the native
// string text holds, in place (the text is copied first only when another
// value shares it); an index outside the text raises. False, with nothing
// checked or changed, when text holds no native string.
bool fsPutCharacter(Variant& text, const Variant& index, const Variant& value);

inline void TfsCustomVariable::StoreTyped(const Variant& value) {
  if (fsHoldsAsTyped(TypeCode, value))
    Value = value;
  else
    StoreConverted(value);
}

inline void TfsCustomVariable::StoreTyped(Variant&& value) {
  if (fsHoldsAsTyped(TypeCode, value))
    Value = std::move(value);
  else
    StoreConverted(value);
}

inline void TfsCustomVariable::StoreInteger(Int64 n) {
  // The types fsHoldsAsTyped says hold an integer kind as it is.
  if (TypeCode == fvtInt || TypeCode > fvtString)
    Value = fsIntegerValue(n);
  else
    StoreConverted(fsIntegerValue(n));
}

// A plain variable, or a constant when ReadOnly.
class TfsVariable : public TfsCustomVariable {
  VXN_DECLARE_CLASS(TfsVariable)

 public:
  TfsVariable(std::string_view name, std::string_view typeName, TfsVarType typeCode)
      : TfsCustomVariable(name, typeName, typeCode) {
    ItemKind |= fsKindVariable;
  }
  void SetValue(const Variant& value) override {
    if (!ReadOnly) StoreTyped(value);
  }
};

class TfsTypeVariable : public TfsCustomVariable {
  VXN_DECLARE_CLASS(TfsTypeVariable)

 public:
  using TfsCustomVariable::TfsCustomVariable;
};

// A Char or String variable: its Value always holds a native string (any
// value assigned is turned into its text), so reading it shares the text
// and a single character can be changed in place.
class TfsStringVariable : public TfsVariable {
  VXN_DECLARE_CLASS(TfsStringVariable)

 public:
  TfsStringVariable(std::string_view name, std::string_view typeName, TfsVarType typeCode);
  void SetValue(const Variant& value) override;
  Variant GetValue() override { return Value; }

  const std::string& Str() const { return *Value.StringData(); }
  // The character at index (0-based) := c, in this variable's text only.
  void SetCharAt(size_t index, char c);
};

class TfsParamItem : public TfsCustomVariable {
  VXN_DECLARE_CLASS(TfsParamItem)

 public:
  TfsParamItem(std::string_view name, bool byReference, bool hasDefault, std::string_view typeName,
               TfsVarType typeCode);
  void SetValue(const Variant& value) override {
    if (!ReadOnly) StoreTyped(value);
  }

  Variant DefaultValue;
  bool HasDefault;
  bool ByReference;
};

inline TfsParamItem* TfsCustomVariable::Params(Integer index) const {
  return static_cast<TfsParamItem*>(ItemAt(index));
}

// Deepest nesting of script routine calls (recursion included), and the
// most stack those nested calls may take where the system gives scripts no
// stack of their own (ScriptStack.h) and they run on the caller's.
inline constexpr Integer fsMaxCallDepth = 10000;
inline constexpr uintptr_t fsMaxCallStack = 3 * 1024 * 1024;

// The memory budgets of scripts. One string or array may take 64 MB (an
// array: 4,194,304 elements), and the strings and arrays that scripts have
// made and still hold (VarMeteredBytes: compiles, runs and routine calls
// meter what they make) 1024 MB in all. A script that asks for more (a
// concatenation, SetLength, Insert, a Format width, VarArrayCreate) gets the
// error "Out of memory" (EOutOfMemory) before anything is allocated, and its
// own try statement can catch it; an array declaration over a budget does
// not compile. Running out of memory anywhere else in a script gives
// EOutOfMemory too. The budget of one value also bounds the work of one
// built-in call, so that a host's stop request never waits long on a single
// statement.
inline constexpr uint64_t fsMaxValueBytes = 64 * 1024 * 1024;
inline constexpr uint64_t fsMaxScriptBytes = uint64_t{1024} * 1024 * 1024;
inline constexpr Int64 fsMaxArrayElements = static_cast<Int64>(fsMaxValueBytes / sizeof(Variant));
[[noreturn]] void fsOutOfMemory();
[[noreturn]] void fsOutOfScriptMemory();
inline void fsCheckTextBytes(uint64_t bytes) {
  if (bytes > fsMaxValueBytes) fsOutOfMemory();
  if (bytes + VarMeteredBytes() > fsMaxScriptBytes) fsOutOfScriptMemory();
}
inline void fsCheckArrayElements(Int64 elements) {
  if (elements > fsMaxArrayElements) fsOutOfMemory();
  if (elements > 0 && static_cast<uint64_t>(elements) * sizeof(Variant) + VarMeteredBytes() > fsMaxScriptBytes)
    fsOutOfScriptMemory();
}
// Checks the text two values joined (by + or a concatenation) would make.
inline void fsCheckJoin(const Variant& left, const Variant& right) {
  const std::string* l = left.StringData();
  const std::string* r = right.StringData();
  if (l && r) fsCheckTextBytes(uint64_t{l->size()} + r->size());
}

// Checks the items a text set into a string list could make (its lines, or
// for a comma text the pieces between separators): each costs a string
// however short, so a list may have no more of them than an array may.
void fsCheckListItems(std::string_view text, bool commaText);

// A routine of a script. Its parameters, locals and body live in LocalScript,
// whose parent is the declaring script; a function's "Result" variable is
// LinkedItem.
class TfsProcVariable : public TfsCustomVariable {
  VXN_DECLARE_CLASS(TfsProcVariable)

 public:
  TfsProcVariable(std::string_view name, bool hasResult, TfsScript* parentScript,
                  std::string_view typeName, TfsVarType typeCode);
  ~TfsProcVariable() override;

  // Adds a parameter to the routine's list (which owns it) and, by name, to
  // LocalScript.
  void AddParam(TfsParamItem* param);
  Variant GetValue() override;  // runs the routine

  bool Running = false;
  bool HasResult;
  TfsScript* LocalScript;
  // While Running: what the first call of the run worked out from the
  // scripts the routine is nested in (see RoutineCallScope), so that a call
  // again (recursion) does not look for them anew.
  TfsScript* RunMainProgram = nullptr;
  TfsScript* RunOutermost = nullptr;
  bool RunNestedDeeper = false;  // nested in a script below the outermost
};

// Type compatibility of assignments and arguments. Class types need both
// classes declared in the script.
bool fsAssignCompatible(const TfsCustomVariable& target, const TfsCustomVariable& source,
                        TfsScript* script);
bool fsExprCompatible(const TfsCustomVariable& variable, const TfsCustomVariable& expression,
                      TfsScript* script);

// ---------------------------------------------------------------------------
// Statements: a plain TfsStatement is a statement list (compound statement,
// main block); the other statement kinds derive from it.

class TfsStatement : public TfsItemList {
  VXN_DECLARE_CLASS(TfsStatement)

 public:
  TfsStatement(TfsScript* script, std::string_view sourcePosition, std::string_view sourceUnit);

  virtual void Execute();
  // What Execute does for a plain statement list: runs the statements until
  // one ends the list (a stop, break, continue or exit request). Inline, so
  // that a statement runs the lists it holds without a further call.
  void ExecuteList();
  void ExecuteBody();  // ExecuteList for a routine's body or an if's branch
  // Raises OnRunLine of the first script of the scope chain that has one.
  void RunLine();
  TfsStatement* Statements(Integer index) const;

  TfsScript* Script;
  std::string SourcePosition;
  std::string SourceUnit;
};

// ---------------------------------------------------------------------------
// Host modules: each declares its classes and functions into a script when it
// is constructed over it.

class TfsRTTIModule : public TObject {
  VXN_DECLARE_CLASS(TfsRTTIModule)

 public:
  explicit TfsRTTIModule(TfsScript* script) : Script(script) {}
  TfsScript* Script;
};

using TfsRTTIModuleFactory = TfsRTTIModule* (*)(TfsScript* script);
// The global list of host modules, in registration order.
std::vector<TfsRTTIModuleFactory>& fsHostModuleList();
void fsRegisterHostModule(TfsRTTIModuleFactory factory);
// Puts factory just before the module Before, so that a library starting
// after another can place its module among that one's; at the end when
// Before is not in the list.
void fsRegisterHostModuleBefore(TfsRTTIModuleFactory factory, TfsRTTIModuleFactory Before);
void fsUnregisterHostModule(TfsRTTIModuleFactory factory);

// ---------------------------------------------------------------------------
// The lines that hold statements, per unit, for a line-level debugger: one
// entry per unit, the unit's name, "=" and its line numbers separated by
// commas, each line once, in the order first recorded. Recording a line
// costs no search; an entry's text is put together when it is read.

class TfsCodeLines : public TStrings {
  VXN_DECLARE_CLASS(TfsCodeLines)

 public:
  // Adds line to the unit's entry unless it is there; a new unit gets an entry.
  void Record(const std::string& unitName, const std::string& line);

  Integer GetCount() const override { return static_cast<Integer>(FUnits.size()); }
  std::string Get(Integer index) const override;
  void Put(Integer index, const std::string& text) override;
  void Insert(Integer index, const std::string& text) override;
  void Delete(Integer index) override;
  void Clear() override;

 private:
  struct Unit {
    std::string Name;
    std::vector<std::string> Lines;
    std::vector<bool> SeenNumbers;          // line numbers recorded, by number
    std::unordered_set<std::string> Seen;  // any other text recorded
  };
  static Unit Parse(const std::string& text);
  // Marks line as recorded in unit; false when it was before.
  static bool FirstSight(Unit& unit, const std::string& line);
  void CheckIndex(Integer index, Integer count) const;
  void Reindex();

  std::vector<Unit> FUnits;
  std::unordered_map<std::string, size_t> FByName;  // first entry of each unit name
};

// ---------------------------------------------------------------------------
// The script.

class TfsScript : public TComponent {
  VXN_DECLARE_CLASS(TfsScript)

 public:
  explicit TfsScript(TComponent* AOwner);
  ~TfsScript() override;

  // Published.
  TStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* value);
  std::string SyntaxType = "PascalScript";
  TfsGetUnitEvent OnGetILUnit;
  TfsGetUnitEvent OnGetUnit;
  TfsRunLineHandler OnRunLine;

  // Items and lookup. Names compare case-insensitively; the newest item of a
  // name hides the older ones.
  void AddItem(std::string_view name, TObject* item);
  Integer ItemCount() const { return static_cast<Integer>(FItemTable.size()); }
  // Entries in name order, the newest of equal names first.
  TObject* ItemAt(Integer index) const;
  void RemoveItem(TObject* item);
  TfsCustomVariable* LookupLocalName(std::string_view name) const;
  TfsCustomVariable* LookupName(std::string_view name) const;
  TfsClassVariable* FindClass(std::string_view name) const;
  void ClearProgram();
  void RemoveItemsOfOwner(TfsDeclarer owner);
  TfsVarType TypeCodeOf(std::string_view typeName) const;
  // The variables and parameters of this script's own table (what a
  // recursive call of its routine saves and restores), kept until the table
  // changes.
  const std::vector<TfsCustomVariable*>& LocalValues() const {
    return FLocalValuesValid ? FLocalValues : CollectLocalValues();
  }

  // Compiles Lines in the language SyntaxType names; false with ErrorText,
  // ErrorPosition and ErrorUnitName set when the source has an error. An
  // unknown language raises.
  bool CompileSource();

  // Running.
  void RunMainBlock();
  void StopRunning();
  // Clears the break, continue, exit and stop requests: a run or a routine
  // call starts and ends with none standing.
  void ClearRequests() {
    BreakRequested = ContinueRequested = ExitRequested = StopRequested = false;
  }
  Variant CallRoutine(std::string_view name, const Variant& arguments);
  Variant CallRoutineByRef(std::string_view name, Variant& arguments);
  void RunLine(const std::string& unitName, const std::string& position);
  void RecordCodeLine(const std::string& unitName, const std::string& position);

  // Declarations.
  void DeclareType(std::string_view typeName, TfsVarType typeCode);
  TfsClassVariable* DeclareClass(TClass hostClass, std::string_view ancestorName);
  void DeclareConstant(std::string_view name, std::string_view typeName, const Variant& value);
  void DeclareEnumeration(std::string_view typeName, std::string_view names);
  void DeclareSetEnumeration(std::string_view typeName, std::string_view names);
  void DeclareFunction(std::string_view syntax, TfsCallMethod callback,
                       std::string_view category = {}, const char* description = nullptr);
  TfsMethodHelper* DeclareModuleFunction(std::string_view syntax, TfsCallMethodNew callback,
                                         std::string_view category = {}, const char* description = nullptr);
  void DeclareObject(std::string_view name, TObject* instance);
  void DeclareVariable(std::string_view name, std::string_view typeName, const Variant& value);
  void LoadHostModules();
  void UnloadHostModules();

  TfsDeclarer DeclaredBy = fsDeclaredByScript;
  std::unique_ptr<TfsStatement> MainBlock;
  TfsScript* ParentScript = nullptr;
  std::string ErrorText, ErrorPosition, ErrorUnitName;
  bool ExtendedIdentChars = false;
  bool BreakRequested = false;
  bool ContinueRequested = false;
  bool ExitRequested = false;
  bool StopRequested = false;
  bool IsRunning = false;
  bool IsMainProgram = false;
  TfsScript* RunningLocalScript = nullptr;
  // On the outermost script of a scope chain: the routine calls of its
  // scripts that are running (a run is the main block, or the outermost of
  // those calls).
  Integer ActiveCalls = 0;
  bool ModulesLoaded = false;
  TfsCodeLines CodeLines;

 private:
  struct Entry {
    std::string Key;  // the name in upper case
    TObject* Item;
    size_t Older;     // the entry of the same name added before, or kNoEntry
  };
  static constexpr size_t kNoEntry = static_cast<size_t>(-1);
  void DeclareEnum(std::string_view typeName, std::string_view names, bool asSet);
  bool Compile();
  void FreeItemsWhere(const std::function<bool(TObject*)>& test);
  TfsProcVariable* LocalRoutine(std::string_view name) const;
  void Reindex();  // rebuilds FNewest and the Older links after removals
  void Changed();
  const std::vector<TfsCustomVariable*>& CollectLocalValues() const;

  // The items in the order they were added; names are found through
  // FNewest, so adding, finding and freeing cost no search of the table.
  std::vector<Entry> FItemTable;
  std::unordered_map<std::string, size_t> FNewest;  // name -> its newest entry
  mutable std::vector<size_t> FNameOrder;  // ItemAt's order, built on demand
  mutable bool FNameOrderValid = true;
  mutable std::vector<TfsCustomVariable*> FLocalValues;
  mutable bool FLocalValuesValid = false;
  std::unique_ptr<TStringList> FLines;
};

inline void TfsStatement::ExecuteList() {
  TfsScript* const script = Script;
  if (script->StopRequested) return;
  // A list's statements are fixed once the program is loaded.
  TObject* const* const items = FItems.data();
  const size_t count = FItems.size();
  if (count == 0) return;
  // One test for the four requests that end the list, between statements
  // only: after the last one the list ends anyway.
  for (size_t i = 0;;) {
    static_cast<TfsStatement*>(items[i])->Execute();
    if (++i == count) return;
    if (script->BreakRequested | script->ContinueRequested | script->ExitRequested | script->StopRequested) return;
  }
}

// A list of one statement (a function of one if, an if's branch) runs it
// without the loop over the list.
inline void TfsStatement::ExecuteBody() {
  if (FItems.size() != 1) {
    ExecuteList();
    return;
  }
  if (!Script->StopRequested) static_cast<TfsStatement*>(FItems[0])->Execute();
}

// Most statements run with no handler set on any script: one test answers
// them. Otherwise the chain is looked at here, without a call.
inline void TfsStatement::RunLine() {
  if (!TfsRunLineHandler::AnySet()) return;
  for (const TfsScript* s = Script; s; s = s->ParentScript)
    if (s->OnRunLine) {
      Script->RunLine(SourceUnit, SourcePosition);
      return;
    }
}

// ---------------------------------------------------------------------------
// Host class bindings.

class TfsCustomHelper : public TfsCustomVariable {
  VXN_DECLARE_CLASS(TfsCustomHelper)

 public:
  TfsCustomHelper(std::string_view name, std::string_view typeName, TfsVarType typeCode)
      : TfsCustomVariable(name, typeName, typeCode) {
    ItemKind |= fsKindHelper;
  }

  // The object InstanceValue holds; nil for Null, Empty and 0.
  TObject* Instance() const;
  // Puts the first character of value (nothing for an empty text) at the
  // 1-based index of the text this item gives, as its parameters and
  // instance now say, where the text is kept, without copying it; false when
  // the item has no such way (the caller then reads the whole text, changes
  // it and writes it back).
  virtual bool PutCharacter(const Variant& index, const Variant& value);

  TfsCustomVariable* ParentItem = nullptr;
  Variant InstanceValue;
  TfsScript* OwnerScript = nullptr;
};

class TfsPropertyHelper : public TfsCustomHelper {
  VXN_DECLARE_CLASS(TfsPropertyHelper)

 public:
  using TfsCustomHelper::TfsCustomHelper;
  Variant GetValue() override;
  void SetValue(const Variant& value) override;

  TClass HostClass = nullptr;
  bool IsPublishedProperty = false;
  TfsGetValueEvent PropertyGetter;
  TfsSetValueEvent PropertySetter;
};

class TfsMethodHelper : public TfsCustomHelper {
  VXN_DECLARE_CLASS(TfsMethodHelper)

 public:
  // Builds the name, the result type and the parameters from a signature such
  // as "function SUM(Expr: Variant; Band: Variant = 0): Variant".
  TfsMethodHelper(std::string_view syntax, TfsScript* script);

  Variant GetValue() override;
  void SetValue(const Variant& value) override;  // indexed properties only
  Variant ParamValueAt(Integer index) const;
  // An indexed property of texts with a character callback: the property's
  // indexes checked (index nullptr), or the character at index read into
  // read or written from put, in the host's own text.
  void AccessCharacter(const Variant* index, Variant* read, const Variant* put);
  bool PutCharacter(const Variant& index, const Variant& value) override;

  std::string Category;
  TClass HostClass = nullptr;
  std::string Description;
  bool IsIndexedAccess = false;
  TfsCallMethod FunctionCallback;
  TfsCallMethodNew ModuleCallback;
  TfsCharacterEvent CharacterCallback;
  // For a function of one Variant parameter whose Integer result depends on
  // the argument's value alone and which runs no script code and changes
  // nothing (Length): the result, which a call then takes without the
  // callback. The callback must give the same.
  Int64 (*ValueMeasure)(const Variant& value) = nullptr;
  Variant AssignedValue;
  std::string Syntax;

 private:
  std::string FGetName;  // UpperName + ".GET", made at the first indexed read
};

using TfsEventFactory = TfsCustomEvent* (*)(TObject* instance, TfsProcVariable* handler);

class TfsEventHelper : public TfsCustomHelper {
  VXN_DECLARE_CLASS(TfsEventHelper)

 public:
  TfsEventHelper(std::string_view name, TfsEventFactory eventClass);
  Variant GetValue() override;
  void SetValue(const Variant& value) override;

  TClass HostClass = nullptr;
  TfsEventFactory EventClass;
};

// An element of the Variant array that ParentItem holds.
class TfsArrayHelper : public TfsCustomHelper {
  VXN_DECLARE_CLASS(TfsArrayHelper)

 public:
  using TfsCustomHelper::TfsCustomHelper;
  Variant GetValue() override;
  void SetValue(const Variant& value) override;
  // Into an element that holds a native string.
  bool PutCharacter(const Variant& index, const Variant& value) override;
};

// One character of a string, 1-based.
class TfsStringHelper : public TfsCustomHelper {
  VXN_DECLARE_CLASS(TfsStringHelper)

 public:
  TfsStringHelper();
  Variant GetValue() override;
  void SetValue(const Variant& value) override;

  // Puts the first character of value at index (1-based) of s; false, and s
  // unchanged, when value is empty. An index outside s raises.
  static bool PutChar(std::string& s, const Variant& index, const Variant& value);

 private:
  // The variable or parameter whose own value holds the text, else nullptr
  // (the text is the value the link before gave, InstanceValue).
  TfsCustomVariable* Holder() const;
};

class TfsClassVariable : public TfsCustomVariable {
  VXN_DECLARE_CLASS(TfsClassVariable)

 public:
  TfsClassVariable(TClass hostClass, std::string_view ancestorName, TfsScript* script);
  ~TfsClassVariable() override;

  // Without a type-cast argument, the class item stands for the class itself
  // (a handle of this item), which the "Create" member's callback turns into
  // a real object.
  Variant GetValue() override;

  void DeclareConstructor(std::string_view syntax, TfsCallMethodNew callback);
  void DeclareMethod(std::string_view syntax, TfsCallMethodNew callback);
  void DeclareMethod(std::string_view syntax, TfsCallMethod callback);
  void DeclareEvent(std::string_view name, TfsEventFactory eventClass);
  void DeclareProperty(std::string_view name, std::string_view typeName, TfsGetValueEvent getter,
                       TfsSetValueEvent setter = nullptr);
  void DeclareIndexedProperty(std::string_view name, std::string_view indexTypes,
                              std::string_view typeName, TfsCallMethodNew callback,
                              bool readOnly = false);
  void DeclareDefaultIndexedProperty(std::string_view name, std::string_view indexTypes,
                                     std::string_view typeName, TfsCallMethodNew callback,
                                     bool readOnly = false);
  TfsCustomHelper* FindMember(std::string_view name) const;

  Integer MembersCount() const {
    ExposePublishedProperties();
    return static_cast<Integer>(FMembers.size());
  }
  TfsCustomHelper* Members(Integer index) const {
    ExposePublishedProperties();
    return FMembers[static_cast<size_t>(index)];
  }

  TClass HostClass;
  std::string AncestorName;
  TfsCustomHelper* DefaultProperty = nullptr;

 private:
  TfsMethodHelper* AddMethod(std::string_view syntax);
  // The host class's published properties become members, ahead of the
  // declared ones, the first time the members are looked at: most classes a
  // script could name are never named, and reading every class's property
  // list made each report's construction some 5 ms longer.
  void ExposePublishedProperties() const;

  TfsScript* FScript;
  mutable std::vector<TfsCustomHelper*> FMembers;  // owned
  mutable bool FPublishedExposed = false;
};

// The script side of a host event: the host calls the bridge method, which
// runs the handler routine with the event's arguments.
class TfsCustomEvent : public TObject {
  VXN_DECLARE_CLASS(TfsCustomEvent)

 public:
  TfsCustomEvent(TObject* instance, TfsProcVariable* handler)
      : HostInstance(instance), Handler(handler) {}
  // The bridge, bound to this object, with the host event's signature.
  virtual TMethod GetMethod() = 0;
  // Runs the handler with these arguments unless it is running already (an
  // event raised from inside its own handler is dropped).
  void CallHandler(std::initializer_list<Variant> params);

  // Remembers where the bridge was installed; freeing the event object then
  // unhooks the host event when it still points here, so a host never calls
  // a freed bridge after the script's program is cleared.
  void Installed(TObject* instance, const std::string& propName, const TMethod& method);
  ~TfsCustomEvent() override;

  TObject* HostInstance;
  TfsProcVariable* Handler;

 private:
  Integer FHostHandle = 0;
  std::string FPropName;
  TMethod FMethod;
};

template <typename T>
TfsCustomEvent* fsEventFactory(TObject* instance, TfsProcVariable* handler) {
  return new T(instance, handler);
}
