// The interpreter's own small XML object model, used for grammars and for the
// intermediate program: elements with a name, an unparsed attribute text and
// children. No text content, no namespaces, only the escapes the interpreter
// writes itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/rtl/System.h"

class TStream;

// Deepest nesting of elements the reader accepts and the writer writes. The
// interpreter's own documents stay far below it (grammar recursion is bounded
// tighter); a deeper document is refused instead of exhausting the stack.
inline constexpr int fsMaxXMLDepth = 1000;

namespace script {

// Values of a trivially copyable type on the heap whose front can be let go
// without a second copy standing beside the first: what stays moves down and
// its storage shrinks where it lies.
template <class T>
class FrontTrimmedRun {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  FrontTrimmedRun() = default;
  FrontTrimmedRun(const FrontTrimmedRun&) = delete;
  FrontTrimmedRun& operator=(const FrontTrimmedRun&) = delete;
  ~FrontTrimmedRun() { std::free(FData); }

  // A copy of count values from from; throws std::bad_alloc.
  void Assign(const T* from, size_t count) {
    T* data = count ? static_cast<T*>(std::malloc(count * sizeof(T))) : nullptr;
    if (count && !data) throw std::bad_alloc();
    if (count) std::memcpy(data, from, count * sizeof(T));
    std::free(FData);
    FData = data;
    FSize = count;
  }
  // Lets go of the first count values (at most all of them).
  void DropFront(size_t count) noexcept {
    count = std::min(count, FSize);
    if (count == 0) return;
    FSize -= count;
    std::memmove(FData, FData + count, FSize * sizeof(T));
    if (FSize == 0) {
      std::free(FData);
      FData = nullptr;
    } else if (void* smaller = std::realloc(FData, FSize * sizeof(T))) {
      FData = static_cast<T*>(smaller);  // a failed shrink keeps the larger storage
    }
  }
  const T* data() const { return FData; }
  size_t size() const { return FSize; }
  const T& operator[](size_t index) const { return FData[index]; }

 private:
  T* FData = nullptr;
  size_t FSize = 0;
};

// The text of an arena document read with LoadFromText: an element's
// children are read from it when they are first asked for, so a large
// document never stands as a whole tree at once. The text was checked whole
// before any element was made. What no item still waits to read is let go
// as reading moves on: the elements are numbered in the order of their start
// tags, an element's children come after it, so the first element still
// waiting only ever moves forward, and the text and elements before it are
// no longer needed.
struct XmlSource {
  // An element with content, in the order of the start tags; its places are
  // in the whole text.
  struct Element {
    uint32_t Begin;  // just after its start tag
    uint32_t End;    // where its end tag starts (the text's end when it has none)
    uint32_t After;  // the index of the first element after its content
    uint32_t Children = 0;
  };
  // The passed part is let go once it is at least this long and at least
  // half of what is held, so each byte is moved a bounded number of times.
  static constexpr size_t kDropAtLeast = 64 * 1024;

  // The text as it was given, kept without a copy (room it has to spare is
  // not written, so the system mostly need not provide it) until a part of
  // it is let go; then what is still needed of it, from TextFrom on.
  std::string Whole;
  FrontTrimmedRun<char> Rest;
  size_t TextFrom = 0;
  // The elements from ElementsFrom on.
  FrontTrimmedRun<Element> Elements;
  size_t ElementsFrom = 0;

  // The text held, from TextFrom on.
  std::string_view Text() const {
    return Whole.empty() ? std::string_view(Rest.data(), Rest.size()) : std::string_view(Whole);
  }

  const Element& At(uint32_t index) const { return Elements[index - ElementsFrom]; }
  // Set up for the elements, with the root waiting.
  void Start();
  // An item waits to read the element's content, or no longer does.
  void Waiting(uint32_t index) { FWaiting[index] = true; }
  void Done(uint32_t index);
  // Lets go of the text and elements before the first element waiting.
  void DropPassed();

 private:
  std::vector<bool> FWaiting;  // by element index
  size_t FFirstWaiting = 0;
};

// The storage of an arena document: blocks handed out in order and let go
// all at once. Blocks are 64 KiB, a size the heap serves and keeps, so the
// pages of one program's document serve the next instead of being returned
// to the system and faulted in again, and a small program takes little. A
// request larger than half a block gets a block of its own and leaves the
// current block to the requests after it. A block all of whose requests were
// given back (items freed one by one as they are used up) goes back to the
// heap before the arena is let go, or, when it is the block requests are
// served from, serves again from its start: while a document is used up in
// order, what it holds stays within a few blocks of what is still in use.
class XmlArena : public std::pmr::memory_resource {
 public:
  XmlArena() = default;
  XmlArena(const XmlArena&) = delete;
  XmlArena& operator=(const XmlArena&) = delete;
  ~XmlArena() override { Release(); }

  // Lets go of every block; what was handed out is gone.
  void Release() noexcept;
  // The blocks it holds now.
  size_t BlocksHeld() const;

  // The text the children not yet read of its document's items come from
  // (not owned; nullptr when every item was read at once).
  XmlSource* Source = nullptr;

 private:
  static constexpr size_t kBlock = 64 * 1024;

  struct Block {
    char* Start;  // nullptr once given back
    size_t Size;
    size_t Live;  // requests served from it and not given back
  };

  void* do_allocate(size_t bytes, size_t alignment) override;
  void do_deallocate(void* p, size_t, size_t) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }
  // A block of at least size bytes, kept until Release or until all it
  // served is given back; its index.
  size_t NewBlock(size_t size);

  std::vector<Block> FBlocks;  // in the order made
  // The blocks held, as (start, index in FBlocks) in the order of their
  // addresses: a request given back out of order finds its block in
  // logarithmic time, where a walk over the blocks made compiling a deep
  // expression quadratic (a million-term chain freed its items across
  // thousands of blocks).
  std::vector<std::pair<uintptr_t, size_t>> FByAddress;
  size_t FFirstHeld = 0;       // the blocks before it are all given back
  size_t FCurrent = 0;         // the block FNext and FEnd lie in
  char* FNext = nullptr;  // the free part of the current block
  char* FEnd = nullptr;
};

}  // namespace script

// An item lives on the heap, or in the storage of a document made with an
// arena (the interpreter's intermediate program): such a document's items
// take their names, texts and child lists from one growing store, which is
// let go as a whole with the document instead of item by item. Items never
// move between the heap and an arena, or from one arena to another.
class TfsXMLItem : public TObject {
  VXN_DECLARE_CLASS(TfsXMLItem)

 public:
  TfsXMLItem() = default;
  ~TfsXMLItem() override;  // frees the children and leaves the parent's list

  void Clear();
  Integer Count() const {
    ReadChildren();
    return static_cast<Integer>(FItems.size());
  }
  TfsXMLItem* Items(Integer index) const;
  TfsXMLItem* Add();                           // a new empty child at the end
  // Takes ownership; the item leaves its old parent. The item itself or one
  // of this item's ancestors is refused, since it would make a cycle.
  void AddItem(TfsXMLItem* item);
  void InsertItem(Integer index, TfsXMLItem* item);
  Integer Find(std::string_view name) const;   // first child of that name, -1 when none
  TfsXMLItem* FindItem(std::string_view name);  // that child, appended when missing
  TfsXMLItem* Root();                          // the outermost ancestor
  std::string Prop(std::string_view name) const;  // an attribute of Text, unescaped
  // Refuses a source inside this item's own subtree (clearing would free it).
  void CopyFrom(const TfsXMLItem& source);

  TfsXMLItem* Parent() const { return FParent; }

  // Hands the children over, in order: they have no parent any more, and
  // each is freed with Delete (or, in an arena, with its document).
  std::vector<TfsXMLItem*> TakeChildren();
  // Frees an item that has no parent and everything below it; the storage
  // of arena items goes back to their arena.
  static void Delete(TfsXMLItem* item) noexcept;

  std::pmr::string Name;
  std::pmr::string Text;  // the attribute text as written after the name
  NativeInt Data = 0;

 private:
  friend class TfsXMLDocument;
  // An item whose own strings and list come from storage, and whose children
  // are made in arena (nullptr: on the heap).
  TfsXMLItem(std::pmr::memory_resource* storage, std::pmr::memory_resource* arena);
  void Unlink(TfsXMLItem* child);
  void CheckSameStorage(const TfsXMLItem* item) const;
  // A new empty child at the end, without reading the children first.
  TfsXMLItem* NewChild();
  // Makes the children of an item read lazily from its document's text;
  // every use of the list comes after it. Reading them changes nothing a
  // caller can see, so const items read theirs too.
  void ReadChildren() const {
    if (FUnread) const_cast<TfsXMLItem*>(this)->ReadUnreadChildren();
  }
  void ReadUnreadChildren();

  TfsXMLItem* FParent = nullptr;
  std::pmr::vector<TfsXMLItem*> FItems;
  std::pmr::memory_resource* FArena = nullptr;  // where children are made
  bool FInArena = false;                         // this item is in an arena
  // 1 + the index of its element in the arena's source while its children
  // are not read yet, else 0.
  uint32_t FUnread = 0;
};

class TfsXMLDocument : public TObject {
  VXN_DECLARE_CLASS(TfsXMLDocument)

 public:
  TfsXMLDocument();
  // withArena: the items below the root live in the document's arena, which
  // each load empties and which is let go at once when the document is
  // freed; such a document's items must not be handed to script code.
  explicit TfsXMLDocument(bool withArena);
  ~TfsXMLDocument() override;

  TfsXMLItem* Root() const { return FRoot.get(); }
  bool AutoIndent = false;

  void LoadFromStream(TStream& stream);
  // As LoadFromStream from a stream of text. A document with an arena keeps
  // the text and makes each element's children when they are first asked
  // for; the text is checked whole first and refused as LoadFromStream
  // refuses it.
  void LoadFromText(std::string text);
  void SaveToStream(TStream& stream) const;
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;
  // What is still held of a text read on demand; nullptr when none is.
  const script::XmlSource* Source() const { return FSource.get(); }

 private:
  // Empties the root and the arena for a new load.
  void Reset();

  std::unique_ptr<script::XmlSource> FSource;  // outlives FArena's items
  std::unique_ptr<script::XmlArena> FArena;    // outlives FRoot
  std::unique_ptr<TfsXMLItem> FRoot;
};

// Reads tags from a stream in 4096-byte blocks; when freed it leaves the
// stream just after the last character it consumed.
class TfsXMLReader : public TObject {
  VXN_DECLARE_CLASS(TfsXMLReader)

 public:
  explicit TfsXMLReader(TStream& stream);
  ~TfsXMLReader() override;

  void ReadHeader();
  void ReadRootItem(TfsXMLItem& item);

 private:
  enum class TagKind { Open, Empty, Close, None };
  int NextChar();  // -1 at the end of the stream
  // The name and the attribute text are views into FTag, good until the
  // next tag is read.
  TagKind ReadTag(std::string_view& name, std::string_view& text);
  void ReadItem(TfsXMLItem& item, int depth);

  TStream& FStream;
  std::vector<char> FBuffer;
  Int64 FBufferStart = 0;  // stream position of FBuffer[0]
  size_t FBufferPos = 0;
  size_t FBufferLen = 0;
  Int64 FSize = 0;
  std::string FTag;  // the tag being read
};

class TfsXMLWriter : public TObject {
  VXN_DECLARE_CLASS(TfsXMLWriter)

 public:
  TfsXMLWriter(TStream& stream, bool autoIndent);
  ~TfsXMLWriter() override;  // flushes what is buffered

  void WriteHeader();
  void WriteRootItem(const TfsXMLItem& item);
  void Flush();

 private:
  void WriteItem(const TfsXMLItem& item, int level);
  void WriteLine(int level, std::string_view text);

  TStream& FStream;
  std::string FBuffer;
  bool FAutoIndent;
};

// The escapes of attribute values: line feed, carriage return, '"', '<', '>'
// and '&' become "&#<code>;". The ampersand is escaped too, so that a value
// holding "&quot;" or "&#10;" literally comes back unchanged.
std::string EscapeScriptXml(std::string_view text);
// EscapeScriptXml(text) appended to out.
void AppendEscapedScriptXml(std::string& out, std::string_view text);
// "&#<digits>;" becomes that character and "&quot;" a double quote; nothing
// else is decoded.
std::string UnescapeScriptXml(std::string_view text);
