// Reads arbitrary bytes as a report XML document, in full and partially,
// writes it back and reads that again, and swaps its unloadable elements in
// and out; the reader may refuse input but must never crash, hang or exhaust
// the stack.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "report/frxXML.h"

namespace {

void VisitProps(TfrxXMLItem* item, int depth) {
  (void)item->Prop("n");
  (void)item->Prop("Text");
  if (depth > 8) return;
  for (Integer i = 0; i < item->Count(); ++i) VisitProps(item->Items(i), depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  try {
    TfrxXMLDocument doc;
    TStringStream in(input);
    doc.LoadFromStream(in);
    VisitProps(doc.Root(), 0);
    TStringStream out;
    doc.SaveToStream(out);
    TfrxXMLDocument again;
    TStringStream back(out.DataString());
    again.LoadFromStream(back);
  } catch (const Exception&) {
  }
  try {
    TfrxXMLDocument doc;
    doc.LoadFromStream(std::make_unique<TStringStream>(input), true);
    TfrxXMLItem* root = doc.Root();
    for (Integer i = 0; i < root->Count() && i < 4; ++i) {
      TfrxXMLItem* item = root->Items(i);
      doc.LoadItem(item);
      item->Unloadable = true;
      doc.UnloadItem(item);
      doc.LoadItem(item);
    }
    TStringStream out;
    doc.SaveToStream(out);
  } catch (const Exception&) {
  }
  return 0;
}
