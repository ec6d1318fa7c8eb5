// Reads arbitrary bytes as a prepared-report file into a report's prepared
// pages, in full and with partial loading, reads back every page, draws the
// first and writes the file again; a damaged file leaves no pages and an
// error line, and nothing may crash or hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/report/FuzzedReport.h"
#include "platform/forms/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "report/frxClass.h"
#include "report/frxPreviewPages.h"
#include "report/frxReportOptions.h"
#include "report/frxUtils.h"

namespace {

// Every page read back, the first drawn, and the file written again; a page
// may still raise (a value its object refuses) but nothing may crash.
void ReadBack(TfrxCustomPreviewPages* Pages) {
  const Integer count = Pages->PageCount();
  for (Integer i = 0; i < count && i < 64; ++i) {
    try {
      Pages->GetPage(i);
    } catch (const Exception&) {
    }
  }
  try {
    TBitmap bitmap;
    bitmap.SetSize(64, 64);
    if (count > 0) Pages->DrawPage(0, bitmap.Canvas(), 0.1, 0.1, 0, 0);
    TStringStream out;
    Pages->SaveToStream(out);
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (bool partial : {false, true}) {
    TfrxReport& report = FuzzedReport();
    TfrxCustomPreviewPages* pages = report.PreviewPages();
    if (!pages) return 0;
    pages->LoadFromStream(std::make_unique<TStringStream>(input), partial);
    // A file that did not load leaves no pages.
    if (report.Errors()->Count() > 0 && pages->PageCount() != 0) __builtin_trap();
    ReadBack(pages);
  }
  return 0;
}
