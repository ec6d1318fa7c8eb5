// The tones the program knows: the catalogue of CTCSS tones and DCS codes
// that the tone picker lays out, and the tone drop-down list of the channel
// windows, built from it.
#pragma once

#include <string>
#include <vector>

class TStrings;

// The catalogue, 133 entries: 42 CTCSS entries "number-tone-code"
// ("01-67.0-XZ"), three empty ones, 85 DCS entries "number-code" ("1-D023"),
// three empty ones.
const std::vector<std::string>& ToneCatalogue();
inline constexpr int CatalogueCtcssFirst = 0;
inline constexpr int CatalogueCtcssPlaces = 45;  // 42 tones and 3 empty places
inline constexpr int CatalogueDcsFirst = 45;
inline constexpr int CatalogueDcsPlaces = 88;    // 85 codes and 3 empty places

// The three parts of a catalogue entry: the text before the first "-", the
// text after it up to the next "-" and the text after that; a missing "-"
// gives the rest of the text for every later part.
struct TToneEntryParts {
  std::string Number;
  std::string Tone;
  std::string Code;
};
TToneEntryParts SplitToneEntry(const std::string& Entry);

// The drop-down list of the tone combo boxes, 205 items: "None"; the CTCSS
// tones without 206.5, 229.1 and 254.1; the DCS codes without D525 and D645
// with the suffix "N"; the same without D351 as well with the suffix "I".
const std::vector<std::string>& ToneDropDownList();
// Replaces the items with the drop-down list.
void FillToneDropDownList(TStrings* Items);
