#include "script/TfsDesignator.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/rtl/ObjectHandles.h"
#include "platform/rtl/SysUtils.h"
#include "script/RoutineCall.h"
#include "script/TfsExpression.h"
#include "script/fs_xml.h"

VXN_IMPLEMENT_CLASS(TfsDesignatorItem, TfsItemList)
VXN_IMPLEMENT_CLASS(TfsDesignator, TfsCustomVariable)
VXN_IMPLEMENT_CLASS(TfsVariableDesignator, TfsDesignator)
VXN_IMPLEMENT_CLASS(TfsStringDesignator, TfsDesignator)
VXN_IMPLEMENT_CLASS(TfsArrayDesignator, TfsDesignator)
VXN_IMPLEMENT_CLASS(TfsRoutineCallDesignator, TfsDesignator)
VXN_IMPLEMENT_CLASS(TfsMeasureDesignator, TfsDesignator)
VXN_IMPLEMENT_CLASS(TfsSetExpression, TfsCustomVariable)

namespace {

std::unordered_set<Integer>& ScriptCreated() {
  static std::unordered_set<Integer> handles;
  return handles;
}

TfsDesignatorResolver gLateResolver = nullptr;

// An argument's value; an expression is read at its root.
Variant ArgumentValue(TfsCustomVariable* argument) {
  return argument->IsKind(fsKindExpression) ? static_cast<TfsExpression*>(argument)->Root()->GetValue()
                                            : argument->GetValue();
}

// An argument's or index's value: read (and recorded, when bound records),
// or the value bound recorded for it.
Variant TakeArgument(TfsBoundArguments* bound, TfsCustomVariable* argument) {
  if (!bound) return ArgumentValue(argument);
  if (bound->Replay && bound->Next < bound->Values.size()) return bound->Values[bound->Next++];
  Variant v = ArgumentValue(argument);
  if (!bound->Replay) bound->Values.push_back(v);
  return v;
}

// The designator a var argument is read and assigned through, when it has
// index or argument values to keep between the two: an element of an array
// or of a string, or a walk over links. nullptr for a variable, a call or
// anything that cannot be assigned.
TfsDesignator* BindableDesignator(TfsCustomVariable* argument) {
  if (!argument->IsKind(fsKindExpression)) return nullptr;
  auto* e = static_cast<TfsExpression*>(argument);
  TfsDesignator* d = e->RootDesignator();
  if (!d || e->ReadOnly || d->Kind == dkVariable || d->Kind == dkRoutineCall) return nullptr;
  return d;
}

// Whether a call of item with one argument is answered by its measure of
// the argument's value: a host function of one Variant parameter taken by
// value, so the walk would only hand the value over unchanged.
bool MeasuresValue(TfsCustomVariable* item) {
  auto* helper = dynamic_cast<TfsMethodHelper*>(item);
  if (!helper || !helper->ValueMeasure || helper->MacroParams || helper->Count() != 1) return false;
  const TfsParamItem* param = helper->Params(0);
  return !param->ByReference && !param->ReadOnly && param->TypeCode == fvtVariant;
}

// One stack per thread serves every call. A call's argument values wait on
// it until all of them are read.
// Mended: each argument was stored into its parameter as soon as it was
// read, so a later argument that called the same routine or method (whose
// parameters are the same items) overwrote the earlier ones: F(b, a) in a
// recursive F passed b twice, Copy(s, 2, Length(Copy(t, 1, 2))) copied t.
// A routine called while it runs (recursion) has its locals and parameters
// saved there, since they are the caller's, and put back when the call is
// over, also when it raises. Once the stack has grown, a call allocates
// nothing.
struct FrameEntry {
  TfsCustomVariable* Item;
  Variant Value;
};

// The entries up to the high-water mark stay allocated; those above the top
// hold no value. Entries are reached by index: a pointer into the stack is
// good only until the next push, which may move them.
class FrameStack {
 public:
  size_t Top() const { return static_cast<size_t>(FTop - FBase); }
  FrameEntry* At(size_t index) { return FBase + index; }
  void Push(TfsCustomVariable* item, Variant&& value) {
    if (FTop == FEnd) Grow();
    FTop->Item = item;
    FTop->Value = std::move(value);
    ++FTop;
  }
  // Drops the entries above top, letting go of their values.
  void PopTo(size_t top) {
    for (FrameEntry* to = FBase + top; FTop > to;) (--FTop)->Value = Variant();
  }

 private:
  void Grow() {
    const size_t top = Top();
    FEntries.resize(std::max<size_t>(64, 2 * FEntries.size()));
    FBase = FEntries.data();
    FTop = FBase + top;
    FEnd = FBase + FEntries.size();
  }

  std::vector<FrameEntry> FEntries;
  FrameEntry* FBase = nullptr;
  FrameEntry* FTop = nullptr;
  FrameEntry* FEnd = nullptr;
};
thread_local FrameStack gFrames;

class CallFrame {
 public:
  // The stack is reached once per call, not at each use of it.
  CallFrame() : FStack(gFrames), FMark(FStack.Top()) {}
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;
  ~CallFrame() {
    RestoreLocals();
    FStack.PopTo(FMark);
  }

  // The value param is to get. Reading it may have run script code, which
  // used the stack above this frame and left it as it found it.
  void AddArgument(TfsParamItem* param, Variant value) { FStack.Push(param, std::move(value)); }
  // A var argument read through its designator, whose index and argument
  // values are kept until the value goes back.
  // Mended: the value went back through the designator's index expressions
  // run anew after the call, so their routines ran twice and a changed
  // index (P(a[i]) with P changing i, or a[F]) wrote another element.
  void AddBoundArgument(TfsParamItem* param, TfsDesignator* designator) {
    const size_t index = FStack.Top() - FMark;
    FBound.emplace_back();
    FBound.back().first = index;
    Variant value = designator->ReadBound(FBound.back().second);
    FStack.Push(param, std::move(value));
  }
  // Saves the locals of item when it is a running routine, then stores the
  // waiting values into their parameters, each as its type holds it (a
  // macro routine's, which are source texts, as they are). With handBack,
  // item is a host item (a helper) whose parameters and instance hold this
  // call's values only until the frame ends (see SetAside).
  void Enter(TfsCustomVariable* item, bool handBack = false) {
    const size_t top = FStack.Top();
    FArguments = top - FMark;
    if (item->IsKind(fsKindRoutine) && static_cast<TfsProcVariable*>(item)->Running)
      SaveLocals(static_cast<TfsProcVariable*>(item), top);
    else if (handBack)
      SetAside(static_cast<TfsCustomHelper*>(item), top);
    FrameEntry* e = FStack.At(FMark);
    if (item->MacroParams) {
      StoreTexts(e);
      return;
    }
    for (size_t a = 0; a < FArguments; ++a, ++e)
      if (!e->Item->ReadOnly) e->Item->StoreTyped(std::move(e->Value));
  }
  // Var arguments get their parameters' values back.
  // Mended: the caller's locals are put back first; they were put back
  // afterwards, so a local given as a var argument of a recursive call lost
  // what the call gave it.
  void ReturnVarArguments(TfsDesignatorItem* link) {
    bool any = false;
    FrameEntry* e = FStack.At(FMark);
    for (size_t a = 0; a < FArguments; ++a, ++e) {
      if (!static_cast<TfsParamItem*>(e->Item)->ByReference) continue;
      e->Value = e->Item->Value;
      any = true;
    }
    if (!any) return;
    RestoreLocals();
    for (size_t a = 0; a < FArguments; ++a) {
      FrameEntry* entry = FStack.At(FMark + a);
      if (!static_cast<TfsParamItem*>(entry->Item)->ByReference) continue;
      // Taken off the stack first: setting the argument may run script
      // code, which may grow the stack under a pointer into it.
      const Variant value = std::move(entry->Value);
      TfsCustomVariable* argument = link->Arguments(static_cast<Integer>(a));
      if (TfsBoundArguments* bound = Bound(a))
        static_cast<TfsExpression*>(argument)->RootDesignator()->WriteBound(*bound, value);
      else
        argument->SetValue(value);
    }
  }

 private:
  void SaveLocals(TfsProcVariable* routine, size_t top) {
    FSaved = top;
    for (TfsCustomVariable* local : routine->LocalScript->LocalValues()) FStack.Push(local, Variant(local->Value));
  }
  // A host item's parameters and instance get this call's values and give
  // them back when the frame ends (after the var arguments have taken
  // theirs), also when the call raises: the item keeps no share of a text it
  // was given, so the caller's variable can grow in place afterwards, and a
  // host routine that runs a script calling the same item finds its own
  // values again when that call is over.
  // Mended: they kept the last call's values, so s := s + 'x' after Length(s)
  // copied the whole text each time, and a host routine whose script called
  // it again read the inner call's arguments as its own.
  void SetAside(TfsCustomHelper* helper, size_t top) {
    FSaved = top;
    const Integer n = helper->Count();
    for (Integer i = 0; i < n; ++i) {
      TfsParamItem* param = helper->Params(i);
      FStack.Push(param, std::move(param->Value));
    }
    FHelper = helper;
    FInstance = std::move(helper->InstanceValue);
  }
  void StoreTexts(FrameEntry* e) {
    for (size_t a = 0; a < FArguments; ++a, ++e)
      if (!e->Item->ReadOnly) e->Item->Value = std::move(e->Value);
  }

  void RestoreLocals() {
    if (FSaved == kNone) return;
    const size_t top = FStack.Top();
    FrameEntry* e = FStack.At(FSaved);
    for (size_t i = FSaved; i < top; ++i, ++e) e->Item->Value = std::move(e->Value);
    FStack.PopTo(FSaved);
    FSaved = kNone;
    if (FHelper) std::exchange(FHelper, nullptr)->InstanceValue = std::move(FInstance);
  }

  TfsBoundArguments* Bound(size_t argument) {
    for (auto& [index, bound] : FBound)
      if (index == argument) return &bound;
    return nullptr;
  }

  static constexpr size_t kNone = static_cast<size_t>(-1);
  FrameStack& FStack;
  size_t FMark;
  size_t FArguments = 0;
  size_t FSaved = kNone;
  TfsCustomHelper* FHelper = nullptr;  // set aside by SetAside, with its instance
  Variant FInstance;
  std::vector<std::pair<size_t, TfsBoundArguments>> FBound;  // by argument index
};

// Reads an Integer argument as TfsExpressionNode::ReadInteger does; a value
// standing in the node is taken without a call.
inline bool ReadHeldInteger(TfsExpressionNode& node, Int64& n, Variant& other) {
  if (const Variant* standing = node.StandingValue(); standing && fsPlainInteger(*standing, n))
    return true;
  return node.ReadInteger(n, other);
}

// Up to N values held on the native stack: the arguments of a routine call
// without var arguments while they are read.
// A value read with ReadInteger is held as the integer it is, where it is one.
template <size_t N>
class HeldValues {
 public:
  HeldValues() = default;
  HeldValues(const HeldValues&) = delete;
  HeldValues& operator=(const HeldValues&) = delete;
  ~HeldValues() {
    for (size_t i = 0; i < FCount; ++i) (*this)[i].~Variant();
  }
  size_t Count() const { return FCount; }
  Variant& operator[](size_t i) { return reinterpret_cast<Variant*>(FStorage)[i]; }
  void Add(Variant&& value) {
    new (FStorage + FCount * sizeof(Variant)) Variant(std::move(value));
    ++FCount;
  }
  void AddRead(TfsExpressionNode& node) {
    const size_t i = FCount;
    Variant* other = new (FStorage + i * sizeof(Variant)) Variant();
    ++FCount;
    if (ReadHeldInteger(node, FIntegers[i], *other)) FIntegerHeld |= 1u << i;
  }
  // Whether value i is held as an integer, Integer(i).
  bool IsInteger(size_t i) const { return ((FIntegerHeld >> i) & 1u) != 0; }
  Int64 Integer(size_t i) const { return FIntegers[i]; }

 private:
  alignas(Variant) unsigned char FStorage[N * sizeof(Variant)];
  size_t FCount = 0;
  unsigned FIntegerHeld = 0;
  Int64 FIntegers[N];
};
constexpr size_t kHeldArguments = 4;

// The locals and parameters of a routine called while it runs (recursion)
// are the caller's: saved while the call runs and put back when it is over,
// also when it raises. A few are held on the native stack, more on the
// frame stack (out of line, so that the usual call stays small).
// A value put back is moved from its slot into the local, which has let go
// of the value the call left there: the slot holds nothing afterwards and
// needs no clean-up of its own, and a local needs no test whether it is
// its own slot (it never is).
class SavedLocals {
 public:
  explicit SavedLocals(TfsProcVariable* routine) {
    if (!routine->Running) return;
    const std::vector<TfsCustomVariable*>& locals = routine->LocalScript->LocalValues();
    const size_t count = locals.size();
    if (count > kHeld) {
      SaveOnStack(locals);
      return;
    }
    TfsCustomVariable* const* const items = locals.data();
    for (size_t i = 0; i < count; ++i) {
      FItems[i] = items[i];
      new (Slot(i)) Variant(items[i]->Value);
    }
    FCount = count;
  }
  SavedLocals(const SavedLocals&) = delete;
  SavedLocals& operator=(const SavedLocals&) = delete;
  ~SavedLocals() {
    const size_t count = FCount;
    if (count > kHeld) {
      RestoreFromStack();
      return;
    }
    for (size_t i = 0; i < count; ++i) {
      Variant* const local = &FItems[i]->Value;
      local->~Variant();
      new (local) Variant(std::move(*Slot(i)));
    }
  }

 private:
  Variant* Slot(size_t i) { return reinterpret_cast<Variant*>(FValues) + i; }
  [[gnu::noinline]] void SaveOnStack(const std::vector<TfsCustomVariable*>& locals) {
    FStack = &gFrames;
    FMark = FStack->Top();
    FCount = locals.size();
    for (TfsCustomVariable* local : locals) FStack->Push(local, Variant(local->Value));
  }
  [[gnu::noinline]] void RestoreFromStack() noexcept {
    const size_t top = FStack->Top();
    FrameEntry* e = FStack->At(FMark);
    for (size_t i = FMark; i < top; ++i, ++e) e->Item->Value = std::move(e->Value);
    FStack->PopTo(FMark);
  }

  static constexpr size_t kHeld = 8;
  size_t FCount = 0;  // saved: held here up to kHeld, else from FMark on FStack
  FrameStack* FStack;
  size_t FMark;
  TfsCustomVariable* FItems[kHeld];
  alignas(Variant) unsigned char FValues[kHeld * sizeof(Variant)];
};

}  // namespace

// A helper link as an assigning walk set it up: the values its parameters
// were given, the item before it and that item's value. Every walk through
// a helper sets these, so a routine run by a later link's index may have
// left other values there.
// Both are kept out of the walk, whose reading path stays small.
struct HelperLinkState {
  TfsCustomHelper* Helper = nullptr;
  TfsCustomVariable* Parent = nullptr;
  Variant Instance;
  std::vector<Variant> Params;

  void Take(TfsCustomHelper* helper, Integer args);
  // Assigns value to item, the last link, whose link before is previous:
  // false when that is not a character of the string the helper held
  // gives, which the walk then assigns itself.
  bool WriteCharacter(TfsCustomVariable* item, TfsCustomVariable* previous, const Variant& value,
                      TfsScript* script);
};

void HelperLinkState::Take(TfsCustomHelper* helper, Integer args) {
  Helper = helper;
  Parent = helper->ParentItem;
  Instance = helper->InstanceValue;
  Params.clear();
  for (Integer a = 0; a < args; ++a) Params.push_back(helper->Params(a)->Value);
}

bool HelperLinkState::WriteCharacter(TfsCustomVariable* item, TfsCustomVariable* previous,
                                     const Variant& value, TfsScript* script) {
  if (!previous || previous != Helper || !item->IsKind(fsKindHelper) || !dynamic_cast<TfsStringHelper*>(item))
    return false;
  // Mended: a character goes into the string of the element or property
  // the source names, as it stands once the character's index has been
  // read. It was stored through the helper before it as the index left
  // it: an index that ran a routine reading another element or object
  // through the same helper (a[0][F] with F reading a[2], or sl2[1] for
  // sl[0][F]) had the changed string stored there.
  const Variant index = item->Params(0)->Value;
  for (size_t a = 0; a < Params.size(); ++a) Helper->Params(static_cast<Integer>(a))->Value = Params[a];
  Helper->ParentItem = Parent;
  Helper->InstanceValue = std::move(Instance);
  Helper->OwnerScript = script;
  // The character goes into the text where it is kept when the helper has a
  // way; the walk's copies of that text go first, so it is not copied.
  static_cast<TfsCustomHelper*>(item)->InstanceValue = Variant();
  if (Helper->PutCharacter(index, value)) return true;
  std::string text = VarToStr(Helper->GetValue());
  if (TfsStringHelper::PutChar(text, index, value)) Helper->SetValue(Variant(text));
  return true;
}

void fsMarkScriptCreated(const TObject* object) {
  if (object) ScriptCreated().insert(ObjectToHandle(object));
}

bool fsIsScriptCreated(const TObject* object) {
  return object && ScriptCreated().count(ObjectToHandle(object)) > 0;
}

void fsForgetScriptCreated(const TObject* object) {
  if (object) ScriptCreated().erase(ObjectToHandle(object));
}

TfsDesignatorResolver fsSetDesignatorResolver(TfsDesignatorResolver resolver) {
  return std::exchange(gLateResolver, resolver);
}

// ---------------------------------------------------------------------------
// TfsDesignatorItem

TfsDesignatorItem::~TfsDesignatorItem() = default;

// ---------------------------------------------------------------------------
// TfsDesignator

TfsDesignator::TfsDesignator(TfsScript* script)
    : TfsCustomVariable("", "", fvtVariant), OwnerScript(script) {
  ItemKind |= fsKindDesignator;
}

TfsDesignator::~TfsDesignator() = default;

TfsDesignatorItem* TfsDesignator::AddLink(TfsCustomVariable* item, std::string_view position) {
  auto* link = new TfsDesignatorItem;
  link->Resolved = item;
  link->SourcePosition = position;
  Add(link);
  return link;
}

void TfsDesignator::Finalise() {
  Kind = dkGeneral;
  CharacterReads = CharacterWrites = false;
  IndexExpression = nullptr;
  IndexList = nullptr;
  LinkedItem = nullptr;
  const Integer n = ItemCount();
  if (n == 0) return;
  TfsCustomVariable* last = Links(n - 1)->Resolved;
  if (last) {
    TypeCode = last->TypeCode;
    TypeName = last->TypeName;
    ReadOnly = last->ReadOnly;
    // A constructor call gives an instance of the class named before it.
    if (TypeCode == fvtConstructor) {
      TypeCode = fvtClass;
      if (n >= 2 && Links(n - 2)->Resolved) TypeName = Links(n - 2)->Resolved->TypeName;
    }
  }
  TfsCustomVariable* first = Links(0)->Resolved;
  if (!first) return;
  if (n == 1 && first->IsKind(fsKindVariable)) {
    Kind = dkVariable;
    LinkedItem = first;
  } else if (n == 2 && first->IsKind(fsKindStringVariable) && Links(1)->ItemCount() > 0) {
    Kind = dkStringChar;
    IndexExpression = Links(1)->Arguments(0);
  } else if (n == 2 && first->IsKind(fsKindVariable) && first->TypeCode == fvtArray) {
    Kind = dkArrayElement;
    IndexList = Links(1);
  } else if (n == 1 && first->IsKind(fsKindRoutine) && !first->MacroParams) {
    Kind = dkRoutineCall;
  } else if (n == 1 && Links(0)->ItemCount() == 1 && MeasuresValue(first)) {
    Kind = dkValueMeasure;
  }
}

TfsCustomVariable* TfsDesignator::DirectItem() const {
  if (Kind == dkVariable) return LinkedItem;
  if (Kind != dkGeneral || PendingSource || ItemCount() != 1) return nullptr;
  const TfsDesignatorItem* link = Links(0);
  TfsCustomVariable* item = link->Resolved;
  return item && item->IsKind(fsKindParam) && link->ItemCount() == 0 ? item : nullptr;
}

void TfsDesignator::Borrow(TfsDesignator& other) {
  Clear();
  std::swap(FItems, other.FItems);
  Kind = other.Kind;
  CharacterReads = other.CharacterReads;
  CharacterWrites = other.CharacterWrites;
  IndexExpression = other.IndexExpression;
  IndexList = other.IndexList;
  TypeCode = other.TypeCode;
  TypeName = other.TypeName;
  ReadOnly = other.ReadOnly;
  LinkedItem = other.LinkedItem;
  other.IndexExpression = nullptr;
  other.IndexList = nullptr;
}

std::unique_ptr<TfsDesignator> TfsDesignator::Specialise(std::unique_ptr<TfsDesignator> d) {
  std::unique_ptr<TfsDesignator> special;
  switch (d->Kind) {
    case dkVariable: special = std::make_unique<TfsVariableDesignator>(d->OwnerScript); break;
    case dkStringChar: special = std::make_unique<TfsStringDesignator>(d->OwnerScript); break;
    case dkArrayElement: special = std::make_unique<TfsArrayDesignator>(d->OwnerScript); break;
    case dkRoutineCall: special = std::make_unique<TfsRoutineCallDesignator>(d->OwnerScript); break;
    case dkValueMeasure: special = std::make_unique<TfsMeasureDesignator>(d->OwnerScript); break;
    default: return d;
  }
  special->Borrow(*d);
  special->SourcePosition = d->SourcePosition;
  special->SourceUnit = d->SourceUnit;
  special->ResultWanted = d->ResultWanted;
  return special;
}

void TfsDesignator::MakeLateBound() {
  Kind = dkGeneral;
  IndexExpression = nullptr;
  IndexList = nullptr;
  LinkedItem = nullptr;
  TypeCode = fvtVariant;
  TypeName.clear();
  ReadOnly = false;
}

void TfsDesignator::DropLinksFrom(Integer count) {
  CharacterReads = CharacterWrites = false;
  while (ItemCount() > count) {
    std::unique_ptr<TObject> link(FItems.back());
    FItems.pop_back();
  }
}

Variant TfsDesignator::GetValue() { return Evaluate(false, Variant()); }

void TfsDesignator::SetValue(const Variant& value) { Evaluate(true, value); }

Variant TfsDesignator::ReadBound(TfsBoundArguments& bound) {
  bound.Replay = false;
  return Access(false, Variant(), &bound);
}

void TfsDesignator::WriteBound(TfsBoundArguments& bound, const Variant& value) {
  bound.Replay = true;
  bound.Next = 0;
  Access(true, value, &bound);
}

Variant TfsDesignator::Access(bool assign, const Variant& value, TfsBoundArguments* bound) {
  return Evaluate(assign, value, bound);
}

Variant TfsDesignator::Evaluate(bool assign, const Variant& value, TfsBoundArguments* bound) {
  // Only an assigning walk keeps a helper's state: reading stays as lean as it was.
  if (!assign) return Walk(value, bound, nullptr);
  HelperLinkState held;
  return Walk(value, bound, &held);
}

Variant TfsDesignator::Walk(const Variant& value, TfsBoundArguments* bound, HelperLinkState* held) {
  static const Variant null = Null();
  Variant current = null;
  TfsCustomVariable* previous = nullptr;
  // Mended: a late-bound designator walks the links it has and then has the
  // rest resolved against the value they gave, so routines on the way run
  // once; it stays late-bound while that value is Null, which is an error.
  // It was rebuilt whole from its source, and dropped for good (doing
  // nothing ever after) when the rebuild still found Null or had to call a
  // routine on the way.
  for (Integer i = 0;;) {
    if (!EvaluateLinks(i, value, current, previous, bound, held)) return current;
    if (!gLateResolver)
      throw Exception("Late-bound designators cannot be resolved without a program loader");
    gLateResolver(*this, current);
  }
}

bool TfsDesignator::EvaluateLinks(Integer& i, const Variant& value, Variant& current,
                                  TfsCustomVariable*& previous, TfsBoundArguments* bound,
                                  HelperLinkState* held) {
  const bool assign = held != nullptr;
  const Integer n = ItemCount();
  const bool pending = PendingSource != nullptr;
  Integer charactersFrom = n;
  if (CharacterWrites && !pending && (assign || CharacterReads)) charactersFrom = n - 2;
  for (; i < n; ++i) {
    auto* link = static_cast<TfsDesignatorItem*>(FItems[static_cast<size_t>(i)]);
    TfsCustomVariable* item = link->Resolved;
    const bool last = i == n - 1 && !pending;
    if (item->IsKind(fsKindDesignator)) {
      current = item->GetValue();
      previous = item;
      continue;
    }
    const Integer params = item->Count();
    const Integer args = std::min(params, link->ItemCount());
    CallFrame frame;
    for (Integer a = 0; a < args; ++a) {
      TfsCustomVariable* argument = link->Arguments(a);
      if (item->MacroParams) {
        const bool isExpression = argument->IsKind(fsKindExpression);
        frame.AddArgument(item->Params(a), Variant(isExpression ? static_cast<TfsExpression*>(argument)->SourceText
                                                                : std::string()));
      } else if (!bound && item->Params(a)->ByReference && BindableDesignator(argument)) {
        frame.AddBoundArgument(item->Params(a), BindableDesignator(argument));
      } else {
        frame.AddArgument(item->Params(a), TakeArgument(bound, argument));
      }
    }
    // A text property's link before a character keeps its values for the
    // character's link, which reads the text through them.
    frame.Enter(item, item->IsKind(fsKindHelper) && i < charactersFrom);
    if (item->IsKind(fsKindHelper)) {
      auto* helper = static_cast<TfsCustomHelper*>(item);
      helper->ParentItem = previous;
      helper->InstanceValue = current;
      helper->OwnerScript = OwnerScript;
      if (assign && !last) held->Take(helper, args);
    }
    if (assign && last) {
      // Nothing of the walk keeps what is assigned into, so a character
      // goes into the text in place.
      current = Variant();
      if (!held->WriteCharacter(item, previous, value, OwnerScript)) item->SetValue(value);
    } else if (i >= charactersFrom) {
      // A character of a text property (a list item): the property's indexes
      // are checked where its text would be read, and the character is
      // read from the host's text, not from a copy of it.
      if (i + 2 == n) {
        static_cast<TfsMethodHelper*>(item)->AccessCharacter(nullptr, nullptr, nullptr);
        current = Variant();
      } else {
        const Variant index = item->Params(0)->Value;
        static_cast<TfsMethodHelper*>(previous)->AccessCharacter(&index, &current, nullptr);
      }
    } else {
      item->ResultWanted = !last || ResultWanted;
      current = item->GetValue();
      if (item->TypeCode == fvtConstructor) fsMarkScriptCreated(VarToObject(current));
    }
    // Var arguments come back through their argument expressions.
    if (!item->MacroParams) frame.ReturnVarArguments(link);
    previous = item;
  }
  return pending;
}

// ---------------------------------------------------------------------------
// Specialised designators

void TfsRoutineCallDesignator::Prepare() {
  TfsDesignatorItem* link = Links(0);
  auto* routine = static_cast<TfsProcVariable*>(link->Resolved);
  const Integer args = std::min(routine->Count(), link->ItemCount());
  FArguments.clear();
  FVarArguments = false;
  for (Integer a = 0; a < args; ++a) {
    TfsCustomVariable* argument = link->Arguments(a);
    TfsExpressionNode* root =
        argument->IsKind(fsKindExpression) ? static_cast<TfsExpression*>(argument)->Root() : nullptr;
    TfsDesignator* bound = routine->Params(a)->ByReference ? BindableDesignator(argument) : nullptr;
    const bool integer = root && root->TypeCode == fvtInt && routine->Params(a)->TypeCode == fvtInt;
    FArguments.push_back({routine->Params(a), argument, root, bound, integer});
    FVarArguments = FVarArguments || routine->Params(a)->ByReference;
  }
  FRoutine = routine;
  FHeld = !FVarArguments && FArguments.size() <= kHeldArguments && !routine->MacroParams;
  FOneInteger = FHeld && FArguments.size() == 1 && FArguments[0].Integer;
  FConstructs = routine->TypeCode == fvtConstructor;
  FReadsOneInteger = FOneInteger && !FConstructs;
  FPrepared = true;
}

template <typename Read>
auto TfsRoutineCallDesignator::CallHeld(Read&& read) {
  TfsProcVariable* const routine = FRoutine;
  if (FOneInteger) return CallOneInteger(read);
  // The values wait here until all are read (see FrameStack); a routine
  // called while it runs has its locals saved first.
  HeldValues<kHeldArguments> values;
  for (const Argument& a : FArguments) {
    if (a.Integer)
      values.AddRead(*a.Root);
    else
      values.Add(a.Root ? a.Root->GetValue() : a.Item->GetValue());
  }
  const SavedLocals saved(routine);
  const size_t count = values.Count();
  const Argument* const arguments = FArguments.data();
  for (size_t a = 0; a < count; ++a) {
    TfsParamItem* const param = arguments[a].Param;
    if (param->ReadOnly) continue;
    if (values.IsInteger(a))
      param->StoreInteger(values.Integer(a));
    else
      param->StoreTyped(std::move(values[a]));
  }
  routine->ResultWanted = ResultWanted;
  return script::CallRoutineWith(*routine, read);
}

template <typename Read>
inline auto TfsRoutineCallDesignator::CallOneInteger(Read&& read) {
  // A lone Integer argument goes from its expression to its parameter
  // without waiting among others.
  TfsProcVariable* const routine = FRoutine;
  const Argument& a = FArguments.front();
  Int64 n = 0;
  Variant other;
  const bool integer = ReadHeldInteger(*a.Root, n, other);
  const SavedLocals saved(routine);
  if (!a.Param->ReadOnly) {
    if (integer)
      a.Param->StoreInteger(n);
    else
      a.Param->StoreTyped(std::move(other));
  }
  routine->ResultWanted = ResultWanted;
  return script::CallRoutineWith(*routine, read);
}

bool TfsRoutineCallDesignator::ReadOneInteger(Int64& n, Variant& other) {
  return CallOneInteger([&n, &other](const Variant& v) {
    if (fsPlainInteger(v, n)) return true;
    other = v;
    return false;
  });
}

Variant TfsRoutineCallDesignator::GetValue() {
  if (!FHeld || PendingSource) return CallOtherwise();
  Variant result = CallHeld(script::kWholeResult);
  if (FConstructs) fsMarkScriptCreated(VarToObject(result));
  return result;
}

bool TfsRoutineCallDesignator::ReadIntegerOtherwise(Int64& n, Variant& other) {
  if (!FHeld || PendingSource || FConstructs) return ReadIntegerByValue(n, other);
  return CallHeld([&n, &other](const Variant& v) {
    if (fsPlainInteger(v, n)) return true;
    other = v;
    return false;
  });
}

bool TfsRoutineCallDesignator::ReadIntegerByValue(Int64& n, Variant& other) {
  other = GetValue();
  return fsPlainInteger(other, n);
}

Variant TfsRoutineCallDesignator::CallOtherwise() {
  if (PendingSource) return TfsDesignator::GetValue();
  if (!FPrepared) {
    Prepare();
    if (FHeld) return GetValue();
  }
  return CallThroughFrame(static_cast<TfsDesignatorItem*>(FItems[0]), FRoutine);
}

Variant TfsRoutineCallDesignator::CallThroughFrame(TfsDesignatorItem* link, TfsProcVariable* routine) {
  CallFrame frame;
  for (const Argument& a : FArguments) {
    if (a.Bound)
      frame.AddBoundArgument(a.Param, a.Bound);
    else
      frame.AddArgument(a.Param, a.Root ? a.Root->GetValue() : a.Item->GetValue());
  }
  frame.Enter(routine);
  routine->ResultWanted = ResultWanted;
  Variant result = routine->TfsProcVariable::GetValue();
  if (FConstructs) fsMarkScriptCreated(VarToObject(result));
  if (FVarArguments) frame.ReturnVarArguments(link);
  return result;
}

Variant TfsVariableDesignator::GetValue() { return LinkedItem->GetValue(); }

void TfsVariableDesignator::SetValue(const Variant& value) { LinkedItem->SetValue(value); }

Variant TfsMeasureDesignator::GetValue() {
  if (PendingSource) return TfsDesignator::GetValue();
  TfsDesignatorItem* link = Links(0);
  TfsCustomVariable* argument = link->Arguments(0);
  Variant scratch;
  const Variant& value = argument->IsKind(fsKindExpression)
                             ? static_cast<TfsExpression*>(argument)->Root()->ValueRef(scratch)
                             : (scratch = argument->GetValue());
  return fsIntegerValue(static_cast<TfsMethodHelper*>(link->Resolved)->ValueMeasure(value));
}

Variant TfsStringDesignator::GetValue() { return Access(false, Variant(), nullptr); }

void TfsStringDesignator::SetValue(const Variant& value) { Access(true, value, nullptr); }

Variant TfsStringDesignator::Access(bool assign, const Variant& value, TfsBoundArguments* bound) {
  auto* variable = static_cast<TfsStringVariable*>(Links(0)->Resolved);
  // The index first: it may change the variable.
  const Variant index = TakeArgument(bound, IndexExpression);
  const size_t at = fsStringIndex(variable->Str().size(), index);
  if (!assign) return Variant(std::string(1, variable->Str()[at]));
  char c = 0;
  if (fsFirstCharacter(value, c) && !variable->ReadOnly) variable->SetCharAt(at, c);
  return Variant();
}

TfsCustomHelper* TfsArrayDesignator::PrepareHelper(TfsBoundArguments* bound) {
  TfsCustomVariable* array = Links(0)->Resolved;
  TfsCustomVariable* linked = array->LinkedItem;
  if (!linked || !linked->IsKind(fsKindHelper))
    throw Exception(Format("Array %s has no element access", {array->Name}));
  auto* helper = static_cast<TfsCustomHelper*>(linked);
  // Mended: every index is read before any is stored. The array's one helper
  // took each index as soon as it was read, so a later index that used the
  // same array (a[1, a[2, 0]], or a[1, F] with F reading a[2, 2]) moved the
  // earlier ones and the wrong element was read or written.
  CallFrame frame;
  const Integer args = std::min(helper->Count(), IndexList->ItemCount());
  for (Integer a = 0; a < args; ++a)
    frame.AddArgument(helper->Params(a), TakeArgument(bound, IndexList->Arguments(a)));
  frame.Enter(helper);
  helper->ParentItem = array;
  helper->OwnerScript = OwnerScript;
  return helper;
}

Variant TfsArrayDesignator::GetValue() { return Access(false, Variant(), nullptr); }

void TfsArrayDesignator::SetValue(const Variant& value) { Access(true, value, nullptr); }

Variant TfsArrayDesignator::Access(bool assign, const Variant& value, TfsBoundArguments* bound) {
  TfsCustomHelper* helper = PrepareHelper(bound);
  if (!assign) return helper->GetValue();
  helper->SetValue(value);
  return Variant();
}

// ---------------------------------------------------------------------------
// TfsSetExpression

Variant TfsSetExpression::GetValue() {
  const Integer n = ItemCount();
  if (n == 0) return VarArrayCreate({0, -1}, varVariant);
  Variant result = VarArrayCreate({0, n - 1}, varVariant);
  for (Integer i = 0; i < n; ++i) {
    auto* entry = static_cast<TfsCustomVariable*>(ItemAt(i));
    VarArrayPut(result, entry ? entry->GetValue() : Null(), {i});
  }
  return result;
}

bool TfsSetExpression::Contains(const Variant& value) {
  const Integer n = ItemCount();
  for (Integer i = 0; i < n; ++i) {
    auto* entry = static_cast<TfsCustomVariable*>(ItemAt(i));
    if (!entry) continue;  // a stray range marker
    if (i + 1 < n && ItemAt(i + 1) == nullptr && i + 2 < n && ItemAt(i + 2)) {
      const Variant low = entry->GetValue();
      const Variant high = static_cast<TfsCustomVariable*>(ItemAt(i + 2))->GetValue();
      if (VarCmpLe(low, value) && VarCmpLe(value, high)) return true;
      i += 2;
      continue;
    }
    if (VarCmpEq(value, entry->GetValue())) return true;
  }
  return false;
}
