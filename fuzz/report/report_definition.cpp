// Reads arbitrary bytes as a report definition into a report, writes the
// tree that was read and reads that again, and reads the bytes as one
// object text; a bad definition may give error lines or refuse to load, but
// never crash, hang or exhaust memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "report/frxClass.h"
#include "report/frxPages.h"
#include "report/frxXMLSerializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  try {
    TfrxReport report(nullptr);
    TStringStream in(input);
    report.LoadFromStream(in);
    TStringStream out;
    report.SaveToStream(out);
    TfrxReport again(nullptr);
    TStringStream back(out.DataString());
    again.LoadFromStream(back);
  } catch (const Exception&) {
  }
  try {
    TfrxReport report(nullptr);
    auto* page = new TfrxPage(&report);
    TfrxXMLSerializer serializer;
    serializer.Owner = &report;
    serializer.ReadObjectText(page, input.substr(0, 4096));
  } catch (const Exception&) {
  }
  return 0;
}
