#include "platform/db/DataSource.h"

#include <gtest/gtest.h>

#include <exception>

#include "platform/db/StdFields.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/platform/db/DbFixture.h"

namespace {

// A link that writes down every notice it hears, in order; a notice heard
// while an error unwinds the stack is marked. It raises on the notice named
// by RaiseOn.
class TRecordingLink : public TDataLink {
 public:
  std::vector<std::string> Log;
  std::string RaiseOn;
  std::string Take() {
    std::string s;
    for (const auto& n : Log) s += (s.empty() ? "" : " ") + n;
    Log.clear();
    return s;
  }
  // The values of one field over the rows of the window.
  std::vector<std::string> WindowValues(const std::string& field) {
    std::vector<std::string> values;
    Integer saved = ActiveRecord();
    for (Integer i = 0; i < RecordCount(); ++i) {
      SetActiveRecord(i);
      values.push_back(DataSet()->FieldByName(field)->AsString());
    }
    SetActiveRecord(saved);
    return values;
  }

  void DataEvent(TDataEvent Event, NativeInt Info) override {
    if (Event == deDisabledStateChange) Note("DisabledStateChange(" + std::to_string(Info) + ")");
    TDataLink::DataEvent(Event, Info);
  }

 protected:
  void ActiveChanged() override { Note("ActiveChanged"); }
  void CheckBrowseMode() override { Note("CheckBrowseMode"); }
  void DataSetChanged() override { Note("DataSetChanged"); }
  void DataSetScrolled(Integer Distance) override { Note("DataSetScrolled(" + std::to_string(Distance) + ")"); }
  void EditingChanged() override { Note("EditingChanged"); }
  void FocusControl(TField** Field) override {
    Note("FocusControl(" + (*Field)->FieldName() + ")");
    *Field = nullptr;
  }
  void LayoutChanged() override { Note("LayoutChanged"); }
  void RecordChanged(TField* Field) override {
    Note("RecordChanged(" + (Field ? Field->FieldName() : std::string("nil")) + ")");
  }
  void UpdateData() override { Note("UpdateData"); }

 private:
  void Note(const std::string& Notice) {
    Log.push_back(std::uncaught_exceptions() > 0 ? "unwinding:" + Notice : Notice);
    if (!RaiseOn.empty() && Notice.rfind(RaiseOn, 0) == 0) throw EDatabaseError("link refused");
  }
};

// An action that steps the data set of the one data source it is aimed at.
class TStepSourceAction : public TBasicAction {
 public:
  TStepSourceAction(TDataSource* Target) : TBasicAction(nullptr), Target_(Target) {}
  Integer Updates = 0;
  bool HandlesTarget(TObject* Target) override { return Target == Target_; }
  void ExecuteTarget(TObject* Target) override { static_cast<TDataSource*>(Target)->DataSet()->Next(); }
  void UpdateTarget(TObject*) override { ++Updates; }

 private:
  TDataSource* Target_;
};

class DataSourceTest : public DbTest {
 protected:
  // Ten records: Name "r1" .. "r10", Qty 1 .. 10; closed.
  TADODataSet* Ten(const std::string& Name = "Ten") {
    TADODataSet* ds = MakeTable(Name, "Name:S10;Qty:I");
    ds->Open();
    for (int i = 1; i <= 10; ++i) ds->AppendRecord({"r" + std::to_string(i), i});
    ds->Close();
    return ds;
  }
  TDataSource* SourceOf(TDataSet* ds) {
    auto* source = new TDataSource(Owner());
    source->SetDataSet(ds);
    return source;
  }
};

TEST_F(DataSourceTest, NotificationOrderOfEachOperation) {
  TADODataSet* ds = Ten();
  TRecordingLink link;
  link.SetBufferCount(3);
  link.SetDataSource(SourceOf(ds));
  struct Step {
    const char* What;
    std::function<void()> Do;
    const char* Heard;
  };
  const Step steps[] = {
      {"open", [&] { ds->Open(); }, "ActiveChanged"},
      {"scroll 1", [&] { ds->Next(); }, "CheckBrowseMode DataSetScrolled(0)"},
      {"scroll 5", [&] { ds->MoveBy(5); }, "CheckBrowseMode DataSetScrolled(4)"},
      {"edit", [&] { ds->Edit(); }, "CheckBrowseMode EditingChanged RecordChanged(nil)"},
      {"set field", [&] { ds->FieldByName("Qty")->SetAsInteger(70); }, "RecordChanged(Qty)"},
      {"post", [&] { ds->Post(); }, "UpdateData CheckBrowseMode EditingChanged DataSetChanged"},
      {"insert", [&] { ds->Insert(); }, "CheckBrowseMode EditingChanged DataSetChanged"},
      {"cancel", [&] { ds->Cancel(); }, "CheckBrowseMode EditingChanged DataSetChanged"},
      {"delete", [&] { ds->Delete(); }, "CheckBrowseMode DataSetChanged"},
      {"focus", [&] { ds->FieldByName("Name")->FocusControl(); }, "FocusControl(Name)"},
      {"close", [&] { ds->Close(); }, "ActiveChanged"},
  };
  for (const Step& step : steps) {
    step.Do();
    EXPECT_EQ(link.Take(), step.Heard) << step.What;
  }
}

TEST_F(DataSourceTest, DisabledControlsMuteVisualLinksAndReplayOnEnable) {
  TADODataSet* ds = Ten();
  TDataSource* source = SourceOf(ds);
  TRecordingLink visual, plain;
  visual.SetVisualControl(true);
  visual.SetDataSource(source);
  plain.SetDataSource(source);
  ds->Open();
  visual.Take();
  plain.Take();

  ds->DisableControls();
  ds->Next();
  ds->Next();
  EXPECT_EQ(visual.Take(), "");
  EXPECT_EQ(plain.Take(), "CheckBrowseMode DataSetScrolled(1) CheckBrowseMode DataSetScrolled(1)");
  ds->EnableControls();
  EXPECT_EQ(visual.Take(), "DataSetChanged");  // the replay
  EXPECT_EQ(plain.Take(), "DataSetChanged");

  // Closed and opened again while disabled: links learn of the closing at
  // once and hear a layout change when controls come back.
  ds->DisableControls();
  ds->Close();
  ds->Open();
  EXPECT_EQ(visual.Take(), "DisabledStateChange(0) DisabledStateChange(1)");
  EXPECT_TRUE(visual.Active());
  EXPECT_TRUE(ds->ControlsDisabled());
  ds->EnableControls();
  EXPECT_FALSE(ds->ControlsDisabled());
  EXPECT_EQ(visual.Take(), "LayoutChanged");

  // Closed while disabled and left closed: the state change comes on enable.
  ds->DisableControls();
  ds->Close();
  visual.Take();
  ds->EnableControls();
  EXPECT_EQ(visual.Take(), "ActiveChanged");
  EXPECT_FALSE(visual.Active());
}

TEST_F(DataSourceTest, WindowFollowsTheCursorPastEachEnd) {
  TADODataSet* ds = Ten();
  TRecordingLink grid, single;
  TDataSource* source = SourceOf(ds);
  grid.SetBufferCount(3);
  grid.SetDataSource(source);
  single.SetDataSource(source);
  ds->Open();
  EXPECT_EQ(ds->BufferCount(), 3);  // the largest window any link asks for
  EXPECT_EQ(grid.RecordCount(), 3);
  EXPECT_EQ(single.RecordCount(), 1);
  EXPECT_EQ(grid.WindowValues("Name"), (std::vector<std::string>{"r1", "r2", "r3"}));
  ds->MoveBy(2);
  EXPECT_EQ(grid.ActiveRecord(), 2);
  grid.Take();
  ds->Next();  // past the bottom edge: the window moves one row
  EXPECT_EQ(grid.Take(), "CheckBrowseMode DataSetScrolled(1)");
  EXPECT_EQ(grid.ActiveRecord(), 2);
  EXPECT_EQ(grid.WindowValues("Name"), (std::vector<std::string>{"r2", "r3", "r4"}));
  EXPECT_EQ(single.WindowValues("Name"), (std::vector<std::string>{"r4"}));
  EXPECT_EQ(ds->FieldByName("Name")->AsString(), "r4");  // reading the window moved nothing

  ds->Last();
  EXPECT_EQ(grid.ActiveRecord(), 2);
  EXPECT_EQ(grid.WindowValues("Name"), (std::vector<std::string>{"r8", "r9", "r10"}));
  grid.Take();
  ds->Next();  // at the end nothing moves
  EXPECT_EQ(grid.Take(), "CheckBrowseMode");
  ds->MoveBy(-3);  // two rows inside the window, then one past the top edge
  EXPECT_EQ(grid.Take(), "CheckBrowseMode DataSetScrolled(-1)");
  EXPECT_EQ(grid.ActiveRecord(), 0);
  EXPECT_EQ(grid.WindowValues("Name"), (std::vector<std::string>{"r7", "r8", "r9"}));

  // A wider window fills after the last row, then before the first.
  grid.SetBufferCount(6);
  EXPECT_EQ(grid.RecordCount(), 6);
  EXPECT_EQ(grid.WindowValues("Name"), (std::vector<std::string>{"r5", "r6", "r7", "r8", "r9", "r10"}));
  EXPECT_EQ(ds->FieldByName("Name")->AsString(), "r7");
  // A window wider than the data set holds every record.
  ds->SetFilter("Qty < 3");
  ds->SetFiltered(true);
  EXPECT_EQ(grid.RecordCount(), 2);
  EXPECT_EQ(grid.ActiveRecord(), 0);
}

// A step whose fetch or notice raises: the error reaches the caller, no link
// hears a notice while it unwinds, the links' windows still show the data
// set's current record, and the next notice tells them the whole window.
TEST_F(DataSourceTest, AStepThatRaisesLeavesTheLinksInStep) {
  struct Calc : TObject {
    Integer FailAt = 0;  // 0: none
    void Twice(TDataSet* ds) {
      Integer qty = ds->FieldByName("Qty")->AsInteger();
      if (FailAt != 0 && qty == FailAt) throw EDatabaseError("calc refused");
      ds->FieldByName("Twice")->SetAsInteger(qty * 2);
    }
    void Validate(TField* f) {
      if (f->AsInteger() == 99) throw EDatabaseError("value refused");
    }
    void Filter(TDataSet* ds, bool& Accept) {
      if (ds->FieldByName("Qty")->AsInteger() == 3) throw EDatabaseError("filter refused");
      Accept = true;
    }
  } calc;
  TADODataSet* ds = Ten();
  for (int i = 0; i < ds->FieldDefs().Count(); ++i) ds->FieldDefs()[i]->CreateField(Owner(), ds);
  auto* twice = new TIntegerField(Owner());
  twice->SetFieldName("Twice");
  twice->SetFieldKind(fkCalculated);
  twice->SetDataSet(ds);
  ds->OnCalcFields = TDataSetNotifyEvent(&calc, &Calc::Twice);
  ds->FieldByName("Qty")->OnValidate = TFieldNotifyEvent(&calc, &Calc::Validate);
  TRecordingLink grid;
  grid.SetVisualControl(true);
  grid.SetBufferCount(3);
  grid.SetDataSource(SourceOf(ds));
  ds->Open();
  // The grid's active row is the data set's current record and its stored
  // rows are consecutive records.
  auto inStep = [&] {
    std::vector<std::string> names = grid.WindowValues("Name");
    ASSERT_GT(grid.RecordCount(), 0);
    ASSERT_LT(grid.ActiveRecord(), grid.RecordCount());
    EXPECT_EQ(names[static_cast<size_t>(grid.ActiveRecord())], ds->FieldByName("Name")->AsString());
    Integer prior = 0, number = 0;
    for (const std::string& name : names) {
      if (!TryStrToInt(name.substr(1), number)) continue;  // a new record
      if (prior) {
        EXPECT_EQ(number, prior + 1) << name;
      }
      prior = number;
    }
  };
  struct Case {
    const char* What;
    Integer StartAt;  // record number to stand on first
    Integer FailAt;   // calculating this Qty raises
    const char* LinkRaisesOn;
    std::function<void()> Do;
    const char* Error;
    const char* Heard;
    std::function<void()> Then;  // the next step, whose notice tells the whole window
    const char* ThenHeard;
  };
  const char* moved = "CheckBrowseMode DataSetChanged";
  auto step = [&] { ds->Eof() ? ds->Prior() : ds->Next(); };
  const Case cases[] = {
      {"first, a fetch fails", 6, 2, "", [&] { ds->First(); }, "calc refused", "CheckBrowseMode", step, moved},
      {"last, a fetch fails", 1, 9, "", [&] { ds->Last(); }, "calc refused", "CheckBrowseMode", step, moved},
      {"move forward past the window", 1, 5, "", [&] { ds->MoveBy(5); }, "calc refused", "CheckBrowseMode", step,
       moved},
      {"move back past the window", 10, 6, "", [&] { ds->MoveBy(-5); }, "calc refused", "CheckBrowseMode", step,
       moved},
      {"resync, a neighbour fails", 5, 6, "", [&] { ds->Resync(TResyncMode{rmCenter}); }, "calc refused", "", step,
       moved},
      {"first, a link raises", 6, 0, "DataSetChanged", [&] { ds->First(); }, "link refused",
       "CheckBrowseMode DataSetChanged", step, moved},
      {"scroll, a link raises", 1, 0, "DataSetScrolled", [&] { ds->MoveBy(4); }, "link refused",
       "CheckBrowseMode DataSetScrolled(2)", step, moved},
      {"record values with the controls off", 3, 0, "", [&] { ds->InsertRecord({"x", 99}); }, "value refused",
       "CheckBrowseMode EditingChanged DataSetChanged", [&] { ds->Cancel(); },
       "CheckBrowseMode EditingChanged DataSetChanged"},
      // The records and the filter stay as they were: nothing is owed.
      {"filter", 4, 0, "",
       [&] {
         ds->SetOnFilterRecord(TFilterRecordEvent(&calc, &Calc::Filter));
         ds->SetFiltered(true);
       },
       "filter refused", "CheckBrowseMode", step, "CheckBrowseMode DataSetScrolled(1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    calc.FailAt = 0;
    grid.RaiseOn.clear();
    ds->First();
    ds->MoveBy(c.StartAt - 1);
    grid.Take();
    calc.FailAt = c.FailAt;
    grid.RaiseOn = c.LinkRaisesOn;
    EXPECT_EQ(ErrorOf(c.Do), c.Error);
    EXPECT_EQ(grid.Take(), c.Heard);
    EXPECT_FALSE(ds->ControlsDisabled());
    inStep();
    calc.FailAt = 0;
    grid.RaiseOn.clear();
    c.Then();
    EXPECT_EQ(grid.Take(), c.ThenHeard);
    inStep();
    EXPECT_EQ(ds->FieldByName("Twice")->AsInteger(), 2 * ds->FieldByName("Qty")->AsInteger());
    EXPECT_EQ(ds->RecordCount(), 10);
  }
  EXPECT_FALSE(ds->Filtered());
  ds->Refresh();
  EXPECT_EQ(ds->RecordCount(), 10);
}

// Controls turned on quietly (a scope left by an error) hear with the data
// set's next notice what they missed: the whole window, the new state, or at
// once, without a handler, that the data set closed.
TEST_F(DataSourceTest, ControlsTurnedOnQuietlyOweTheirNotices) {
  TADODataSet* ds = Ten();
  TRecordingLink visual;
  visual.SetVisualControl(true);
  visual.SetDataSource(SourceOf(ds));
  ds->Open();
  struct Case {
    const char* What;
    std::function<void()> WhileOff;
    bool ActiveAfter;
    std::function<void()> Then;
    const char* ThenHeard;
  };
  const Case cases[] = {
      {"moved", [&] { ds->Next(); }, true, [&] { ds->Next(); }, "CheckBrowseMode DataSetChanged"},
      {"edited", [&] { ds->Edit(); }, true, [&] { ds->Post(); },
       "EditingChanged UpdateData CheckBrowseMode EditingChanged DataSetChanged"},
      {"closed", [&] { ds->Close(); }, false, [&] { ds->Open(); }, "ActiveChanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ds->DisableControls();
    c.WhileOff();
    visual.Take();
    ds->EnableControlsQuietly();
    EXPECT_FALSE(ds->ControlsDisabled());
    EXPECT_EQ(visual.Active(), c.ActiveAfter);
    EXPECT_EQ(visual.Take(), "");
    c.Then();
    EXPECT_EQ(visual.Take(), c.ThenHeard);
  }
}

TEST_F(DataSourceTest, SourceStateAndEvents) {
  struct Handlers : TObject {
    std::vector<std::string> Log;
    void StateChange(TObject* s) { Log.push_back("state " + std::to_string(static_cast<TDataSource*>(s)->State())); }
    void DataChange(TObject*, TField* f) { Log.push_back("data " + (f ? f->FieldName() : std::string("nil"))); }
    void UpdateData(TObject*) { Log.push_back("update"); }
  } h;
  TADODataSet* ds = Ten();
  TDataSource* source = SourceOf(ds);
  source->OnStateChange = TNotifyEvent(&h, &Handlers::StateChange);
  source->OnDataChange = TDataChangeEvent(&h, &Handlers::DataChange);
  source->OnUpdateData = TNotifyEvent(&h, &Handlers::UpdateData);
  ds->Open();
  source->Edit();  // AutoEdit puts the data set in edit state
  ds->FieldByName("Qty")->SetAsInteger(5);
  ds->Post();
  EXPECT_EQ(h.Log, (std::vector<std::string>{"state 1", "data nil", "state 2", "data nil", "data Qty", "update",
                                             "state 1", "data nil"}));
  h.Log.clear();
  source->SetEnabled(false);
  EXPECT_EQ(source->State(), dsInactive);
  ds->Next();
  source->AutoEdit = false;
  source->SetEnabled(true);
  source->Edit();
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(h.Log, (std::vector<std::string>{"state 0", "state 1", "data nil"}));
  // The data source lets go of a data set that is freed.
  ds->Free();
  EXPECT_EQ(source->DataSet(), nullptr);
  EXPECT_EQ(source->State(), dsInactive);
}

// A new record that OnNewRecord refuses is taken back quietly: the caller
// hears OnNewRecord's error, not one of the undo's notices; the records and
// the links' windows are as before, and the links hear the state and the
// window with the data set's next notice.
TEST_F(DataSourceTest, ARefusedNewRecordIsTakenBackQuietly) {
  struct Handlers : TObject {
    bool Refuse = true;
    void NewRecord(TDataSet*) {
      if (Refuse) throw EDatabaseError("new record refused");
    }
    void StateChange(TObject* Sender) {
      if (Refuse && static_cast<TDataSource*>(Sender)->State() == dsBrowse) throw EDatabaseError("source refused");
    }
  } h;
  TADODataSet* ten = Ten();
  TADODataSet* empty = MakeTable("Empty", "Name:S10;Qty:I");
  struct Case {
    const char* What;
    TADODataSet* ds;
    Integer StartAt;  // record number to stand on first
    bool Append;
  };
  const Case cases[] = {
      {"insert in a full window", ten, 5, false},
      {"insert at the last record", ten, 10, false},
      {"append", ten, 3, true},
      {"insert into no records", empty, 0, false},
      {"append to no records", empty, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TADODataSet* ds = c.ds;
    TRecordingLink grid;
    grid.SetVisualControl(true);
    grid.SetBufferCount(3);
    TDataSource* source = SourceOf(ds);
    grid.SetDataSource(source);
    ds->Open();
    ds->OnNewRecord = TDataSetNotifyEvent(&h, &Handlers::NewRecord);
    source->OnStateChange = TNotifyEvent(&h, &Handlers::StateChange);
    h.Refuse = true;
    ds->MoveBy(c.StartAt - 1);
    std::vector<std::string> window = grid.WindowValues("Name");
    Integer row = grid.ActiveRecord();
    std::string current = ds->IsEmpty() ? "" : ds->FieldByName("Name")->AsString();
    grid.Take();
    EXPECT_EQ(ErrorOf([&] { c.Append ? ds->Append() : ds->Insert(); }), "new record refused");
    EXPECT_EQ(grid.Take(), "CheckBrowseMode EditingChanged");
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_FALSE(ds->Modified());
    if (!c.Append) {
      // Nothing moved: the same rows, the same record.
      EXPECT_EQ(grid.WindowValues("Name"), window);
      EXPECT_EQ(grid.ActiveRecord(), row);
      EXPECT_EQ(ds->IsEmpty() ? "" : ds->FieldByName("Name")->AsString(), current);
    }
    // The records are untouched and the links follow the next step.
    h.Refuse = false;
    ds->First();
    EXPECT_EQ(grid.Take(), "EditingChanged CheckBrowseMode DataSetChanged");
    EXPECT_EQ(source->State(), dsBrowse);
    EXPECT_FALSE(grid.Editing());
    std::vector<std::string> expected;
    for (int i = 1; ds == ten && i <= 10; ++i) expected.push_back("r" + std::to_string(i));
    EXPECT_EQ(Column(ds, "Name"), expected);
    if (ds == ten) {
      EXPECT_EQ(grid.WindowValues("Name"), (std::vector<std::string>{"r8", "r9", "r10"}));
    }
    grid.SetDataSource(nullptr);
    ds->Close();
    source->Free();
  }
}

// A data set or data source freed inside a destructor (its owner's, or while
// an error unwinds) runs no handler there: the links that stay are cut loose
// at once and hear ActiveChanged (and EditingChanged), and the sources that
// stay OnStateChange, from the next pass of the message loop, where their
// error is reported. Freed by code that hears errors, it tells them at once.
TEST_F(DataSourceTest, AFreeInsideADestructorTellsTheLinksFromTheMessageLoop) {
  struct Reports : TObject {
    std::vector<std::string> Errors;
    TRecordingLink* Link = nullptr;
    void Report(TObject*, Exception* E) { Errors.push_back(E->Message); }
    bool StateChangeRaises = false;
    void StateChange(TObject*) {
      Link->Log.push_back("StateChange");
      if (StateChangeRaises) throw EDatabaseError("source refused");
    }
  } reports;
  TExceptionEvent savedOnException = Application->OnException;
  Application->OnException = TExceptionEvent(&reports, &Reports::Report);
  ScopeExit restore([&] { Application->OnException = savedOnException; });
  Application->ProcessMessages();

  struct Case {
    const char* What;
    bool DataSetOnForm;  // else the data source is on the form
    bool Editing;
    std::function<void(TComponent* form, TDataSet* ds, TDataSource* source)> Free;  // nil: the form is freed
    const char* RaiseOn;  // the reaction that raises ("StateChange": the source's)
    const char* HeardAtOnce;
    const char* HeardFromTheLoop;
    const char* Reported;
  };
  const Case cases[] = {
      {"data set freed with its owner", true, false, nullptr, "ActiveChanged", "", "ActiveChanged StateChange",
       "link refused"},
      {"editing data set freed with its owner", true, true, nullptr, "StateChange", "",
       "ActiveChanged EditingChanged StateChange", "source refused"},
      {"data set deleted", true, false, [](TComponent*, TDataSet* ds, TDataSource*) { delete ds; }, "ActiveChanged",
       "", "ActiveChanged StateChange", "link refused"},
      {"data set freed while an error unwinds", true, false,
       [](TComponent*, TDataSet* ds, TDataSource*) {
         try {
           std::unique_ptr<TDataSet, TFreeComponent> owned(ds);
           throw EDatabaseError("first error");
         } catch (const EDatabaseError&) {
         }
       },
       "StateChange", "", "ActiveChanged StateChange", "source refused"},
      {"data source freed with its owner", false, true, nullptr, "EditingChanged", "", "ActiveChanged EditingChanged",
       "link refused"},
      {"data set freed by a caller", true, true, [](TComponent*, TDataSet* ds, TDataSource*) { ds->Free(); }, "",
       "ActiveChanged EditingChanged StateChange", "", ""},
      {"data source freed by a caller", false, false,
       [](TComponent*, TDataSet*, TDataSource* source) { source->Free(); }, "", "ActiveChanged", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    reports.StateChangeRaises = false;
    auto* form = new TComponent(nullptr);
    bool formFreed = false;
    ScopeExit freeRest([&] {
      if (!formFreed) form->Free();
    });
    TADODataSet* ds = MakeTable("T", "Name:S10");
    if (c.DataSetOnForm) {
      Owner()->RemoveComponent(ds);
      form->InsertComponent(ds);
    }
    auto* source = new TDataSource(c.DataSetOnForm ? Owner() : form);
    source->SetDataSet(ds);
    TRecordingLink link;
    reports.Link = &link;
    source->OnStateChange = TNotifyEvent(&reports, &Reports::StateChange);
    link.SetDataSource(source);
    ds->Open();
    ds->AppendRecord({"a"});
    if (c.Editing) ds->Edit();
    link.Take();
    reports.Errors.clear();
    // Inside a destructor a reaction that raised ended the program.
    bool sourceRaises = std::string(c.RaiseOn) == "StateChange";
    reports.StateChangeRaises = sourceRaises;
    link.RaiseOn = sourceRaises ? "" : c.RaiseOn;
    formFreed = !c.Free;
    if (c.Free)
      c.Free(form, ds, source);
    else
      form->Free();
    EXPECT_EQ(link.Take(), c.HeardAtOnce);
    EXPECT_FALSE(link.Active());
    EXPECT_FALSE(link.Editing());
    EXPECT_EQ(link.DataSet(), nullptr);
    EXPECT_EQ(link.RecordCount(), 0);
    if (!c.DataSetOnForm) {
      EXPECT_EQ(link.DataSource(), nullptr);
    }
    Application->ProcessMessages();
    EXPECT_EQ(link.Take(), c.HeardFromTheLoop);
    EXPECT_EQ(reports.Errors, *c.Reported ? std::vector<std::string>{c.Reported} : std::vector<std::string>{});
    // The link works with another data set; nothing more is owed.
    link.RaiseOn.clear();
    TADODataSet* other = MakeTable("Other", "Name:S10");
    link.SetDataSource(SourceOf(other));
    other->Open();
    EXPECT_EQ(link.Take(), "ActiveChanged");
    Application->ProcessMessages();
    EXPECT_EQ(link.Take(), "");
    link.SetDataSource(nullptr);
    other->Free();
    if (!c.DataSetOnForm) ds->Free();
  }
  // A link freed before the loop runs is owed nothing.
  TADODataSet* ds = MakeTable("T", "Name:S10");
  auto link = std::make_unique<TRecordingLink>();
  link->SetDataSource(SourceOf(ds));
  ds->Open();
  try {
    std::unique_ptr<TDataSet, TFreeComponent> owned(ds);
    throw EDatabaseError("first error");
  } catch (const EDatabaseError&) {
  }
  link.reset();
  Application->ProcessMessages();
  EXPECT_TRUE(reports.Errors.empty());
}

TEST_F(DataSourceTest, LinksEditAndRefuseCircularSources) {
  TADODataSet* ds = Ten();
  TDataSource* source = SourceOf(ds);
  TRecordingLink link;
  link.SetDataSource(source);
  ds->Open();
  link.SetReadOnly(true);
  EXPECT_FALSE(link.Edit());
  link.SetReadOnly(false);
  EXPECT_TRUE(link.Edit());
  EXPECT_EQ(ds->State(), dsEdit);
  EXPECT_TRUE(link.Editing());
  ds->Cancel();
  // A data set cannot follow a master that reads from itself.
  ds->Close();
  EXPECT_EQ(ErrorOf([&] { ds->SetMasterSource(source); }), "Ten: Circular datalinks are not allowed");
  TADODataSet* other = Ten("Other");
  TDataSource* otherSource = SourceOf(other);
  other->SetMasterSource(source);
  EXPECT_TRUE(other->IsLinkedTo(source) == false && ds->IsLinkedTo(otherSource));
  EXPECT_EQ(ErrorOf([&] { ds->SetMasterSource(otherSource); }), "Ten: Circular datalinks are not allowed");
  auto* third = new TDataSource(Owner());
  third->SetName("Third");
  other->Close();
  EXPECT_EQ(ErrorOf([&] { third->SetDataSet(ds); }), "");
  EXPECT_TRUE(third->IsLinkedTo(ds) == false);
}

TEST_F(DataSourceTest, ALinkRunsTheActionsAimedAtItsSource) {
  TADODataSet* ds = Ten();
  TDataSource* source = SourceOf(ds);
  TDataSource* otherSource = SourceOf(Ten("Other"));
  ds->Open();
  TRecordingLink link;
  TStepSourceAction mine(source), others(otherSource);
  // Without a source nothing is aimed at the link.
  EXPECT_FALSE(link.ExecuteAction(&mine));
  link.SetDataSource(source);
  EXPECT_FALSE(link.ExecuteAction(&others));
  EXPECT_FALSE(link.UpdateAction(&others));
  EXPECT_EQ(ds->FieldByName("Qty")->AsInteger(), 1);
  EXPECT_TRUE(link.ExecuteAction(&mine));
  EXPECT_EQ(ds->FieldByName("Qty")->AsInteger(), 2);
  EXPECT_TRUE(link.UpdateAction(&mine));
  EXPECT_EQ(mine.Updates, 1);
  EXPECT_FALSE(link.ExecuteAction(nullptr));
}

}  // namespace
