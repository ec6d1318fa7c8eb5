/*
 * Builds two fixed tone lists once, on first use. One is the positional catalogue of CTCSS tones
 * and DCS codes, padded to fixed place counts. The other is the drop-down list, which leaves some
 * of those entries out. SplitToneEntry takes catalogue entries apart at their dashes for the tone
 * picker's grids.
 */
#include "app/ToneCatalogue.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/rtl/Classes.h"

namespace {

struct TCtcssRow {
  const char* Tone;
  const char* Code;
};

// 42 rows in catalogue order; a row's position gives its entry number.
constexpr TCtcssRow CtcssTones[] = {
    {"67.0", "XZ"},  {"69.3", "WZ"},  {"71.9", "XA"},  {"74.4", "WA"},  {"77.0", "XB"},  {"79.7", "WB"},
    {"82.5", "YZ"},  {"85.4", "YA"},  {"88.5", "YB"},  {"91.5", "ZZ"},  {"94.8", "ZA"},  {"97.4", "ZB"},
    {"100.0", "1Z"}, {"103.5", "1A"}, {"107.2", "1B"}, {"110.9", "2Z"}, {"114.8", "2A"}, {"118.8", "2B"},
    {"123.0", "3Z"}, {"127.3", "3A"}, {"131.8", "3B"}, {"136.5", "4Z"}, {"141.3", "4A"}, {"146.2", "4B"},
    {"151.4", "5Z"}, {"156.7", "5A"}, {"162.2", "5B"}, {"167.9", "6Z"}, {"173.8", "6A"}, {"179.9", "6B"},
    {"186.2", "7Z"}, {"192.8", "7A"}, {"203.5", "M1"}, {"206.5", "8Z"}, {"210.7", "M2"}, {"218.1", "M3"},
    {"225.7", "M4"}, {"229.1", "9Z"}, {"233.6", "M5"}, {"241.8", "M6"}, {"250.3", "M7"}, {"254.1", "0Z"},
};

// 85 codes, numbered 1 to 85 by position.
constexpr const char* DcsCodes[] = {
    "023", "025", "026", "031", "032", "043", "047", "051", "054", "065", "071", "072", "073", "074", "114",
    "115", "116", "125", "131", "132", "134", "143", "152", "155", "156", "162", "165", "172", "174", "205",
    "223", "226", "243", "244", "245", "251", "261", "263", "265", "271", "306", "311", "315", "331", "343",
    "346", "351", "364", "365", "371", "411", "412", "413", "423", "431", "432", "445", "464", "465", "466",
    "503", "506", "516", "525", "532", "546", "565", "606", "612", "624", "627", "631", "632", "645", "654",
    "662", "664", "703", "712", "723", "731", "732", "734", "743", "754",
};

// What the drop-down list leaves out of the catalogue.
constexpr std::string_view CtcssNotListed[] = {"206.5", "229.1", "254.1"};
constexpr std::string_view DcsNotListedN[] = {"525", "645"};
constexpr std::string_view DcsNotListedI[] = {"525", "645", "351"};

template <std::size_t N>
bool Holds(const std::string_view (&List)[N], std::string_view Value) {
  return std::find(std::begin(List), std::end(List), Value) != std::end(List);
}

// Only the low four bits are used: 10 gives 'A' and 17 gives '1'.
char HexDigit(int Value) { return "0123456789ABCDEF"[Value & 15]; }

}  // namespace

const std::vector<std::string>& ToneCatalogue() {
  static const std::vector<std::string> entries = [] {
    std::vector<std::string> list;
    int number = 1;
    for (const TCtcssRow& row : CtcssTones) {
      // The number is written as two hex digits, high then low: row 10 becomes "0A" and row 42
      // "2A".
      list.push_back(std::string{HexDigit(number >> 4), HexDigit(number)} + "-" + row.Tone + "-" + row.Code);
      ++number;
    }
    // Growing from 42 to 45 adds three empty strings, so the DCS entries start at index 45.
    list.resize(CatalogueDcsFirst);
    number = 1;
    // DCS numbers are plain decimal without padding, from "1-D023" to "85-D754".
    for (const char* code : DcsCodes) list.push_back(std::to_string(number++) + "-D" + code);
    // 85 codes plus three empty strings make 88 places, 133 entries in all.
    list.resize(CatalogueDcsFirst + CatalogueDcsPlaces);
    return list;
  }();
  return entries;
}

TToneEntryParts SplitToneEntry(const std::string& Entry) {
  TToneEntryParts parts;
  const std::size_t first = Entry.find('-');
  parts.Number = Entry.substr(0, first);
  const std::string rest = first == std::string::npos ? Entry : Entry.substr(first + 1);
  // Example: "1-D023" has no second dash, so Tone and Code both become "D023"; an empty entry
  // gives three empty parts.
  const std::size_t second = rest.find('-');
  parts.Tone = rest.substr(0, second);
  parts.Code = second == std::string::npos ? rest : rest.substr(second + 1);
  return parts;
}

const std::vector<std::string>& ToneDropDownList() {
  static const std::vector<std::string> items = [] {
    std::vector<std::string> list{"None"};
    for (const TCtcssRow& row : CtcssTones)
      if (!Holds(CtcssNotListed, row.Tone)) list.emplace_back(row.Tone);
    for (const char* code : DcsCodes)
      if (!Holds(DcsNotListedN, code)) list.push_back(std::string("D") + code + "N");
    for (const char* code : DcsCodes)
      if (!Holds(DcsNotListedI, code)) list.push_back(std::string("D") + code + "I");
    return list;
  }();
  return items;
}

void FillToneDropDownList(TStrings* Items) {
  // BeginUpdate and EndUpdate bracket the refill so the list changes in one batch.
  Items->BeginUpdate();
  Items->Clear();
  for (const std::string& item : ToneDropDownList()) Items->Add(item);
  Items->EndUpdate();
}
