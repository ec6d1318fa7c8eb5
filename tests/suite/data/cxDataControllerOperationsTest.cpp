// Random sequences of the operations a grid performs on its data controller
// (grouping, sorting, expanding, focusing, selecting, filtering, deleting and
// appending records, changing options) must leave rows, focus and selection
// consistent after every step.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataControllerInfo.h"
#include "suite/data/cxDataFocusing.h"
#include "tests/suite/data/DataControllerFixture.h"

using namespace data_test;

namespace {

struct TModuloFilter {
  Integer Modulo;
  void Filter(TcxCustomDataController*, Integer ARecordIndex, bool& Accept) { Accept = ARecordIndex % Modulo != 0; }
};

TEST(ControllerOperationsTest, RandomOperationsKeepRowsFocusAndSelectionConsistent) {
  for (unsigned seed = 0; seed < 30; ++seed) {
    std::mt19937 rng(seed);
    auto random = [&](Integer n) { return n > 0 ? static_cast<Integer>(rng() % static_cast<unsigned>(n)) : 0; };
    auto dc = NewController();
    const Integer text = dc->AddColumn("Text", TcxStringValueType::Class());
    const Integer number = dc->AddColumn("Number", TcxIntegerValueType::Class());
    const Integer mixed = dc->AddColumn("Mixed", TcxVariantValueType::Class());
    TcxCustomDataControllerInfo* info = dc->DataControllerInfo();
    dc->SetMultiSelect(seed % 2 == 0);
    dc->FollowSortByDisplayText = seed % 4 == 1;
    TModuloFilter filter{2 + static_cast<Integer>(seed % 3)};
    if (seed % 3 == 0) dc->OnFilterRecord = TcxDataFilterRecordEvent(&filter, &TModuloFilter::Filter);
    auto appendRecord = [&] {
      const Integer record = dc->AppendRecord();
      dc->SetValue(record, text, std::string(1, static_cast<char>('a' + random(4))));
      dc->SetValue(record, number, random(5));
      dc->SetValue(record, mixed, random(2) ? Variant(random(3)) : Variant(std::string(1, static_cast<char>('x' + random(3)))));
    };
    for (int i = 0; i < 30; ++i) appendRecord();

    for (int step = 0; step < 200; ++step) {
      const Integer rows = dc->GetRowCount();
      const int operation = random(14);
      try {
        switch (operation) {
          case 0: dc->ChangeGroupIndex(random(3), random(3) - 1); break;
          case 1: dc->ChangeItemSortOrder(random(3), static_cast<TcxDataSortOrder>(random(3))); break;
          case 2: info->ChangeExpanding(random(info->Groups()->Count()), random(2) == 0); break;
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
          case 10: dc->SetOptions(TcxDataControllerOptions::FromBits(static_cast<uint64_t>(random(256)))); break;
          case 11: if (rows > 0) dc->ChangeFocusedRecordIndex(dc->GetRowInfo(random(rows)).RecordIndex); break;
          case 12: dc->SetRecordCount(dc->GetRecordCount() - random(3)); break;
          case 13: dc->SelectAll(); break;
        }
      } catch (const EcxInvalidDataControllerOperation&) {
      } catch (const Exception& e) {
        FAIL() << "seed " << seed << " step " << step << " op " << operation << " " << e.Message;
      }
      const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " operation " +
                                std::to_string(operation);
      ASSERT_TRUE(info->Changes().Empty()) << where;
      const Integer rowCount = dc->GetRowCount();
      for (Integer row = 0; row < rowCount; ++row) {
        const Integer record = dc->GetRowInfo(row).RecordIndex;
        ASSERT_TRUE(record >= 0 && record < dc->GetRecordCount()) << where;
      }
      const Integer focused = dc->GetFocusedRowIndex();
      ASSERT_TRUE(focused >= -1 && focused < rowCount) << where;
      if (focused >= 0) {
        ASSERT_EQ(dc->GetRowInfo(focused).RecordIndex, info->FocusingInfo()->RecordIndex) << where;
        ASSERT_EQ(dc->GetRowInfo(focused).Level, info->FocusingInfo()->Level) << where;
      }
      TcxDataSelection* selection = info->Selection();
      for (Integer i = 0; i < selection->Count(); ++i) {
        const TcxDataSelectionEntry& entry = selection->Entries(i);
        ASSERT_TRUE(entry.RowIndex >= -1 && entry.RowIndex < rowCount) << where;
        if (i > 0) {
          ASSERT_LE(selection->Entries(i - 1).RowIndex, entry.RowIndex) << where;
        }
        if (entry.Level != -1 && entry.RowIndex >= 0) {
          ASSERT_EQ(dc->GetRowInfo(entry.RowIndex).RecordIndex, entry.RecordIndex) << where;
        }
      }
    }
  }
}

}  // namespace
