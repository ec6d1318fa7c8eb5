/*
 * Tests for the report's object tree. Each test starts from the fixture's report with one page and
 * hangs bands, memos, views and dialog controls under it. It then checks ownership, unique names,
 * change notices, designer restrictions, inherited fonts, absolute positions, attribute text,
 * saving and loading, alignment, and the drawing of a wrapped dialog control. Objects made with
 * new under a parent report the report as their owner, and most tests leave them there rather than
 * deleting them.
 */
#include "report/frxClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "report/frxDialogForm.h"
#include "report/frxMemoView.h"
#include "report/frxRes.h"
#include "report/frxXMLSerializer.h"
#include "tests/report/ReportTestClasses.h"

namespace {

class frxClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs before any object is made, so the test classes are registered when reports are built
    // and read back from a stream.
    RegisterReportTestClasses();
    report_.SetName("Report1");
    page_ = new TTestPage(&report_);
    page_->SetName("Page1");
    // The page is 500 by 300 at the origin; PositionsAddUpToADialogPage moves it to (100, 50) to
    // show absolute positions adding its offset.
    page_->SetBounds(0, 0, 500, 300);
  }

  // Held by value with no owner, so it is destroyed with the fixture; page_ is made under it again
  // in each SetUp.
  TfrxReport report_{nullptr};
  TTestPage* page_ = nullptr;
};

TEST_F(frxClassTest, ObjectsFormATreeOwnedByTheReport) {
  auto* band = new TTestBand(page_);
  auto* memo = new TTestMemo(band);
  // The owner is the report even though the parent is a band: ownership and the parent chain are
  // kept apart.
  EXPECT_EQ(memo->Owner(), &report_);
  EXPECT_EQ(memo->Parent(), band);
  EXPECT_EQ(memo->Page(), page_);
  EXPECT_EQ(memo->OwnerReport(), &report_);
  // AllObjects lists every object under the report, here in creation order.
  EXPECT_EQ(report_.AllObjects(), (std::vector<TfrxComponent*>{page_, band, memo}));
  memo->SetName("Memo1");
  // Lookup by name ignores case: MEMO1 finds Memo1.
  EXPECT_EQ(report_.FindObject("MEMO1"), memo);
  // Moving to another parent.
  memo->SetParent(page_);
  EXPECT_EQ(page_->Objects(), (std::vector<TfrxComponent*>{band, memo}));
  EXPECT_TRUE(band->Objects().empty());
  // Deleting the band takes it out of its parent's list; the memo, already moved to the page, is
  // not deleted with it.
  delete band;
  EXPECT_EQ(page_->Objects(), (std::vector<TfrxComponent*>{memo}));
  // Clear drops the page's children but keeps the page itself in the report.
  page_->Clear();
  EXPECT_EQ(report_.AllObjects(), (std::vector<TfrxComponent*>{page_}));
}

TEST_F(frxClassTest, NamesAreUniqueInTheReport) {
  auto* m1 = new TfrxCustomMemoView(page_);
  m1->SetName("CustomMemo1");
  (new TfrxCustomMemoView(page_))->SetName("custommemo3");
  auto* fresh = new TfrxCustomMemoView(page_);
  // With CustomMemo1 and custommemo3 taken, case ignored, the lowest free number after the base
  // name is 2.
  fresh->AssignUniqueName();
  EXPECT_EQ(fresh->Name(), "CustomMemo2");
  EXPECT_EQ(fresh->BaseName(), "CustomMemo");
  // TfrxCustomMemoView gives the base CustomMemo, while TfrxDialogControl gives Dialog.
  EXPECT_EQ(TfrxDialogControl(nullptr).BaseName(), "Dialog");
  auto* another = new TTestView(page_);
  try {
    // A name held by another object, in any case, throws with the prDupl resource text and leaves
    // this object's name empty.
    another->SetName("CUSTOMMEMO1");
    FAIL() << "a duplicate name was taken";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, frxResources()->Lookup("prDupl"));
  }
  EXPECT_EQ(another->Name(), "");
  // Taking its own name again, even in another case, is not a duplicate.
  m1->SetName("CustomMemo1");  // its own name again
  m1->SetName("CUSTOMMEMO1");
  EXPECT_EQ(m1->Name(), "CUSTOMMEMO1");
}

// A report of 4,000 text objects read and taken apart: no object hears of
// the others coming and going (passing each notice on to every object made
// both take time in the square of the objects), while an object still hears
// of the removal of one it refers to, and every object of a component of
// the form going.
TEST_F(frxClassTest, ObjectsHearOnlyOfWhatConcernsThem) {
  auto* band = new TTestBand(page_);
  band->SetName("Band1");
  // The counter tallies the notices it receives; it must see none while the other 4,000 objects
  // are made, read and freed.
  auto* counter = new TNoticeCounter(band);
  counter->SetName("Counter");
  std::vector<TfrxMemoView*> memos;
  for (int i = 1; i <= 4000; ++i) {
    memos.push_back(new TfrxMemoView(band));
    memos.back()->SetName("Memo" + std::to_string(i));
  }
  // The one cross-reference: Memo1 flows into Memo2, so Memo1 must still hear when Memo2 goes.
  memos[0]->SetFlowTo(memos[1]);
  TMemoryStream stream;
  report_.SaveToStream(stream);

  TfrxReport copy(nullptr);
  stream.SetPosition(0);
  copy.LoadFromStream(stream);
  // The counter in the copy received no notices during the whole load.
  auto* copied = dynamic_cast<TNoticeCounter*>(copy.FindObject("Counter"));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Notices, 0);
  auto* flowing = dynamic_cast<TfrxMemoView*>(copy.FindObject("Memo1"));
  ASSERT_NE(flowing, nullptr);
  EXPECT_EQ(flowing->FlowTo(), copy.FindObject("Memo2"));
  // Freeing the target clears the reference held by Memo1 in the copy.
  copy.FindObject("Memo2")->Free();
  EXPECT_EQ(flowing->FlowTo(), nullptr);

  // Reset, so only the teardown below is counted.
  counter->Notices = 0;
  // i runs from 3999 down to 1, so Memo4000 to Memo2 are freed and Memo1 stays.
  for (size_t i = memos.size(); i-- > 1;) memos[i]->Free();
  EXPECT_EQ(memos[0]->FlowTo(), nullptr);
  EXPECT_EQ(counter->Notices, 0);
  EXPECT_EQ(report_.FindComponent("Memo4000"), nullptr);
  // The component lookup also ignores case, and no longer finds freed objects.
  EXPECT_EQ(report_.FindComponent("memo1"), memos[0]);

  TComponent form(nullptr);
  // The report becomes a component of the form; ScopeExit takes it out again, so destroying form
  // does not free the fixture's report.
  form.InsertComponent(&report_);
  ScopeExit leave([&] { form.RemoveComponent(&report_); });
  (new TComponent(&form))->Free();
  EXPECT_EQ(counter->Notices, 0);  // nor of the host form's components
}

TEST_F(frxClassTest, RestrictionsHoldOnlyForDesignerMadeObjects) {
  auto* plain = new TTestView(page_);
  plain->Restrictions = TfrxRestrictions{rfDontMove, rfDontSize};
  // An object not made for the designer ignores rfDontMove and rfDontSize: all four values are
  // taken.
  plain->SetBounds(10, 20, 30, 40);
  EXPECT_DOUBLE_EQ(plain->Left(), 10);
  EXPECT_DOUBLE_EQ(plain->Width(), 30);
  // CreateForDesign makes an object of the given class under the given parent with the designing
  // flag set.
  auto* design = static_cast<TTestView*>(TfrxComponent::CreateForDesign(TTestView::StaticClass(), page_));
  EXPECT_TRUE(design->IsDesigning());
  EXPECT_EQ(design->Parent(), page_);
  design->SetBounds(1, 2, 3, 4);
  design->Restrictions = TfrxRestrictions{rfDontMove};
  // rfDontMove keeps left 1 and top 2 but lets the size change to 30 by 40.
  design->SetBounds(10, 20, 30, 40);
  EXPECT_DOUBLE_EQ(design->Left(), 1);
  EXPECT_DOUBLE_EQ(design->Top(), 2);
  EXPECT_DOUBLE_EQ(design->Width(), 30);
  design->Restrictions = TfrxRestrictions{rfDontSize};
  // rfDontSize lets it move to (10, 20) but keeps the 30 by 40 size.
  design->SetBounds(10, 20, 50, 60);
  EXPECT_DOUBLE_EQ(design->Left(), 10);
  EXPECT_DOUBLE_EQ(design->Height(), 40);
  EXPECT_FALSE((new TTestView(page_))->IsDesigning());
}

TEST_F(frxClassTest, FontsFollowTheParent) {
  auto* band = new TTestBand(page_);
  auto* memo = new TTestMemo(band);
  // With no font set anywhere, objects start with Arial, size 10, colour 0.
  EXPECT_EQ(memo->Font()->GetName(), "Arial");
  EXPECT_EQ(memo->Font()->GetSize(), 10);
  EXPECT_EQ(memo->Font()->GetColor(), 0);
  page_->Font()->SetName("Verdana");
  // Setting a page's own font turns its ParentFont off; the band and memo still follow and take
  // Verdana.
  EXPECT_FALSE(page_->ParentFont());
  EXPECT_EQ(band->Font()->GetName(), "Verdana");
  EXPECT_EQ(memo->Font()->GetName(), "Verdana");
  EXPECT_TRUE(memo->ParentFont());
  memo->Font()->SetSize(14);
  // Changing any part of the memo's own font stops it following, so the later Tahoma reaches the
  // band only.
  EXPECT_FALSE(memo->ParentFont());
  page_->Font()->SetName("Tahoma");
  EXPECT_EQ(band->Font()->GetName(), "Tahoma");
  EXPECT_EQ(memo->Font()->GetName(), "Verdana");
  // Moved under a new parent, a following object takes its font.
  auto* other = new TTestPage(&report_);
  other->Font()->SetName("Courier New");
  // A band that follows its parent takes the new parent's font on SetParent.
  band->SetParent(other);
  EXPECT_EQ(band->Font()->GetName(), "Courier New");
  // Turning ParentFont back on takes the current parent's font at once.
  memo->SetParentFont(true);
  EXPECT_EQ(memo->Font()->GetName(), "Courier New");
}

TEST_F(frxClassTest, PositionsAddUpToADialogPage) {
  page_->SetBounds(100, 50, 500, 300);
  auto* band = new TTestBand(page_);
  band->SetBounds(0, 20, 500, 40);
  auto* memo = new TTestMemo(band);
  memo->SetBounds(5, 6, 7, 8);
  // Absolute positions add each parent's offset: left 100 + 0 + 5 = 105, top 50 + 20 + 6 = 76.
  EXPECT_DOUBLE_EQ(memo->AbsLeft(), 105);
  EXPECT_DOUBLE_EQ(memo->AbsTop(), 76);
  auto bounds = memo->AbsoluteBounds();
  // Right and bottom add the size: 105 + 7 = 112, 76 + 8 = 84.
  EXPECT_DOUBLE_EQ(bounds.Right, 112);
  EXPECT_DOUBLE_EQ(bounds.Bottom, 84);
  auto* dialog = new TfrxDialogPage(&report_);
  dialog->SetBounds(200, 300, 400, 400);
  auto* control = new TTestMemo(dialog);
  control->SetBounds(10, 20, 30, 40);
  // The dialog page's own position at (200, 300) is not added; the control's absolute position is
  // its own.
  EXPECT_DOUBLE_EQ(control->AbsTop(), 20);
  EXPECT_DOUBLE_EQ(control->AbsLeft(), 10);
  // RememberState and RestoreState bring back bounds changed in between.
  memo->RememberState();
  memo->SetBounds(0, 0, 0, 0);
  memo->RestoreState();
  EXPECT_DOUBLE_EQ(memo->Width(), 7);
  auto* component = new TfrxDialogComponent(dialog);
  // A new dialog component starts at left -10000.
  EXPECT_DOUBLE_EQ(component->Left(), -10000);
}

TEST_F(frxClassTest, ChangedAttributesListOnlyWhatDiffers) {
  auto* band = new TTestBand(page_);
  auto* ref = new TTestMemo(band);
  auto* memo = new TTestMemo(band);
  // A text object always gives its text ("u").
  EXPECT_EQ(memo->ChangedAttributes(ref), " u=\"\"");
  // Height 0.00001 differs from 0 but is not listed; top 0 matches ref.
  memo->SetBounds(1.5, 0, 10, 0.00001);
  EXPECT_EQ(memo->ChangedAttributes(ref), " l=\"1.5\" w=\"10\" u=\"\"");
  memo->AutoWidth = true;
  // With AutoWidth set the width is dropped and AutoWidth listed instead; left stays.
  EXPECT_EQ(memo->ChangedAttributes(ref), " l=\"1.5\" AutoWidth=\"True\" u=\"\"");
  // An aligned view's position follows its alignment: only the alignment.
  memo->Align = baLeft;
  // With an alignment set, left is dropped too.
  EXPECT_EQ(memo->ChangedAttributes(ref), " Align=\"baLeft\" AutoWidth=\"True\" u=\"\"");
  // A band always gives its top.
  auto* band2 = new TTestBand(page_);
  // band2 matches band in every value yet still lists t.
  EXPECT_EQ(band2->ChangedAttributes(band), " t=\"0\"");
  // Font parts only for an object's own font, each only when it differs.
  TTestMemo* text = new TTestMemo(band);
  text->SetVisible(false);
  text->Tag = 5;
  // Non-positional properties use their full names and values.
  EXPECT_EQ(text->ChangedAttributes(ref), " Visible=\"False\" Tag=\"5\" u=\"\"");
  text->Font()->SetStyle(TFontStyles{fsBold, fsUnderline});
  text->Font()->SetColor(255);
  // Bold plus underline is written as the set's bit value, 1 + 4 = 5, and any own font change also
  // lists ParentFont False.
  EXPECT_EQ(text->ChangedAttributes(ref),
            " Visible=\"False\" Font.Color=\"255\" Font.Style=\"5\" ParentFont=\"False\" Tag=\"5\" u=\"\"");
  text->Font()->SetName("A&B");
  // The ampersand is written as the character reference &#38;.
  EXPECT_NE(text->ChangedAttributes(ref).find(" Font.Name=\"A&#38;B\""), std::string::npos);
  // The whole attribute text, then the differences.
  auto* plain = new TTestMemo(band);
  plain->SetBounds(1, 2, 3, 4);
  plain->SetText(u"hi");
  // Without a reference only the long attribute names are given.
  EXPECT_EQ(plain->FullAttributes(), "Left=\"1\" Top=\"2\" Width=\"3\" Height=\"4\" Text=\"hi\"");
  // With a reference, the changed short attributes follow the full list after a space.
  EXPECT_EQ(plain->FullAttributes(ref), "Left=\"1\" Top=\"2\" Width=\"3\" Height=\"4\" Text=\"hi\"  l=\"1\" t=\"2\" w=\"3\" h=\"4\" u=\"hi\"");
}

TEST_F(frxClassTest, SaveAndLoadKeepTheReceiversName) {
  auto* memo = new TTestMemo(page_);
  memo->SetName("Memo1");
  memo->SetBounds(3, 4, 5, 6);
  memo->SetText(u"text");
  TMemoryStream stream;
  // Saving does not alter the name.
  memo->SaveToStream(stream);
  EXPECT_EQ(memo->Name(), "Memo1");
  auto* other = new TTestMemo(page_);
  other->SetName("Other");
  stream.SetPosition(0);
  // Loading into another object takes the saved values but keeps its own name, Other.
  other->LoadFromStream(stream);
  EXPECT_EQ(other->Name(), "Other");
  EXPECT_DOUBLE_EQ(other->Width(), 5);
  EXPECT_EQ(other->Text(), u"text");
  // No serializer is left on the report after the load.
  EXPECT_EQ(report_.CurrentSerializer, nullptr);

  // Assign copies without children; CloneFrom with them.
  auto* band = new TTestBand(page_);
  band->SetBounds(0, 10, 100, 20);
  (new TTestMemo(band))->SetBounds(1, 1, 1, 1);
  auto* copy = new TTestBand(page_);
  // Assign copies the band's own values, such as top 10, but not its child memo.
  copy->Assign(band);
  EXPECT_DOUBLE_EQ(copy->Top(), 10);
  EXPECT_TRUE(copy->Objects().empty());
  // CloneFrom brings the child along, giving one object.
  copy->CloneFrom(band);
  EXPECT_EQ(copy->Objects().size(), 1u);
  // Both write the source's values at their defaults too: the receiver's
  // other values do not survive.
  for (bool clone : {false, true}) {
    // Non-default values on the receiver show whether they are overwritten.
    copy->Vertical = true;
    copy->OnBeforePrint = "Before";
    if (clone)
      copy->CloneFrom(band);
    else
      copy->Assign(band);
    EXPECT_FALSE(copy->Vertical) << clone;
    EXPECT_EQ(copy->OnBeforePrint, "") << clone;
  }

  // Errors of the read reach the report; the name comes back after a failure.
  TStringStream bad("<?xml version=\"1.0\"?><TTestMemo Width=\"x\"/>");
  // Width "x" cannot be read as a number: the load goes on without throwing, and one error lands
  // in the report's list.
  other->LoadFromStream(bad);
  EXPECT_EQ(report_.Errors()->Count(), 1);
  TStringStream broken("no xml here");
  // Text that is not XML throws; the name and the serializer slot are put back even so.
  EXPECT_THROW(other->LoadFromStream(broken), Exception);
  EXPECT_EQ(other->Name(), "Other");
  EXPECT_EQ(report_.CurrentSerializer, nullptr);
}

TEST_F(frxClassTest, ArrangeByAlignOrdersByPositionNumerically) {
  auto* band = new TTestBand(page_);
  // The band is 3,000,000 wide, so left positions in the millions still fit and are ordered by
  // number.
  band->SetBounds(0, 0, 3000000, 50);
  // Left-aligned views pack from the left in the order of their positions;
  // -20 comes before -5 and 2000000 after 10000000 would not.
  auto make = [band](double left, double width, TfrxAlign align) {
    auto* v = new TTestView(band);
    v->SetBounds(left, 0, width, 10);
    v->Align = align;
    return v;
  };
  auto* a = make(10000000, 7, baLeft);
  auto* b = make(-5, 3, baLeft);
  auto* c = make(-20, 2, baLeft);
  auto* d = make(2000000, 5, baLeft);
  auto* e = make(2000000, 4, baLeft);  // same position: keeps its order after d
  // below sits at top 30, in another row, so it packs from 0 apart from the others.
  auto* below = make(0, 1000, baLeft);
  below->SetTop(30);
  auto* right = make(20000000, 100, baRight);
  band->ArrangeByAlign();
  // Packed in left order -20, -5, 2000000, 2000000, 10000000: c at 0, b at 0 + 2, d at 2 + 3, e at
  // 5 + 5, a at 10 + 4.
  EXPECT_DOUBLE_EQ(c->Left(), 0);
  EXPECT_DOUBLE_EQ(b->Left(), 2);
  EXPECT_DOUBLE_EQ(d->Left(), 5);
  EXPECT_DOUBLE_EQ(e->Left(), 10);
  EXPECT_DOUBLE_EQ(a->Left(), 14);
  EXPECT_DOUBLE_EQ(below->Left(), 0);
  // A right-aligned view goes against the right edge: 3000000 - 100.
  EXPECT_DOUBLE_EQ(right->Left(), 3000000 - 100);
  auto* center = make(0, 100, baCenter);
  auto* bottom = make(0, 100, baBottom);
  auto* fill = make(7, 7, baClient);
  auto* width = make(20, 5, baWidth);
  width->SetTop(30);
  band->ArrangeByAlign();
  EXPECT_DOUBLE_EQ(center->Left(), (3000000 - 100) / 2.0);
  // A bottom-aligned view of height 10 in a band 50 high sits at 50 - 10 = 40.
  EXPECT_DOUBLE_EQ(bottom->Top(), 40);
  // A client view fills the whole band, 3000000 by 50.
  EXPECT_DOUBLE_EQ(fill->Width(), 3000000);
  EXPECT_DOUBLE_EQ(fill->Height(), 50);
  // A width view fills from its left neighbour to the parent's right edge.
  EXPECT_DOUBLE_EQ(width->Left(), 1000);
  // Its left neighbour in the row at top 30 is below, ending at 0 + 1000, so it spans 1000 to
  // 3000000.
  EXPECT_DOUBLE_EQ(width->Width(), 3000000 - 1000);
}

TEST_F(frxClassTest, DialogControlWrapsAndRendersItsControl) {
  auto* dialog = new TfrxDialogPage(&report_);
  auto* control = new TTestButtonControl(dialog);
  control->SetBounds(10.4, 20.6, 60, 24);
  TControl* button = control->Control();
  // The wrapped control takes rounded bounds: 10.4 gives 10, 20.6 gives 21.
  EXPECT_EQ(button->Left(), 10);
  EXPECT_EQ(button->Top(), 21);
  EXPECT_EQ(button->Width(), 60);
  // On a dialog page the control sits on the page's window.
  EXPECT_EQ(button->Parent(), dialog->DialogForm());
  control->SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
  control->SetVisible(false);
  EXPECT_FALSE(button->Visible());
  control->SetVisible(true);
  control->SetEnabled(true);
  // The caption follows the name while it shows the name.
  button->SetText("");
  control->SetName("Button1");
  // From an empty caption the control takes the name, and a caption equal to the old name follows
  // each rename; "Go" does not.
  EXPECT_EQ(button->GetText(), "Button1");
  control->SetName("Button2");
  EXPECT_EQ(button->GetText(), "Button2");
  button->SetText("Go");
  control->SetName("Button3");
  EXPECT_EQ(button->GetText(), "Go");
  control->Font()->SetName("Verdana");
  // The object's font reaches the wrapped control.
  EXPECT_EQ(button->Font()->GetName(), "Verdana");

  TBitmap target;
  target.SetSize(100, 60);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(TRect{0, 0, 100, 60});
  control->Render(target.Canvas(), 1, 1, 0, 0);
  // The button face lands at the object's position, nothing outside it.
  EXPECT_EQ(target.Canvas()->Pixels(5, 5), clWhite);
  // (40, 32) lies inside the button, 10 to 70 by 21 to 45; (75, 32) lies just right of it.
  EXPECT_NE(target.Canvas()->Pixels(40, 32), clWhite);
  EXPECT_EQ(target.Canvas()->Pixels(75, 32), clWhite);
  delete control;
  // Deleting the object leaves no control on the dialog host form.
  EXPECT_EQ(frxDialogHostForm()->ControlCount(), 0);
}

}  // namespace
