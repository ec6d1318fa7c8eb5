// Random sequences of cell grid operations against a model written here (a
// 2-D array of texts, read-only marks and merged ranges, and the counts):
// row and column counts up and down (fixed counts too), cell writes, merges
// (also in the title row and column, which a shrink clips),
// drag moves and copies, SetSelection, fills, clearing and resetting ranges,
// focus changes, keys and typing into the in-place editor; the grid's form
// losing the activation to another program or to another window of its own
// (as the display's event pump reports it) while a cell is being edited,
// sometimes right after an Alt press that selects the form's menu bar, with
// the write-back's handler opening a Caution box that a Return through its
// modal loop answers, then the activation coming back and a click and typing
// in another cell. After every step
// the cells must equal the model; the selection, the current cell and the
// anchor must lie in the grid, the current cell never on a fixed cell, and
// every merged range inside the grid and whole. A failure prints the seed
// and the steps (tests/support/RandomRun.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "controls/CellGrid.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/MessageDialogs.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/Display.h"
#include "platform/win/MenuWindows.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "tests/controls/GridFixture.h"
#include "tests/support/RandomRun.h"

using namespace gridtest;
using random_run::ForEachSeed;
using random_run::TStepLog;

namespace {

struct TModelCell {
  std::string Fore;
  std::string Back;
  bool ReadOnly = false;
  TGridRect Merge;
};

std::string RectText(const TGridRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "-" + std::to_string(r.Right) +
         "," + std::to_string(r.Bottom);
}

// The desktop as the display's event pump reports it: a change of the
// activation, once the program has taken what it waits for (an Alt release
// that selected the menu bar), runs from the pump, inside whatever loop
// waits for messages then (the menu loop, a modal box). A watch, when set,
// looks at the program each time it pumps.
class TDesktop : public win::HeadlessDisplay {
 public:
  void Then(std::function<bool()> AReady, std::function<void()> AChange) {
    ready_ = std::move(AReady);
    change_ = std::move(AChange);
  }
  bool Pending() const { return static_cast<bool>(change_); }
  void Forget() { Then(nullptr, nullptr); }
  void Watch(std::function<void()> AWatch) { watch_ = std::move(AWatch); }
  void PumpEvents() override {
    if (watch_) watch_();
    if (!change_ || !ready_()) return;
    ready_ = nullptr;
    std::exchange(change_, nullptr)();  // the change may pump again
  }

 private:
  std::function<bool()> ready_;
  std::function<void()> change_;
  std::function<void()> watch_;
};

// The grid as the model sees it.
struct TGridModel {
  Integer Cols = 5;
  Integer Rows = 5;
  Integer FixedCols = 0;
  Integer FixedRows = 0;
  std::vector<std::vector<TModelCell>> Cells;  // [column][row]

  TModelCell& At(Integer c, Integer r) {
    return Cells[static_cast<size_t>(c)][static_cast<size_t>(r)];
  }
  const TModelCell& At(Integer c, Integer r) const {
    return Cells[static_cast<size_t>(c)][static_cast<size_t>(r)];
  }
  static TModelCell Fresh(Integer c, Integer r) { return TModelCell{"", "", false, {c, r, c, r}}; }
  void Resize(Integer ACols, Integer ARows) {
    const bool shrink = ACols < Cols || ARows < Rows;
    Cells.resize(static_cast<size_t>(ACols));
    for (Integer c = 0; c < ACols; ++c) {
      auto& column = Cells[static_cast<size_t>(c)];
      while (static_cast<Integer>(column.size()) > ARows) column.pop_back();
      while (static_cast<Integer>(column.size()) < ARows)
        column.push_back(Fresh(c, static_cast<Integer>(column.size())));
    }
    Cols = ACols;
    Rows = ARows;
    if (!shrink) return;
    // A range that reached into the cells that went ends at the new edge.
    for (Integer c = 0; c < Cols; ++c)
      for (Integer r = 0; r < Rows; ++r) {
        TGridRect& m = At(c, r).Merge;
        m = {m.Left, m.Top, std::min(m.Right, Cols - 1), std::min(m.Bottom, Rows - 1)};
      }
  }
  bool IsMerged(Integer c, Integer r) const {
    const TGridRect& m = At(c, r).Merge;
    return m.Right > m.Left || m.Bottom > m.Top;
  }
  bool AnyMerged(const TGridRect& R) const {
    for (Integer c = R.Left; c <= R.Right; ++c)
      for (Integer r = R.Top; r <= R.Bottom; ++r)
        if (IsMerged(c, r)) return true;
    return false;
  }
  // Some merged range lies partly inside the rectangle.
  bool Cuts(const TGridRect& R) const {
    for (Integer c = R.Left; c <= R.Right; ++c)
      for (Integer r = R.Top; r <= R.Bottom; ++r) {
        const TGridRect& m = At(c, r).Merge;
        if (m.Left < R.Left || m.Top < R.Top || m.Right > R.Right || m.Bottom > R.Bottom)
          return true;
      }
    return false;
  }
  bool AnyReadOnly(const TGridRect& R) const {
    for (Integer c = R.Left; c <= R.Right; ++c)
      for (Integer r = R.Top; r <= R.Bottom; ++r)
        if (At(c, r).ReadOnly) return true;
    return false;
  }
  TGridRect ClipToCells(const TGridRect& R) const {
    return {std::max(R.Left, 1), std::max(R.Top, 1), std::min(R.Right, Cols - 1),
            std::min(R.Bottom, Rows - 1)};
  }
  TGridRect ClipToScrolling(const TGridRect& R) const {
    auto col = [&](Integer c) { return std::clamp(c, FixedCols + 1, Cols - 1); };
    auto row = [&](Integer r) { return std::clamp(r, FixedRows + 1, Rows - 1); };
    return {col(R.Left), row(R.Top), col(R.Right), row(R.Bottom)};
  }
  TGridCoord ScrollingCell(TGridCoord C) const {
    return {std::clamp(C.X, FixedCols + 1, Cols - 1), std::clamp(C.Y, FixedRows + 1, Rows - 1)};
  }
  // A copy of a cell to another place, its range shifted along.
  void CopyCell(const TModelCell& Source, Integer FromC, Integer FromR, Integer ToC, Integer ToR) {
    TModelCell cell = Source;
    const Integer dx = ToC - FromC, dy = ToR - FromR;
    cell.Merge = {Source.Merge.Left + dx, Source.Merge.Top + dy, Source.Merge.Right + dx,
                  Source.Merge.Bottom + dy};
    At(ToC, ToR) = cell;
  }
};

class GridOperationsTest : public GridTest {
 public:
  void RunSeed(unsigned ASeed, int ASteps) {
    rng_.seed(ASeed);
    log_ = TStepLog{ASeed, {}};
    MakeForm();
    grid->SetAutoUpdate(ASeed % 3 == 0);
    if (ASeed % 2 == 0) grid->SetOptions(grid->Options() + goEditing);
    model_ = TGridModel{};
    model_.Resize(5, 5);
    Resize(true, 3 + Random(7));
    Resize(false, 3 + Random(9));
    grid->SetFocus();
    Pump();
    for (int step = 0; step < ASteps; ++step) {
      Step();
      if (testing::Test::HasFatalFailure()) return;
    }
  }

 protected:
  // The grid stands on a form with a menu bar; the host is another window
  // of the program, out of the form's way.
  void SetUp() override {
    GridTest::SetUp();
    auto desktop = std::make_unique<TDesktop>();
    desktop_ = desktop.get();
    win::InstallDisplay(std::move(desktop));
    host->SetBounds(500, 380, 200, 150);
    Show();
    delete grid;
    grid = nullptr;
    SetMessageBoxHook([this](const std::string& Text, const std::string& Caption, win::UINT) {
      boxes_.push_back(Caption + ": " + Text);
      return answer_;
    });
  }
  void TearDown() override {
    delete formOwner_;
    grid = nullptr;
    win::InstallDisplay(nullptr);
    GridTest::TearDown();
  }

 private:
  // A new form (owned by a component of its own, which a step may free)
  // with a menu bar, an edit and the grid: small cells on a small control,
  // so that every paint draws the whole control. The old form goes.
  void MakeForm() {
    delete formOwner_;
    formOwner_ = new TComponent(nullptr);
    form_ = new TForm(formOwner_);
    form_->AfterConstruction();
    form_->SetBounds(20, 20, 440, 320);
    form_->OnClose = TCloseEvent(this, &GridOperationsTest::FormClosed);
    form_->OnDestroy = TNotifyEvent(this, &GridOperationsTest::FormDestroyed);
    auto* menu = new TMainMenu(form_);
    auto* file = new TMenuItem(form_);
    file->SetCaption("&File");
    menu->Items()->Add(file);
    auto* open = new TMenuItem(form_);
    open->SetCaption("&Open");
    file->Add(open);
    menu->AttachToForm(form_);
    other_ = new TEdit(form_);
    other_->SetParent(form_);
    other_->SetBounds(300, 10, 60, 20);
    grid = new TCellGrid(form_);
    grid->SetParent(form_);
    grid->SetBounds(10, 10, 260, 180);
    grid->OnSetEditText = TSetEditEvent(this, &GridOperationsTest::EditWrittenBack);
    Plain();
    grid->SetDefaultColWidth(24);
    grid->SetDefaultRowHeight(14);
    form_->Show();
    Pump();
  }
  void FormClosed(TObject*, TCloseAction& Action) { Action = caFree; }
  // The form goes, whatever freed it: nothing of it is used again.
  void FormDestroyed(TObject*) {
    form_ = nullptr;
    grid = nullptr;
    other_ = nullptr;
  }

  Integer Random(Integer n) {
    return n > 0 ? static_cast<Integer>(rng_() % static_cast<unsigned>(n)) : 0;
  }
  std::string RandomText() {
    static const char* const texts[] = {"", "a", "bc", "12", "x y", "7.5", "Q"};
    return texts[Random(std::size(texts))];
  }
  // A rectangle of up to 3 x 3 cells inside the grid's non-title cells.
  TGridRect RandomRect(Integer AMax = 3) {
    const Integer c = 1 + Random(model_.Cols - 1), r = 1 + Random(model_.Rows - 1);
    return {c, r, std::min(c + Random(AMax), model_.Cols - 1),
            std::min(r + Random(AMax), model_.Rows - 1)};
  }
  // The same, grown until no merged range crosses its edges.
  TGridRect RandomWholeRect() {
    TGridRect r = RandomRect();
    for (bool grown = true; grown;) {
      grown = false;
      for (Integer c = r.Left; c <= r.Right; ++c)
        for (Integer row = r.Top; row <= r.Bottom; ++row) {
          const TGridRect& m = model_.At(c, row).Merge;
          const TGridRect u{std::min(r.Left, m.Left), std::min(r.Top, m.Top),
                            std::max(r.Right, m.Right), std::max(r.Bottom, m.Bottom)};
          if (!(u == r)) {
            r = u;
            grown = true;
          }
        }
    }
    return r;
  }

  // Sets a count as the grid's setters say: at most 256 columns, at least
  // 2; a shrink over a merged cell changes nothing; the fixed count follows.
  void Resize(bool AColumns, Integer AValue) {
    if (AColumns)
      grid->SetColCount(AValue);
    else
      grid->SetRowCount(AValue);
    Integer n = std::max(AColumns ? std::min(AValue, 256) : AValue, 2);
    const Integer old = AColumns ? model_.Cols : model_.Rows;
    if (n == old) return;
    if (n < old) {
      const TGridRect removed = AColumns ? TGridRect{n, 1, old - 1, model_.Rows - 1}
                                         : TGridRect{1, n, model_.Cols - 1, old - 1};
      if (model_.AnyMerged(removed)) return;
    }
    Integer& fixed = AColumns ? model_.FixedCols : model_.FixedRows;
    if (fixed >= n - 1) fixed = n - 2;
    if (AColumns)
      model_.Resize(n, model_.Rows);
    else
      model_.Resize(model_.Cols, n);
  }

  void Step() {
    const int operation = static_cast<int>(Random(23));
    boxes_.clear();
    answer_ = Random(4) == 0 ? win::IDCANCEL : win::IDOK;
    const std::string fault = random_run::RunStep(
        log_, "op " + std::to_string(operation),
        [&](std::string& what, std::string& fault) { Operation(operation, what, fault); },
        [] { Pump(); }, [&] { return Mismatch(); });
    ASSERT_EQ(fault, "") << log_.Text();
  }

  void Operation(int AOperation, std::string& what, std::string& fault) {
    TGridModel& m = model_;
    switch (AOperation) {
      case 0:
      case 1: {
        const bool columns = AOperation == 0;
        const Integer old = columns ? m.Cols : m.Rows;
        Integer n = std::clamp(old + Random(7) - 3, 0, columns ? 10 : 11);
        if (columns && Random(40) == 0) n = 300;
        what += std::string(columns ? " ColCount " : " RowCount ") + std::to_string(n);
        Resize(columns, n);
        break;
      }
      case 2:
      case 3: {
        const bool columns = AOperation == 2;
        const Integer count = columns ? m.Cols : m.Rows;
        const Integer n = Random(count + 1) - 1;
        what += std::string(columns ? " FixedCols " : " FixedRows ") + std::to_string(n);
        Integer& fixed = columns ? m.FixedCols : m.FixedRows;
        bool raised = false;
        try {
          if (columns)
            grid->SetFixedCols(n);
          else
            grid->SetFixedRows(n);
        } catch (const EInvalidGridOperation&) {
          raised = true;
        }
        if (raised != (n < 0 && n != fixed)) {
          fault = raised ? "a fixed count raised" : "a negative fixed count did not raise";
          break;
        }
        if (n < 0 || n == fixed || n >= count - 1) break;
        fixed = n;
        const TGridCoord first{m.FixedCols + 1, m.FixedRows + 1};
        if (!(grid->CurrentCell() == first) || grid->LeftCol() != first.X ||
            grid->TopRow() != first.Y)
          fault = "a fixed count change left the current cell or the view elsewhere";
        break;
      }
      case 4: {
        const Integer c = 1 + Random(m.Cols - 1), r = 1 + Random(m.Rows - 1);
        const std::string text = RandomText();
        const bool fore = Random(3) != 0;
        what += std::string(fore ? " fore " : " back ") + std::to_string(c) + "," +
                std::to_string(r) + " \"" + text + "\"";
        if (fore) {
          grid->SetCellForeText(c, r, text);
          m.At(c, r).Fore = text;
        } else {
          grid->SetCellBackText(c, r, text);
          m.At(c, r).Back = text;
        }
        break;
      }
      case 5: {
        // Through the selector table: texts or the read-only mark of a range.
        const TGridRect r = RandomRect();
        const bool readOnly = Random(2) == 0;
        const bool on = Random(3) == 0;
        const std::string text = RandomText();
        what += " range " + RectText(r) +
                (readOnly ? std::string(" read-only ") + (on ? "on" : "off")
                          : " fore \"" + text + "\"");
        if (readOnly)
          grid->SetRangeCellProperty(r, 2, on);
        else
          grid->SetRangeCellProperty(r, 24, text);
        for (Integer c = r.Left; c <= r.Right; ++c)
          for (Integer row = r.Top; row <= r.Bottom; ++row) {
            if (readOnly)
              m.At(c, row).ReadOnly = on;
            else
              m.At(c, row).Fore = text;
          }
        break;
      }
      case 6: {
        // A merge the way callers make one: the rectangle into every cell;
        // sometimes in the title row or the title column.
        TGridRect r = RandomRect();
        if (Random(4) == 0) {
          const bool row = Random(2) == 0;
          const Integer from = Random(row ? m.Cols : m.Rows);
          const Integer to = std::min(from + 1 + Random(3), (row ? m.Cols : m.Rows) - 1);
          r = row ? TGridRect{from, 0, to, 0} : TGridRect{0, from, 0, to};
        }
        if (m.AnyMerged(r) || (r.Left == r.Right && r.Top == r.Bottom)) break;
        what += " merge " + RectText(r);
        for (Integer c = r.Left; c <= r.Right; ++c)
          for (Integer row = r.Top; row <= r.Bottom; ++row) {
            grid->CellAt(c, row)->MergeRect = r;
            m.At(c, row).Merge = r;
          }
        grid->Invalidate();
        break;
      }
      case 7: {
        const TGridRect r = RandomWholeRect();
        what += " reset " + RectText(r);
        grid->ResetRange(r);
        for (Integer c = r.Left; c <= r.Right; ++c)
          for (Integer row = r.Top; row <= r.Bottom; ++row)
            m.At(c, row) = TGridModel::Fresh(c, row);
        break;
      }
      case 8: {
        TGridRect r = RandomRect(4);
        if (Random(5) == 0) r = {-2, -1, r.Right + 3, r.Bottom + 4};
        what += " clear " + RectText(r);
        grid->ClearRange(r);
        ModelClear(r);
        break;
      }
      case 9: {
        const TGridRect r{Random(m.Cols + 2) - 1, Random(m.Rows + 2) - 1, Random(m.Cols + 2) - 1,
                          Random(m.Rows + 2) - 1};
        what += " SetSelection " + RectText(r);
        const TGridRect old = grid->Selection();
        grid->SetSelection(r);
        if (!(r == old) &&
            !(grid->Selection() == m.ClipToScrolling(GridRectOf(r.TopLeft(), r.BottomRight()))))
          fault = "selection " + RectText(grid->Selection());
        break;
      }
      case 10: {
        const Integer c = Random(m.Cols + 2) - 1, r = Random(m.Rows + 2) - 1;
        const bool move = Random(2) == 0;
        what += std::string(move ? " MoveCurrent " : " FocusCell ") + std::to_string(c) + "," +
                std::to_string(r);
        bool raised = false;
        try {
          if (move)
            grid->MoveCurrent(c, r, true);
          else
            grid->FocusCell(c, r, Random(2) == 0, Random(2) == 0);
        } catch (const EInvalidGridOperation&) {
          raised = true;
        }
        const bool outside = c < 0 || r < 0 || c >= m.Cols || r >= m.Rows;
        if (raised != outside)
          fault = outside ? "a cell outside the grid did not raise" : "a cell in the grid raised";
        else if (!outside && !(grid->CurrentCell() == m.ScrollingCell({c, r})))
          fault = "the current cell went elsewhere";
        break;
      }
      case 11:
        Fill(what, fault);
        break;
      case 12:
        DragMove(what, fault);
        break;
      case 13:
      case 14:
        Keys(what);
        break;
      case 15:
        Typing(what, fault);
        break;
      case 16: {
        static const TCellGridOption options[] = {goEditing, goRangeSelect, goRowSelect, goTabs};
        const TCellGridOption option = options[Random(std::size(options))];
        TCellGridOptions set = grid->Options();
        if (set.Contains(option))
          set -= option;
        else
          set += option;
        what += " options " + std::to_string(set.Bits());
        grid->SetOptions(set);
        break;
      }
      case 17: {
        const bool horz = Random(2) == 0;
        const win::WORD code = static_cast<win::WORD>(Random(8));
        what += std::string(" scroll ") + (horz ? "horizontally " : "vertically ") +
                std::to_string(code);
        grid->ScrollByMessage(horz ? win::SB_HORZ : win::SB_VERT, code, Random(128));
        break;
      }
      case 18:
        what += " focus away and back";
        other_->SetFocus();
        Pump();
        grid->SetFocus();
        break;
      case 19: {
        // A click on a cell or a title.
        const Integer c = Random(m.Cols), r = Random(m.Rows);
        const TRect cell = grid->CellRect(c, r);
        if (cell.Right > grid->ClientWidth() || cell.Bottom > grid->ClientHeight() ||
            cell.Left < 0 || cell.Top < 0)
          break;
        what += " click " + std::to_string(c) + "," + std::to_string(r);
        Click(Mid(c, r));
        break;
      }
      case 20:
        // Repainting at once, or batched until the next paint.
        what += grid->AutoUpdate() ? " AutoUpdate off" : " AutoUpdate on";
        grid->SetAutoUpdate(!grid->AutoUpdate());
        break;
      case 21:
        Deactivation(what, fault);
        break;
      case 22:
        CloseForm(what, fault);
        break;
    }
  }

  // The focus on the grid; the current cell's range and the cell its editor
  // opens at, and the text to type there (always when the grid edits, or
  // three times in four).
  struct TEditStart {
    TGridRect Range;
    TGridCoord Cell;
    std::string Typed;
    bool Editing;
  };
  TEditStart StartEdit(bool AAlways) {
    const TCellGridOptions options = grid->Options();
    TEditStart e;
    e.Editing = options.Contains(goEditing) && !options.Contains(goRowSelect);
    grid->SetFocus();
    Pump();
    e.Range = model_.At(grid->CurrentCell().X, grid->CurrentCell().Y).Merge;
    e.Cell = model_.ScrollingCell(e.Range.TopLeft());
    if (e.Editing && (AAlways || Random(4) != 0))
      for (Integer n = 1 + Random(3); n > 0; --n) e.Typed += static_cast<char>('a' + Random(26));
    return e;
  }

  // The grid's form closed for good while a cell's editor holds typed text
  // whose write-back's handler asks with a Caution box, answered by a key
  // queued from inside the close: closed (the close takes the text back, the
  // box inside it); closed, freed or released from inside the box that
  // Return brought (the form hidden at once, freed once the handler
  // returned); or freed with its owner (nothing taken back, no handler run
  // in a destructor). Nothing runs in a freed form; the text reaches the
  // cell exactly when the close took it. A new form and grid are then made
  // from the model, and the run goes on with them.
  void CloseForm(std::string& what, std::string& fault) {
    TGridModel& m = model_;
    const TCellGridOptions options = grid->Options();
    const bool autoUpdate = grid->AutoUpdate();
    const auto [range, c, typed, editing] = StartEdit(true);
    const bool written = !typed.empty() && !m.At(c.X, c.Y).ReadOnly;
    enum { kClose, kCloseUnderBox, kFreeUnderBox, kReleaseUnderBox, kOwnerFreed };
    int way = static_cast<int>(Random(5));
    if (!written && way != kOwnerFreed) way = kClose;
    static const char* const ways[] = {"close", "close under the box", "FreeOrRelease under the box",
                                       "Release under the box", "free its owner"};
    caution_ = Random(4) != 0;
    const bool armed = caution_;
    edge_ = caution_ && Random(2) == 0 ? "edge" : "";
    cautions_ = 0;
    boxStuck_ = false;
    written_.clear();
    what += std::string(" ") + ways[way] + " of the form" +
            (typed.empty() ? "" : " while typing " + typed + " at " + std::to_string(c.X) + "," + std::to_string(c.Y)) +
            (armed ? " under a Caution box" : "") + (edge_.empty() ? "" : " that writes the edge");
    if (!typed.empty()) Type(typed);
    const std::string expected = m.At(range.Left, range.Top).Fore + typed;
    TForm* const form = form_;
    bool hiddenUnderBox = false, wholeUnderBox = false;
    if (way == kClose) {
      form->Close();
    } else if (way == kOwnerFreed) {
      FreeAndNil(formOwner_);
    } else {
      // The close runs from the box's loop, before the Return that answers it.
      underBox_ = [&, way] {
        if (way == kCloseUnderBox)
          form_->Close();
        else if (way == kFreeUnderBox)
          form_->FreeOrRelease();
        else
          form_->Release();
        Pump();
        wholeUnderBox = form_ && grid && grid->InplaceEditor();
        hiddenUnderBox = form_ && !win::IsWindowVisible(form_->Handle());
      };
      caution_ = true;  // the box that holds the close
      Key(win::VK_RETURN);
    }
    Pump();
    caution_ = false;
    const bool stillThere = form_ != nullptr;
    underBox_ = nullptr;
    // What the close must have done.
    const bool taken = written && way != kOwnerFreed;
    if (taken) m.At(range.Left, range.Top).Fore += typed;
    if (taken && cautions_ > 0 && !edge_.empty()) m.At(edgeCell_.X, edgeCell_.Y).Fore = edge_;
    if (boxStuck_)
      fault = "the Caution box never took its key";
    else if (stillThere)
      fault = "the closed form was not freed";
    else if (way != kClose && way != kOwnerFreed && (!wholeUnderBox || !hiddenUnderBox))
      fault = "the form closed under the box was not kept whole and hidden while the box was up";
    else if (taken && written_ != expected)
      fault = "the close wrote back \"" + written_ + "\", not the typed \"" + expected + "\"";
    else if (!taken && !written_.empty())
      fault = "freeing the form wrote the cell back (a handler run in a destructor)";
    else if (cautions_ != (taken && (armed || way != kClose) ? 1 : 0))
      fault = "the write-back's Caution box came " + std::to_string(cautions_) + " times";
    // A new form and grid hold what the model holds.
    MakeForm();
    grid->SetOptions(options);
    grid->SetAutoUpdate(autoUpdate);
    grid->SetColCount(m.Cols);
    grid->SetRowCount(m.Rows);
    grid->SetFixedCols(m.FixedCols);
    grid->SetFixedRows(m.FixedRows);
    for (Integer x = 0; x < m.Cols; ++x)
      for (Integer y = 0; y < m.Rows; ++y) {
        TCellInfo* cell = grid->CellAt(x, y);
        cell->ForeText = m.At(x, y).Fore;
        cell->BackText = m.At(x, y).Back;
        cell->ReadOnly = m.At(x, y).ReadOnly;
        cell->MergeRect = m.At(x, y).Merge;
      }
    grid->Invalidate();
    grid->SetFocus();
  }

  // ClearRange: the clipped rectangle, each cell's range emptied through
  // its top-left cell unless that one is read-only.
  void ModelClear(const TGridRect& R) {
    const TGridRect clip = model_.ClipToCells(R);
    for (Integer c = clip.Left; c <= clip.Right; ++c)
      for (Integer r = clip.Top; r <= clip.Bottom; ++r) {
        const TGridRect& merge = model_.At(c, r).Merge;
        TModelCell& top = model_.At(merge.Left, merge.Top);
        if (top.ReadOnly) continue;
        top.Fore.clear();
        top.Back.clear();
      }
  }

  void Fill(std::string& what, std::string& fault) {
    TGridModel& m = model_;
    const TGridRect s = RandomWholeRect();
    const Integer direction = Random(5) == 0 ? 0 : 1 + Random(2);
    const bool horz = direction == 1;
    const Integer length = horz ? s.Right - s.Left + 1 : s.Bottom - s.Top + 1;
    const Integer room = horz ? m.Cols : m.Rows;
    Integer offset = Random(2 * room + 1) - room;
    what += " fill " + RectText(s) + " by " + std::to_string(offset) + " direction " +
            std::to_string(direction);
    const TGridRect before = grid->Selection();
    grid->FillRange(s, offset, direction);
    // What the fill must have done.
    const bool merged = m.AnyMerged(s);
    if (direction == 0 || (merged && offset % length != 0)) return;
    TGridRect e = s;
    if (horz)
      e = offset <= 0 ? TGridRect{s.Left + offset, s.Top, s.Left - 1, s.Bottom}
                      : TGridRect{s.Right + 1, s.Top, s.Right + offset, s.Bottom};
    else
      e = offset <= 0 ? TGridRect{s.Left, s.Top + offset, s.Right, s.Top - 1}
                      : TGridRect{s.Left, s.Bottom + 1, s.Right, s.Bottom + offset};
    if (offset != 0) {
      if (e.Left < 1 || e.Top < 1 || e.Right >= m.Cols || e.Bottom >= m.Rows) return;
      if (m.Cuts(e) || m.AnyReadOnly(e)) {
        if (boxes_.empty()) fault = "a refused fill showed no notice";
        return;
      }
    }
    const Integer n = std::abs(offset), rest = n % length;
    const TGridModel source = m;
    for (Integer j = 0; j < n; ++j) {
      const Integer k =
          offset >= 0 ? j % length : (j < rest ? length - rest + j : (j - rest) % length);
      const Integer at = (horz ? e.Left : e.Top) + j, from = (horz ? s.Left : s.Top) + k;
      for (Integer x = horz ? s.Top : s.Left; x <= (horz ? s.Bottom : s.Right); ++x) {
        if (horz)
          m.CopyCell(source.At(from, x), from, x, at, x);
        else
          m.CopyCell(source.At(x, from), x, from, x, at);
      }
    }
    TGridRect filled = s;
    if (horz)
      (offset >= 0 ? filled.Right : filled.Left) += offset;
    else
      (offset >= 0 ? filled.Bottom : filled.Top) += offset;
    if (!(filled == before) && !(grid->Selection() == m.ClipToScrolling(filled)))
      fault = "the fill selected " + RectText(grid->Selection());
  }

  // A drag of the selection's border by the mouse: a move, or with Ctrl a
  // copy, asked and refused as ConfirmMoveTarget says.
  void DragMove(std::string& what, std::string& fault) {
    TGridModel& m = model_;
    const TGridRect s = grid->Selection();
    if (m.Cuts(s) || !grid->GridCanCopyMove()) return;
    // An offset that keeps the block in the scrolling cells.
    const Integer dx =
        m.FixedCols + 1 - s.Left + Random(m.Cols - 1 - (s.Right - s.Left) - m.FixedCols);
    const Integer dy =
        m.FixedRows + 1 - s.Top + Random(m.Rows - 1 - (s.Bottom - s.Top) - m.FixedRows);
    if (dx == 0 && dy == 0) return;
    const TGridRect d{s.Left + dx, s.Top + dy, s.Right + dx, s.Bottom + dy};
    // Everything in view, so the mouse reaches it without scrolling.
    const TRect from = grid->BoxRect(s, true), to = grid->BoxRect(d, true);
    const TRect client = grid->ClientRect();
    auto inside = [&](const TRect& r) {
      return r.Left >= 0 && r.Top >= 0 && r.Right < client.Right - 2 &&
             r.Bottom < client.Bottom - 2;
    };
    const TRect firstScrolling = grid->CellRect(m.FixedCols + 1, m.FixedRows + 1);
    if (!inside(from) || !inside(to) || from.Left < firstScrolling.Left ||
        from.Top < firstScrolling.Top || grid->LeftCol() != m.FixedCols + 1 ||
        grid->TopRow() != m.FixedRows + 1)
      return;
    const bool copy = Random(3) == 0;
    what += std::string(copy ? " drag copy " : " drag move ") + RectText(s) + " to " + RectText(d) +
            (answer_ == win::IDOK ? "" : ", overwrite refused");
    const Integer y = (from.Top + from.Bottom) / 2;
    const Integer startRow = grid->MouseCoord(from.Left + 1, y).Y;
    const Integer ty = y + grid->CellRect(0, startRow + dy).Top - grid->CellRect(0, startRow).Top;
    const Integer tx =
        from.Left + 1 + grid->CellRect(s.Left + dx, 0).Left - grid->CellRect(s.Left, 0).Left;
    const TGridCoord current = grid->CurrentCell();
    Drag(At(from.Left + 1, y), At(tx, ty), copy);
    // ConfirmMoveTarget, then the buffer's copy.
    bool texts = false;
    for (Integer c = d.Left; c <= d.Right; ++c)
      for (Integer r = d.Top; r <= d.Bottom; ++r)
        if (!s.Contains(c, r) && (!m.At(c, r).Fore.empty() || !m.At(c, r).Back.empty()))
          texts = true;
    if ((texts && answer_ != win::IDOK) || m.Cuts(d) || m.AnyReadOnly(d) ||
        (!copy && m.AnyReadOnly(s)))
      return;
    const TGridModel source = m;
    if (!copy)
      for (Integer c = s.Left; c <= s.Right; ++c)
        for (Integer r = s.Top; r <= s.Bottom; ++r) m.At(c, r) = TGridModel::Fresh(c, r);
    for (Integer c = s.Left; c <= s.Right; ++c)
      for (Integer r = s.Top; r <= s.Bottom; ++r) m.CopyCell(source.At(c, r), c, r, c + dx, r + dy);
    // The current cell moves with the block, or to its first cell when it
    // lay apart from it.
    const TGridCoord moved =
        s.Contains(current.X, current.Y) ? TGridCoord{current.X + dx, current.Y + dy} : d.TopLeft();
    if (!(grid->Selection() == d) || !(grid->CurrentCell() == moved))
      fault = "after the drag the selection is " + RectText(grid->Selection()) +
              ", the current cell " + std::to_string(grid->CurrentCell().X) + "," +
              std::to_string(grid->CurrentCell().Y);
  }

  void Keys(std::string& what) {
    static const win::UINT keys[] = {win::VK_LEFT, win::VK_RIGHT,  win::VK_UP,    win::VK_DOWN,
                                     win::VK_HOME, win::VK_END,    win::VK_PRIOR, win::VK_NEXT,
                                     win::VK_TAB,  win::VK_ESCAPE, win::VK_DELETE};
    const win::UINT key = keys[Random(std::size(keys))];
    const bool shift = Random(4) == 0, ctrl = Random(6) == 0;
    what += " key " + std::to_string(key) + (shift ? " shift" : "") + (ctrl ? " ctrl" : "");
    grid->SetFocus();
    const TGridRect selection = grid->Selection();
    Key(key, shift, ctrl);
    if (key == win::VK_DELETE && !ctrl && grid->Options().Contains(goEditing))
      ModelClear(selection);
  }

  // Typing into the in-place editor, started by a character or F2, ended by
  // Enter (the text goes to the cell the editor shows) or Escape.
  void Typing(std::string& what, std::string& fault) {
    const TCellGridOptions options = grid->Options();
    if (!options.Contains(goEditing) || options.Contains(goRowSelect)) return;
    grid->SetFocus();
    Pump();
    // The first key takes the current cell to its range's top-left cell, or
    // the range's first scrolling cell; the editor opens there.
    const TGridRect range = model_.At(grid->CurrentCell().X, grid->CurrentCell().Y).Merge;
    const TGridCoord c = model_.ScrollingCell(range.TopLeft());
    std::string typed;
    for (Integer n = 1 + Random(3); n > 0; --n) typed += static_cast<char>('a' + Random(26));
    const bool f2 = Random(3) == 0, enter = Random(4) != 0;
    what += std::string(" type") + (f2 ? " after F2 " : " ") + typed +
            (enter ? " Enter" : " Escape") + " at " + std::to_string(c.X) + "," +
            std::to_string(c.Y);
    if (f2) Key(win::VK_F2);
    Type(typed);
    Key(enter ? win::VK_RETURN : win::VK_ESCAPE);
    if (grid->EditorMode()) fault = "the editor stayed open";
    if (!enter || model_.At(c.X, c.Y).ReadOnly) return;
    TModelCell& shown = model_.At(range.Left, range.Top);
    shown.Fore += typed;
  }

  // The app's check of a cell written back from the editor, when armed: a
  // Caution box in its modal loop, answered by the Return queued for it,
  // then (with an edge) the value at the band's edge written into the cell.
  void EditWrittenBack(TObject*, Integer ACol, Integer ARow, const std::string& AValue) {
    written_ = AValue;
    if (!std::exchange(caution_, false)) return;
    ++cautions_;
    // A box that never sees its Return is ended after many idle turns.
    struct TNet {
      int Idles = 0;
      void Idle(TObject*, bool& Done) {
        Done = false;
        if (++Idles > 400) Application->Terminate();
      }
    } net;
    Application->OnIdle = TIdleEvent(&net, &TNet::Idle);
    ScopeExit idle([] { Application->OnIdle = nullptr; });
    if (underBox_)
      Application->PostStep([this] {
        std::exchange(underBox_, nullptr)();
        win::InjectKeyPress(win::VK_RETURN);
      });
    else
      win::InjectKeyPress(win::VK_RETURN);
    MessageBox("The value lies outside the band.", "Caution", win::MB_OK | win::MB_ICONEXCLAMATION);
    if (Application->Terminated()) {
      boxStuck_ = true;
      Application->ResetTerminated();
    }
    if (edge_.empty() || !grid) return;
    edgeCell_ = grid->CellAt(ACol, ARow)->MergeRect.TopLeft();
    grid->SetCellForeText(edgeCell_.X, edgeCell_.Y, edge_);
  }

  // Runs a change of the desktop once the program is ready for it, from the
  // display's pump; false when it never became ready.
  bool FromDesktop(std::function<bool()> AReady, std::function<void()> AChange) {
    desktop_->Then(std::move(AReady), std::move(AChange));
    for (int turn = 0; turn < 50 && desktop_->Pending(); ++turn) Pump();
    Pump();
    if (!desktop_->Pending()) return true;
    desktop_->Forget();
    return false;
  }

  // The form loses the activation, to another program or to another window
  // of the program, while a cell is being edited (the write-back, and the
  // Caution box its handler may open, run from inside that), sometimes just
  // after an Alt press that selected the menu bar, sometimes with a lone Alt
  // read in the same batch as the change (it reaches the grid after the
  // change has run: it must select no menu there); then the activation
  // comes back. A click on another cell must move the current cell there
  // and the keys typed then go to its editor: no mode is left over.
  void Deactivation(std::string& what, std::string& fault) {
    TGridModel& m = model_;
    const TCellGridOptions options = grid->Options();
    const auto [range, c, typed, editing] = StartEdit(false);
    const Integer altWay = Random(6);
    const bool alt = altWay == 0, altInBatch = altWay == 1, toOwnWindow = Random(3) == 0;
    caution_ = Random(2) == 0;
    const bool armed = caution_;
    edge_ = caution_ && Random(2) == 0 ? "edge" : "";
    cautions_ = 0;
    boxStuck_ = false;
    what += std::string(" deactivate") +
            (typed.empty() ? "" : " while typing " + typed + " at " + std::to_string(c.X) + "," +
                                      std::to_string(c.Y)) +
            (alt ? " after Alt" : altInBatch ? " with Alt in its batch" : "") + (toOwnWindow ? " to the host" : " to another program") +
            (armed ? " under a Caution box" : "") + (edge_.empty() ? "" : " that writes the edge");
    if (!typed.empty()) Type(typed);
    const bool written = !typed.empty() && !m.At(c.X, c.Y).ReadOnly;
    const win::HWND formWindow = form_->Handle(), hostWindow = host->Handle();
    if (alt || altInBatch) win::InjectKeyPress(win::VK_MENU);
    // A menu loop that runs while the form is not the active window is
    // ended, and the fault told.
    bool menuWhileInactive = false;
    if (altInBatch)
      desktop_->Watch([&menuWhileInactive, formWindow] {
        if (win::GetActiveWindow() != formWindow && (win::GetOpenMenuWindow() || win::GetCapture() == formWindow)) {
          menuWhileInactive = true;
          win::EndMenu();
        }
      });
    ScopeExit unwatch([this] { desktop_->Watch(nullptr); });
    // With Alt the change comes once the bar is selected (the menu loop
    // holds the capture), inside that loop; with Alt in its batch, the keys
    // read are bound to the focus, as the display does, before the change.
    const bool ran = FromDesktop(
        [alt, formWindow] { return !alt || win::GetCapture() == formWindow; },
        [toOwnWindow, hostWindow, altInBatch] {
          if (altInBatch) win::BindQueuedKeysToFocus();
          win::SetActiveWindow(toOwnWindow ? hostWindow : nullptr);
        });
    Pump();
    desktop_->Watch(nullptr);
    caution_ = false;
    if (!ran) {
      fault = "Alt selected no menu bar";
      return;
    }
    if (menuWhileInactive) {
      fault = "the Alt read with the change selected the menu bar of the form that had lost the activation";
      return;
    }
    if (written) m.At(range.Left, range.Top).Fore += typed;
    if (cautions_ > 0 && !edge_.empty()) m.At(edgeCell_.X, edgeCell_.Y).Fore = edge_;
    if (boxStuck_) {
      fault = "the Caution box never took the Return queued for it";
      return;
    }
    if (written && (grid->EditorMode() || cautions_ != (armed ? 1 : 0))) {
      fault = "the edited cell was not written back when the form lost the activation";
      return;
    }
    if (fault = Mismatch(); !fault.empty()) return;

    // The display's pump gives the activation back, and the focus.
    FromDesktop([] { return true; }, [formWindow] {
      win::SetActiveWindow(formWindow);
      win::SetFocus(formWindow);
    });
    if (win::GetActiveWindow() != formWindow) {
      fault = "the form did not take the activation back";
      return;
    }
    if (win::GetCapture() || win::GetOpenMenuWindow()) {
      fault = "a mode of the deactivation was left over";
      return;
    }
    if (const win::HWND focus = win::GetFocus(); focus != grid->Handle()) {
      const bool editor = grid->InplaceEditor() && grid->InplaceEditor()->HandleAllocated() &&
                          focus == grid->InplaceEditor()->Handle();
      fault = std::string("the focus came back to ") +
              (editor ? (grid->InplaceEditor()->WindowVisible() ? "the editor" : "the hidden editor")
               : !focus            ? "no window"
               : focus == formWindow ? "the form"
                                     : "another window") +
              ", not to the grid";
      return;
    }
    // A click on another single cell in full view, then typing.
    std::vector<TGridCoord> cells;
    const TGridCoord current = grid->CurrentCell();
    for (Integer x = grid->LeftCol(); x < m.Cols; ++x)
      for (Integer y = grid->TopRow(); y < m.Rows; ++y) {
        const TRect r = grid->CellRect(x, y);
        if (!m.IsMerged(x, y) && !(TGridCoord{x, y} == current) && r.Left >= 0 && r.Top >= 0 &&
            r.Right < grid->ClientWidth() && r.Bottom < grid->ClientHeight() && r.Right > r.Left &&
            r.Bottom > r.Top)
          cells.push_back({x, y});
      }
    if (cells.empty()) return;
    const TGridCoord to = cells[static_cast<size_t>(Random(static_cast<Integer>(cells.size())))];
    std::string after;
    if (editing && !m.At(to.X, to.Y).ReadOnly)
      for (Integer n = 1 + Random(2); n > 0; --n) after += static_cast<char>('a' + Random(26));
    what += ", then click " + std::to_string(to.X) + "," + std::to_string(to.Y) +
            (after.empty() ? "" : " and type " + after + " Enter");
    Click(Mid(to.X, to.Y));
    const TGridCoord now = grid->CurrentCell();
    if (now.Y != to.Y || (!options.Contains(goRowSelect) && now.X != to.X)) {
      fault = "the click after the activation came back left the current cell at " +
              std::to_string(now.X) + "," + std::to_string(now.Y);
      return;
    }
    if (after.empty()) return;
    Type(after);
    if (!grid->EditorMode() || !(grid->EditingCell() == to)) {
      fault = "the keys typed after the click did not open the clicked cell's editor";
      return;
    }
    Key(win::VK_RETURN);
    m.At(to.X, to.Y).Fore += after;
  }

  // The first way the grid differs from the model or breaks an invariant.
  std::string Mismatch() {
    const TGridModel& m = model_;
    if (grid->ColCount() != m.Cols || grid->RowCount() != m.Rows)
      return "counts " + std::to_string(grid->ColCount()) + " x " +
             std::to_string(grid->RowCount());
    if (grid->FixedCols() != m.FixedCols || grid->FixedRows() != m.FixedRows)
      return "fixed counts " + std::to_string(grid->FixedCols()) + ", " +
             std::to_string(grid->FixedRows());
    for (Integer c = 0; c < m.Cols; ++c)
      for (Integer r = 0; r < m.Rows; ++r) {
        const TCellInfo* cell = grid->CellAt(c, r);
        const TModelCell& want = m.At(c, r);
        const std::string at = " of " + std::to_string(c) + "," + std::to_string(r);
        if (cell->ForeText != want.Fore) return "fore text \"" + cell->ForeText + "\"" + at;
        if (cell->BackText != want.Back) return "back text \"" + cell->BackText + "\"" + at;
        if (cell->ReadOnly != want.ReadOnly) return "read-only mark" + at;
        if (!(cell->MergeRect == want.Merge))
          return "merged range " + RectText(cell->MergeRect) + at;
        // Every range lies inside the grid, holds its cell, and each of its
        // cells holds the same range.
        const TGridRect& g = cell->MergeRect;
        if (g.Left < 0 || g.Top < 0 || g.Right >= m.Cols || g.Bottom >= m.Rows || !g.Contains(c, r))
          return "range " + RectText(g) + at + " reaches outside";
        for (Integer x = g.Left; x <= g.Right; ++x)
          for (Integer y = g.Top; y <= g.Bottom; ++y)
            if (!(grid->CellAt(x, y)->MergeRect == g))
              return "range " + RectText(g) + at + " is not whole";
      }
    const TGridCoord current = grid->CurrentCell(), anchor = grid->AnchorCell();
    if (current.X <= m.FixedCols || current.Y <= m.FixedRows || current.X >= m.Cols ||
        current.Y >= m.Rows)
      return "current cell " + std::to_string(current.X) + "," + std::to_string(current.Y);
    if (anchor.X < 0 || anchor.Y < 0 || anchor.X >= m.Cols || anchor.Y >= m.Rows)
      return "anchor " + std::to_string(anchor.X) + "," + std::to_string(anchor.Y);
    const TGridRect s = grid->Selection();
    if (s.Left <= m.FixedCols || s.Top <= m.FixedRows || s.Right >= m.Cols || s.Bottom >= m.Rows ||
        s.Left > s.Right || s.Top > s.Bottom)
      return "selection " + RectText(s);
    if (grid->LeftCol() <= m.FixedCols || grid->LeftCol() >= m.Cols ||
        grid->TopRow() <= m.FixedRows || grid->TopRow() >= m.Rows)
      return "top-left " + std::to_string(grid->LeftCol()) + "," + std::to_string(grid->TopRow());
    if (grid->GridState() != TCellGridState::gsNormal) return "a mouse operation left open";
    return {};
  }

  std::mt19937 rng_;
  TStepLog log_;
  TDesktop* desktop_ = nullptr;
  TComponent* formOwner_ = nullptr;
  TForm* form_ = nullptr;
  // The write-back's handler: when armed, a Caution box, answered by a
  // Return through its modal loop; with an edge, the cell then takes it.
  bool caution_ = false;
  std::string edge_;
  int cautions_ = 0;
  bool boxStuck_ = false;
  // The text the last write-back wrote, and what runs from inside the box
  // before its Return (a close under the box).
  std::string written_;
  std::function<void()> underBox_;
  TGridCoord edgeCell_;
  TGridModel model_;
  TEdit* other_ = nullptr;
  std::vector<std::string> boxes_;
  int answer_ = win::IDOK;
};

TEST_F(GridOperationsTest, RandomOperationsKeepCellsSelectionAndCurrentCellSound) {
  ForEachSeed(6, [&](unsigned seed) { RunSeed(seed, 200); });
}

}  // namespace
