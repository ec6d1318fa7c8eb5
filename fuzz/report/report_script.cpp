// Runs arbitrary text as a report's script, in the language its first byte
// picks (PascalScript, C++Script, BasicScript, JScript): the report declares
// its objects, datasets and functions, compiles the rest and, when it
// compiles, runs it: the main block, then every routine of the script that
// takes no argument or one (given a text object, as an event handler is
// given its object). The script reaches every host class and routine a
// report script can call. A run stops after 10,000 statements or half a second
// of processor time, as a host stops a script that runs too long; every window
// a script opens closes at once.
//
// A text naming a file operation (LoadFromFile, SaveToFile, TFileStream) is
// passed over, and units named in a uses clause come from the target: a fuzz
// run reads and writes no file it was not given.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "platform/forms/Forms.h"
#include "platform/forms/MessageDialogs.h"
#include "platform/rtl/ObjectHandles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "report/frxBands.h"
#include "report/frxClass.h"
#include "report/frxDataSet.h"
#include "report/frxLineView.h"
#include "report/frxMemoView.h"
#include "report/frxPages.h"
#include "report/frxReportOptions.h"
#include "script/fs_iinterpreter.h"

namespace {

constexpr long kMostStatements = 10000;
constexpr std::clock_t kMostTime = CLOCKS_PER_SEC / 2;

// Counts the statements of a run and stops the report's script when it has
// run too many or too long. Every statement reads the clock: one statement
// is bounded (a string or array of a script takes at most 64 MB), so the
// run ends within a moment of its time. Each statement asks again: a
// routine called after the stop starts its run afresh.
class TRunLimit {
 public:
  explicit TRunLimit(TfrxReport* Report) : Report_(Report) {}
  void Start() {
    Statements_ = 0;
    Started_ = std::clock();
  }
  void Step(TfsScript*, const std::string&, const std::string&) {
    if (++Statements_ > kMostStatements || std::clock() - Started_ > kMostTime)
      Statements_ = kMostStatements + 1;
    if (Statements_ > kMostStatements) Report_->SetTerminated(true);
  }
  bool Over() const { return Statements_ > kMostStatements; }

 private:
  TfrxReport* Report_;
  long Statements_ = 0;
  std::clock_t Started_ = 0;
};

struct TFixture {
  TComponent Module{nullptr};
  TfrxReport* Report = nullptr;
  std::string Definition;
  std::unique_ptr<TRunLimit> Limit;
};

// The report, made once: a page with a data band of three rows holding a
// text object and a line, a page header, a user dataset of two fields, and
// the report's variables. Making a report declares every script module,
// which took most of each run.
TFixture& Fixture() {
  static TFixture* fixture = [] {
    auto* f = new TFixture;
    SetDialogHook([](TForm*) { return mrCancel; });
    // A modal loop ends as soon as it starts once the application is
    // ending: no window waits for a person.
    Application->Terminate();
    Application->ProcessMessages();
    f->Report = new TfrxReport(&f->Module);
    f->Report->SetName("Report1");
    auto* users = new TfrxUserDataSet(&f->Module);
    users->SetName("Users");
    users->SetUserName("Users");
    users->Fields()->SetText("Name\r\nCount");
    f->Report->DataSets()->Add()->SetDataSet(users);
    auto* page = new TfrxReportPage(f->Report);
    page->SetName("Page1");
    auto* header = new TfrxPageHeader(page);
    header->SetName("PageHeader1");
    header->SetBounds(0, 0, 700, 20);
    auto* band = new TfrxMasterData(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 40, 700, 20);
    band->SetRowCount(3);
    band->OnBeforePrint = "MasterData1OnBeforePrint";
    auto* memo = new TfrxMemoView(band);
    memo->SetName("Memo1");
    memo->SetBounds(0, 0, 200, 20);
    memo->SetText(u"[Line#] [Get('Total')]");
    memo->OnBeforePrint = "Memo1OnBeforePrint";
    auto* line = new TfrxLineView(band);
    line->SetName("Line1");
    line->SetBounds(0, 19, 700, 0);
    f->Report->EngineOptions()->NewSilentMode = simSilent;
    TMemoryStream stream;
    f->Report->SaveToStream(stream, true, false);
    f->Definition.assign(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    f->Limit = std::make_unique<TRunLimit>(f->Report);
    f->Report->Script()->OnRunLine = TfsRunLineEvent(f->Limit.get(), &TRunLimit::Step);
    // Units come from here, never from files the input names.
    f->Report->Script()->OnGetUnit = TfsGetUnitEvent([](TfsScript*, const std::string& name, std::string& text) {
      text = name.size() % 2 ? "" : "begin end.";
    });
    return f;
  }();
  return *fixture;
}

bool NamesAFileOperation(const std::string& Text) {
  const std::string text = LowerCase(Text);
  for (const char* name : {"loadfromfile", "savetofile", "tfilestream"})
    if (text.find(name) != std::string::npos) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const languages[] = {"PascalScript", "C++Script", "BasicScript", "JScript"};
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (NamesAFileOperation(text)) return 0;
  TFixture& f = Fixture();
  TfrxReport& report = *f.Report;
  try {
    // Whatever the last input's script changed in the report is undone.
    TCustomMemoryStream definition(f.Definition.data(), static_cast<Int64>(f.Definition.size()));
    report.LoadFromStream(definition);
    report.ScriptLanguage = languages[data[0] % 4];
    report.ScriptText()->SetText(text);
    report.SetTerminated(false);
    f.Limit->Start();
    if (!report.SetUpScript()) return 0;
    TfsScript* script = report.Script();
    if (script->MainBlock && script->MainBlock->ItemCount() > 0) script->RunMainBlock();
    TfrxComponent* memo = report.FindObject("Memo1");
    for (Integer i = 0; i < script->ItemCount() && !f.Limit->Over(); ++i) {
      auto* routine = dynamic_cast<TfsProcVariable*>(script->ItemAt(i));
      if (!routine || routine->Count() > 1) continue;
      const std::string name = routine->Name;
      if (routine->Count() == 0)
        script->CallRoutine(name, Null());
      else
        script->CallRoutine(name, VarArrayOf({VarFromObject(memo)}));
    }
  } catch (const Exception&) {
    // Run-time errors of a script are exceptions to its host.
  }
  // What the input left in the report goes with it, so that an input fails
  // alone as it failed in the run.
  report.Clear();
  return 0;
}
