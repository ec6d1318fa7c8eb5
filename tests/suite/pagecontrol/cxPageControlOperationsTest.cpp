// Random sequences of page operations on a page control against a model
// written here (the list of pages, each page's tab visibility and enabled
// state, and the active page): pages added, deleted and moved, tabs hidden and
// shown, pages activated in code and by clicks on their tabs, tabs selected
// by TabIndex, by SelectNextPage and by Ctrl+Tab and Ctrl+Shift+Tab, pages
// disabled and enabled, a page set to its own PageIndex, and multi-line, tab
// position and width changes that scroll tabs out of view; sometimes
// OnPageChanging refuses. After every step the
// control must equal the model, TabIndex must name the active page's tab (-1
// exactly while that tab is hidden), the active page must be shown and the
// others hidden, and the tabs must follow the page order. A failure prints
// the seed and the steps (tests/support/RandomRun.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/win/Input.h"
#include "suite/pagecontrol/cxPageControl.h"
#include "suite/pagecontrol/cxTabs.h"
#include "tests/suite/pagecontrol/PageControlFixture.h"
#include "tests/support/RandomRun.h"

using random_run::ForEachSeed;
using random_run::TStepLog;

namespace {

struct TModelPage {
  TcxTabSheet* Page = nullptr;
  bool TabVisible = true;
  bool Enabled = true;
};

class PageControlOperationsTest : public FormTest {
 public:
  void RunSeed(unsigned ASeed, int ASteps) {
    rng_.seed(ASeed);
    log_ = TStepLog{ASeed, {}};
    model_.clear();
    active_ = nullptr;
    allowChange_ = true;
    nextName_ = 0;
    pc_ = new TcxPageControl(form.get());
    pc_->SetParent(form.get());
    pc_->SetBounds(10, 10, 90 + Random(250), 150);
    pc_->OnPageChanging = TcxPageChangingEvent(this, &PageControlOperationsTest::PageChanging);
    form->Show();
    Pump();
    for (Integer n = Random(5); n > 0; --n) AddPage(true);
    for (int step = 0; step < ASteps; ++step) {
      Step();
      if (testing::Test::HasFatalFailure()) break;
    }
    for (const TModelPage& p : model_) delete p.Page;
    delete pc_;
    pc_ = nullptr;
  }

 private:
  Integer Random(Integer n) {
    return n > 0 ? static_cast<Integer>(rng_() % static_cast<unsigned>(n)) : 0;
  }
  Integer Count() const { return static_cast<Integer>(model_.size()); }
  Integer IndexOf(TcxTabSheet* APage) const {
    for (Integer i = 0; i < Count(); ++i)
      if (model_[i].Page == APage) return i;
    return -1;
  }
  std::string Name(TcxTabSheet* APage) const {
    return APage ? APage->Caption() : std::string("nil");
  }
  void PageChanging(TObject*, TcxTabSheet*, bool& AllowChange) { AllowChange = allowChange_; }

  // The page FindNextPage gives: stepping round from a page, skipping, with
  // AVisibleOnly, pages whose tab is hidden or that are disabled; the page
  // itself when no other qualifies; from no page the first or the last.
  TcxTabSheet* NextPage(TcxTabSheet* AFrom, bool AForward, bool AVisibleOnly) const {
    if (model_.empty()) return nullptr;
    const Integer start = IndexOf(AFrom);
    if (start == -1) return model_[AForward ? 0 : Count() - 1].Page;
    Integer i = start;
    do {
      i = AForward ? (i + 1) % Count() : (i + Count() - 1) % Count();
      if (!AVisibleOnly || (model_[i].TabVisible && model_[i].Enabled)) return model_[i].Page;
    } while (i != start);
    return model_[start].Page;
  }

  // The page Ctrl+Tab (Ctrl+Shift+Tab) goes to: from the active page as
  // FindNextPage steps; with none, the first (last) shown tab of an enabled
  // page; nil when the key moves nothing.
  TcxTabSheet* TabKeyPage(bool AForward) const {
    std::vector<Integer> shown;
    for (Integer i = 0; i < Count(); ++i)
      if (model_[i].TabVisible) shown.push_back(i);
    if (shown.empty()) return nullptr;
    if (active_) return NextPage(active_, AForward, true);
    if (!AForward) std::reverse(shown.begin(), shown.end());
    for (Integer i : shown)
      if (model_[i].Enabled) return model_[i].Page;
    return nullptr;
  }

  void AddPage(bool ATabVisible) {
    auto* page = new TcxTabSheet(form.get());
    page->SetCaption("P" + std::to_string(nextName_++));
    if (!ATabVisible) page->SetTabVisible(false);
    page->SetPageControl(pc_);
    model_.push_back({page, ATabVisible, true});
    if (!active_) active_ = page;
  }

  void Step() {
    const int operation = static_cast<int>(Random(16));
    std::string what = "op " + std::to_string(operation);
    TcxTabSheet* const before = active_;
    // The page that must be active after a change that OnPageChanging may
    // refuse; a refusal leaves the one before.
    TcxTabSheet* expected = active_;
    bool refusable = false;
    std::string fault;
    try {
      switch (operation) {
        case 0: {
          const bool visible = Random(4) != 0;
          what += std::string(" add a page") + (visible ? "" : " with its tab hidden");
          AddPage(visible);
          expected = active_;
          refusable = true;
          break;
        }
        case 1: {
          if (model_.empty()) break;
          const Integer i = Random(Count());
          TcxTabSheet* page = model_[i].Page;
          what += " delete " + Name(page);
          TcxTabSheet* next = NextPage(page, true, true);
          if (next == page) next = nullptr;
          model_.erase(model_.begin() + i);
          delete page;
          expected = next;
          // Only a change away from a page that stays can be refused.
          refusable = before != page;
          break;
        }
        case 2: {
          if (model_.empty()) break;
          const Integer i = Random(Count());
          const Integer to = Random(Count() + 2) - 1;
          TcxTabSheet* page = model_[i].Page;
          what += " move " + Name(page) + " to " + std::to_string(to);
          if (to < 0 || to >= Count()) {
            bool raised = false;
            try {
              page->SetPageIndex(to);
            } catch (const EListError&) {
              raised = true;
            }
            if (!raised) fault = "a bad PageIndex did not raise";
            break;
          }
          const TModelPage moved = model_[i];
          model_.erase(model_.begin() + i);
          model_.insert(model_.begin() + to, moved);
          page->SetPageIndex(to);
          // The moved page is selected when its tab can be, also when it
          // stays where it was.
          if (moved.TabVisible) {
            expected = page;
            refusable = true;
          }
          break;
        }
        case 3: {
          if (model_.empty()) break;
          const Integer i = Random(Count());
          TModelPage& m = model_[i];
          const bool visible = !m.TabVisible;
          what += std::string(visible ? " show" : " hide") + " the tab of " + Name(m.Page);
          m.TabVisible = visible;
          if (!visible && m.Page == active_) {
            // The selection goes to the next visible tab, else the last one
            // before; with none the page stays active without a tab.
            for (Integer k = i + 1; k < Count() && expected == active_; ++k)
              if (model_[k].TabVisible) expected = model_[k].Page;
            for (Integer k = i - 1; k >= 0 && expected == active_; --k)
              if (model_[k].TabVisible) expected = model_[k].Page;
            refusable = true;
          }
          m.Page->SetTabVisible(visible);
          break;
        }
        case 4: {
          const Integer i = Random(Count() + 1) - 1;
          TcxTabSheet* page = i < 0 ? nullptr : model_[i].Page;
          what += " activate " + Name(page);
          expected = page;
          refusable = true;
          pc_->SetActivePage(page);
          break;
        }
        case 5: {
          const Integer v = Random(Count() + 3) - 2;
          what += " TabIndex " + std::to_string(v);
          // A hidden tab or -1 selects nothing while the active page shows
          // its tab; a tab outside the list does nothing.
          if (v >= 0 && v < Count() && model_[v].TabVisible) {
            expected = model_[v].Page;
            refusable = true;
          }
          pc_->SetTabIndex(v);
          break;
        }
        case 6: {
          if (model_.empty()) break;
          const Integer i = Random(Count());
          TcxTab* tab = pc_->Tabs()->GetTab(i);
          if (!tab->IsShown()) break;
          // A point of the tab that no navigator button covers.
          const TRect r = tab->VisibleRect();
          const Integer x = r.Left + 2, y = (r.Top + r.Bottom) / 2;
          TcxPCNavigatorButton button;
          if (pc_->TabAtPoint(x, y) != tab->VisibleIndex() ||
              pc_->Painter()->NavigatorButtonAt(x, y, button))
            break;
          what += " click the tab of " + Name(model_[i].Page);
          if (model_[i].Enabled) {
            expected = model_[i].Page;
            refusable = true;
          }
          const TPoint p = pc_->ClientToScreen({x, y});
          win::InjectClick({p.X, p.Y});
          Pump();
          break;
        }
        case 7: {
          const bool forward = Random(2) == 0, visibleOnly = Random(2) == 0;
          what += std::string(" select the ") + (forward ? "next" : "previous") + " page" +
                  (visibleOnly ? " with a tab" : "");
          TcxTabSheet* page = NextPage(active_, forward, visibleOnly);
          if (page && page != active_) {
            expected = page;
            refusable = true;
          }
          pc_->SelectNextPage(forward, visibleOnly);
          break;
        }
        case 8: {
          if (model_.empty()) break;
          TModelPage& m = model_[Random(Count())];
          m.Enabled = !m.Enabled;
          what += std::string(m.Enabled ? " enable " : " disable ") + Name(m.Page);
          m.Page->SetEnabled(m.Enabled);
          break;
        }
        case 9:
          what += pc_->MultiLine() ? " single line" : " multi-line";
          pc_->SetMultiLine(!pc_->MultiLine());
          break;
        case 10: {
          const auto position = static_cast<TcxTabPosition>(Random(4));
          what += " tab position " + std::to_string(position);
          pc_->SetTabPosition(position);
          break;
        }
        case 11: {
          const Integer width = 40 + Random(320);
          what += " width " + std::to_string(width);
          pc_->SetBounds(pc_->Left(), pc_->Top(), width, pc_->Height());
          break;
        }
        case 12: {
          const bool forward = Random(2) == 0;
          what += std::string(" scroll the tabs ") + (forward ? "on" : "back");
          pc_->ScrollTabs(forward ? nbBottomRight : nbTopLeft);
          break;
        }
        case 13:
          allowChange_ = Random(3) != 0;
          what += allowChange_ ? " changes allowed" : " changes refused";
          break;
        case 14: {
          const bool shift = Random(2) == 0;
          what += shift ? " Ctrl+Shift+Tab" : " Ctrl+Tab";
          pc_->SetFocus();
          Pump();
          if (!pc_->Focused()) {
            fault = "the page control took no focus";
            break;
          }
          const bool forward = pc_->ScreenDirection(shift ? -1 : 1) == 1;
          TcxTabSheet* page = TabKeyPage(forward);
          if (page && page != active_) {
            expected = page;
            refusable = true;
          }
          win::InjectKeyPress(win::VK_TAB, shift, true, false);
          Pump();
          break;
        }
        case 15: {
          // A page set to the place it has.
          if (model_.empty()) break;
          const Integer i = Random(Count());
          TcxTabSheet* page = model_[i].Page;
          what += " PageIndex of " + Name(page) + " to its own " + std::to_string(i);
          if (model_[i].TabVisible) {
            expected = page;
            refusable = true;
          }
          page->SetPageIndex(i);
          break;
        }
      }
    } catch (const Exception& e) {
      fault = "raised " + e.Message;
    }
    Pump();
    log_.Steps.push_back(what);
    // A refused change leaves the page that was active, when it is still there.
    TcxTabSheet* actual = pc_->ActivePage();
    if (actual == expected ||
        (refusable && !allowChange_ && actual == before && (!before || IndexOf(before) != -1)))
      active_ = actual;
    else if (fault.empty())
      fault = "the active page is " + Name(actual) + ", expected " + Name(expected);
    if (fault.empty()) fault = Mismatch();
    ASSERT_EQ(fault, "") << log_.Text();
  }

  // The first way the control differs from the model or breaks its
  // invariants, "" when none.
  std::string Mismatch() const {
    if (pc_->PageCount() != Count()) return "page count " + std::to_string(pc_->PageCount());
    if (pc_->Tabs()->Count() != Count()) return "tab count " + std::to_string(pc_->Tabs()->Count());
    for (Integer i = 0; i < Count(); ++i) {
      TcxTabSheet* page = model_[i].Page;
      const std::string at = " at " + std::to_string(i);
      if (pc_->Pages(i) != page) return "page order" + at;
      if (page->PageIndex() != i) return "PageIndex" + at;
      if (page->PageControl() != pc_ || page->Parent() != pc_)
        return "page not in the control" + at;
      TcxTab* tab = pc_->Tabs()->GetTab(i);
      if (page->Tab() != tab) return "tab order" + at;
      if (tab->Caption() != page->Caption()) return "tab caption" + at;
      if (tab->Visible() != model_[i].TabVisible || page->TabVisible() != model_[i].TabVisible)
        return "tab visibility" + at;
      if (tab->Enabled() != model_[i].Enabled) return "tab enabled" + at;
      if (page->Visible() != (page == active_))
        return std::string(page->Visible() ? "shown" : "hidden") + at;
    }
    if (pc_->ActivePage() != active_) return "active page";
    const Integer expectedTab = active_ && active_->TabVisible() ? IndexOf(active_) : -1;
    if (pc_->TabIndex() != expectedTab)
      return "TabIndex " + std::to_string(pc_->TabIndex()) + " with " + Name(active_) + " active";
    if (pc_->ActivePageIndex() != IndexOf(active_)) return "ActivePageIndex";
    // The visible tabs, and the main tab the painters draw.
    TcxVisibleTabList* visible = pc_->VisibleTabList();
    Integer v = 0;
    for (Integer i = 0; i < Count(); ++i)
      if (model_[i].TabVisible && (v >= visible->Count() || visible->TabIndexAt(v++) != i))
        return "visible tab list at " + std::to_string(i);
    if (v != visible->Count()) return "visible tab list length";
    const Integer main = expectedTab == -1 ? -1 : visible->VisibleIndexOf(expectedTab);
    if (pc_->MainVisibleIndex() != main)
      return "main visible index " + std::to_string(pc_->MainVisibleIndex());
    for (Integer i = 0; i < Count(); ++i)
      if (pc_->Tabs()->GetTab(i)->IsMainTab() != (i == expectedTab))
        return "main tab mark at " + std::to_string(i);
    return {};
  }

  FactoryScope factory_{{&PlainFakeClass()}};
  std::mt19937 rng_;
  TStepLog log_;
  TcxPageControl* pc_ = nullptr;
  std::vector<TModelPage> model_;
  TcxTabSheet* active_ = nullptr;
  bool allowChange_ = true;
  int nextName_ = 0;
};

TEST_F(PageControlOperationsTest, RandomPageOperationsKeepTabIndexOnTheActivePage) {
  ForEachSeed(25, [&](unsigned seed) { RunSeed(seed, 200); });
}

}  // namespace
