/*
 * Exercises TStringList, TStrings and TList from the outside: bounds errors that name the bad
 * index, sorted lookup and the three duplicate modes, comma and delimited text in both directions,
 * name/value pairs, line splitting, and loading and saving through streams. A second group checks
 * change notification, where BeginUpdate/EndUpdate nesting decides when OnChanging and OnChange
 * fire. It also covers handlers that empty the list or raise while a change is under way. Small
 * handler classes hook the events through TNotifyEvent, and the expectError and items helpers turn
 * thrown messages and list contents into plain comparisons.
 */
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Copies the list into a vector so that EXPECT_EQ compares whole contents and prints them on
// failure.
std::vector<std::string> items(const TStrings& list) { return list.ToVector(); }

// Runs the action and requires it to raise an E whose Message matches exactly. An exception of any
// other type escapes and fails the test as uncaught.
template <typename E, typename F>
void expectError(F action, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const E& e) {
    EXPECT_EQ(e.Message, message);
  }
}

TEST(TStringList, BadIndexRaisesWithTheIndexInTheMessage) {
  TStringList list;
  list.Add("a");
  // Count is 1, so each call is given an index just outside what that operation accepts.
  expectError<EStringListError>([&] { list.Get(1); }, "List index out of bounds (1)");
  expectError<EStringListError>([&] { list.Get(-1); }, "List index out of bounds (-1)");
  expectError<EStringListError>([&] { list.Put(5, "x"); }, "List index out of bounds (5)");
  expectError<EStringListError>([&] { list.Delete(1); }, "List index out of bounds (1)");
  expectError<EStringListError>([&] { list.Insert(2, "x"); }, "List index out of bounds (2)");
  expectError<EStringListError>([&] { list.Objects(3); }, "List index out of bounds (3)");
  expectError<EStringListError>([&] { list.Exchange(0, 7); }, "List index out of bounds (7)");
  expectError<EStringListError>([&] { list.Move(0, 4); }, "List index out of bounds (4)");
  // A capacity of 0 is below the current count of 1 and is refused.
  expectError<EStringListError>([&] { list.SetCapacity(0); }, "List capacity out of bounds (0)");
  // None of the failed calls above changed the list.
  EXPECT_EQ(items(list), std::vector<std::string>{"a"});
}

TEST(TStringList, SortedFindAndDuplicates) {
  TStringList list;
  list.SetSorted(true);
  for (const char* s : {"pear", "Apple", "fig", "banana"}) list.Add(s);
  // Sorted insertion ignores case, so "Apple" lands before "banana".
  EXPECT_EQ(items(list), (std::vector<std::string>{"Apple", "banana", "fig", "pear"}));

  struct Case {
    const char* s;
    bool found;
    Integer index;
  };
  // A miss still reports the insertion point: "a" goes before "Apple" (0), "cherry" goes between
  // "banana" and "fig" (2), and "zz" goes after everything (4, equal to Count).
  const Case cases[] = {{"apple", true, 0}, {"FIG", true, 2}, {"pear", true, 3},
                        {"a", false, 0},    {"cherry", false, 2}, {"zz", false, 4}};
  for (const Case& c : cases) {
    // Starts from -5 so that a Find which never writes the index fails the check.
    Integer index = -5;
    EXPECT_EQ(list.Find(c.s, index), c.found) << c.s;
    EXPECT_EQ(index, c.index) << c.s;
  }
  EXPECT_EQ(list.IndexOf("BANANA"), 1);
  EXPECT_EQ(list.IndexOf("cherry"), -1);

  // dupIgnore: the existing index comes back and nothing is added.
  EXPECT_EQ(list.Add("FIG"), 2);
  // Under the default duplicate mode "FIG" matched "fig" and the count stayed at 4.
  EXPECT_EQ(list.Count(), 4);
  // dupError raises and leaves the list alone.
  list.SetDuplicates(dupError);
  try {
    list.Add("fig");
    ADD_FAILURE();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message, "String list does not allow duplicates");
  }
  EXPECT_EQ(list.Count(), 4);
  // dupAccept adds before the equal ones, and Find finds the first of them.
  list.SetDuplicates(dupAccept);
  // Trace: Apple, banana, fig, pear becomes Apple, banana, FIG, fig, pear and then Apple, banana,
  // fig, FIG, fig, pear. Each newest equal item takes index 2.
  EXPECT_EQ(list.Add("FIG"), 2);
  EXPECT_EQ(list.Add("fig"), 2);
  Integer index = -1;
  EXPECT_TRUE(list.Find("Fig", index));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(items(list), (std::vector<std::string>{"Apple", "banana", "fig", "FIG", "fig", "pear"}));

  // Positional changes are refused on a sorted list.
  EXPECT_THROW(list.Insert(0, "x"), EStringListError);
  EXPECT_THROW(list.Put(0, "x"), EStringListError);
}

TEST(TStringList, CaseSensitiveResortsAndCompares) {
  TStringList list;
  list.SetSorted(true);
  list.SetDuplicates(dupAccept);
  for (const char* s : {"b", "B", "a", "A"}) list.Add(s);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("b"), list.IndexOf("b"));
  // Once case matters, "b" and "B" are distinct entries at different places.
  EXPECT_NE(list.IndexOf("b"), list.IndexOf("B"));
  // Switching on case sensitivity re-sorts the existing items into AnsiCompareStr order.
  for (Integer i = 1; i < list.Count(); ++i) EXPECT_LE(AnsiCompareStr(list[i - 1], list[i]), 0);
}

TEST(TStringList, SortingOnAndOffAndObjectsFollowTheirStrings) {
  TStringList list;
  TObject o1, o2, o3;
  list.AddObject("c", &o3);
  list.AddObject("a", &o1);
  list.AddObject("b", &o2);
  // Turning sorting on reorders the items already present, and each object travels with its
  // string.
  list.SetSorted(true);
  EXPECT_EQ(items(list), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(list.Objects(0), &o1);
  EXPECT_EQ(list.Objects(2), &o3);
  EXPECT_EQ(list.IndexOfObject(&o2), 1);
  list.SetSorted(false);
  // Trace: a, b, c becomes c, b, a after the exchange. Move(0, 1) then takes "c" out and reinserts
  // it at 1, giving b, c, a, with o3 still attached to "c".
  list.Exchange(0, 2);
  list.Move(0, 1);
  EXPECT_EQ(items(list), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(list.Objects(1), &o3);
}

TEST(TStringList, InconsistentCustomSortEnds) {
  // The fixed seed makes the random comparison repeat from run to run.
  std::mt19937 random(7);
  // Each comparison breaks the rules of an ordering. The sort only has to finish and keep the same
  // strings.
  const std::vector<std::pair<const char*, TStringListSortCompare>> comparisons = {
      {"random", [&](TStringList&, Integer, Integer) { return static_cast<Integer>(random() % 3) - 1; }},
      {"always less", [](TStringList&, Integer, Integer) { return -1; }},
      {"always greater", [](TStringList&, Integer, Integer) { return 1; }},
      {"index garbage", [](TStringList&, Integer a, Integer b) { return (a * 7 + b * 13) % 5 - 2; }},
      {"all equal", [](TStringList&, Integer, Integer) { return 0; }},
  };
  for (const auto& [name, compare] : comparisons) {
    TStringList list;
    for (int i = 0; i < 200; ++i) list.Add(IntToStr(i));
    list.CustomSort(compare);
    // Still a permutation of the same strings.
    std::vector<std::string> got = items(list);
    // Both sides are sorted because the order a broken comparison leaves is unpredictable.
    std::sort(got.begin(), got.end());
    std::vector<std::string> want;
    for (int i = 0; i < 200; ++i) want.push_back(IntToStr(i));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << name;
  }

  // A comparison that removes strings while the sort runs must not make the
  // sort read past the end: it is not asked again once the list changed.
  TStringList list;
  for (int i = 0; i < 50; ++i) list.Add(IntToStr(i));
  int calls = 0;
  // The comparison shrinks the list on every call. The sort must stop after the first call,
  // leaving 49 of the 50 items.
  list.CustomSort([&](TStringList& l, Integer a, Integer b) {
    ++calls;
    l.Delete(0);
    return a - b;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(list.Count(), 49);
}

TEST(TStringList, CustomSortIsStable) {
  TStringList list;
  for (const char* s : {"b1", "a1", "b2", "a2", "b3"}) list.Add(s);
  // Only the first character is compared, so equal keys keep their input order: a1 before a2, and
  // b1, b2, b3 in sequence.
  list.CustomSort([](TStringList& l, Integer a, Integer b) { return Integer(l[a][0]) - Integer(l[b][0]); });
  EXPECT_EQ(items(list), (std::vector<std::string>{"a1", "a2", "b1", "b2", "b3"}));
}

TEST(TStrings, CommaTextBothWays) {
  struct Case {
    std::vector<std::string> list;
    const char* text;
  };
  // Items holding a blank, the delimiter, a quote or a control character are quoted, with inner
  // quotes doubled. A lone empty item is written as "" so it differs from an empty list, while an
  // empty item between others stays bare. Non-ASCII bytes are written unquoted.
  const Case written[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"a", "b"}, "a,b"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"x,y"}, "\"x,y\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"a", "", "b"}, "a,,b"},
      {{"tab\there"}, "\"tab\there\""},
      {{"中文", "x"}, "中文,x"},
  };
  for (const Case& c : written) {
    TStringList list;
    list.AddStrings(c.list);
    EXPECT_EQ(list.CommaText(), c.text);
    TStringList back;
    // Reading the written text back must give the original items.
    back.SetCommaText(list.CommaText());
    EXPECT_EQ(items(back), c.list) << c.text;
  }

  // Outside quotes, blanks also separate items and blanks around an item are dropped.
  const Case read[] = {
      {{"a", "b", "c"}, "a b,c"},             // blanks separate items
      {{"a", "b"}, "  a ,  b  "},
      {{"a", "", "b"}, "a,,b"},
      {{"a", ""}, "a,"},                      // a final delimiter adds an empty item
      {{"x y", "z"}, "\"x y\",z"},
      {{"q\"q"}, "\"q\"\"q\""},
      {{"open"}, "\"open"},                   // missing closing quote takes the rest
      {{"a", "b"}, "\"a\"b"},
      {{}, ""},
      {{}, "   "},
  };
  for (const Case& c : read) {
    TStringList list;
    // "old" is there to show that SetCommaText replaces the contents rather than appending.
    list.Add("old");
    list.SetCommaText(c.text);
    EXPECT_EQ(items(list), c.list) << "[" << c.text << "]";
  }
  TStringList nul;
  // The view holds 9 bytes including an embedded NUL, and parsing stops at the NUL.
  nul.SetCommaText(std::string_view("cut\0,more", 9));
  EXPECT_EQ(items(nul), std::vector<std::string>{"cut"});
}

TEST(TStrings, DelimitedTextUsesDelimiterAndQuote) {
  TStringList list;
  list.SetDelimiter(';');
  list.SetQuoteChar('\'');
  list.AddStrings(std::vector<std::string>{"a;b", "it's", "c,d", "e"});
  // "a;b" and "it's" are quoted because they hold the delimiter or the quote character. "c,d" is
  // left bare because ',' is not the delimiter here.
  EXPECT_EQ(list.DelimitedText(), "'a;b';'it''s';c,d;e");
  TStringList back;
  back.SetDelimiter(';');
  back.SetQuoteChar('\'');
  back.SetDelimitedText(list.DelimitedText());
  EXPECT_EQ(items(back), items(list));
  // CommaText keeps to ',' and '"' whatever the delimiter.
  EXPECT_EQ(list.CommaText(), "a;b,it's,\"c,d\",e");
}

TEST(TStrings, NamesAndValues) {
  TStringList list;
  // Names keep the text before the first separator as it stands, trailing blank included. A line
  // without a separator has an empty name. Lookup by name ignores case but not blanks.
  list.SetText("Port=COM1\r\nBaud = 2400\r\nnovalue\r\nEmpty=\r\nport=second");
  EXPECT_EQ(list.Names(0), "Port");
  EXPECT_EQ(list.Names(1), "Baud ");
  EXPECT_EQ(list.Names(2), "");
  EXPECT_EQ(list.Values("PORT"), "COM1");  // the first of equal names, any case
  EXPECT_EQ(list.Values("Baud "), " 2400");
  EXPECT_EQ(list.Values("Baud"), "");
  EXPECT_EQ(list.Values("missing"), "");
  EXPECT_EQ(list.IndexOfName("empty"), 3);
  EXPECT_EQ(list.ValueFromIndex(0), "COM1");
  EXPECT_EQ(list.ValueFromIndex(2), "");

  // "port" matches "Port" at index 0, and the rewritten line uses the spelling passed in.
  list.SetValues("port", "COM2");  // replaces, keeps the place
  EXPECT_EQ(list[0], "port=COM2");
  list.SetValues("New", "v");  // appends
  EXPECT_EQ(list[list.Count() - 1], "New=v");
  list.SetValues("Empty", "");  // an empty value deletes the pair
  EXPECT_EQ(list.IndexOfName("Empty"), -1);

  // With ':' as the separator, only the first ':' splits, so "1=2" is the whole value.
  list.SetNameValueSeparator(':');
  list.Clear();
  list.Add("a:1=2");
  EXPECT_EQ(list.Values("a"), "1=2");
  list.SetValueFromIndex(0, "3");
  EXPECT_EQ(list[0], "a:3");
}

TEST(TStrings, TextSplitsAtEveryLineBreakAndWritesCrLf) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // Each of CRLF, LF and CR ends a line. A final break adds no extra empty line, yet a lone CRLF
  // still yields one empty line.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\n\r\nd", {"a", "b", "c", "", "d"}},
      {"\r\n", {""}},
      {"a\n\n", {"a", ""}},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(items(list), c.lines) << c.text;
  }
  TStringList list;
  list.AddStrings(std::vector<std::string>{"x", "", "y"});
  // Every line, the last included, is written with a CRLF ending.
  EXPECT_EQ(list.Text(), "x\r\n\r\ny\r\n");
}

// Counts both notifications so tests can check how often each fired.
class ChangeCounter : public TObject {
 public:
  void Changing(TObject*) { ++changing; }
  void Changed(TObject*) { ++changed; }
  int changing = 0, changed = 0;
};

TEST(TStringList, ChangeEventsBracketChangesOncePerUpdate) {
  TStringList list;
  ChangeCounter counter;
  list.OnChanging = TNotifyEvent(&counter, &ChangeCounter::Changing);
  list.OnChange = TNotifyEvent(&counter, &ChangeCounter::Changed);
  list.Add("a");
  EXPECT_EQ(counter.changing, 1);
  EXPECT_EQ(counter.changed, 1);

  // Nested updates: OnChanging fires once when the first change inside the update happens.
  // OnChange waits for the outermost EndUpdate, so the inner EndUpdate leaves changed at 1.
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add("b");
  list.Delete(0);
  list.SetText("x\ny\nz");
  list.EndUpdate();
  EXPECT_EQ(counter.changed, 1);
  list.EndUpdate();
  EXPECT_EQ(counter.changing, 2);
  EXPECT_EQ(counter.changed, 2);

  // SetText and CommaText are one change each.
  list.SetCommaText("1,2,3");
  EXPECT_EQ(counter.changed, 3);
  // The update count does not go below zero and nothing is notified.
  list.EndUpdate();  // an unmatched EndUpdate is harmless
  EXPECT_EQ(counter.changed, 3);
}

// A list of its own storage, with no character access of its own.
class VectorStrings : public TStrings {
 public:
  Integer GetCount() const override { return static_cast<Integer>(items_.size()); }
  // at() bounds-checks reads. Insert and Delete rely on TStrings to validate the index before
  // calling them.
  std::string Get(Integer Index) const override { return items_.at(static_cast<size_t>(Index)); }
  void Insert(Integer Index, const std::string& S) override { items_.insert(items_.begin() + Index, S); }
  void Delete(Integer Index) override { items_.erase(items_.begin() + Index); }
  void Clear() override { items_.clear(); }

 private:
  std::vector<std::string> items_;
};

// Clears its list from inside OnChanging. It unhooks itself first so that Clear's own
// notifications do not call it again.
class EmptyingHandler : public TObject {
 public:
  void Changing(TObject*) {
    list->OnChanging = nullptr;
    list->Clear();
  }
  TStringList* list = nullptr;
};

// One character of an item, read and written without the whole item: a
// string list changes its own string with one change notice, refuses a
// sorted list and a bad index as Put does, and survives a change handler
// that empties it; a list without character access goes through Get and Put.
TEST(TStrings, OneCharacterOfAnItem) {
  TStringList list;
  list.Add("abc");
  list.Add("");
  ChangeCounter counter;
  list.OnChanging = TNotifyEvent(&counter, &ChangeCounter::Changing);
  list.OnChange = TNotifyEvent(&counter, &ChangeCounter::Changed);
  // StringLength returns an unsigned length, hence the 3u.
  EXPECT_EQ(list.StringLength(0), 3u);
  EXPECT_EQ(list.StringLength(1), 0u);
  EXPECT_EQ(list.GetChar(0, 2), 'c');
  // Changing one character fires exactly one OnChanging/OnChange pair.
  list.PutChar(0, 1, 'X');
  EXPECT_EQ(items(list), (std::vector<std::string>{"aXc", ""}));
  EXPECT_EQ(counter.changing, 1);
  EXPECT_EQ(counter.changed, 1);
  expectError<EStringListError>([&] { list.StringLength(2); }, "List index out of bounds (2)");
  expectError<EStringListError>([&] { list.PutChar(-1, 0, 'x'); }, "List index out of bounds (-1)");
  // Item 1 is empty, so position 0 is past its end. The message names the item index, not the
  // character position.
  expectError<EStringListError>([&] { list.PutChar(1, 0, 'x'); }, "List index out of bounds (1)");
  // Refused calls fire no notifications.
  EXPECT_EQ(counter.changing, 1);
  list.SetSorted(true);
  expectError<EStringListError>([&] { list.PutChar(1, 0, 'x'); }, SSortedListError);
  list.SetSorted(false);

  EmptyingHandler emptying;
  emptying.list = &list;
  list.OnChanging = TNotifyEvent(&emptying, &EmptyingHandler::Changing);
  // The handler empties the list during OnChanging. PutChar must then find the index out of range
  // and raise instead of writing into a removed item.
  expectError<EStringListError>([&] { list.PutChar(1, 0, 'x'); }, "List index out of bounds (1)");
  EXPECT_EQ(list.Count(), 0);

  VectorStrings other;
  other.Add("hello");
  EXPECT_EQ(other.StringLength(0), 5u);
  EXPECT_EQ(other.GetChar(0, 4), 'o');
  other.PutChar(0, 0, 'j');
  EXPECT_EQ(items(other), std::vector<std::string>{"jello"});
  for (TStrings* strings : std::initializer_list<TStrings*>{&list, &other}) {
    strings->Clear();
    strings->Add("ab");
    // Position 2 is past the end of "ab". Both implementations report item index 0.
    expectError<EStringListError>([&] { strings->GetChar(0, 2); }, "List index out of bounds (0)");
    expectError<EStringListError>([&] { strings->PutChar(0, 2, 'x'); }, "List index out of bounds (0)");
  }
}

class FailingHandler : public TObject {
 public:
  // Counts calls and raises, so tests can tell whether the end of an update reached OnChange.
  void Changed(TObject*) {
    ++calls;
    throw Exception("handler failed");
  }
  int calls = 0;
};

// The end of an update notifies; a handler that raises there reaches the
// caller, and a step that raises inside the update ends it without notifying.
// Either way the list is left out of its update and works on.
TEST(TStringList, AChangeHandlerThatRaisesAtTheEndOfAnUpdateReachesTheCaller) {
  TStringList other;
  other.SetText("x\ny");
  struct Case {
    const char* what;
    std::function<void(TStringList&)> run;
    // A nonzero value means the step succeeded and the handler ran once and raised.
    int handlerCalls;  // 0: the step itself raised, inside the update
  };
  const Case cases[] = {
      {"Put", [](TStringList& l) { l.Put(0, "z"); }, 1},
      {"AddStrings of a list", [&](TStringList& l) { l.AddStrings(other); }, 1},
      {"AddStrings of a vector",
       [](TStringList& l) {
         l.AddStrings(std::vector<std::string>{"p", "q"});
       },
       1},
      {"Assign", [&](TStringList& l) { l.Assign(other); }, 1},
      {"Exchange", [](TStringList& l) { l.TStrings::Exchange(0, 1); }, 1},
      {"Move", [](TStringList& l) { l.TStrings::Move(0, 2); }, 1},
      {"SetText", [](TStringList& l) { l.SetText("1\n2"); }, 1},
      {"SetCommaText", [](TStringList& l) { l.SetCommaText("1,2"); }, 1},
      {"Move out of range", [](TStringList& l) { l.TStrings::Move(0, 9); }, 0},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetText("a\nb\nc");
    FailingHandler handler;
    list.OnChange = TNotifyEvent(&handler, &FailingHandler::Changed);
    if (c.handlerCalls)
      EXPECT_THROW(c.run(list), Exception) << c.what;
    else
      EXPECT_THROW(c.run(list), EStringListError) << c.what;
    EXPECT_EQ(handler.calls, c.handlerCalls) << c.what;
    // Whichever way it raised, the update count is back to 0.
    EXPECT_EQ(list.UpdateCount(), 0) << c.what;
    ChangeCounter counter;
    list.OnChange = TNotifyEvent(&counter, &ChangeCounter::Changed);
    // The list notifies as usual again afterwards.
    list.Add("d");
    EXPECT_EQ(counter.changed, 1) << c.what;
  }
}

TEST(TStrings, AssignAddStringsAndStreams) {
  TStringList source;
  TObject object;
  source.AddObject("one", &object);
  source.Add("two");
  source.SetDelimiter(';');

  TStringList copy;
  copy.Add("old");
  copy.Assign(source);
  EXPECT_EQ(items(copy), items(source));
  EXPECT_EQ(copy.Objects(0), &object);
  // Assign copies settings such as the delimiter along with the items and objects.
  EXPECT_EQ(copy.Delimiter(), ';');
  TStringList viaPersistent;
  // Assigning through a TPersistent pointer copies just as well.
  viaPersistent.Assign(static_cast<TPersistent*>(&source));
  EXPECT_EQ(items(viaPersistent), items(source));
  TPersistent notStrings;
  try {
    viaPersistent.Assign(&notStrings);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "Cannot assign a TPersistent to a TStringList");
  }
  // Adding the list to itself takes the count from 2 to 4.
  copy.AddStrings(copy);  // adding itself doubles it
  EXPECT_EQ(copy.Count(), 4);
  EXPECT_TRUE(source.Equals(source));
  EXPECT_FALSE(copy.Equals(source));

  TMemoryStream stream;
  source.SaveToStream(stream);
  // The 10 bytes are "one" plus CRLF (5) and "two" plus CRLF (5).
  EXPECT_EQ(stream.Size(), 10);
  stream.SetPosition(0);
  TStringList loaded;
  loaded.LoadFromStream(stream);
  EXPECT_EQ(items(loaded), items(source));

  // A byte-order mark is not part of the first line.
  TStringStream withBom("\xEF\xBB\xBF" "first\nsecond");
  loaded.LoadFromStream(withBom);
  EXPECT_EQ(items(loaded), (std::vector<std::string>{"first", "second"}));
}

TEST(TList, OperationsAndErrors) {
  int a = 1, b = 2, c = 3;
  TList list;
  list.Add(&c);
  list.Add(&a);
  list.Add(nullptr);
  // The list is now c, b, a, nullptr.
  list.Insert(1, &b);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.IndexOf(&b), 1);
  // Pack drops the nil entry, leaving 3.
  list.Pack();
  EXPECT_EQ(list.Count(), 3);
  // Compares the pointed-to ints, so the order becomes a(1), b(2), c(3).
  list.Sort([](Pointer x, Pointer y) { return *static_cast<int*>(x) - *static_cast<int*>(y); });
  EXPECT_EQ(list.First(), &a);
  EXPECT_EQ(list.Last(), &c);
  // Remove returns the index it removed from, or -1 when the pointer is absent.
  EXPECT_EQ(list.Remove(&b), 1);
  EXPECT_EQ(list.Remove(&b), -1);
  // Extract returns the pointer it removed, leaving only a.
  EXPECT_EQ(list.Extract(&c), &c);
  EXPECT_EQ(list.Count(), 1);
  try {
    list.Items(1);
    ADD_FAILURE();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message, "List index out of bounds (1)");
  }
  // With Count at 1, inserting at 3 is out of range.
  EXPECT_THROW(list.Insert(3, &a), EListError);
  EXPECT_THROW(list.Delete(-1), EListError);
  EXPECT_THROW(list.SetCapacity(0), EListError);

  // An inconsistent comparison leaves some permutation and returns.
  TList many;
  std::vector<int> values(300);
  for (int& v : values) many.Add(&v);
  // The comparison is unseeded and inconsistent, so the check is only that every pointer is still
  // present.
  many.Sort([](Pointer, Pointer) { return std::rand() % 3 - 1; });
  EXPECT_EQ(many.Count(), 300);
  for (int& v : values) EXPECT_GE(many.IndexOf(&v), 0);
}

}  // namespace
