// Seeded random operations on the list box and the combo box against a
// model of their items (each with an object of its own, so that an item's
// identity shows apart from its text), the order asked for, the selection
// and the focus: the program adds, inserts, deletes, rewrites, exchanges and
// clears items, turns Sorted on and off, switches MultiSelect (list box) and
// selects; a person presses the arrows, Home and End, Ctrl+arrows and
// Ctrl+Space in a multi-select list, types ahead (the list box and a combo
// without an edit) or into the combo's edit, and the focus goes away and
// comes back. After every step the control must show the model. A failure
// prints the seed and the steps; VXN_RANDOM_SEEDS and VXN_RANDOM_FIRST_SEED
// choose the seeds. Headless, on the fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/forms/ListCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Clock.h"
#include "tests/platform/forms/FormsFixture.h"
#include "tests/support/RandomRun.h"

namespace list_run {

using random_run::ForEachSeed;
using random_run::TStepLog;

const char* const kTexts[] = {"alpha", "Alpha", "bravo", "Bravo", "charlie", "delta", "echo", "a", "b", "Zulu", "zulu"};
const char kAhead[] = {'a', 'b', 'c', 'd', 'e', 'z', 'x', 'A', 'B'};

std::string SortKey(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The items, their order and what is selected, by identity.
struct TListModel {
  struct Item {
    std::string Text;
    TObject* Object;
  };
  std::vector<Item> Items;
  bool Sorted = false;
  std::set<TObject*> Selected;  // a multi-select list's selected items
  TObject* Current = nullptr;   // the selected item, a multi-select list's caret, a combo's item

  Integer IndexOf(const TObject* o) const {
    for (size_t i = 0; i < Items.size(); ++i)
      if (Items[i].Object == o) return static_cast<Integer>(i);
    return -1;
  }
  Integer Count() const { return static_cast<Integer>(Items.size()); }
  // The window's sorted place: after every item that sorts before or with it.
  size_t SortedPlace(const std::string& Text) const {
    size_t at = 0;
    while (at < Items.size() && SortKey(Items[at].Text) <= SortKey(Text)) ++at;
    return at;
  }
  void Sort() {
    std::stable_sort(Items.begin(), Items.end(),
                     [](const Item& a, const Item& b) { return SortKey(a.Text) < SortKey(b.Text); });
  }
};

std::string ShownItems(const std::vector<std::string>& texts) {
  std::string s;
  for (const std::string& t : texts) s += (s.empty() ? "" : ",") + t;
  return "[" + s + "]";
}

class ListOperations : public formstest::HostedTest {
 protected:
  void SetUp() override {
    HostedTest::SetUp();
    host->SetBounds(100, 100, 400, 300);
  }

  unsigned Random(unsigned n) { return n ? static_cast<unsigned>(rng_() % n) : 0; }
  std::string PickText() { return kTexts[Random(std::size(kTexts))]; }

  // A new item of the model with an object of its own.
  TListModel::Item NewItem(const std::string& text) {
    objects_.push_back(std::make_unique<TObject>());
    return {text, objects_.back().get()};
  }

  // The program's changes of the items, the same for both controls (Multi:
  // a multi-select list, whose caret stays on an item). The answer says
  // what was done.
  std::string ItemStep(TStrings* items, bool multi) {
    TListModel& m = model_;
    const Integer n = m.Count();
    switch (Random(n > 0 ? 7 : 2)) {
      case 0: {
        const TListModel::Item item = NewItem(PickText());
        const Integer at = static_cast<Integer>(m.Sorted ? m.SortedPlace(item.Text) : m.Items.size());
        m.Items.insert(m.Items.begin() + at, item);
        if (multi && n == 0) m.Current = item.Object;
        const Integer got = items->AddObject(item.Text, item.Object);
        return "Add " + item.Text + (got != at ? " (placed at " + std::to_string(got) + ")" : "");
      }
      case 1: {
        const TListModel::Item item = NewItem(PickText());
        const Integer at = static_cast<Integer>(Random(static_cast<unsigned>(n) + 1));
        m.Items.insert(m.Items.begin() + at, item);
        if (multi && n == 0) m.Current = item.Object;
        items->InsertObject(at, item.Text, item.Object);
        return "Insert " + std::to_string(at) + " " + item.Text;
      }
      case 2:
      case 3: {
        const Integer at = static_cast<Integer>(Random(static_cast<unsigned>(n)));
        const TListModel::Item item = m.Items[static_cast<size_t>(at)];
        std::string text = PickText();
        m.Items.erase(m.Items.begin() + at);
        m.Items.insert(m.Items.begin() + static_cast<Integer>(m.Sorted ? m.SortedPlace(text) : static_cast<size_t>(at)),
                       {text, item.Object});
        items->SetStrings(at, text);
        rewritten_ = item.Object;
        return "Items[" + std::to_string(at) + "] := " + text;
      }
      case 4: {
        const Integer at = static_cast<Integer>(Random(static_cast<unsigned>(n)));
        TObject* gone = m.Items[static_cast<size_t>(at)].Object;
        m.Items.erase(m.Items.begin() + at);
        m.Selected.erase(gone);
        if (m.Current == gone) {
          // A multi-select list's caret stays at its place (the next item),
          // or goes to the one before at the end; a selection goes.
          if (!multi)
            m.Current = nullptr;
          else if (at < m.Count())
            m.Current = m.Items[static_cast<size_t>(at)].Object;
          else
            m.Current = at > 0 ? m.Items[static_cast<size_t>(at - 1)].Object : nullptr;
        }
        items->Delete(at);
        return "Delete " + std::to_string(at);
      }
      case 5: {
        const Integer a = static_cast<Integer>(Random(static_cast<unsigned>(n)));
        const Integer b = static_cast<Integer>(Random(static_cast<unsigned>(n)));
        // The items trade places; each place keeps its selection.
        TObject* oa = m.Items[static_cast<size_t>(a)].Object;
        TObject* ob = m.Items[static_cast<size_t>(b)].Object;
        std::swap(m.Items[static_cast<size_t>(a)], m.Items[static_cast<size_t>(b)]);
        const bool sa = m.Selected.count(oa) > 0, sb = m.Selected.count(ob) > 0;
        m.Selected.erase(oa);
        m.Selected.erase(ob);
        if (sa) m.Selected.insert(ob);
        if (sb) m.Selected.insert(oa);
        if (a != b && m.Current == oa)
          m.Current = ob;
        else if (a != b && m.Current == ob)
          m.Current = oa;
        if (a != b && (m.Current == oa || m.Current == ob)) rewritten_ = m.Current;
        items->Exchange(a, b);
        return "Exchange " + std::to_string(a) + " " + std::to_string(b);
      }
      default:
        m.Items.clear();
        m.Selected.clear();
        m.Current = nullptr;
        items->Clear();
        return "Clear";
    }
  }

  // The items and their objects against the model.
  std::string CheckItems(TStrings* items) {
    std::vector<std::string> got, want;
    for (Integer i = 0; i < items->Count(); ++i) got.push_back(items->Strings(i));
    for (const auto& item : model_.Items) want.push_back(item.Text);
    if (got != want) return "items " + ShownItems(got) + ", the model " + ShownItems(want);
    for (Integer i = 0; i < items->Count(); ++i)
      if (items->Objects(i) != model_.Items[static_cast<size_t>(i)].Object)
        return "item " + std::to_string(i) + " is another item of the same text";
    return "";
  }

  // Type-ahead searches anew after a pause.
  void Pause() { clock_.Advance(2000); }

  // A new host with a control of class T for the seed and an edit to take
  // the focus away to.
  template <class T>
  T* Start(unsigned ASeed, Integer AHeight) {
    rng_.seed(ASeed);
    model_ = TListModel();
    host = std::make_unique<formstest::THost>();
    host->SetBounds(100, 100, 400, 300);
    auto* control = Place<T>(10, 10, 150, AHeight);
    other_ = Place<TEdit>(200, 10, 100, 21);
    return control;
  }
  // Shows the host with the control focused.
  void ShowFocused(TWinControl* AControl) {
    Show();
    AControl->SetFocus();
    Pump();
  }
  // Sorted turned over: the model sorts as the window does.
  template <class T>
  std::string ToggleSorted(T* AControl) {
    model_.Sorted = !model_.Sorted;
    if (model_.Sorted) model_.Sort();
    AControl->SetSorted(model_.Sorted);
    return model_.Sorted ? "Sorted on" : "Sorted off";
  }
  // The focus away to the edit, or back to the control.
  void MoveFocus(TWinControl* AControl, bool ABack) {
    if (ABack) AControl->SetFocus();
    else other_->SetFocus();
    Pump();
  }

  TFakeClockScope clock_;
  TEdit* other_ = nullptr;
  std::mt19937 rng_;
  TListModel model_;
  std::vector<std::unique_ptr<TObject>> objects_;
  // The item a step rewrote or moved the selection to by a rewrite.
  TObject* rewritten_ = nullptr;
};

// ---------------------------------------------------------------------------
// The list box

class ListBoxOperations : public ListOperations {
 protected:
  void RunSeed(unsigned ASeed, int ASteps);
};

void ListBoxOperations::RunSeed(unsigned ASeed, int ASteps) {
  auto* lb = Start<TListBox>(ASeed, 200);
  ShowFocused(lb);
  bool multi = false, focused = true;
  TStepLog log{ASeed, {}};

  for (int step = 0; step < ASteps; ++step) {
    std::string what;
    rewritten_ = nullptr;
    const Integer n = model_.Count();
    const unsigned kind = Random(20);
    if (kind < 6) {
      what = ItemStep(lb->Items(), multi);
    } else if (kind == 6) {
      what = ToggleSorted(lb);
    } else if (kind == 7) {
      multi = !multi;
      what = multi ? "MultiSelect on" : "MultiSelect off";
      if (multi) {
        model_.Selected.clear();
        if (model_.Current) model_.Selected.insert(model_.Current);
        if (!model_.Current && n > 0) model_.Current = model_.Items[0].Object;
      } else {
        model_.Selected.clear();
      }
      lb->SetMultiSelect(multi);
    } else if (kind == 8) {
      // The program selects.
      const Integer at = static_cast<Integer>(Random(static_cast<unsigned>(n) + 1)) - 1;
      const bool on = Random(3) != 0;
      if (multi && at >= 0) {
        what = "Selected[" + std::to_string(at) + "] := " + (on ? "true" : "false");
        TObject* o = model_.Items[static_cast<size_t>(at)].Object;
        if (on) model_.Selected.insert(o);
        else model_.Selected.erase(o);
        model_.Current = o;
        lb->SetSelected(at, on);
      } else if (multi) {
        what = "ItemIndex := 0 (the caret)";
        if (n > 0) model_.Current = model_.Items[0].Object;
        lb->SetItemIndex(0);
      } else {
        what = "ItemIndex := " + std::to_string(at);
        model_.Current = at >= 0 ? model_.Items[static_cast<size_t>(at)].Object : nullptr;
        lb->SetItemIndex(at);
      }
    } else if (kind == 9) {
      focused = !focused;
      what = focused ? "focus back" : "focus away";
      MoveFocus(lb, focused);
    } else if (kind < 16) {
      // Keys.
      static const struct {
        Word Key;
        const char* Name;
      } keys[] = {{win::VK_UP, "Up"}, {win::VK_DOWN, "Down"}, {win::VK_HOME, "Home"}, {win::VK_END, "End"},
                  {win::VK_SPACE, "Space"}};
      const auto& key = keys[Random(std::size(keys))];
      const bool ctrl = multi && Random(3) == 0;
      what = std::string(ctrl ? "Ctrl+" : "") + key.Name;
      Pause();
      win::InjectKeyPress(key.Key, false, ctrl);
      Pump();
      if (focused && n > 0) {
        const Integer cur = model_.IndexOf(model_.Current);
        Integer to = -1;
        switch (key.Key) {
          case win::VK_UP: to = cur < 0 ? 0 : std::max<Integer>(0, cur - 1); break;
          case win::VK_DOWN: to = cur < 0 ? 0 : std::min<Integer>(n - 1, cur + 1); break;
          case win::VK_HOME: to = 0; break;
          case win::VK_END: to = n - 1; break;
          default:
            if (multi && ctrl) {
              TObject* o = model_.Current;
              if (!model_.Selected.erase(o)) model_.Selected.insert(o);
            }
            break;
        }
        if (to >= 0) {
          TObject* o = model_.Items[static_cast<size_t>(to)].Object;
          model_.Current = o;
          if (multi && !ctrl) model_.Selected = {o};
        }
      }
    } else {
      const char c = kAhead[Random(std::size(kAhead))];
      what = std::string("type ") + c;
      Pause();
      win::InjectText(std::string(1, c));
      Pump();
      if (focused && n > 0) {
        const Integer from = model_.IndexOf(model_.Current);
        for (Integer k = 1; k <= n; ++k) {
          const Integer i = ((from < 0 ? -1 : from) + k) % n;
          const std::string& t = model_.Items[static_cast<size_t>(i)].Text;
          if (!t.empty() && SortKey(t.substr(0, 1)) == SortKey(std::string(1, c))) {
            model_.Current = model_.Items[static_cast<size_t>(i)].Object;
            if (multi) model_.Selected = {model_.Current};
            break;
          }
        }
      }
    }
    log.Steps.push_back(what);

    std::string fault = CheckItems(lb->Items());
    if (fault.empty() && lb->Focused() != focused) fault = focused ? "lost the focus" : "has the focus";
    if (fault.empty() && lb->MultiSelect() != multi) fault = "MultiSelect";
    if (fault.empty()) {
      const Integer index = lb->ItemIndex();
      const Integer want = model_.Current ? model_.IndexOf(model_.Current) : multi ? 0 : -1;
      if (index != want) fault = "ItemIndex " + std::to_string(index) + ", the model " + std::to_string(want);
    }
    for (Integer i = 0; fault.empty() && i < model_.Count(); ++i) {
      TObject* o = model_.Items[static_cast<size_t>(i)].Object;
      const bool want = multi ? model_.Selected.count(o) > 0 : model_.Current == o;
      if (lb->Selected(i) != want) fault = "item " + std::to_string(i) + (want ? " not selected" : " selected");
    }
    if (fault.empty() && multi && lb->SelCount() != static_cast<Integer>(model_.Selected.size()))
      fault = "SelCount " + std::to_string(lb->SelCount());
    ASSERT_EQ(fault, "") << log.Text();
  }
}

TEST_F(ListBoxOperations, RandomOperationsKeepTheItemsOrderSelectionAndFocus) {
  ForEachSeed(12, [&](unsigned seed) { RunSeed(seed, 200); });
}

// ---------------------------------------------------------------------------
// The combo box

class ComboBoxOperations : public ListOperations {
 protected:
  void RunSeed(unsigned ASeed, int ASteps);
};

void ComboBoxOperations::RunSeed(unsigned ASeed, int ASteps) {
  auto* cb = Start<TComboBox>(ASeed, 21);
  // Every other seed a combo with an edit, which the person types into.
  const bool hasEdit = ASeed % 2 == 1;
  cb->SetStyle(hasEdit ? csDropDown : csDropDownList);
  ShowFocused(cb);
  bool focused = true;
  std::string text;         // what the edit holds
  bool allSelected = true;  // the edit's text is selected: typing replaces it
  TStepLog log{ASeed, {}};

  for (int step = 0; step < ASteps; ++step) {
    std::string what;
    rewritten_ = nullptr;
    const Integer n = model_.Count();
    const unsigned kind = Random(20);
    if (kind < 6) {
      what = ItemStep(cb->Items(), false);
      // A rewritten selected item shows its new text; a cleared list shows none.
      if (rewritten_ && rewritten_ == model_.Current) {
        text = model_.Items[static_cast<size_t>(model_.IndexOf(model_.Current))].Text;
        allSelected = true;
      } else if (what == "Clear") {
        text.clear();
        allSelected = true;
      }
    } else if (kind == 6) {
      what = ToggleSorted(cb);
      // A new window: the focus comes back to the edit with its text selected.
      if (focused) allSelected = true;
    } else if (kind == 7) {
      const Integer at = static_cast<Integer>(Random(static_cast<unsigned>(n) + 1)) - 1;
      what = "ItemIndex := " + std::to_string(at);
      model_.Current = at >= 0 ? model_.Items[static_cast<size_t>(at)].Object : nullptr;
      if (at >= 0) text = model_.Items[static_cast<size_t>(at)].Text;
      allSelected = true;
      cb->SetItemIndex(at);
    } else if (kind == 8) {
      focused = !focused;
      what = focused ? "focus back" : "focus away";
      MoveFocus(cb, focused);
      if (focused) allSelected = true;
    } else if (kind < 15) {
      static const struct {
        Word Key;
        const char* Name;
      } keys[] = {{win::VK_UP, "Up"}, {win::VK_DOWN, "Down"}, {win::VK_HOME, "Home"}, {win::VK_END, "End"}};
      // Home and End move the caret of an edit: only the list without one takes them.
      const auto& key = keys[Random(hasEdit ? 2 : 4)];
      what = key.Name;
      Pause();
      win::InjectKeyPress(key.Key);
      Pump();
      if (focused && n > 0) {
        const Integer cur = model_.IndexOf(model_.Current);
        Integer to = cur;
        switch (key.Key) {
          case win::VK_UP: to = std::max<Integer>(0, cur - 1); break;
          case win::VK_DOWN: to = std::min<Integer>(n - 1, cur + 1); break;
          case win::VK_HOME: to = 0; break;
          default: to = n - 1; break;
        }
        if (to != cur) {
          model_.Current = model_.Items[static_cast<size_t>(to)].Object;
          text = model_.Items[static_cast<size_t>(to)].Text;
          allSelected = true;
        }
      }
    } else {
      const char c = kAhead[Random(std::size(kAhead))];
      what = std::string("type ") + c;
      Pause();
      win::InjectText(std::string(1, c));
      Pump();
      if (focused && hasEdit) {
        // Into the edit; the item of that text (without regard to case) is chosen.
        text = allSelected ? std::string(1, c) : text + c;
        allSelected = false;
        model_.Current = nullptr;
        for (const auto& item : model_.Items)
          if (SortKey(item.Text) == SortKey(text)) {
            model_.Current = item.Object;
            break;
          }
      } else if (focused && n > 0) {
        // The next item after the chosen one that starts with the letter.
        const Integer from = std::max<Integer>(0, model_.IndexOf(model_.Current));
        for (Integer k = 1; k <= n; ++k) {
          const Integer i = (from + k) % n;
          const std::string& t = model_.Items[static_cast<size_t>(i)].Text;
          if (SortKey(t.substr(0, 1)) == SortKey(std::string(1, c))) {
            model_.Current = model_.Items[static_cast<size_t>(i)].Object;
            break;
          }
        }
      }
    }
    log.Steps.push_back(what);

    std::string fault = CheckItems(cb->Items());
    if (fault.empty() && cb->Focused() != focused) fault = focused ? "lost the focus" : "has the focus";
    if (fault.empty()) {
      const Integer index = cb->ItemIndex();
      const Integer want = model_.IndexOf(model_.Current);
      if (index != want) fault = "ItemIndex " + std::to_string(index) + ", the model " + std::to_string(want);
    }
    if (fault.empty()) {
      const std::string want = hasEdit         ? text
                               : model_.Current ? model_.Items[static_cast<size_t>(model_.IndexOf(model_.Current))].Text
                                                : "";
      if (cb->GetText() != want) fault = "shows \"" + cb->GetText() + "\", the model \"" + want + "\"";
    }
    ASSERT_EQ(fault, "") << log.Text();
  }
}

TEST_F(ComboBoxOperations, RandomOperationsKeepTheItemsOrderSelectionAndFocus) {
  ForEachSeed(12, [&](unsigned seed) { RunSeed(seed, 200); });
}

}  // namespace list_run
