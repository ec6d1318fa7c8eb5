// Edit buttons: one default button per collection, the first button made
// at design time, change notices and their batching in Assign, the visible
// caption, refused negative widths and the glyph made on first read.
#include "suite/editors/cxEditButtons.h"

#include <gtest/gtest.h>

#include "tests/suite/editors/EditorTestDoubles.h"

namespace {

// Marking a second button as default clears the first, so at most one button in the collection is
// default. Clearing the flag on the default button leaves no default at all, and no other button
// is picked in its place.
TEST(EditButtons, SettingDefaultLeavesExactlyOneDefaultButton) {
  TcxEditButtons buttons(nullptr);
  for (int i = 0; i < 3; ++i) buttons.Add();
  buttons.Items(0)->SetDefault(true);
  buttons.Items(1)->SetDefault(true);
  EXPECT_FALSE(buttons.Items(0)->Default());
  EXPECT_TRUE(buttons.Items(1)->Default());
  EXPECT_FALSE(buttons.Items(2)->Default());
  buttons.Items(1)->SetDefault(false);
  EXPECT_FALSE(buttons.Items(1)->Default());
}

TEST(EditButtons, OnlyTheFirstButtonMadeAtDesignTimeBecomesDefault) {
  struct Case {
    bool designing, loading, expected;
  } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
  for (const Case& c : cases) {
    // A fresh owner and collection for each row, so one row's first button cannot make a later
    // row's Add the second one.
    StateComponent owner(nullptr);
    owner.SetDesigning(c.designing);
    owner.SetLoading(c.loading);
    TcxEditButtons buttons(&owner);
    buttons.Add();
    buttons.Add();
    EXPECT_EQ(buttons.Items(0)->Default(), c.expected) << c.designing << c.loading;
    // The second Add never takes the flag, even for the designing owner, so only the first button
    // made at design time is default.
    EXPECT_FALSE(buttons.Items(1)->Default());
  }
}

// Eight different setters each raise one OnChange, giving 8. Writing values the button already
// holds adds nothing, so each setter compares with the current value before it notifies.
TEST(EditButtons, EveryChangeReachesOnChangeAndEqualValuesDoNot) {
  TcxEditButtons buttons(nullptr);
  TcxEditButton* b = buttons.Add();
  ChangeCounter counter;
  buttons.OnChange = counter.Handler();
  b->SetCaption("&Go");
  b->SetEnabled(false);
  b->SetKind(bkText);
  b->SetLeftAlignment(true);
  b->SetStretchable(false);
  b->SetVisible(false);
  b->SetWidth(20);
  b->SetTextColor(clRed);
  EXPECT_EQ(counter.count, 8);
  b->SetCaption("&Go");
  b->SetEnabled(false);
  b->SetKind(bkText);
  b->SetWidth(20);
  EXPECT_EQ(counter.count, 8);
}

// A new button is announced once its update ends; an OnChange that raises
// there reaches the caller, and the buttons are left out of their update.
TEST(EditButtons, AnOnChangeThatRaisesAfterAnAddReachesTheCaller) {
  class FailingHandler : public TObject {
   public:
    void Changed(TObject*) { throw Exception("handler failed"); }
  } handler;
  TcxEditButtons buttons(nullptr);
  buttons.OnChange = TNotifyEvent(&handler, &decltype(handler)::Changed);
  // Add raises from the handler, yet the button stays (Count is 1) and UpdateCount is back at 0.
  // So the update has already ended when OnChange runs, and the next Add with a working handler
  // gives exactly one notice.
  EXPECT_THROW(buttons.Add(), Exception);
  EXPECT_EQ(buttons.Count(), 1);
  EXPECT_EQ(buttons.UpdateCount(), 0);
  ChangeCounter counter;
  buttons.OnChange = counter.Handler();
  buttons.Add();
  EXPECT_EQ(counter.count, 1);
}

// A copied button is announced once its update ends; an OnChange that
// raises there reaches the caller, and the buttons are left out of their
// update.
TEST(EditButtons, AnOnChangeThatRaisesAfterAnAssignReachesTheCaller) {
  class FailingHandler : public TObject {
   public:
    void Changed(TObject*) { throw Exception("handler failed"); }
  } handler;
  TcxEditButtons source(nullptr), target(nullptr);
  source.Add()->SetCaption("copied");
  TcxEditButton* t = target.Add();
  target.OnChange = TNotifyEvent(&handler, &decltype(handler)::Changed);
  // The handler raises after the caption is copied. Because UpdateCount is 0 again, a later
  // SetWidth is not held back and notifies once.
  EXPECT_THROW(t->Assign(source.Items(0)), Exception);
  EXPECT_EQ(t->Caption(), "copied");
  EXPECT_EQ(target.UpdateCount(), 0);
  ChangeCounter counter;
  target.OnChange = counter.Handler();
  t->SetWidth(30);
  EXPECT_EQ(counter.count, 1);
}

TEST(EditButtons, AssignCopiesEveryValueInOneNotice) {
  TcxEditButtons source(nullptr);
  TcxEditButton* s = source.Add();
  s->SetCaption("a&&b");
  s->SetDefault(true);
  s->SetEnabled(false);
  s->Glyph()->SetWidth(4);
  s->Glyph()->SetHeight(3);
  s->SetKind(bkGlyph);
  s->SetLeftAlignment(true);
  s->SetStretchable(false);
  s->SetTextColor(clBlue);
  s->SetVisible(false);
  s->SetWidth(17);

  TcxEditButtons target(nullptr);
  TcxEditButton* t = target.Add();
  ChangeCounter counter;
  target.OnChange = counter.Handler();
  // Eleven values are copied, but the copy is batched, so OnChange fires once rather than once per
  // value.
  t->Assign(s);
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(t->Caption(), "a&&b");
  EXPECT_EQ(t->VisibleCaption(), "a&b");
  EXPECT_TRUE(t->Default());
  EXPECT_FALSE(t->Enabled());
  ASSERT_TRUE(t->HasGlyph());
  EXPECT_EQ(t->Glyph()->Width(), 4);
  EXPECT_EQ(t->Glyph()->Height(), 3);
  EXPECT_EQ(t->Kind(), bkGlyph);
  EXPECT_TRUE(t->LeftAlignment());
  EXPECT_FALSE(t->Stretchable());
  EXPECT_EQ(t->TextColor(), clBlue);
  EXPECT_FALSE(t->Visible());
  EXPECT_EQ(t->Width(), 17);
}

TEST(EditButtons, VisibleCaptionDropsAcceleratorMarks) {
  struct Case {
    const char* caption;
    const char* visible;
  } cases[] = {{"&x", "x"}, {"a&&b", "a&b"}, {"ab&", "ab_"}, {"", ""}, {"&&&y", "&y"}};
  TcxEditButtons buttons(nullptr);
  TcxEditButton* b = buttons.Add();
  for (const Case& c : cases) {
    b->SetCaption(c.caption);
    EXPECT_EQ(b->VisibleCaption(), c.visible) << c.caption;
  }
}

TEST(EditButtons, NegativeWidthIsRefused) {
  TcxEditButtons buttons(nullptr);
  TcxEditButton* b = buttons.Add();
  b->SetWidth(12);
  // A negative width is ignored and the earlier 12 stays in place.
  b->SetWidth(-5);
  EXPECT_EQ(b->Width(), 12);
}

TEST(EditButtons, GlyphIsMadeOnFirstReadAndItsChangesNotify) {
  TcxEditButtons buttons(nullptr);
  TcxEditButton* b = buttons.Add();
  EXPECT_FALSE(b->HasGlyph());
  ChangeCounter counter;
  buttons.OnChange = counter.Handler();
  b->Glyph()->SetWidth(8);
  EXPECT_TRUE(b->HasGlyph());
  // GE rather than EQ, since the test does not fix how many notices creating and resizing the
  // glyph produce.
  EXPECT_GE(counter.count, 1);
  // SetGlyph(nullptr) drops the glyph, so HasGlyph is false again.
  b->SetGlyph(nullptr);
  EXPECT_FALSE(b->HasGlyph());
}

TEST(EditButtons, VisibleCountCountsVisibleButtons) {
  TcxEditButtons buttons(nullptr);
  for (int i = 0; i < 3; ++i) buttons.Add();
  buttons.Items(1)->SetVisible(false);
  // Three buttons with the one at index 1 hidden gives 2.
  EXPECT_EQ(buttons.VisibleCount(), 2);
}

}  // namespace
