// Random sequences of operations on a data-set controller, in each data
// mode (all records loaded, grid mode, smart refresh): a grid's operations,
// editing through the controller, operations made directly on the data set,
// the new-item row and the details of master records, with the invariants
// checked after every step. VXN_RANDOM_SEEDS sets the number of seeds,
// VXN_RANDOM_FIRST_SEED the first one.
#include "suite/data/cxDBData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/db/DataSet.h"
#include "suite/data/cxDataRelations.h"
#include "suite/data/cxDataSummary.h"
#include "tests/suite/data/ControllerInvariants.h"
#include "tests/suite/data/DBDataFixture.h"

using namespace data_test;

namespace {

// A master controller whose owner makes a clone of the pattern for each
// opened master record, as a grid does; groups change as a grid changes
// them.
class TRandomMaster : public TDBTestController {
 public:
  using TDBTestController::TDBTestController;
  using TcxCustomDataController::GetDetailDataController;
  // The link object handed back to the master. It owns the clone, so the detail controller lives
  // exactly as long as its link object.
  struct THolder : TObject {
    std::unique_ptr<TDBTestController> Clone;
  };
  // Copies the pattern into a new clone: columns by field name, data mode settings, key and link
  // field names, and data source. It then binds the clone to master record ARecordIndex through
  // the relation. The columns exist before SetDataSource, so the clone's first load fills all of
  // them.
  std::unique_ptr<TObject> CreateDetailController(TcxCustomDataRelation* ARelation, Integer ARecordIndex) override {
    auto holder = std::make_unique<THolder>();
    holder->Clone = CreateDataController<TDBTestController>(nullptr);
    TDBTestController* clone = holder->Clone.get();
    auto* pattern = static_cast<TDBTestController*>(ARelation->DetailDataController());
    for (Integer i = 0; i < pattern->GetItemCount(); ++i) clone->AddColumn(pattern->DataFieldName(i));
    clone->DataModeController()->Assign(pattern->DataModeController());
    clone->SetKeyFieldNames(pattern->KeyFieldNames());
    clone->SetDetailLinkFieldNames(pattern->DetailLinkFieldNames());
    clone->SetMasterLinkFieldNames(pattern->MasterLinkFieldNames());
    clone->SetDataSource(pattern->DataSource());
    clone->SetMasterRelation(ARelation, ARecordIndex);
    return holder;
  }
  // Recovers the clone from a link object. Any object that is not a THolder gives nullptr.
  TcxCustomDataController* GetDetailDataController(TObject* ALinkObject) override {
    auto* holder = dynamic_cast<THolder*>(ALinkObject);
    return holder ? holder->Clone.get() : nullptr;
  }
  // The grouping field list is changed first and the change is flagged, so CheckChanges rebuilds
  // the groups from it as a grid's change would.
  void ChangeGroupIndex(Integer AItemIndex, Integer ALevel) {
    DataControllerInfo()->GroupingFieldList()->ChangeGroupIndex(GetItemField(AItemIndex), ALevel);
    SetGroupingChangedFlag(true);
    DataControllerInfo()->CheckChanges();
  }
};

// The mode is picked as seed % 3, so consecutive seeds cycle through all three modes.
enum TDataMode { dmLoaded, dmGrid, dmSmartRefresh };

// Hides the records whose Qty is the hidden value.
struct THiddenQty {
  TRandomMaster* Controller = nullptr;
  Integer Item = 0;
  Integer Hidden = 0;
  void Filter(TcxCustomDataController*, Integer ARecordIndex, bool& Accept) {
    Accept = Controller->GetValue(ARecordIndex, Item) != Variant(Hidden);
  }
};

// Gives every new record of the data set the next key, as a key generator
// of the data set would.
struct TKeyGenerator {
  Integer* Next = nullptr;
  // Post-increments the same counter that controller inserts and data-set appends use, so every
  // generated ID is distinct.
  void NewRecord(TDataSet* ADataSet) { ADataSet->FieldByName("ID")->SetAsInteger((*Next)++); }
};

// The IDs of the data set's records, in its order, without moving it.
std::vector<Integer> DataSetIds(TDataSet* ADataSet) {
  // A null ID becomes -1, so keyless records still count when the store's IDs are compared with
  // the data set's.
  std::vector<Integer> ids;
  ADataSet->ForEachRecordValues([&](const std::vector<Variant>& AValues) {
    ids.push_back(VarIsNull(AValues[0]) ? -1 : AValues[0].AsInteger());
  });
  return ids;
}

void RunDBSeed(unsigned ASeed, int ASteps) {
  std::mt19937 rng(ASeed);
  // Returns 0..n-1, and 0 when n is zero or less. A draw over an empty range, such as zero groups
  // or zero rows, still gives a usable index.
  auto random = [&](Integer n) { return n > 0 ? static_cast<Integer>(rng() % static_cast<unsigned>(n)) : 0; };
  const TDataMode mode = static_cast<TDataMode>(ASeed % 3);
  // Holds one line per step. A failing ASSERT prints it together with the seed, so the sequence
  // can be replayed.
  TStepLog log{ASeed, {}};
  log.Steps.push_back(mode == dmLoaded ? "loaded mode" : mode == dmGrid ? "grid mode" : "smart refresh");
  TDBTables tables;
  std::vector<std::vector<Variant>> orderRows, lineRows;
  // Twelve orders with IDs 0..11, names n0..n3 repeating and Qty 0..4. Each of the sixteen lines
  // points at a random order 0..11, so some orders have several lines and others none.
  for (int i = 0; i < 12; ++i) orderRows.push_back({i, "n" + std::to_string(i % 4), random(5)});
  for (int i = 0; i < 16; ++i) lineRows.push_back({random(12), "i" + std::to_string(i), random(5)});
  TADODataSet* orders = tables.Table({{"ID", ftInteger}, {"Name", ftString, 10}, {"Qty", ftInteger}}, orderRows);
  TADODataSet* lines =
      tables.Table({{"OrderID", ftInteger}, {"Item", ftString, 10}, {"Qty", ftInteger}}, lineRows);
  // Orders the lines by OrderID, the field the detail clones link on.
  lines->SetIndexFieldNames("OrderID");
  // New IDs start at 100, above the loaded 0..11, so they never repeat a loaded key.
  Integer nextId = 100;
  // With smart refresh the key identifies a record: every new record gets
  // one; in the other modes some new records stay without.
  TKeyGenerator keys{&nextId};
  if (mode == dmSmartRefresh) orders->OnNewRecord = TDataSetNotifyEvent(&keys, &TKeyGenerator::NewRecord);

  auto dc = CreateDataController<TRandomMaster>(nullptr);
  const Integer id = dc->AddColumn("ID");
  const Integer name = dc->AddColumn("Name");
  const Integer qty = dc->AddColumn("Qty");
  // Multi-select follows seed parity while the mode follows seed % 3, so six consecutive seeds
  // cover every pairing.
  dc->SetMultiSelect(ASeed % 2 == 0);
  if (mode != dmGrid) dc->SetKeyFieldNames("ID");
  if (mode == dmGrid) {
    // A buffer of 8 against 12 records means grid mode holds only a window. The check after each
    // step compares that window with the data link's RecordCount.
    dc->DataModeController()->SetGridModeBufferCount(8);
    dc->DataModeController()->SetGridMode(true);
  }
  if (mode == dmSmartRefresh) dc->DataModeController()->SetSmartRefresh(true);
  TcxDataSummary* summary = dc->Summary();
  // Adds a sum of Qty to both the footer and the default group summaries. ControllerFault receives
  // qty so it can check them.
  for (TcxDataSummaryItems* items : {static_cast<TcxDataSummaryItems*>(summary->FooterSummaryItems()),
                                     static_cast<TcxDataSummaryItems*>(summary->DefaultGroupSummaryItems())}) {
    TcxDataSummaryItem* item = items->Add();
    item->SetKind(skSum);
    item->SetItem(dc->Columns[static_cast<size_t>(qty)].get());
  }
  dc->SetDataSource(tables.Source(orders));
  // The details: lines of an order, one clone per opened master record.
  TcxCustomDataRelation* relation = dc->Relations()->Add(dc->GetItem(id));
  auto pattern = CreateDataController<TDBTestController>(nullptr);
  pattern->AddColumn("OrderID");
  pattern->AddColumn("Item");
  pattern->AddColumn("Qty");
  // Binding the pattern with record -1 makes it the template that CreateDetailController copies.
  // No master record shows it directly.
  pattern->SetMasterRelation(relation, -1);
  pattern->SetKeyFieldNames("Item");
  pattern->SetDetailLinkFieldNames("OrderID");
  pattern->SetMasterLinkFieldNames("ID");
  pattern->SetDataSource(tables.Source(lines));
  // The filter's state lives here, so operation 5 can change Hidden and then call FilterChanged to
  // apply it.
  THiddenQty hidden{dc.get(), qty, 0};

  auto editable = [&] { return dc->GetEditingRecordIndex() != cxNullEditingRecordIndex; };
  auto storeValues = [&](Integer ARecord) {
    return std::vector<Variant>{dc->GetValue(ARecord, id), dc->GetValue(ARecord, name), dc->GetValue(ARecord, qty)};
  };
  // Lists the detail controllers of records whose relation 0 has a link object, meaning records
  // whose details were opened.
  auto clones = [&] {
    std::vector<TDBTestController*> list;
    for (Integer record = 0; record < dc->GetRecordCount(); ++record)
      if (dc->HasDetailLinkObject(record, 0))
        list.push_back(static_cast<TDBTestController*>(dc->GetDetailDataController(record, 0)));
    return list;
  };

  for (int step = 0; step < ASteps; ++step) {
    const Integer rows = dc->GetRowCount();
    const int operation = random(24);
    std::string what = "op " + std::to_string(operation);
    std::string fault;
    try {
      switch (operation) {
        case 0: {
          // Draws from -1 to rows, so the value -1 and one past the last row are tried along with
          // the valid rows.
          const Integer row = random(rows + 2) - 1;
          what += " focus row " + std::to_string(row);
          dc->ChangeFocusedRowIndex(row);
          break;
        }
        case 1: {
          const Integer item = random(3), order = random(3);
          what += " sort item " + std::to_string(item) + " order " + std::to_string(order);
          dc->ChangeItemSortOrder(item, static_cast<TcxDataSortOrder>(order));
          break;
        }
        case 2: {
          // Groups only Name or Qty, never ID, at a level drawn from -1 to 1.
          const Integer item = 1 + random(2), level = random(3) - 1;
          what += " group item " + std::to_string(item) + " at " + std::to_string(level);
          dc->ChangeGroupIndex(item, level);
          break;
        }
        case 3: {
          const Integer group = random(dc->DataControllerInfo()->Groups()->Count());
          const bool expand = random(2) == 0;
          what += " expand group " + std::to_string(group) + " " + std::to_string(expand);
          dc->DataControllerInfo()->ChangeExpanding(group, expand);
          break;
        }
        case 4:
          if (rows > 0) {
            const Integer anchor = random(rows), row = random(rows);
            what += " select from " + std::to_string(anchor) + " to " + std::to_string(row);
            dc->SetSelectionAnchor(anchor);
            dc->SelectFromAnchor(row, random(2) == 0);
          }
          break;
        case 5:
          if (random(2) == 0) {
            hidden.Hidden = random(5);
            what += " filter out qty " + std::to_string(hidden.Hidden);
            dc->OnFilterRecord = TcxDataFilterRecordEvent(&hidden, &THiddenQty::Filter);
          } else {
            what += " no filter";
            dc->OnFilterRecord = nullptr;
          }
          dc->FilterChanged();
          break;
        case 6:
        case 7: {
          const bool append = operation == 7;
          what += append ? " append" : " insert";
          if (append)
            dc->Append();
          else
            dc->Insert();
          // An ID is set only when the controller actually entered inserting, and then in two
          // draws out of three. Other new records keep a null ID, which the checks count as -1.
          if (dc->GetEditState().Contains(dcesInserting) && random(3) != 0) {
            what += " id " + std::to_string(nextId);
            dc->SetEditValue(id, nextId++, evsValue);
          }
          break;
        }
        case 8:
          if (editable()) {
            const bool byName = random(2) == 0;
            const Variant value = byName ? Variant("e" + std::to_string(random(4))) : Variant(random(5));
            what += std::string(byName ? " edit name to " : " edit qty to ") + VarToStr(value);
            dc->SetEditValue(byName ? name : qty, value, evsValue);
          }
          break;
        case 9: what += " post"; dc->Post(); break;
        case 10: what += " cancel"; dc->Cancel(); break;
        case 11: {
          // An edit of an existing record and its cancel: every value back,
          // in the store and in the data set.
          if (mode == dmGrid || !dc->GetEditState().Empty()) break;
          const Integer row = dc->GetFocusedRowIndex();
          // Only a row at the data level is used, so the focused record index names a record and
          // not a group.
          if (row < 0 || dc->GetRowInfo(row).Level != dc->DataControllerInfo()->DataLevel()) break;
          const Integer record = dc->GetFocusedRecordIndex();
          what += " edit record " + std::to_string(record) + " and cancel";
          const std::vector<Variant> before = storeValues(record);
          // The data set's current Name is read before editing, to prove that Cancel restores it
          // there as well as in the store.
          const Variant dataSetName = orders->FieldByName("Name")->Value();
          dc->SetEditValue(name, "cancelled", evsValue);
          dc->SetEditValue(qty, 9, evsValue);
          dc->Cancel();
          if (!SameValues(storeValues(record), before)) fault = "cancel left other values in the store";
          if (!SameValues({orders->FieldByName("Name")->Value()}, {dataSetName}))
            fault = "cancel left another name in the data set";
          break;
        }
        case 12: what += " delete focused"; dc->DeleteFocused(); break;
        case 13: what += " delete selection"; dc->DeleteSelection(); break;
        case 14:
          // Data-set operations run only while it browses, not while the controller has an edit or
          // insert open in it.
          if (orders->State() == dsBrowse) {
            what += " data set appends " + std::to_string(nextId);
            orders->AppendRecord({nextId++, "d" + std::to_string(random(4)), random(5)});
          }
          break;
        case 15:
          if (orders->State() == dsBrowse && !orders->IsEmpty()) {
            const Integer value = random(5);
            what += " data set edits qty to " + std::to_string(value);
            orders->Edit();
            orders->FieldByName("Qty")->SetAsInteger(value);
            orders->Post();
          }
          break;
        case 16:
          // With smart refresh only the controller's own deletes reach its
          // store (the mode reads no more than the record it changed).
          if (mode != dmSmartRefresh && orders->State() == dsBrowse && !orders->IsEmpty()) {
            what += " data set deletes";
            orders->Delete();
          }
          break;
        case 17: {
          const Integer move = random(5);
          what += " data set moves " + std::to_string(move);
          if (move == 0) orders->First();
          if (move == 1) orders->Last();
          if (move == 2) orders->Next();
          if (move == 3) orders->Prior();
          // Moves by -3 to 3 records.
          if (move == 4) orders->MoveBy(random(7) - 3);
          break;
        }
        case 18:
          if (orders->State() == dsBrowse) {
            const bool post = random(2) == 0;
            what += post ? " data set inserts and posts " + std::to_string(nextId) : " data set inserts and cancels";
            orders->Insert();
            if (post) {
              orders->FieldByName("ID")->SetAsInteger(nextId++);
              orders->Post();
            } else {
              // An insert cancelled on the data set must leave no record behind in the store.
              orders->Cancel();
            }
          }
          break;
        case 19:
          what += " new-item row";
          dc->SetNewItemRowEnabled(true);
          dc->SetNewItemRowFocused(true);
          if (random(2) == 0 && editable()) {
            what += " id " + std::to_string(nextId);
            dc->SetEditValue(id, nextId++, evsValue);
            dc->SetEditValue(name, "new", evsValue);
          }
          break;
        case 20: {
          // The details of the focused master record.
          const Integer record = dc->GetFocusedRecordIndex();
          // Grid mode never opens details in this test.
          if (record < 0 || mode == dmGrid) break;
          what += " details of record " + std::to_string(record);
          // Opening a detail leaves edit mode: an untouched new record goes.
          if (!dc->ChangeDetailExpanding(record, true) || record >= dc->GetRecordCount()) break;
          auto* clone = static_cast<TDBTestController*>(dc->GetDetailDataController(record, 0));
          if (clone && clone->GetRowCount() > 0) {
            const Integer row = random(clone->GetRowCount());
            what += " focus detail row " + std::to_string(row);
            clone->ChangeFocusedRowIndex(row);
          }
          break;
        }
        case 21: {
          std::vector<TDBTestController*> open = clones();
          if (open.empty()) break;
          // Picks one of the opened clones at random.
          TDBTestController* clone = open[static_cast<size_t>(random(static_cast<Integer>(open.size())))];
          if (clone->GetFocusedRecordIndex() < 0) break;
          const Integer value = random(5);
          what += " detail edits qty to " + std::to_string(value);
          // Item 2 is the clone's Qty column, following OrderID and Item.
          clone->SetEditValue(2, value, evsValue);
          clone->Post();
          break;
        }
        case 22:
          if (dc->GetRecordCount() > 0) {
            const Integer record = random(dc->GetRecordCount());
            what += " collapse details of " + std::to_string(record);
            dc->ChangeDetailExpanding(record, false);
          }
          break;
        case 23: {
          const bool sorted = random(3) != 0;
          what += " groups by summary " + std::to_string(sorted);
          // Items(0) is the Qty sum added above, while nullptr turns group sorting by summary off.
          // Refresh applies the change.
          dc->SetGroupSummarySortingItem(sorted ? summary->DefaultGroupSummaryItems()->Items(0) : nullptr);
          dc->Refresh();
          break;
        }
      }
    } catch (const Exception& e) {
      // Exceptions of either kind become the step's fault. The step is logged and the ASSERT
      // reports it with the full sequence instead of the test aborting.
      fault = "raised " + e.Message;
    } catch (const std::exception& e) {
      fault = std::string("raised ") + e.what();
    }
    log.Steps.push_back(what);
    // While the data set edits, the summaries wait for the post.
    if (fault.empty()) fault = ControllerFault(dc.get(), orders->State() == dsBrowse ? qty : -1);
    // The store and the data set agree while the data set browses.
    if (fault.empty() && orders->State() == dsBrowse) {
      // Grid mode that grouping switched off is not compared. A live grid mode compares the window
      // size. The other modes compare the sorted IDs, because the store's order follows the
      // controller's sorting and the data set's follows its own.
      if (mode == dmGrid && !dc->IsGridMode()) {
        // Grouping loads every record.
      } else if (dc->IsGridMode()) {
        if (dc->GetRecordCount() != dc->DBProvider()->DataLink()->RecordCount())
          fault = "the store does not hold the window";
      } else {
        std::vector<Integer> expected = DataSetIds(orders), held;
        for (Integer record = 0; record < dc->GetRecordCount(); ++record) {
          const Variant value = dc->GetValue(record, id);
          held.push_back(VarIsNull(value) ? -1 : value.AsInteger());
        }
        // Sorting both lists keeps duplicates, such as several -1 for keyless records, so the
        // sizes and the repeats must match.
        std::sort(expected.begin(), expected.end());
        std::sort(held.begin(), held.end());
        if (expected != held)
          fault = "the store holds " + std::to_string(held.size()) + " records, the data set " +
                  std::to_string(expected.size());
      }
      // The focused data row is the data set's record.
      const Integer row = dc->GetFocusedRowIndex();
      // Group rows and an empty data set are skipped. Otherwise the focused record's ID must equal
      // the ID at the data set's cursor.
      if (fault.empty() && row >= 0 && dc->GetRowInfo(row).Level == dc->DataControllerInfo()->DataLevel() &&
          !orders->IsEmpty() && dc->GetValue(dc->GetFocusedRecordIndex(), id) != orders->FieldByName("ID")->Value())
        fault = "the focused row is not the data set's record";
    }
    // Each clone gets its own invariant check. Then, while the clone is not editing, every
    // record's column 0 (OrderID) must match the master key values.
    for (TDBTestController* clone : clones()) {
      if (!fault.empty()) break;
      fault = ControllerFault(clone, -1);
      if (!fault.empty()) fault = "detail: " + fault;
      for (Integer record = 0; fault.empty() && record < clone->GetRecordCount(); ++record)
        if (clone->GetEditState().Empty() &&
            !VariantsCompareEqual(clone->GetValue(record, 0), clone->MasterKeyValues()))
          fault = "a detail holds a line of another order";
    }
    // Stops this seed at its first fault and prints the seed and the step log.
    ASSERT_EQ(fault, "") << log.Text();
  }
  // The pattern is unbound explicitly after the relations are cleared. It is declared after dc, so
  // it is destroyed before dc at the end of the scope.
  dc->Relations()->Clear();
  pattern->ResetMasterRelation(false);
}

TEST(DBOperationsTest, RandomOperationsKeepTheControllerAndTheDataSetInStep) {
  // Runs 40 seeds by default with 200 steps each. The environment variables named at the top of
  // the file change the seed count and the first seed.
  ForEachSeed(40, [&](unsigned seed) { RunDBSeed(seed, 200); });
}

}  // namespace
