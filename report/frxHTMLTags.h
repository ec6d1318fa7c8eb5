// Inline formatting tags of report texts (<b>, <i>, <u>, <strike>, <sub>,
// <sup>, <font color=...> and their closing forms): one line of tagged text
// becomes plain text plus one formatting record per remaining character,
// grouped by output line while the text is wrapped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Graphics.h"
#include "platform/rtl/Classes.h"

// The formatting of one visible character.
struct TfrxHTMLTag {
  // 1-based position of the character in the tagged source text of the whole
  // object (tags and line breaks counted).
  Integer SourcePos = 0;
  Integer FontSize = 0;
  // 1 for a lowered (subscript) character.
  Integer BaselineShift = 0;
  TFontStyles FontStyle;
  TColor FontColor = 0;
  // Formatted like the character before it; false where the font changes.
  bool SameAsPrevious = false;
  // FontSize differs from the object's size (subscript or superscript).
  bool Reduced = false;
};

// The records of one output line, one per character, in order.
class TfrxHTMLTags {
 public:
  Integer Count() const { return static_cast<Integer>(Tags_.size() - Start_); }
  TfrxHTMLTag& Items(Integer Index) { return Tags_.at(Start_ + static_cast<size_t>(Index)); }
  const TfrxHTMLTag& Items(Integer Index) const { return Tags_.at(Start_ + static_cast<size_t>(Index)); }
  TfrxHTMLTag& Add() { return Tags_.emplace_back(); }
  void Add(const TfrxHTMLTag& Tag) { Tags_.push_back(Tag); }
  void Clear() {
    Tags_.clear();
    Start_ = 0;
  }
  // Keeps the first Keep records and returns the others as a line of their
  // own. The rest takes over the storage, so cutting a long paragraph into
  // lines copies each record once, not once per line.
  std::unique_ptr<TfrxHTMLTags> SplitOff(Integer Keep);

 private:
  std::vector<TfrxHTMLTag> Tags_;
  // Records before Start_ belong to lines split off earlier.
  size_t Start_ = 0;
};

// The lines of one text object and the formatting state of the parser,
// which carries over from one source line to the next.
class TfrxHTMLTagsList {
 public:
  // When false nothing is parsed and every character is SameAsPrevious.
  bool AllowTags = true;
  Integer CurShift = 0;
  TColor CurColor = 0;
  Integer CurSize = 0;
  TFontStyles CurStyle;
  TColor DefColor = 0;
  Integer DefSize = 0;
  TFontStyles DefStyle;
  // Running 1-based position in the tagged source text.
  Integer CurPos = 1;
  // Cumulative extents of the line being measured; grows as lines need.
  std::vector<Integer> ExtentBuffer;

  // Stores the defaults, makes them current and drops all lines.
  void Reset(TColor ADefColor, Integer ADefSize, TFontStyles ADefStyle);
  // Starts a new line once a first line exists (AddTag makes the first).
  void NewLine();
  TfrxHTMLTag& AddTag();
  // The record before the last one; null when there is none.
  TfrxHTMLTag* PreviousTag();
  // Removes the tags of one source line from Text, recording each
  // remaining character. A line left empty by its tags becomes " ".
  void ParseTags(std::u16string& Text);
  // Moves the records from Keep on into a new last line; with AddHyphen the
  // old line gets a copy of its last kept record for the hyphen.
  void SplitLastLine(Integer Keep, bool AddHyphen);

  Integer LineCount() const { return static_cast<Integer>(Lines_.size()); }
  TfrxHTMLTags& Line(Integer Index) { return *Lines_.at(static_cast<size_t>(Index)); }

 private:
  // The length of a tag at Pos of Text that changes the state (applying
  // it), or 0 when the "<" there is text.
  size_t ApplyTag(const std::u16string& Text, size_t Pos);
  // Records a character in the current formatting at CurPos.
  void AddCurrentTag();

  std::vector<std::unique_ptr<TfrxHTMLTags>> Lines_;
};

// The tags that restore the formatting of Tag at the start of a continued
// text: the colour as "<font color="#RRGGBB">", then underline, italic and
// bold when set.
std::u16string frxReopeningTags(const TfrxHTMLTag& Tag);
