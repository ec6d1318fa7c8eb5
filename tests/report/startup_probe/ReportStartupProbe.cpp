// A program that references nothing of the report library but its start-up
// and the report, and reads a report definition naming every class a
// definition may hold. Classes that only static initialisers registered
// would be left out by the linker and the read would fail; the explicit
// start-up registers them all.
#include <cstdio>
#include <string>

#include "platform/rtl/Streams.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/UnitsStartup.h"
#include "report/ReportStartup.h"
#include "report/frxClass.h"

extern "C" const char* __lsan_default_options() {
  return "suppressions=" VXN_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

void InitializeUnits() { InitializeReport(); }

namespace {

// Every object class a definition may name, each under a page of the
// report, in the order the start-up registers them.
const char* const kObjects[] = {
    "TfrxChild",         "TfrxColumnFooter", "TfrxColumnHeader", "TfrxCustomMemoView", "TfrxMasterData",
    "TfrxDetailData",    "TfrxSubdetailData", "TfrxDataBand4",   "TfrxDataBand5",      "TfrxDataBand6",
    "TfrxFooter",        "TfrxGroupFooter",  "TfrxGroupHeader",  "TfrxHeader",         "TfrxLineView",
    "TfrxMemoView",      "TfrxOverlay",      "TfrxPageFooter",   "TfrxPageHeader",     "TfrxPictureView",
    "TfrxReportSummary", "TfrxReportTitle",  "TfrxShapeView",    "TfrxSubreport",      "TfrxSysMemoView",
    "TfrxNullBand",      "TfrxCustomLineView", "TfrxUserDataSet", "TfrxDBDataset",
};
// Classes registered without being objects of their own in a definition.
const char* const kOthers[] = {"TfrxFrame",      "TfrxHighlight",  "TfrxStyleItem", "TfrxReport",
                               "TfrxReportPage", "TfrxDialogPage", "TfrxPreview",   "TfrxPreviewForm",
                               "TfrxComboBox",   "TfrxTBPanel"};

std::string Definition() {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n";
  text += "<TfrxDialogPage Name=\"Dialog1\"/>\n<TfrxReportPage Name=\"Page1\">\n";
  int n = 0;
  for (const char* name : kObjects)
    text += std::string("<") + name + " Name=\"O" + std::to_string(++n) + "\" Frame.Typ=\"15\"/>\n";
  return text + "</TfrxReportPage>\n</TfrxReport>\n";
}

}  // namespace

int main() {
  InitializeUnits();
  int failed = 0;
  for (const char* name : kOthers)
    if (!GetClass(name)) {
      std::fprintf(stderr, "%s is not registered\n", name);
      ++failed;
    }
  try {
    TfrxReport report(nullptr);
    TMemoryStream stream;
    const std::string text = Definition();
    stream.WriteBuffer(text.data(), static_cast<Int64>(text.size()));
    stream.SetPosition(0);
    report.LoadFromStream(stream);
    if (report.Errors()->Count() > 0) {
      std::fprintf(stderr, "%s", report.Errors()->Text().c_str());
      ++failed;
    }
    int n = 0;
    for (const char* name : kObjects) {
      TfrxComponent* c = report.FindObject("O" + std::to_string(++n));
      if (!c || c->ClassName() != name) {
        std::fprintf(stderr, "%s was not read\n", name);
        ++failed;
      }
    }
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.Message.c_str());
    return 1;
  }
  FinalizeReport();
  if (failed) return 1;
  std::printf("1 passed, 0 failed\n");
  return 0;
}
