// The MRU edit on a shown form, driven with typed text, Enter, list picks
// and button clicks: the history's order after commits, its letter case, its
// trimming, the ellipsis button and its event, Enter over an item of the
// open list, and a read-only edit. Our renderer, headless.
#include "suite/editors/cxMRUEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/TypInfo.h"
#include "suite/editors/cxEditRepository.h"
#include "tests/suite/editors/EditorOnFormFixture.h"

namespace {

TcxMRUEditProperties* Props(TcxMRUEdit* e) { return static_cast<TcxMRUEditProperties*>(e->GetProperties()); }

std::string Items(TcxMRUEdit* e) {
  std::string s;
  TStrings* items = Props(e)->LookupItems();
  for (Integer i = 0; i < items->Count(); ++i) s += (i ? "," : "") + items->Strings(i);
  return s;
}

class MRUEdit : public EditorOnForm<TcxMRUEdit> {
 protected:
  void Commit(const std::string& text) {
    Focus(edit);
    edit->SetSelection(0, static_cast<Integer>(edit->GetText().size()));
    if (text.empty())
      Press(win::VK_DELETE);
    else
      Type(text);
    Press(win::VK_RETURN);
  }
  win::POINT ButtonCentre(Integer index) {
    for (Integer i = 0; i < edit->EditViewInfo()->ButtonCount(); ++i) {
      TcxEditButtonViewInfo* b = edit->EditViewInfo()->Button(i);
      if (b->ButtonIndex != index) continue;
      const TPoint p = edit->ClientToScreen({(b->Bounds.Left + b->Bounds.Right) / 2, (b->Bounds.Top + b->Bounds.Bottom) / 2});
      return {p.X, p.Y};
    }
    ADD_FAILURE() << "no button " << index;
    return {};
  }
  std::vector<TObject*> clicks;

 public:
  void Ellipsis(TObject* Sender) { clicks.push_back(Sender); }
};

TEST_F(MRUEdit, CommittedTextsMoveToTheTopAndTheListIsCut) {
  EXPECT_EQ(GetClass("TcxEditRepositoryMRUItem"), TcxEditRepositoryMRUItem::StaticClass());
  EXPECT_NE(GetRegisteredEditProperties()->IndexOfClass(TcxMRUEditProperties::StaticClass()), -1);
  struct Step {
    const char* commit;
    const char* history;
  };
  const Step steps[] = {
      {"d", "d,a,b"},  // inserted, the last one dropped
      {"b", "b,d,a"},  // moved up
      {"", "b,d,a"},   // an empty text changes nothing
      {"b", "b,d,a"},  // already first
      {"A", "a,b,d"},  // matched ignoring case, kept as stored
  };
  Props(edit)->LookupItems()->SetText("a\nb\nc");
  Props(edit)->SetMaxItemCount(3);
  for (const Step& s : steps) {
    Commit(s.commit);
    EXPECT_EQ(Items(edit), s.history) << "after committing '" << s.commit << "'";
  }
  // Leaving the edit commits as well (the focus selected the whole text).
  Focus(edit);
  Type("e");
  Focus(other);
  EXPECT_EQ(Items(edit), "e,a,b");
}

TEST_F(MRUEdit, MaxItemCountTrimsAtOnceAndNeverGoesNegative) {
  Props(edit)->LookupItems()->SetText("1\n2\n3\n4\n5");
  Props(edit)->SetMaxItemCount(2);
  EXPECT_EQ(Items(edit), "1,2");
  Props(edit)->SetMaxItemCount(-4);
  EXPECT_EQ(Props(edit)->MaxItemCount(), 0);
  Commit("6");
  Commit("7");
  EXPECT_EQ(Items(edit), "7,6,1,2") << "0: no limit";
}

TEST_F(MRUEdit, TheEllipsisButtonRaisesItsEventAndCanBeHidden) {
  TcxMRUEditProperties* p = Props(edit);
  ASSERT_EQ(p->Buttons()->Count(), 2);
  EXPECT_EQ(p->Buttons()->Items(0)->Kind(), bkDown);
  EXPECT_EQ(p->Buttons()->Items(1)->Kind(), bkEllipsis);
  EXPECT_TRUE(p->Buttons()->Items(1)->Default());
  EXPECT_EQ(edit->EditViewInfo()->ButtonCount(), 2);

  p->OnButtonClick = TNotifyEvent(this, &MRUEdit::Ellipsis);
  win::InjectClick(ButtonCentre(1));
  Pump();
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], edit);
  // A linked item's handler runs after the own one.
  TcxEditRepository repository(nullptr);
  auto* item = new TcxEditRepositoryMRUItem(&repository);
  item->KindProperties()->OnButtonClick = TNotifyEvent(this, &MRUEdit::Ellipsis);
  edit->SetRepositoryItem(item);
  win::InjectClick(ButtonCentre(1));
  Pump();
  EXPECT_EQ(clicks.size(), 3u);
  edit->SetRepositoryItem(nullptr);
  p->OnButtonClick = TNotifyEvent(this, &MRUEdit::Ellipsis);
  // The drop-down button opens the list and raises nothing.
  p->LookupItems()->SetText("x");
  win::InjectClick(ButtonCentre(0));
  Pump();
  EXPECT_EQ(clicks.size(), 3u);
  EXPECT_TRUE(edit->IsPopupShown());
  Press(win::VK_ESCAPE);

  p->SetShowEllipsis(false);
  EXPECT_EQ(edit->EditViewInfo()->ButtonCount(), 1);
  EXPECT_EQ(p->Buttons()->Items(0)->Kind(), bkDown);
  // The glyph goes on the one button that is left.
  TBitmap glyph;
  glyph.SetSize(8, 8);
  p->SetButtonGlyph(&glyph);
  EXPECT_EQ(p->Buttons()->Items(0)->Kind(), bkGlyph);
  p->SetShowEllipsis(true);
  EXPECT_EQ(p->Buttons()->Items(0)->Kind(), bkDown);
  EXPECT_EQ(p->Buttons()->Items(1)->Kind(), bkGlyph);
}

TEST_F(MRUEdit, EnterOverAListItemPicksItWithoutAddingTheTypedText) {
  Props(edit)->LookupItems()->SetText("alpha\nbeta\ngamma");
  Focus(edit);
  Type("zz");
  edit->SetDroppedDown(true);
  Pump();
  ASSERT_TRUE(edit->IsPopupShown());
  Press(win::VK_DOWN);
  Press(win::VK_DOWN);
  const Integer selected = edit->LookupData()->ItemIndex();
  ASSERT_GT(selected, 0);
  const std::string picked = Props(edit)->LookupItems()->Strings(selected);
  Press(win::VK_RETURN);
  EXPECT_FALSE(edit->IsPopupShown());
  EXPECT_EQ(edit->GetText(), picked);
  EXPECT_EQ(Items(edit).substr(0, picked.size() + 1), picked + ",");
  EXPECT_EQ(Props(edit)->LookupItems()->Count(), 3) << Items(edit);
}

TEST_F(MRUEdit, AReadOnlyEditKeepsItsHistory) {
  Props(edit)->LookupItems()->SetText("a\nb");
  Props(edit)->SetReadOnly(true);
  edit->SetText("b");
  Focus(edit);
  Press(win::VK_RETURN);
  edit->AddItem("c");
  EXPECT_EQ(Items(edit), "a,b");
}

TEST(MRUEditProperties, CopyAndRepositoryHistory) {
  InitializeEditors();
  TcxMRUEditProperties a(nullptr), b(nullptr);
  a.SetMaxItemCount(4);
  a.SetShowEllipsis(false);
  a.LookupItems()->SetText("x\ny");
  b.Assign(&a);
  EXPECT_EQ(b.MaxItemCount(), 4);
  EXPECT_FALSE(b.ShowEllipsis());
  EXPECT_FALSE(b.Buttons()->Items(1)->Visible());
  // The history goes along to MRU settings only.
  TcxMRUEditProperties c(nullptr);
  a.CopyExtraDataTo(&c);
  EXPECT_EQ(c.LookupItems()->Count(), 2);
}

}  // namespace
