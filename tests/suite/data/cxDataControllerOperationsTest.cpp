// Random sequences of the operations a grid performs on its data controller
// (grouping, sorting, expanding, focusing, selecting, filtering, deleting and
// appending records, changing options) must leave rows, focus and selection
// consistent after every step.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataControllerInfo.h"
#include "suite/data/cxDataFocusing.h"
#include "suite/data/cxDataSummary.h"
#include "tests/suite/data/ControllerInvariants.h"
#include "tests/suite/data/DataControllerFixture.h"

using namespace data_test;

namespace {

// Hides every record whose index is a multiple of Modulo; it is only installed when seed % 3 is 0,
// where Modulo is always 2, so even records are hidden.
struct TModuloFilter {
  Integer Modulo;
  void Filter(TcxCustomDataController*, Integer ARecordIndex, bool& Accept) { Accept = ARecordIndex % Modulo != 0; }
};

// Thirty seeds of 200 random steps over 30 records; after each step the rows, the focus and the
// selection are checked.
TEST(ControllerOperationsTest, RandomOperationsKeepRowsFocusAndSelectionConsistent) {
  for (unsigned seed = 0; seed < 30; ++seed) {
    std::mt19937 rng(seed);
    // Gives 0 to n-1, and 0 when n is 0 or less, so random(Groups()->Count()) with no groups still
    // asks for group 0.
    auto random = [&](Integer n) { return n > 0 ? static_cast<Integer>(rng() % static_cast<unsigned>(n)) : 0; };
    auto dc = NewController();
    const Integer text = dc->AddColumn("Text", TcxStringValueType::Class());
    const Integer number = dc->AddColumn("Number", TcxIntegerValueType::Class());
    const Integer mixed = dc->AddColumn("Mixed", TcxVariantValueType::Class());
    TcxCustomDataControllerInfo* info = dc->DataControllerInfo();
    // Multiselect on even seeds, display-text sorting when seed % 4 is 1, and the filter on seeds
    // divisible by 3, so the seeds cover different combinations.
    dc->SetMultiSelect(seed % 2 == 0);
    dc->FollowSortByDisplayText = seed % 4 == 1;
    TModuloFilter filter{2 + static_cast<Integer>(seed % 3)};
    if (seed % 3 == 0) dc->OnFilterRecord = TcxDataFilterRecordEvent(&filter, &TModuloFilter::Filter);
    auto appendRecord = [&] {
      const Integer record = dc->AppendRecord();
      dc->SetValue(record, text, std::string(1, static_cast<char>('a' + random(4))));
      dc->SetValue(record, number, random(5));
      // The Mixed column holds either an integer 0 to 2 or a one-letter string x to z, so sorting
      // and grouping must compare values of different types.
      dc->SetValue(record, mixed, random(2) ? Variant(random(3)) : Variant(std::string(1, static_cast<char>('x' + random(3)))));
    };
    for (int i = 0; i < 30; ++i) appendRecord();

    for (int step = 0; step < 200; ++step) {
      const Integer rows = dc->GetRowCount();
      const int operation = random(14);
      try {
        switch (operation) {
          // Group level is -1, 0 or 1 for one of the three items.
          case 0: dc->ChangeGroupIndex(random(3), random(3) - 1); break;
          case 1: dc->ChangeItemSortOrder(random(3), static_cast<TcxDataSortOrder>(random(3))); break;
          case 2: info->ChangeExpanding(random(info->Groups()->Count()), random(2) == 0); break;
          // Asks for rows from -1 to rows + 1, which includes two past the end.
          case 3: dc->ChangeFocusedRowIndex(random(rows + 3) - 1); break;
          case 4: if (rows > 0) dc->ChangeRowSelection(random(rows), random(2) == 0); break;
          case 5:
            if (rows > 0) {
              dc->SetSelectionAnchor(random(rows));
              dc->SelectFromAnchor(random(rows), random(2) == 0);
            }
            break;
          case 6: if (dc->GetRecordCount() > 0) dc->DeleteRecord(random(dc->GetRecordCount())); break;
          case 7: appendRecord(); break;
          case 8: dc->FilterChanged(); break;
          case 9: if (dc->GetRecordCount() > 0) dc->SetValue(random(dc->GetRecordCount()), number, random(5)); break;
          // Any combination of the lowest eight option bits.
          case 10: dc->SetOptions(TcxDataControllerOptions::FromBits(static_cast<uint64_t>(random(256)))); break;
          case 11: if (rows > 0) dc->ChangeFocusedRecordIndex(dc->GetRowInfo(random(rows)).RecordIndex); break;
          // Drops 0, 1 or 2 records from the end of the store.
          case 12: dc->SetRecordCount(dc->GetRecordCount() - random(3)); break;
          case 13: dc->SelectAll(); break;
        }
      } catch (const EcxInvalidDataControllerOperation&) {
      } catch (const Exception& e) {
        // A refused operation is tolerated; any other error fails the test, naming the seed, step
        // and operation.
        FAIL() << "seed " << seed << " step " << step << " op " << operation << " " << e.Message;
      }
      const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " operation " +
                                std::to_string(operation);
      // The change set must always be empty after a step.
      ASSERT_TRUE(info->Changes().Empty()) << where;
      const Integer rowCount = dc->GetRowCount();
      // Every row must refer to a record that still exists.
      for (Integer row = 0; row < rowCount; ++row) {
        const Integer record = dc->GetRowInfo(row).RecordIndex;
        ASSERT_TRUE(record >= 0 && record < dc->GetRecordCount()) << where;
      }
      const Integer focused = dc->GetFocusedRowIndex();
      ASSERT_TRUE(focused >= -1 && focused < rowCount) << where;
      if (focused >= 0) {
        // The focused row must match the focusing info's record and level.
        ASSERT_EQ(dc->GetRowInfo(focused).RecordIndex, info->FocusingInfo()->RecordIndex) << where;
        ASSERT_EQ(dc->GetRowInfo(focused).Level, info->FocusingInfo()->Level) << where;
      }
      TcxDataSelection* selection = info->Selection();
      for (Integer i = 0; i < selection->Count(); ++i) {
        const TcxDataSelectionEntry& entry = selection->Entries(i);
        ASSERT_TRUE(entry.RowIndex >= -1 && entry.RowIndex < rowCount) << where;
        if (i > 0) {
          // Entries must be ordered by row index.
          ASSERT_LE(selection->Entries(i - 1).RowIndex, entry.RowIndex) << where;
        }
        // Record-level entries with a row must point to that row's record.
        if (entry.Level != -1 && entry.RowIndex >= 0) {
          ASSERT_EQ(dc->GetRowInfo(entry.RowIndex).RecordIndex, entry.RecordIndex) << where;
        }
      }
    }
  }
}

// Hides the records whose Number is the hidden value.
struct THiddenNumber {
  // The controller and item are read when the filter runs, so Hidden can be changed between passes
  // without installing the filter again.
  TTestDataController* Controller = nullptr;
  Integer Item = 0;
  Integer Hidden = 0;
  void Filter(TcxCustomDataController*, Integer ARecordIndex, bool& Accept) {
    Accept = Controller->GetValue(ARecordIndex, Item) != Variant(Hidden);
  }
};

// One seed of the unbound controller's run: a grid's operations and the
// editing operations, in random order, the invariants checked after each.
void RunUnboundSeed(unsigned ASeed, int ASteps) {
  std::mt19937 rng(ASeed);
  auto random = [&](Integer n) { return n > 0 ? static_cast<Integer>(rng() % static_cast<unsigned>(n)) : 0; };
  // Collects a description of each step so that a failure prints the whole run of its seed.
  TStepLog log{ASeed, {}};
  auto dc = NewController();
  const Integer text = dc->AddColumn("Text", TcxStringValueType::Class());
  const Integer number = dc->AddColumn("Number", TcxIntegerValueType::Class());
  const Integer amount = dc->AddColumn("Amount", TcxIntegerValueType::Class());
  TcxCustomDataControllerInfo* info = dc->DataControllerInfo();
  dc->SetMultiSelect(ASeed % 2 == 0);
  TcxDataSummary* summary = dc->Summary();
  // Both the footer and the default group summary sum Amount, so deletes, edits and filters all
  // move the totals.
  for (TcxDataSummaryItems* items : {static_cast<TcxDataSummaryItems*>(summary->FooterSummaryItems()),
                                     static_cast<TcxDataSummaryItems*>(summary->DefaultGroupSummaryItems())}) {
    TcxDataSummaryItem* item = items->Add();
    item->SetKind(skSum);
    item->SetItem(dc->Columns[static_cast<size_t>(amount)].get());
  }
  THiddenNumber hidden{dc.get(), number, 0};
  auto textValue = [&] { return Variant(std::string(1, static_cast<char>('a' + random(4)))); };
  // Text gets a letter a to d, the two integer items 0 to 4, so values repeat and make groups.
  auto valueFor = [&](Integer AItem) { return AItem == text ? textValue() : Variant(random(5)); };
  for (int i = 0; i < 12; ++i) {
    const Integer record = dc->AppendRecord();
    for (Integer item : {text, number, amount}) dc->SetValue(record, item, valueFor(item));
  }
  auto values = [&](Integer ARecord) {
    std::vector<Variant> row;
    for (Integer item : {text, number, amount}) row.push_back(dc->GetValue(ARecord, item));
    return row;
  };

  for (int step = 0; step < ASteps; ++step) {
    const Integer rows = dc->GetRowCount();
    const int operation = random(20);
    std::string what = "op " + std::to_string(operation);
    // Set by a raised error or by the cancel check; empty means the step raised no fault of its
    // own.
    std::string fault;
    try {
      switch (operation) {
        case 0: {
          const Integer item = random(2), level = random(3) - 1;
          what += " group item " + std::to_string(item) + " at " + std::to_string(level);
          dc->ChangeGroupIndex(item, level);
          break;
        }
        case 1: {
          const Integer item = random(3), order = random(3);
          what += " sort item " + std::to_string(item) + " order " + std::to_string(order);
          dc->ChangeItemSortOrder(item, static_cast<TcxDataSortOrder>(order));
          break;
        }
        case 2: {
          const Integer group = random(info->Groups()->Count());
          const bool expand = random(2) == 0;
          what += " expand group " + std::to_string(group) + " " + std::to_string(expand);
          info->ChangeExpanding(group, expand);
          break;
        }
        case 3: {
          // Rows from -1 to rows, one past the end.
          const Integer row = random(rows + 2) - 1;
          what += " focus row " + std::to_string(row);
          dc->ChangeFocusedRowIndex(row);
          break;
        }
        case 4:
          if (rows > 0) {
            const Integer row = random(rows);
            const bool select = random(3) != 0;
            what += " select row " + std::to_string(row) + " " + std::to_string(select);
            dc->ChangeRowSelection(row, select);
          }
          break;
        case 5:
          if (rows > 0) {
            const Integer anchor = random(rows), row = random(rows);
            what += " select from " + std::to_string(anchor) + " to " + std::to_string(row);
            dc->SetSelectionAnchor(anchor);
            dc->SelectFromAnchor(row, random(2) == 0);
          }
          break;
        case 6:
          if (random(2) == 0) {
            hidden.Hidden = random(5);
            what += " filter out number " + std::to_string(hidden.Hidden);
            dc->OnFilterRecord = TcxDataFilterRecordEvent(&hidden, &THiddenNumber::Filter);
          } else {
            what += " no filter";
            dc->OnFilterRecord = nullptr;
          }
          dc->FilterChanged();
          break;
        case 7: what += " insert"; dc->Insert(); break;
        case 8: what += " append"; dc->Append(); break;
        case 9: {
          // Without a row to edit an edit value is refused as out of range.
          if (dc->GetEditingRecordIndex() == cxNullEditingRecordIndex) break;
          // Reached only while a record is being edited.
          const Integer item = random(3);
          const Variant value = valueFor(item);
          what += " edit value of item " + std::to_string(item) + " to " + VarToStr(value);
          dc->SetEditValue(item, value, evsValue);
          break;
        }
        case 10: what += " post"; dc->Post(); break;
        case 11: what += " cancel"; dc->Cancel(); break;
        case 12: {
          // An edit of an existing record and its cancel: every value back.
          const Integer record = dc->GetFocusedRecordIndex();
          // Skipped without a focused record, while inserting, or on the new-item row, since
          // Cancel would drop the row rather than restore a record.
          if (record < 0 || dc->GetEditState().Contains(dcesInserting) || dc->IsNewItemRowFocused()) break;
          // Closes any edit left by earlier steps; if posting moved the focus or left an edit
          // state open, the case is skipped.
          dc->Post();
          if (dc->GetFocusedRecordIndex() != record || !dc->GetEditState().Empty()) break;
          what += " edit record " + std::to_string(record) + " and cancel";
          // Values taken before the edit; after Cancel each of the three must be equal again.
          const std::vector<Variant> before = values(record);
          dc->Edit();
          for (Integer item : {text, number, amount})
            if (random(2) == 0) dc->SetEditValue(item, valueFor(item), evsValue);
          dc->Cancel();
          if (!SameValues(values(record), before)) fault = "cancel left other values in record " + std::to_string(record);
          break;
        }
        case 13: what += " delete focused"; dc->DeleteFocused(); break;
        case 14: what += " delete selection"; dc->DeleteSelection(); break;
        case 15: {
          const bool sorted = random(3) != 0;
          what += " groups by summary " + std::to_string(sorted);
          // Groups are sorted by their Amount sum or by their values again, in a random direction.
          dc->SetGroupSummarySortingItem(sorted ? summary->DefaultGroupSummaryItems()->Items(0) : nullptr);
          dc->SetGroupSummarySortOrder(random(2) == 0 ? soAscending : soDescending);
          dc->Refresh();
          break;
        }
        case 16:
          what += " new-item row";
          dc->SetNewItemRowEnabled(true);
          dc->SetNewItemRowFocused(true);
          break;
        case 17:
          // Only when no edit is pending, so the direct write does not meet an open edit of the
          // same record.
          if (dc->GetRecordCount() > 0 && dc->GetEditState().Empty()) {
            const Integer record = random(dc->GetRecordCount()), item = random(3);
            const Variant value = valueFor(item);
            what += " set record " + std::to_string(record) + " item " + std::to_string(item) + " to " +
                    VarToStr(value);
            dc->SetValue(record, item, value);
          }
          break;
        case 18:
          if (dc->GetRecordCount() > 0) {
            const Integer record = random(dc->GetRecordCount());
            what += " focus record " + std::to_string(record);
            dc->ChangeFocusedRecordIndex(record);
          }
          break;
        case 19:
          what += " select all";
          dc->SelectAll();
          break;
      }
    } catch (const Exception& e) {
      fault = "raised " + e.Message;
    }
    log.Steps.push_back(what);
    // Without a fault from the step, the controller's invariants are checked, with Amount passed
    // as the summed item.
    if (fault.empty()) fault = ControllerFault(dc.get(), amount);
    // On failure the message lists every step taken so far for this seed.
    ASSERT_EQ(fault, "") << log.Text();
  }
}

TEST(ControllerOperationsTest, RandomEditingKeepsTheUnboundControllerConsistent) {
  // Forty seeds of 200 steps each.
  ForEachSeed(40, [&](unsigned seed) { RunUnboundSeed(seed, 200); });
}

}  // namespace
