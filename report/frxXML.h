// The report-side XML tree in which report definitions and prepared reports
// are written: elements with a name and one raw attribute text, attribute
// values always double-quoted, no character data. Elements marked
// unloadable can be swapped out to a temporary file and read back on
// demand, so a prepared report of thousands of pages need not stay in
// memory.
//
// File layout:
//   <?xml version="1.0" encoding="utf-8"?>
//   <name attr="value" ...>          an element with children
//     <child attr="v"/>              an element without children
//   </name>
//   <page a="1"ld="0">               ld="0" marks an unloadable element
// With AutoIndent every line is indented two blanks a level and ends with
// CR LF; without it the lines follow each other directly.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

inline constexpr const char* SfrxInvalidFileFormat = "Invalid file format";

// LF, CR, '"', '&', '<' and '>' become "&#N;" with their decimal code; every
// other byte stays as it is.
std::string EscapeXMLText(std::string_view S);
// "&#N;" becomes the byte N and "&quot;" a double quote; every other entity
// stays as text. A number that is no number raises EConvertError.
std::string UnescapeXMLText(std::string_view S);
// Integers in decimal, floats and currency in the locale's float text, dates
// as the locale's short date, texts escaped, Booleans "1" / "0"; anything
// else gives "".
std::string VariantToXMLText(const Variant& V);

class TfrxXMLItem : public TObject {
  VXN_DECLARE_CLASS(TfrxXMLItem)

 public:
  TfrxXMLItem() = default;
  // Frees the children and leaves the parent's list.
  ~TfrxXMLItem() override;

  // Frees the children; an unloadable item is then no longer loaded.
  void Clear();
  Integer Count() const { return static_cast<Integer>(Items_.size()); }
  // EListError for an index outside 0..Count-1.
  TfrxXMLItem* Items(Integer Index) const;
  Integer IndexOf(const TfrxXMLItem* Item) const;
  TfrxXMLItem* Add();
  // Gives up the children to the caller, in order, no longer linked to
  // this item.
  std::vector<std::unique_ptr<TfrxXMLItem>> TakeItems();
  // Takes the item over from its former parent (or from the caller when it
  // had none) and appends it.
  void AddItem(TfrxXMLItem* Item);
  void InsertItem(Integer Index, TfrxXMLItem* Item);
  // The first child of that name (case-insensitive), -1 when there is none.
  Integer Find(std::string_view AName) const;
  // That child, added when there is none.
  TfrxXMLItem* FindItem(std::string_view AName);

  // The unescaped value of an attribute of Text; "" when absent.
  std::string Prop(std::string_view AName) const;
  // Replaces the attribute's value in place or appends the attribute.
  void SetProp(std::string_view AName, std::string_view Value);

  TfrxXMLItem* Parent() const { return Parent_; }
  bool Loaded() const { return Loaded_; }
  void SetLoaded(bool Value) { Loaded_ = Value; }
  // The element may be swapped out (written as ld="0").
  bool Unloadable = false;
  // Position of the element's start tag in the swap stream: 40 bits
  // (up to 1 TB), larger values are cut to them.
  Int64 Offset() const { return static_cast<Int64>(Offset_); }
  void SetOffset(Int64 Value) { Offset_ = static_cast<UInt64>(Value) & kOffsetMask; }

  std::string Name;
  // The raw attribute text of the start tag (values escaped).
  std::string Text;

  static constexpr UInt64 kOffsetMask = (UInt64{1} << 40) - 1;

 private:
  // Gives up the child without freeing it.
  void Release(TfrxXMLItem* Item);

  TfrxXMLItem* Parent_ = nullptr;
  std::vector<std::unique_ptr<TfrxXMLItem>> Items_;
  bool Loaded_ = true;
  UInt64 Offset_ = 0;
};

// Reads tags and elements through a 4096-byte buffer. Destroying the reader
// puts the stream back at the reader's position, so bytes buffered but not
// consumed are given back.
class TfrxXMLReader : public TObject {
  VXN_DECLARE_CLASS(TfrxXMLReader)

 public:
  explicit TfrxXMLReader(TStream& Stream);
  ~TfrxXMLReader() override;

  // The first tag must begin with "?xml", else "Invalid file format".
  void ReadHeader();
  // Reads one element with its children into Item (whose Name and Text it
  // sets). False when a closing tag or the end of the stream came instead.
  bool ReadItem(TfrxXMLItem* Item);

  Int64 Position() const { return Position_; }
  // With partial loading an element marked ld="0" is read through but its
  // children are freed: it becomes unloadable, not loaded, with its start
  // tag's position as Offset.
  bool PartialLoading = false;
  // Set when the stream ended inside open elements.
  bool Truncated() const { return Truncated_; }

  // Elements nested deeper than this end the reading with an error.
  static constexpr Integer kMaxDepth = 1000;

 private:
  // False at the end of the data.
  bool ReadByte(char& C);
  // The next tag's text between '<' and '>', comments skipped; "" when the
  // stream ends before a '<'.
  std::string ReadTag();
  bool ReadItem(TfrxXMLItem* Item, Integer Depth);

  TStream& Stream_;
  Int64 Size_;
  Int64 Position_;
  char Buffer_[4096];
  Integer BufferFill_ = 0;
  Integer BufferIndex_ = 0;
  std::string LastTagName_;
  bool AtEnd_ = false;
  bool Truncated_ = false;
};

// Writes elements, buffering the text and writing it whenever more than 4096
// characters are waiting and at the end (Flush, or destruction).
class TfrxXMLWriter : public TObject {
  VXN_DECLARE_CLASS(TfrxXMLWriter)

 public:
  explicit TfrxXMLWriter(TStream& Stream);
  ~TfrxXMLWriter() override;

  void WriteHeader();
  // Unloadable items that are not loaded are read back from TempStream for
  // the time of their writing.
  void WriteItem(TfrxXMLItem* Item, Integer Level = 0);
  void Flush();

  bool AutoIndent = false;
  TStream* TempStream = nullptr;

 private:
  void WriteLine(Integer Level, std::string_view S);

  TStream& Stream_;
  std::string Buffer_;
};

class TfrxXMLDocument : public TObject {
  VXN_DECLARE_CLASS(TfrxXMLDocument)

 public:
  TfrxXMLDocument();
  ~TfrxXMLDocument() override;

  TfrxXMLItem* Root() const { return Root_.get(); }
  bool AutoIndent = false;
  // The folder of the swap file; "" means the system's temporary folder.
  std::string TempDir;

  // Clears the root and drops the swap stream (deleting the swap file).
  void Clear();
  void SaveToStream(TStream& Stream);
  // Reads a whole document; every element is kept.
  void LoadFromStream(TStream& Stream);
  // With partial loading elements marked ld="0" stay on the stream, which
  // the document then keeps as its swap stream; without it the stream is
  // read whole and freed.
  void LoadFromStream(std::unique_ptr<TStream> Stream, bool AllowPartialLoading);
  // Reads a swapped-out item back (its Text stays as it is in memory).
  void LoadItem(TfrxXMLItem* Item);
  // Appends a loaded, unloadable item with its subtree to the swap file and
  // frees its children.
  void UnloadItem(TfrxXMLItem* Item);

  // The last load met the end of the stream inside open elements: what was
  // read is kept, but the document is not whole.
  bool Truncated() const { return Truncated_; }
  // The swap file's name ("" while there is none).
  const std::string& TempFile() const { return TempFile_; }

 private:
  void DropSwapStream();
  void Load(TStream& Stream, bool Partial);
  void CreateSwapFile();

  std::unique_ptr<TfrxXMLItem> Root_;
  std::unique_ptr<TStream> TempStream_;
  std::string TempFile_;
  bool TempFileCreated_ = false;
  bool Truncated_ = false;
};
