// TWideStrings: the list of UTF-16 lines behind every report text, with an
// object beside each line. It converts to and from the class library's
// string lists, splits and joins text at line breaks, loads and saves text
// files and streams itself in component streams as the list property
// "UTF8" (UTF-8 lines); the older "Strings" property is still read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Components.h"
#include "platform/rtl/Streams.h"

inline constexpr const char* SWideStringOutOfBounds = "Wide String Out of Bounds";

class TWideStrings : public TPersistent {
  VXN_DECLARE_CLASS(TWideStrings)

 public:
  TWideStrings() = default;
  ~TWideStrings() override;

  Integer Count() const { return static_cast<Integer>(Items_.size()); }
  // "" for an index outside 0..Count-1.
  std::u16string Strings(Integer Index) const;
  // Replaces a line; Index = Count appends; any other index raises
  // "Wide String Out of Bounds".
  void SetStrings(Integer Index, const std::u16string& S);
  // Nil for an index out of range; writing one out of range is ignored.
  TObject* Objects(Integer Index) const;
  void SetObjects(Integer Index, TObject* AObject);

  Integer Add(const std::u16string& S);
  Integer AddObject(const std::u16string& S, TObject* AObject);
  void AddStrings(const TWideStrings& Strings);
  // Before the line at Index (0..Count); EListError for any other index.
  void Insert(Integer Index, const std::u16string& S);
  // EListError for a bad index.
  void Delete(Integer Index);
  // Exact comparison; -1 when absent.
  Integer IndexOf(const std::u16string& S) const;
  void Clear();

  // Every line followed by CR LF.
  std::u16string Text() const;
  // Lines end at NUL, CR, LF or U+2028; CR, LF and U+2028 directly after
  // each other make one break, in that order only.
  void SetText(std::u16string_view Value);

  // A UTF-16 little-endian byte-order mark makes the rest UTF-16 text;
  // anything else is read as UTF-8 text.
  void LoadFromStream(TStream& Stream);
  void LoadFromFile(const std::string& FileName);
  // Text as UTF-16 little-endian, without a byte-order mark.
  void SaveToStream(TStream& Stream) const;
  void SaveToFile(const std::string& FileName) const;

  // From another TWideStrings or a class library string list.
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;

 protected:
  void AssignTo(TPersistent* Dest) override;

 private:
  struct Item {
    std::u16string String;
    TObject* Object = nullptr;
  };
  void ReadStrings(TReader& Reader);
  void ReadUTF8(TReader& Reader);
  void WriteUTF8(TWriter& Writer);

  std::vector<Item> Items_;
};
