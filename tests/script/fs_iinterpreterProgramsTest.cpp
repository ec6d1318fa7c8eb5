// Seeded random programs: each seed generates one program (arithmetic,
// strings and their characters, loops with break and continue, routines with
// var parameters and exits, try-except and try-finally with control flow
// inside, nested and recursive routines, 2-D and 3-D arrays whose index
// expressions call routines that read the same array, members of a string
// list held by a Variant and bound when they first run, characters written
// into elements of String arrays, Variant arrays and the list whose
// character index calls routines that read and write other elements,
// compound assignments and steps on elements and list items with such
// indexes, host objects the script creates, uses and frees in a
// try-finally, whose events run script routines that the host fires while
// the script runs, and loops that read and write every character of a text
// of thousands of characters in a variable, an element or a list item),
// writes it in all four languages, runs it and compares what it logs with
// what a model of the program logs.
// VXN_RANDOM_SEEDS makes a longer run; a failure prints the seed, the
// language and the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/ObjectHandles.h"
#include "script/fs_ievents.h"
#include "tests/script/ScriptRun.h"
#include "tests/support/RandomRun.h"

// The host object of the programs: a string list with an event.
class TEventList : public TStringList {
  VXN_DECLARE_CLASS(TEventList)

 public:
  TNotifyEvent OnClick;
};
VXN_IMPLEMENT_CREATABLE_CLASS(TEventList, TStringList)
VXN_PUBLISH(TEventList) { P.Event("OnClick", &TEventList::OnClick); }

namespace {

using random_run::RandomSeeds;
using random_run::TSeedRange;

// ---------------------------------------------------------------------------
// Programs

enum class NK {
  Int, Str, Var, Elem, Char, Bin, Neg, Call, Len, ToStr, Cat, Cmp, And, Or, Not,
  Count, Item,  // of the string list
  SElem,        // an element of a String array or a Variant array
  ElemChar,     // a character of such an element or of a list item
  ObjCount,     // the count of a host object's items
  ObjItem       // an item of a host object, at Wrap of an index and the count
};

struct Node;
using NodeP = std::shared_ptr<const Node>;

// An expression: an integer, a string or a condition.
struct Node {
  NK Kind;
  // Int: the value; Call: 1 for "()" after no arguments; Count: 1 through
  // GetL; ElemChar: 1 for a list item named through Strings
  int64_t Value = 0;
  std::string Text;   // Str: the text; Var, Elem, Char, Call: the name; Bin, Cmp: the operator
  std::vector<NodeP> Kids;  // operands, indexes or arguments; ElemChar: the character's index last
};

NodeP MakeNode(NK kind, std::string text = {}, std::vector<NodeP> kids = {}, int64_t value = 0) {
  auto n = std::make_shared<Node>();
  n->Kind = kind;
  n->Text = std::move(text);
  n->Kids = std::move(kids);
  n->Value = value;
  return n;
}
NodeP IntNode(int64_t v) { return MakeNode(NK::Int, {}, {}, v); }
NodeP VarNode(const std::string& name) { return MakeNode(NK::Var, name); }

enum class SK {
  Assign,
  Update,
  AssignElem,
  SetChar,
  Log,
  If,
  While,
  For,
  Repeat,
  Case,
  TryExcept,
  TryFinally,
  Raise,
  Break,
  Continue,
  Exit,
  Return,
  Call,
  Add,          // to the string list
  SetItem,      // of the string list
  MakeVarArray, // a Variant array of three Strings
  AssignSElem,  // an element of a String array or a Variant array
  SetElemChar,  // a character of such an element or of a list item
  UpdateElem,   // a[i] += e, a[i]++ on an Integer array
  UpdateItem,   // L[i] += t on the string list
  Objects,      // o := a new host object; try body finally o.Free
  ObjAdd,       // o.Add(t)
  OnClick,      // o.OnClick := @handler
  Fire,         // the host fires o's event
  CharLoop      // every character of a long text read and written
};

struct Stmt {
  explicit Stmt(SK kind, std::string name = {}, NodeP e = nullptr)
      : Kind(kind), Name(std::move(name)), E(std::move(e)) {}
  SK Kind;
  std::string Name;          // target, loop variable, counter, raised message
  NodeP E;                   // value, condition, selector, logged value, call
  std::vector<NodeP> Index;  // AssignElem, SetChar, SetItem...: the indexes (SetElemChar: the character's last)
  std::vector<Stmt> Body;    // then part, loop body, try part, else part of a case
  std::vector<Stmt> Other;   // else part, handler
  std::string Op;            // Update: "+", "-", "*", "++" or "--"; OnClick: the handler; CharLoop: the counter
  int From = 0, To = 0;      // For: the bounds; While, Repeat: the rounds; CharLoop: the text's length
  bool Down = false;         // For: counting down; Repeat: the while form where there is one;
                             // CharLoop: the character's index runs through Wrap (a call)
  bool Short = false;        // If, For: a one-statement body written without a block
  bool Strings = false;      // SetElemChar, UpdateItem on the list: named L.Strings[i]
  std::vector<std::pair<std::vector<int>, std::vector<Stmt>>> Cases;
};

struct Param {
  std::string Name;
  bool ByRef = false;
  bool IsString = false;
};

struct Routine {
  std::string Name;
  bool IsFunction = false;
  bool Recursive = false;  // its first parameter counts the depth down
  bool IsHandler = false;  // an event handler: its one parameter is the sender, which it does not read
  std::vector<Param> Params;
  std::vector<std::string> Ints, Strs;  // locals (loop variables and counters among the Ints)
  std::vector<std::string> Objs;        // locals holding host objects, declared Variant
  std::vector<int> Nested;              // routines declared inside this one
  int Parent = -1;
  std::vector<Stmt> Body;
};

struct ArrayDecl {
  std::string Name;
  std::vector<int> Dims;
};

struct Program {
  std::vector<std::string> Ints, Strs;  // globals
  std::vector<std::string> Variants;    // globals holding integers, declared Variant
  std::vector<std::string> Objs;        // globals holding the main program's host objects
  std::vector<int> Handlers;            // the routines that handle events
  std::string Chars;                    // a global string of five characters, changed one at a time
  std::string LongText = "lt";          // a global string a character loop starts from
  // A Variant that holds a string list, made first and freed last by the
  // main program; GetL returns it. Its members are bound when they first run.
  std::string List;
  std::vector<ArrayDecl> Arrays;
  std::vector<ArrayDecl> StrArrays;  // of Strings of three characters
  std::vector<ArrayDecl> VarArrays;  // Variants holding arrays of three such Strings
  // Characters of elements are read and written: C++Script, which reads
  // a[i][j] as a[i, j], cannot write the program.
  bool ElementChars = false;
  std::vector<Routine> Routines;  // Routines[0] is Wrap
  std::vector<Stmt> Main;
};

// ---------------------------------------------------------------------------
// The model: runs a program as the interpreter's rules say it runs.

struct Raised {
  std::string Message;
};
// The program went past the bounds the generator promises (big numbers,
// long strings, too many steps): another program is generated instead.
struct Rejected {};

enum Flow { kNormal = 0, kContinue = 1, kBreak = 2, kExit = 3 };

struct Value {
  bool IsString = false;
  int64_t I = 0;
  std::string S;
};

class Model {
 public:
  explicit Model(const Program& p) : P(p) {
    for (size_t i = 0; i < P.Routines.size(); ++i) Routines[P.Routines[i].Name] = &P.Routines[i];
    for (const ArrayDecl& a : P.Arrays) {
      size_t size = 1;
      for (int d : a.Dims) size *= static_cast<size_t>(d);
      Arrays[a.Name] = std::vector<int64_t>(size, 0);
    }
    for (const auto* list : {&P.StrArrays, &P.VarArrays})
      for (const ArrayDecl& a : *list) Texts[a.Name] = std::vector<std::string>(Size(a));
  }

  // What the program logs, as the test's runner reports it.
  std::string Run() {
    List = {"x", "y"};
    try {
      ExecList(P.Main);
    } catch (const Raised& r) {
      return Output + (Output.empty() ? "" : " ") + "raised: " + r.Message;
    }
    return Output;
  }

 private:
  using Frame = std::map<std::string, Value>;

  void Step() {
    if (++Steps > 20000) throw Rejected();
  }
  static int64_t Checked(int64_t v) {
    if (v > 1000000000 || v < -1000000000) throw Rejected();
    return v;
  }
  Value& Slot(const std::string& name) {
    if (!Frames.empty()) {
      auto it = Frames.back().find(name);
      if (it != Frames.back().end()) return it->second;
    }
    return Globals[name];
  }
  static size_t Size(const ArrayDecl& a) {
    size_t size = 1;
    for (int d : a.Dims) size *= static_cast<size_t>(d);
    return size;
  }
  size_t Offset(const std::string& array, const std::vector<int64_t>& index) {
    const ArrayDecl* decl = nullptr;
    for (const auto* list : {&P.Arrays, &P.StrArrays, &P.VarArrays})
      for (const ArrayDecl& a : *list)
        if (a.Name == array) decl = &a;
    size_t at = 0;
    for (size_t k = 0; k < index.size(); ++k) {
      if (index[k] < 0 || index[k] >= decl->Dims[k]) throw Rejected();
      at = at * static_cast<size_t>(decl->Dims[k]) + static_cast<size_t>(index[k]);
    }
    return at;
  }
  size_t CharOffset(const std::string& name, int64_t index) {
    if (index < 1 || static_cast<size_t>(index) > Slot(name).S.size()) throw Rejected();
    return static_cast<size_t>(index - 1);
  }
  // A character is replaced by the first character of the value; an empty
  // value changes nothing.
  void SetChar(const std::string& name, size_t at, const std::string& value) {
    if (!value.empty()) Slot(name).S[at] = value[0];
  }
  size_t ListIndex(int64_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= List.size()) throw Rejected();
    return static_cast<size_t>(index);
  }
  std::vector<int64_t> Indexes(const std::vector<NodeP>& index, size_t drop = 0) {
    std::vector<int64_t> values;
    for (size_t k = 0; k + drop < index.size(); ++k) values.push_back(Eval(*index[k]).I);
    return values;
  }
  // The place of the element of a String array, a Variant array or the
  // list that index names, the last drop indexes left out.
  size_t CellAt(const std::string& name, const std::vector<NodeP>& index, size_t drop) {
    if (name == P.List) return ListIndex(Eval(*index[0]).I);
    return Offset(name, Indexes(index, drop));
  }
  std::string& Cell(const std::string& name, size_t at) {
    return name == P.List ? List[at] : Texts[name][at];
  }
  static size_t CharAt(const std::string& s, int64_t index) {
    if (index < 1 || static_cast<size_t>(index) > s.size()) throw Rejected();
    return static_cast<size_t>(index - 1);
  }
  void Print(const std::string& text) {
    if (!Output.empty()) Output += " ";
    Output += text;
  }

  // A host object: its items and the handler of its event.
  struct Obj {
    std::vector<std::string> Items;
    std::string Handler;
  };
  Obj& ObjectOf(const std::string& variable) { return Objects.at(Slot(variable).I); }

  // The text of a character loop's place.
  std::string& PlaceOf(const Stmt& s) {
    if (s.Index.empty()) {
      Slot(s.Name).IsString = true;
      return Slot(s.Name).S;
    }
    return Cell(s.Name, CellAt(s.Name, s.Index, 0));
  }

  Value Eval(const Node& n) {
    switch (n.Kind) {
      case NK::ObjCount: return Value{false, static_cast<int64_t>(ObjectOf(n.Text).Items.size()), {}};
      case NK::ObjItem: {
        const int64_t at = Eval(*n.Kids[0]).I;
        const std::vector<std::string>& items = ObjectOf(n.Text).Items;
        if (at < 0 || static_cast<size_t>(at) >= items.size()) throw Rejected();
        return Value{true, 0, items[static_cast<size_t>(at)]};
      }
      case NK::Int: return Value{false, n.Value, {}};
      case NK::Str: return Value{true, 0, n.Text};
      case NK::Var: return Slot(n.Text);
      case NK::Elem: {
        const std::vector<int64_t> index = Indexes(n.Kids);
        return Value{false, Arrays[n.Text][Offset(n.Text, index)], {}};
      }
      case NK::Char: {
        const size_t at = CharOffset(n.Text, Eval(*n.Kids[0]).I);
        return Value{true, 0, Slot(n.Text).S.substr(at, 1)};
      }
      case NK::Bin: {
        const int64_t l = Eval(*n.Kids[0]).I;
        const int64_t r = Eval(*n.Kids[1]).I;
        if (n.Text == "+") return Value{false, Checked(l + r), {}};
        if (n.Text == "-") return Value{false, Checked(l - r), {}};
        if (n.Text == "*") return Value{false, Checked(l * r), {}};
        if (r == 0) throw Raised{"Division by zero"};
        return Value{false, n.Text == "div" ? l / r : l % r, {}};
      }
      case NK::Neg: return Value{false, -Eval(*n.Kids[0]).I, {}};
      case NK::Call: return Call(n);
      case NK::Len: return Value{false, static_cast<int64_t>(Eval(*n.Kids[0]).S.size()), {}};
      case NK::Count:
        if (n.Value) Step();  // GetL runs
        return Value{false, static_cast<int64_t>(List.size()), {}};
      case NK::Item: return Value{true, 0, List[ListIndex(Eval(*n.Kids[0]).I)]};
      case NK::SElem: return Value{true, 0, Cell(n.Text, CellAt(n.Text, n.Kids, 0))};
      case NK::ElemChar: {
        // The element is read before the character's index runs.
        const std::string element = Cell(n.Text, CellAt(n.Text, n.Kids, 1));
        return Value{true, 0, element.substr(CharAt(element, Eval(*n.Kids.back()).I), 1)};
      }
      case NK::ToStr: return Value{true, 0, std::to_string(Eval(*n.Kids[0]).I)};
      case NK::Cat: {
        std::string s = Eval(*n.Kids[0]).S;
        s += Eval(*n.Kids[1]).S;
        if (s.size() > 2000) throw Rejected();
        return Value{true, 0, s};
      }
      case NK::Cmp: {
        const Value l = Eval(*n.Kids[0]);
        const Value r = Eval(*n.Kids[1]);
        const int c = l.IsString ? l.S.compare(r.S) : (l.I < r.I ? -1 : l.I > r.I ? 1 : 0);
        bool b = false;
        if (n.Text == "=") b = c == 0;
        if (n.Text == "<>") b = c != 0;
        if (n.Text == "<") b = c < 0;
        if (n.Text == ">") b = c > 0;
        if (n.Text == "<=") b = c <= 0;
        if (n.Text == ">=") b = c >= 0;
        return Value{false, b, {}};
      }
      // Conditions of two comparisons are typed Boolean: they short-circuit.
      case NK::And: return Value{false, Eval(*n.Kids[0]).I != 0 && Eval(*n.Kids[1]).I != 0, {}};
      case NK::Or: return Value{false, Eval(*n.Kids[0]).I != 0 || Eval(*n.Kids[1]).I != 0, {}};
      case NK::Not: return Value{false, Eval(*n.Kids[0]).I == 0, {}};
    }
    return {};
  }

  // Arguments are read in order and stored into the parameters; var
  // arguments get the parameters' values back after the call, in order,
  // unless the call raised.
  Value Call(const Node& call) {
    Step();
    const Routine& r = *Routines.at(call.Text);
    Frame frame;
    // A var argument that is an element stands for the element its indexes
    // gave when the call started.
    std::vector<size_t> elements(r.Params.size());
    for (size_t a = 0; a < r.Params.size(); ++a) {
      const Node& argument = *call.Kids[a];
      if (r.Params[a].ByRef && argument.Kind == NK::Elem) {
        elements[a] = Offset(argument.Text, Indexes(argument.Kids));
        frame[r.Params[a].Name] = Value{false, Arrays[argument.Text][elements[a]], {}};
      } else if (r.Params[a].ByRef && argument.Kind == NK::Item) {
        elements[a] = ListIndex(Eval(*argument.Kids[0]).I);
        frame[r.Params[a].Name] = Value{true, 0, List[elements[a]]};
      } else if (r.Params[a].ByRef && argument.Kind == NK::Char) {
        elements[a] = CharOffset(argument.Text, Eval(*argument.Kids[0]).I);
        frame[r.Params[a].Name] = Value{true, 0, Slot(argument.Text).S.substr(elements[a], 1)};
      } else {
        frame[r.Params[a].Name] = Eval(argument);
      }
    }
    for (const std::string& l : r.Ints) frame[l] = Value{};
    for (const std::string& l : r.Strs) frame[l] = Value{true, 0, {}};
    for (const std::string& l : r.Objs) frame[l] = Value{};
    frame["Result"] = Value{};
    if (Frames.size() > 12) throw Rejected();
    Frames.push_back(std::move(frame));
    struct Pop {
      std::vector<Frame>& Frames;
      ~Pop() { Frames.pop_back(); }
    };
    Frame done;
    {
      Pop pop{Frames};
      ExecList(r.Body);
      done = Frames.back();
    }
    for (size_t a = 0; a < r.Params.size(); ++a) {
      if (!r.Params[a].ByRef) continue;
      const Node& target = *call.Kids[a];
      const Value& v = done[r.Params[a].Name];
      if (target.Kind == NK::Var)
        Slot(target.Text) = v;
      else if (target.Kind == NK::Char)
        SetChar(target.Text, elements[a], v.S);
      else if (target.Kind == NK::Item)
        List[elements[a]] = v.S;
      else
        Arrays[target.Text][elements[a]] = v.I;
    }
    return done["Result"];
  }

  Flow ExecList(const std::vector<Stmt>& list) {
    for (const Stmt& s : list) {
      const Flow f = Exec(s);
      if (f != kNormal) return f;
    }
    return kNormal;
  }

  // A loop's round ended with f: whether the loop goes on; a break ends
  // the loop, an exit ends it and stands.
  static bool Continues(Flow f, Flow& out) {
    if (f == kBreak) return false;
    if (f == kExit) {
      out = kExit;
      return false;
    }
    return true;
  }

  Flow Exec(const Stmt& s) {
    Step();
    switch (s.Kind) {
      case SK::Assign: {
        Value v = Eval(*s.E);
        Slot(s.Name) = std::move(v);
        return kNormal;
      }
      case SK::Update: {
        // The target is read before the value: x += e.
        Value v = Slot(s.Name);
        if (s.Op == "++" || s.Op == "--") {
          v.I = Checked(v.I + (s.Op == "++" ? 1 : -1));
        } else {
          const Value e = Eval(*s.E);
          if (v.IsString) {
            v.S += e.S;
            if (v.S.size() > 2000) throw Rejected();
          } else {
            v.I = Checked(s.Op == "+" ? v.I + e.I : s.Op == "-" ? v.I - e.I : v.I * e.I);
          }
        }
        Slot(s.Name) = std::move(v);
        return kNormal;
      }
      case SK::SetChar: {
        const std::string v = Eval(*s.E).S;
        SetChar(s.Name, CharOffset(s.Name, Eval(*s.Index[0]).I), v);
        return kNormal;
      }
      case SK::Add: {
        List.push_back(Eval(*s.E).S);
        if (List.size() > 100) throw Rejected();
        return kNormal;
      }
      case SK::SetItem: {
        std::string v = Eval(*s.E).S;
        List[ListIndex(Eval(*s.Index[0]).I)] = std::move(v);
        return kNormal;
      }
      case SK::MakeVarArray: Texts[s.Name].assign(3, std::string()); return kNormal;
      case SK::AssignSElem: {
        std::string v = Eval(*s.E).S;
        Cell(s.Name, CellAt(s.Name, s.Index, 0)) = std::move(v);
        return kNormal;
      }
      case SK::SetElemChar: {
        // The value, the element's indexes, the character's index; the
        // character goes into the element as it stands then.
        const std::string v = Eval(*s.E).S;
        const size_t at = CellAt(s.Name, s.Index, 1);
        const int64_t index = Eval(*s.Index.back()).I;
        std::string& element = Cell(s.Name, at);
        const size_t c = CharAt(element, index);
        if (!v.empty()) element[c] = v[0];
        return kNormal;
      }
      case SK::UpdateElem: {
        // The element is read once, before the value.
        const size_t at = Offset(s.Name, Indexes(s.Index));
        int64_t v = Arrays[s.Name][at];
        if (s.Op == "++" || s.Op == "--")
          v += s.Op == "++" ? 1 : -1;
        else
          v = s.Op == "+" ? v + Eval(*s.E).I : v - Eval(*s.E).I;
        Arrays[s.Name][at] = Checked(v);
        return kNormal;
      }
      case SK::UpdateItem: {
        const size_t at = ListIndex(Eval(*s.Index[0]).I);
        std::string v = List[at];
        v += Eval(*s.E).S;
        if (v.size() > 2000) throw Rejected();
        List[at] = std::move(v);
        return kNormal;
      }
      case SK::AssignElem: {
        const int64_t v = Eval(*s.E).I;
        const std::vector<int64_t> index = Indexes(s.Index);
        Arrays[s.Name][Offset(s.Name, index)] = v;
        return kNormal;
      }
      case SK::Log: {
        const Value v = Eval(*s.E);
        Print(v.IsString ? v.S : std::to_string(v.I));
        return kNormal;
      }
      case SK::Call: Call(*s.E); return kNormal;
      case SK::If: return ExecList(Eval(*s.E).I != 0 ? s.Body : s.Other);
      case SK::While: {
        Flow out = kNormal;
        Slot(s.Name) = Value{};
        while (Slot(s.Name).I < s.To) {
          Step();
          Slot(s.Name).I += 1;
          if (!Continues(ExecList(s.Body), out)) break;
        }
        return out;
      }
      case SK::Repeat: {
        Flow out = kNormal;
        Slot(s.Name) = Value{};
        do {
          Step();
          Slot(s.Name).I += 1;
          if (!Continues(ExecList(s.Body), out)) break;
        } while (Slot(s.Name).I < s.To);
        return out;
      }
      case SK::For: {
        Flow out = kNormal;
        for (int i = s.From; s.Down ? i >= s.To : i <= s.To; s.Down ? --i : ++i) {
          Step();
          Slot(s.Name) = Value{false, i, {}};
          if (!Continues(ExecList(s.Body), out)) break;
        }
        return out;
      }
      case SK::Case: {
        const int64_t v = Eval(*s.E).I;
        for (const auto& [labels, body] : s.Cases)
          for (int label : labels)
            if (label == v) return ExecList(body);
        return ExecList(s.Body);
      }
      case SK::TryExcept: {
        try {
          return ExecList(s.Body);
        } catch (const Raised&) {
        }
        return ExecList(s.Other);
      }
      case SK::TryFinally: {
        Flow f = kNormal;
        try {
          f = ExecList(s.Body);
        } catch (const Raised&) {
          // While an exception passes, the finally part's requests are dropped.
          ExecList(s.Other);
          throw;
        }
        // Both requests stand afterwards: the stronger one acts.
        const Flow g = ExecList(s.Other);
        return f > g ? f : g;
      }
      case SK::Objects: {
        // Made, then freed when the try part ends, however it ends.
        const int64_t id = ++ObjectsMade;
        Slot(s.Name) = Value{false, id, {}};
        Objects[id];
        struct Free {
          std::map<int64_t, Obj>& Objects;
          int64_t Id;
          ~Free() { Objects.erase(Id); }
        } free{Objects, id};
        return ExecList(s.Body);
      }
      case SK::ObjAdd: {
        std::string v = Eval(*s.E).S;
        std::vector<std::string>& items = ObjectOf(s.Name).Items;
        items.push_back(std::move(v));
        if (items.size() > 100) throw Rejected();
        return kNormal;
      }
      case SK::OnClick: ObjectOf(s.Name).Handler = s.Op; return kNormal;
      case SK::Fire: {
        // A handler that is running already is not run again.
        const std::string handler = ObjectOf(s.Name).Handler;
        if (handler.empty() || Running.count(handler)) return kNormal;
        Running.insert(handler);
        struct Done {
          std::set<std::string>& Running;
          std::string Handler;
          ~Done() { Running.erase(Handler); }
        } done{Running, handler};
        Call(*MakeNode(NK::Call, handler, {IntNode(0)}));
        return kNormal;
      }
      case SK::CharLoop: {
        const size_t n = static_cast<size_t>(s.From);
        std::string text(n, ' ');
        for (size_t k = 1; k <= n; ++k) text[k - 1] = static_cast<char>('a' + k % 26);
        std::string& place = PlaceOf(s);
        place = text;
        Print(text.substr(n - 3) + std::to_string(n) + "[]");
        place = text.substr(0, 3);
        return kNormal;
      }
      case SK::Raise: throw Raised{s.Name};
      case SK::Break: return kBreak;
      case SK::Continue: return kContinue;
      case SK::Exit: return kExit;
      case SK::Return: {
        Value v = Eval(*s.E);
        Slot("Result") = std::move(v);
        return kExit;
      }
    }
    return kNormal;
  }

  const Program& P;
  std::map<std::string, const Routine*> Routines;
  std::map<std::string, std::vector<int64_t>> Arrays;
  std::map<std::string, std::vector<std::string>> Texts;  // String arrays and Variant arrays
  std::vector<std::string> List;
  std::map<int64_t, Obj> Objects;  // the host objects alive, by the number their variable holds
  int64_t ObjectsMade = 0;
  std::set<std::string> Running;   // the handlers running for an event
  Frame Globals;
  std::vector<Frame> Frames;
  std::string Output;
  int Steps = 0;
};

// ---------------------------------------------------------------------------
// The generator

class Generator {
 public:
  explicit Generator(unsigned seed) : Rng(seed) {}

  Program Make() {
    P = Program();
    TopLevel.clear();
    Names = 0;
    MakeWrap();
    // Event handlers are named first: the routines' objects may take them.
    const int handlers = Pick(3);
    for (int i = 0; i < handlers; ++i) {
      Routine h;
      h.Name = "h" + std::to_string(i);
      h.IsHandler = true;
      h.Params = {{"Sender"}};
      P.Handlers.push_back(static_cast<int>(P.Routines.size()));
      P.Routines.push_back(h);
    }
    const int ints = 2 + Pick(2), strs = 1 + Pick(2), arrays = 1 + Pick(2);
    for (int i = 0; i < ints; ++i) P.Ints.push_back("g" + std::to_string(i));
    for (int i = 0; i < strs; ++i) P.Strs.push_back("s" + std::to_string(i));
    const int variants = Pick(3);
    for (int i = 0; i < variants; ++i) P.Variants.push_back("v" + std::to_string(i));
    P.Chars = "c0";
    P.List = "L0";
    for (int i = 0; i < arrays; ++i) {
      ArrayDecl a{"a" + std::to_string(i), {}};
      const int dims = 2 + Pick(2);
      for (int d = 0; d < dims; ++d) a.Dims.push_back(2 + Pick(3));
      P.Arrays.push_back(a);
    }
    P.ElementChars = Chance(50);
    ArrayDecl texts{"sa0", {}};
    const int textDims = 1 + Pick(2);
    for (int d = 0; d < textDims; ++d) texts.Dims.push_back(2 + Pick(2));
    P.StrArrays.push_back(texts);
    const int varArrays = 1 + Pick(2);
    for (int i = 0; i < varArrays; ++i) P.VarArrays.push_back({"va" + std::to_string(i), {3}});
    const int routines = 1 + Pick(4);
    for (int i = 0; i < routines; ++i) TopLevel.push_back(MakeRoutine(-1, 0));
    for (int h : P.Handlers) MakeHandlerBody(h);
    Scope main;
    main.Ints = P.Ints;
    main.Ints.insert(main.Ints.end(), P.Variants.begin(), P.Variants.end());
    main.Strs = P.Strs;
    main.Callable = TopLevel;
    main.Depth = 3;
    for (const std::string& g : main.Ints) P.Main.push_back(Assign(g, IntNode(Pick(20))));
    P.Main.push_back(Assign(P.Chars, MakeNode(NK::Str, "hello")));
    for (const std::string& s : P.Strs) P.Main.push_back(Assign(s, MakeNode(NK::Str, Word())));
    for (const ArrayDecl& a : P.Arrays) P.Main.push_back(FillArray(main, a));
    // Each String element holds three characters; 1xx, 2xx, 3xx tell the
    // arrays apart.
    P.Main.push_back(FillArray(main, P.StrArrays[0], 100));
    for (size_t k = 0; k < P.VarArrays.size(); ++k) {
      P.Main.push_back(Stmt{SK::MakeVarArray, P.VarArrays[k].Name});
      P.Main.push_back(FillArray(main, P.VarArrays[k], 200 + 100 * static_cast<int>(k)));
    }
    const int count = 3 + Pick(6);
    for (int i = 0; i < count; ++i) P.Main.push_back(GenStmt(main));
    P.Main.push_back(LogStmt(main));
    // Every String element (of one or two dimensions) and the first two list
    // items at the end, so that a character written into the wrong one shows.
    for (const auto* list : {&P.StrArrays, &P.VarArrays})
      for (const ArrayDecl& a : *list)
        for (int k = 0; k < a.Dims[0]; ++k)
          for (int j = 0; j < (a.Dims.size() > 1 ? a.Dims[1] : 1); ++j) {
            std::vector<NodeP> index{IntNode(k)};
            if (a.Dims.size() > 1) index.push_back(IntNode(j));
            P.Main.push_back(Stmt{SK::Log, {}, MakeNode(NK::SElem, a.Name, index)});
          }
    for (int k = 0; k < 2; ++k) P.Main.push_back(Stmt{SK::Log, {}, MakeNode(NK::Item, P.List, {IntNode(k)})});
    return std::move(P);
  }

 private:
  struct Scope {
    int Routine = -1;                     // -1: the main program
    std::vector<std::string> Ints, Strs;  // read and written
    std::vector<std::string> Fixed;       // read only: loop variables, counters, the depth
    std::vector<int> Callable;
    std::vector<std::string> Objects;  // variables holding host objects alive here
    int Loops = 0;
    int Tries = 0;  // try parts around the statement
    int Depth = 2;
  };

  int Pick(int n) { return static_cast<int>(Rng() % static_cast<unsigned>(n)); }
  template <typename T>
  const T& Any(const std::vector<T>& items) {
    return items[static_cast<size_t>(Pick(static_cast<int>(items.size())))];
  }
  bool Chance(int percent) { return Pick(100) < percent; }
  std::string Word() {
    static const char* const words[] = {"", "a", "xy", "abc", "Q", "zz9"};
    return words[Pick(6)];
  }

  static Stmt Assign(const std::string& target, NodeP e) {
    return Stmt(SK::Assign, target, std::move(e));
  }

  // Wrap(v, n): v into 0..n-1; index expressions call it.
  void MakeWrap() {
    Routine w;
    w.Name = "Wrap";
    w.IsFunction = true;
    w.Params = {{"v"}, {"n"}};
    w.Body.push_back(Assign("Result", MakeNode(NK::Bin, "mod", {VarNode("v"), VarNode("n")})));
    Stmt fix{SK::If};
    fix.E = MakeNode(NK::Cmp, "<", {VarNode("Result"), IntNode(0)});
    fix.Body.push_back(Assign("Result", MakeNode(NK::Bin, "+", {VarNode("Result"), VarNode("n")})));
    w.Body.push_back(fix);
    P.Routines.push_back(w);
  }

  // A new local of the scope (a global in the main program) for a loop.
  std::string LoopVariable(Scope& s, const char* kind) {
    const std::string name =
        (s.Routine < 0 ? std::string("m") : P.Routines[static_cast<size_t>(s.Routine)].Name) + "_" +
        kind + std::to_string(Names++);
    if (s.Routine < 0)
      P.Ints.push_back(name);
    else
      P.Routines[static_cast<size_t>(s.Routine)].Ints.push_back(name);
    return name;
  }

  // a[i, j, k] := i * 100 + j * 10 + k, with nested for loops; a String
  // element gets IntToStr(textBase + that).
  Stmt FillArray(Scope& s, const ArrayDecl& a, int textBase = -1) {
    std::vector<std::string> vars;
    for (size_t d = 0; d < a.Dims.size(); ++d) vars.push_back(LoopVariable(s, "f"));
    Stmt set{SK::AssignElem};
    set.Name = a.Name;
    NodeP value = IntNode(0);
    for (const std::string& v : vars) {
      set.Index.push_back(VarNode(v));
      value = MakeNode(NK::Bin, "+", {MakeNode(NK::Bin, "*", {value, IntNode(10)}), VarNode(v)});
    }
    set.E = value;
    if (textBase >= 0) {
      set.Kind = SK::AssignSElem;
      set.E = MakeNode(NK::ToStr, {}, {MakeNode(NK::Bin, "+", {IntNode(textBase), value})});
    }
    Stmt inner = set;
    for (size_t d = a.Dims.size(); d-- > 0;) {
      Stmt loop{SK::For};
      loop.Name = vars[d];
      loop.From = 0;
      loop.To = a.Dims[d] - 1;
      loop.Body.push_back(inner);
      inner = loop;
    }
    return inner;
  }

  // An event handler: locals set afresh, then a few statements; it may
  // call the top-level routines and make objects of its own.
  void MakeHandlerBody(int index) {
    Routine& h = P.Routines[static_cast<size_t>(index)];
    const int ints = Pick(2), strs = Pick(2);
    for (int i = 0; i < ints; ++i) h.Ints.push_back(h.Name + "_l" + std::to_string(i));
    for (int i = 0; i < strs; ++i) h.Strs.push_back(h.Name + "_t" + std::to_string(i));
    Scope s;
    s.Routine = index;
    s.Ints = P.Ints;
    s.Ints.insert(s.Ints.end(), P.Variants.begin(), P.Variants.end());
    s.Strs = P.Strs;
    for (const std::string& l : h.Ints) s.Ints.push_back(l);
    for (const std::string& l : h.Strs) s.Strs.push_back(l);
    s.Callable = TopLevel;
    s.Depth = 2;
    std::vector<Stmt> body;
    for (const std::string& l : h.Ints) body.push_back(Assign(l, IntNode(Pick(10))));
    for (const std::string& l : h.Strs) body.push_back(Assign(l, MakeNode(NK::Str, Word())));
    body.push_back(Stmt{SK::Log, {}, MakeNode(NK::Str, "<" + h.Name + ">")});
    const int count = 1 + Pick(4);
    for (int i = 0; i < count; ++i) body.push_back(GenStmt(s));
    P.Routines[static_cast<size_t>(index)].Body = std::move(body);
  }

  // A new variable of the scope for a host object: a global of the main
  // program, else a local of the routine.
  std::string ObjectVariable(const Scope& s) {
    const std::string name = "o" + std::to_string(Names++);
    if (s.Routine < 0)
      P.Objs.push_back(name);
    else
      P.Routines[static_cast<size_t>(s.Routine)].Objs.push_back(name);
    return name;
  }

  int MakeRoutine(int parent, int level) {
    Routine r;
    r.Name = "r" + std::to_string(P.Routines.size());
    r.IsFunction = Chance(60);
    r.Recursive = parent < 0 && Chance(30);
    r.Parent = parent;
    if (r.Recursive) r.Params.push_back({r.Name + "_d"});
    const int params = Pick(4);
    for (int i = 0; i < params; ++i)
      r.Params.push_back({r.Name + "_p" + std::to_string(i), Chance(40), Chance(25)});
    const bool hasNested = level == 0 && Chance(30);
    const int ints = Pick(3), strs = Pick(2);
    for (int i = 0; i < ints; ++i) r.Ints.push_back(r.Name + "_l" + std::to_string(i));
    // A local may hide a global of the same name. Not in a routine with
    // routines inside: there the inner routine would see the local where
    // C++Script, which has no inner routines, sees the global.
    if (!hasNested && Chance(25)) r.Ints.push_back(Any(P.Ints));
    for (int i = 0; i < strs; ++i) r.Strs.push_back(r.Name + "_t" + std::to_string(i));
    const int index = static_cast<int>(P.Routines.size());
    P.Routines.push_back(r);
    // Routines declared inside this one come first, so it may call them.
    std::vector<int> nested;
    if (hasNested) nested.push_back(MakeRoutine(index, 1));
    Routine& self = P.Routines[static_cast<size_t>(index)];
    self.Nested = nested;

    Scope s;
    s.Routine = index;
    s.Ints = P.Ints;
    s.Ints.insert(s.Ints.end(), P.Variants.begin(), P.Variants.end());
    s.Strs = P.Strs;
    for (const Param& p : self.Params) {
      if (self.Recursive && &p == &self.Params.front())
        s.Fixed.push_back(p.Name);
      else
        (p.IsString ? s.Strs : s.Ints).push_back(p.Name);
    }
    for (const std::string& l : self.Ints) s.Ints.push_back(l);
    for (const std::string& l : self.Strs) s.Strs.push_back(l);
    if (self.IsFunction) s.Ints.push_back("Result");
    s.Callable = TopLevel;
    for (int n : nested) s.Callable.push_back(n);
    s.Depth = 2;
    // Locals keep their values between calls: each call starts them afresh.
    std::vector<Stmt> body;
    for (const std::string& l : self.Ints) body.push_back(Assign(l, IntNode(Pick(10))));
    for (const std::string& l : self.Strs) body.push_back(Assign(l, MakeNode(NK::Str, Word())));
    if (self.IsFunction) body.push_back(Assign("Result", IntNode(0)));
    // Often a function reads an element or list item first: called by an
    // index, it uses the helper of the element that index is for.
    if (self.IsFunction && Chance(50))
      body.push_back(Assign("Result", MakeNode(NK::Len, {}, {Chance(70) ? TextElement(s, 1) : ItemNode(s, 1)})));
    const int count = 2 + Pick(4);
    for (int i = 0; i < count; ++i) body.push_back(GenStmt(s));
    if (Chance(50)) body.push_back(LogStmt(s));
    P.Routines[static_cast<size_t>(index)].Body = std::move(body);
    return index;
  }

  // ---- expressions

  NodeP GenInt(Scope& s, int depth) {
    if (!s.Objects.empty() && depth > 0 && Chance(10)) return MakeNode(NK::ObjCount, Any(s.Objects));
    const int choice = Pick(depth > 0 ? 11 : 3);
    switch (choice) {
      case 0: return IntNode(Pick(15) - 4);
      case 1:
      case 2: {
        std::vector<std::string> all = s.Ints;
        all.insert(all.end(), s.Fixed.begin(), s.Fixed.end());
        return VarNode(Any(all));
      }
      case 3:
      case 4: return Element(s, depth - 1);
      case 5: {
        static const char* const ops[] = {"+", "-", "+", "-", "*", "div", "mod"};
        const std::string op = ops[Pick(7)];
        NodeP l = GenInt(s, depth - 1);
        // A divisor is mostly a constant; any other may be 0.
        NodeP r = op == "*"                                    ? IntNode(Pick(4))
                  : (op == "div" || op == "mod") && Chance(80) ? IntNode(1 + Pick(5))
                                                               : GenInt(s, depth - 1);
        return MakeNode(NK::Bin, op, {l, r});
      }
      case 6: return MakeNode(NK::Neg, {}, {GenInt(s, depth - 1)});
      case 7:
      case 8: {
        const std::vector<int> functions = Functions(s);
        if (functions.empty()) return IntNode(Pick(9));
        return CallNode(s, Any(functions), depth - 1);
      }
      case 9: return MakeNode(NK::Len, {}, {GenStr(s, depth - 1)});
      default: return MakeNode(NK::Count, P.List, {}, Chance(40));
    }
  }

  std::vector<int> Functions(const Scope& s) const {
    std::vector<int> functions;
    for (int r : s.Callable)
      if (P.Routines[static_cast<size_t>(r)].IsFunction) functions.push_back(r);
    return functions;
  }

  NodeP GenStr(Scope& s, int depth) {
    if (!s.Objects.empty() && depth > 0 && Chance(10)) {
      // An item of an object (which holds one at least), at Wrap of any
      // integer expression and its count.
      const std::string& o = Any(s.Objects);
      return MakeNode(NK::ObjItem, o,
                      {MakeNode(NK::Call, "Wrap", {GenInt(s, depth - 1), MakeNode(NK::ObjCount, o)})});
    }
    switch (Pick(depth > 0 ? 9 : 2)) {
      case 7: return TextElement(s, depth - 1);
      case 8: return P.ElementChars ? ElementChar(s, depth - 1) : TextElement(s, depth - 1);
      case 0: return MakeNode(NK::Str, Word());
      case 5: return CharNode(s, depth - 1);
      case 6: return ItemNode(s, depth - 1);
      case 1: return VarNode(Any(s.Strs));
      case 2: return MakeNode(NK::ToStr, {}, {GenInt(s, depth - 1)});
      default:
        return MakeNode(NK::Cat, Chance(50) ? "&" : "+",
                        {GenStr(s, depth - 1), GenStr(s, depth - 1)});
    }
  }

  NodeP GenCond(Scope& s, int depth) {
    switch (Pick(depth > 0 ? 7 : 4)) {
      case 4: return MakeNode(NK::And, {}, {GenCond(s, depth - 1), GenCond(s, depth - 1)});
      case 5: return MakeNode(NK::Or, {}, {GenCond(s, depth - 1), GenCond(s, depth - 1)});
      case 6: return MakeNode(NK::Not, {}, {GenCond(s, depth - 1)});
      case 3: return MakeNode(NK::Cmp, Chance(50) ? "=" : "<>", {GenStr(s, 1), GenStr(s, 1)});
      default: {
        static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
        return MakeNode(NK::Cmp, ops[Pick(6)], {GenInt(s, depth), GenInt(s, depth)});
      }
    }
  }

  // A character of the five-character string, at a constant or at Wrap of
  // any integer expression, plus 1.
  NodeP CharNode(Scope& s, int depth) {
    NodeP index =
        depth < 0 || Chance(40)
            ? IntNode(1 + Pick(5))
            : MakeNode(NK::Bin, "+",
                       {MakeNode(NK::Call, "Wrap", {GenInt(s, depth), IntNode(5)}), IntNode(1)});
    return MakeNode(NK::Char, P.Chars, {index});
  }

  // An item of the string list, at Wrap of any integer expression and the
  // list's count.
  NodeP ItemNode(Scope& s, int depth) {
    NodeP count = MakeNode(NK::Count, P.List, {}, Chance(30));
    NodeP index = depth < 0 ? IntNode(Pick(2))
                            : MakeNode(NK::Call, "Wrap", {GenInt(s, depth), count});
    return MakeNode(NK::Item, P.List, {index});
  }

  // An element of an array; an index is a constant or Wrap of any integer
  // expression (which may read the same array, or call a routine that does).
  NodeP Element(Scope& s, int depth) {
    const ArrayDecl& a = Any(P.Arrays);
    std::vector<NodeP> index;
    for (int dim : a.Dims) {
      if (depth < 0 || Chance(40))
        index.push_back(IntNode(Pick(dim)));
      else
        index.push_back(MakeNode(NK::Call, "Wrap", {GenInt(s, depth), IntNode(dim)}));
    }
    return MakeNode(NK::Elem, a.Name, index);
  }

  // Wrap(e, n), e mostly a call of a function (which may read and write
  // elements through the helpers the index's own element uses).
  NodeP WrapCall(Scope& s, int depth, NodeP n) {
    const std::vector<int> functions = Functions(s);
    NodeP e = !functions.empty() && Chance(60) ? CallNode(s, Any(functions), depth) : GenInt(s, depth);
    return MakeNode(NK::Call, "Wrap", {e, std::move(n)});
  }
  // The indexes of an element of a: constants or WrapCall.
  std::vector<NodeP> Indexes(Scope& s, int depth, const ArrayDecl& a) {
    std::vector<NodeP> index;
    for (int dim : a.Dims)
      index.push_back(depth < 0 || Chance(35) ? IntNode(Pick(dim)) : WrapCall(s, depth, IntNode(dim)));
    return index;
  }
  NodeP ListIndex(Scope& s, int depth) {
    return depth < 0 || Chance(30) ? IntNode(Pick(2))
                                   : WrapCall(s, depth, MakeNode(NK::Count, P.List, {}, Chance(30)));
  }
  const ArrayDecl& AnyText() {
    const size_t k = static_cast<size_t>(Pick(1 + static_cast<int>(P.VarArrays.size())));
    return k == 0 ? P.StrArrays[0] : P.VarArrays[k - 1];
  }
  // An element of the String array or of a Variant array.
  NodeP TextElement(Scope& s, int depth) {
    const ArrayDecl& a = AnyText();
    return MakeNode(NK::SElem, a.Name, Indexes(s, depth, a));
  }
  // A character of such an element or of a list item (sometimes named
  // through Strings), at a constant or at WrapCall plus 1: an element has
  // three characters, a list item is taken at its first.
  NodeP ElementChar(Scope& s, int depth) {
    const bool list = Chance(30);
    const ArrayDecl& a = AnyText();
    std::vector<NodeP> index = list ? std::vector<NodeP>{ListIndex(s, depth)} : Indexes(s, depth, a);
    const int length = list ? 1 : 3;
    index.push_back(depth < 0 || Chance(25)
                        ? IntNode(1 + Pick(length))
                        : MakeNode(NK::Bin, "+", {WrapCall(s, depth, IntNode(length)), IntNode(1)}));
    return MakeNode(NK::ElemChar, list ? P.List : a.Name, index, list && Chance(50));
  }

  // A call of routine r; a recursive routine is started with a depth of 0
  // to 2; a var argument is a variable or an element at constant indexes.
  NodeP CallNode(Scope& s, int r, int depth, NodeP firstArgument = nullptr) {
    const Routine& routine = P.Routines[static_cast<size_t>(r)];
    std::vector<NodeP> args;
    for (size_t a = 0; a < routine.Params.size(); ++a) {
      const Param& p = routine.Params[a];
      if (a == 0 && routine.Recursive) {
        args.push_back(firstArgument ? firstArgument : IntNode(Pick(3)));
      } else if (p.ByRef) {
        if (p.IsString && Chance(20))
          args.push_back(CharNode(s, depth));
        else if (p.IsString && Chance(20))
          args.push_back(ItemNode(s, depth));
        else if (p.IsString)
          args.push_back(VarNode(Any(s.Strs)));
        else if (Chance(30))
          args.push_back(Element(s, depth));
        else
          args.push_back(VarNode(Any(s.Ints)));
      } else {
        args.push_back(p.IsString ? GenStr(s, depth) : GenInt(s, depth));
      }
    }
    NodeP call = MakeNode(NK::Call, routine.Name, args, args.empty() && Chance(50));
    return call;
  }

  // ---- statements

  Stmt LogStmt(Scope& s) {
    Stmt st{SK::Log};
    st.E = Chance(70) ? GenInt(s, 2) : GenStr(s, 2);
    return st;
  }

  std::vector<Stmt> GenList(Scope& s, int count) {
    std::vector<Stmt> list;
    --s.Depth;
    for (int i = 0; i < count; ++i) list.push_back(GenStmt(s));
    ++s.Depth;
    return list;
  }

  Stmt GenStmt(Scope& s) {
    const Routine* routine = s.Routine >= 0 ? &P.Routines[static_cast<size_t>(s.Routine)] : nullptr;
    for (;;) {
      // 24 to 28 are simple statements too.
      int choice = Pick(s.Depth > 0 ? 31 : 19);
      if (s.Depth <= 0 && choice >= 14) choice += 10;
      switch (choice) {
        case 0:
        case 1: {
          // An assignment never reads its own target after another operand:
          // x := e + x may read x before e.
          const std::string target = Any(s.Ints);
          NodeP e = GenInt(s, 2);
          if (Chance(40)) e = MakeNode(NK::Bin, Chance(50) ? "+" : "-", {VarNode(target), e});
          if (Chance(50)) e = MakeNode(NK::Bin, "mod", {e, IntNode(1000)});
          return Assign(target, e);
        }
        case 2: {
          if (Chance(30)) {
            // L.Add(t), or L[i] := t
            const bool add = Chance(40);
            Stmt st{add ? SK::Add : SK::SetItem, P.List, GenStr(s, 2)};
            if (!add) st.Index = ItemNode(s, 2)->Kids;
            return st;
          }
          const std::string target = Any(s.Strs);
          NodeP e = GenStr(s, 2);
          if (Chance(40)) e = MakeNode(NK::Cat, "+", {VarNode(target), e});
          return Assign(target, e);
        }
        case 3:
        case 4: {
          // a[i, j] := e, or c0[i] := t
          const NodeP target = Chance(25) ? CharNode(s, 2) : Element(s, 2);
          const bool character = target->Kind == NK::Char;
          Stmt st{character ? SK::SetChar : SK::AssignElem};
          st.Name = target->Text;
          st.Index = target->Kids;
          st.E = character ? GenStr(s, 2) : GenInt(s, 2);
          return st;
        }
        case 5:
        case 6: return LogStmt(s);
        case 7: {
          if (s.Callable.empty()) continue;
          Stmt st{SK::Call};
          st.E = CallNode(s, Any(s.Callable), 2);
          return st;
        }
        case 8: {
          if (s.Loops == 0) continue;
          return Stmt{Chance(50) ? SK::Break : SK::Continue};
        }
        case 9: {
          if (!routine) {
            if (Chance(85)) continue;
            return Stmt{SK::Exit};
          }
          if (routine->IsFunction && Chance(40)) {
            Stmt st{SK::Return};
            st.E = GenInt(s, 1);
            return st;
          }
          return Stmt{SK::Exit};
        }
        case 10: {
          // Mostly where something takes it; a routine's caller may.
          if (s.Tries == 0 && (!routine || Chance(70))) continue;
          Stmt st{SK::Raise};
          st.Name = "E" + std::to_string(Pick(5));
          return st;
        }
        case 11: {
          // The routine calls itself one level further down.
          if (!routine || !routine->Recursive) continue;
          Stmt guard{SK::If};
          const std::string depth = routine->Params.front().Name;
          guard.E = MakeNode(NK::Cmp, ">", {VarNode(depth), IntNode(0)});
          NodeP call =
              CallNode(s, s.Routine, 1, MakeNode(NK::Bin, "-", {VarNode(depth), IntNode(1)}));
          if (routine->IsFunction && Chance(60)) {
            const std::string target = Any(s.Ints);
            guard.Body.push_back(Assign(target, MakeNode(NK::Bin, "+", {VarNode(target), call})));
          } else {
            Stmt st{SK::Call};
            st.E = call;
            guard.Body.push_back(st);
          }
          return guard;
        }
        case 12:
        case 13: {
          // x += e, s += t, x++
          Stmt st{SK::Update};
          if (Chance(25)) {
            st.Name = Any(s.Strs);
            st.Op = "+";
            st.E = GenStr(s, 1);
            return st;
          }
          st.Name = Any(s.Ints);
          static const char* const ops[] = {"+", "-", "*", "++", "--"};
          st.Op = ops[Pick(5)];
          if (st.Op == "*") st.E = IntNode(Pick(3));
          if (st.Op == "+" || st.Op == "-") st.E = GenInt(s, 2);
          return st;
        }
        case 14:
        case 15: {
          Stmt st{SK::If};
          st.E = GenCond(s, 2);
          st.Body = GenList(s, 1 + Pick(3));
          if (Chance(50)) st.Other = GenList(s, 1 + Pick(2));
          st.Short = st.Other.empty() && OneSimple(st.Body) && Chance(60);
          return st;
        }
        case 16:
        case 17: {
          Stmt st{SK::For};
          st.Name = LoopVariable(s, "i");
          st.Down = Chance(30);
          st.From = Pick(4);
          st.To = Pick(4);
          if (st.Down) std::swap(st.From, st.To);
          if (Chance(10)) std::swap(st.From, st.To);  // sometimes no round at all
          return Loop(s, st);
        }
        case 18:
        case 19: {
          Stmt st{Chance(50) ? SK::While : SK::Repeat};
          st.Name = LoopVariable(s, "w");
          st.To = Pick(4);
          return Loop(s, st);
        }
        case 20: {
          Stmt st{SK::Case};
          st.E = GenInt(s, 1);
          int label = Pick(3) - 1;
          const int branches = 1 + Pick(3);
          for (int b = 0; b < branches; ++b) {
            std::vector<int> labels{label++};
            if (Chance(40)) labels.push_back(label++);
            st.Cases.emplace_back(labels, GenList(s, 1 + Pick(2)));
          }
          if (Chance(60)) st.Body = GenList(s, 1 + Pick(2));
          return st;
        }
        case 21:
        case 22:
        case 23: {
          Stmt st{Chance(50) ? SK::TryExcept : SK::TryFinally};
          ++s.Tries;
          st.Body = GenList(s, 1 + Pick(3));
          --s.Tries;
          st.Other = GenList(s, 1 + Pick(2));
          return st;
        }
        case 24: {
          // sa0[i] := 'abc' or another element
          const ArrayDecl& a = AnyText();
          Stmt st{SK::AssignSElem, a.Name};
          st.Index = Indexes(s, 2, a);
          static const char* const words[] = {"abc", "pqr", "x1y", "Q9Q"};
          st.E = Chance(50) ? MakeNode(NK::Str, words[Pick(4)]) : TextElement(s, 1);
          return st;
        }
        case 25: {
          // sa0[i][F + 1] := t, va0[i][...], L[i][...], L.Strings[i][...]
          if (!P.ElementChars) continue;
          const NodeP target = ElementChar(s, 2);
          Stmt st{SK::SetElemChar, target->Text, GenStr(s, 1)};
          st.Index = target->Kids;
          st.Strings = target->Value != 0;
          return st;
        }
        case 26: {
          // a[i, j] += e, a[i, j]--
          const ArrayDecl& a = Any(P.Arrays);
          Stmt st{SK::UpdateElem, a.Name};
          st.Index = Indexes(s, 2, a);
          static const char* const ops[] = {"+", "-", "++", "--"};
          st.Op = ops[Pick(4)];
          if (st.Op.size() == 1) st.E = GenInt(s, 2);
          return st;
        }
        case 27: {
          // L[i] += t, L.Strings[i] += t
          Stmt st{SK::UpdateItem, P.List, GenStr(s, 1)};
          st.Op = "+";
          st.Index = {ListIndex(s, 2)};
          st.Strings = Chance(50);
          return st;
        }
        case 28: {
          // o.Add(t), o.OnClick := @h, Fire(o)
          if (s.Objects.empty()) continue;
          const std::string o = Any(s.Objects);
          const int op = Pick(3);
          if (op == 0) return Stmt{SK::ObjAdd, o, GenStr(s, 1)};
          if (op == 1) return Stmt{SK::Fire, o};
          if (P.Handlers.empty()) continue;
          Stmt st{SK::OnClick, o};
          st.Op = P.Routines[static_cast<size_t>(Any(P.Handlers))].Name;
          return st;
        }
        case 29: {
          // o := a new object; try o.Add(t); [o.OnClick := @h;] ... [Fire(o);] finally o.Free
          if (s.Objects.size() >= 2 || Chance(30)) continue;
          const std::string o = ObjectVariable(s);
          Stmt st{SK::Objects, o};
          st.Body.push_back(Stmt{SK::ObjAdd, o, GenStr(s, 1)});
          s.Objects.push_back(o);
          if (!P.Handlers.empty() && Chance(70)) {
            Stmt handler{SK::OnClick, o};
            handler.Op = P.Routines[static_cast<size_t>(Any(P.Handlers))].Name;
            st.Body.push_back(handler);
          }
          for (Stmt& more : GenList(s, 1 + Pick(3))) st.Body.push_back(std::move(more));
          if (Chance(70)) st.Body.push_back(Stmt{SK::Fire, o});
          s.Objects.pop_back();
          return st;
        }
        case 30: {
          // Every character of a text of thousands read and written, in a
          // String variable, an element or a list item; then the place gets
          // its first three characters back.
          if (Chance(60)) continue;
          Stmt st{SK::CharLoop};
          st.From = 1000 + Pick(5001);
          st.Op = LoopVariable(s, "k");
          st.Down = Chance(30);
          const int where = P.ElementChars ? Pick(3) : 0;
          if (where == 0) {
            st.Name = Any(s.Strs);
          } else if (where == 1) {
            const ArrayDecl& a = AnyText();
            st.Name = a.Name;
            for (int d : a.Dims) st.Index.push_back(IntNode(Pick(d)));
          } else {
            st.Name = P.List;
            st.Index = {IntNode(Pick(2))};
            st.Strings = Chance(50);
          }
          return st;
        }
      }
    }
  }

  Stmt Loop(Scope& s, Stmt st) {
    s.Fixed.push_back(st.Name);
    ++s.Loops;
    st.Body = GenList(s, 1 + Pick(3));
    --s.Loops;
    s.Fixed.pop_back();
    st.Short = st.Kind == SK::For && OneSimple(st.Body) && Chance(60);
    if (st.Kind == SK::Repeat) st.Down = Chance(50);
    return st;
  }

  // A body of one statement that is written on one line.
  static bool OneSimple(const std::vector<Stmt>& body) {
    if (body.size() != 1) return false;
    switch (body[0].Kind) {
      case SK::Assign:
      case SK::Update:
      case SK::AssignElem:
      case SK::SetChar:
      case SK::Add:
      case SK::SetItem:
      case SK::AssignSElem:
      case SK::SetElemChar:
      case SK::UpdateElem:
      case SK::UpdateItem:
      case SK::ObjAdd:
      case SK::OnClick:
      case SK::Fire:
      case SK::Log:
      case SK::Call:
      case SK::Break:
      case SK::Continue:
      case SK::Raise:
      case SK::Exit: return true;
      default: return false;
    }
  }

  std::mt19937 Rng;
  Program P;
  std::vector<int> TopLevel;
  int Names = 0;
};

// ---------------------------------------------------------------------------
// Writing a program in one of the languages

enum class Lang { Pascal, Cpp, Basic, JScript };

const char* LanguageName(Lang l) {
  switch (l) {
    case Lang::Pascal: return "PascalScript";
    case Lang::Cpp: return "C++Script";
    case Lang::Basic: return "BasicScript";
    case Lang::JScript: return "JScript";
  }
  return "";
}

class Writer {
 public:
  Writer(const Program& p, Lang l) : P(p), L(l) {}

  std::string Text() {
    Out.clear();
    switch (L) {
      case Lang::Pascal: Pascal(); break;
      case Lang::Cpp: Cpp(); break;
      case Lang::Basic: Basic(); break;
      case Lang::JScript: JScript(); break;
    }
    return Out;
  }

 private:
  bool CLike() const { return L == Lang::Cpp || L == Lang::JScript; }
  void Line(int indent, const std::string& text) {
    Out += std::string(static_cast<size_t>(indent) * 2, ' ') + text + "\n";
  }
  std::string Quote(const std::string& s) const {
    return L == Lang::Pascal ? "'" + s + "'" : "\"" + s + "\"";
  }
  static std::string Join(const std::vector<std::string>& items, const char* separator = ", ",
                          const std::string& last = {}) {
    std::string s;
    for (const std::string& i : items) s += (s.empty() ? "" : separator) + i;
    if (!last.empty()) s += (s.empty() ? "" : separator) + last;
    return s;
  }

  // The main program: the string list is made with two items first and
  // freed in a finally part around the rest.
  void Main(int i) {
    const std::string& l = P.List;
    ObjectBlock(i, l, "TStringList", {Simple(l + ".Add(" + Quote("x") + ")"), Simple(l + ".Add(" + Quote("y") + ")")},
                P.Main);
  }

  // object := a new object of the class; the first lines; then the body in
  // a try part whose finally part frees the object.
  void ObjectBlock(int i, const std::string& object, const char* cls, const std::vector<std::string>& first,
                   const std::vector<Stmt>& body) {
    if (L == Lang::Pascal)
      Line(i, object + " := " + cls + ".Create;");
    else
      Line(i, Simple(object + " = new " + cls));
    for (const std::string& line : first) Line(i, line);
    const std::string free = Simple(object + (CLike() ? ".Free()" : ".Free"));
    if (CLike()) {
      Block(i, body, "try ", "");
      Line(i, "finally { " + free + " }");
    } else {
      Line(i, "try");
      List(i + 1, body);
      Line(i, "finally");
      Line(i + 1, free);
      Line(i, L == Lang::Pascal ? "end;" : "end try");
    }
  }

  // ---- expressions

  static int Priority(const Node& n) {
    switch (n.Kind) {
      case NK::Bin: return n.Text == "+" || n.Text == "-" ? 3 : 2;
      case NK::Cat:
      case NK::Or: return 3;
      case NK::And: return 2;
      case NK::Cmp: return 4;
      default: return 0;
    }
  }
  std::string Operand(const Node& n, int parent, bool right) {
    const int p = Priority(n);
    const std::string s = Expr(n);
    return p > parent || (right && p == parent && p != 0) ? "(" + s + ")" : s;
  }
  std::string Bracketed(const Node& n) {
    const std::string s = Expr(n);
    return Priority(n) == 0 && n.Kind != NK::Neg && n.Kind != NK::Not ? s : "(" + s + ")";
  }
  std::string OperatorText(const Node& n) const {
    const std::string& op = n.Text;
    if (n.Kind == NK::Cat) return L == Lang::Basic ? n.Text : "+";
    if (n.Kind == NK::And) return CLike() ? "&&" : "and";
    if (n.Kind == NK::Or) return CLike() ? "||" : "or";
    if (op == "div") return L == Lang::Basic ? "\\" : "div";
    if (op == "mod") return CLike() ? "%" : "mod";
    if (CLike() && op == "=") return "==";
    if (CLike() && op == "<>") return "!=";
    return op;
  }
  std::string Args(const std::vector<NodeP>& kids) {
    std::vector<std::string> items;
    for (const NodeP& k : kids) items.push_back(Expr(*k));
    return Join(items);
  }
  std::string Expr(const Node& n) {
    switch (n.Kind) {
      case NK::Int:
        return n.Value < 0 ? "(-" + std::to_string(-n.Value) + ")" : std::to_string(n.Value);
      case NK::Str: return Quote(n.Text);
      case NK::Var: return n.Text;
      case NK::Elem:
      case NK::Char: return n.Text + "[" + Args(n.Kids) + "]";
      case NK::Call:
        if (n.Kids.empty()) return CLike() || n.Value ? n.Text + "()" : n.Text;
        return n.Text + "(" + Args(n.Kids) + ")";
      case NK::Len: return "Length(" + Expr(*n.Kids[0]) + ")";
      case NK::Count: return n.Value ? (CLike() ? "GetL()" : "GetL") + std::string(".Count") : n.Text + ".Count";
      case NK::Item: return n.Text + "[" + Expr(*n.Kids[0]) + "]";
      case NK::SElem: return n.Text + "[" + Args(n.Kids) + "]";
      case NK::ElemChar: return ElementCharText(n.Text, n.Value != 0, n.Kids);
      case NK::ObjCount: return n.Text + ".Count";
      case NK::ObjItem: return n.Text + "[" + Expr(*n.Kids[0]) + "]";
      case NK::ToStr: return "IntToStr(" + Expr(*n.Kids[0]) + ")";
      case NK::Neg: return "(-" + Bracketed(*n.Kids[0]) + ")";
      case NK::Not:
        return CLike() ? "(!" + Bracketed(*n.Kids[0]) + ")" : "(not " + Bracketed(*n.Kids[0]) + ")";
      default: {
        const int p = Priority(n);
        return Operand(*n.Kids[0], p, false) + " " + OperatorText(n) + " " +
               Operand(*n.Kids[1], p, true);
      }
    }
  }

  // name[i, j][c], or L.Strings[i][c] through Strings
  std::string ElementCharText(const std::string& name, bool strings, const std::vector<NodeP>& index) {
    const std::vector<NodeP> element(index.begin(), index.end() - 1);
    return name + (strings ? ".Strings[" : "[") + Args(element) + "][" + Expr(*index.back()) + "]";
  }

  // ---- statements

  std::string Assignment(const std::string& target, const std::string& value) const {
    return target + (L == Lang::Pascal ? " := " : " = ") + value +
           (CLike()             ? ";"
            : L == Lang::Pascal ? ";"
                                : "");
  }
  std::string Simple(const std::string& text) const { return text + (L == Lang::Basic ? "" : ";"); }

  // A statement list in a block of the language: begin/end, braces, or
  // lines up to the keyword that ends the block.
  void List(int indent, const std::vector<Stmt>& list) {
    for (const Stmt& s : list) Statement(indent, s);
  }
  void Block(int indent, const std::vector<Stmt>& list, const std::string& before,
             const std::string& after) {
    if (L == Lang::Pascal) {
      Line(indent, before + "begin");
      List(indent + 1, list);
      Line(indent, "end" + after);
    } else if (CLike()) {
      Line(indent, before + "{");
      List(indent + 1, list);
      Line(indent, "}" + after);
    } else {
      if (!before.empty()) Line(indent, before);
      List(indent + 1, list);
      if (!after.empty()) Line(indent, after);
    }
  }

  // Writes c := 0 for the counter of a while or repeat loop; the body
  // starts with c := c + 1.
  std::vector<Stmt> CountedBody(int i, const Stmt& s) {
    const std::string& c = s.Name;
    Line(i, Assignment(c, "0"));
    std::vector<Stmt> body{Stmt{SK::Assign, c, MakeNode(NK::Bin, "+", {VarNode(c), IntNode(1)})}};
    body.insert(body.end(), s.Body.begin(), s.Body.end());
    return body;
  }

  // A one-line statement as text: without the Pascal separator.
  std::string Inline(const Stmt& s) {
    std::string saved;
    saved.swap(Out);
    Statement(0, s);
    std::string line;
    line.swap(Out);
    Out.swap(saved);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (L == Lang::Pascal && !line.empty() && line.back() == ';') line.pop_back();
    return line;
  }

  void Statement(int i, const Stmt& s) {
    switch (s.Kind) {
      case SK::Assign: Line(i, Assignment(s.Name, Expr(*s.E))); break;
      case SK::Update:
        if (L == Lang::Pascal) {
          // x := x + e: run as an update of x.
          const std::string op = s.Op == "++" ? "+" : s.Op == "--" ? "-" : s.Op;
          const NodeP value = s.E ? s.E : IntNode(1);
          const Node sum{NK::Bin, 0, op, {VarNode(s.Name), value}};
          Line(i, Assignment(s.Name, Expr(sum)));
        } else if (s.Op == "++" || s.Op == "--") {
          Line(i, Simple(s.Name + s.Op));
        } else {
          Line(i, Simple(s.Name + " " + s.Op + "= " + Expr(*s.E)));
        }
        break;
      case SK::AssignElem:
      case SK::SetChar:
      case SK::SetItem: Line(i, Assignment(s.Name + "[" + Args(s.Index) + "]", Expr(*s.E))); break;
      case SK::Add: Line(i, Simple(s.Name + ".Add(" + Expr(*s.E) + ")")); break;
      case SK::MakeVarArray: Line(i, Assignment(s.Name, "VarArrayCreate([0, 2], 12)")); break;
      case SK::AssignSElem: Line(i, Assignment(s.Name + "[" + Args(s.Index) + "]", Expr(*s.E))); break;
      case SK::SetElemChar: Line(i, Assignment(ElementCharText(s.Name, s.Strings, s.Index), Expr(*s.E))); break;
      case SK::UpdateElem:
      case SK::UpdateItem: {
        const std::string target = s.Name + (s.Strings ? ".Strings[" : "[") + Args(s.Index) + "]";
        // PascalScript has no compound assignment: Inc, Dec and AddTo take
        // the element as a var argument, read and written once.
        if (L == Lang::Pascal && s.Kind == SK::UpdateItem)
          Line(i, "AddTo(" + target + ", " + Expr(*s.E) + ");");
        else if (L == Lang::Pascal)
          Line(i, std::string(s.Op[0] == '+' ? "Inc(" : "Dec(") + target + (s.E ? ", " + Expr(*s.E) : "") + ");");
        else if (s.E)
          Line(i, Simple(target + " " + s.Op + "= " + Expr(*s.E)));
        else
          Line(i, Simple(target + s.Op));
        break;
      }
      case SK::Objects: ObjectBlock(i, s.Name, "TEventList", {}, s.Body); break;
      case SK::ObjAdd: Line(i, Simple(s.Name + ".Add(" + Expr(*s.E) + ")")); break;
      case SK::OnClick:
        Line(i, Assignment(s.Name + ".OnClick", (L == Lang::Pascal ? "@" : L == Lang::Basic ? "addressof " : "&") + s.Op));
        break;
      case SK::Fire: Line(i, Simple("Fire(" + s.Name + ")")); break;
      case SK::CharLoop: CharacterLoop(i, s); break;
      case SK::Log: Line(i, Simple("Log(" + Expr(*s.E) + ")")); break;
      case SK::Call: Line(i, Simple(Expr(*s.E))); break;
      case SK::Raise: Line(i, Simple("RaiseException(" + Quote(s.Name) + ")")); break;
      case SK::Break: Line(i, Simple("break")); break;
      case SK::Continue: Line(i, Simple("continue")); break;
      case SK::Exit:
        Line(i, Simple(L == Lang::Pascal ? "Exit" : L == Lang::JScript ? "return" : "exit"));
        break;
      case SK::Return:
        if (L == Lang::Pascal)
          Line(i, "begin Result := " + Expr(*s.E) + "; Exit end;");
        else
          Line(i, Simple("return " + Expr(*s.E)));
        break;
      case SK::If: {
        const std::string test = Expr(*s.E);
        if (s.Short) {
          const std::string body = Inline(s.Body[0]);
          if (L == Lang::Pascal)
            Line(i, "if " + test + " then " + body + ";");
          else if (CLike())
            Line(i, "if (" + test + ") " + body);
          else
            Line(i, "if " + test + " then " + body);
          break;
        }
        if (L == Lang::Pascal) {
          Block(i, s.Body, "if " + test + " then ", s.Other.empty() ? ";" : "");
          if (!s.Other.empty()) Block(i, s.Other, "else ", ";");
        } else if (CLike()) {
          Block(i, s.Body, "if (" + test + ") ", "");
          if (!s.Other.empty()) Block(i, s.Other, "else ", "");
        } else {
          Line(i, "if " + test + " then");
          List(i + 1, s.Body);
          if (!s.Other.empty()) Block(i, s.Other, "else", "");
          Line(i, "end if");
        }
        break;
      }
      case SK::For: {
        const std::string& v = s.Name;
        const std::string from = std::to_string(s.From), to = std::to_string(s.To);
        std::string head;
        if (L == Lang::Pascal)
          head = "for " + v + " := " + from + (s.Down ? " downto " : " to ") + to + " do ";
        else if (CLike())
          head = "for (" + v + " = " + from + "; " + v + (s.Down ? " >= " : " <= ") + to + "; " + v +
                 (s.Down ? "--" : "++") + ") ";
        else
          head = "for " + v + " = " + from + " to " + to + (s.Down ? " step -1" : "");
        if (s.Short && L != Lang::Basic)
          Line(i, head + Inline(s.Body[0]) + (L == Lang::Pascal ? ";" : ""));
        else
          Block(i, s.Body, head, L == Lang::Pascal ? ";" : L == Lang::Basic ? "next" : "");
        break;
      }
      case SK::While: {
        // c := 0; while c < K do begin c := c + 1; body end
        const std::string& c = s.Name;
        const std::vector<Stmt> body = CountedBody(i, s);
        const std::string test = c + " < " + std::to_string(s.To);
        if (L == Lang::Pascal)
          Block(i, body, "while " + test + " do ", ";");
        else if (CLike())
          Block(i, body, "while (" + test + ") ", "");
        else
          Block(i, body, "while " + test, "wend");
        break;
      }
      case SK::Repeat: {
        // c := 0; repeat c := c + 1; body until c >= K
        const std::string& c = s.Name;
        const std::vector<Stmt> body = CountedBody(i, s);
        const std::string k = std::to_string(s.To);
        if (L == Lang::Pascal) {
          Line(i, "repeat");
          List(i + 1, body);
          Line(i, "until " + c + " >= " + k + ";");
        } else if (CLike()) {
          Block(i, body, "do ", " while (" + c + " < " + k + ");");
        } else {
          Block(i, body, "do",
                s.Down ? "loop while " + c + " < " + k : "loop until " + c + " >= " + k);
        }
        break;
      }
      case SK::Case: {
        const std::string selector = Expr(*s.E);
        auto labels = [](const std::vector<int>& values) {
          std::vector<std::string> items;
          for (int v : values)
            items.push_back(v < 0 ? "-" + std::to_string(-v) : std::to_string(v));
          return Join(items);
        };
        if (L == Lang::Pascal) {
          Line(i, "case " + selector + " of");
          for (size_t b = 0; b < s.Cases.size(); ++b)
            Block(i + 1, s.Cases[b].second, labels(s.Cases[b].first) + ": ",
                  b + 1 < s.Cases.size() ? ";" : "");
          if (!s.Body.empty()) Block(i + 1, s.Body, "else ", "");
          Line(i, "end;");
        } else if (CLike()) {
          Line(i, "switch (" + selector + ") {");
          for (const auto& [values, body] : s.Cases)
            Block(i + 1, body, "case " + labels(values) + ": ", "");
          if (!s.Body.empty()) Block(i + 1, s.Body, "default: ", "");
          Line(i, "}");
        } else {
          Line(i, "select case " + selector);
          for (const auto& [values, body] : s.Cases)
            Block(i, body, "case " + labels(values) + ":", "");
          if (!s.Body.empty()) Block(i, s.Body, "case else:", "");
          Line(i, "end select");
        }
        break;
      }
      case SK::TryExcept:
      case SK::TryFinally: {
        const bool except = s.Kind == SK::TryExcept;
        if (L == Lang::Pascal) {
          Line(i, "try");
          List(i + 1, s.Body);
          Line(i, except ? "except" : "finally");
          List(i + 1, s.Other);
          Line(i, "end;");
        } else if (CLike()) {
          Block(i, s.Body, "try ", "");
          Block(i, s.Other, except ? "except " : "finally ", "");
        } else {
          Line(i, "try");
          List(i + 1, s.Body);
          Line(i, except ? "catch" : "finally");
          List(i + 1, s.Other);
          Line(i, "end try");
        }
        break;
      }
    }
  }

  // lt := ''; SetLength(lt, n); X := lt;
  // for k := 1 to n do if X[k] = ' ' then X[k] := Chr(97 + k mod 26);
  // Log(the last three characters, the length of lt and lt trimmed); X := its first three
  void CharacterLoop(int i, const Stmt& s) {
    const std::string n = std::to_string(s.From);
    const std::string& k = s.Op;
    std::string place = s.Name;
    if (!s.Index.empty()) place += (s.Strings ? ".Strings[" : "[") + Args(s.Index) + "]";
    const std::string at = place + "[" + (s.Down ? "Wrap(" + k + " - 1, " + n + ") + 1" : k) + "]";
    const std::string& lt = P.LongText;
    const std::string join = L == Lang::Basic ? " & " : " + ";
    Line(i, Assignment(lt, Quote("")));
    Line(i, Simple("SetLength(" + lt + ", " + n + ")"));
    Line(i, Assignment(place, lt));
    const std::string letter = "Chr(97 + " + k + (CLike() ? " % 26)" : " mod 26)");
    if (L == Lang::Pascal) {
      Line(i, "for " + k + " := 1 to " + n + " do if " + at + " = ' ' then " + at + " := " + letter + ";");
    } else if (CLike()) {
      Line(i, "for (" + k + " = 1; " + k + " <= " + n + "; " + k + "++) if (" + at + " == \" \") " + at + " = " +
                  letter + ";");
    } else {
      Line(i, "for " + k + " = 1 to " + n);
      Line(i + 1, "if " + at + " = \" \" then " + at + " = " + letter);
      Line(i, "next");
    }
    Line(i, Simple("Log(Copy(" + place + ", " + std::to_string(s.From - 2) + ", 3)" + join + "IntToStr(Length(" + lt +
                   "))" + join + Quote("[") + join + "Trim(" + lt + ")" + join + Quote("]") + ")"));
    Line(i, Assignment(place, "Copy(" + place + ", 1, 3)"));
  }

  // ---- declarations

  std::string PascalParams(const Routine& r) {
    std::vector<std::string> groups;
    for (const Param& p : r.Params)
      groups.push_back(std::string(p.ByRef ? "var " : "") + p.Name +
                       (p.IsString ? ": String" : ": Integer"));
    return groups.empty() ? "" : "(" + Join(groups, "; ") + ")";
  }
  std::string Params(const Routine& r) {
    std::vector<std::string> items;
    for (const Param& p : r.Params) {
      if (L == Lang::Cpp)
        items.push_back(std::string(p.IsString ? "string " : "int ") + (p.ByRef ? "&" : "") +
                        p.Name);
      else if (L == Lang::JScript)
        items.push_back((p.ByRef ? "&" : "") + p.Name);
      else
        items.push_back((p.ByRef ? "byref " : "") + p.Name);
    }
    return "(" + Join(items) + ")";
  }

  void PascalRoutine(int i, const Routine& r) {
    Line(i, std::string(r.IsFunction ? "function " : "procedure ") + r.Name + PascalParams(r) +
                (r.IsFunction ? ": Integer;" : ";"));
    if (!r.Ints.empty() || !r.Strs.empty() || !r.Objs.empty()) {
      Line(i, "var");
      if (!r.Ints.empty()) Line(i + 1, Join(r.Ints) + ": Integer;");
      if (!r.Strs.empty()) Line(i + 1, Join(r.Strs) + ": String;");
      if (!r.Objs.empty()) Line(i + 1, Join(r.Objs) + ": Variant;");
    }
    for (int n : r.Nested) PascalRoutine(i + 1, P.Routines[static_cast<size_t>(n)]);
    Line(i, "begin");
    List(i + 1, r.Body);
    Line(i, "end;");
  }
  void Pascal() {
    Line(0, "var");
    Line(1, Join(P.Ints) + ": Integer;");
    Line(1, Join(P.Strs) + ", " + P.Chars + ", " + P.LongText + ": String;");
    Line(1, Join(Variants(), ", ", P.List) + ": Variant;");
    for (const auto* list : {&P.Arrays, &P.StrArrays}) {
      for (const ArrayDecl& a : *list) {
        std::vector<std::string> dims;
        for (int d : a.Dims) dims.push_back(std::to_string(d));
        Line(1, a.Name + ": array[" + Join(dims) + "] of " + (list == &P.Arrays ? "Integer;" : "String;"));
      }
    }
    Line(0, "procedure AddTo(var s: String; t: String);");
    Line(0, "begin");
    Line(1, "s := s + t;");
    Line(0, "end;");
    for (const Routine& r : P.Routines)
      if (r.Parent < 0) PascalRoutine(0, r);
    Line(0, "function GetL: Variant;");
    Line(0, "begin");
    Line(1, "Result := " + P.List + ";");
    Line(0, "end;");
    Line(0, "begin");
    Main(1);
    Line(0, "end.");
  }

  // C++Script has no routines inside routines: they come before their parent.
  void CppRoutine(const Routine& r) {
    for (int n : r.Nested) CppRoutine(P.Routines[static_cast<size_t>(n)]);
    Line(0, std::string(r.IsFunction ? "int " : "void ") + r.Name + Params(r) + " {");
    if (!r.Ints.empty()) Line(1, "int " + Join(r.Ints) + ";");
    if (!r.Strs.empty()) Line(1, "string " + Join(r.Strs) + ";");
    if (!r.Objs.empty()) Line(1, "Variant " + Join(r.Objs) + ";");
    List(1, r.Body);
    Line(0, "}");
  }
  std::vector<std::string> Variants() const {
    std::vector<std::string> names = P.Variants;
    for (const ArrayDecl& a : P.VarArrays) names.push_back(a.Name);
    names.insert(names.end(), P.Objs.begin(), P.Objs.end());
    return names;
  }
  static std::string ArrayDeclarations(const std::vector<ArrayDecl>& arrays) {
    std::vector<std::string> items;
    for (const ArrayDecl& a : arrays) {
      std::vector<std::string> dims;
      for (int d : a.Dims) dims.push_back(std::to_string(d));
      items.push_back(a.Name + "[" + Join(dims) + "]");
    }
    return Join(items);
  }
  void Cpp() {
    Line(0, "int " + Join(P.Ints) + ";");
    Line(0, "string " + Join(P.Strs) + ", " + P.Chars + ", " + P.LongText + ";");
    Line(0, "Variant " + Join(Variants(), ", ", P.List) + ";");
    Line(0, "int " + ArrayDeclarations(P.Arrays) + ";");
    Line(0, "string " + ArrayDeclarations(P.StrArrays) + ";");
    for (const Routine& r : P.Routines)
      if (r.Parent < 0) CppRoutine(r);
    Line(0, "Variant GetL() { return " + P.List + "; }");
    Line(0, "{");
    Main(1);
    Line(0, "}");
  }

  void JScriptRoutine(int i, const Routine& r) {
    Line(i, "function " + r.Name + Params(r) + " {");
    std::vector<std::string> locals = r.Ints;
    locals.insert(locals.end(), r.Strs.begin(), r.Strs.end());
    locals.insert(locals.end(), r.Objs.begin(), r.Objs.end());
    if (!locals.empty()) Line(i + 1, "var " + Join(locals) + ";");
    for (int n : r.Nested) JScriptRoutine(i + 1, P.Routines[static_cast<size_t>(n)]);
    List(i + 1, r.Body);
    Line(i, "}");
  }
  std::vector<std::string> Globals() const {
    std::vector<std::string> globals = P.Ints;
    globals.insert(globals.end(), P.Strs.begin(), P.Strs.end());
    const std::vector<std::string> variants = Variants();
    globals.insert(globals.end(), variants.begin(), variants.end());
    globals.push_back(P.Chars);
    globals.push_back(P.LongText);
    globals.push_back(P.List);
    std::vector<ArrayDecl> arrays = P.Arrays;
    arrays.insert(arrays.end(), P.StrArrays.begin(), P.StrArrays.end());
    globals.push_back(ArrayDeclarations(arrays));
    return globals;
  }
  void JScript() {
    const std::vector<std::string> globals = Globals();
    Line(0, "var " + Join(globals) + ";");
    for (const Routine& r : P.Routines)
      if (r.Parent < 0) JScriptRoutine(0, r);
    Line(0, "function GetL() { return " + P.List + "; }");
    Main(0);
  }

  void BasicRoutine(int i, const Routine& r) {
    const char* kind = r.IsFunction ? "function" : "sub";
    Line(i, std::string(kind) + " " + r.Name + (r.Params.empty() ? "" : Params(r)));
    std::vector<std::string> locals = r.Ints;
    locals.insert(locals.end(), r.Strs.begin(), r.Strs.end());
    locals.insert(locals.end(), r.Objs.begin(), r.Objs.end());
    if (!locals.empty()) Line(i + 1, "dim " + Join(locals));
    for (int n : r.Nested) BasicRoutine(i + 1, P.Routines[static_cast<size_t>(n)]);
    List(i + 1, r.Body);
    Line(i, std::string("end ") + kind);
  }
  void Basic() {
    const std::vector<std::string> globals = Globals();
    Line(0, "dim " + Join(globals));
    for (const Routine& r : P.Routines)
      if (r.Parent < 0) BasicRoutine(0, r);
    Line(0, "function GetL");
    Line(1, "return " + P.List);
    Line(0, "end function");
    Main(0);
  }

  const Program& P;
  Lang L;
  std::string Out;
};

// The first program of the seed that stays within the model's bounds.
Program ProgramFor(unsigned seed, std::string& expected) {
  Generator g(seed);
  for (;;) {
    Program p = g.Make();
    try {
      expected = Model(p).Run();
      return p;
    } catch (const Rejected&) {
    }
  }
}

// The programs' host: the class of their objects, whose event the host
// function Fire raises.
void DeclareEventHost(scriptrun::Runner& runner) {
  TfsScript& s = *runner.Script;
  s.DeclaredBy = fsDeclaredByModules;
  TfsClassVariable* cls = s.DeclareClass(TEventList::StaticClass(), "TStringList");
  cls->DeclareEvent("OnClick", fsEventFactory<TfsNotifyEvent>);
  s.DeclaredBy = fsDeclaredByScript;
  runner.DeclareHostFunction("procedure Fire(o: Variant)",
                             [](TObject*, TClass, const std::string&, Variant& p) -> Variant {
                               auto* list = VarToObject<TEventList>(VarArrayGet(p, {0}));
                               if (list && list->OnClick.Assigned()) list->OnClick(list);
                               return Null();
                             });
}

TEST(RandomProgramsTest, FourLanguagesAgreeWithTheModel) {
  const TSeedRange seeds = RandomSeeds(50);
  scriptrun::Runner runner;
  DeclareEventHost(runner);
  for (unsigned seed = seeds.First; seed < seeds.End; ++seed) {
    std::string expected;
    const Program program = ProgramFor(seed, expected);
    for (Lang l : {Lang::Pascal, Lang::Cpp, Lang::Basic, Lang::JScript}) {
      if (l == Lang::Cpp && program.ElementChars) continue;
      const std::string text = Writer(program, l).Text();
      const std::string got = runner.Run(LanguageName(l), text);
      // A long run goes on after a failing program, to the next seed.
      EXPECT_EQ(got, expected) << "seed " << seed << ", " << LanguageName(l) << ":\n" << text;
      if (got != expected) break;
    }
  }
}

// ---------------------------------------------------------------------------
// Programs that their host stops while routine calls loop: each statement
// of the main program logs a number or makes two or three calls of
// routines that loop (while, repeat or for; some call themselves first,
// some call two others in one statement, some loop inside a try-finally),
// in a sum, an argument list or a condition. The host stops the run from
// its run-line hook at a line of the seed's choosing; the run must end
// there: nothing announced after the stop, the numbers logged before it
// and no more. Spin ends a loop after 100000 rounds, so a call that misses
// the stop returns and the check fails instead of hanging.

struct LoopingRoutine {
  int Loop = 0;             // 0 while, 1 repeat, 2 for
  bool Recursive = false;   // calls itself with n - 1 first while n > 0
  bool Finally = false;     // the loop stands in a try-finally
  std::vector<int> Before;  // routines it calls in one statement before its loop
};

struct StopStatement {
  int Kind = 0;  // 0 Log(Number), 1 x := Expression, 2 P(Expression), 3 if Expression > 0 then Log(Number)
  int Number = 0;
  std::string Expression;  // the calls, written alike in every language
};

struct StopProgram {
  std::vector<LoopingRoutine> Routines;  // L0, L1, ...
  std::vector<StopStatement> Main;
  int StopAt = 1;  // the run-line count at which the host stops the run
};

StopProgram MakeStopProgram(unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  StopProgram p;
  const int routines = 2 + pick(3);
  for (int i = 0; i < routines; ++i) {
    LoopingRoutine r;
    r.Loop = pick(3);
    r.Recursive = pick(3) == 0;
    r.Finally = pick(4) == 0;
    if (i >= 1 && pick(3) == 0) r.Before = {pick(i), pick(i)};
    p.Routines.push_back(r);
  }
  auto call = [&]() {
    std::string text = "L" + std::to_string(pick(routines)) + "(";
    if (pick(4) == 0) return text + "L" + std::to_string(pick(routines)) + "(" + std::to_string(pick(3)) + "))";
    return text + std::to_string(pick(3)) + ")";
  };
  const int statements = 2 + pick(5);
  bool loops = false;
  for (int i = 0; i < statements || !loops; ++i) {
    StopStatement s;
    s.Kind = pick(4) == 0 ? 0 : 1 + pick(3);
    s.Number = pick(100);
    if (s.Kind == 1) {
      const int form = pick(3);
      s.Expression = form == 0   ? call() + " + " + call()
                     : form == 1 ? call() + " + " + call() + " + " + call()
                                 : call() + " * 2 - " + call();
    } else if (s.Kind == 2) {
      s.Expression = call() + ", " + call();
    } else if (s.Kind == 3) {
      s.Expression = call() + " + " + call();
    }
    loops = loops || s.Kind != 0;
    p.Main.push_back(s);
  }
  p.StopAt = 1 + pick(60);
  return p;
}

// What the program logs: the numbers of the Log statements before the
// statement at whose line, or inside whose calls, the stop comes.
std::string StopModel(const StopProgram& p) {
  std::string output;
  int lines = 0;
  for (const StopStatement& s : p.Main) {
    if (++lines == p.StopAt || s.Kind != 0) break;
    output += (output.empty() ? "" : " ") + std::to_string(s.Number);
  }
  return output;
}

std::string WriteStopProgram(const StopProgram& p, Lang l) {
  const bool pascal = l == Lang::Pascal, basic = l == Lang::Basic, cLike = !pascal && !basic;
  const std::string assign = pascal ? " := " : " = ", end = basic ? "" : ";";
  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\n"; };
  auto loop = [&](int kind) {
    if (kind == 0) {
      if (pascal) line("  while Spin do n := n + 1;");
      if (cLike) line("  while (Spin()) n = n + 1;");
      if (basic) line("  while Spin\n    n = n + 1\n  wend");
    } else if (kind == 1) {
      if (pascal) line("  repeat n := n + 1; until not Spin;");
      if (cLike) line("  do { n = n + 1; } while (Spin());");
      if (basic) line("  do\n    n = n + 1\n  loop while Spin");
    } else {
      if (pascal) line("  for k := 1 to 1000000000 do if not Spin then Break;");
      if (cLike) line("  for (k = 1; k <= 1000000000; k++) if (!Spin()) break;");
      if (basic) line("  for k = 1 to 1000000000\n    if not Spin then break\n  next");
    }
  };
  line(pascal ? "var x: Integer;" : l == Lang::Cpp ? "int x;" : basic ? "dim x" : "var x;");
  for (size_t i = 0; i < p.Routines.size(); ++i) {
    const LoopingRoutine& r = p.Routines[i];
    const std::string name = "L" + std::to_string(i);
    if (pascal) line("function " + name + "(n: Integer): Integer;\nvar k: Integer;\nbegin");
    if (l == Lang::Cpp) line("int " + name + "(int n) {\n  int k;");
    if (l == Lang::JScript) line("function " + name + "(n) {\n  var k;");
    if (basic) line("function " + name + "(n)\n  dim k");
    if (r.Recursive) {
      const std::string call = "x" + assign + name + "(n - 1)" + end;
      line(cLike ? "  if (n > 0) " + call : "  if n > 0 then " + call);
    }
    if (!r.Before.empty())
      line("  x" + assign + "L" + std::to_string(r.Before[0]) + "(n) + L" + std::to_string(r.Before[1]) + "(n)" + end);
    if (r.Finally) line(cLike ? "  try {" : "  try");
    loop(r.Loop);
    if (r.Finally) {
      if (pascal) line("  finally x := x + 1; end;");
      if (cLike) line("  } finally { x = x + 1; }");
      if (basic) line("  finally\n    x = x + 1\n  end try");
    }
    if (pascal) line("  Result := n;\nend;");
    if (cLike) line("  return n;\n}");
    if (basic) line("  return n\nend function");
  }
  if (pascal) line("procedure P(a, b: Integer); begin Log(a + b); end;\nbegin");
  if (l == Lang::Cpp) line("void P(int a, int b) { Log(a + b); }\n{");
  if (l == Lang::JScript) line("function P(a, b) { Log(a + b); }");
  if (basic) line("sub P(a, b)\n  Log(a + b)\nend sub");
  for (const StopStatement& s : p.Main) {
    const std::string log = "Log(" + std::to_string(s.Number) + ")" + end;
    switch (s.Kind) {
      case 0: line("  " + log); break;
      case 1: line("  x" + assign + s.Expression + end); break;
      case 2: line("  P(" + s.Expression + ")" + end); break;
      default:
        line(cLike ? "  if (" + s.Expression + " > 0) " + log : "  if " + s.Expression + " > 0 then " + log);
        break;
    }
  }
  if (pascal) line("end.");
  if (l == Lang::Cpp) line("}");
  return out;
}

TEST(RandomProgramsTest, AStopEndsRoutineCallsThatLoop) {
  const TSeedRange seeds = RandomSeeds(50);
  for (unsigned seed = seeds.First; seed < seeds.End; ++seed) {
    const StopProgram program = MakeStopProgram(seed);
    const std::string expected = StopModel(program);
    for (Lang l : {Lang::Pascal, Lang::Cpp, Lang::Basic, Lang::JScript}) {
      scriptrun::Runner runner;
      int rounds = 0;
      scriptrun::DeclareSpin(runner, rounds);
      scriptrun::StopAtLine host(runner.Script.get(), program.StopAt);
      const std::string text = WriteStopProgram(program, l);
      const std::string got = runner.Run(LanguageName(l), text);
      const std::string where = "seed " + std::to_string(seed) + ", " + LanguageName(l) + ", stop at line " +
                                std::to_string(program.StopAt) + ":\n" + text;
      EXPECT_EQ(got, expected) << where;
      EXPECT_EQ(host.Lines, program.StopAt) << "lines announced after the stop; " << where;
      EXPECT_LE(rounds, program.StopAt) << where;
      EXPECT_FALSE(runner.Script->StopRequested) << where;
      if (got != expected || host.Lines != program.StopAt) break;
    }
  }
}

}  // namespace
