/*
 * Keeps the lines in one vector of string-and-object pairs. The methods treat a bad index
 * differently: the readers give an empty string or nil, SetObjects ignores it, and SetStrings,
 * Insert and Delete raise. Text and SetText join and split the whole list at line breaks, and the
 * stream and file methods build on them. Assign, AssignTo and the component-stream readers and
 * writer convert each line between UTF-16 and UTF-8.
 */
#include "report/frxUnicodeUtils.h"

#include "platform/rtl/ComponentStreams.h"
#include "platform/rtl/UpdateBracket.h"
#include "platform/rtl/Utf8.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TWideStrings, TPersistent)

TWideStrings::~TWideStrings() = default;

std::u16string TWideStrings::Strings(Integer Index) const {
  if (Index < 0 || Index >= Count()) return u"";
  return Items_[static_cast<size_t>(Index)].String;
}

void TWideStrings::SetStrings(Integer Index, const std::u16string& S) {
  // Index = Count is handled before the range test, so the test afterwards catches only negative
  // indexes and those past Count.
  if (Index == Count()) {
    Add(S);
    return;
  }
  if (Index < 0 || Index > Count()) throw Exception(SWideStringOutOfBounds);
  Items_[static_cast<size_t>(Index)].String = S;
}

TObject* TWideStrings::Objects(Integer Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Items_[static_cast<size_t>(Index)].Object;
}

void TWideStrings::SetObjects(Integer Index, TObject* AObject) {
  if (Index < 0 || Index >= Count()) return;
  Items_[static_cast<size_t>(Index)].Object = AObject;
}

Integer TWideStrings::Add(const std::u16string& S) {
  return AddObject(S, nullptr);
}

Integer TWideStrings::AddObject(const std::u16string& S, TObject* AObject) {
  Items_.push_back({S, AObject});
  return Count() - 1;
}

void TWideStrings::AddStrings(const TWideStrings& Strings) {
  // A list added to itself adds its lines once.
  std::vector<Item> items = Strings.Items_;
  for (Item& item : items) Items_.push_back(std::move(item));
}

void TWideStrings::Insert(Integer Index, const std::u16string& S) {
  if (Index < 0 || Index > Count()) throw EListError(SListIndexError, {Index});
  Items_.insert(Items_.begin() + Index, Item{S, nullptr});
}

void TWideStrings::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) throw EListError(SListIndexError, {Index});
  Items_.erase(Items_.begin() + Index);
}

Integer TWideStrings::IndexOf(const std::u16string& S) const {
  for (size_t i = 0; i < Items_.size(); ++i)
    if (Items_[i].String == S) return static_cast<Integer>(i);
  return -1;
}

void TWideStrings::Clear() {
  Items_.clear();
}

// Lines "a" and "b" give "a\r\nb\r\n". SetText of that text gives back the same two lines, since a
// final break ends a line without starting an empty one.
std::u16string TWideStrings::Text() const {
  std::u16string result;
  for (const Item& item : Items_) {
    result += item.String;
    result += u"\r\n";
  }
  return result;
}

void TWideStrings::SetText(std::u16string_view Value) {
  Clear();
  constexpr char16_t kLineSeparator = 0x2028;
  size_t i = 0;
  // A NUL ends the whole text, not only a line: the line before it is added and nothing after it
  // is read. An empty text gives an empty list.
  while (i < Value.size() && Value[i] != 0) {
    size_t start = i;
    while (i < Value.size() && Value[i] != 0 && Value[i] != u'\r' && Value[i] != u'\n' &&
           Value[i] != kLineSeparator)
      ++i;
    Add(std::u16string(Value.substr(start, i - start)));
    // At most one of each is skipped, in this order: "a\r\nb" gives two lines, while "a\n\rb"
    // gives "a", "" and "b", because the CR after the LF starts a new break.
    if (i < Value.size() && Value[i] == u'\r') ++i;
    if (i < Value.size() && Value[i] == u'\n') ++i;
    if (i < Value.size() && Value[i] == kLineSeparator) ++i;
  }
}

void TWideStrings::LoadFromStream(TStream& Stream) {
  Int64 size = Stream.Size() - Stream.Position();
  // The mark needs more than two bytes, so a stream of exactly FF FE is read as UTF-8 text.
  if (size > 2) {
    unsigned char mark[2] = {0, 0};
    Stream.ReadBuffer(mark, 2);
    if (mark[0] == 0xFF && mark[1] == 0xFE) {
      // An odd byte count after the mark drops the last byte: 7 bytes give 3 code units.
      std::u16string text(static_cast<size_t>((size - 2) / 2), u'\0');
      std::string bytes(static_cast<size_t>(size - 2), '\0');
      Stream.ReadBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
      for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
      SetText(text);
      return;
    }
    // Rewinds over the two bytes so the UTF-8 path reads them as text.
    Stream.Seek(Int64{-2}, soCurrent);
  }
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  Stream.ReadBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  SetText(Utf8ToUtf16(bytes));
}

void TWideStrings::LoadFromFile(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TWideStrings::SaveToStream(TStream& Stream) const {
  std::u16string text = Text();
  std::string bytes(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    // Low byte first: U+00E9 is written as E9 00.
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  Stream.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
}

void TWideStrings::SaveToFile(const std::string& FileName) const {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(stream);
}

void TWideStrings::Assign(TPersistent* Source) {
  if (auto* wide = dynamic_cast<TWideStrings*>(Source)) {
    // Self-assignment returns before Clear, which would otherwise empty the source as well.
    if (wide == this) return;
    Clear();
    AddStrings(*wide);
    return;
  }
  if (auto* strings = dynamic_cast<TStrings*>(Source)) {
    Clear();
    // Each class library line is taken as UTF-8, and its object is kept beside it.
    for (Integer i = 0; i < strings->Count(); ++i) AddObject(Utf8ToUtf16(strings->Strings(i)), strings->Objects(i));
    return;
  }
  TPersistent::Assign(Source);
}

void TWideStrings::AssignTo(TPersistent* Dest) {
  if (auto* wide = dynamic_cast<TWideStrings*>(Dest)) {
    wide->Assign(this);
    return;
  }
  if (auto* strings = dynamic_cast<TStrings*>(Dest)) {
    // Mended: the update ends after the copy, not in a clean-up step, so the
    // list's change handler that raises reaches the caller.
    InUpdate(*strings, [&] {
      strings->Clear();
      for (const Item& item : Items_) strings->AddObject(Utf16ToUtf8(item.String), item.Object);
    });
    return;
  }
  TPersistent::AssignTo(Dest);
}

void TWideStrings::DefineProperties(TFiler* Filer) {
  // "Strings" is only read: lists written before UTF-8 lines were used.
  Filer->DefineProperty("Strings", [this](TReader& Reader) { ReadStrings(Reader); }, nullptr, false);
  // UTF8 is written only when there are lines, so an empty list adds no property to the stream.
  Filer->DefineProperty(
      "UTF8", [this](TReader& Reader) { ReadUTF8(Reader); }, [this](TWriter& Writer) { WriteUTF8(Writer); },
      Count() > 0);
}

void TWideStrings::ReadStrings(TReader& Reader) {
  Clear();
  Reader.ReadListBegin();
  while (!Reader.EndOfList()) {
    TValueType kind = Reader.NextValue();
    // Older streams may hold narrow values, which are taken as UTF-8, or wide ones; each value
    // kind is read with its own reader call.
    if (kind == vaString || kind == vaLString)
      Add(Utf8ToUtf16(Reader.ReadString()));
    else
      Add(Reader.ReadWideString());
  }
  Reader.ReadListEnd();
}

void TWideStrings::ReadUTF8(TReader& Reader) {
  // Clearing first makes a read replace the list instead of appending to it.
  Clear();
  Reader.ReadListBegin();
  while (!Reader.EndOfList()) Add(Utf8ToUtf16(Reader.ReadString()));
  Reader.ReadListEnd();
}

void TWideStrings::WriteUTF8(TWriter& Writer) {
  Writer.WriteListBegin();
  for (const Item& item : Items_) Writer.WriteString(Utf16ToUtf8(item.String));
  Writer.WriteListEnd();
}
