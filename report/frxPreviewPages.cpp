/*
 * Keeps a prepared report as one XML document. Each prepared page is an element under
 * "previewpages". Its child elements name a source-page copy by short name and hold only what
 * differs from that copy. Objects with no copy hold their class name and full attributes instead.
 * While preparing, AddSourcePage and AddToSourcePage copy templates, link them both ways and name
 * them through TfrxDictionary; AddPage and AddObject then append elements, and
 * MarkPassStart/DropPassOutput undo one engine pass. GetPage rebuilds a TfrxReportPage from an
 * element and keeps recent pages most-recent-first in Cache_. SaveToStream writes settings, source
 * pages and the dictionary beside the pages, and LoadFromStream reads them back and checks each
 * loaded element before any page is built.
 */
#include "report/frxPreviewPages.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "platform/forms/GraphicBudget.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Streams.h"
#include "report/frxBands.h"
#include "report/frxReportOptions.h"
#include "report/frxRes.h"
#include "report/frxUtils.h"
#include "report/frxXMLSerializer.h"

VXN_IMPLEMENT_CLASS(TfrxDictionary, TObject)
VXN_IMPLEMENT_CLASS(TfrxOutline, TfrxCustomOutline)
VXN_IMPLEMENT_CLASS(TfrxPreviewPages, TfrxCustomPreviewPages)

namespace {

// Cross-tab objects and dialog controls never reach prepared pages.
bool IsSkipped(TfrxComponent* Object) {
  // Cross views are matched by class name, so their types need not be known here; dialog controls
  // are matched by type.
  return SameText(Object->ClassName(), "TfrxCrossView") || SameText(Object->ClassName(), "TfrxDBCrossView") ||
         dynamic_cast<TfrxDialogControl*>(Object);
}

// An attribute's number; 0 when it is missing or no number.
double NumberProp(const TfrxXMLItem* Item, const char* Name) {
  // An empty attribute returns 0 without parsing; a text that fails to parse also gives 0, so a
  // bad "t" or "l" counts as the origin.
  const std::string text = Item->Prop(Name);
  if (text.empty()) return 0;
  try {
    return ParseReportFloat(text);
  } catch (const Exception&) {
    return 0;
  }
}

// "12" gives 12; an empty or non-numeric text gives 0.
Integer IntProp(const TfrxXMLItem* Item, const char* Name) { return StrToIntDef(Item->Prop(Name), 0); }

}  // namespace

// ---------------------------------------------------------------------------
// TfrxDictionary

void TfrxDictionary::AddName(const std::string& ShortName, const std::string& SourceName, TfrxComponent* Object) {
  // The short name points at the index of the newest entry; a repeated short name leaves its older
  // entry in Sources_, unreachable by name.
  Sources_.emplace_back(SourceName, Object);
  Names_[ShortName] = Sources_.size() - 1;
}

// Gives Prefix plus the lowest free number, within the run of numbers counted up from where the
// halving probe stops.
std::string TfrxDictionary::AddUniqueName(const std::string& Prefix, const std::string& SourceName,
                                          TfrxComponent* Object) {
  // The probe halves 10000 (5000, 2500, ... 4, 2, 1) while that name is free and stops at a taken
  // number or at 1. With "m1".."m3" taken it stops at 2, and counting up then gives "m4".
  Integer number = 10000;
  while (!Contains(Prefix + IntToStr(number)) && number > 1) number /= 2;
  // Mended: counting up passes over the runs of taken numbers met before,
  // instead of looking at each again: naming thousands of objects counted
  // up through all the names before them, each time.
  std::unordered_map<Integer, Integer>& runs = TakenRuns_[Prefix];
  std::vector<Integer> passed;
  // A recorded run is jumped over; otherwise the name is probed; the first number that is neither
  // recorded nor taken ends the loop.
  for (;;) {
    const auto run = runs.find(number);
    if (run != runs.end()) {
      passed.push_back(number);
      number = run->second;
    } else if (Contains(Prefix + IntToStr(number))) {
      passed.push_back(number);
      ++number;
    } else {
      break;
    }
  }
  // Every number passed leads straight to the free one now; the free one is
  // taken below, so the run goes one further.
  for (Integer n : passed) runs[n] = number + 1;
  runs[number] = number + 1;
  const std::string name = Prefix + IntToStr(number);
  AddName(name, SourceName, Object);
  return name;
}

TfrxComponent* TfrxDictionary::SourceObjectOf(const std::string& ShortName) const {
  // An unknown short name gives nullptr, which callers such as BandOnPage and ReadObjects test
  // for.
  auto it = Names_.find(ShortName);
  return it == Names_.end() ? nullptr : Sources_[it->second].second;
}

std::string TfrxDictionary::GetSourceName(const std::string& ShortName) const {
  auto it = Names_.find(ShortName);
  return it == Names_.end() ? std::string() : Sources_[it->second].first;
}

std::vector<std::string> TfrxDictionary::ShortNames() const {
  std::vector<std::string> names;
  for (const auto& entry : Names_) names.push_back(entry.first);
  return names;
}

void TfrxDictionary::Clear() {
  Names_.clear();
  Sources_.clear();
  // The runs go with the names, so numbering after Clear is found by probing afresh.
  TakenRuns_.clear();
}

// ---------------------------------------------------------------------------
// TfrxOutline

TfrxOutline::TfrxOutline(TfrxCustomPreviewPages* APreviewPages, TfrxXMLItem* ARoot)
    : TfrxCustomOutline(APreviewPages), Root_(ARoot), CurItem_(ARoot) {}

void TfrxOutline::SetRoot(TfrxXMLItem* ARoot) {
  // The current item goes back to the root, so the next AddItem adds a top-level entry.
  Root_ = ARoot;
  CurItem_ = ARoot;
}

// Counts only the children of the current item, not the whole tree.
Integer TfrxOutline::Count() { return CurItem_->Count(); }

// The new entry records the current prepared page (0-based) and Top, then becomes the current
// item; its siblings need LevelUp first.
void TfrxOutline::AddItem(const std::string& Text, Integer Top) {
  TfrxXMLItem* item = CurItem_->Add();
  item->Name = "item";
  item->SetProp("text", Text);
  item->SetProp("page", IntToStr(PreviewPages()->CurPage));
  item->SetProp("top", IntToStr(Top));
  CurItem_ = item;
}

// Index is relative to the current item's children.
void TfrxOutline::EnterItem(Integer Index) { CurItem_ = CurItem_->Items(Index); }

void TfrxOutline::LevelRoot() { CurItem_ = Root_; }

void TfrxOutline::LevelUp() {
  // Never climbs above the root, so extra LevelUp calls are harmless.
  if (CurItem_ != Root_ && CurItem_->Parent()) CurItem_ = CurItem_->Parent();
}

void TfrxOutline::GetItem(Integer Index, std::string& Text, Integer& Page, Integer& Top) {
  TfrxXMLItem* item = CurItem_->Items(Index);
  Text = item->Prop("text");
  // Page and Top are left as the caller passed them when the attribute is missing.
  if (!item->Prop("page").empty()) Page = IntProp(item, "page");
  if (!item->Prop("top").empty()) Top = IntProp(item, "top");
}

namespace {

// Item and its descendants move to the next page, Shift lower.
void MoveToNextPage(TfrxXMLItem* Item, Integer Shift) {
  // Worked example: an item on page 3 at top 900 with Shift -860 moves to page 4 at top 40; a
  // child at 950 moves to page 4 at 90.
  Item->SetProp("page", IntToStr(IntProp(Item, "page") + 1));
  Item->SetProp("top", IntToStr(IntProp(Item, "top") + Shift));
  for (Integer k = 0; k < Item->Count(); ++k) MoveToNextPage(Item->Items(k), Shift);
}

}  // namespace

// Only the sibling right after From moves, with its subtree, so that it lands at NewTop; later
// siblings stay. A non-XML From, a root, or a last child moves nothing.
void TfrxOutline::ShiftItems(TObject* From, Integer NewTop) {
  auto* item = dynamic_cast<TfrxXMLItem*>(From);
  if (!item || !item->Parent()) return;
  TfrxXMLItem* parent = item->Parent();
  const Integer next = parent->IndexOf(item) + 1;
  if (next >= parent->Count()) return;
  TfrxXMLItem* sibling = parent->Items(next);
  MoveToNextPage(sibling, NewTop - IntProp(sibling, "top"));
}

// Child From and every later child move by one shift, chosen so that child From lands at NewTop;
// an out-of-range From or a null Parent moves nothing.
void TfrxOutline::ShiftChildren(TfrxXMLItem* Parent, Integer From, Integer NewTop) {
  if (!Parent || From < 0 || From >= Parent->Count()) return;
  const Integer shift = NewTop - IntProp(Parent->Items(From), "top");
  for (Integer i = From; i < Parent->Count(); ++i) MoveToNextPage(Parent->Items(i), shift);
}

TfrxXMLItem* TfrxOutline::LastItem() {
  // With no children the current item itself is returned.
  return CurItem_->Count() > 0 ? CurItem_->Items(CurItem_->Count() - 1) : CurItem_;
}

// ---------------------------------------------------------------------------
// TfrxPreviewPages: the store

TfrxPreviewPages::TfrxPreviewPages(TfrxReport* AReport)
    : TfrxCustomPreviewPages(AReport), Document_(new TfrxXMLDocument), Dictionary_(new TfrxDictionary) {
  // ResetDocument runs while Outline_ is still null, so its outline step is skipped. The outline
  // is then made on the fresh "outline" element.
  ResetDocument();
  auto outline = std::make_unique<TfrxOutline>(this, Document_->Root()->FindItem("outline"));
  // A raw pointer is kept for the calls below, while ownership passes to the base through
  // SetOutline.
  Outline_ = outline.get();
  SetOutline(std::move(outline));
}

TfrxPreviewPages::~TfrxPreviewPages() {
  // Cached pages go first: any still listed in Held_ are handed to that entry rather than
  // destroyed.
  ClearCache();
  FreeSourcePages();
}

void TfrxPreviewPages::ResetDocument() {
  Document_->Clear();
  Document_->Root()->Name = "preparedreport";
  // PagesNode_ is looked up again after each reset, together with the outline root, so both point
  // into the same new tree.
  PagesNode_ = Document_->Root()->FindItem("previewpages");
  if (Outline_) Outline_->SetRoot(Document_->Root()->FindItem("outline"));
}

// The file cache is used only when there is a report and its engine options ask for it.
bool TfrxPreviewPages::UsesFileCache() const { return Report() && Report()->EngineOptions()->UseFileCache; }

std::vector<Integer> TfrxPreviewPages::CachedPages() const {
  std::vector<Integer> result;
  for (const TCachedPage& entry : Cache_) result.push_back(entry.Index);
  return result;
}

void TfrxPreviewPages::ClearCache() {
  for (TCachedPage& entry : Cache_) DropCached(entry);
  Cache_.clear();
}

void TfrxPreviewPages::DropCached(TCachedPage& Entry) {
  // A cached page that a Held_ entry still points at moves into that entry's Dropped, so it
  // outlives the cache. If no entry holds it, the page stays in Entry and goes when the entry is
  // erased.
  for (THeldPage& held : Held_)
    if (held.Page == Entry.Page.get()) {
      held.Dropped = std::move(Entry.Page);
      return;
    }
}

void TfrxPreviewPages::FreeSourcePages() {
  // The templates forget their copies before the copies go.
  for (const auto& page : SourcePages_) {
    page->SetPreparedLink(nullptr);
    for (TfrxComponent* c : page->AllObjects()) {
      if (TfrxComponent* original = c->PreparedLink()) original->SetPreparedLink(nullptr);
      c->SetPreparedLink(nullptr);
    }
  }
  SourcePages_.clear();
}

// Counts every page element, loaded or swapped out.
Integer TfrxPreviewPages::PageCount() { return PagesNode_->Count(); }

TfrxXMLItem* TfrxPreviewPages::CurPageItem() const {
  // Null while CurPage is -1, as after Clear, and for any index past the end.
  if (CurPage < 0 || CurPage >= PagesNode_->Count()) return nullptr;
  return PagesNode_->Items(CurPage);
}

void TfrxPreviewPages::Clear() {
  ClearCache();
  FreeSourcePages();
  ResetDocument();
  Dictionary_->Clear();
  // With CurPage -1 the first AddPage makes page 0. MarkPage_ -1 makes a later DropPassOutput
  // clear everything.
  CurPage = -1;
  MemoryEstimate_ = 0;
  MarkPage_ = -1;
  MarkCount_ = 0;
}

void TfrxPreviewPages::StartPreparing() {
  if (Report()) {
    // The temporary folder must be set before AddPage can unload pages to it.
    Document_->TempDir = Report()->EngineOptions()->TempDir;
    Report()->NotifyProgressStart(ptRunning);
  }
}

void TfrxPreviewPages::FinishPreparing() {
  // Pages read during preparing are dropped from the cache. Templates are unlinked from their
  // copies, but the source pages stay for reading pages back.
  ClearCache();
  for (const auto& page : SourcePages_) {
    if (TfrxComponent* original = page->PreparedLink()) original->SetPreparedLink(nullptr);
    page->SetPreparedLink(nullptr);
  }
  if (Report()) Report()->NotifyProgressStop(ptRunning);
}

// ---------------------------------------------------------------------------
// Source pages

namespace {

// A new object of Class made under Parent; nil (and nothing left over) when
// the class makes no T.
template <typename T>
T* MakeObject(TClass Class, TComponent* Parent) {
  // A null class gives nullptr; an object of the wrong class is freed rather than leaked.
  TComponent* made = Class ? CreateComponent(Class, Parent) : nullptr;
  auto* object = dynamic_cast<T*>(made);
  if (!object && made) made->Free();
  return object;
}

// A copy of Template under Parent, with its properties and name, linked
// with it both ways.
template <typename T>
T* LinkedCopy(TfrxComponent* Template, TComponent* Parent) {
  T* copy = MakeObject<T>(Template->ClassType(), Parent);
  if (!copy) return nullptr;
  // Properties first, then the template's name, then the two-way link that AddToSourcePage and
  // AddObjectTo follow.
  copy->Assign(Template);
  copy->SetName(Template->Name());
  Template->SetPreparedLink(copy);
  copy->SetPreparedLink(Template);
  return copy;
}

}  // namespace

void TfrxPreviewPages::SetStoredText(TfrxComponent* Copy) {
  // A fully described object stores only its class name, because its page elements carry all
  // attributes. Any other object stores its copy's whole serialized text, and ReadObjects puts the
  // element's changed attributes after it.
  if (Copy->FullDescription) {
    Copy->StoredText = Copy->ClassName();
  } else {
    TfrxXMLSerializer serializer;
    serializer.Owner = Report();
    Copy->StoredText = serializer.ObjectText(Copy);
  }
}

void TfrxPreviewPages::CopyToSourcePage(TfrxComponent* Template, TfrxComponent* Parent, Integer SourceIndex) {
  // Skipped objects get no copy, and neither do their children.
  if (IsSkipped(Template)) return;
  TfrxComponent* copy = LinkedCopy<TfrxComponent>(Template, Parent);
  if (!copy) return;
  // Bands use "b"; others use the lowercased first letter of their base name, so a base name
  // "Memo" gives names like "m1".
  const std::string prefix =
      dynamic_cast<TfrxBand*>(Template) ? std::string("b") : LowerCase(Template->BaseName().substr(0, 1));
  const std::string shortName =
      Dictionary_->AddUniqueName(prefix, "Page" + IntToStr(SourceIndex) + "." + Template->Name(), copy);
  // Both sides keep the short name: AddObjectTo reads it from the template.
  Template->ShortName = shortName;
  copy->ShortName = shortName;
  SetStoredText(copy);
  // The children as they are now: copying adds none to the template.
  const std::vector<TfrxComponent*> children = Template->Objects();
  for (TfrxComponent* child : children) CopyToSourcePage(child, copy, SourceIndex);
}

void TfrxPreviewPages::AddSourcePage(TfrxReportPage* Page) {
  // The page copy has no parent; SourcePages_ owns it.
  std::unique_ptr<TfrxPage> copy(LinkedCopy<TfrxPage>(Page, nullptr));
  if (!copy) return;
  SourcePages_.push_back(std::move(copy));
  const Integer index = static_cast<Integer>(SourcePages_.size()) - 1;
  const std::vector<TfrxComponent*> children = Page->Objects();
  for (TfrxComponent* child : children) CopyToSourcePage(child, SourcePages_.back().get(), index);
}

void TfrxPreviewPages::AddToSourcePage(TfrxComponent* Object) {
  if (SourcePages_.empty()) return;
  TfrxComponent* parent = SourcePages_.back().get();
  // Objects nest under their parent's copy when the parent was copied; otherwise they go on the
  // last source page. With no source pages nothing is copied.
  if (Object->Parent() && Object->Parent()->PreparedLink()) parent = Object->Parent()->PreparedLink();
  CopyToSourcePage(Object, parent, static_cast<Integer>(SourcePages_.size()) - 1);
}

// ---------------------------------------------------------------------------
// Filling pages

void TfrxPreviewPages::AddPage(TfrxReportPage* Page) {
  TfrxReport* report = Report();
  // MaxMemSize is in megabytes: 10 gives 10485760 bytes. Unloading runs back from the
  // second-to-last page and stops at the first page already unloaded; the last page, still being
  // filled, stays.
  if (UsesFileCache() && MemoryEstimate_ > static_cast<Int64>(report->EngineOptions()->MaxMemSize) * 1048576) {
    for (Integer i = PagesNode_->Count() - 2; i >= 0; --i) {
      TfrxXMLItem* item = PagesNode_->Items(i);
      if (!item->Loaded()) break;
      Document_->UnloadItem(item);
    }
    MemoryEstimate_ = 0;
  }
  // CurPage is advanced first; when that page already exists and the action is not apAdd, the
  // existing page is written over and nothing is added.
  ++CurPage;
  if (CurPage < PagesNode_->Count() && AddPageAction != apAdd) return;

  // The last source page copied from Page is used; with no match or a null Page the element is
  // named "page-1".
  Integer source = -1;
  for (size_t i = 0; i < SourcePages_.size(); ++i)
    if (Page && SourcePages_[i]->PreparedLink() == Page) source = static_cast<Integer>(i);
  TfrxXMLItem* item = PagesNode_->Add();
  item->Name = "page" + IntToStr(source);
  // The first two pages stay in memory.
  if (PagesNode_->Count() > 2) item->Unloadable = true;
  // Progress is reported 1-based.
  if (report) report->NotifyProgress(ptRunning, CurPage + 1);
  // apAdd thus lasts for one call only.
  AddPageAction = apWriteOver;
  // CurPage is set to the new last page even when the increment above overshot it.
  CurPage = PagesNode_->Count() - 1;
}

void TfrxPreviewPages::AddObjectTo(TfrxComponent* Object, TfrxXMLItem* Parent) {
  // An invisible object is left out together with all its children.
  if (!Object->Visible()) return;
  TfrxXMLItem* item = Parent;
  // Subreports and skipped objects get no element of their own; their children are added straight
  // to Parent.
  if (!dynamic_cast<TfrxSubreport*>(Object) && !IsSkipped(Object)) {
    item = Parent->Add();
    TfrxComponent* copy = Object->PreparedLink();
    if (copy && !Object->ShortName.empty()) {
      item->Name = Object->ShortName;
      // Before the final pass the base-class ChangedAttributes is called non-virtually. In the
      // final pass fully described objects store everything and the rest use their own
      // ChangedAttributes.
      const bool finalPass = Engine && Engine->FinalPass;
      if (!finalPass)
        item->Text = Object->TfrxComponent::ChangedAttributes(copy);
      else if (Object->FullDescription)
        item->Text = Object->FullAttributes();
      else
        item->Text = Object->ChangedAttributes(copy);
    } else {
      // An object with no copy is stored by class name; CheckPageElements later requires that name
      // to be a component class.
      item->Name = Object->ClassName();
      item->Text = Object->FullAttributes();
    }
    // Attribute texts never begin with a blank.
    if (!item->Text.empty() && item->Text[0] == ' ') item->Text.erase(0, 1);
    // A rough byte count, e.g. name "m5" with a 40-character text adds 42 plus the node size plus
    // 16.
    MemoryEstimate_ += static_cast<Int64>(item->Name.size() + item->Text.size() + sizeof(TfrxXMLItem) + 16);
  }
  const std::vector<TfrxComponent*> children = Object->Objects();
  for (TfrxComponent* child : children) AddObjectTo(child, item);
}

void TfrxPreviewPages::AddObject(TfrxComponent* Object) {
  // Nothing is added when there is no current page.
  TfrxXMLItem* page = CurPageItem();
  if (page) AddObjectTo(Object, page);
}

void TfrxPreviewPages::MarkPassStart() {
  // The mark is the last page and its element count; with no pages it is -1 and 0.
  MarkPage_ = PagesNode_->Count() - 1;
  MarkCount_ = MarkPage_ >= 0 ? PagesNode_->Items(MarkPage_)->Count() : 0;
}

void TfrxPreviewPages::DropPassOutput() {
  TfrxXMLItem* root = Document_->Root();
  // With no mark, every root section except anchors is emptied: pages, outline and any cut
  // objects.
  if (MarkPage_ < 0) {
    // Anchors stay, so that the next pass can find them.
    for (Integer i = 0; i < root->Count(); ++i)
      if (!SameText(root->Items(i)->Name, "anchors")) root->Items(i)->Clear();
    Outline_->LevelRoot();
  } else {
    TfrxXMLItem* marked = PagesNode_->Items(MarkPage_);
    // A swapped-out page must be loaded first, or its children could not be trimmed.
    if (!marked->Loaded()) Document_->LoadItem(marked);
    while (marked->Count() > MarkCount_) delete marked->Items(marked->Count() - 1);
    while (PagesNode_->Count() > MarkPage_ + 1) delete PagesNode_->Items(PagesNode_->Count() - 1);
  }
  ClearCache();
  // Preparing resumes on the marked page, or from -1 after a full drop.
  CurPage = MarkPage_;
  MemoryEstimate_ = 0;
}

Integer TfrxPreviewPages::MoveObjectsOut(Integer Index) {
  TfrxXMLItem* page = CurPageItem();
  if (!page) return 0;
  TfrxXMLItem* cutted = Document_->Root()->FindItem("cutted");
  while (page->Count() > Index && Index >= 0) cutted->AddItem(page->Items(Index));
  // For a valid Index the result equals Index, the number of objects left.
  return page->Count();
}

void TfrxPreviewPages::MoveObjectsIn(double Top, double Left) {
  TfrxXMLItem* root = Document_->Root();
  const Integer at = root->Find("cutted");
  if (at < 0) return;
  TfrxXMLItem* cutted = root->Items(at);
  TfrxXMLItem* page = CurPageItem();
  if (cutted->Count() > 0 && page) {
    TfrxXMLItem* first = cutted->Items(0);
    // The offsets put the first cut object at Top/Left and keep the others where they were
    // relative to it. For example, first at t=700, Top=30: dy=-670, so an object at 750 lands at
    // 80.
    const double dy = Top - NumberProp(first, "t");
    const double dx = Left - NumberProp(first, "l");
    while (cutted->Count() > 0) {
      TfrxXMLItem* item = cutted->Items(0);
      item->SetProp("l", FloatToStr(NumberProp(item, "l") + dx));
      item->SetProp("t", FloatToStr(NumberProp(item, "t") + dy));
      page->AddItem(item);
    }
  }
  // The cut section is deleted even when there was no current page; its objects go with it.
  delete cutted;
}

bool TfrxPreviewPages::BandOnPage(TfrxBand* Band) {
  TfrxXMLItem* page = CurPageItem();
  if (!page || !Band) return false;
  // A page footer or column footer counts as present when any band of the same kind is there, not
  // only Band's own copy.
  const bool pageFooter = dynamic_cast<TfrxPageFooter*>(Band) != nullptr;
  const bool columnFooter = dynamic_cast<TfrxColumnFooter*>(Band) != nullptr;
  // Only top-level elements are checked, through their short names.
  for (Integer i = 0; i < page->Count(); ++i) {
    TfrxComponent* copy = Dictionary_->SourceObjectOf(page->Items(i)->Name);
    if (!copy) continue;
    if (copy->PreparedLink() == Band) return true;
    if (pageFooter && dynamic_cast<TfrxPageFooter*>(copy)) return true;
    if (columnFooter && dynamic_cast<TfrxColumnFooter*>(copy)) return true;
  }
  return false;
}

Integer TfrxPreviewPages::ObjectCountOnPage() {
  TfrxXMLItem* page = CurPageItem();
  return page ? page->Count() : 0;
}

double TfrxPreviewPages::BottomOfBands() {
  TfrxXMLItem* page = CurPageItem();
  double bottom = 0;
  if (!page) return bottom;
  for (Integer i = 0; i < page->Count(); ++i) {
    TfrxXMLItem* item = page->Items(i);
    TfrxComponent* copy = Dictionary_->SourceObjectOf(item->Name);
    // Page footers, overlays and non-band elements do not count.
    if (!dynamic_cast<TfrxBand*>(copy) || dynamic_cast<TfrxPageFooter*>(copy) || dynamic_cast<TfrxOverlay*>(copy))
      continue;
    // Elements store only changed attributes, so a missing "t" or "h" falls back to the copy's
    // value. For example, copy height 50 and t="300" give a bottom of 350.
    const double top = item->Prop("t").empty() ? copy->Top() : NumberProp(item, "t");
    const double height = item->Prop("h").empty() ? copy->Height() : NumberProp(item, "h");
    bottom = std::max(bottom, top + height);
  }
  return bottom;
}

// ---------------------------------------------------------------------------
// Reading pages back

void TfrxPreviewPages::ReadObjects(TfrxXMLItem* Item, TfrxComponent* Parent, Integer PageIndex) {
  TfrxXMLSerializer serializer;
  serializer.Owner = Report();
  for (Integer i = 0; i < Item->Count(); ++i) {
    TfrxXMLItem* element = Item->Items(i);
    TfrxComponent* copy = Dictionary_->SourceObjectOf(element->Name);
    // The stored text comes first and the element's own attributes follow; unnamed elements start
    // with their class name.
    const std::string text = (copy ? copy->StoredText : element->Name) + " " + element->Text;
    TfrxComponent* object = serializer.ReadObjectText(Parent, text);
    // Mended: an element that names nothing is one clear error, never a
    // missing object used.
    if (!object)
      throw Exception(Format("Prepared page %d holds the element \"%s\", which names no report object",
                             {PageIndex + 1, element->Name}));
    // The name is taken from the copy, not from the element's short name.
    if (copy) object->SetName(copy->Name());
    ReadObjects(element, object, PageIndex);
  }
}

TfrxReportPage* TfrxPreviewPages::GetPage(Integer Index) {
  // With no pages the result is null; Index is not range-checked here, which GetPageSize does
  // before calling.
  if (PagesNode_->Count() == 0) return nullptr;
  // The cache is not used while the engine runs, because pages can still change. A hit is rotated
  // to the front, so the cache stays most-recent-first.
  if (!Engine || !Engine->Running) {
    for (size_t i = 0; i < Cache_.size(); ++i) {
      if (Cache_[i].Index != Index) continue;
      std::rotate(Cache_.begin(), Cache_.begin() + static_cast<std::ptrdiff_t>(i),
                  Cache_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return Cache_.front().Page.get();
    }
  }
  TfrxXMLItem* item = PagesNode_->Items(Index);
  if (!item->Loaded()) Document_->LoadItem(item);

  // Mended: reading a page is one load: the pictures of its objects are read
  // within one budget, summed.
  TGraphicBudget pictures;
  TGraphicLoad load(pictures);
  std::unique_ptr<TfrxReportPage> page;
  // Pages written whole by ReplacePage or AppendReport carry their class name and are read
  // entirely from the element.
  if (SameText(item->Name, "TfrxReportPage") || SameText(item->Name, "TfrxDMPPage")) {
    page.reset(MakeObject<TfrxReportPage>(GetClass(item->Name), nullptr));
    if (!page) {
      throw Exception(Format("Prepared page %d is of the class \"%s\", which is not available",
                             {Index + 1, item->Name}));
    }
    TfrxXMLSerializer serializer;
    serializer.Owner = Report();
    serializer.ReadTree(page.get(), item);
  } else {
    // "page3" gives 3; any other name gives -1.
    const std::string number = item->Name.rfind("page", 0) == 0 ? item->Name.substr(4) : std::string();
    const Integer source = StrToIntDef(number, -1);
    // Mended: a page naming a source page that is not there is one clear
    // error naming it, not an index read out of range.
    if (source < 0 || source >= static_cast<Integer>(SourcePages_.size()))
      throw Exception(Format("Prepared page %d names the source page \"%s\", which does not exist",
                             {Index + 1, item->Name}));
    TfrxPage* sourcePage = SourcePages_[static_cast<size_t>(source)].get();
    page.reset(MakeObject<TfrxReportPage>(sourcePage->ClassType(), nullptr));
    if (!page) {
      throw Exception(Format("Prepared page %d names the source page \"%s\", which is no report page",
                             {Index + 1, item->Name}));
    }
    // The source page is copied first and the element's objects are read onto it.
    page->Assign(sourcePage);
    ReadObjects(item, page.get(), Index);
  }
  // Alignment is applied once all objects are read.
  page->ArrangeByAlign();

  // Any older entry for this index, e.g. one read while the engine ran, is dropped so each index
  // is cached once.
  for (size_t i = 0; i < Cache_.size(); ++i)
    if (Cache_[i].Index == Index) {
      DropCached(Cache_[i]);
      Cache_.erase(Cache_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  Cache_.insert(Cache_.begin(), {Index, std::move(page), pictures.PixelsDrawn()});
  // Mended: the pages kept hold the pixels of one load at the most (besides
  // the page read last), so that reading many pages with large pictures
  // does not keep all of them.
  int64_t pixels = 0;
  for (const TCachedPage& entry : Cache_) pixels += entry.PicturePixels;
  // Pages leave from the back while there are more than kCachedPages or their pixels exceed
  // cMaxLoadPixels, but the page just read always stays.
  while (Cache_.size() > 1 && (static_cast<Integer>(Cache_.size()) > kCachedPages || pixels > cMaxLoadPixels)) {
    const Integer dropped = Cache_.back().Index;
    pixels -= Cache_.back().PicturePixels;
    DropCached(Cache_.back());
    Cache_.pop_back();
    // An evicted page's element is swapped out too when the file cache is on and the page may be
    // unloaded.
    if (UsesFileCache() && dropped < PagesNode_->Count()) {
      TfrxXMLItem* element = PagesNode_->Items(dropped);
      if (element->Unloadable) Document_->UnloadItem(element);
    }
  }
  return Cache_.front().Page.get();
}

TPoint TfrxPreviewPages::GetPageSize(Integer Index) {
  // An out-of-range index or an unreadable page gives a zero size.
  if (Index < 0 || Index >= PageCount()) return TPoint{0, 0};
  TfrxReportPage* page = GetPage(Index);
  if (!page) return TPoint{0, 0};
  return TPoint{RoundToDevice(page->Width()), RoundToDevice(page->Height())};
}

// ---------------------------------------------------------------------------
// Editing pages

void TfrxPreviewPages::InsertEmptyPage(Integer Index) {
  if (Index < 0 || Index >= PagesNode_->Count()) return;
  auto* item = new TfrxXMLItem;
  // The new empty page takes the name of the page at Index, so it is built on the same source
  // page. It goes in before that page; indexes shift, hence the cache is cleared.
  item->Name = PagesNode_->Items(Index)->Name;
  PagesNode_->InsertItem(Index, item);
  ClearCache();
}

void TfrxPreviewPages::DeletePage(Integer Index) {
  // The last remaining page is never deleted.
  if (PagesNode_->Count() < 2 || Index < 0 || Index >= PagesNode_->Count()) return;
  delete PagesNode_->Items(Index);
  ClearCache();
}

void TfrxPreviewPages::ReplacePage(Integer Index, TfrxReportPage* Page) {
  TfrxXMLItem* item = PagesNode_->Items(Index);
  item->Clear();
  // A replaced page is written in full and kept in memory.
  item->Unloadable = false;
  TfrxXMLSerializer serializer;
  serializer.Owner = Report();
  serializer.WriteTree(Page, true, item);
  ClearCache();
}

void TfrxPreviewPages::AppendReport(TfrxReport* Other) {
  // Pages of another report are written in full, because its source pages and dictionary are not
  // merged into these.
  auto* pages = Other ? dynamic_cast<TfrxPreviewPages*>(Other->PreviewPages()) : nullptr;
  if (!pages) return;
  TfrxXMLSerializer serializer;
  serializer.Owner = Other;
  for (Integer i = 0; i < pages->PageCount(); ++i) {
    TfrxReportPage* page = pages->GetPage(i);
    TfrxXMLItem* item = PagesNode_->Add();
    serializer.WriteTree(page, true, item);
  }
  ClearCache();
}

// ---------------------------------------------------------------------------
// Anchors

void TfrxPreviewPages::AddAnchor(const std::string& Text) {
  TfrxXMLItem* item = Document_->Root()->FindItem("anchors")->Add();
  item->Name = "item";
  item->SetProp("text", Text);
  // The anchor records the 0-based current page and the engine's current height, rounded to the
  // device.
  item->SetProp("page", IntToStr(CurPage));
  item->SetProp("top", IntToStr(Engine ? RoundToDevice(Engine->CurY) : 0));
}

TfrxXMLItem* TfrxPreviewPages::FindAnchor(const std::string& Text) {
  TfrxXMLItem* anchors = Document_->Root()->FindItem("anchors");
  // The search runs from the end and ignores case, so the latest anchor with a given text wins.
  for (Integer i = anchors->Count() - 1; i >= 0; --i)
    if (AnsiSameText(anchors->Items(i)->Prop("text"), Text)) return anchors->Items(i);
  return nullptr;
}

Integer TfrxPreviewPages::AnchorCount() { return Document_->Root()->FindItem("anchors")->Count(); }

void TfrxPreviewPages::ShiftAnchors(Integer From, double Shift) {
  TfrxXMLItem* anchors = Document_->Root()->FindItem("anchors");
  // Anchors from From on move to the next page; a negative From starts at 0.
  for (Integer i = std::max<Integer>(From, 0); i < anchors->Count(); ++i) {
    TfrxXMLItem* anchor = anchors->Items(i);
    anchor->SetProp("page", IntToStr(IntProp(anchor, "page") + 1));
    anchor->SetProp("top", IntToStr(RoundToDevice(IntProp(anchor, "top") + Shift)));
  }
}

double TfrxPreviewPages::ObjectTopOnPage(Integer Index, double Default) {
  TfrxXMLItem* page = CurPageItem();
  // Default is returned when there is no current page, Index is out of range, or the object has no
  // "t".
  if (!page || Index < 0 || Index >= page->Count() || page->Items(Index)->Prop("t").empty()) return Default;
  return NumberProp(page->Items(Index), "t");
}

Integer TfrxPreviewPages::GetAnchorPage(const std::string& Text) {
  TfrxXMLItem* anchor = FindAnchor(Text);
  // The page is returned 1-based; a missing anchor gives page 1.
  return anchor ? IntProp(anchor, "page") + 1 : 1;
}

// ---------------------------------------------------------------------------
// The prepared-report file

void TfrxPreviewPages::SaveToStream(TStream& Stream) {
  TfrxXMLItem* root = Document_->Root();
  TfrxReport* report = Report();

  TfrxXMLItem* reportSection = root->FindItem("report");
  reportSection->Clear();
  if (report) {
    TfrxXMLItem* item = reportSection->Add();
    item->Name = report->ClassName();
    // Only these three settings are written, as "1"/"0" and a number; ReadSections accepts no
    // others.
    item->Text = "DotMatrixReport=\"" + std::string(report->DotMatrixReport ? "1" : "0") +
                 "\" PreviewOptions.OutlineVisible=\"" +
                 std::string(report->PreviewOptions()->OutlineVisible ? "1" : "0") +
                 "\" PreviewOptions.OutlineWidth=\"" + IntToStr(report->PreviewOptions()->OutlineWidth) + "\"";
  }

  TfrxXMLItem* sources = root->FindItem("sourcepages");
  sources->Clear();
  TfrxXMLSerializer serializer;
  serializer.Owner = report;
  for (const auto& page : SourcePages_) serializer.WriteTree(page.get(), true, sources->Add());

  TfrxXMLItem* dictionary = root->FindItem("dictionary");
  dictionary->Clear();
  // Each entry reads name="Page<i>.<Name>", the form ReadDictionary requires.
  for (const std::string& name : Dictionary_->ShortNames()) {
    TfrxXMLItem* item = dictionary->Add();
    item->Name = name;
    item->Text = "name=\"" + Dictionary_->GetSourceName(name) + "\"";
  }

  Document_->AutoIndent = false;
  Document_->SaveToStream(Stream);
}

void TfrxPreviewPages::SaveToFile(const std::string& FileName) {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(stream);
}

bool TfrxPreviewPages::LoadFromFile(const std::string& FileName, bool ExceptionIfNotFound) {
  // A missing file with ExceptionIfNotFound false loads nothing and leaves the current pages as
  // they are. The result reports only whether the file existed.
  const bool exists = FileExists(FileName);
  if (exists || ExceptionIfNotFound) {
    auto stream = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(std::move(stream), false);
  }
  return exists;
}

void TfrxPreviewPages::LoadFailed(const std::string& Text) {
  Clear();
  TfrxReport* report = Report();
  // Without a report the error is raised; with one it is listed and shown, and the pages stay
  // empty.
  if (!report) throw Exception(Text);
  report->Errors()->Add(Text);
  ShowErrorText(report->EngineOptions()->NewSilentMode,
                frxResources()->Lookup("clErrors") + "\r\n" + report->Errors()->Text());
}

void TfrxPreviewPages::LoadFromStream(std::unique_ptr<TStream> Stream, bool AllowPartialLoading) {
  Clear();
  // Mended: the pictures of the source pages are read within one budget.
  TGraphicBudget pictures;
  TGraphicLoad load(pictures);
  // Mended: whatever is wrong with the file ends loading with one error
  // and no pages, never with half of them.
  std::string failure;
  try {
    Document_->LoadFromStream(std::move(Stream), AllowPartialLoading);
    if (Document_->Truncated()) throw Exception("Invalid file format");
    ReadSections();
  } catch (const Exception& e) {
    failure = e.Message;
  }
  // LoadFailed runs outside the catch, so its clearing and any exception it raises come after the
  // failed read has ended.
  if (!failure.empty()) LoadFailed(failure);
}

void TfrxPreviewPages::ReadSections() {
  TfrxXMLItem* root = Document_->Root();
  // The root must be "preparedreport", the name ResetDocument gives.
  if (!SameText(root->Name, "preparedreport")) throw Exception("Invalid file format");
  PagesNode_ = root->FindItem("previewpages");
  // As when they were made, pages after the second may be swapped out.
  for (Integer i = 2; i < PagesNode_->Count(); ++i) PagesNode_->Items(i)->Unloadable = true;
  Outline_->SetRoot(root->FindItem("outline"));
  TfrxXMLItem* reportSection = root->FindItem("report");
  if (reportSection->Count() > 0 && Report()) {
    TfrxXMLSerializer serializer;
    serializer.Owner = Report();
    TfrxXMLItem* item = reportSection->Items(0);
    // Mended: only the three settings the file keeps are read. Any other
    // attribute would set a property of the report from the file (its
    // script, its settings file, its printer options), and a child element
    // would add objects to it.
    TfrxXMLItem settings;
    settings.Name = item->Name;
    for (const char* name : {"DotMatrixReport", "PreviewOptions.OutlineVisible", "PreviewOptions.OutlineWidth"})
      if (!item->Prop(name).empty()) settings.SetProp(name, item->Prop(name));
    // Only the copied settings element is read, never the file's own element.
    serializer.ReadTree(Report(), &settings);
    if (serializer.Errors()->Count() > 0) throw Exception(serializer.Errors()->Strings(0));
  }
  ReadSourcePages(root->FindItem("sourcepages"));
  ReadDictionary(root->FindItem("dictionary"));
  CheckPageElements();
}

void TfrxPreviewPages::ReadSourcePages(TfrxXMLItem* Section) {
  for (Integer i = 0; i < Section->Count(); ++i) {
    TfrxXMLItem* item = Section->Items(i);
    const bool dotMatrix = SameText(item->Name, "TfrxDMPPage");
    // TfrxDMPPage is used only for that exact name; any other name is read as a report page.
    TClass cls = GetClass(dotMatrix ? "TfrxDMPPage" : "TfrxReportPage");
    std::unique_ptr<TfrxPage> page(MakeObject<TfrxPage>(cls, nullptr));
    if (!page) throw Exception(Format("The prepared report's source page \"%s\" is of no page class", {item->Name}));
    TfrxXMLSerializer serializer;
    serializer.Owner = Report();
    // The element is read as the page whatever its name says.
    const std::string name = item->Name;
    // The element's name is swapped for the page's class name while it is read, then restored.
    item->Name = page->ClassName();
    serializer.ReadTree(page.get(), item);
    item->Name = name;
    if (serializer.Errors()->Count() > 0) throw Exception(serializer.Errors()->Strings(0));
    // Stored texts are rebuilt, since the loaded source pages are the copies page elements are
    // read against.
    for (TfrxComponent* object : page->AllObjects()) SetStoredText(object);
    SourcePages_.push_back(std::move(page));
  }
  // The section is emptied once read; SaveToStream rebuilds it from SourcePages_.
  Section->Clear();
}

void TfrxPreviewPages::ReadDictionary(TfrxXMLItem* Section) {
  // Mended: each source page's objects are indexed by name once, on the
  // first entry that names the page, not walked for each entry: prepared
  // pages of thousands of objects read in time proportional to their size.
  std::vector<std::optional<std::unordered_map<std::string, TfrxComponent*>>> pageObjects(SourcePages_.size());
  for (Integer i = 0; i < Section->Count(); ++i) {
    TfrxXMLItem* item = Section->Items(i);
    const std::string& text = item->Text;
    auto malformed = [&item] {
      return Exception(Format("The prepared report's dictionary entry \"%s\" is malformed", {item->Name}));
    };
    // The text must be name="..." with at least the quotes; name="" passes this check but fails
    // below for lack of a dot.
    if (text.size() < 7 || text.compare(0, 6, "name=\"") != 0 || text.back() != '"') throw malformed();
    // Worked example: name="Page0.Memo1" gives "Page0.Memo1", page 0, and the lookup key "MEMO1".
    const std::string source = text.substr(6, text.size() - 7);
    const size_t dot = source.find('.');
    if (dot == std::string::npos || source.compare(0, 4, "Page") != 0) throw malformed();
    const Integer index = StrToIntDef(source.substr(4, dot - 4), -1);
    TfrxComponent* object = nullptr;
    if (index >= 0 && index < static_cast<Integer>(SourcePages_.size())) {
      auto& objects = pageObjects[static_cast<size_t>(index)];
      // A page's name map is built on the first entry that names that page.
      if (!objects) objects = SourcePages_[static_cast<size_t>(index)]->ObjectsByName();
      const auto named = objects->find(UpperCase(source.substr(dot + 1)));
      if (named != objects->end()) object = named->second;
    }
    if (!object)
      throw Exception(Format("The prepared report's dictionary entry \"%s\" names \"%s\", which does not exist",
                             {item->Name, source}));
    // The object found gets the short name, as CopyToSourcePage gave it when preparing.
    object->ShortName = item->Name;
    Dictionary_->AddName(item->Name, source, object);
  }
}

void TfrxPreviewPages::CheckPageElements() {
  // The lambda takes itself as a parameter so it can recurse. An element not in the dictionary
  // must name a class derived from TfrxComponent.
  auto checkObjects = [this](auto& self, TfrxXMLItem* Parent, Integer PageIndex) -> void {
    for (Integer i = 0; i < Parent->Count(); ++i) {
      TfrxXMLItem* element = Parent->Items(i);
      if (!Dictionary_->Contains(element->Name)) {
        TClass cls = GetClass(element->Name);
        if (!cls || !cls->InheritsFrom(TfrxComponent::StaticClass()))
          throw Exception(Format("Prepared page %d holds the element \"%s\", which names no report object",
                                 {PageIndex + 1, element->Name}));
      }
      self(self, element, PageIndex);
    }
  };
  for (Integer i = 0; i < PagesNode_->Count(); ++i) {
    TfrxXMLItem* page = PagesNode_->Items(i);
    // Pages left on the stream are checked when they are read.
    if (!page->Loaded()) continue;
    // These are the same page-name checks GetPage makes, run now so a bad file fails while
    // loading.
    if (SameText(page->Name, "TfrxReportPage") || SameText(page->Name, "TfrxDMPPage")) {
      if (!GetClass(page->Name))
        throw Exception(Format("Prepared page %d is of the class \"%s\", which is not available", {i + 1, page->Name}));
    } else {
      const Integer source = page->Name.rfind("page", 0) == 0 ? StrToIntDef(page->Name.substr(4), -1) : -1;
      if (source < 0 || source >= static_cast<Integer>(SourcePages_.size()))
        throw Exception(Format("Prepared page %d names the source page \"%s\", which does not exist",
                               {i + 1, page->Name}));
    }
    checkObjects(checkObjects, page, i);
  }
}
