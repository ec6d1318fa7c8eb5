/*
 * Exercises the dataset layer. A user dataset walks a counted or event-decided range and asks its
 * handlers for moves and values. Its user name follows the component name until set apart. Lookups
 * by name work inside one report or in components that belong to no report. The file also covers a
 * report's list of name and dataset pairs, the process-wide list under two threads, and how the
 * report list prepares and finishes its datasets. Events are hooked by binding member functions of
 * helper objects, so each test can count or steer what the dataset asks.
 */
#include "report/frxDataSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "report/frxRes.h"

namespace {

// Counts the events of a user dataset.
class TEventCounter : public TObject {
 public:
  int First = 0, Next = 0, Prior = 0;
  void DoFirst(TObject*) { ++First; }
  void DoNext(TObject*) { ++Next; }
  void DoPrior(TObject*) { ++Prior; }
  // An end already found is left alone; otherwise the data ends once five forward moves have been
  // seen.
  void DoCheckEOF(TObject*, bool& Eof) { Eof = Eof || Next >= 5; }
  void DoGetValue(const std::string& Name, Variant& Value) {
    // Only Count gets a value; any other name leaves Value as the dataset passed it in.
    if (Name == "Count") Value = Variant(Next);
  }
};

TEST(frxDataSetTest, UserDataSetWalksItsCountedRange) {
  TEventCounter events;
  TfrxUserDataSet ds(nullptr);
  ds.OnFirst = TNotifyEvent(&events, &TEventCounter::DoFirst);
  ds.OnNext = TNotifyEvent(&events, &TEventCounter::DoNext);
  ds.OnPrior = TNotifyEvent(&events, &TEventCounter::DoPrior);
  ds.RangeEnd = reCount;
  ds.RangeEndCount = 3;
  EXPECT_EQ(ds.RecordCount(), 3);
  ds.First();
  int steps = 0;
  while (!ds.Eof()) {
    ds.Next();
    ++steps;
  }
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(ds.RecNo, 3);
  EXPECT_EQ(events.First, 1);
  EXPECT_EQ(events.Next, 2);  // not for the step that reaches the end
  ds.Prior();
  EXPECT_EQ(ds.RecNo, 2);
  EXPECT_EQ(events.Prior, 1);
  ds.RangeBegin = rbCurrent;
  EXPECT_EQ(ds.RecordCount(), 0);

  // The end test may be decided by the event; values come from OnGetValue.
  ds.RangeEnd = reLast;
  ds.OnCheckEOF = TfrxCheckEOFEvent(&events, &TEventCounter::DoCheckEOF);
  EXPECT_FALSE(ds.Eof());
  events.Next = 5;
  EXPECT_TRUE(ds.Eof());
  // With no OnGetValue handler, a field reads as Null and displays as an empty string.
  EXPECT_TRUE(VarIsNull(ds.Value("Count")));
  EXPECT_EQ(ds.DisplayText("Count"), u"");
  ds.OnGetValue = TfrxGetValueEvent(&events, &TEventCounter::DoGetValue);
  EXPECT_EQ(ds.DisplayText("Count"), u"5");
  EXPECT_EQ(VarToStr(ds.Value("Count")), "5");

  // The field list comes from CRLF-separated text. The trailing break adds no third name, and
  // HasField ignores case.
  ds.Fields()->SetText("Name\r\nCount\r\n");
  EXPECT_EQ(ds.FieldsCount(), 2);
  EXPECT_TRUE(ds.HasField("COUNT"));
  EXPECT_FALSE(ds.HasField("Other"));
}

TEST(frxDataSetTest, UserNameFollowsTheComponentNameUntilSetApart) {
  TfrxUserDataSet ds(nullptr);
  ds.SetName("frxUserDataSet1");
  EXPECT_EQ(ds.UserName(), "frxUserDataSet1");
  ds.SetName("Orders");
  EXPECT_EQ(ds.UserName(), "Orders");
  // Blanks around the user name are kept, and from here on renaming the component leaves the user
  // name unchanged.
  ds.SetUserName(" Customers ");
  EXPECT_EQ(ds.UserName(), " Customers ");
  ds.SetName("Renamed");
  EXPECT_EQ(ds.UserName(), " Customers ");
  // An empty or all-blank user name is refused with the prInvProp message, and the previous name
  // stays.
  for (const char* blank : {"", "   "}) {
    try {
      ds.SetUserName(blank);
      ADD_FAILURE() << "blank user name taken";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, frxResources()->Lookup("prInvProp"));
    }
  }
  EXPECT_EQ(ds.UserName(), " Customers ");
}

TEST(frxDataSetTest, NamesResolveWithinTheirReportOrSharedModules) {
  TfrxReport report1(nullptr), report2(nullptr);
  auto* ds1 = new TfrxUserDataSet(&report1);
  ds1->SetName("Data");
  auto* ds2 = new TfrxUserDataSet(&report2);
  ds2->SetName("Data");
  // The shared dataset belongs to a plain component, not to a report, yet either report finds it.
  TComponent module(nullptr);
  auto* shared = new TfrxUserDataSet(&module);
  shared->SetName("Shared");

  // Names match regardless of case, and each report finds its own Data.
  EXPECT_EQ(FindDataSetByName(nullptr, "data", &report1), ds1);
  EXPECT_EQ(FindDataSetByName(nullptr, "DATA", &report2), ds2);
  EXPECT_EQ(FindDataSetByName(nullptr, "Shared", &report1), shared);
  EXPECT_EQ(FindDataSetByName(nullptr, "Shared", &report2), shared);
  // The first argument comes back when the name is not found or no report is given. An empty name
  // gives nullptr even then.
  EXPECT_EQ(FindDataSetByName(ds1, "Missing", &report1), ds1);
  EXPECT_EQ(FindDataSetByName(ds1, "", &report1), nullptr);
  EXPECT_EQ(FindDataSetByName(ds1, "Shared", nullptr), ds1);

  // The name and reference pair of a report's list.
  TfrxDataSetItem* item = report1.DataSets()->Add();
  // Setting a name resolves it to the dataset at once. From then on the item reports the dataset's
  // current user name, not the name it was given.
  item->SetDataSetName("Shared");
  EXPECT_EQ(item->DataSet(), shared);
  shared->SetUserName("Common");
  EXPECT_EQ(item->DataSetName(), "Common");
  // An unknown name leaves the item's dataset as it was.
  item->SetDataSetName("NoSuchSet");
  EXPECT_EQ(item->DataSet(), shared);
  EXPECT_EQ(item->DataSetName(), "Common");
  item->SetDataSet(ds1);
  EXPECT_EQ(item->DataSetName(), "Data");
  // Find works by reference or by name, the name compared regardless of case.
  EXPECT_EQ(report1.DataSets()->Find(ds1), item);
  EXPECT_EQ(report1.DataSets()->Find("DATA"), item);
  EXPECT_EQ(report1.DataSets()->Find("Other"), nullptr);
  item->SetDataSet(shared);
  // A dataset that goes away leaves the report's list.
  const Integer count = report1.DataSets()->Count();
  delete shared;
  EXPECT_EQ(report1.DataSets()->Count(), count - 1);
  EXPECT_EQ(report1.DataSets()->Find("Common"), nullptr);
}

TEST(frxDataSetTest, GlobalListTakesConcurrentRegistrations) {
  const Integer before = frxGlobalDataSetList()->Count();
  // Each thread makes 300 datasets and deletes every third one at once (i = 0, 3, …, 297, 100 in
  // all), keeping 200. The list must grow by exactly the 400 kept and shrink back once they are
  // freed.
  constexpr int kPerThread = 300;
  std::vector<std::unique_ptr<TfrxUserDataSet>> made[2];
  auto work = [&made](int t) {
    for (int i = 0; i < kPerThread; ++i) {
      made[t].emplace_back(new TfrxUserDataSet(nullptr));
      if (i % 3 == 0) made[t].pop_back();
    }
  };
  std::thread a(work, 0), b(work, 1);
  a.join();
  b.join();
  EXPECT_EQ(frxGlobalDataSetList()->Count(),
            before + static_cast<Integer>(made[0].size() + made[1].size()));
  for (auto& list : made) list.clear();
  EXPECT_EQ(frxGlobalDataSetList()->Count(), before);
}

// Tells which datasets were made ready and finished.
class TProbeDataSet : public TfrxUserDataSet {
 public:
  using TfrxUserDataSet::TfrxUserDataSet;
  int Initialized = 0, Finalized = 0;
  void InitializeForReport() override { ++Initialized; }
  void FinalizeForReport() override { ++Finalized; }
};

TEST(frxDataSetTest, ReportListPreparesEveryDataSet) {
  TfrxReport report(nullptr);
  auto* a = new TProbeDataSet(&report);
  auto* b = new TProbeDataSet(&report);
  report.DataSets()->Add()->SetDataSet(a);
  report.DataSets()->Add();  // an item without a dataset is passed over
  report.DataSets()->Add()->SetDataSet(b);
  report.DataSets()->InitializeForReportAll();
  // Preparing sets each listed dataset's Report to the list's report and calls its hook once;
  // finishing calls the other hook once.
  EXPECT_EQ(a->Report, &report);
  EXPECT_EQ(b->Initialized, 1);
  report.DataSets()->FinalizeForReportAll();
  EXPECT_EQ(a->Finalized, 1);
  EXPECT_EQ(b->Finalized, 1);
}

}  // namespace
