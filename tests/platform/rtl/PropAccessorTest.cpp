#include "platform/rtl/PropAccessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/rtl/TypInfo.h"

namespace {

// A published class whose getters and setters are callables of both kinds an
// accessor holds: member pointers and captureless lambdas (kept in place) and
// lambdas holding a string or a shared counter (kept on the heap).
class TAccessorThing : public TObject {
  VXN_DECLARE_CLASS(TAccessorThing)

 public:
  int Count = 0;
  std::string Text;
};

std::shared_ptr<int> setterCalls = std::make_shared<int>(0);

}  // namespace

VXN_IMPLEMENT_CLASS(TAccessorThing, TObject)
VXN_PUBLISH(TAccessorThing) {
  P.Property("Count", &TAccessorThing::Count);
  P.Property("Doubled", [](TAccessorThing& t) { return 2 * t.Count; }, nullptr);
  P.Property(
      "Text", [prefix = std::string(40, '>')](TAccessorThing& t) { return prefix + t.Text; },
      [calls = setterCalls](TAccessorThing& t, std::string v) {
        ++*calls;
        t.Text = std::move(v);
      });
}

namespace {

TEST(PropAccessorTest, PublishedAccessorsOfEveryKindReadAndWrite) {
  TAccessorThing thing;
  const TPropInfo& count = FindPropInfo(&thing, "Count");
  SetOrdProp(&thing, count, 21);
  EXPECT_EQ(thing.Count, 21);
  EXPECT_EQ(GetOrdProp(&thing, FindPropInfo(&thing, "Doubled")), 42);
  EXPECT_THROW(SetOrdProp(&thing, FindPropInfo(&thing, "Doubled"), 1), EPropertyError);

  const int before = *setterCalls;
  SetStrProp(&thing, FindPropInfo(&thing, "Text"), "abc");
  EXPECT_EQ(thing.Text, "abc");
  EXPECT_EQ(*setterCalls, before + 1);
  EXPECT_EQ(GetStrProp(&thing, FindPropInfo(&thing, "Text")), std::string(40, '>') + "abc");
}

// Copies, moves and resets of both storage kinds: a copy calls the same thing
// on its own, a moved-from accessor is empty, and an empty one throws when
// called (the address sanitizer checks that every heap copy is freed once).
TEST(PropAccessorTest, CopiesMovesAndEmptyAccessorsBehaveAsCallablesDo) {
  auto shared = std::make_shared<int>(5);
  struct Case {
    const char* kind;
    TPropAccessor<int(int)> made;
  };
  Case cases[] = {
      {"in place", [](int v) { return v + 1; }},
      {"on the heap", [shared, pad = std::string(64, 'x')](int v) { return v + *shared + int(pad.size()) - 64; }},
  };
  const int expected[] = {11, 15};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].kind);
    TPropAccessor<int(int)>& a = cases[i].made;
    ASSERT_TRUE(a);
    TPropAccessor<int(int)> copy = a;
    EXPECT_EQ(copy(10), expected[i]);
    EXPECT_EQ(a(10), expected[i]);

    TPropAccessor<int(int)> assigned;
    assigned = copy;
    const TPropAccessor<int(int)>& self = assigned;
    assigned = self;  // self-assignment keeps it
    EXPECT_EQ(assigned(10), expected[i]);

    TPropAccessor<int(int)> moved = std::move(copy);
    EXPECT_FALSE(copy);  // NOLINT(bugprone-use-after-move): a moved-from accessor is empty
    EXPECT_EQ(moved(10), expected[i]);
    EXPECT_THROW(copy(10), std::bad_function_call);

    moved = nullptr;
    EXPECT_FALSE(moved);
    EXPECT_THROW(moved(1), std::bad_function_call);
  }
  EXPECT_EQ(shared.use_count(), 2);  // the test's and the heap-held case's: every copy was freed
}

}  // namespace
