#include "report/frxXML.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeExit.h"
#include "report/frxUtils.h"

VXN_IMPLEMENT_CLASS(TfrxXMLItem, TObject)
VXN_IMPLEMENT_CLASS(TfrxXMLReader, TObject)
VXN_IMPLEMENT_CLASS(TfrxXMLWriter, TObject)
VXN_IMPLEMENT_CLASS(TfrxXMLDocument, TObject)

namespace {

constexpr std::string_view kHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
constexpr std::string_view kUnloadMarker = "ld=\"0\"";
constexpr size_t kChunk = 4096;  // output is written in pieces of this size

[[noreturn]] void InvalidFormat() {
  throw Exception(SfrxInvalidFileFormat);
}

// Reads the element whose start tag lies at Offset of Stream into Item,
// keeping the Text the item has in memory.
void ReadItemAt(TStream& Stream, Int64 Offset, TfrxXMLItem* Item) {
  Stream.SetPosition(Offset);
  std::string text = Item->Text;
  TfrxXMLReader reader(Stream);
  reader.ReadItem(Item);
  Item->Text = std::move(text);
  Item->SetLoaded(true);
}

}  // namespace

// ---------------------------------------------------------------------------
// Attribute texts.

std::string EscapeXMLText(std::string_view S) {
  std::string result;
  result.reserve(S.size());
  for (char c : S) {
    switch (c) {
      case '\n':
      case '\r':
      case '"':
      case '&':
      case '<':
      case '>':
        result += "&#";
        result += std::to_string(static_cast<unsigned char>(c));
        result += ';';
        break;
      default:
        result += c;
    }
  }
  return result;
}

std::string UnescapeXMLText(std::string_view S) {
  std::string result;
  result.reserve(S.size());
  size_t i = 0;
  while (i < S.size()) {
    if (S[i] == '&') {
      if (i + 3 < S.size() && S[i + 1] == '#') {
        size_t semicolon = S.find(';', i + 2);
        // "&#" with digits but no ';' after them stays as text.
        if (semicolon != std::string_view::npos) {
          Integer code = StrToInt(S.substr(i + 2, semicolon - i - 2));
          result += static_cast<char>(code & 0xFF);
          i = semicolon + 1;
          continue;
        }
      } else if (S.substr(i + 1, 5) == "quot;") {
        result += '"';
        i += 6;
        continue;
      }
    }
    result += S[i++];
  }
  return result;
}

std::string VariantToXMLText(const Variant& V) {
  switch (VarType(V)) {
    case varSmallint:
    case varInteger:
    case varByte:
      return IntToStr(V.AsInteger());
    // Mended: the other integer kinds keep their value instead of being
    // written as an empty text (a C++ long makes an Int64 Variant here).
    case varShortInt:
    case varWord:
    case varLongWord:
    case varInt64:
      return IntToStr(V.AsInt64());
    case varSingle:
    case varDouble:
      return FloatToStr(V.AsDouble());
    case varCurrency:
      return CurrToStr(V.AsCurrency());
    case varDate:
      return DateToStr(V.AsDateTime());
    case varOleStr:
    case varString:
    case varVariant:
      return EscapeXMLText(V.AsString());
    case varBoolean:
      return V.AsBoolean() ? "1" : "0";
    default:
      return "";
  }
}

// ---------------------------------------------------------------------------
// TfrxXMLItem

TfrxXMLItem::~TfrxXMLItem() {
  Clear();
  if (Parent_) Parent_->Release(this);
}

void TfrxXMLItem::Clear() {
  // Detach first, so a child's destructor does not look for itself in the
  // list being freed.
  TakeItems().clear();
  if (Unloadable) Loaded_ = false;
}

std::vector<std::unique_ptr<TfrxXMLItem>> TfrxXMLItem::TakeItems() {
  std::vector<std::unique_ptr<TfrxXMLItem>> items = std::move(Items_);
  Items_.clear();
  for (auto& item : items) item->Parent_ = nullptr;
  return items;
}

TfrxXMLItem* TfrxXMLItem::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(SListIndexError, {Index});
  return Items_[static_cast<size_t>(Index)].get();
}

Integer TfrxXMLItem::IndexOf(const TfrxXMLItem* Item) const {
  for (size_t i = 0; i < Items_.size(); ++i)
    if (Items_[i].get() == Item) return static_cast<Integer>(i);
  return -1;
}

TfrxXMLItem* TfrxXMLItem::Add() {
  auto* item = new TfrxXMLItem;
  AddItem(item);
  return item;
}

void TfrxXMLItem::Release(TfrxXMLItem* Item) {
  Integer index = IndexOf(Item);
  if (index < 0) return;
  Items_[static_cast<size_t>(index)].release();
  Items_.erase(Items_.begin() + index);
  Item->Parent_ = nullptr;
}

void TfrxXMLItem::AddItem(TfrxXMLItem* Item) {
  if (Item->Parent_) Item->Parent_->Release(Item);
  Items_.emplace_back(Item);
  Item->Parent_ = this;
}

void TfrxXMLItem::InsertItem(Integer Index, TfrxXMLItem* Item) {
  AddItem(Item);
  if (Index < 0 || Index >= Count()) return;
  std::rotate(Items_.begin() + Index, Items_.end() - 1, Items_.end());
}

Integer TfrxXMLItem::Find(std::string_view AName) const {
  for (size_t i = 0; i < Items_.size(); ++i)
    if (SameText(Items_[i]->Name, AName)) return static_cast<Integer>(i);
  return -1;
}

TfrxXMLItem* TfrxXMLItem::FindItem(std::string_view AName) {
  Integer index = Find(AName);
  if (index >= 0) return Items_[static_cast<size_t>(index)].get();
  TfrxXMLItem* item = Add();
  item->Name = std::string(AName);
  return item;
}

namespace {

// Where the value of attribute Name starts in Text (after its opening
// quote) and where its name starts; npos when absent. The name must stand
// first or after a blank.
size_t FindAttribute(const std::string& Text, std::string_view Name, size_t& NameStart) {
  std::string haystack = " " + UpperCase(Text);
  std::string pattern = " " + UpperCase(Name) + "=\"";
  size_t at = haystack.find(pattern);
  if (at == std::string::npos) return std::string::npos;
  // haystack has one leading character more than Text.
  NameStart = at;
  return at + pattern.size() - 1;
}

}  // namespace

std::string TfrxXMLItem::Prop(std::string_view AName) const {
  size_t nameStart = 0;
  size_t start = FindAttribute(Text, AName, nameStart);
  if (start == std::string::npos) return "";
  size_t end = Text.find('"', start);
  if (end == std::string::npos) end = Text.size();
  return UnescapeXMLText(std::string_view(Text).substr(start, end - start));
}

void TfrxXMLItem::SetProp(std::string_view AName, std::string_view Value) {
  std::string attribute = std::string(AName) + "=\"" + EscapeXMLText(Value) + "\"";
  size_t nameStart = 0;
  size_t start = FindAttribute(Text, AName, nameStart);
  if (start != std::string::npos) {
    size_t end = Text.find('"', start);
    end = end == std::string::npos ? Text.size() : end + 1;
    Text.replace(nameStart, end - nameStart, attribute);
    return;
  }
  if (!Text.empty() && Text.back() != ' ') Text += ' ';
  Text += attribute;
}

// ---------------------------------------------------------------------------
// TfrxXMLReader

TfrxXMLReader::TfrxXMLReader(TStream& Stream)
    : Stream_(Stream), Size_(Stream.Size()), Position_(Stream.Position()) {}

TfrxXMLReader::~TfrxXMLReader() {
  try {
    Stream_.SetPosition(Position_);
  } catch (const Exception&) {
    // A stream that cannot seek back keeps its position; nothing to report
    // from a destructor.
  }
}

bool TfrxXMLReader::ReadByte(char& C) {
  if (BufferIndex_ >= BufferFill_) {
    if (Position_ >= Size_) return false;
    BufferFill_ = static_cast<Integer>(Stream_.Read(Buffer_, sizeof(Buffer_)));
    BufferIndex_ = 0;
    if (BufferFill_ <= 0) {
      BufferFill_ = 0;
      return false;
    }
  }
  C = Buffer_[BufferIndex_++];
  ++Position_;
  return true;
}

std::string TfrxXMLReader::ReadTag() {
  char c = 0;
  for (;;) {
    do {
      if (!ReadByte(c)) {
        AtEnd_ = true;
        return "";
      }
    } while (c != '<');
    std::string tag;
    bool comment = false;
    for (;;) {
      if (!ReadByte(c)) InvalidFormat();
      if (c == '>') break;
      if (c == '<') InvalidFormat();
      tag += c;
      if (tag.size() == 3 && tag == "!--") {
        comment = true;
        break;
      }
    }
    if (!comment) {
      if (!tag.empty() && tag.back() == ' ') tag.pop_back();
      return tag;
    }
    // A comment ends at a '>' right after two '-'; a third '-' in a row
    // starts the count again.
    Integer dashes = 0;
    for (;;) {
      if (!ReadByte(c)) InvalidFormat();
      if (c == '-') {
        if (++dashes == 3) dashes = 1;
      } else if (c == '>' && dashes == 2) {
        break;
      } else {
        dashes = 0;
      }
    }
  }
}

void TfrxXMLReader::ReadHeader() {
  std::string tag = ReadTag();
  if (tag.compare(0, 4, "?xml") != 0) InvalidFormat();
}

bool TfrxXMLReader::ReadItem(TfrxXMLItem* Item) {
  return ReadItem(Item, 0);
}

bool TfrxXMLReader::ReadItem(TfrxXMLItem* Item, Integer Depth) {
  // Mended: a nesting deeper than any report is refused as a bad file
  // rather than read until the stack runs out.
  if (Depth > kMaxDepth) InvalidFormat();
  Int64 start = Position_;
  std::string tag = ReadTag();
  size_t blank = tag.find(' ');
  if (blank == std::string::npos) {
    Item->Name = tag;
    Item->Text.clear();
  } else {
    Item->Name = tag.substr(0, blank);
    Item->Text = tag.substr(blank + 1);
  }
  LastTagName_ = Item->Name;
  if (Item->Name.empty() || Item->Name[0] == '/') {
    if (AtEnd_) Truncated_ = true;
    return false;
  }

  if (Item->Name.back() == '/') {
    Item->Name.pop_back();
  } else if (!Item->Text.empty() && Item->Text.back() == '/') {
    Item->Text.pop_back();
  } else {
    for (;;) {
      auto* child = new TfrxXMLItem;
      Item->AddItem(child);
      if (!ReadItem(child, Depth + 1)) {
        delete child;
        break;
      }
    }
    // The end of the stream closes every open element (Truncated tells).
    if (!LastTagName_.empty() && !SameText(LastTagName_, "/" + Item->Name)) InvalidFormat();
  }

  size_t marker = LowerCase(Item->Text).find(kUnloadMarker);
  if (marker != std::string::npos) {
    Item->Text.erase(marker, kUnloadMarker.size());
    if (PartialLoading) {
      Item->Unloadable = true;
      Item->Clear();
      Item->SetOffset(start);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// TfrxXMLWriter

TfrxXMLWriter::TfrxXMLWriter(TStream& Stream) : Stream_(Stream) {}

TfrxXMLWriter::~TfrxXMLWriter() {
  try {
    Flush();
  } catch (const Exception&) {
    // Flush explicitly to hear of a failed write.
  }
}

void TfrxXMLWriter::Flush() {
  if (Buffer_.empty()) return;
  std::string pending = std::move(Buffer_);
  Buffer_.clear();
  Stream_.WriteBuffer(pending.data(), static_cast<Int64>(pending.size()));
}

void TfrxXMLWriter::WriteLine(Integer Level, std::string_view S) {
  if (AutoIndent) Buffer_.append(static_cast<size_t>(Level) * 2, ' ');
  Buffer_ += S;
  if (AutoIndent) Buffer_ += "\r\n";
  if (Buffer_.size() > kChunk) Flush();
}

void TfrxXMLWriter::WriteHeader() {
  WriteLine(0, kHeader);
}

void TfrxXMLWriter::WriteItem(TfrxXMLItem* Item, Integer Level) {
  bool swappedOut = Item->Unloadable && !Item->Loaded() && TempStream;
  if (swappedOut) ReadItemAt(*TempStream, Item->Offset(), Item);
  ScopeExit dropAgain([&] {
    if (swappedOut) Item->Clear();
  });

  std::string line = "<" + Item->Name;
  if (!Item->Text.empty() || Item->Unloadable) {
    if (Item->Text.empty() || Item->Text[0] != ' ') line += ' ';
    line += Item->Text;
    if (Item->Unloadable) line += kUnloadMarker;
  }
  bool children = Item->Count() > 0;
  line += children ? ">" : "/>";
  WriteLine(Level, line);
  if (!children) return;
  for (Integer i = 0; i < Item->Count(); ++i) WriteItem(Item->Items(i), Level + 1);
  WriteLine(Level, "</" + Item->Name + ">");
}

// ---------------------------------------------------------------------------
// TfrxXMLDocument

TfrxXMLDocument::TfrxXMLDocument() : Root_(std::make_unique<TfrxXMLItem>()) {}

TfrxXMLDocument::~TfrxXMLDocument() {
  DropSwapStream();
}

void TfrxXMLDocument::DropSwapStream() {
  TempStream_.reset();
  if (TempFileCreated_) DeleteFile(TempFile_);
  TempFile_.clear();
  TempFileCreated_ = false;
}

void TfrxXMLDocument::Clear() {
  Root_->Clear();
  DropSwapStream();
}

void TfrxXMLDocument::SaveToStream(TStream& Stream) {
  TfrxXMLWriter writer(Stream);
  writer.AutoIndent = AutoIndent;
  writer.TempStream = TempStream_.get();
  writer.WriteHeader();
  writer.WriteItem(Root_.get());
  writer.Flush();
}

void TfrxXMLDocument::Load(TStream& Stream, bool Partial) {
  Root_->Clear();
  Root_->SetOffset(0);
  Truncated_ = false;
  TfrxXMLReader reader(Stream);
  reader.PartialLoading = Partial;
  reader.ReadHeader();
  reader.ReadItem(Root_.get());
  Truncated_ = reader.Truncated();
}

void TfrxXMLDocument::LoadFromStream(TStream& Stream) {
  DropSwapStream();
  Load(Stream, false);
}

void TfrxXMLDocument::LoadFromStream(std::unique_ptr<TStream> Stream, bool AllowPartialLoading) {
  DropSwapStream();
  Load(*Stream, AllowPartialLoading);
  if (AllowPartialLoading) TempStream_ = std::move(Stream);
}

void TfrxXMLDocument::LoadItem(TfrxXMLItem* Item) {
  if (!TempStream_ || !Item->Unloadable || Item->Loaded()) return;
  ReadItemAt(*TempStream_, Item->Offset(), Item);
}

void TfrxXMLDocument::CreateSwapFile() {
  TempFile_ = TempFileName(TempDir);
  TempFileCreated_ = true;
  auto file = std::make_unique<TFileStream>(TempFile_, fmOpenReadWrite);
  // Mended: after a partial load the loaded stream holds the pages not yet
  // read back; it is copied into the swap file, so their offsets stay right
  // and the loaded file is never written to.
  if (TempStream_) {
    TempStream_->SetPosition(0);
    file->CopyFrom(*TempStream_, 0);
  }
  TempStream_ = std::move(file);
}

void TfrxXMLDocument::UnloadItem(TfrxXMLItem* Item) {
  if (!Item->Loaded() || !Item->Unloadable) return;
  if (!TempFileCreated_) CreateSwapFile();
  // The element is written aside first: swapped-out elements inside it are
  // read back from the swap stream while it is written.
  TStringStream element;
  {
    TfrxXMLWriter writer(element);
    writer.TempStream = TempStream_.get();
    writer.WriteItem(Item);
    writer.Flush();
  }
  Int64 end = TempStream_->Seek(Int64{0}, soEnd);
  TempStream_->WriteBuffer(element.DataString().data(), element.Size());
  Item->SetOffset(end);
  Item->Clear();
}
