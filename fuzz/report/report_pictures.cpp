// Reads the input as a list of pictures (fuzz/platform/forms/PictureFuzz.h)
// put into a report definition, one picture view each, and into a prepared
// report, one page each, and loads both: the definition's pictures hold at
// most the pixels of one load in all, each page read holds at most those of
// one load, and nothing raises but a page's own refusal. Seeds: pictures of
// every kind and lists that cost far more than their size (pictures of
// 8000 x 8000 in a few kilobytes, many of 4096 x 4096, metafiles of them,
// JPEG files of hundreds of scans).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/platform/forms/PictureFuzz.h"
#include "fuzz/report/FuzzedReport.h"
#include "platform/forms/GraphicBudget.h"
#include "platform/rtl/Streams.h"
#include "report/frxClass.h"
#include "report/frxPages.h"
#include "report/frxPictureView.h"
#include "report/frxPreviewPages.h"
#include "report/frxReportOptions.h"
#include "tests/report/ReportPictures.h"

namespace {

int64_t PixelsOfViews(TfrxComponent* Root) {
  int64_t pixels = 0;
  for (TfrxComponent* c : Root->AllObjects())
    if (auto* view = dynamic_cast<TfrxPictureView*>(c))
      if (TGraphic* g = view->Picture()->Graphic()) pixels += PixelsHeld(*g);
  return pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TPictureFiles pictures = ListedPictures(data, size);
  TfrxReport& report = FuzzedReport();
  {
    TStringStream in(ReportDefinitionOfPictures(pictures));
    report.LoadFromStream(in);
    if (PixelsOfViews(&report) > cMaxLoadPixels) __builtin_trap();
    report.Clear();
  }
  report.Errors()->Clear();
  TfrxCustomPreviewPages* pages = report.PreviewPages();
  pages->LoadFromStream(std::make_unique<TStringStream>(PreparedReportOfPictures(pictures)), false);
  for (Integer i = 0; i < pages->PageCount() && i < 4; ++i) {
    try {
      TfrxReportPage* page = pages->GetPage(i);
      if (PixelsOfViews(page) > cMaxLoadPixels) __builtin_trap();
    } catch (const Exception&) {
    }
  }
  pages->Clear();
  return 0;
}
