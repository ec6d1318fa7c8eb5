// Loads arbitrary bytes as a script XML document, writes it back and loads
// that again; the reader may refuse input but must never crash or hang. The
// same bytes read on demand into a document with an arena must be refused
// alike or give the same document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "script/fs_xml.h"

namespace {

std::string Saved(const TfsXMLDocument& doc) {
  TStringStream out;
  doc.SaveToStream(out);
  return out.DataString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TStringStream in(text);
  TfsXMLDocument doc;
  TfsXMLDocument onDemand(true);
  bool refused = false, refusedOnDemand = false;
  try {
    doc.LoadFromStream(in);
  } catch (const Exception&) {
    refused = true;
  }
  try {
    onDemand.LoadFromText(text);
  } catch (const Exception&) {
    refusedOnDemand = true;
  }
  if (refused != refusedOnDemand) std::abort();
  if (refused) return 0;
  const std::string saved = Saved(doc);
  if (Saved(onDemand) != saved) std::abort();
  TStringStream again(saved);
  TfsXMLDocument second;
  try {
    second.LoadFromStream(again);
  } catch (const Exception&) {
  }
  for (int i = 0; i < doc.Root()->Count(); ++i) (void)doc.Root()->Items(i)->Prop("text");
  return 0;
}
