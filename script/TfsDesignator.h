// Designators: a first name followed by member selections, indexes and
// argument lists, resolved link by link when the program is loaded and walked
// at run time. A designator is itself an item, so expressions, assignments
// and calls use it like a variable. Set expressions are the run-time form of
// a bracketed list of values and ranges.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/fs_iinterpreter.h"

class TfsXMLItem;
class TfsExpressionNode;
struct HelperLinkState;

// One link: the item it resolved to and, in its own list, the argument
// expressions given to that item.
class TfsDesignatorItem : public TfsItemList {
  VXN_DECLARE_CLASS(TfsDesignatorItem)

 public:
  TfsDesignatorItem() = default;
  ~TfsDesignatorItem() override;

  TfsCustomVariable* Arguments(Integer index) const {
    return static_cast<TfsCustomVariable*>(ItemAt(index));
  }

  TfsCustomVariable* Resolved = nullptr;
  // Set when the link owns what it resolved to (a nested designator).
  std::unique_ptr<TfsCustomVariable> OwnedResolved;
  bool Indexed = false;
  std::string SourcePosition;
};

enum TfsDesignatorKind : Byte {
  dkGeneral = 0,
  dkVariable = 1,
  dkStringChar = 2,
  dkArrayElement = 3,
  dkRoutineCall = 4,
  dkValueMeasure = 5,
};

// The argument and index values one reading of a designator took, in the
// order it took them; assigning with them reaches the element that was read.
struct TfsBoundArguments {
  std::vector<Variant> Values;
  size_t Next = 0;
  bool Replay = false;  // values are taken from Values instead of read
};

class TfsDesignator : public TfsCustomVariable {
  VXN_DECLARE_CLASS(TfsDesignator)

 public:
  explicit TfsDesignator(TfsScript* script);
  ~TfsDesignator() override;

  TfsDesignatorItem* Links(Integer index) const {
    return static_cast<TfsDesignatorItem*>(ItemAt(index));
  }
  // Appends a link resolved to item; the link is returned for its arguments.
  TfsDesignatorItem* AddLink(TfsCustomVariable* item, std::string_view position = {});

  // Takes type, read-only state and kind from the links.
  void Finalise();
  // Takes over other's links, kind, index data, type and linked item.
  void Borrow(TfsDesignator& other);
  // A designator of the specialised class for its kind (or d itself for a
  // general one); d is consumed.
  static std::unique_ptr<TfsDesignator> Specialise(std::unique_ptr<TfsDesignator> d);

  Variant GetValue() override;
  void SetValue(const Variant& value) override;

  // A var argument: reads the designator, recording the argument and index
  // values it takes; WriteBound assigns to it with those values, so the
  // value comes back to the element that was read, without its index
  // expressions running again.
  Variant ReadBound(TfsBoundArguments& bound);
  void WriteBound(TfsBoundArguments& bound, const Variant& value);

  // The item that reading and assigning the designator reads and assigns
  // straight: the variable of a variable designator, or a parameter named
  // alone; nullptr when the links must be walked.
  TfsCustomVariable* DirectItem() const;

  TfsDesignatorKind Kind = dkGeneral;
  // The last link is a character of the text that an indexed property with
  // a character callback gives (a list item): writing it, and reading it
  // where its index runs no script code (so nothing can change the text
  // before the character is taken), works on the host's text without
  // copying it. Set by the program loader once the links are final.
  bool CharacterReads = false;
  bool CharacterWrites = false;
  TfsScript* OwnerScript;
  TfsCustomVariable* IndexExpression = nullptr;  // dkStringChar: owned by link 1
  TfsDesignatorItem* IndexList = nullptr;        // dkArrayElement: link 1
  // A copy of the program element whose resolution waits for a run-time
  // value (late binding): its children from PendingFrom on are resolved
  // when the links before them first give a value that is not Null.
  std::unique_ptr<TfsXMLItem> PendingSource;
  Integer PendingFrom = 0;
  // The loader's mode the designator was built in (plain, constructor call,
  // delete); a late-bound designator is finished in it.
  Byte BuildMode = 0;

  // The shape of a late-bound designator: a general one, typed Variant, as
  // the expressions around it were typed when it was compiled.
  void MakeLateBound();
  // Frees the links from index count on.
  void DropLinksFrom(Integer count);

 protected:
  // Reads the designator, or assigns value to it, taking argument and index
  // values through bound when it is given.
  virtual Variant Access(bool assign, const Variant& value, TfsBoundArguments* bound);
  // Walks the links; reads the last one, or assigns value to it.
  Variant Evaluate(bool assign, const Variant& value, TfsBoundArguments* bound = nullptr);

 private:
  // Evaluate's walk; held as EvaluateLinks takes it.
  Variant Walk(const Variant& value, TfsBoundArguments* bound, HelperLinkState* held);
  // Walks the links from i on (i ends past them) with the value and item
  // of the link before; true when links still wait for resolution. A walk
  // that assigns value to the last link is given held, where it keeps the
  // state of the last helper it passed; a reading one is given nullptr.
  bool EvaluateLinks(Integer& i, const Variant& value, Variant& current, TfsCustomVariable*& previous,
                     TfsBoundArguments* bound, HelperLinkState* held);
};

// A single variable: read and written straight on it (LinkedItem).
class TfsVariableDesignator : public TfsDesignator {
  VXN_DECLARE_CLASS(TfsVariableDesignator)

 public:
  using TfsDesignator::TfsDesignator;
  Variant GetValue() override;
  void SetValue(const Variant& value) override;
};

// A call of a script routine named alone, with its arguments: the routine
// is run straight, without the walk over links, helpers and instances.
class TfsRoutineCallDesignator : public TfsDesignator {
  VXN_DECLARE_CLASS(TfsRoutineCallDesignator)

 public:
  using TfsDesignator::TfsDesignator;
  Variant GetValue() override;
  // The call's result as TfsExpressionNode::ReadInteger gives a value: an
  // Integer argument of an Integer parameter and the result go as integers,
  // without a Variant made for them on the way in or out. Inline, so that
  // the expression node of the call goes straight to the usual case.
  bool ReadInteger(Int64& n, Variant& other) {
    if (FReadsOneInteger && !PendingSource) return ReadOneInteger(n, other);
    return ReadIntegerOtherwise(n, other);
  }

 private:
  // Each argument with the parameter it is for, and the expression root it
  // is read at (nullptr: read the argument itself); taken from the link at
  // the first call, when the program is complete.
  struct Argument {
    TfsParamItem* Param;
    TfsCustomVariable* Item;
    TfsExpressionNode* Root;
    TfsDesignator* Bound;  // a var argument read and assigned with its index values kept
    bool Integer;          // both the argument and its parameter are typed Integer
  };
  void Prepare();
  // The held call; its result goes to read (see script::CallRoutineWith).
  template <typename Read>
  auto CallHeld(Read&& read);
  // The held call of one Integer argument (FOneInteger).
  template <typename Read>
  [[gnu::always_inline]] inline auto CallOneInteger(Read&& read);
  [[gnu::noinline]] bool ReadOneInteger(Int64& n, Variant& other);
  // Every call but the held one: a late-bound designator, the first call
  // (which prepares), and the call through the frame stack. Kept out of
  // line, so that the held call's frame stays small for deep recursion.
  [[gnu::noinline]] Variant CallOtherwise();
  // ReadInteger of every call but the held one of one Integer argument.
  [[gnu::noinline]] bool ReadIntegerOtherwise(Int64& n, Variant& other);
  // ReadInteger by the call's whole value (GetValue).
  bool ReadIntegerByValue(Int64& n, Variant& other);
  // The call through the frame stack: with var arguments, many arguments
  // or a macro routine's source texts.
  Variant CallThroughFrame(TfsDesignatorItem* link, TfsProcVariable* routine);
  std::vector<Argument> FArguments;
  // What Prepare found, so that a call asks nothing of the link again.
  TfsProcVariable* FRoutine = nullptr;
  bool FPrepared = false;
  bool FVarArguments = false;
  bool FHeld = false;             // the arguments are held on the native stack while they are read
  bool FOneInteger = false;       // held, with one argument, an Integer one
  bool FReadsOneInteger = false;  // FOneInteger, and the routine is no constructor
  bool FConstructs = false;       // the routine gives an object the script made
};

// A call of a host function that measures its one argument's value
// (TfsMethodHelper::ValueMeasure): the argument is read where it stands and
// measured, without the walk, the helper's parameter or a copy of the value.
class TfsMeasureDesignator : public TfsDesignator {
  VXN_DECLARE_CLASS(TfsMeasureDesignator)

 public:
  using TfsDesignator::TfsDesignator;
  Variant GetValue() override;
};

// One character of a String variable, changed in the variable's own storage.
class TfsStringDesignator : public TfsDesignator {
  VXN_DECLARE_CLASS(TfsStringDesignator)

 public:
  using TfsDesignator::TfsDesignator;
  Variant GetValue() override;
  void SetValue(const Variant& value) override;

 protected:
  Variant Access(bool assign, const Variant& value, TfsBoundArguments* bound) override;
};

// An element of a declared array, through the array's helper.
class TfsArrayDesignator : public TfsDesignator {
  VXN_DECLARE_CLASS(TfsArrayDesignator)

 public:
  using TfsDesignator::TfsDesignator;
  Variant GetValue() override;
  void SetValue(const Variant& value) override;

 protected:
  Variant Access(bool assign, const Variant& value, TfsBoundArguments* bound) override;

 private:
  TfsCustomHelper* PrepareHelper(TfsBoundArguments* bound);
};

// Values and ranges of a bracketed list; a range a..b is stored as a, an
// empty (nullptr) entry, b.
class TfsSetExpression : public TfsCustomVariable {
  VXN_DECLARE_CLASS(TfsSetExpression)

 public:
  TfsSetExpression() : TfsCustomVariable("", "", fvtVariant) {}

  void AddValue(TfsCustomVariable* expression) { Add(expression); }  // takes ownership
  void AddRange() { Add(nullptr); }

  // The entries' values, Null at range markers.
  Variant GetValue() override;
  bool Contains(const Variant& value);
};

// Objects made by a constructor call inside a script. Only these may be
// freed by a script (its delete statement and Free); any other object is the
// host's and outlives the script.
void fsMarkScriptCreated(const TObject* object);
bool fsIsScriptCreated(const TObject* object);
void fsForgetScriptCreated(const TObject* object);

// Resolves the links a late-bound designator waits for, given the value of
// the links it has; installed by the program loader.
using TfsDesignatorResolver = void (*)(TfsDesignator& designator, const Variant& value);
// Returns the resolver installed before.
TfsDesignatorResolver fsSetDesignatorResolver(TfsDesignatorResolver resolver);
