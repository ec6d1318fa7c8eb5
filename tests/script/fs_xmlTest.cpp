#include "script/fs_xml.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/ErrorMessage.h"
#include "tests/support/PeakMemory.h"

namespace {

std::string Save(const TfsXMLDocument& doc) {
  TStringStream s;
  doc.SaveToStream(s);
  return s.DataString();
}

void Load(TfsXMLDocument& doc, const std::string& text) {
  TStringStream s(text);
  doc.LoadFromStream(s);
}

TEST(TfsXMLTest, TreesSurviveAWriteAndARead) {
  TfsXMLDocument doc;
  doc.Root()->Name = "program";
  TfsXMLItem* var = doc.Root()->Add();
  var->Name = "var";
  var->Text = "text=\"" + EscapeScriptXml("a \"quoted\" <b> & &quot; line\r\n") + "\" pos=\"1:2\"";
  doc.Root()->Add()->Name = "empty";
  TfsXMLItem* nested = var->Add();
  nested->Name = "type";
  nested->Text = " text=\"Integer\"";

  const std::string flat = Save(doc);
  EXPECT_EQ(flat.find('\n'), std::string::npos);
  EXPECT_NE(flat.find("<empty/>"), std::string::npos);
  EXPECT_NE(flat.find("<type text=\"Integer\"/>"), std::string::npos);  // no second blank

  TfsXMLDocument again;
  Load(again, flat);
  ASSERT_EQ(again.Root()->Count(), 2);
  EXPECT_EQ(again.Root()->Items(0)->Prop("text"), "a \"quoted\" <b> & &quot; line\r\n");
  EXPECT_EQ(again.Root()->Items(0)->Items(0)->Prop("TEXT"), "Integer");
  EXPECT_EQ(Save(again), flat);

  doc.AutoIndent = true;
  const std::string indented = Save(doc);
  EXPECT_NE(indented.find("\r\n  <var "), std::string::npos);
  EXPECT_NE(indented.find("\r\n    <type"), std::string::npos);
  TfsXMLDocument fromIndented;
  Load(fromIndented, indented);
  EXPECT_EQ(Save(fromIndented), flat);
}

// A document with an arena reads, copies and writes like any other, and a
// new load starts it afresh; its items move only within it, never to the
// heap or to another document, nor heap items into it.
TEST(TfsXMLTest, ArenaDocumentsKeepTheirItemsToThemselves) {
  const std::string text =
      "<?xml version=\"1.0\"?><program><var pos=\"1:1\"><ident text=\"a\"/></var><empty/></program>";
  TfsXMLDocument arena(true), heap;
  Load(arena, text);
  Load(heap, text);
  EXPECT_EQ(Save(arena), Save(heap));
  Load(arena, text);
  EXPECT_EQ(Save(arena), Save(heap));

  TfsXMLItem copy;
  copy.CopyFrom(*arena.Root()->Items(0));
  EXPECT_EQ(copy.Items(0)->Prop("text"), "a");
  arena.Root()->Add()->CopyFrom(*heap.Root()->Items(0));
  ASSERT_EQ(arena.Root()->Count(), 3);
  EXPECT_EQ(arena.Root()->Items(2)->Items(0)->Prop("text"), "a");

  arena.Root()->Items(0)->AddItem(arena.Root()->Items(1));  // within the arena
  EXPECT_EQ(arena.Root()->Count(), 2);
  EXPECT_THROW(heap.Root()->AddItem(arena.Root()->Items(0)), Exception);
  auto loose = std::make_unique<TfsXMLItem>();
  EXPECT_THROW(arena.Root()->AddItem(loose.get()), Exception);
  TfsXMLDocument other(true);
  Load(other, text);
  EXPECT_THROW(other.Root()->InsertItem(0, arena.Root()->Items(0)), Exception);
  EXPECT_EQ(arena.Root()->Count(), 2);
  EXPECT_EQ(other.Root()->Count(), 2);
}

// Requests of every alignment, small and larger than a block, in an order
// that ends blocks at every offset: each one is aligned, lies within memory
// of its own (its pattern survives every later request; the sanitizer build
// also sees a write outside a block) and is gone with Release.
TEST(TfsXMLTest, ArenaServesEveryRequestInsideItsBlocks) {
  script::XmlArena arena;
  for (int round = 0; round < 2; ++round) {
    struct Piece {
      unsigned char* At;
      size_t Bytes;
      unsigned char Fill;
    };
    std::vector<Piece> pieces;
    const size_t sizes[] = {1, 3, 8, 13, 24, 100, 4095, 33 * 1024, 65 * 1024, 131072 + 5, 1024 * 1024 + 3};
    unsigned seed = 7;
    for (int i = 0; i < 300; ++i) {
      seed = seed * 1103515245u + 12345u;
      const size_t alignment = size_t{1} << ((seed >> 8) % 13);  // 1 to 4096
      const size_t bytes = sizes[(seed >> 16) % std::size(sizes)];
      auto* at = static_cast<unsigned char*>(arena.allocate(bytes, alignment));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(at) % alignment, 0u) << i;
      const auto fill = static_cast<unsigned char>(i);
      std::memset(at, fill, bytes);
      pieces.push_back({at, bytes, fill});
    }
    std::vector<unsigned char> expected;
    for (const Piece& p : pieces) {
      expected.assign(p.Bytes, p.Fill);
      ASSERT_EQ(std::memcmp(p.At, expected.data(), p.Bytes), 0) << "a request overlaps another";
    }
    arena.Release();  // and the second round starts afresh
  }
  volatile size_t huge = SIZE_MAX - 2;  // a size the compiler cannot see
  EXPECT_THROW((void)arena.allocate(huge, 8), std::bad_alloc);
}

// A block whose requests are all given back goes back to the heap at once
// (the block requests are served from still serves); the rest keep their
// contents until Release.
TEST(TfsXMLTest, ArenaGivesBackTheBlocksItNoLongerServesFrom) {
  script::XmlArena arena;
  struct Piece {
    unsigned char* At;
    size_t Bytes;
  };
  std::vector<Piece> pieces;
  for (int i = 0; i < 3000; ++i) {
    const size_t bytes = i % 100 == 99 ? 600 * 1024 : 24 + i % 200;  // some larger than half a block
    auto* at = static_cast<unsigned char*>(arena.allocate(bytes, 8));
    std::memset(at, i % 2 ? 0xA5 : 0x5A, bytes);
    pieces.push_back({at, bytes});
  }
  const size_t held = arena.BlocksHeld();
  ASSERT_GT(held, 4u);
  // The odd pieces go back, last first: every shared block still holds an
  // even one, and the larger pieces (all odd) had blocks of their own.
  for (size_t k = pieces.size() / 2; k-- > 0;) arena.deallocate(pieces[2 * k + 1].At, pieces[2 * k + 1].Bytes, 8);
  EXPECT_EQ(arena.BlocksHeld(), held - 30) << "the blocks of the 30 larger pieces are given back";
  for (size_t i = 0; i < pieces.size(); i += 2)
    ASSERT_EQ(pieces[i].At[pieces[i].Bytes - 1], 0x5A) << i;
  for (size_t i = 0; i < pieces.size(); i += 2) arena.deallocate(pieces[i].At, pieces[i].Bytes, 8);
  EXPECT_EQ(arena.BlocksHeld(), 1u) << "only the block requests are served from";
  (void)arena.allocate(64, 8);
  arena.Release();
  EXPECT_EQ(arena.BlocksHeld(), 0u);
}

// Requests given back out of order, a whole block's at a time from the
// middle of those held: each block is found by the address of a request at
// its first and at its last byte, and goes back when its last request does;
// a pointer that lies in no block is passed over.
TEST(TfsXMLTest, ArenaFindsTheBlockOfARequestGivenBackOutOfOrder) {
  script::XmlArena arena;
  constexpr size_t kQuarter = 16 * 1024;  // four fill a block exactly
  std::vector<std::vector<void*>> blocks(6);
  for (auto& block : blocks)
    for (int k = 0; k < 4; ++k) block.push_back(arena.allocate(kQuarter, 8));
  for (size_t b = 0; b < blocks.size(); ++b)
    ASSERT_EQ(static_cast<char*>(blocks[b][3]) - static_cast<char*>(blocks[b][0]), 3 * kQuarter) << b;
  ASSERT_EQ(arena.BlocksHeld(), 6u);
  int outside = 0;
  arena.deallocate(&outside, sizeof outside, 8);
  EXPECT_EQ(arena.BlocksHeld(), 6u);
  size_t held = 6;
  for (size_t b : {3u, 1u, 4u, 2u}) {
    arena.deallocate(blocks[b][3], kQuarter, 8);  // its last byte first
    arena.deallocate(blocks[b][1], kQuarter, 8);
    arena.deallocate(blocks[b][2], kQuarter, 8);
    EXPECT_EQ(arena.BlocksHeld(), held) << "block " << b << " still holds its first request";
    arena.deallocate(blocks[b][0], kQuarter, 8);
    EXPECT_EQ(arena.BlocksHeld(), --held) << "block " << b;
  }
  for (void* p : blocks[0]) arena.deallocate(p, kQuarter, 8);
  EXPECT_EQ(arena.BlocksHeld(), 1u) << "only the block requests are served from";
}

// Requests given back in the order they were made, as a document is used
// up: the block requests are served from serves again from its start once
// all it served is back, so however much passes through, one block is held.
TEST(TfsXMLTest, ArenaUsedUpInOrderServesFromOneBlock) {
  script::XmlArena arena;
  std::vector<void*> live;
  void* start = nullptr;
  for (int i = 0; i < 40000; ++i) {  // about 40 blocks' worth
    live.push_back(arena.allocate(64 + i % 7, 8));
    if (!start) start = live.back();
    if (live.size() == 1) ASSERT_EQ(live.back(), start) << i << ": not served from the block's start again";
    ASSERT_EQ(arena.BlocksHeld(), 1u) << i;
    if (live.size() == 50) {
      for (void* p : live) arena.deallocate(p, 64, 8);
      live.clear();
    }
  }
}

// Children handed over leave their parent in order and are freed one by
// one, deep ones without recursion, whichever storage they are in; the
// document reads afresh afterwards.
TEST(TfsXMLTest, ChildrenHandedOverAreFreedOneByOne) {
  std::string text = "<?xml version=\"1.0\"?><program>";
  for (int i = 0; i < 200; ++i) text += "<s" + std::to_string(i) + " pos=\"" + std::to_string(i) + ":1\"><a/><b/></s" + std::to_string(i) + ">";
  text += "<deep>";
  for (int i = 0; i < 900; ++i) text += "<d>";
  for (int i = 0; i < 900; ++i) text += "</d>";
  text += "</deep><types/></program>";
  for (bool withArena : {false, true}) {
    SCOPED_TRACE(withArena);
    TfsXMLDocument doc(withArena);
    Load(doc, text);
    std::vector<TfsXMLItem*> children = doc.Root()->TakeChildren();
    EXPECT_EQ(doc.Root()->Count(), 0);
    ASSERT_EQ(children.size(), 202u);
    EXPECT_EQ(children[7]->Name, "s7");
    EXPECT_EQ(children[7]->Prop("pos"), "7:1");
    EXPECT_EQ(children[200]->Name, "deep");
    for (TfsXMLItem* child : children) EXPECT_EQ(child->Parent(), nullptr);
    doc.Root()->AddItem(children.back());  // one kept, the rest freed
    children.pop_back();
    for (TfsXMLItem* child : children) TfsXMLItem::Delete(child);
    ASSERT_EQ(doc.Root()->Count(), 1);
    EXPECT_EQ(doc.Root()->Items(0)->Name, "types");
    Load(doc, text);
    EXPECT_EQ(doc.Root()->Count(), 202);
  }
}

TEST(TfsXMLTest, AttributesNeedABlankBeforeTheirName) {
  TfsXMLItem item;
  item.Text = "pos1=\"9:9\" pos=\"1:5\" xtext=\"no\"";
  EXPECT_EQ(item.Prop("pos"), "1:5");
  EXPECT_EQ(item.Prop("pos1"), "9:9");
  EXPECT_EQ(item.Prop("text"), "");
  EXPECT_EQ(item.Prop("missing"), "");
}

TEST(TfsXMLTest, ReaderFormats) {
  struct {
    const char* text;
    bool valid;
    const char* root;
    int children;
  } cases[] = {
      {"<?xml version=\"1.0\"?><a><b/><c x=\"1\" /></a>", true, "a", 2},
      {"<?xml version=\"1.0\"?><!-- <not> a tag --><a><b></B></a>", true, "a", 1},
      {"<?xml version=\"1.0\"?><a><b/>", true, "a", 1},  // cut off after a complete element
      {"<?xml?>text outside tags<a/>", true, "a", 0},
      {"<a/>", false, "", 0},
      {"<?xml?><a><b></c></a>", false, "", 0},
      {"<?xml?><a <b/></a>", false, "", 0},
      {"<?xml?><a><b", false, "", 0},
  };
  for (const auto& c : cases) {
    TfsXMLDocument doc;
    if (!c.valid) {
      EXPECT_THROW(Load(doc, c.text), Exception) << c.text;
      continue;
    }
    ASSERT_NO_THROW(Load(doc, c.text)) << c.text;
    EXPECT_EQ(doc.Root()->Name, c.root) << c.text;
    EXPECT_EQ(doc.Root()->Count(), c.children) << c.text;
  }
}

TEST(TfsXMLTest, ReaderLeavesTheStreamAfterWhatItConsumed) {
  std::string text = "<?xml?><a>";
  for (int i = 0; i < 800; ++i) text += "<item n=\"" + std::to_string(i) + "\"/>";
  text += "</a>TAIL";
  TStringStream s(text);
  TfsXMLDocument doc;
  doc.LoadFromStream(s);
  EXPECT_EQ(doc.Root()->Count(), 800);
  EXPECT_EQ(doc.Root()->Items(799)->Prop("n"), "799");
  EXPECT_EQ(s.Position(), static_cast<Int64>(text.size() - 4));
}

TEST(TfsXMLTest, ATagLongerThanAReadBlock) {
  const std::string value(10000, 'x');
  TStringStream s("<?xml?><a><b v=\"" + value + "&#62;\"/><!-- " + value + " > --><c/></a>");
  TfsXMLDocument doc;
  doc.LoadFromStream(s);
  ASSERT_EQ(doc.Root()->Count(), 2);
  EXPECT_EQ(doc.Root()->Items(0)->Prop("v"), value + ">");
  EXPECT_EQ(doc.Root()->Items(1)->Name, "c");
}

TEST(TfsXMLTest, ItemOperations) {
  TfsXMLItem root;
  TfsXMLItem* a = root.FindItem("A");
  EXPECT_EQ(root.Find("a"), 0);
  EXPECT_EQ(root.FindItem("a"), a);
  TfsXMLItem* b = a->Add();
  b->Name = "b";
  b->Data = 7;
  EXPECT_EQ(b->Root(), &root);

  root.AddItem(b);  // moves from a to root
  EXPECT_EQ(a->Count(), 0);
  EXPECT_EQ(b->Parent(), &root);
  auto* first = new TfsXMLItem;
  first->Name = "first";
  root.InsertItem(0, first);
  EXPECT_EQ(root.Items(0)->Name, "first");

  TfsXMLItem copy;
  copy.CopyFrom(root);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.Items(2)->Data, 7);
  EXPECT_THROW(copy.Items(3), EListError);

  delete first;  // leaves its parent's list
  EXPECT_EQ(root.Count(), 2);
}

std::string Nested(int levels) {
  std::string text = "<?xml version=\"1.0\"?>";
  for (int i = 0; i < levels; ++i) text += "<a>";
  return text;  // the end of the stream closes them
}

TEST(TfsXMLTest, NestingIsBoundedOnReadAndWrite) {
  TfsXMLDocument doc;
  Load(doc, Nested(fsMaxXMLDepth));
  const std::string saved = Save(doc);
  Load(doc, saved);
  try {
    Load(doc, Nested(fsMaxXMLDepth + 1));
    FAIL() << "too deep a document loaded";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid file format");
  }
  try {
    Load(doc, Nested(1000000));
    FAIL() << "a million levels loaded";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid file format");
  }

  // A tree built in memory beyond the limit is refused by the writer; copying
  // and freeing it cost no stack.
  TfsXMLDocument deep;
  TfsXMLItem* leaf = deep.Root();
  leaf->Name = "a";
  for (int i = 0; i < 200000; ++i) {
    leaf = leaf->Add();
    leaf->Name = "a";
  }
  EXPECT_THROW(Save(deep), Exception);
  TfsXMLItem copy;
  copy.CopyFrom(*deep.Root());
  EXPECT_EQ(copy.Count(), 1);
}

// Reads text into a document with an arena the way the interpreter reads its
// programs: each element's children made when first asked for.
void LoadOnDemand(TfsXMLDocument& doc, std::string text) { doc.LoadFromText(std::move(text)); }


// A text read on demand gives the tree the stream reader gives, at every
// edge of a document: comments anywhere, end tags in other letter cases,
// elements the text's end closes, what follows the root, the deepest
// nesting; and what the stream reader refuses is refused at once, also
// deep inside an element nobody has read yet.
TEST(TfsXMLTest, TextReadOnDemandGivesTheTreeTheStreamReaderGives) {
  const std::string value(10000, 'x');
  const std::string cases[] = {
      "<?xml version=\"1.0\"?><a><b x=\"1\"><c/><d></d></b><e y=\"2\" /></a>",
      "<?xml?><!-- <a> --><a><!-- <b> --><b><!--><--><c/></b><!-- > --><B2></b2><d/></a>",
      "<?xml?><a><b></B></a>",
      "<?xml?><a><b><c/>",          // the end of the text closes b and a
      "<?xml?><a><b></b>",          // and a alone
      "<?xml?><a><b><c></c>",       // c closed at the very end of the text
      "<?xml?><a x=\"1\"/>",
      "<?xml?>",
      "<?xml?>text <a>outside<b/>tags</a><after/>",
      "<?xml?><a><b v=\"" + value + "&#62;\"/><!-- " + value + " > --><c/></a>",
      "<?xml?><a></a>",
      "<?xml?><a>",
      Nested(fsMaxXMLDepth),
      "<a/>",
      "<?xml?></a>",
      "<?xml?><a><b></c></a>",
      "<?xml?><a <b/></a>",
      "<?xml?><a><b",
      "<?xml?><a><b/><!-- not ended",
      "<?xml?><a><b><c><d></e></c></b><f/></a>",
      Nested(fsMaxXMLDepth + 1),
      "<?xml?><a><b>" + std::string(3, '<'),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    TfsXMLDocument once, onDemand(true);
    const std::string refused = MessageOf([&] { Load(once, text); });
    EXPECT_EQ(MessageOf([&] { LoadOnDemand(onDemand, text); }), refused);
    if (!refused.empty()) continue;
    EXPECT_EQ(onDemand.Root()->Name, once.Root()->Name);
    EXPECT_EQ(onDemand.Root()->Text, once.Root()->Text);
    EXPECT_EQ(Save(onDemand), Save(once));
  }
}

// Every operation on an item whose children are not read yet sees them as if
// they had been read at once: each step runs on a fresh document of either
// kind and leaves both the same.
TEST(TfsXMLTest, ItemsReadOnDemandBehaveAsItemsReadAtOnce) {
  const std::string text =
      "<?xml version=\"1.0\"?><p><s1 n=\"1\"><e><f/></e><g/></s1><s2><h><i/></h></s2>"
      "<s3><j n=\"j\"/></s3><types><t type=\"T\"/></types></p>";
  const std::pair<const char*, std::function<std::string(TfsXMLItem&)>> steps[] = {
      {"find", [](TfsXMLItem& p) { return std::to_string(p.Items(3)->Find("T")) + p.Items(2)->Items(0)->Prop("n"); }},
      {"count through a const item", [](TfsXMLItem& p) {
         const TfsXMLItem& s1 = *p.Items(0);
         return std::to_string(s1.Count()) + std::to_string(s1.Items(0)->Count());
       }},
      {"copy an unread item over another", [](TfsXMLItem& p) {
         p.Items(0)->CopyFrom(*p.Items(1));
         return std::string();
       }},
      {"copy into an item of the heap", [](TfsXMLItem& p) {
         TfsXMLItem copy;
         copy.CopyFrom(*p.Items(0));
         return std::to_string(copy.Items(0)->Items(0)->Count()) + copy.Items(1)->Name.c_str();
       }},
      {"move an unread item into another", [](TfsXMLItem& p) {
         p.Items(1)->Items(0)->InsertItem(0, p.Items(2));
         return std::to_string(p.Count());
       }},
      {"an unread item refuses its own ancestor", [](TfsXMLItem& p) {
         return MessageOf([&] { p.Items(0)->Items(0)->AddItem(p.Items(0)); });
       }},
      {"add to an unread item", [](TfsXMLItem& p) {
         p.Items(0)->FindItem("new")->Add()->Name = "leaf";
         p.Items(1)->Add()->Name = "last";
         return std::string();
       }},
      {"take children, free some unread", [](TfsXMLItem& p) {
         std::vector<TfsXMLItem*> children = p.TakeChildren();
         TfsXMLItem::Delete(children[0]);
         TfsXMLItem::Delete(children[2]);
         p.AddItem(children[3]);
         p.Items(0)->AddItem(children[1]);
         return std::to_string(p.Count());
       }},
      {"clear unread items", [](TfsXMLItem& p) {
         p.Items(0)->Clear();
         p.Clear();
         p.Add()->Name = "again";
         return std::string();
       }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    TfsXMLDocument once, onDemand(true);
    Load(once, text);
    LoadOnDemand(onDemand, text);
    EXPECT_EQ(step(*onDemand.Root()), step(*once.Root()));
    EXPECT_EQ(Save(onDemand), Save(once));
  }
}

// A text read on demand is let go as reading passes it. Documents whose
// passed part ends one byte short of the size it is let go at, at it and
// past it, and one of thousands of elements, each read in order, backwards
// and handed over the way the program loader uses it up: every way reads
// what the stream reader reads, and the text is let go exactly when its
// passed part reaches that size.
TEST(TfsXMLTest, TextReadOnDemandIsLetGoAsReadingPassesIt) {
  const size_t edge = script::XmlSource::kDropAtLeast;
  const std::string head = "<?xml?><p><a v=\"";
  const std::string tail = "\"><x/></a><b n=\"2\"><y n=\"1\"/><z><w/></z></b><c><v/></c></p>";
  std::vector<std::pair<std::string, size_t>> documents;  // a text and where its passed part ends
  for (size_t passed : {edge - 1, edge, edge + 1}) {
    const size_t pad = passed - head.size() - 2;  // the passed part ends after a's start tag
    documents.emplace_back(head + std::string(pad, 'q') + tail, passed);
  }
  std::string many = "<?xml?><p>";
  for (int i = 0; i < 6000; ++i) many += "<e i=\"" + std::to_string(i) + "\"><f/><g><h/></g></e>";
  documents.emplace_back(many + "</p>", 0);
  // Names and attributes depth first; children backwards when asked; the
  // loader's way hands each item's children over and frees them once read.
  enum Way { InOrder, Backwards, HandedOver };
  std::function<void(TfsXMLItem&, Way, std::string&)> walk = [&walk](TfsXMLItem& item, Way way,
                                                                         std::string& out) {
    out += "<" + std::string(item.Name) + " " + std::string(item.Text) + ">";
    if (way == HandedOver) {
      for (TfsXMLItem* child : item.TakeChildren()) {
        walk(*child, way, out);
        TfsXMLItem::Delete(child);
      }
      return;
    }
    const Integer count = item.Count();
    for (Integer i = 0; i < count; ++i) walk(*item.Items(way == Backwards ? count - 1 - i : i), way, out);
  };
  for (const auto& [text, passed] : documents) {
    for (Way way : {InOrder, Backwards, HandedOver}) {
      SCOPED_TRACE(std::to_string(text.size()) + " bytes, way " + std::to_string(way));
      TfsXMLDocument once, onDemand(true);
      Load(once, text);
      LoadOnDemand(onDemand, text);
      if (passed) {
        ASSERT_EQ(onDemand.Root()->Count(), 3);
        EXPECT_EQ(onDemand.Source()->TextFrom, passed >= edge ? passed : 0);
      }
      std::string expected, read;
      walk(*once.Root(), way, expected);
      walk(*onDemand.Root(), way, read);
      EXPECT_EQ(read, expected);
      const script::XmlSource& source = *onDemand.Source();
      if (way != Backwards) EXPECT_LT(source.Text().size(), edge) << "the text read was kept";
      if (!passed && way != Backwards) EXPECT_GT(source.ElementsFrom, 0u) << "the elements read were kept";
      if (way != HandedOver) EXPECT_EQ(Save(onDemand), Save(once));
    }
  }
}

// The storage a text read on demand shrinks in: every count let go from
// the front, none, some, all and more than all, leaves the values after
// it in order.
TEST(TfsXMLTest, FrontTrimmedRunKeepsWhatFollowsWhatIsLetGo) {
  const std::string values = "0123456789";
  for (size_t size : {size_t{0}, size_t{1}, values.size()}) {
    for (size_t drop : {size_t{0}, size_t{1}, size - 1, size, size + 1, size_t{1} << 40}) {
      if (drop > size + 1 && drop != size_t{1} << 40) continue;  // size 0 has no size - 1
      SCOPED_TRACE(std::to_string(size) + " less " + std::to_string(drop));
      script::FrontTrimmedRun<char> run;
      run.Assign(values.data(), size);
      run.DropFront(drop);
      const size_t left = drop >= size ? 0 : size - drop;
      ASSERT_EQ(run.size(), left);
      EXPECT_EQ(std::string(run.data(), run.size()), values.substr(size - left, left));
      run.DropFront(1);
      EXPECT_EQ(run.size(), left ? left - 1 : 0);
    }
  }
}

// A document read on demand holds its text and makes only the items asked
// for: a list of many elements costs nothing until it is read.
TEST(TfsXMLTest, TextReadOnDemandMakesItemsOnlyWhenAsked) {
  std::string text = "<?xml version=\"1.0\"?><p><big>";
  for (int i = 0; i < 60000; ++i) text += "<e n=\"" + std::to_string(i) + "\"/>";
  text += "</big><small/></p>";
  TfsXMLDocument doc(true);
  const int64_t first = PeakMemoryOf([&] {
    LoadOnDemand(doc, text);
    ASSERT_EQ(doc.Root()->Count(), 2);
    EXPECT_EQ(doc.Root()->Items(1)->Name, "small");
  });
  EXPECT_LT(first, static_cast<int64_t>(2 * text.size())) << "the list was made before it was asked for";
  const int64_t all = PeakMemoryOf([&] {
    TfsXMLItem* big = doc.Root()->Items(0);
    ASSERT_EQ(big->Count(), 60000);
    EXPECT_EQ(big->Items(59999)->Prop("n"), "59999");
  });
  EXPECT_GT(all, static_cast<int64_t>(4 * text.size())) << "the measure sees the items once they are made";
}

TEST(TfsXMLTest, CyclesAreRefused) {
  TfsXMLItem root;
  TfsXMLItem* a = root.Add();
  TfsXMLItem* b = a->Add();
  b->Name = "b";
  EXPECT_THROW(a->AddItem(a), Exception);
  EXPECT_THROW(b->AddItem(&root), Exception);
  EXPECT_THROW(b->InsertItem(0, a), Exception);
  EXPECT_EQ(b->Parent(), a);  // the refused moves changed nothing
  EXPECT_EQ(a->Parent(), &root);

  EXPECT_THROW(root.CopyFrom(*b), Exception);  // clearing root would free b
  EXPECT_EQ(root.Items(0)->Items(0), b);
  TfsXMLItem other;
  other.CopyFrom(*a);
  EXPECT_EQ(other.Items(0)->Name, "b");
  // From an ancestor: a copy of the tree as it stands once a is cleared,
  // not an endless copy of the copy.
  a->CopyFrom(root);
  ASSERT_EQ(a->Count(), 1);
  EXPECT_EQ(a->Items(0)->Count(), 0);
}

TEST(TfsXMLTest, EscapesAreSymmetric) {
  const std::string samples[] = {"plain", "&", "&#10;", "&quot;", "\"<>\r\n", "中文 & \"x\""};
  for (const auto& s : samples) EXPECT_EQ(UnescapeScriptXml(EscapeScriptXml(s)), s) << s;
  EXPECT_EQ(UnescapeScriptXml("&#65;&#20013;&quot;&amp;&#x;"), "A中\"&amp;&#x;");
  EXPECT_EQ(EscapeScriptXml("a&b"), "a&#38;b");
}

}  // namespace
