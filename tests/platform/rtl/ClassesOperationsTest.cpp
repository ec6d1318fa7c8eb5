// Random sequences of list operations against a model written here: a
// TStringList, sorted or not, in each duplicates mode, and a TList, whose
// contents must equal the model after every step; an operation that raises
// must leave the list as it was. A failure prints the seed and the steps
// (tests/support/RandomRun.h); VXN_RANDOM_SEEDS makes a longer run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/RandomRun.h"

using random_run::ForEachSeed;
using random_run::TStepLog;

namespace {

// --- Small cases of the mends ---------------------------------------------------------------

std::vector<std::string> ListStrings(const TStrings& list) {
  // Copies the strings out in order, so contents can be compared by value before and after an
  // operation.
  return list.ToVector();
}

// Sorted and Duplicates are set before the strings are added, so the strings land in order under
// that mode; for example, {"b","a"} gives {"a","b"}. The list is returned for chaining.
TStringList* SortedList(TStringList& list, TDuplicates duplicates,
                        std::vector<std::string> strings) {
  list.SetSorted(true);
  list.SetDuplicates(duplicates);
  for (const std::string& s : strings) list.Add(s);
  return &list;
}

// Each operation raises and leaves the sorted list exactly as it was.
TEST(TStringListRefusals, AnOperationThatRaisesChangesNothing) {
  TStringList other;
  // The text holds "c" twice, so assigning it to a list under dupError has to raise.
  other.SetText("c\nb\nc");
  struct Case {
    const char* what;
    std::function<void(TStringList&)> run;
  };
  // Move and Exchange are refused because the list is sorted. Every other case hands over a string
  // that is already present or repeats one, such as "a" in AddStrings and "k" in the stream.
  const Case cases[] = {
      {"Move", [](TStringList& l) { l.Move(0, 1); }},
      {"Exchange", [](TStringList& l) { l.Exchange(0, 1); }},
      {"Text with a duplicate", [](TStringList& l) { l.SetText("x\ny\nx"); }},
      {"CommaText with a duplicate", [](TStringList& l) { l.SetCommaText("x,y,X"); }},
      {"DelimitedText with a duplicate", [](TStringList& l) { l.SetDelimitedText("p;q;p"); }},
      {"AddStrings with a duplicate",
       [](TStringList& l) {
         l.AddStrings(std::vector<std::string>{"z", "a"});
       }},
      {"Assign with a duplicate", [&](TStringList& l) { l.Assign(other); }},
      {"LoadFromStream with a duplicate",
       [](TStringList& l) {
         TStringStream stream("k\nk\n");
         l.LoadFromStream(stream);
       }},
  };
  // Each case gets a fresh list {"a","b"} under dupError with delimiter ';'. After the throw, the
  // contents, the delimiter and an UpdateCount of 0 must be as they were, so no refused load
  // leaves a setting or an update open.
  for (const Case& c : cases) {
    TStringList list;
    SortedList(list, dupError, {"b", "a"});
    list.SetDelimiter(';');
    EXPECT_THROW(c.run(list), EStringListError) << c.what;
    EXPECT_EQ(ListStrings(list), (std::vector<std::string>{"a", "b"})) << c.what;
    EXPECT_EQ(list.Delimiter(), ';') << c.what;
    EXPECT_EQ(list.UpdateCount(), 0) << c.what;
  }
}

TEST(TStringListRefusals, CapacityIsNeverBelowCount) {
  TList list;
  list.Add(nullptr);
  EXPECT_GE(list.Capacity(), 1);
  // The count goes 1, then 2, then 40, which must grow the capacity with it.
  list.Insert(0, nullptr);
  list.SetCount(40);
  EXPECT_GE(list.Capacity(), 40);
  // SetCapacity equal to the count is allowed and is then kept exactly; the Add that follows must
  // grow past it.
  list.SetCapacity(40);
  EXPECT_EQ(list.Capacity(), 40);
  list.Add(nullptr);
  EXPECT_GE(list.Capacity(), 41);

  TStringList strings;
  for (int i = 0; i < 30; ++i) {
    strings.Add(IntToStr(i));
    ASSERT_GE(strings.Capacity(), strings.Count()) << i;
  }
  // Count is 30, so 30 is accepted; after the Insert the count is 31, and 30 is then below it and
  // must raise.
  strings.SetCapacity(30);
  strings.Insert(3, "x");
  EXPECT_GE(strings.Capacity(), 31);
  EXPECT_THROW(strings.SetCapacity(30), EStringListError);
}

// With a blank as delimiter an empty string is written quoted, so it comes
// back; other delimiters keep the plain form.
TEST(TStringListRefusals, EmptyStringsSurviveABlankDelimiter) {
  // Tab and comma are checked as well: any of these delimiters must give back the three empty
  // strings.
  for (char delimiter : {' ', '\t', ','}) {
    TStringList list;
    list.SetDelimiter(delimiter);
    for (const char* s : {"", "a", "", "b", ""}) list.Add(s);
    TStringList back;
    back.SetDelimiter(delimiter);
    back.SetDelimitedText(list.DelimitedText());
    EXPECT_EQ(ListStrings(back), ListStrings(list)) << int(delimiter);
  }
  TStringList comma;
  for (const char* s : {"a", "", "b"}) comma.Add(s);
  // With a comma, an empty string between others is written as nothing at all.
  EXPECT_EQ(comma.CommaText(), "a,,b");
}

// --- The string list's model ----------------------------------------------------------------

const char* const kPieces[] = {"",    "a",   "A",    "b",        "ab",       "Ab",  "a b",
                               "x=1", "X=2", "y=",   "=z",       "\"q\"",    "c,d", "e;f",
                               "'s'", "|p",  "t\tx", "\xC3\xA9", "\xC3\x84", "x"};
// Names for the Values operations, including an empty name and one with a blank.
const char* const kNames[] = {"x", "X", "y", "", "z", "a b"};

// The expected list: the strings with their objects, and the settings that Mismatch compares.
struct TStringModel {
  struct Item {
    std::string S;
    TObject* O = nullptr;
  };
  std::vector<Item> Items;
  bool Sorted = false;
  TDuplicates Duplicates = dupIgnore;
  char Delimiter = ',';
  char Quote = '"';
};

// Raised by the model where the list must raise.
struct TModelRefusal {};

// What the two runs share: the seed's random numbers, the step log, and a
// step's two halves, the model's (a TModelRefusal where the list must raise)
// and the list's (whose error of the list's class is kept).
template <typename TListError>
class TListRunBase {
 public:
  // The log starts with the seed and no steps.
  explicit TListRunBase(unsigned ASeed) : rng_(ASeed), log_{ASeed, {}} {}
  virtual ~TListRunBase() = default;

  void Run(int ASteps) {
    for (int step = 0; step < ASteps; ++step) {
      Step();
      if (testing::Test::HasFatalFailure()) return;
    }
  }

 protected:
  // Raised keeps the message of the list's exception for the step log.
  struct TOutcome {
    bool ModelRefused = false;
    bool ListRaised = false;
    std::string Raised;
  };

  virtual void Step() = 0;
  Integer Random(Integer n) {
    return n > 0 ? static_cast<Integer>(rng_() % static_cast<unsigned>(n)) : 0;
  }
  // The model's part first (a refusal runs AUndo), then the list's.
  static void Both(TOutcome& AOutcome, const std::function<void()>& AModel,
                   const std::function<void()>& AUndo, const std::function<void()>& AList) {
    try {
      // The list's half runs whether or not the model refused, so Finish can check that the two
      // agree. Exceptions of any other class pass through uncaught.
      AModel();
    } catch (const TModelRefusal&) {
      AOutcome.ModelRefused = true;
      AUndo();
    }
    try {
      AList();
    } catch (const TListError& e) {
      AOutcome.ListRaised = true;
      AOutcome.Raised = e.Message;
    }
  }
  // Insert, Delete, Move or Exchange at indexes around the list, on the
  // model's items and on the list alike; a sorted list refuses all but
  // Delete.
  template <typename TItem, typename TAnyList>
  void IndexStep(std::vector<TItem>& AItems, TAnyList& AList, bool ASorted,
                 const std::type_identity_t<TItem>& ANew,
                 const std::function<void(Integer, const std::type_identity_t<TItem>&)>& AInsert,
                 TOutcome& AOutcome, const std::function<void()>& AUndo, std::string& AWhat) {
    // The bounds come from the count before the operation; a and b each range over -1..count+1.
    // For example, a count of 3 gives Random(6)-1, which is -1..4.
    const Integer count = static_cast<Integer>(AItems.size());
    const Integer a = Random(count + 3) - 1, b = Random(count + 3) - 1;
    auto check = [&](Integer i) {
      if (i < 0 || i >= count) throw TModelRefusal{};
    };
    const int kind = static_cast<int>(Random(4));
    AWhat += std::string(kind == 0   ? " Insert "
                         : kind == 1 ? " Delete "
                         : kind == 2 ? " Move "
                                     : " Exchange ") +
             std::to_string(a) + (kind >= 2 ? " " + std::to_string(b) : std::string());
    Both(
        AOutcome,
        [&] {
          switch (kind) {
            case 0:
              // Insert accepts the indexes 0..count, the end included, while the other three kinds
              // need an index of an existing item.
              if (ASorted || a < 0 || a > count) throw TModelRefusal{};
              AItems.insert(AItems.begin() + a, ANew);
              break;
            case 1:
              check(a);
              AItems.erase(AItems.begin() + a);
              break;
            case 2: {
              // A Move onto the same index is accepted as a no-op even on a sorted list or outside
              // the range, so Move(-1,-1) must not raise.
              if (a == b) break;
              if (ASorted) throw TModelRefusal{};
              check(a);
              check(b);
              // The item is copied before the erase and reinserted at index b of the shortened
              // list. For example, [x,y,z] with Move(0,2) gives [y,z,x].
              const TItem item = AItems[static_cast<size_t>(a)];
              AItems.erase(AItems.begin() + a);
              AItems.insert(AItems.begin() + b, item);
              break;
            }
            default:
              if (ASorted) throw TModelRefusal{};
              check(a);
              check(b);
              std::swap(AItems[static_cast<size_t>(a)], AItems[static_cast<size_t>(b)]);
              break;
          }
        },
        AUndo,
        [&] {
          switch (kind) {
            case 0:
              // Insert comes from the caller, because each kind of list inserts its own item type.
              AInsert(a, ANew);
              break;
            case 1:
              AList.Delete(a);
              break;
            case 2:
              AList.Move(a, b);
              break;
            default:
              AList.Exchange(a, b);
              break;
          }
        });
  }
  // SetCapacity with a value around the count: below it the list refuses,
  // otherwise the capacity is the value.
  template <typename TAnyList>
  void SetCapacityStep(TAnyList& AList, Integer ACount, TOutcome& AOutcome, std::string& AWhat,
                       std::string& AFault) {
    // Draws a capacity from count-2 to count+3, so about a third of the draws fall below the count
    // and must be refused.
    const Integer capacity = ACount + Random(6) - 2;
    AWhat += " SetCapacity " + std::to_string(capacity);
    Both(
        AOutcome,
        [&] {
          if (capacity < ACount) throw TModelRefusal{};
        },
        [] {}, [&] { AList.SetCapacity(capacity); });
    // The exact capacity is only checked when the list accepted the value.
    if (!AOutcome.ListRaised && AList.Capacity() != capacity)
      AFault = "Capacity " + std::to_string(AList.Capacity());
  }
  // Ends a step: list and model refused alike, a refused operation left the
  // list unchanged, and the run's own checks find nothing.
  void Finish(std::string AWhat, std::string AFault, const TOutcome& AOutcome, bool AUnchanged,
              const std::function<std::string()>& AMismatch) {
    // The step is logged before any check, so a failure's log ends with the step that caused it.
    if (AOutcome.ListRaised) AWhat += " (raised " + AOutcome.Raised + ")";
    log_.Steps.push_back(AWhat);
    // Checks are applied in turn and only until one finds a fault: the refusals must agree, a
    // refused step must leave the list unchanged, and then the run's own mismatch check is
    // applied.
    if (AFault.empty() && AOutcome.ListRaised != AOutcome.ModelRefused)
      AFault =
          AOutcome.ListRaised ? "the list raised " + AOutcome.Raised : "the list did not refuse";
    if (AFault.empty() && AOutcome.ListRaised && !AUnchanged)
      AFault = "a refused operation changed the list";
    if (AFault.empty()) AFault = AMismatch();
    ASSERT_EQ(AFault, "") << log_.Text();
  }

  std::mt19937 rng_;
  TStepLog log_;
};

// Checks a TStringList against a TStringModel.
class TStringListRun : public TListRunBase<EStringListError> {
 public:
  explicit TStringListRun(unsigned ASeed) : TListRunBase(ASeed) {
    // Odd seeds start sorted, (seed/2)%3 picks the duplicates mode, and every fifth seed compares
    // case-sensitively. Each of the six sorted and duplicates combinations comes back every six
    // seeds.
    model_.Sorted = ASeed % 2 == 1;
    model_.Duplicates = static_cast<TDuplicates>((ASeed / 2) % 3);
    list_.SetSorted(model_.Sorted);
    list_.SetDuplicates(model_.Duplicates);
    list_.SetCaseSensitive(ASeed % 5 == 0);
  }

 private:
  std::string RandomString() {
    // One piece, or one time in three two pieces joined.
    std::string s = kPieces[Random(std::size(kPieces))];
    if (Random(3) == 0) s += kPieces[Random(std::size(kPieces))];
    return s;
  }
  std::vector<std::string> RandomStrings(Integer AMax) {
    // Gives 0..AMax strings, so empty loads are included.
    std::vector<std::string> v(static_cast<size_t>(Random(AMax + 1)));
    for (std::string& s : v) s = RandomString();
    return v;
  }
  // Null one time in three, otherwise one of three distinct objects.
  TObject* RandomObject() { return Random(3) == 0 ? nullptr : &objects_[Random(3)]; }
  // An index around the list: sometimes one outside it.
  Integer RandomIndex(Integer AExtra = 1) { return Random(Count() + 1 + 2 * AExtra) - AExtra; }
  Integer Count() const { return static_cast<Integer>(model_.Items.size()); }
  static std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
  static std::string Strings(const std::vector<std::string>& v) {
    std::string text = "{";
    for (size_t i = 0; i < v.size(); ++i) text += (i ? "," : "") + Quoted(v[i]);
    return text + "}";
  }

  Integer Compare(const std::string& a, const std::string& b) const {
    // Uses the list's own comparison, so the model follows the list's case sensitivity as it
    // changes.
    return list_.CompareStrings(a, b);
  }
  std::optional<Integer> FirstEqual(const std::string& s) const {
    for (Integer i = 0; i < Count(); ++i)
      if (Compare(model_.Items[i].S, s) == 0) return i;
    return std::nullopt;
  }
  // Finds the first index whose string is not below s; this assumes the model is sorted.
  Integer LowerBound(const std::string& s) const {
    Integer i = 0;
    while (i < Count() && Compare(model_.Items[i].S, s) < 0) ++i;
    return i;
  }
  void CheckIndex(Integer i) const {
    if (i < 0 || i >= Count()) throw TModelRefusal{};
  }
  // Add as the model sees it: the index, or the refusal of a duplicate.
  Integer ModelAdd(TStringModel& m, const std::string& s, TObject* o) const {
    // An unsorted list appends even a duplicate, whatever the duplicates mode.
    if (!m.Sorted) {
      m.Items.push_back({s, o});
      return static_cast<Integer>(m.Items.size()) - 1;
    }
    std::optional<Integer> equal;
    Integer bound = 0;
    for (Integer i = 0; i < static_cast<Integer>(m.Items.size()); ++i) {
      const Integer c = Compare(m.Items[i].S, s);
      if (c == 0 && !equal) equal = i;
      // bound ends just after the last smaller string, so under dupAccept the new string goes
      // before the equal ones. For example, adding "b" to {a,b,b,c} puts it at 1; under dupIgnore,
      // 1 is returned and nothing changes.
      if (c < 0) bound = i + 1;
    }
    if (equal && m.Duplicates == dupIgnore) return *equal;
    if (equal && m.Duplicates == dupError) throw TModelRefusal{};
    m.Items.insert(m.Items.begin() + bound, {s, o});
    return bound;
  }
  void ModelSort() {
    // The sort is stable, so strings the comparison finds equal keep their order.
    std::stable_sort(model_.Items.begin(), model_.Items.end(),
                     [&](const auto& a, const auto& b) { return Compare(a.S, b.S) < 0; });
  }
  // Replaces the contents by adding each string; all or nothing.
  void ModelReplace(const std::vector<std::string>& v, bool AClear = true) {
    // Works on a copy, so a duplicate refused partway leaves model_ as it was. With AClear false,
    // the strings are added after the existing ones.
    TStringModel m = model_;
    if (AClear) m.Items.clear();
    for (const std::string& s : v) ModelAdd(m, s, nullptr);
    model_ = m;
  }
  Integer IndexOfName(const std::string& AName) const {
    for (Integer i = 0; i < Count(); ++i) {
      const std::string& s = model_.Items[i].S;
      const size_t p = s.find('=');
      // Only strings with an '=' have a name, which is the part before the first '='; for example,
      // "=z" has an empty name, which matches "".
      if (p != std::string::npos && Compare(s.substr(0, p), AName) == 0) return i;
    }
    return -1;
  }
  // A fresh unsorted list of the given strings.
  static void Fill(TStringList& AList, const std::vector<std::string>& v) {
    // Add appends here because the list is unsorted.
    for (const std::string& s : v) AList.Add(s);
  }

  void Step() override {
    const int operation = static_cast<int>(Random(25));
    std::string what = "op " + std::to_string(operation);
    // What the list and the model must agree on after a query.
    std::string fault;
    // The snapshot lets a refusal restore the items, and beforeList is used to check that a
    // refused step left the list unchanged.
    const TStringModel before = model_;
    const std::vector<std::string> beforeList = ListStrings(list_);
    TOutcome outcome;
    const bool& listRaised = outcome.ListRaised;
    const bool& modelRefused = outcome.ModelRefused;
    auto both = [&](const std::function<void()>& AModel, const std::function<void()>& AList) {
      // The undo restores only Items, so settings set before a refused load, such as a delimiter,
      // stay in the model.
      Both(
          outcome, AModel, [&] { model_.Items = before.Items; }, AList);
    };
    switch (operation) {
      case 0: {
        const std::string s = RandomString();
        TObject* o = RandomObject();
        what += " AddObject " + Quoted(s);
        Integer expected = -1, got = -1;
        both([&] { expected = ModelAdd(model_, s, o); }, [&] { got = list_.AddObject(s, o); });
        // A sorted list may return the index of any string equal to s, so only a mismatch outside
        // that case is a fault.
        if (!listRaised && !modelRefused && expected != got &&
            !(model_.Sorted && got >= 0 && got < Count() && Compare(list_[got], s) == 0))
          fault = "Add returned " + std::to_string(got) + ", expected " + std::to_string(expected);
        break;
      }
      case 1:
      case 2:
      case 3:
      case 4:
        // Four of the 25 operation numbers go here. The new item has no object, matching the
        // list's Insert of a string alone.
        IndexStep(
            model_.Items, list_, model_.Sorted, {RandomString(), nullptr},
            [&](Integer i, const TStringModel::Item& item) { list_.Insert(i, item.S); }, outcome,
            [&] { model_.Items = before.Items; }, what);
        break;
      case 5: {
        const Integer i = RandomIndex();
        const std::string s = RandomString();
        what += " Put " + std::to_string(i) + " " + Quoted(s);
        both(
            [&] {
              // A sorted list refuses Put at any index, even one outside the range.
              if (model_.Sorted) throw TModelRefusal{};
              CheckIndex(i);
              model_.Items[i].S = s;
            },
            [&] { list_.Put(i, s); });
        break;
      }
      case 6: {
        const Integer i = RandomIndex();
        TObject* o = RandomObject();
        what += " PutObject " + std::to_string(i);
        // PutObject is accepted on a sorted list, since it does not change the order.
        both(
            [&] {
              CheckIndex(i);
              model_.Items[i].O = o;
            },
            [&] { list_.PutObject(i, o); });
        break;
      }
      case 7: {
        const std::string s = RandomString();
        what += " IndexOf " + Quoted(s);
        const Integer got = list_.IndexOf(s);
        const std::optional<Integer> first = FirstEqual(s);
        // An unsorted list must give the first equal index; a sorted one may give any equal index.
        if (!first && got != -1)
          fault = "IndexOf found " + std::to_string(got) + " of nothing equal";
        if (first && (got < 0 || got >= Count() || Compare(model_.Items[got].S, s) != 0 ||
                      (!model_.Sorted && got != *first)))
          fault =
              "IndexOf gave " + std::to_string(got) + ", first equal is " + std::to_string(*first);
        break;
      }
      case 8: {
        // Find is only checked on a sorted list. -9 is a start value that the list's Find is
        // expected to overwrite.
        if (!model_.Sorted) break;
        const std::string s = RandomString();
        what += " Find " + Quoted(s);
        Integer index = -9;
        const bool found = list_.Find(s, index);
        const std::optional<Integer> first = FirstEqual(s);
        if (found != first.has_value())
          fault = "Find says " + std::to_string(found);
        else if (!found || model_.Duplicates == dupAccept) {
          if (index != LowerBound(s)) fault = "Find's index " + std::to_string(index);
        } else if (index < 0 || index >= Count() || Compare(model_.Items[index].S, s) != 0) {
          fault = "Find's index " + std::to_string(index) + " names no equal string";
        }
        break;
      }
      case 9: {
        const std::string name = kNames[Random(std::size(kNames))];
        const std::string value = Random(3) == 0 ? "" : RandomString();
        what += " SetValues " + Quoted(name) + " " + Quoted(value);
        both(
            [&] {
              const Integer i = IndexOfName(name);
              // An empty value deletes the first string with the name. A missing name adds
              // "name=value" through Add's rules. An existing name on a sorted list is refused.
              if (value.empty()) {
                if (i >= 0) model_.Items.erase(model_.Items.begin() + i);
              } else if (i < 0) {
                ModelAdd(model_, name + "=" + value, nullptr);
              } else {
                if (model_.Sorted) throw TModelRefusal{};
                model_.Items[i].S = name + "=" + value;
              }
            },
            [&] { list_.SetValues(name, value); });
        break;
      }
      case 10: {
        const std::string name = kNames[Random(std::size(kNames))];
        what += " Values " + Quoted(name);
        const Integer i = IndexOfName(name);
        std::string value;
        // The value is what follows the first '='. Names and ValueFromIndex are checked for every
        // index, and a string without '=' has an empty name and value.
        if (i >= 0) value = model_.Items[i].S.substr(model_.Items[i].S.find('=') + 1);
        if (list_.IndexOfName(name) != i)
          fault = "IndexOfName " + std::to_string(list_.IndexOfName(name));
        if (list_.Values(name) != value) fault = "Values " + Quoted(list_.Values(name));
        for (Integer k = 0; k < Count() && fault.empty(); ++k) {
          const std::string& s = model_.Items[k].S;
          const size_t p = s.find('=');
          const std::string n = p == std::string::npos ? "" : s.substr(0, p);
          const std::string v = p == std::string::npos ? "" : s.substr(p + 1);
          if (list_.Names(k) != n || list_.ValueFromIndex(k) != v)
            fault = "name or value of " + std::to_string(k);
        }
        break;
      }
      case 11: {
        const Integer i = RandomIndex();
        const std::string value = Random(3) == 0 ? "" : RandomString();
        what += " SetValueFromIndex " + std::to_string(i) + " " + Quoted(value);
        both(
            [&] {
              // An empty value with a negative index changes nothing, and with an index it deletes
              // that string. A negative index with a value adds "=value". Otherwise the name is
              // kept and the value replaced, so "x=1" with "2" becomes "x=2" and "ab" becomes
              // "=2".
              if (value.empty()) {
                if (i < 0) return;
                CheckIndex(i);
                model_.Items.erase(model_.Items.begin() + i);
              } else if (i < 0) {
                ModelAdd(model_, "=" + value, nullptr);
              } else {
                CheckIndex(i);
                if (model_.Sorted) throw TModelRefusal{};
                std::string& s = model_.Items[i].S;
                const size_t p = s.find('=');
                s = (p == std::string::npos ? "" : s.substr(0, p)) + "=" + value;
              }
            },
            [&] { list_.SetValueFromIndex(i, value); });
        break;
      }
      case 12: {
        // CommaText: the text of a fresh list read back gives its strings.
        const std::vector<std::string> v = RandomStrings(6);
        // The text has to read back into the same strings before the list under test loads it; the
        // model takes the strings through Add's sorting and duplicate rules.
        TStringList source;
        Fill(source, v);
        const std::string text = source.CommaText();
        what += " CommaText " + Strings(v) + " as " + Quoted(text);
        TStringList back;
        back.SetCommaText(text);
        if (ListStrings(back) != v) fault = "CommaText read back as " + Strings(ListStrings(back));
        both([&] { ModelReplace(v); }, [&] { list_.SetCommaText(text); });
        break;
      }
      case 13: {
        // 'x' stands for a letter delimiter that also appears inside the pieces.
        const char delimiters[] = {',', ';', '|', ' ', '\t', 'x'};
        const char quotes[] = {'"', '\''};
        const std::vector<std::string> v = RandomStrings(6);
        const char d = delimiters[Random(std::size(delimiters))], q = quotes[Random(2)];
        TStringList source;
        source.SetDelimiter(d);
        source.SetQuoteChar(q);
        Fill(source, v);
        const std::string text = source.DelimitedText();
        what += " DelimitedText '" + std::string(1, d) + "' '" + std::string(1, q) + "' " +
                Strings(v) + " as " + Quoted(text);
        TStringList back;
        back.SetDelimiter(d);
        back.SetQuoteChar(q);
        back.SetDelimitedText(text);
        if (ListStrings(back) != v)
          fault = "DelimitedText read back as " + Strings(ListStrings(back));
        // The settings are set on both sides before the load, so they stay even if the load is
        // refused.
        model_.Delimiter = d;
        model_.Quote = q;
        list_.SetDelimiter(d);
        list_.SetQuoteChar(q);
        both([&] { ModelReplace(v); }, [&] { list_.SetDelimitedText(text); });
        break;
      }
      case 14: {
        // Text, with one kind of line break, and through a stream.
        const char* const breaks[] = {"\r\n", "\n", "\r"};
        const std::vector<std::string> v = RandomStrings(6);
        const std::string lineBreak = breaks[Random(3)];
        std::string text;
        // The list under test gets the chosen line break, while source's Text must end every
        // string with CRLF whatever break was used.
        for (const std::string& s : v) text += s + lineBreak;
        what += " Text " + Strings(v);
        TStringList source;
        Fill(source, v);
        TMemoryStream stream;
        source.SaveToStream(stream);
        stream.SetPosition(0);
        TStringList back;
        back.LoadFromStream(stream);
        if (ListStrings(back) != v) fault = "a stream read back as " + Strings(ListStrings(back));
        if (source.Text() != [&] {
              std::string crlf;
              for (const std::string& s : v) crlf += s + "\r\n";
              return crlf;
            }())
          fault = "Text is " + Quoted(source.Text());
        both([&] { ModelReplace(v); }, [&] { list_.SetText(text); });
        break;
      }
      case 15:
        SetCapacityStep(list_, Count(), outcome, what, fault);
        break;
      case 16: {
        const bool sorted = Random(2) == 0;
        what += std::string(" SetSorted ") + (sorted ? "true" : "false");
        // Turning sorting on sorts the model; turning it off keeps the current order.
        if (sorted && !model_.Sorted) ModelSort();
        model_.Sorted = sorted;
        list_.SetSorted(sorted);
        break;
      }
      case 17: {
        const auto duplicates = static_cast<TDuplicates>(Random(3));
        what += " SetDuplicates " + std::to_string(duplicates);
        // Changing the mode leaves the existing strings as they are, duplicates included.
        model_.Duplicates = duplicates;
        list_.SetDuplicates(duplicates);
        break;
      }
      case 18: {
        const bool caseSensitive = !list_.CaseSensitive();
        what += std::string(" SetCaseSensitive ") + (caseSensitive ? "true" : "false");
        list_.SetCaseSensitive(caseSensitive);
        // The order depends on the comparison, so a sorted model is sorted again after the switch,
        // using the new sensitivity.
        if (model_.Sorted) ModelSort();
        break;
      }
      case 19: {
        const std::vector<std::string> v = RandomStrings(4);
        what += " AddStrings " + Strings(v);
        both([&] { ModelReplace(v, false); }, [&] { list_.AddStrings(v); });
        break;
      }
      case 20: {
        const std::vector<std::string> v = RandomStrings(5);
        what += " Assign " + Strings(v);
        TStringList source;
        Fill(source, v);
        source.SetDelimiter(';');
        // Assign must also copy source's delimiter ';' and its default quote, and leave every
        // object null.
        both(
            [&] {
              ModelReplace(v);
              model_.Delimiter = ';';
              model_.Quote = '"';
            },
            [&] { list_.Assign(source); });
        break;
      }
      case 21:
        what += " Clear";
        model_.Items.clear();
        list_.Clear();
        break;
      case 22:
        what += " Sort";
        // A sorted model is already in order, so only an unsorted one needs sorting.
        if (!model_.Sorted) ModelSort();
        list_.Sort();
        break;
      case 23: {
        TObject* o = RandomObject();
        what += " IndexOfObject";
        Integer expected = -1;
        // Walking down from the end leaves the lowest matching index, or -1 when nothing matches.
        for (Integer i = Count() - 1; i >= 0; --i)
          if (model_.Items[i].O == o) expected = i;
        if (list_.IndexOfObject(o) != expected)
          fault = "IndexOfObject " + std::to_string(list_.IndexOfObject(o));
        break;
      }
      case 24: {
        // Text that is not a list's own: whatever it gives, the list stays
        // consistent; the model takes it.
        std::string text;
        const char chars[] = {'a', 'B', ',', ';', '"', '\'', ' ', '\t', '\r', '\n', '=', 'x'};
        for (Integer n = Random(12); n > 0; --n) text += chars[Random(std::size(chars))];
        what += " raw text " + Quoted(text);
        // No model result exists for such text, so the outcome is set by hand: a raise counts as
        // the expected refusal, and a success is copied into the model with no objects.
        try {
          switch (Random(3)) {
            case 0:
              list_.SetCommaText(text);
              break;
            case 1:
              list_.SetDelimitedText(text);
              break;
            default:
              list_.SetText(text);
              break;
          }
        } catch (const EStringListError& e) {
          outcome.ListRaised = true;
          outcome.Raised = e.Message;
          outcome.ModelRefused = true;  // a duplicate refused: nothing may change
        }
        if (!listRaised) {
          model_.Items.clear();
          for (Integer i = 0; i < list_.Count(); ++i) model_.Items.push_back({list_[i], nullptr});
        }
        break;
      }
    }
    // The list is compared with its state before the step here, after the step has run.
    Finish(what, fault, outcome, ListStrings(list_) == beforeList, [&] { return Mismatch(); });
  }

  // The first difference between the list and the model, "" when none.
  std::string Mismatch() const {
    if (list_.Count() != Count())
      return "count " + std::to_string(list_.Count()) + ", model " + std::to_string(Count());
    for (Integer i = 0; i < Count(); ++i) {
      if (list_[i] != model_.Items[i].S)
        return "string " + std::to_string(i) + " is " + Quoted(list_[i]);
      if (list_.Objects(i) != model_.Items[i].O) return "object " + std::to_string(i);
    }
    if (list_.Sorted() != model_.Sorted || list_.Duplicates() != model_.Duplicates)
      return "settings";
    if (list_.Delimiter() != model_.Delimiter || list_.QuoteChar() != model_.Quote)
      return "text settings";
    // The list must keep its capacity at or above its count, stop with no update left open, and
    // keep a sorted list in order by its own comparison.
    if (list_.Capacity() < list_.Count())
      return "capacity " + std::to_string(list_.Capacity()) + " below count";
    if (list_.UpdateCount() != 0) return "update left open";
    if (list_.Sorted())
      for (Integer i = 1; i < Count(); ++i)
        if (Compare(list_[i - 1], list_[i]) > 0) return "out of order at " + std::to_string(i);
    return {};
  }

  TStringList list_;
  TStringModel model_;
  // Three distinct addresses, used only as object values.
  TObject objects_[3];
};

TEST(TStringListOperations, RandomOperationsKeepTheListEqualToItsModel) {
  // Runs 60 seeds of 200 steps each.
  ForEachSeed(60, [&](unsigned seed) { TStringListRun(seed).Run(200); });
}

// --- The pointer list's model ---------------------------------------------------------------

// Counts what Notify says came and went, per pointer.
class TNotifiedList : public TList {
 public:
  std::map<Pointer, int> Present;

 protected:
  void Notify(Pointer Item, TListNotification Action) override {
    // Any action other than lnAdded counts as a removal, so each pointer's entry is its net number
    // of adds.
    Present[Item] += Action == lnAdded ? 1 : -1;
  }
};

class TListRun : public TListRunBase<EListError> {
 public:
  explicit TListRun(unsigned ASeed) : TListRunBase(ASeed) {}

 private:
  Integer Count() const { return static_cast<Integer>(model_.size()); }
  // Gives -1..Count+1.
  Integer RandomIndex() { return Random(Count() + 3) - 1; }
  Integer ModelIndexOf(Pointer p) const {
    auto it = std::find(model_.begin(), model_.end(), p);
    return it == model_.end() ? -1 : static_cast<Integer>(it - model_.begin());
  }
  // Nil one time in five. values_ holds 5 twice, so two different pointers can have the same sort
  // key.
  Pointer RandomItem() { return Random(5) == 0 ? nullptr : &values_[Random(std::size(values_))]; }
  std::string Name(Pointer p) const {
    // Logs a pointer as its index in values_.
    return p ? std::to_string(static_cast<int*>(p) - values_) : std::string("nil");
  }
  void CheckIndex(Integer i) const {
    if (i < 0 || i >= Count()) throw TModelRefusal{};
  }

  void Step() override {
    const int operation = static_cast<int>(Random(17));
    std::string what = "op " + std::to_string(operation);
    std::string fault;
    const std::vector<Pointer> before = model_;
    TOutcome outcome;
    auto both = [&](const std::function<void()>& AModel, const std::function<void()>& AList) {
      Both(
          outcome, AModel, [&] { model_ = before; }, AList);
    };
    switch (operation) {
      case 0: {
        Pointer p = RandomItem();
        what += " Add " + Name(p);
        Integer got = -1;
        both([&] { model_.push_back(p); }, [&] { got = list_.Add(p); });
        // Add is never refused and must return the index of the new last item.
        if (got != Count() - 1) fault = "Add returned " + std::to_string(got);
        break;
      }
      case 1:
      case 2:
      case 3:
      case 4:
        IndexStep(
            model_, list_, false, RandomItem(), [&](Integer i, Pointer p) { list_.Insert(i, p); },
            outcome, [&] { model_ = before; }, what);
        break;
      case 5: {
        Pointer p = RandomItem();
        what += " Extract " + Name(p);
        // Only the first occurrence goes. Extract gives p when it was found and nil otherwise, so
        // Extract(nil) gives nil either way.
        const Integer at = ModelIndexOf(p);
        if (at >= 0) model_.erase(model_.begin() + at);
        if (list_.Extract(p) != (at >= 0 ? p : nullptr)) fault = "Extract's result";
        break;
      }
      case 6: {
        Pointer p = RandomItem();
        what += " Remove " + Name(p);
        const Integer at = ModelIndexOf(p);
        if (at >= 0) model_.erase(model_.begin() + at);
        // Remove must return the removed item's old index, or -1.
        if (list_.Remove(p) != at) fault = "Remove's result";
        break;
      }
      case 7:
        what += " Pack";
        // Pack removes every nil.
        std::erase(model_, nullptr);
        list_.Pack();
        break;
      case 8: {
        // Draws -1..Count+2: growing pads with nil, and a negative count must be refused.
        const Integer n = Random(Count() + 4) - 1;
        what += " SetCount " + std::to_string(n);
        both(
            [&] {
              if (n < 0) throw TModelRefusal{};
              model_.resize(static_cast<size_t>(n), nullptr);
            },
            [&] { list_.SetCount(n); });
        break;
      }
      case 9:
        SetCapacityStep(list_, Count(), outcome, what, fault);
        break;
      case 10: {
        const Integer i = RandomIndex();
        Pointer p = RandomItem();
        what += " SetItems " + std::to_string(i) + " " + Name(p);
        both(
            [&] {
              CheckIndex(i);
              model_[i] = p;
            },
            [&] { list_.SetItems(i, p); });
        break;
      }
      case 11: {
        Pointer p = RandomItem();
        what += " IndexOf " + Name(p);
        if (list_.IndexOf(p) != ModelIndexOf(p))
          fault = "IndexOf " + std::to_string(list_.IndexOf(p));
        break;
      }
      case 12: {
        what += " First/Last";
        Pointer first = nullptr, last = nullptr;
        both(
            [&] {
              // An empty list must raise for First or Last, because CheckIndex(0) refuses an empty
              // model.
              CheckIndex(0);
              first = model_.front();
              last = model_.back();
            },
            [&] {
              if (list_.First() != first || list_.Last() != last) fault = "First or Last";
            });
        break;
      }
      case 13:
        what += " Sort";
        // Sorts by the pointed-to value, with nil as -1. The list's comparison returns the
        // difference of the same keys.
        std::stable_sort(model_.begin(), model_.end(), [](Pointer a, Pointer b) {
          return (a ? *static_cast<int*>(a) : -1) < (b ? *static_cast<int*>(b) : -1);
        });
        list_.Sort([](Pointer a, Pointer b) {
          return (a ? *static_cast<int*>(a) : -1) - (b ? *static_cast<int*>(b) : -1);
        });
        break;
      case 14: {
        TList source;
        std::vector<Pointer> items;
        for (Integer n = Random(5); n > 0; --n) items.push_back(RandomItem());
        for (Pointer p : items) source.Add(p);
        what += " Assign " + std::to_string(items.size());
        // Assign copies the source's items in order, nil entries included.
        model_ = items;
        list_.Assign(source);
        break;
      }
      case 15:
        what += " Clear";
        model_.clear();
        list_.Clear();
        break;
      case 16: {
        const Integer i = RandomIndex();
        what += " Items " + std::to_string(i);
        Pointer expected = nullptr;
        both(
            [&] {
              CheckIndex(i);
              expected = model_[i];
            },
            [&] {
              if (list_.Items(i) != expected) fault = "Items " + std::to_string(i);
            });
        break;
      }
    }
    Finish(what, fault, outcome, list_.List() == before, [&] { return Mismatch(); });
  }

  // The first difference between the list and the model, "" when none.
  std::string Mismatch() const {
    // Compares the list's whole pointer vector, order included.
    if (list_.List() != model_) return "contents differ from the model";
    if (list_.Capacity() < list_.Count())
      return "capacity " + std::to_string(list_.Capacity()) + " below count " +
             std::to_string(list_.Count());
    // Every pointer that Notify has seen must have a net count equal to how often it appears in
    // the model.
    for (const auto& [p, n] : list_.Present)
      if (n != std::count(model_.begin(), model_.end(), p))
        return "Notify counts " + std::to_string(n) + " of " + Name(p);
    return {};
  }

  TNotifiedList list_;
  std::vector<Pointer> model_;
  // 5 appears twice, so equal values sit at different addresses.
  int values_[6] = {5, 3, 5, 1, 0, 4};
};

TEST(TListOperations, RandomOperationsKeepTheListEqualToItsModel) {
  // Runs 60 seeds of 200 steps each.
  ForEachSeed(60, [&](unsigned seed) { TListRun(seed).Run(200); });
}

}  // namespace
