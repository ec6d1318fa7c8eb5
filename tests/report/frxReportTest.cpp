// The report object's life cycle: definitions written and read, the host's
// settings kept, preparing with its script and reload, the preview and its
// deferred preparing, printing, errors and progress notices.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/MessageDialogs.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormFiles.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "report/frxBands.h"
#include "report/frxClass.h"
#include "report/frxDialogForm.h"
#include "report/frxMemoView.h"
#include "report/frxPages.h"
#include "report/frxPasswordForm.h"
#include "report/frxPictureView.h"
#include "report/frxPrinter.h"
#include "report/frxProgress.h"
#include "report/frxReportOptions.h"
#include "report/frxRes.h"
#include "script/fs_iinterpreter.h"
#include "tests/report/ReportDoubles.h"
#include "tests/report/ReportTestClasses.h"
#include "tests/support/TempFolder.h"

namespace {

// Serialises the report definition into memory and returns it as text, for comparing and
// reloading.
std::string Saved(TfrxReport& Report) {
  TStringStream stream;
  Report.SaveToStream(stream);
  return stream.DataString();
}

// Reads a definition from text through the same stream path the file loader uses.
void Load(TfrxReport& Report, const std::string& Text) {
  TStringStream stream(Text);
  Report.LoadFromStream(stream);
}

// The fixture logs each message box as "box <text>" and answers 1. Modal dialogs go to dialog_, or
// return mrCancel when it is empty. Both previous hooks are restored in the destructor.
class frxReportTest : public ::testing::Test {
 protected:
  frxReportTest() {
    previousBoxes_ = SetMessageBoxHook([this](const std::string& Text, const std::string&, win::UINT) {
      parts_.Log.push_back("box " + Text);
      return 1;
    });
    previousDialogs_ = SetDialogHook([this](TForm* Form) { return dialog_ ? dialog_(Form) : mrCancel; });
  }
  ~frxReportTest() override {
    SetMessageBoxHook(previousBoxes_);
    SetDialogHook(previousDialogs_);
  }

  // A definition with what report files carry: pages, bands, memos, a
  // picture, a dataset, variables, styles and a script.
  void Build(TfrxReport& Report) {
    // Each object is created with its parent as owner, so the tree is page, then bands, then
    // views.
    auto* page = new TfrxReportPage(&Report);
    page->SetName("Page1");
    auto* title = new TfrxReportTitle(page);
    title->SetName("ReportTitle1");
    title->SetBounds(0, 20, 700, 40);
    auto* memo = new TfrxMemoView(title);
    memo->SetName("Memo1");
    memo->SetBounds(10, 2, 300, 20);
    // The line break, the German text and the CJK character check that text survives encoding on
    // both save paths.
    memo->SetText(u"Channels of [Report.Name]\r\nzweite Zeile \u4e2d");
    memo->HAlign = haCenter;
    memo->GapX = 4;
    memo->Highlight()->Condition = "Value > 1";
    memo->DisplayFormat()->Kind = fkNumeric;
    memo->DisplayFormat()->FormatStr = "%2.2f";
    TfrxStyleItem* style = Report.Styles()->Add();
    style->SetName("Heading");
    style->Color = clYellow;
    // The memo refers to the style by name, and after loading it shows the style's yellow colour.
    memo->SetStyle("Heading");
    auto* data = new TfrxMasterData(page);
    data->SetName("MasterData1");
    data->SetBounds(0, 80, 700, 18);
    // Both the band and the field point at ds_, which loading must find again by name through
    // module_.
    data->SetDataSet(ds_);
    auto* field = new TfrxMemoView(data);
    field->SetName("Memo2");
    field->SetBounds(0, 0, 100, 18);
    field->SetDataSet(ds_);
    field->DataField = "Channel";
    field->Frame()->Typ = TfrxFrameTypes{ftLeft, ftBottom};
    auto* sys = new TfrxSysMemoView(data);
    sys->SetName("SysMemo1");
    sys->SetBounds(100, 0, 100, 18);
    sys->SetText(u"[Page#]");
    auto* picture = new TfrxPictureView(data);
    picture->SetName("Picture1");
    picture->SetBounds(200, 0, 16, 16);
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    bitmap.Canvas()->SetPixels(1, 1, clRed);
    picture->Picture()->Assign(&bitmap);
    // The report's own dataset list also names ds_, giving the one entry counted after loading.
    Report.DataSets()->Add()->SetDataSet(ds_);
    // Variables hold expression text, so "1+2" is stored and read back as a string, not evaluated.
    Report.Variables()->SetVariables("Total", Variant(std::string("1+2")));
    Report.Variables()->SetVariables("Title", Variant(std::string("Radio")));
    Report.ScriptText()->SetText("begin\r\nend.");
  }

  // parts_.Log collects the message boxes, and the preview and form events that the doubles
  // record, in order.
  ReportPartsScope parts_;
  // The data module the reports and their dataset belong to, so that
  // references read by name find the dataset.
  TTestHolder module_{nullptr};
  // Declared after module_, which it needs as owner. Initialisation follows declaration order, so
  // moving this field above module_ would hand it an unbuilt owner.
  TfrxUserDataSet* ds_ = [this] {
    auto* ds = new TfrxUserDataSet(&module_);
    ds->SetName("frxDataset");
    return ds;
  }();
  // Created with module_ as owner and never deleted by the fixture itself.
  TfrxReport& report_ = *new TfrxReport(&module_);
  // When empty, every modal dialog returns mrCancel.
  std::function<TModalResult(TForm*)> dialog_;

 private:
  TMessageBoxHook previousBoxes_;
  TDialogHook previousDialogs_;
};

// Saving the loaded copy must give exactly the first text, so any field lost or reordered on
// either path shows up.
TEST_F(frxReportTest, DefinitionsRoundTripInReportFilesAndFormFiles) {
  Build(report_);
  const std::string first = Saved(report_);
  TfrxReport copy(&module_);
  Load(copy, first);
  ASSERT_EQ(copy.Errors()->Count(), 0) << copy.Errors()->Text();
  auto* memo = dynamic_cast<TfrxMemoView*>(copy.FindObject("Memo1"));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Text(), u"Channels of [Report.Name]\r\nzweite Zeile \u4e2d");
  EXPECT_EQ(memo->HAlign, haCenter);
  EXPECT_EQ(memo->DisplayFormat()->FormatStr, "%2.2f");
  EXPECT_EQ(memo->Style(), "Heading");
  EXPECT_EQ(memo->Color, clYellow);
  EXPECT_EQ(dynamic_cast<TfrxMemoView*>(copy.FindObject("Memo2"))->DataSet(), ds_);
  EXPECT_NE(dynamic_cast<TfrxSysMemoView*>(copy.FindObject("SysMemo1")), nullptr);
  auto* picture = dynamic_cast<TfrxPictureView*>(copy.FindObject("Picture1"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Picture()->Width(), 4);
  EXPECT_EQ(copy.DataSets()->Count(), 1);
  EXPECT_EQ(VarToStr(copy.Variables()->Variables("total")), "1+2");
  EXPECT_EQ(copy.Styles()->Count(), 1);
  EXPECT_EQ(Saved(copy), first);

  // The same report inside a form file.
  TTestHolder holder(nullptr);
  holder.SetName("Module1");
  auto* inModule = new TfrxReport(&holder);
  inModule->SetName("Report1");
  auto* ds = new TfrxUserDataSet(&holder);
  ds->SetName("frxDataset2");
  // Build reads ds_, so the holder's own dataset is swapped in for this build and the fixture's is
  // swapped back right after.
  std::swap(ds_, ds);
  Build(*inModule);
  std::swap(ds_, ds);
  const std::string text = WriteComponentText(&holder);
  EXPECT_NE(text.find("object Memo1: TfrxMemoView"), std::string::npos) << text;
  TTestHolder again(nullptr);
  ReadComponentText(text, &again);
  auto* report2 = dynamic_cast<TfrxReport*>(again.FindComponent("Report1"));
  ASSERT_NE(report2, nullptr);
  auto* memo2 = dynamic_cast<TfrxMemoView*>(report2->FindObject("Memo1"));
  ASSERT_NE(memo2, nullptr);
  EXPECT_EQ(memo2->Text(), u"Channels of [Report.Name]\r\nzweite Zeile \u4e2d");
  EXPECT_EQ(WriteComponentText(&again), text);
  EXPECT_EQ(Saved(*report2), Saved(*inModule));
  // Without StoreInDFM the pages stay out of the form file.
  inModule->StoreInDFM = false;
  EXPECT_EQ(WriteComponentText(&holder).find("object Memo1"), std::string::npos);
}

// Loading takes ConvertNulls, DoublePass and the outline settings from the file. It keeps the
// host's MaxMemSize, Zoom, OldStyleProgress, ShowProgress, StoreInDFM, IniFile and preview.
TEST_F(frxReportTest, LoadingKeepsTheHostsSettingsAndTheFilesOwn) {
  TfrxReport source(nullptr);
  Build(source);
  source.EngineOptions()->ConvertNulls = false;
  source.EngineOptions()->DoublePass = true;
  source.EngineOptions()->MaxMemSize = 5;
  source.PreviewOptions()->OutlineVisible = true;
  source.PreviewOptions()->OutlineWidth = 200;
  source.PreviewOptions()->Zoom = 3;
  source.OldStyleProgress = true;
  source.IniFile = "file.ini";
  const std::string text = Saved(source);

  auto* preview = new TTestPreview(nullptr, &parts_.Log);
  report_.SetPreview(preview);
  report_.EngineOptions()->MaxMemSize = 99;
  report_.PreviewOptions()->Zoom = 2;
  report_.ShowProgress = false;
  report_.StoreInDFM = false;
  Load(report_, text);
  EXPECT_FALSE(report_.EngineOptions()->ConvertNulls);
  EXPECT_TRUE(report_.EngineOptions()->DoublePass);
  EXPECT_TRUE(report_.PreviewOptions()->OutlineVisible);
  EXPECT_EQ(report_.PreviewOptions()->OutlineWidth, 200);
  EXPECT_EQ(report_.EngineOptions()->MaxMemSize, 99);
  EXPECT_DOUBLE_EQ(report_.PreviewOptions()->Zoom, 2);
  EXPECT_FALSE(report_.OldStyleProgress);
  EXPECT_FALSE(report_.ShowProgress);
  EXPECT_FALSE(report_.StoreInDFM);
  EXPECT_EQ(report_.IniFile, "\\Software\\Report Engine");
  EXPECT_EQ(report_.Preview(), preview);
  EXPECT_NE(report_.FindObject("Memo1"), nullptr);
  // Deleting the preview clears the report's pointer to it.
  delete preview;
  EXPECT_EQ(report_.Preview(), nullptr);
}

// Each character after the first is saved as its code point minus 10, encoded as UTF-8. For
// example "p" (0x70) becomes "f" (0x66) and "ä" (0xE4) becomes 0xDA. The loaded password reads
// back unshifted.
TEST_F(frxReportTest, PasswordsAreStoredShiftedAndAskedFor) {
  Build(report_);
  report_.ReportOptions()->Password = "p\u00e4\u4e2d";
  const std::string text = Saved(report_);
  EXPECT_NE(text.find("Password=\"f" + Utf8Encode(0xE4 - 10) + Utf8Encode(0x4E2D - 10) + "\""), std::string::npos)
      << text;
  EXPECT_EQ(report_.ReportOptions()->Password, "p\u00e4\u4e2d");
  // The report that saved it knows the password.
  int asked = 0;
  dialog_ = [&](TForm*) {
    ++asked;
    return mrCancel;
  };
  // The same report already accepted this password, so loading does not prompt.
  Load(report_, text);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(report_.ReportOptions()->Password, "p\u00e4\u4e2d");

  // Another report asks; the right answer reads it, a wrong one leaves it
  // empty.
  for (const char* answer : {"p\u00e4\u4e2d", "wrong"}) {
    TfrxReport other(nullptr);
    dialog_ = [&](TForm* Form) {
      ++asked;
      static_cast<TfrxPasswordForm*>(Form)->PasswordE->SetText(answer);
      return mrOk;
    };
    Load(other, text);
    const bool right = std::string(answer) != "wrong";
    EXPECT_EQ(other.FindObject("Memo1") != nullptr, right) << answer;
    EXPECT_EQ(other.ReportOptions()->Password, right ? "p\u00e4\u4e2d" : "") << answer;
  }
  EXPECT_EQ(asked, 2);
}

// A missing file makes LoadFromFile return false, empties the report and its FileName, and throws
// when the second argument is true.
TEST_F(frxReportTest, FilesMissingOrCutLeaveAnEmptyReport) {
  TempFolder folder;
  Build(report_);
  const std::string name = folder.Path() + "/report.fr3";
  report_.SaveToFile(name);
  TfrxReport loaded(nullptr);
  EXPECT_TRUE(loaded.LoadFromFile(name));
  EXPECT_EQ(loaded.FileName(), name);
  EXPECT_NE(loaded.FindObject("Memo2"), nullptr);

  EXPECT_FALSE(loaded.LoadFromFile(folder.Path() + "/missing.fr3"));
  EXPECT_TRUE(loaded.Objects().empty());
  EXPECT_EQ(loaded.FileName(), "");
  EXPECT_THROW(loaded.LoadFromFile(folder.Path() + "/missing.fr3", true), Exception);

  // A file cut inside its elements is not half read.
  std::string text = Saved(report_);
  // Cuts the text just before the master band's element, so the file ends mid-structure.
  text.resize(text.find("<TfrxMasterData"));
  {
    TFileStream cut(folder.Path() + "/cut.fr3", fmCreate);
    cut.WriteBuffer(text.data(), static_cast<Int64>(text.size()));
  }
  parts_.Log.clear();
  // The cut file still counts as read (true), but no object is kept. One error is recorded, and
  // one box shows it under the clErrors header.
  EXPECT_TRUE(loaded.LoadFromFile(folder.Path() + "/cut.fr3"));
  EXPECT_TRUE(loaded.Objects().empty());
  EXPECT_EQ(loaded.Errors()->Text(), "Invalid file format\r\n");
  EXPECT_EQ(parts_.Log,
            std::vector<std::string>{"box " + frxResources()->Lookup("clErrors") + "\r\nInvalid file format\r\n"});
}

// The script moves Memo1 and sets Total while preparing, and the engine sees Left 99. The
// definition is reloaded afterwards, so Left returns to 10 and Total to "1+2". The date and double
// variables keep their variant types through the reload.
TEST_F(frxReportTest, PreparingRunsTheScriptAndReloadsTheDefinition) {
  Build(report_);
  report_.Script()->DeclareClass(TfrxMemoView::StaticClass(), "TComponent");
  report_.ScriptText()->SetText("begin\r\n  Memo1.Left := 99;\r\n  Set('Total', 5);\r\nend.");
  const TDateTime when = EncodeDate(2024, 3, 1);
  report_.Variables()->SetVariables("When", VarFromDateTime(when));
  report_.Variables()->SetVariables("Rate", Variant(3.5));
  double seenLeft = 0;
  TestEngine(report_)->Run = [&](TTestEngine& Engine) {
    seenLeft = report_.FindObject("Memo1")->Left();
    Engine.PreviewPages->AddPage(nullptr);
    return true;
  };
  ASSERT_TRUE(report_.PrepareReportPages(true)) << report_.Errors()->Text();
  EXPECT_DOUBLE_EQ(seenLeft, 99);
  EXPECT_DOUBLE_EQ(report_.FindObject("Memo1")->Left(), 10);
  EXPECT_EQ(VarToStr(report_.Variables()->Variables("Total")), "1+2");
  const Variant whenAfter = report_.Variables()->Variables("When");
  EXPECT_EQ(VarType(whenAfter), varDate);
  EXPECT_DOUBLE_EQ(VarToDateTime(whenAfter), when);
  EXPECT_EQ(VarType(report_.Variables()->Variables("Rate")), varDouble);
  EXPECT_EQ(TestPages(report_)->Pages, 1);
  EXPECT_TRUE(parts_.Log.empty());

  // A second preparing without clearing adds to the pages.
  ASSERT_TRUE(report_.PrepareReportPages(false));
  EXPECT_EQ(TestPages(report_)->Pages, 2);
}

// A host module counting the scripts it is made for, with one routine.
int modulesMade = 0;

// Declares Tripled, which returns its first argument times three, so Tripled(14) is 42.
class TCountedModule : public TfsRTTIModule {
 public:
  explicit TCountedModule(TfsScript* Script) : TfsRTTIModule(Script) {
    ++modulesMade;
    Script->DeclareFunction("function Tripled(X: Integer): Integer",
                            [](TObject*, TClass, const std::string&, Variant& Params) -> Variant {
                              return VarArrayGet(Params, {0}).AsInteger() * 3;
                            });
  }
};

TfsRTTIModule* MakeCountedModule(TfsScript* Script) { return new TCountedModule(Script); }

// A report that never runs a script or an expression does without the host
// modules; each way into its script makes them once, and what they declare
// is there at once.
TEST_F(frxReportTest, HostModulesAreMadeOnTheScriptsFirstUse) {
  // The ScopeExit unregisters the module even when an assertion leaves the test early.
  fsRegisterHostModule(&MakeCountedModule);
  ScopeExit unregister([] { fsUnregisterHostModule(&MakeCountedModule); });
  struct Case {
    const char* way;
    std::function<std::string(TfrxReport&)> use;
  } cases[] = {
      {"an expression", [](TfrxReport& Report) { return VarToStr(Report.Calc("Tripled(14)")); }},
      {"a variable's expression",
       [](TfrxReport& Report) {
         Report.Variables()->SetVariables("Answer", Variant(std::string("Tripled(14)")));
         return VarToStr(Report.Calc("Answer"));
       }},
      {"the report's script",
       [](TfrxReport& Report) {
         Report.ScriptText()->SetText("begin\r\n  Set('Answer', Tripled(14));\r\nend.");
         std::string seen;
         TestEngine(Report)->Run = [&](TTestEngine&) {
           seen = VarToStr(Report.Variables()->Variables("Answer"));
           return true;
         };
         EXPECT_TRUE(Report.PrepareReportPages(true)) << Report.Errors()->Text();
         return seen;
       }},
      {"the host's hold on the script",
       [](TfrxReport& Report) {
         auto* routine = static_cast<TfsMethodHelper*>(Report.Script()->LookupName("Tripled"));
         if (!routine) return std::string("missing");
         routine->Params(0)->SetValue(14);
         return VarToStr(routine->GetValue());
       }},
  };
  // Each way is tried on a fresh report. There are no modules before use, exactly one after the
  // first use, and still one after the second.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    modulesMade = 0;
    auto* report = new TfrxReport(&module_);
    ScopeExit free([report] { delete report; });
    EXPECT_EQ(modulesMade, 0);
    EXPECT_EQ(c.use(*report), "42");
    EXPECT_EQ(modulesMade, 1);
    EXPECT_EQ(c.use(*report), "42");
    EXPECT_EQ(modulesMade, 1);
  }
}

// Each failure stops preparing before the engine runs and shows exactly one box, starting with the
// clErrors header.
TEST_F(frxReportTest, ScriptAndDatasetFailuresAreShownOnce) {
  Build(report_);
  struct Case {
    const char* script;
    bool dropDataset;
    std::string line;
  };
  const Case cases[] = {
      {"begin\r\n  x := ;\r\nend.", false, "clScrError"},
      {"begin\r\nend.", true, Format(frxResources()->Lookup("clDSNotExist"), {std::string("Channels")})},
  };
  for (const Case& c : cases) {
    TfrxReport report(&module_);
    TfrxUserDataSet* ds = new TfrxUserDataSet(&module_);
    ds->SetName("frxDataset3");
    std::swap(ds_, ds);
    Build(report);
    std::swap(ds_, ds);
    report.ScriptText()->SetText(c.script);
    bool ran = false;
    TestEngine(report)->Run = [&](TTestEngine&) { return ran = true; };
    // A dataset the definition names but the program does not have.
    if (c.dropDataset) report.DataSets()->Add()->SetDataSetName("Channels");
    parts_.Log.clear();
    EXPECT_FALSE(report.PrepareReportPages(true));
    EXPECT_FALSE(ran);
    ASSERT_EQ(parts_.Log.size(), 1u);
    const std::string& box = parts_.Log[0];
    EXPECT_EQ(box.rfind("box " + frxResources()->Lookup("clErrors") + "\r\n", 0), 0u) << box;
    if (c.line == "clScrError") {
      EXPECT_NE(box.find(Format(frxResources()->Lookup("clScrError"), {std::string("2:8"), std::string()})),
                std::string::npos)
          << box;
    } else {
      EXPECT_NE(box.find(c.line), std::string::npos) << box;
    }
    // Deleting the swapped-in dataset while the report is alive drops it from the report's lists,
    // as checked near the end of ScriptHandlersHostEventsAndSettings.
    delete ds;
  }
}

// In simSilent mode, a missing dataset fails without a box and records one error. In simReThrow
// mode, an exception is raised whose message starts with the same clErrors header.
TEST_F(frxReportTest, SilentModesCollectOrRaise) {
  report_.DataSets()->Add()->SetDataSetName("gone");
  report_.EngineOptions()->NewSilentMode = simSilent;
  EXPECT_FALSE(report_.PrepareReportPages(true));
  EXPECT_TRUE(parts_.Log.empty());
  EXPECT_EQ(report_.Errors()->Count(), 1);
  report_.EngineOptions()->NewSilentMode = simReThrow;
  try {
    report_.PrepareReportPages(true);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message.rfind(frxResources()->Lookup("clErrors") + "\r\n", 0), 0u) << e.Message;
  }
  // An engine that fails is a failed preparing too.
  report_.DataSets()->Clear();
  report_.EngineOptions()->NewSilentMode = simSilent;
  TestEngine(report_)->Run = [](TTestEngine&) -> bool { throw Exception("out of paper"); };
  EXPECT_FALSE(report_.PrepareReportPages(true));
  EXPECT_EQ(report_.Errors()->Text(), "out of paper\r\n");
}

// Before any pages are prepared, PrintPrepared returns false with the clNoPages box, opens no
// dialog and prints nothing. In simReThrow mode it throws instead.
TEST_F(frxReportTest, PrintingNeedsPreparedPages) {
  int dialogs = 0;
  dialog_ = [&](TForm*) {
    ++dialogs;
    return mrOk;
  };
  EXPECT_FALSE(report_.PrintPrepared());
  EXPECT_EQ(TestPages(report_)->Prints, 0);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(parts_.Log, std::vector<std::string>{"box " + frxResources()->Lookup("clNoPages")});
  report_.EngineOptions()->NewSilentMode = simReThrow;
  EXPECT_THROW(report_.PrintPrepared(), Exception);

  TestEngine(report_)->Run = [](TTestEngine& Engine) {
    Engine.PreviewPages->AddPage(nullptr);
    return true;
  };
  ASSERT_TRUE(report_.PrepareReportPages(true));
  EXPECT_TRUE(report_.PrintPrepared());
  EXPECT_EQ(TestPages(report_)->Prints, 1);
}

// ShowReport opens the modal preview before any page exists. The timer fires after its 50 ms
// interval during ProcessMessages and only then prepares, which is why pagesWhenShown is 0 and one
// page exists afterwards.
TEST_F(frxReportTest, ShowReportPreparesInsideThePreview) {
  TFakeClockScope clock;
  Build(report_);
  Integer pagesWhenShown = -1;
  TestEngine(report_)->Run = [](TTestEngine& Engine) {
    Engine.PreviewPages->AddPage(nullptr);
    return true;
  };
  dialog_ = [&](TForm* Form) {
    parts_.Log.push_back("shown");
    pagesWhenShown = TestPages(report_)->Pages;
    EXPECT_EQ(report_.PreviewForm(), Form);
    clock.Advance(50);
    Application->ProcessMessages();
    return mrOk;
  };
  report_.ShowReport();
  EXPECT_EQ(pagesWhenShown, 0);
  EXPECT_EQ(TestPages(report_)->Pages, 1);
  // After the modal preview returns, the form is freed, the preview and form pointers are cleared,
  // and the timer is disabled.
  EXPECT_EQ(parts_.Log, (std::vector<std::string>{"init", "form init", "shown", "form freed"}));
  EXPECT_EQ(report_.Preview(), nullptr);
  EXPECT_EQ(report_.PreviewForm(), nullptr);
  EXPECT_FALSE(report_.Timer()->Enabled());

  // A failed preparing closes the window after the error box, whatever
  // failed.
  for (const char* failure : {"dataset", "script", "engine"}) {
    TfrxReport report(nullptr);
    report.ScriptText()->SetText(failure == std::string("script") ? "begin x := ; end." : "begin end.");
    if (failure == std::string("dataset")) report.DataSets()->Add()->SetDataSetName("gone");
    TestEngine(report)->Run = [](TTestEngine&) -> bool { throw Exception("out of paper"); };
    dialog_ = [&](TForm*) {
      clock.Advance(60);
      Application->ProcessMessages();
      return mrCancel;
    };
    parts_.Log.clear();
    report.ShowReport();
    ASSERT_EQ(parts_.Log.size(), 5u) << failure;
    EXPECT_EQ(parts_.Log[2].rfind("box ", 0), 0u) << failure;
    EXPECT_EQ(parts_.Log[3], "form closed") << failure;
  }

  // A preview that does not wait frees itself when closed.
  report_.PreviewOptions()->Modal = false;
  parts_.Log.clear();
  report_.ShowReport();
  TfrxCustomPreviewForm* shown = report_.PreviewForm();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->Visible());
  clock.Advance(50);
  Application->ProcessMessages();
  report_.ShowProgressText("almost");
  shown->Close();
  Application->ProcessMessages();
  EXPECT_EQ(report_.PreviewForm(), nullptr);
  EXPECT_EQ(report_.Preview(), nullptr);
  EXPECT_EQ(parts_.Log, (std::vector<std::string>{"init", "form init", "status almost", "form freed"}));
  report_.PreviewOptions()->Modal = true;

  // With OldStyleProgress the pages come first; a failure opens nothing.
  report_.OldStyleProgress = true;
  report_.ShowProgress = false;
  parts_.Log.clear();
  dialog_ = [&](TForm*) {
    pagesWhenShown = TestPages(report_)->Pages;
    return mrOk;
  };
  report_.ShowReport();
  EXPECT_EQ(pagesWhenShown, 1);
  TestEngine(report_)->Run = [](TTestEngine&) { return false; };
  parts_.Log.clear();
  report_.ShowReport();
  EXPECT_TRUE(parts_.Log.empty());
}

// Each notice reaches the host's three handlers and the preview. The preview logs the count
// shifted down by one, so 3 appears as "page 2".
TEST_F(frxReportTest, ProgressNoticesReachTheWindowTheHostAndThePreview) {
  struct Host {
    std::vector<std::string> events;
    void Start(TfrxReport*, TfrxProgressType t, Integer p) { events.push_back("start " + IntToStr(t) + " " + IntToStr(p)); }
    void Step(TfrxReport*, TfrxProgressType t, Integer p) { events.push_back("step " + IntToStr(t) + " " + IntToStr(p)); }
    void Stop(TfrxReport*, TfrxProgressType t, Integer p) { events.push_back("stop " + IntToStr(t) + " " + IntToStr(p)); }
  } host;
  report_.OnProgressStart = TfrxProgressEvent(&host, &Host::Start);
  report_.OnProgress = TfrxProgressEvent(&host, &Host::Step);
  report_.OnProgressStop = TfrxProgressEvent(&host, &Host::Stop);
  TTestPreview preview(nullptr, &parts_.Log);
  report_.SetPreview(&preview);

  // Preparing shows no window of its own unless OldStyleProgress asks.
  report_.NotifyProgressStart(ptRunning);
  EXPECT_EQ(report_.ProgressWindow(), nullptr);
  report_.NotifyProgress(ptRunning, 3);
  report_.NotifyProgressStop(ptRunning);
  EXPECT_EQ(parts_.Log, (std::vector<std::string>{"init", "begin", "page 2", "end"}));

  // With OldStyleProgress, a window opens. It shows prRunningFirst until the engine's FinalPass is
  // set and prRunning after that.
  report_.OldStyleProgress = true;
  TTestEngine* engine = TestEngine(report_);
  report_.NotifyProgressStart(ptRunning);
  ASSERT_NE(report_.ProgressWindow(), nullptr);
  report_.NotifyProgress(ptRunning, 1);
  EXPECT_EQ(report_.ProgressWindow()->Message(), Format(frxResources()->Lookup("prRunningFirst"), {1}));
  engine->FinalPass = true;
  report_.NotifyProgress(ptRunning, 2);
  EXPECT_EQ(report_.ProgressWindow()->Message(), Format(frxResources()->Lookup("prRunning"), {2}));
  engine->Running = true;
  // While the engine is running, ShowProgressText replaces the window's message verbatim.
  report_.ShowProgressText("Page 2 of 3");
  EXPECT_EQ(report_.ProgressWindow()->Message(), "Page 2 of 3");
  engine->Running = false;
  // Cancelling the window makes the next notice set Terminated.
  report_.ProgressWindow()->SetCancelled(true);
  report_.NotifyProgress(ptRunning, 3);
  EXPECT_TRUE(report_.Terminated());
  report_.NotifyProgressStop(ptRunning);
  EXPECT_EQ(report_.ProgressWindow(), nullptr);

  report_.OldStyleProgress = false;
  // Printing opens the progress window even without OldStyleProgress.
  report_.NotifyProgressStart(ptPrinting);
  report_.NotifyProgress(ptPrinting, 4);
  ASSERT_NE(report_.ProgressWindow(), nullptr);
  EXPECT_EQ(report_.ProgressWindow()->Message(), Format(frxResources()->Lookup("prPrinting"), {4}));
  report_.NotifyProgressStop(ptPrinting);
  EXPECT_EQ(report_.ProgressWindow(), nullptr);
  EXPECT_EQ(host.events.front(), "start 0 0");
  EXPECT_EQ(host.events.back(), "stop 2 0");
  // Eleven host events: three for the first run, five for the second (start, three steps, stop)
  // and three for printing. ptRunning is 0 and ptPrinting is 2.
  EXPECT_EQ(host.events.size(), 11u);
  report_.SetPreview(nullptr);
}

// The dialog's key handler gets the key as a string. Assigning an empty string comes back as the
// null character.
TEST_F(frxReportTest, ScriptHandlersHostEventsAndSettings) {
  Build(report_);
  auto* dialog = new TfrxDialogPage(&report_);
  dialog->SetName("Dialog1");
  dialog->OnKeyPress = "SwallowKey";
  auto* memo = static_cast<TfrxMemoView*>(report_.FindObject("Memo1"));
  memo->OnPreviewClick = "Clicked";
  memo->OnBeforePrint = "Before";
  report_.ScriptText()->SetText(
      "var Seen: Integer;\r\n"
      "procedure SwallowKey(Sender: Variant; var Key: String);\r\n"
      "begin\r\n  Key := '';\r\nend;\r\n"
      "procedure Clicked(Sender: Variant; Button: Integer; Shift: Integer; var Modified: Boolean);\r\n"
      "begin\r\n  Modified := Button = 1;\r\nend;\r\n"
      "procedure Before(Sender: Variant);\r\n"
      "begin\r\n  Seen := Seen + 1;\r\nend;\r\n"
      "begin\r\nend.");
  char32_t key = U'a';
  dialog_ = [&](TForm* Form) {
    Form->OnKeyPress(Form, key);
    return mrOk;
  };
  TestEngine(report_)->Run = [&](TTestEngine&) {
    static_cast<TfrxDialogPage*>(report_.FindObject("Dialog1"))->ShowModal();
    report_.NotifyBeforePrint(static_cast<TfrxReportComponent*>(report_.FindObject("Memo1")));
    EXPECT_EQ(VarToStr(report_.Calc("Seen")), "1");
    return true;
  };
  // Without the reload, the script and its Seen counter stay as preparing left them for the calls
  // after it.
  report_.EngineOptions()->ReloadAfterPreparing = false;
  ASSERT_TRUE(report_.PrepareReportPages(true)) << report_.Errors()->Text();
  EXPECT_EQ(key, U'\0') << "an empty text suppresses the key";

  // A click runs the object's handler always, then the host's.
  struct Host {
    std::vector<std::string> events;
    void Click(TfrxView* v, TMouseButton b, TShiftState, bool& m) {
      events.push_back(v->Name() + " " + IntToStr(b) + (m ? " modified" : ""));
    }
    void Before(TfrxReportComponent* c) { events.push_back("before " + c->Name()); }
  } host;
  report_.OnClickObject = TfrxClickObjectEvent(&host, &Host::Click);
  report_.OnBeforePrint = TfrxBeforePrintEvent(&host, &Host::Before);
  bool modified = false;
  // The script's Clicked sets Modified because mbRight is button 1, and then the host handler sees
  // the flag already set.
  report_.NotifyPreviewClick(memo, mbRight, TShiftState{}, modified);
  EXPECT_TRUE(modified);
  report_.NotifyBeforePrint(memo);
  EXPECT_EQ(VarToStr(report_.Calc("Seen")), "1") << "the engine does not run: no script handler";
  EXPECT_EQ(host.events, (std::vector<std::string>{"Memo1 1 modified", "before Memo1"}));

  // Dataset lookup ignores case.
  EXPECT_EQ(report_.GetDataset("FRXDATASET"), ds_);
  EXPECT_EQ(report_.GetDataset("other"), nullptr);
  // A dataset that goes away leaves the list and the report's main dataset.
  report_.SetDataSet(ds_);
  delete ds_;
  EXPECT_EQ(report_.DataSets()->Count(), 0);
  EXPECT_EQ(report_.DataSet(), nullptr);
  // The list is freed here, as the library's shut-down frees it.
  ScopeExit freePrinters([] { FinalizePrinters(); });
  TStrings* printers = frxPrinterList()->PrinterNames();
  const Integer last = printers->Count() - 1;
  report_.PrintOptions()->Printer = printers->Strings(last);
  // SelectPrinterFromOptions picks the printer with the matching name. An unknown name leaves the
  // current index unchanged.
  report_.SelectPrinterFromOptions();
  EXPECT_EQ(frxPrinterList()->PrinterIndex(), last);
  report_.PrintOptions()->Printer = "no such printer";
  report_.SelectPrinterFromOptions();
  EXPECT_EQ(frxPrinterList()->PrinterIndex(), last);

  // The default registry-style IniFile gives a registry-backed store, while a file path gives an
  // ini file.
  EXPECT_NE(dynamic_cast<TRegistryIniFile*>(report_.OpenSettingsStore().get()), nullptr);
  TempFolder folder;
  report_.IniFile = folder.Path() + "/preview.ini";
  EXPECT_NE(dynamic_cast<TIniFile*>(report_.OpenSettingsStore().get()), nullptr);
  report_.OpenDesigner();
  // OpenDesigner may be called here without effect on the test, and OpenDesignerForPreview returns
  // false.
  EXPECT_FALSE(report_.OpenDesignerForPreview());
}

// Cancel writes Terminated while a handler's Total(1) + Total(2) loops:
// the second call stops too, in the handler and in an expression the
// report calculates, in every script language. Total ends its loop after
// 100000 rounds, so a call that misses the stop still returns.
TEST_F(frxReportTest, CancelStopsEveryCallOfTheScriptsStatement) {
  const std::pair<const char*, const char*> scripts[] = {
      {"PascalScript",
       "var Rounds, Got: Integer;\r\n"
       "function Total(n: Integer): Integer; begin while Rounds mod 100000 < 99999 do Rounds := Rounds + 1; "
       "Rounds := Rounds + 1; Result := n; end;\r\n"
       "procedure Before(Sender: Variant); begin Got := Total(1) + Total(2); Got := 7; end;\r\n"
       "begin end."},
      {"C++Script",
       "int Rounds, Got;\r\n"
       "int Total(int n) { while (Rounds % 100000 < 99999) Rounds = Rounds + 1; Rounds = Rounds + 1; return n; }\r\n"
       "void Before(Variant Sender) { Got = Total(1) + Total(2); Got = 7; }\r\n"
       "{}"},
      {"BasicScript",
       "dim Rounds, Got\r\n"
       "function Total(n)\r\n while Rounds mod 100000 < 99999\r\n Rounds = Rounds + 1\r\n wend\r\n"
       " Rounds = Rounds + 1\r\n return n\r\nend function\r\n"
       "sub Before(Sender)\r\n Got = Total(1) + Total(2)\r\n Got = 7\r\nend sub\r\n"},
      {"JScript",
       "var Rounds, Got;\r\n"
       "function Total(n) { while (Rounds % 100000 < 99999) Rounds = Rounds + 1; Rounds = Rounds + 1; return n; }\r\n"
       "function Before(Sender) { Got = Total(1) + Total(2); Got = 7; }\r\n"},
  };
  // The same handler and expression are run in each script language on a rebuilt definition.
  for (const auto& [language, text] : scripts) {
    Build(report_);
    static_cast<TfrxMemoView*>(report_.FindObject("Memo1"))->OnBeforePrint = "Before";
    report_.ScriptLanguage = language;
    report_.ScriptText()->SetText(text);
    // The progress window's Cancel writes Terminated; here it comes from the
    // script's run-line hook, at the tenth line of each run.
    struct Host {
      TfrxReport* Report;
      int Lines = 0;
      void OnRunLine(TfsScript*, const std::string&, const std::string&) {
        // Terminated is set on the tenth line the script runs, counted again from zero before each
        // measurement.
        if (++Lines == 10) Report->SetTerminated(true);
      }
    } host{&report_};
    report_.Script()->OnRunLine = TfsRunLineEvent(&host, &Host::OnRunLine);
    Variant rounds, got, calculatedRounds;
    TestEngine(report_)->Run = [&](TTestEngine&) {
      // Rounds is reset before each run, so each count covers only that call.
      report_.Script()->LookupLocalName("Rounds")->SetValue(0);
      host.Lines = 0;
      report_.NotifyBeforePrint(static_cast<TfrxReportComponent*>(report_.FindObject("Memo1")));
      rounds = report_.Script()->LookupLocalName("Rounds")->GetValue();
      got = report_.Script()->LookupLocalName("Got")->GetValue();
      report_.Script()->LookupLocalName("Rounds")->SetValue(0);
      host.Lines = 0;
      report_.Calc("Total(1) + Total(2)");
      calculatedRounds = report_.Script()->LookupLocalName("Rounds")->GetValue();
      return true;
    };
    report_.PrepareReportPages(true);
    ASSERT_EQ(report_.Errors()->Count(), 0) << language << ": " << report_.Errors()->Text();
    EXPECT_GT(rounds.AsInteger(), 0) << language << ": the handler ran";
    // Fewer than ten rounds means both Total calls stopped early, and Got never reaching 7 shows
    // the handler's second statement was skipped.
    EXPECT_LT(rounds.AsInteger(), 10) << language << ": the handler's calls";
    EXPECT_NE(VarToStr(got), "7") << language;
    EXPECT_GT(calculatedRounds.AsInteger(), 0) << language << ": the expression ran";
    EXPECT_LT(calculatedRounds.AsInteger(), 10) << language << ": the expression's calls";
    report_.Script()->OnRunLine = TfsRunLineEvent();
    // Clear is needed because Build adds objects, styles and variables again on the next pass.
    report_.Clear();
  }
}

// A new report has version 3.20, an empty Pascal script skeleton, the eight system variables, the
// default registry path, progress on, storing in form files on, and a 50 ms timer that is stopped.
TEST_F(frxReportTest, ResetAndDefaults) {
  EXPECT_EQ(report_.Version(), "3.20");
  EXPECT_EQ(report_.ScriptText()->Text(), "begin\r\n\r\nend.\r\n");
  EXPECT_EQ(report_.SysVariables()->Text(), "Date\r\nTime\r\nPage\r\nPage#\r\nTotalPages\r\nTotalPages#\r\nLine\r\nLine#\r\n");
  EXPECT_EQ(report_.IniFile, "\\Software\\Report Engine");
  EXPECT_TRUE(report_.ShowProgress);
  EXPECT_TRUE(report_.StoreInDFM);
  EXPECT_EQ(report_.Timer()->Interval(), 50u);
  EXPECT_FALSE(report_.Timer()->Enabled());
  Build(report_);
  report_.ScriptLanguage = "JScript";
  report_.OnStartReport = "Go";
  report_.DotMatrixReport = true;
  // Clear empties objects, datasets, variables and styles, and restores PascalScript, no start
  // handler and no dot-matrix mode.
  report_.Clear();
  EXPECT_TRUE(report_.Objects().empty());
  EXPECT_EQ(report_.DataSets()->Count(), 0);
  EXPECT_EQ(report_.Variables()->Count(), 0);
  EXPECT_EQ(report_.Styles()->Count(), 0);
  EXPECT_EQ(report_.ScriptLanguage, "PascalScript");
  EXPECT_EQ(report_.OnStartReport, "");
  EXPECT_FALSE(report_.DotMatrixReport);
  // Variable names ignore case, so "a" overwrites "A" and the count stays one. An unknown name
  // gives Null.
  report_.Variables()->SetVariables("A", Variant(1));
  report_.Variables()->SetVariables("a", Variant(2));
  EXPECT_EQ(report_.Variables()->Count(), 1);
  EXPECT_EQ(report_.Variables()->IndexOf("A"), 0);
  EXPECT_TRUE(VarIsNull(report_.Variables()->Variables("B")));
}

}  // namespace
