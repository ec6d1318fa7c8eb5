// Random sequences of data-set operations on an in-memory table against a
// model written here: the records in stored order, the records shown (the
// filter "Qty > n" and the order by Qty applied), the current record, the
// Bof and Eof flags and the record being edited. Insert, Append, Edit with
// Post or Cancel, Delete, every move, record numbers, bookmarks, filters,
// the order and Locate; after each step the data set's records, its
// current record and its flags must be the model's. A failure prints the
// seed and the steps (tests/support/RandomRun.h); VXN_RANDOM_SEEDS makes a
// longer run.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "tests/platform/db/DbFixture.h"
#include "tests/support/RandomRun.h"

using random_run::ForEachSeed;
using random_run::TStepLog;

namespace {

// One record: a tag of its own (never changed, never reused), a name and a
// quantity, either of which may be empty.
struct TRecordModel {
  // Taken from ++lastTag_, so it starts at 1. Check turns a null Tag column into -1, which matches
  // no model record.
  Integer Tag = 0;
  std::optional<std::string> Name;
  std::optional<Integer> Qty;
  friend bool operator==(const TRecordModel&, const TRecordModel&) = default;
};

TRecordModel Tagged(Integer ATag) {
  TRecordModel r;
  r.Tag = ATag;
  return r;
}

std::string Text(const TRecordModel& R) {
  return "#" + std::to_string(R.Tag) + " " + (R.Name ? *R.Name : "-") + " " + (R.Qty ? std::to_string(*R.Qty) : "-");
}

// Names differ only by case ("ann" and "Ann") or by prefix ("be", "bea"), so the case-insensitive
// and partial Locate options pick different records.
const char* const kNames[] = {"ann", "Ann", "bob", "Bea", "be", "carl"};

class TDataSetRun {
 public:
  // log_ holds the seed and, as the run goes, every step taken; each failed assertion prints it.
  TDataSetRun(unsigned ASeed, TADODataSet* ADataSet) : rng_(ASeed), log_{ASeed, {}}, ds_(ADataSet) {}

  void Run(int ASteps) {
    // A failed ASSERT returns only from the function it is in, so the loop itself stops at the
    // first fatal failure.
    for (int step = 0; step < ASteps && !testing::Test::HasFatalFailure(); ++step) {
      Step();
      if (!testing::Test::HasFatalFailure()) Check();
    }
  }

 private:
  enum class TState { Browse, Edit, Insert };

  // Returns a value in [0, n), or 0 when n <= 0 instead of dividing by zero.
  Integer Random(Integer n) { return n > 0 ? static_cast<Integer>(rng_() % static_cast<unsigned>(n)) : 0; }
  Integer ViewSize() const { return static_cast<Integer>(view_.size()); }

  // "Qty > n" never shows a record whose quantity is null.
  bool Passes(const TRecordModel& R) const { return !filter_ || (R.Qty && *R.Qty > *filter_); }
  // Empty quantities first; equal ones keep their order.
  static bool SortsBefore(const TRecordModel& A, const TRecordModel& B) {
    // A null quantity sorts before any number. Two nulls compare equal, so the stable sort keeps
    // them in stored order.
    if (!A.Qty || !B.Qty) return !A.Qty && B.Qty;
    return *A.Qty < *B.Qty;
  }
  // The tag must be in store_, because the result of find_if is dereferenced without a check.
  TRecordModel& ByTag(Integer ATag) {
    return *std::find_if(store_.begin(), store_.end(), [&](const TRecordModel& r) { return r.Tag == ATag; });
  }
  Integer ViewIndexOf(Integer ATag) const {
    const auto it = std::find(view_.begin(), view_.end(), ATag);
    return it == view_.end() ? -1 : static_cast<Integer>(it - view_.begin());
  }
  // A new place in the view: by the order when sorted (after equal ones),
  // else the one preferred.
  Integer PlaceFor(const TRecordModel& R, Integer APreferred) {
    if (!sorted_) return std::clamp<Integer>(APreferred, 0, ViewSize());
    Integer place = 0;
    while (place < ViewSize() && !SortsBefore(R, ByTag(view_[static_cast<size_t>(place)]))) ++place;
    return place;
  }
  // Filters store_ and then sorts stably, so records with equal quantities keep their stored
  // order.
  void RebuildView() {
    view_.clear();
    std::vector<TRecordModel> shown;
    for (const TRecordModel& r : store_)
      if (Passes(r)) shown.push_back(r);
    if (sorted_) std::stable_sort(shown.begin(), shown.end(), SortsBefore);
    for (const TRecordModel& r : shown) view_.push_back(r.Tag);
  }
  // After a resynchronisation: both flags when nothing is shown, else none.
  void Resynced() { bof_ = eof_ = view_.empty(); }
  // Keeps the index in range. For example, deleting the last of three records (cur_ = 2) leaves a
  // view of two, so cur_ becomes 1.
  void SetCurrent(Integer AIndex) { cur_ = view_.empty() ? -1 : std::clamp<Integer>(AIndex, 0, ViewSize() - 1); }

  // Reads the data set's current record, which is the edit buffer in edit or insert state.
  TRecordModel Current() const {
    TRecordModel r;
    r.Tag = ds_->FieldByName("Tag")->AsInteger();
    if (!ds_->FieldByName("Name")->IsNull()) r.Name = ds_->FieldByName("Name")->AsString();
    if (!ds_->FieldByName("Qty")->IsNull()) r.Qty = ds_->FieldByName("Qty")->AsInteger();
    return r;
  }

  // In edit or insert state only the state, the shown records and the buffer are compared. Bof,
  // Eof and RecNo are checked in browse state only.
  void Check() {
    const TDataSetState state = state_ == TState::Browse ? dsBrowse : state_ == TState::Edit ? dsEdit : dsInsert;
    ASSERT_EQ(ds_->State(), state) << log_.Text();
    std::vector<std::string> shown, expected;
    // The values arrive in the table's column order: Tag, Name, Qty.
    ds_->ForEachRecordValues([&](const std::vector<Variant>& v) {
      TRecordModel r = Tagged(VarIsNull(v[0]) ? -1 : v[0].AsInteger());
      if (!VarIsNull(v[1])) r.Name = VarToStr(v[1]);
      if (!VarIsNull(v[2])) r.Qty = v[2].AsInteger();
      shown.push_back(Text(r));
    });
    for (Integer tag : view_) expected.push_back(Text(ByTag(tag)));
    ASSERT_EQ(shown, expected) << log_.Text();
    // RecordCount counts only the records the filter lets through.
    ASSERT_EQ(ds_->RecordCount(), ViewSize()) << log_.Text();
    if (state_ != TState::Browse) {
      ASSERT_EQ(Text(Current()), Text(editing_)) << log_.Text();
      return;
    }
    ASSERT_EQ(ds_->Bof(), bof_) << log_.Text();
    ASSERT_EQ(ds_->Eof(), eof_) << log_.Text();
    ASSERT_EQ(ds_->IsEmpty(), view_.empty()) << log_.Text();
    if (view_.empty()) {
      // An empty view has no current record, and RecNo reports -1.
      ASSERT_EQ(ds_->RecNo(), -1) << log_.Text();
      return;
    }
    ASSERT_EQ(Text(Current()), Text(ByTag(view_[static_cast<size_t>(cur_)]))) << log_.Text();
    // RecNo counts from 1, while cur_ counts from 0.
    ASSERT_EQ(ds_->RecNo(), cur_ + 1) << log_.Text();
  }

  void Log(const std::string& AWhat) { log_.Steps.push_back(AWhat); }

  // Changes a field of the record being edited, on both sides.
  void SetFieldStep() {
    switch (Random(4)) {
      case 0: {
        const std::string name = kNames[Random(6)];
        Log("Name := " + name);
        editing_.Name = name;
        ds_->FieldByName("Name")->SetAsString(name);
        break;
      }
      case 1:
        Log("Name := Null");
        editing_.Name.reset();
        ds_->FieldByName("Name")->Clear();
        break;
      case 2: {
        const Integer qty = Random(10);
        Log("Qty := " + std::to_string(qty));
        editing_.Qty = qty;
        ds_->FieldByName("Qty")->SetAsInteger(qty);
        break;
      }
      default:
        Log("Qty := Null");
        editing_.Qty.reset();
        ds_->FieldByName("Qty")->Clear();
        break;
    }
  }

  // An edited record keeps its place unless the filter now hides it or the order moves it. A new
  // record goes into store_ before the record that was current at Insert, at the start, or at the
  // end, and into the view at the same place unless the order decides.
  void PostStep() {
    Log("Post");
    ds_->Post();
    if (state_ == TState::Edit) {
      ByTag(editing_.Tag) = editing_;
      const Integer pos = ViewIndexOf(editing_.Tag);
      if (!Passes(editing_)) {
        // The record is gone from the view, and the one that followed it takes its index and
        // becomes current, clamped if it was last.
        view_.erase(view_.begin() + pos);
        SetCurrent(pos);
      } else if (sorted_) {
        view_.erase(view_.begin() + pos);
        const Integer place = PlaceFor(editing_, pos);
        view_.insert(view_.begin() + place, editing_.Tag);
        cur_ = place;
      }
    } else {
      // Before the record that was current (in both orders), or at the end.
      Integer storePos = static_cast<Integer>(store_.size()), viewPos = ViewSize();
      if (insertBefore_) {
        storePos = static_cast<Integer>(
            std::find_if(store_.begin(), store_.end(), [&](const TRecordModel& r) { return r.Tag == *insertBefore_; }) -
            store_.begin());
        viewPos = ViewIndexOf(*insertBefore_);
      } else if (insertAtStart_) {
        storePos = 0;
        viewPos = 0;
      }
      store_.insert(store_.begin() + storePos, editing_);
      if (Passes(editing_)) {
        const Integer place = PlaceFor(editing_, viewPos);
        view_.insert(view_.begin() + place, editing_.Tag);
        cur_ = place;
      } else {
        // A new record hidden by the filter is still stored; the current record becomes the one at
        // the insert position. An appended one makes the last shown record current.
        SetCurrent(viewPos);
      }
    }
    state_ = TState::Browse;
    Resynced();
  }

  void CancelStep() {
    Log("Cancel");
    ds_->Cancel();
    // A cancelled insert goes back to the record it stood before; a
    // cancelled append to the last one.
    if (state_ == TState::Insert) SetCurrent(insertBefore_ ? ViewIndexOf(*insertBefore_) : ViewSize() - 1);
    state_ = TState::Browse;
    Resynced();
  }

  // Insert remembers the current record's tag so that Post and Cancel know where the new record
  // belongs; Append remembers nothing. The tag is set at once so Check can compare the buffer.
  void StartNew(bool AAppend) {
    Log(AAppend ? "Append" : "Insert");
    insertBefore_.reset();
    insertAtStart_ = false;
    if (!AAppend) {
      if (view_.empty())
        insertAtStart_ = true;
      else
        insertBefore_ = view_[static_cast<size_t>(cur_)];
    }
    AAppend ? ds_->Append() : ds_->Insert();
    state_ = TState::Insert;
    editing_ = Tagged(++lastTag_);
    ds_->FieldByName("Tag")->SetAsInteger(editing_.Tag);
  }

  void MoveStep() {
    // 0 is First, 1 is Last, 2 sets RecNo, 3 and 4 are MoveBy 1 and -1, and 5 is MoveBy a random
    // distance.
    const int kind = Random(6);
    if (kind == 0) {
      Log("First");
      ds_->First();
      cur_ = view_.empty() ? -1 : 0;
      bof_ = true;
      eof_ = view_.empty();
    } else if (kind == 1) {
      Log("Last");
      ds_->Last();
      cur_ = ViewSize() - 1;
      eof_ = true;
      bof_ = view_.empty();
    } else if (kind == 2) {
      // Ranges from -1 to ViewSize() + 1, so it includes numbers with no record. The model changes
      // nothing for those, or for the current record's own number.
      const Integer recNo = Random(ViewSize() + 3) - 1;
      Log("RecNo := " + std::to_string(recNo));
      ds_->SetRecNo(recNo);
      if (recNo >= 1 && recNo <= ViewSize() && recNo != cur_ + 1) {
        cur_ = recNo - 1;
        Resynced();
      }
    } else {
      // Random(9) - 4 lies in [-4, 4], so a zero move is tried as well.
      const Integer distance = kind == 3 ? 1 : kind == 4 ? -1 : Random(9) - 4;
      Log("MoveBy " + std::to_string(distance));
      Integer moved = 0;
      // Moving forward at Eof moves nothing and keeps both flags. With five records, cur_ = 3 and
      // distance 4, moved = min(4, 1) = 1 and Eof is set.
      if (distance > 0 && !eof_) {
        bof_ = eof_ = false;
        moved = std::min(distance, ViewSize() - 1 - cur_);
        if (moved < distance) eof_ = true;
      } else if (distance < 0 && !bof_) {
        bof_ = eof_ = false;
        // With cur_ = 1 and distance -3, moved = -1, so cur_ becomes 0 and Bof is set.
        moved = -std::min(-distance, cur_);
        if (moved > distance) bof_ = true;
      }
      cur_ += moved;
      // MoveBy must return the distance actually moved, not the distance asked for.
      ASSERT_EQ(ds_->MoveBy(distance), moved) << log_.Text();
    }
  }

  // Saves a bookmark when there is none yet or one time in three, tagged with the current record;
  // otherwise goes to a saved one.
  void BookmarkStep() {
    if (bookmarks_.empty() || Random(3) == 0) {
      if (view_.empty()) return;
      Log("Bookmark");
      bookmarks_.push_back({ds_->GetBookmark(), view_[static_cast<size_t>(cur_)]});
      return;
    }
    const auto& [bookmark, tag] = bookmarks_[static_cast<size_t>(Random(static_cast<Integer>(bookmarks_.size())))];
    Log("GotoBookmark of #" + std::to_string(tag));
    const Integer at = ViewIndexOf(tag);
    // A bookmark is valid only while its record is shown. After Delete or a filter hides it,
    // GotoBookmark must raise EDatabaseError.
    ASSERT_EQ(ds_->BookmarkValid(bookmark), at >= 0) << log_.Text();
    if (at < 0) {
      ASSERT_THROW(ds_->GotoBookmark(bookmark), EDatabaseError) << log_.Text();
      return;
    }
    ds_->GotoBookmark(bookmark);
    cur_ = at;
    Resynced();
  }

  void LocateStep() {
    const bool byName = Random(2) == 0;
    TLocateOptions options;
    if (Random(2) == 0) options += loCaseInsensitive;
    if (Random(2) == 0) options += loPartialKey;
    // Searches for the first one to three letters of a name, so a partial key can match several
    // names.
    const std::string name = std::string(kNames[Random(6)]).substr(0, static_cast<size_t>(1 + Random(3)));
    const Integer qty = Random(10);
    Log(std::string("Locate ") + (byName ? "Name " + name : "Qty " + std::to_string(qty)) +
        (options.Contains(loCaseInsensitive) ? " case-insensitive" : "") +
        (options.Contains(loPartialKey) ? " partial" : ""));
    // The first match in view order wins. A null name never matches, and a quantity search ignores
    // both options.
    Integer found = -1;
    for (Integer i = 0; i < ViewSize() && found < 0; ++i) {
      const TRecordModel& r = ByTag(view_[static_cast<size_t>(i)]);
      if (byName) {
        if (!r.Name) continue;
        std::string have = *r.Name, want = name;
        if (options.Contains(loCaseInsensitive)) have = AnsiLowerCase(have), want = AnsiLowerCase(want);
        if (options.Contains(loPartialKey) ? have.compare(0, want.size(), want) == 0 : have == want) found = i;
      } else if (r.Qty && *r.Qty == qty) {
        found = i;
      }
    }
    const bool located =
        byName ? ds_->Locate("Name", Variant(name), options) : ds_->Locate("Qty", Variant(qty), options);
    // On a miss the model keeps the current record and the flags as they were.
    ASSERT_EQ(located, found >= 0) << log_.Text();
    if (found >= 0) {
      cur_ = found;
      Resynced();
    }
  }

  // While editing, a step sets a field in four cases out of six, posts in one and cancels in one.
  // In browse state, moves get three of the eleven choices.
  void Step() {
    if (state_ != TState::Browse) {
      const Integer kind = Random(6);
      if (kind < 4) return SetFieldStep();
      return kind == 4 ? PostStep() : CancelStep();
    }
    switch (Random(11)) {
      case 0: return StartNew(false);
      case 1: return StartNew(true);
      case 2:
        // Edit on an empty data set starts an insert at the start, with a new tag, just as Insert
        // would.
        if (view_.empty()) {
          // An empty data set edits by inserting.
          Log("Edit (empty)");
          ds_->Edit();
          state_ = TState::Insert;
          insertBefore_.reset();
          insertAtStart_ = true;
          editing_ = Tagged(++lastTag_);
          ds_->FieldByName("Tag")->SetAsInteger(editing_.Tag);
          return;
        }
        Log("Edit");
        ds_->Edit();
        state_ = TState::Edit;
        editing_ = ByTag(view_[static_cast<size_t>(cur_)]);
        return;
      case 3: {
        if (view_.empty()) {
          Log("Delete (empty)");
          // Deleting from an empty data set must raise EDatabaseError.
          ASSERT_THROW(ds_->Delete(), EDatabaseError) << log_.Text();
          return;
        }
        const Integer tag = view_[static_cast<size_t>(cur_)];
        Log("Delete #" + std::to_string(tag));
        ds_->Delete();
        std::erase_if(store_, [&](const TRecordModel& r) { return r.Tag == tag; });
        view_.erase(view_.begin() + cur_);
        // The record after the deleted one takes its index, or the new last one if the last was
        // deleted.
        SetCurrent(cur_);
        Resynced();
        return;
      }
      case 4:
      case 5: return MoveStep();
      case 6: return BookmarkStep();
      case 7: return LocateStep();
      case 8: {
        // Filtered or not; a change of the filter goes to the first record.
        if (filter_ && Random(2) == 0) {
          Log("Filtered := False");
          filter_.reset();
          ds_->SetFiltered(false);
        } else {
          const Integer n = Random(8);
          Log("Filter Qty > " + std::to_string(n));
          filter_ = n;
          ds_->SetFiltered(false);
          ds_->SetFilter("Qty > " + std::to_string(n));
          ds_->SetFiltered(true);
        }
        RebuildView();
        // Every change of the filter makes the first shown record current and sets Bof.
        cur_ = view_.empty() ? -1 : 0;
        bof_ = true;
        eof_ = view_.empty();
        return;
      }
      case 9: {
        // Ordered by Qty or as stored; the current record stays current.
        sorted_ = !sorted_;
        Log(sorted_ ? "Order by Qty" : "Order as stored");
        const std::optional<Integer> keep =
            view_.empty() ? std::nullopt : std::optional<Integer>(view_[static_cast<size_t>(cur_)]);
        // An empty list of index fields goes back to stored order.
        ds_->SetIndexFieldNames(sorted_ ? "Qty" : "");
        RebuildView();
        // The filter has not changed, so the kept record is still shown and ViewIndexOf finds it.
        SetCurrent(keep ? ViewIndexOf(*keep) : 0);
        Resynced();
        return;
      }
      default:
        return MoveStep();
    }
  }

  std::mt19937 rng_;
  TStepLog log_;
  TADODataSet* ds_;
  // Every record in stored order, including those the filter hides.
  std::vector<TRecordModel> store_;
  // Tags of the shown records in their shown order; cur_ indexes it, or is -1 when it is empty.
  std::vector<Integer> view_;
  Integer cur_ = -1;
  // Both flags start true, as they are on the empty table when it is opened.
  bool bof_ = true, eof_ = true;
  std::optional<Integer> filter_;
  bool sorted_ = false;
  TState state_ = TState::Browse;
  TRecordModel editing_;
  // Tag of the record that was current when Insert ran; empty for Append.
  std::optional<Integer> insertBefore_;
  bool insertAtStart_ = false;
  Integer lastTag_ = 0;
  // Each saved bookmark with the tag of the record it was taken on.
  std::vector<std::pair<TBookmark, Integer>> bookmarks_;
};

class DataSetOperations : public DbTest {};

TEST_F(DataSetOperations, RandomOperationsMatchTheModel) {
  ForEachSeed(200, [&](unsigned seed) {
    // Each seed gets its own table, starting empty like the model, for 200 steps; it is freed
    // after the run.
    TADODataSet* ds = MakeTable("Run" + std::to_string(seed), "Tag:I;Name:S10;Qty:I");
    ds->Open();
    TDataSetRun run(seed, ds);
    run.Run(200);
    ds->Free();
  });
}

}  // namespace
