// Reads arbitrary bytes as a report definition into a report, compiles the
// definition's script (in the language it names) over the objects read,
// writes the tree that was read and reads that again, and reads the bytes
// as one object text; a bad definition may give error lines or refuse to
// load, but never crash, hang or exhaust memory. Seeds: report pages with
// bands, views, subreports and references between objects, dialog pages,
// and scripts in each language.
//
// The reports are silent, as a host that prints unattended makes them, and
// a host answers the password window: it types "fuzz", so a definition
// with that password loads and any other is refused. No window ever waits
// for a person.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/forms/MessageDialogs.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "report/frxClass.h"
#include "report/frxPages.h"
#include "report/frxPasswordForm.h"
#include "report/frxReportOptions.h"
#include "report/frxXMLSerializer.h"
#include "script/fs_iinterpreter.h"

namespace {

TModalResult AnswerDialog(TForm* dialog) {
  auto* password = dynamic_cast<TfrxPasswordForm*>(dialog);
  if (!password) return mrCancel;
  password->PasswordE->SetText("fuzz");
  return mrOk;
}

// Two reports for all inputs, made once: making a report declares every
// script module, which took most of each run.
TfrxReport& Report(int which) {
  static TfrxReport* reports[2] = {};
  static const bool made = [] {
    SetDialogHook(AnswerDialog);
    for (TfrxReport*& r : reports) {
      r = new TfrxReport(nullptr);
      r->EngineOptions()->NewSilentMode = simSilent;
      // Units come from here, never from files the input names.
      r->Script()->OnGetUnit = TfsGetUnitEvent([](TfsScript*, const std::string& name, std::string& text) {
        text = name.size() % 2 ? "" : "begin end.";
      });
    }
    return true;
  }();
  (void)made;
  TfrxReport& report = *reports[which];
  // A password accepted for an earlier input is asked for again.
  report.ReportOptions()->AcceptedPassword.clear();
  return report;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  try {
    TfrxReport& report = Report(0);
    TStringStream in(input);
    report.LoadFromStream(in);
    report.SetUpScript();
    TStringStream out;
    report.SaveToStream(out);
    TfrxReport& again = Report(1);
    TStringStream back(out.DataString());
    again.LoadFromStream(back);
  } catch (const Exception&) {
  }
  try {
    TfrxReport& report = Report(1);
    const std::unique_ptr<TfrxPage> page(new TfrxPage(&report));
    TfrxXMLSerializer serializer;
    serializer.Owner = &report;
    serializer.ReadObjectText(page.get(), input.substr(0, 4096));
  } catch (const Exception&) {
  }
  // What the input left in the reports goes with it, so that an input
  // fails alone as it failed in the run.
  for (int which : {0, 1}) Report(which).Clear();
  return 0;
}
