#include "script/fs_xml.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfsXMLItem, TObject)
VXN_IMPLEMENT_CREATABLE_CLASS(TfsXMLDocument, TObject)
VXN_IMPLEMENT_CLASS(TfsXMLReader, TObject)
VXN_IMPLEMENT_CLASS(TfsXMLWriter, TObject)

namespace {

constexpr size_t kBlockSize = 4096;

[[noreturn]] void InvalidFormat() { throw Exception("Invalid file format"); }

enum class Tag { Open, Empty, Close, None };

// A tag's text between '<' and '>': its name and attribute text, views into
// all, and its kind.
Tag ClassifyTag(std::string_view all, std::string_view& name, std::string_view& text) {
  if (!all.empty() && all.back() == ' ') all.remove_suffix(1);
  const size_t blank = all.find(' ');
  name = all.substr(0, blank);
  text = blank == std::string_view::npos ? std::string_view() : all.substr(blank + 1);
  if (!name.empty() && name[0] == '/') return Tag::Close;
  if (!name.empty() && name.back() == '/') {
    name.remove_suffix(1);
    return Tag::Empty;
  }
  if (!text.empty() && text.back() == '/') {
    text.remove_suffix(1);
    return Tag::Empty;
  }
  return Tag::Open;
}

// The next tag of a text held whole, from at on, as the stream reader reads
// it: comments are passed over, and what the stream reader refuses is
// refused. at moves past the tag; start is where it begins.
Tag NextTagOf(std::string_view all, size_t& at, std::string_view& name, std::string_view& text, size_t& start) {
  for (;;) {
    start = all.find('<', at);
    if (start == std::string_view::npos) {
      at = all.size();
      return Tag::None;
    }
    // The first three characters decide whether a comment opens.
    size_t p = start + 1;
    bool closed = false;
    while (p - start - 1 < 3) {
      if (p >= all.size() || all[p] == '<') InvalidFormat();
      if (all[p] == '>') {
        closed = true;
        break;
      }
      ++p;
    }
    if (!closed && all.substr(start + 1, 3) == "!--") {
      const size_t end = all.find("-->", p);
      if (end == std::string_view::npos) InvalidFormat();
      at = end + 3;
      continue;
    }
    if (!closed) {
      while (p < all.size() && all[p] != '>' && all[p] != '<') ++p;
      if (p >= all.size() || all[p] == '<') InvalidFormat();
    }
    at = p + 1;
    return ClassifyTag(all.substr(start + 1, p - start - 1), name, text);
  }
}

}  // namespace

// ---- escapes ----

void AppendEscapedScriptXml(std::string& out, std::string_view text) {
  size_t plain = 0;  // start of the characters not yet appended
  for (size_t i = 0; i < text.size(); ++i) {
    const char* escape;
    switch (text[i]) {
      case '\n': escape = "&#10;"; break;
      case '\r': escape = "&#13;"; break;
      case '"': escape = "&#34;"; break;
      case '&': escape = "&#38;"; break;
      case '<': escape = "&#60;"; break;
      case '>': escape = "&#62;"; break;
      default: continue;
    }
    out.append(text.substr(plain, i - plain)).append(escape);
    plain = i + 1;
  }
  out.append(text.substr(plain));
}

std::string EscapeScriptXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscapedScriptXml(out, text);
  return out;
}

std::string UnescapeScriptXml(std::string_view text) {
  // Most values hold no escape at all.
  if (text.find('&') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '&') {
      if (text.substr(i + 1, 5) == "quot;") {
        out.push_back('"');
        i += 6;
        continue;
      }
      if (i + 1 < text.size() && text[i + 1] == '#') {
        size_t j = i + 2;
        unsigned code = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j - i < 10) {
          code = code * 10 + static_cast<unsigned>(text[j] - '0');
          ++j;
        }
        if (j > i + 2 && j < text.size() && text[j] == ';' && code <= 0x10FFFF) {
          out += Utf8Encode(static_cast<char32_t>(code));
          i = j + 1;
          continue;
        }
      }
    }
    out.push_back(text[i++]);
  }
  return out;
}

// ---- TfsXMLItem ----

TfsXMLItem::TfsXMLItem(std::pmr::memory_resource* storage, std::pmr::memory_resource* arena)
    : Name(storage), Text(storage), FItems(storage), FArena(arena), FInArena(arena && storage == arena) {}

TfsXMLItem::~TfsXMLItem() {
  Clear();
  if (FParent) FParent->Unlink(this);
}

void TfsXMLItem::Clear() {
  // Children not read yet are only text, which nothing waits for now.
  if (FUnread) {
    if (script::XmlSource* source = static_cast<script::XmlArena*>(FArena)->Source) source->Done(FUnread - 1);
    FUnread = 0;
  }
  // Arena children, and everything below them, go with their arena.
  if (FArena) {
    FItems.clear();
    return;
  }
  // Frees the subtree without recursion: each item's children are moved to
  // the work list before the item goes, so a deep tree costs no stack.
  std::vector<TfsXMLItem*> doomed(FItems.begin(), FItems.end());
  FItems.clear();
  while (!doomed.empty()) {
    TfsXMLItem* item = doomed.back();
    doomed.pop_back();
    for (TfsXMLItem* child : item->FItems) doomed.push_back(child);
    item->FItems.clear();
    item->FParent = nullptr;
    delete item;
  }
}

std::vector<TfsXMLItem*> TfsXMLItem::TakeChildren() {
  ReadChildren();
  std::vector<TfsXMLItem*> children(FItems.begin(), FItems.end());
  std::pmr::vector<TfsXMLItem*>(FItems.get_allocator()).swap(FItems);
  for (TfsXMLItem* child : children) child->FParent = nullptr;
  return children;
}

void TfsXMLItem::Delete(TfsXMLItem* item) noexcept {
  // Without recursion, as Clear: a deep tree costs no stack.
  std::vector<TfsXMLItem*> doomed{item};
  while (!doomed.empty()) {
    TfsXMLItem* next = doomed.back();
    doomed.pop_back();
    doomed.insert(doomed.end(), next->FItems.begin(), next->FItems.end());
    next->FItems.clear();
    next->FParent = nullptr;
    if (!next->FInArena) {
      delete next;
      continue;
    }
    std::pmr::memory_resource* arena = next->FArena;
    next->~TfsXMLItem();  // its strings and list go back to the arena first
    arena->deallocate(next, sizeof(TfsXMLItem), alignof(TfsXMLItem));
  }
}

TfsXMLItem* TfsXMLItem::Items(Integer index) const {
  ReadChildren();
  if (index < 0 || index >= Count())
    throw EListError(Format("List index out of bounds (%d)", {index}));
  return FItems[static_cast<size_t>(index)];
}

TfsXMLItem* TfsXMLItem::Add() {
  ReadChildren();
  return NewChild();
}

TfsXMLItem* TfsXMLItem::NewChild() {
  TfsXMLItem* item;
  if (FArena)
    item = new (FArena->allocate(sizeof(TfsXMLItem), alignof(TfsXMLItem))) TfsXMLItem(FArena, FArena);
  else
    item = new TfsXMLItem;
  item->FParent = this;
  FItems.push_back(item);
  return item;
}

void TfsXMLItem::CheckSameStorage(const TfsXMLItem* item) const {
  if (item->FInArena != (FArena != nullptr) || (item->FInArena && item->FArena != FArena))
    throw Exception("An XML item cannot move to a document of other storage");
}

void TfsXMLItem::AddItem(TfsXMLItem* item) {
  CheckSameStorage(item);
  ReadChildren();
  // Only an item with children can be an ancestor of this one.
  if (item == this || item->FUnread || !item->FItems.empty())
    for (const TfsXMLItem* up = this; up; up = up->FParent)
      if (up == item) throw Exception("An XML item cannot become a child of itself or of its descendant");
  if (item->FParent) item->FParent->Unlink(item);
  item->FParent = this;
  FItems.push_back(item);
}

void TfsXMLItem::InsertItem(Integer index, TfsXMLItem* item) {
  AddItem(item);
  FItems.pop_back();
  index = std::clamp<Integer>(index, 0, Count());
  FItems.insert(FItems.begin() + index, item);
}

void TfsXMLItem::Unlink(TfsXMLItem* child) {
  auto it = std::find(FItems.begin(), FItems.end(), child);
  if (it != FItems.end()) FItems.erase(it);
  child->FParent = nullptr;
}

Integer TfsXMLItem::Find(std::string_view name) const {
  ReadChildren();
  for (size_t i = 0; i < FItems.size(); ++i)
    if (AnsiSameText(FItems[i]->Name, name)) return static_cast<Integer>(i);
  return -1;
}

TfsXMLItem* TfsXMLItem::FindItem(std::string_view name) {
  const Integer i = Find(name);
  if (i >= 0) return FItems[static_cast<size_t>(i)];
  TfsXMLItem* item = Add();
  item->Name = name;
  return item;
}

TfsXMLItem* TfsXMLItem::Root() {
  TfsXMLItem* item = this;
  while (item->FParent) item = item->FParent;
  return item;
}

std::string TfsXMLItem::Prop(std::string_view name) const {
  // The first place where name, '=' and '"' follow a blank or the start of
  // Text, the name compared without regard to ASCII case; so "pos" never
  // matches "xpos". Text is searched where it stands, without copies.
  const std::string_view text(Text);
  const size_t need = name.size() + 2;
  for (size_t at = 0; at + need <= text.size(); ++at) {
    if (at > 0 && text[at - 1] != ' ') continue;
    if (text[at + name.size()] != '=' || text[at + name.size() + 1] != '"') continue;
    if (!SameText(text.substr(at, name.size()), name)) continue;
    const size_t start = at + need;
    const size_t end = text.find('"', start);
    return UnescapeScriptXml(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
  }
  return {};
}

void TfsXMLItem::CopyFrom(const TfsXMLItem& source) {
  if (&source == this) return;
  for (const TfsXMLItem* up = source.FParent; up; up = up->FParent)
    if (up == this) throw Exception("An XML item cannot be copied from its own descendant");
  Clear();
  // From an ancestor, the copy would land inside what is being copied and
  // grow without end; copy a snapshot taken after the clearing instead.
  for (const TfsXMLItem* up = FParent; up; up = up->FParent) {
    if (up != &source) continue;
    TfsXMLItem snapshot;
    snapshot.CopyFrom(source);
    CopyFrom(snapshot);
    return;
  }
  Name = source.Name;
  Text = source.Text;
  Data = source.Data;
  // Copied with a work list, so the depth of the source costs no stack.
  std::vector<std::pair<const TfsXMLItem*, TfsXMLItem*>> work{{&source, this}};
  while (!work.empty()) {
    const auto [from, to] = work.back();
    work.pop_back();
    from->ReadChildren();
    for (const TfsXMLItem* child : from->FItems) {
      TfsXMLItem* copy = to->Add();
      copy->Name = child->Name;
      copy->Text = child->Text;
      copy->Data = child->Data;
      work.emplace_back(child, copy);
    }
  }
}

void TfsXMLItem::ReadUnreadChildren() {
  script::XmlSource& source = *static_cast<script::XmlArena*>(FArena)->Source;
  const uint32_t index = FUnread - 1;
  const script::XmlSource::Element own = source.At(index);
  const std::string_view all = source.Text();
  const size_t from = source.TextFrom;  // places below are in what is held
  FItems.reserve(own.Children);
  // A failure part way leaves the children unread, as they were.
  ScopeExit undo([this] {
    for (TfsXMLItem* child : FItems) {
      child->FParent = nullptr;
      Delete(child);
    }
    FItems.clear();
  });
  // Each child is made from its tag; its content is stepped over, not read.
  size_t at = own.Begin - from;
  uint32_t next = index + 1;  // the element of the next child with content
  std::string_view name, text;
  size_t start = 0;
  for (;;) {
    const Tag kind = NextTagOf(all, at, name, text, start);
    if (kind == Tag::None || kind == Tag::Close || start >= own.End - from) break;
    TfsXMLItem* child = NewChild();
    child->Name = name;
    child->Text = text;
    if (kind == Tag::Empty) continue;
    const script::XmlSource::Element& content = source.At(next);
    child->FUnread = next + 1;
    source.Waiting(next);
    at = content.End - from;
    next = content.After;
    if (at < all.size()) NextTagOf(all, at, name, text, start);  // the child's end tag
  }
  undo.Dismiss();
  FUnread = 0;
  source.Done(index);
  source.DropPassed();
}

// ---- TfsXMLReader ----

TfsXMLReader::TfsXMLReader(TStream& stream) : FStream(stream), FBuffer(kBlockSize) {
  FBufferStart = FStream.Position();
  FSize = FStream.Size();
}

TfsXMLReader::~TfsXMLReader() {
  try {
    FStream.SetPosition(FBufferStart + static_cast<Int64>(FBufferPos));
  } catch (...) {
  }
}

int TfsXMLReader::NextChar() {
  if (FBufferPos >= FBufferLen) {
    FBufferStart += static_cast<Int64>(FBufferLen);
    FBufferPos = 0;
    FBufferLen = 0;
    if (FBufferStart >= FSize) return -1;
    FStream.SetPosition(FBufferStart);
    const Int64 got = FStream.Read(FBuffer.data(), static_cast<Int64>(kBlockSize));
    if (got <= 0) return -1;
    FBufferLen = static_cast<size_t>(got);
  }
  return static_cast<unsigned char>(FBuffer[FBufferPos++]);
}

TfsXMLReader::TagKind TfsXMLReader::ReadTag(std::string_view& name, std::string_view& text) {
  std::string& tag = FTag;  // its capacity serves every tag
  for (;;) {
    int c;
    do {
      c = NextChar();
      if (c < 0) return TagKind::None;
    } while (c != '<');
    tag.clear();
    bool comment = false;
    bool closed = false;
    // The first three characters one by one: "!--" opens a comment.
    while (tag.size() < 3) {
      c = NextChar();
      if (c < 0 || c == '<') InvalidFormat();
      if (c == '>') {
        closed = true;
        break;
      }
      tag.push_back(static_cast<char>(c));
    }
    comment = !closed && tag == "!--";
    // The rest of the tag in runs of the buffer up to its '>'.
    while (!closed && !comment) {
      if (FBufferPos >= FBufferLen) {
        c = NextChar();  // refills the buffer
        if (c < 0 || c == '<') InvalidFormat();
        if (c == '>') break;
        tag.push_back(static_cast<char>(c));
        continue;
      }
      const char* from = FBuffer.data() + FBufferPos;
      const char* end = FBuffer.data() + FBufferLen;
      const char* at = from;
      while (at < end && *at != '>' && *at != '<') ++at;
      tag.append(from, at);
      FBufferPos += static_cast<size_t>(at - from);
      if (at == end) continue;
      if (*at == '<') InvalidFormat();
      ++FBufferPos;
      closed = true;
    }
    if (!comment) break;
    // A comment runs to "-->" and may hold "<" and ">".
    std::string tail;
    for (;;) {
      c = NextChar();
      if (c < 0) InvalidFormat();
      tail.push_back(static_cast<char>(c));
      if (tail.size() > 3) tail.erase(0, 1);
      if (tail == "-->") break;
    }
  }
  switch (ClassifyTag(tag, name, text)) {
    case Tag::Close: return TagKind::Close;
    case Tag::Empty: return TagKind::Empty;
    default: return TagKind::Open;
  }
}

void TfsXMLReader::ReadHeader() {
  std::string_view name, text;
  if (ReadTag(name, text) == TagKind::None || name.rfind("?xml", 0) != 0) InvalidFormat();
}

void TfsXMLReader::ReadItem(TfsXMLItem& item, int depth) {
  // The views are into the tag just read: taken into the item before the
  // next tag is read.
  std::string_view name, text;
  for (;;) {
    const TagKind kind = ReadTag(name, text);
    if (kind == TagKind::None) return;  // the end of the stream closes open elements
    if (kind == TagKind::Close) {
      const std::string_view closing = name.substr(1);
      if (closing != item.Name && !AnsiSameText(closing, item.Name)) InvalidFormat();
      return;
    }
    if (depth >= fsMaxXMLDepth) InvalidFormat();  // the child would be one level too deep
    TfsXMLItem* child = item.Add();
    child->Name = name;
    child->Text = text;
    if (kind == TagKind::Open) ReadItem(*child, depth + 1);
  }
}

void TfsXMLReader::ReadRootItem(TfsXMLItem& item) {
  std::string_view name, text;
  TagKind kind = ReadTag(name, text);
  if (kind == TagKind::None) return;
  if (kind == TagKind::Close) InvalidFormat();
  item.Name = name;
  item.Text = text;
  if (kind == TagKind::Open) ReadItem(item, 1);
}

// ---- TfsXMLWriter ----

TfsXMLWriter::TfsXMLWriter(TStream& stream, bool autoIndent)
    : FStream(stream), FAutoIndent(autoIndent) {}

TfsXMLWriter::~TfsXMLWriter() {
  try {
    Flush();
  } catch (...) {
  }
}

void TfsXMLWriter::Flush() {
  if (FBuffer.empty()) return;
  std::string pending;
  pending.swap(FBuffer);
  FStream.WriteBuffer(pending.data(), static_cast<Int64>(pending.size()));
}

void TfsXMLWriter::WriteLine(int level, std::string_view text) {
  if (FAutoIndent) FBuffer.append(static_cast<size_t>(level) * 2, ' ');
  FBuffer += text;
  if (FAutoIndent) FBuffer += "\r\n";
  if (FBuffer.size() > kBlockSize) Flush();
}

void TfsXMLWriter::WriteHeader() { WriteLine(0, "<?xml version=\"1.0\"?>"); }

void TfsXMLWriter::WriteItem(const TfsXMLItem& item, int level) {
  // What the reader would refuse is not written either.
  if (level >= fsMaxXMLDepth) throw Exception("XML elements are nested too deeply to be written");
  std::string tag = "<";
  tag += item.Name;
  if (!item.Text.empty()) {
    if (item.Text[0] != ' ') tag += ' ';
    tag += item.Text;
  }
  if (item.Count() == 0) {
    WriteLine(level, tag + "/>");
    return;
  }
  WriteLine(level, tag + ">");
  for (Integer i = 0; i < item.Count(); ++i) WriteItem(*item.Items(i), level + 1);
  WriteLine(level, std::string("</").append(item.Name).append(1, '>'));
}

void TfsXMLWriter::WriteRootItem(const TfsXMLItem& item) { WriteItem(item, 0); }

// ---- TfsXMLDocument ----

namespace script {

void XmlArena::Release() noexcept {
  for (const Block& block : FBlocks)
    if (block.Start) ::operator delete(block.Start);
  FBlocks.clear();
  FByAddress.clear();
  FFirstHeld = FCurrent = 0;
  FNext = FEnd = nullptr;
}

void XmlSource::Start() {
  FWaiting.assign(Elements.size(), false);
  FFirstWaiting = 0;
  if (Elements.size() > 0) FWaiting[0] = true;
}

void XmlSource::Done(uint32_t index) {
  if (index >= FWaiting.size()) return;
  FWaiting[index] = false;
  while (FFirstWaiting < FWaiting.size() && !FWaiting[FFirstWaiting]) ++FFirstWaiting;
}

void XmlSource::DropPassed() {
  const size_t firstNeeded = FFirstWaiting < FWaiting.size()
                                 ? At(static_cast<uint32_t>(FFirstWaiting)).Begin
                                 : TextFrom + Text().size();
  const size_t text = firstNeeded - TextFrom;
  if (text >= kDropAtLeast && 2 * text >= Text().size()) {
    // Out of a text held as it was given, what is needed is copied once;
    // after that it shrinks where it lies.
    if (Whole.empty()) {
      Rest.DropFront(text);
    } else {
      Rest.Assign(Whole.data() + text, Whole.size() - text);
      std::string().swap(Whole);
    }
    TextFrom += text;
  }
  const size_t elements = FFirstWaiting - ElementsFrom;
  if (elements * sizeof(Element) >= kDropAtLeast && 2 * elements >= Elements.size()) {
    Elements.DropFront(elements);
    ElementsFrom += elements;
  }
}

size_t XmlArena::BlocksHeld() const {
  return static_cast<size_t>(
      std::count_if(FBlocks.begin(), FBlocks.end(), [](const Block& block) { return block.Start != nullptr; }));
}

size_t XmlArena::NewBlock(size_t size) {
  // Room first, so that the block is never lost to a failed push.
  FBlocks.reserve(FBlocks.size() + 1);
  FByAddress.reserve(FByAddress.size() + 1);
  char* block = static_cast<char*>(::operator new(size));
  FBlocks.push_back({block, size, 0});
  const std::pair<uintptr_t, size_t> entry{reinterpret_cast<uintptr_t>(block), FBlocks.size() - 1};
  FByAddress.insert(std::upper_bound(FByAddress.begin(), FByAddress.end(), entry), entry);
  return FBlocks.size() - 1;
}

void XmlArena::do_deallocate(void* p, size_t, size_t) {
  // Items are used up in the order they were read: the block is mostly the
  // one requests are served from, else among the first still held.
  const auto at = reinterpret_cast<uintptr_t>(p);
  const auto In = [at](const Block& block) {
    const auto start = reinterpret_cast<uintptr_t>(block.Start);
    return block.Start && at >= start && at - start < block.Size;
  };
  size_t i = FCurrent;
  if (i >= FBlocks.size() || !In(FBlocks[i])) {
    i = FFirstHeld;
    if (i >= FBlocks.size() || !In(FBlocks[i])) {
      // The last block starting at or before p, if p lies in it.
      auto after = std::upper_bound(FByAddress.begin(), FByAddress.end(), std::pair{at, SIZE_MAX});
      if (after == FByAddress.begin() || !In(FBlocks[std::prev(after)->second])) return;
      i = std::prev(after)->second;
    }
  }
  Block& block = FBlocks[i];
  if (--block.Live > 0) return;
  if (i == FCurrent) {
    FNext = block.Start;  // serves again from its start
    return;
  }
  const auto entry = std::lower_bound(FByAddress.begin(), FByAddress.end(),
                                      std::pair{reinterpret_cast<uintptr_t>(block.Start), i});
  if (entry != FByAddress.end() && entry->second == i) FByAddress.erase(entry);
  ::operator delete(block.Start);
  block.Start = nullptr;
  while (FFirstHeld < FBlocks.size() && !FBlocks[FFirstHeld].Start) ++FFirstHeld;
}

void* XmlArena::do_allocate(size_t bytes, size_t alignment) {
  if (alignment == 0 || (alignment & (alignment - 1)) != 0) throw std::bad_alloc();
  const size_t slack = alignment - 1;  // the most aligning can skip
  if (bytes > SIZE_MAX - slack) throw std::bad_alloc();
  // Mended: the room left in the block is measured from an aligned start
  // that may lie past the block's end; it was taken as an unsigned count,
  // which came out huge, and the request was served outside the block.
  const auto Fits = [&](char* next, char* end) -> char* {
    if (!next) return nullptr;
    const uintptr_t from = reinterpret_cast<uintptr_t>(next);
    const uintptr_t at = (from + slack) & ~uintptr_t{slack};
    const uintptr_t limit = reinterpret_cast<uintptr_t>(end);
    if (at < from || at > limit || limit - at < bytes) return nullptr;
    return next + (at - from);
  };
  if (char* at = Fits(FNext, FEnd)) {
    FNext = at + bytes;
    ++FBlocks[FCurrent].Live;
    return at;
  }
  if (bytes + slack > kBlock / 2) {
    // A large request takes a block of its own; the current block still
    // serves the smaller requests after it.
    Block& own = FBlocks[NewBlock(bytes + slack)];
    own.Live = 1;
    return Fits(own.Start, own.Start + own.Size);
  }
  FCurrent = NewBlock(kBlock);
  Block& block = FBlocks[FCurrent];
  FNext = block.Start;
  FEnd = block.Start + block.Size;
  char* at = Fits(FNext, FEnd);
  FNext = at + bytes;
  block.Live = 1;
  return at;
}

}  // namespace script

TfsXMLDocument::TfsXMLDocument() : FRoot(std::make_unique<TfsXMLItem>()) {}

TfsXMLDocument::TfsXMLDocument(bool withArena) {
  if (!withArena) {
    FRoot = std::make_unique<TfsXMLItem>();
    return;
  }
  FArena = std::make_unique<script::XmlArena>();
  // The root's own strings and list stay on the heap, so the arena can be
  // emptied under it.
  FRoot.reset(new TfsXMLItem(std::pmr::get_default_resource(), FArena.get()));
}
TfsXMLDocument::~TfsXMLDocument() = default;

void TfsXMLDocument::Reset() {
  FRoot->Clear();
  FRoot->Name.clear();
  FRoot->Text.clear();
  if (FArena) {
    FArena->Release();
    FArena->Source = nullptr;
  }
  FSource.reset();
}

void TfsXMLDocument::LoadFromStream(TStream& stream) {
  Reset();
  TfsXMLReader reader(stream);
  reader.ReadHeader();
  reader.ReadRootItem(*FRoot);
}

void TfsXMLDocument::LoadFromText(std::string text) {
  if (!FArena || text.size() >= UINT32_MAX) {
    TStringStream stream(std::move(text));
    LoadFromStream(stream);
    return;
  }
  Reset();
  const std::string_view all(text);
  size_t at = 0, start = 0;
  std::string_view name, attributes;
  Tag kind = NextTagOf(all, at, name, attributes, start);
  if (kind == Tag::None || name.rfind("?xml", 0) != 0) InvalidFormat();
  kind = NextTagOf(all, at, name, attributes, start);
  if (kind == Tag::None) return;
  if (kind == Tag::Close) InvalidFormat();
  FRoot->Name = name;
  FRoot->Text = attributes;
  if (kind != Tag::Open) return;
  // One pass checks the whole text as the stream reader would and notes
  // where each element's content lies. Elements still open at the end of
  // the text are closed by it; what follows the root is not read.
  std::vector<script::XmlSource::Element> elements;
  const auto size = static_cast<uint32_t>(all.size());
  struct Open {
    size_t Index;
    std::string_view Name;
  };
  std::vector<Open> open;
  elements.push_back({static_cast<uint32_t>(at), size, 0});
  open.push_back({0, name});
  while (!open.empty()) {
    kind = NextTagOf(all, at, name, attributes, start);
    if (kind == Tag::None) break;
    if (kind == Tag::Close) {
      const std::string_view closing = name.substr(1);
      if (closing != open.back().Name && !AnsiSameText(closing, open.back().Name)) InvalidFormat();
      elements[open.back().Index].End = static_cast<uint32_t>(start);
      elements[open.back().Index].After = static_cast<uint32_t>(elements.size());
      open.pop_back();
      continue;
    }
    if (open.size() >= static_cast<size_t>(fsMaxXMLDepth)) InvalidFormat();  // one level too deep
    ++elements[open.back().Index].Children;
    if (kind == Tag::Empty) continue;
    open.push_back({elements.size(), name});
    elements.push_back({static_cast<uint32_t>(at), size, 0});
  }
  for (const Open& unclosed : open) elements[unclosed.Index].After = static_cast<uint32_t>(elements.size());
  // Kept while the document lives, or until reading has passed them.
  auto source = std::make_unique<script::XmlSource>();
  source->Elements.Assign(elements.data(), elements.size());
  std::vector<script::XmlSource::Element>().swap(elements);
  source->Whole = std::move(text);
  source->Start();
  FSource = std::move(source);
  FArena->Source = FSource.get();
  FRoot->FUnread = 1;
}

void TfsXMLDocument::SaveToStream(TStream& stream) const {
  TfsXMLWriter writer(stream, AutoIndent);
  writer.WriteHeader();
  writer.WriteRootItem(*FRoot);
  writer.Flush();
}

void TfsXMLDocument::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TfsXMLDocument::SaveToFile(const std::string& fileName) const {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(stream);
}
