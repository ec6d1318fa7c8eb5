/*
 * Tests for the report's data-set adapter over an ADO table. The fixture builds, in a module, a
 * five-record table of name, frequency, wide string, flag and memo fields, plus a TfrxDBDataset on
 * a report bound to it. Most tests call InitializeForReport before reading and FinalizeForReport
 * after. They check ranges, record moves, field aliases, handler chaining, data set or data source
 * links, and value conversion.
 */
#include "report/frxDBSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/ADODataSet.h"
#include "platform/db/BlobFields.h"
#include "platform/db/Field.h"
#include "platform/db/FieldDefs.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Utf8.h"
#include "report/frxRes.h"
#include "report/frxUnicodeUtils.h"

namespace {

class frxDBSetTest : public ::testing::Test {
 protected:
  // The module owns the table and is freed through TFree; the report is separate, and CurObject
  // gives its error lines the Memo1: prefix.
  frxDBSetTest() : module_(new TComponent(nullptr)) {
    module_->SetName("Module1");
    table_ = new TADODataSet(module_.get());
    table_->SetName("Channels");
    table_->FieldDefs().Add("Name", ftString, 12);
    table_->FieldDefs().Add("Freq", ftFloat);
    table_->FieldDefs().Add("Wide", ftWideString, 8);
    table_->FieldDefs().Add("On", ftBoolean);
    table_->FieldDefs().Add("Note", ftMemo);
    table_->Open();
    for (int i = 1; i <= 5; ++i)
      table_->AppendRecord({Variant("CH" + std::to_string(i)), Variant(400.0 + i), Variant(std::string("w")),
                            Variant(i % 2 == 0), Variant("line " + std::to_string(i) + "\r\nnext\r\n")});
    table_->First();
    report_ = std::make_unique<TfrxReport>(nullptr);
    report_->CurObject = "Memo1";
    ds_ = new TfrxDBDataset(report_.get());
    ds_->SetName("frxDataset");
    ds_->SetDataSet(table_);
    // Lookup errors go to this report's error list.
    ds_->Report = report_.get();
  }

  // The names the dataset walks through from First to Eof.
  std::vector<std::string> Walk() {
    std::vector<std::string> names;
    ds_->First();
    // The cap of 20 ends the loop should Eof never be reached.
    while (!ds_->Eof() && names.size() < 20) {
      names.push_back(VarToStr(ds_->Value("Name")));
      ds_->Next();
    }
    return names;
  }

  struct TFree {
    void operator()(TComponent* c) const { c->Free(); }
  };
  std::unique_ptr<TComponent, TFree> module_;
  TADODataSet* table_ = nullptr;
  std::unique_ptr<TfrxReport> report_;
  TfrxDBDataset* ds_ = nullptr;
};

TEST_F(frxDBSetTest, RangesWalkTheirRecordsAndLeaveTheTableWhereItWas) {
  ds_->InitializeForReport();
  // With no range set, the whole table is walked.
  EXPECT_EQ(Walk(), (std::vector<std::string>{"CH1", "CH2", "CH3", "CH4", "CH5"}));
  EXPECT_EQ(ds_->RecordCount(), 5);
  ds_->FinalizeForReport();

  struct Case {
    TfrxRangeBegin begin;
    TfrxRangeEnd end;
    Integer count;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {rbCurrent, reCurrent, 0, {"CH3"}},
      {rbCurrent, reLast, 0, {"CH3", "CH4", "CH5"}},
      {rbFirst, reCurrent, 0, {"CH1", "CH2", "CH3"}},
      {rbFirst, reCount, 2, {"CH1", "CH2"}},
      {rbCurrent, reCount, 2, {"CH3", "CH4"}},
  };
  for (const Case& c : cases) {
    table_->First();
    table_->Next();
    table_->Next();  // CH3 is current
    ds_->RangeBegin = c.begin;
    ds_->RangeEnd = c.end;
    // RangeEndCount matters only with reCount: two records from CH1 or from CH3.
    ds_->RangeEndCount = c.count;
    ds_->InitializeForReport();
    EXPECT_EQ(Walk(), c.names) << c.begin << " " << c.end;
    ds_->FinalizeForReport();
    // Back on the range's first record, or where the count ran out.
    EXPECT_EQ(table_->FieldByName("Name")->AsString(), "CH3") << c.begin << " " << c.end;
    EXPECT_TRUE(table_->Active());
  }
}

// Prior counts only a move that happens: at the first record the record
// number stays, so the next Next reaches the second record. A forward-only
// table says so, and refuses to move back.
TEST_F(frxDBSetTest, PriorCountsOnlyAMoveThatHappens) {
  ds_->First();
  ds_->Prior();
  // RecNo counts from 0; at the first record Prior leaves it there.
  EXPECT_EQ(ds_->RecNo, 0);
  EXPECT_EQ(VarToStr(ds_->Value("Name")), "CH1");
  ds_->Next();
  ds_->Next();
  ds_->Prior();
  // Two Nexts reach index 2, CH3; Prior goes back to 1, CH2.
  EXPECT_EQ(ds_->RecNo, 1);
  EXPECT_EQ(VarToStr(ds_->Value("Name")), "CH2");
  EXPECT_FALSE(ds_->IsUniDirectional());
  table_->Close();
  // The cursor type is changed with the table closed; reopened forward-only, the adapter refuses
  // Prior.
  table_->SetCursorType(ctOpenForwardOnly);
  table_->Open();
  EXPECT_TRUE(ds_->IsUniDirectional());
  EXPECT_THROW(ds_->Prior(), Exception);
}

TEST_F(frxDBSetTest, AliasesNameAndHideFields) {
  // A leading minus hides Freq; the others are listed under their aliases Channel and Active.
  ds_->FieldAliases()->SetText("Name=Channel\r\n-Freq=Frequency\r\nOn=Active\r\n");
  ds_->InitializeForReport();
  TStringList list;
  ds_->GetFieldList(&list);
  EXPECT_EQ(list.Text(), "Channel\r\nActive\r\n");
  EXPECT_EQ(ds_->FieldsCount(), 2);
  ds_->First();
  // Alias lookup ignores case.
  EXPECT_EQ(VarToStr(ds_->Value("channel")), "CH1");
  EXPECT_EQ(ds_->DisplayText("Channel"), u"CH1");
  EXPECT_EQ(ds_->FieldType("Channel"), fftString);
  EXPECT_EQ(ds_->FieldType("Active"), fftBoolean);
  // The display width comes from the string field's size, 12.
  EXPECT_EQ(ds_->DisplayWidth("Channel"), 12);
  // A hidden field is not there: Null and one line in the report's errors.
  EXPECT_TRUE(VarIsNull(ds_->Value("Frequency")));
  // Asked twice, the missing field still gives one error line.
  EXPECT_TRUE(VarIsNull(ds_->Value("Frequency")));
  const std::string missing = frxResources()->Lookup("dbFldNotFound") + " frxDataset.\"Frequency\"";
  EXPECT_EQ(report_->Errors()->Text(), "Memo1: " + missing + "\r\n");
  // The display text of a missing field is the error message itself.
  EXPECT_EQ(ds_->DisplayText("Frequency"), Utf8ToUtf16(missing));
  ds_->FinalizeForReport();

  ds_->FieldAliases()->Clear();
  ds_->InitializeForReport();
  EXPECT_EQ(ds_->FieldsCount(), 5);
  ds_->First();
  EXPECT_DOUBLE_EQ(ds_->Value("Freq").AsDouble(), 401.0);
  EXPECT_EQ(ds_->FieldType("Freq"), fftNumeric);
  // An unknown field reports fftNumeric and a display width of 10.
  EXPECT_EQ(ds_->FieldType("Nothing"), fftNumeric);
  EXPECT_EQ(ds_->FieldType("Wide"), fftString);
  EXPECT_EQ(ds_->DisplayText("Wide"), u"w");
  EXPECT_EQ(ds_->DisplayWidth("Nothing"), 10);
  EXPECT_TRUE(ds_->IsBlobField("Note"));
  EXPECT_FALSE(ds_->IsBlobField("Name"));
  TWideStrings lines;
  ds_->CopyBlobTo("Note", &lines);
  // Only the current record's memo, record 1, is copied.
  EXPECT_EQ(lines.Text(), u"line 1\r\nnext\r\n");
  TMemoryStream bytes;
  ds_->CopyBlobTo("Note", &bytes);
  EXPECT_EQ(bytes.Position(), 0);
  EXPECT_EQ(bytes.Size(), 14);
  ds_->FinalizeForReport();
}

TEST_F(frxDBSetTest, HandlersAreChainedAndPutBack) {
  int hostOpens = 0, hostCloses = 0;
  struct THost : TObject {
    int* opens;
    int* closes;
    void AfterOpen(TDataSet*) { ++*opens; }
    void BeforeClose(TDataSet*) { ++*closes; }
  } host;
  host.opens = &hostOpens;
  host.closes = &hostCloses;
  // The host's handlers are in place before the adapter initializes.
  table_->AfterOpen = TDataSetNotifyEvent(&host, &THost::AfterOpen);
  table_->BeforeClose = TDataSetNotifyEvent(&host, &THost::BeforeClose);
  // CloseDataSource makes FinalizeForReport close the table.
  ds_->CloseDataSource = true;
  ds_->InitializeForReport();
  ds_->InitializeForReport();  // twice: still the host's handlers underneath
  ds_->First();
  // The host closes and opens the table itself: its handlers still run and
  // the adapter's field list follows.
  table_->Close();
  table_->Open();
  // The host's handlers ran once for each close and open, even with the adapter initialized twice.
  EXPECT_EQ(hostCloses, 1);
  EXPECT_EQ(hostOpens, 1);
  EXPECT_EQ(ds_->FieldList()->Count(), 5);
  ds_->FinalizeForReport();
  EXPECT_FALSE(table_->Active());
  // Finalizing closes the table, counting a second host close, and the host's handlers are put
  // back.
  EXPECT_EQ(hostCloses, 2);
  EXPECT_TRUE(table_->AfterOpen == TDataSetNotifyEvent(&host, &THost::AfterOpen));
  EXPECT_TRUE(table_->BeforeClose == TDataSetNotifyEvent(&host, &THost::BeforeClose));
  // Cleared so the table does not call into the stack object host after the test.
  table_->AfterOpen = TDataSetNotifyEvent();
  table_->BeforeClose = TDataSetNotifyEvent();
}

TEST_F(frxDBSetTest, DataSetOrSourceAndMissingConnection) {
  TDataSource* source = new TDataSource(module_.get());
  source->SetDataSet(table_);
  // Setting a data source clears the data-set link; EffectiveDataSet reaches the table through the
  // source.
  ds_->SetDataSource(source);
  EXPECT_EQ(ds_->DataSet(), nullptr);
  EXPECT_EQ(ds_->EffectiveDataSet(), table_);
  ds_->SetDataSet(table_);
  EXPECT_EQ(ds_->DataSource(), nullptr);
  // Inside a report the links are not stored; on a module they are.
  EXPECT_FALSE(ds_->IsDataStored());
  TfrxDBDataset onModule(module_.get());
  EXPECT_TRUE(onModule.IsDataStored());

  // Deleting the table clears the adapter's link, so initializing throws dbNotConn formatted with
  // the adapter's name.
  delete table_;
  table_ = nullptr;
  EXPECT_EQ(ds_->DataSet(), nullptr);
  EXPECT_EQ(ds_->EffectiveDataSet(), nullptr);
  try {
    ds_->InitializeForReport();
    FAIL() << "no data set, no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, Format(frxResources()->Lookup("dbNotConn"), {"frxDataset"}));
  }
  ds_->FinalizeForReport();  // nothing to put back
}

TEST_F(frxDBSetTest, InactiveTableGivesTheReference) {
  // Opened without InitializeForReport; with the table closed, DisplayText gives the field
  // reference frxDataset."Name".
  ds_->Open();  // without the report's handlers
  table_->Close();
  EXPECT_EQ(ds_->DisplayText("Name"), u"frxDataset.\"Name\"");
  table_->Open();
}

TEST_F(frxDBSetTest, BcdValuesKeepTheirDecimals) {
  auto* amounts = new TADODataSet(module_.get());
  amounts->FieldDefs().Add("Amount", ftFMTBcd, 6);
  amounts->Open();
  amounts->AppendRecord({Variant(1.234567)});
  amounts->First();
  ds_->SetDataSet(amounts);
  ds_->InitializeForReport();
  ds_->First();
  // An FMTBcd value of six decimals comes back with all six.
  EXPECT_DOUBLE_EQ(ds_->Value("Amount").AsDouble(), 1.234567);
  ds_->FinalizeForReport();
}

}  // namespace
