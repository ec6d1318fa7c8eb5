/*
 * Implements the report object tree and the report itself. TfrxComponent keeps each object in its
 * parent's Objects_ list while ownership goes to the report, passes fonts down to children that
 * follow their parent, keeps names unique within a report, and copies or saves objects through the
 * XML serializer. TfrxDialogControl mirrors its bounds, font and visibility onto a window control
 * it owns. TfrxReport loads and saves definitions and resolves expression names from datasets,
 * system variables, host handlers, report variables and the script. It also builds the script
 * before each run, and guards preparing, showing, loading and clearing with in-use marks, so a
 * handler that tries them mid-run gets an error.
 */
#include "report/frxClass.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/GraphicBudget.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/ComponentStreams.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/ObjectHandles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/WinUser.h"
#include "report/frxAttributeText.h"
#include "report/frxBands.h"
#include "report/frxDataSet.h"
#include "report/frxDialogForm.h"
#include "report/frxDrawText.h"
#include "report/frxEngineBases.h"
#include "report/frxExpressionCache.h"
#include "report/frxForms.h"
#include "report/frxMemoView.h"
#include "report/frxPages.h"
#include "report/frxPictureView.h"
#include "report/frxPrinter.h"
#include "report/frxProgress.h"
#include "report/frxReportOptions.h"
#include "report/frxRes.h"
#include "report/frxUtils.h"
#include "report/frxView.h"
#include "report/frxXML.h"
#include "report/frxXMLSerializer.h"
#include "script/fs_iinterpreter.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxComponent, TComponent)
VXN_IMPLEMENT_CLASS(TfrxReportComponent, TfrxComponent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDialogComponent, TfrxReportComponent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDialogControl, TfrxReportComponent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxVariable, TCollectionItem)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxVariables, TCollection)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxReport, TfrxComponent)

VXN_PUBLISH(TfrxReportComponent) { P.Property("Description", &TfrxReportComponent::Description, &TfrxReportComponent::Description); }

// Each bound is published through the control's own setter, which forwards the change to the
// window control. Enabled is read from and written to that control.
VXN_PUBLISH(TfrxDialogControl) {
  P.Property("Left", &TfrxDialogControl::Left, &TfrxDialogControl::SetLeft);
  P.Property("Top", &TfrxDialogControl::Top, &TfrxDialogControl::SetTop);
  P.Property("Width", &TfrxDialogControl::Width, &TfrxDialogControl::SetWidth);
  P.Property("Height", &TfrxDialogControl::Height, &TfrxDialogControl::SetHeight);
  P.Property("Font", &TfrxDialogControl::Font, &TfrxDialogControl::SetFont).Stored(&TfrxDialogControl::IsFontStored);
  P.Property("GroupIndex", &TfrxDialogControl::GroupIndex).Default(0);
  P.Property("ParentFont", &TfrxDialogControl::ParentFont, &TfrxDialogControl::SetParentFont).Default(1);
  P.Property("Enabled", &TfrxDialogControl::Enabled, &TfrxDialogControl::SetEnabled).Default(1);
  P.Property("Visible", &TfrxDialogControl::Visible, &TfrxDialogControl::SetVisible).Default(1);
}

VXN_PUBLISH(TfrxVariable) {
  P.Property("Name", &TfrxVariable::Name);
  P.Property("Value", &TfrxVariable::Value);
}

// The option objects and ScriptText are set through setters that copy with Assign, so the report
// never takes the caller's object. DataSet, DataSetName, IniFile and ScriptLanguage are written
// only when their Stored predicates agree.
VXN_PUBLISH(TfrxReport) {
  using C = TfrxReport;
  P.Property("Version", &C::Version, &C::SetVersion);
  P.Property("DataSet", &C::DataSet, &C::SetDataSet).Stored(&C::IsDataSetStored);
  P.Property("DataSetName", &C::DataSetName, &C::SetDataSetName).Stored(&C::IsDataSetNameStored);
  P.Property("DotMatrixReport", &C::DotMatrixReport, &C::DotMatrixReport).Default(0);
  P.Property("EngineOptions", &C::EngineOptions, &C::SetEngineOptions);
  P.Property("IniFile", &C::IniFile, &C::IniFile).Stored(&C::IsIniFileStored);
  P.Property("OldStyleProgress", &C::OldStyleProgress, &C::OldStyleProgress).Default(0);
  P.Property("Preview", &C::Preview, &C::SetPreview);
  P.Property("PreviewOptions", &C::PreviewOptions, &C::SetPreviewOptions);
  P.Property("PrintOptions", &C::PrintOptions, &C::SetPrintOptions);
  P.Property("ReportOptions", &C::ReportOptions, &C::SetReportOptions);
  P.Property("ScriptLanguage", &C::ScriptLanguage, &C::ScriptLanguage).Stored(&C::IsScriptLanguageStored);
  P.Property("ScriptText", &C::ScriptText, &C::SetScriptText);
  P.Property("ShowProgress", &C::ShowProgress, &C::ShowProgress).Default(1);
  P.Property("StoreInDFM", &C::StoreInDFM, &C::StoreInDFM).Default(1);
  P.Property("OnRunDialogs", &C::OnRunDialogs, &C::OnRunDialogs);
  P.Property("OnStartReport", &C::OnStartReport, &C::OnStartReport);
  P.Property("OnStopReport", &C::OnStopReport, &C::OnStopReport);
}

// InitReportFont gives this charset to every new component's font. A change affects only
// components created afterwards.
Byte frxDefaultCharset = 1;

// One process-wide section, created on first use. ReadFromStream holds it around a read when the
// report's EngineOptions ask for LockedLoading, so such reads run one at a time.
TCriticalSection* frxCS() {
  static TCriticalSection section;
  return &section;
}

using report::Attr;
using report::BoolText;
using report::Differs;

namespace {

// Set by CreateForDesign for the constructor it runs.
thread_local bool creatingForDesign = false;

// A report component given as owner hands ownership to its report. For example, a view created
// with a band as owner is owned by the band's report while the band becomes its parent. A
// component outside any report passes nullptr, and the new object gets no owner.
TComponent* ReportOwnerOf(TComponent* AOwner) {
  if (auto* frx = dynamic_cast<TfrxComponent*>(AOwner)) return frx->OwnerReport();
  return AOwner;
}

// The starting font of every component, before the constructor may replace it with the parent's
// font.
void InitReportFont(TFont* Font) {
  Font->SetName("Arial");
  Font->SetSize(10);
  Font->SetColor(0);
  Font->SetCharset(frxDefaultCharset);
}


}  // namespace

// ---------------------------------------------------------------------------
// TfrxComponent

TfrxComponent::TfrxComponent(TComponent* AOwner) : TComponent(ReportOwnerOf(AOwner)), Font_(new TFont) {
  // The flag is taken and cleared at once, so components this constructor creates in turn are not
  // marked as designing.
  Designing_ = creatingForDesign;
  creatingForDesign = false;
  InitReportFont(Font_.get());
  // The font's change event leads to FontUpdated, so every later change to this font reaches the
  // children that follow it.
  Font_->OnChange = TNotifyEvent(this, &TfrxComponent::FontChanged);
  // The parent must be set before SetParentFont(true), which copies the parent's font. Without a
  // report-component owner there is no parent, and the font stays as InitReportFont left it.
  if (auto* parent = dynamic_cast<TfrxComponent*>(AOwner)) TfrxComponent::SetParent(parent);
  TfrxComponent::SetParentFont(true);
}

// Leaves the parent's list first, then frees the children. The change event is detached, so the
// font's own destruction does not call back into this object.
TfrxComponent::~TfrxComponent() {
  TfrxComponent::SetParent(nullptr);
  TfrxComponent::Clear();
  Font_->OnChange = TNotifyEvent();
}

// The ScopeExit clears the flag even when CreateComponent throws, or when the constructor that
// should have taken it never ran.
TfrxComponent* TfrxComponent::CreateForDesign(TClass Class, TComponent* AOwner) {
  creatingForDesign = true;
  ScopeExit reset([] { creatingForDesign = false; });
  TComponent* made = CreateComponent(Class, AOwner);
  auto* result = dynamic_cast<TfrxComponent*>(made);
  if (!result) {
    // A component of a class that is not a report component is freed before the error is thrown,
    // so nothing is left behind.
    if (made) made->Free();
    throw EClassNotFound(SClassNotFound, {Class->Name});
  }
  return result;
}

// Rebuilds the member list on every call, depth first, each object before its children. For
// example, report, page, band, memo gives page, band, memo. A returned reference changes with the
// next call on the same object, so callers must not call AllObjects again on it while iterating.
const std::vector<TfrxComponent*>& TfrxComponent::AllObjects() {
  AllObjects_.clear();
  std::vector<TfrxComponent*> stack;
  auto walk = [this](auto& self, TfrxComponent* c) -> void {
    for (TfrxComponent* child : c->Objects_) {
      AllObjects_.push_back(child);
      self(self, child);
    }
  };
  walk(walk, this);
  return AllObjects_;
}

void TfrxComponent::SetParent(TfrxComponent* AParent) {
  // Setting the same parent again does nothing, so the object is not appended twice.
  if (AParent == Parent_) return;
  if (Parent_) {
    // Objects mostly leave last first (Clear): the search starts at the end.
    auto& list = Parent_->Objects_;
    // std::next(at).base() turns the reverse iterator into a forward one at the same element,
    // which erase needs.
    const auto at = std::find(list.rbegin(), list.rend(), this);
    if (at != list.rend()) list.erase(std::next(at).base());
  }
  Parent_ = AParent;
  if (Parent_) {
    Parent_->Objects_.push_back(this);
    // Re-applying the current ParentFont_ makes an object that follows its parent take the new
    // parent's font.
    SetParentFont(ParentFont_);
  }
}

void TfrxComponent::SetParentComponent(TComponent* Value) {
  // Values that are not report components are ignored, and the parent stays as it was.
  if (auto* parent = dynamic_cast<TfrxComponent*>(Value)) SetParent(parent);
}

void TfrxComponent::SetLeft(double Value) {
  // Restrictions hold only while designing. At run time, after SetUpScript clears Designing_, a
  // rfDontMove object still moves. The same pattern guards size with rfDontSize.
  if (!Designing_ || !Restrictions.Contains(rfDontMove)) Left_ = Value;
}

void TfrxComponent::SetTop(double Value) {
  if (!Designing_ || !Restrictions.Contains(rfDontMove)) Top_ = Value;
}

void TfrxComponent::SetWidth(double Value) {
  if (!Designing_ || !Restrictions.Contains(rfDontSize)) Width_ = Value;
}

void TfrxComponent::SetHeight(double Value) {
  if (!Designing_ || !Restrictions.Contains(rfDontSize)) Height_ = Value;
}

// Goes through the four virtual setters, so overrides such as band snapping or the dialog
// control's forwarding apply to each bound.
void TfrxComponent::SetBounds(double ALeft, double ATop, double AWidth, double AHeight) {
  SetLeft(ALeft);
  SetTop(ATop);
  SetWidth(AWidth);
  SetHeight(AHeight);
}

double TfrxComponent::AbsLeft() const {
  // Adds the parent chain's offsets, stopping at a dialog page, whose own position is not added.
  // For example, a memo at Left 10 in a band at Left 5 has AbsLeft 15 plus the page's Left.
  if (!Parent_ || dynamic_cast<TfrxDialogPage*>(Parent_)) return Left_;
  return Left_ + Parent_->AbsLeft();
}

double TfrxComponent::AbsTop() const {
  if (!Parent_ || dynamic_cast<TfrxDialogPage*>(Parent_)) return Top_;
  return Top_ + Parent_->AbsTop();
}

void TfrxComponent::SetFont(TFont* Value) {
  // Assign fires the font's change event, whose FontUpdated also clears ParentFont_ and pushes the
  // font to following children.
  Font_->Assign(Value);
  ParentFont_ = false;
}

void TfrxComponent::SetParentFont(bool Value) {
  if (Value && Parent_) SetFont(Parent_->Font());
  // The assignment comes after SetFont because SetFont, and FontUpdated through the change event,
  // set ParentFont_ to false.
  ParentFont_ = Value;
}

void TfrxComponent::SetVisible(bool Value) { Visible_ = Value; }

void TfrxComponent::FontChanged(TObject*) { FontUpdated(); }

void TfrxComponent::FontUpdated() {
  // Each child that follows this font re-copies it through SetParentFont. That fires the child's
  // own change event, so the font spreads down every level of followers.
  ParentFont_ = false;
  for (TfrxComponent* child : Objects_)
    if (child->ParentFont()) child->SetParentFont(true);
}

// Removes the first "Tfrx" and then the first "View", or "Control" for dialog controls. For
// example, TfrxDialogControl gives "Dialog" and TfrxMasterData gives "MasterData".
std::string TfrxComponent::BaseName() const {
  std::string name = ClassName();
  auto drop = [&name](std::string_view part) {
    size_t at = name.find(part);
    if (at != std::string::npos) name.erase(at, part.size());
  };
  drop("Tfrx");
  drop(dynamic_cast<const TfrxDialogControl*>(this) ? "Control" : "View");
  return name;
}

TfrxPage* TfrxComponent::Page() {
  // Walks from the object itself up the parent chain, so a page returns itself. Page and
  // OwnerReport return nullptr for an object outside any tree.
  for (TfrxComponent* c = this; c; c = c->Parent_)
    if (auto* page = dynamic_cast<TfrxPage*>(c)) return page;
  return nullptr;
}

TfrxReport* TfrxComponent::OwnerReport() {
  for (TfrxComponent* c = this; c; c = c->Parent_)
    if (auto* report = dynamic_cast<TfrxReport*>(c)) return report;
  return nullptr;
}

// Matches names without regard to case and returns the first in depth-first order.
TfrxComponent* TfrxComponent::FindObject(const std::string& AName) {
  for (TfrxComponent* c : AllObjects())
    if (SameText(c->Name(), AName)) return c;
  return nullptr;
}

std::unordered_map<std::string, TfrxComponent*> TfrxComponent::ObjectsByName() {
  std::unordered_map<std::string, TfrxComponent*> objects;
  // Keys are upper-cased names. try_emplace keeps the first object met when two names differ only
  // in case.
  for (TfrxComponent* c : AllObjects()) objects.try_emplace(UpperCase(c->Name()), c);
  return objects;
}

void TfrxComponent::AssignUniqueName() {
  // Names are unique within the whole report, or among the parent's tree for an object outside any
  // report. Without either, the first candidate is taken.
  TfrxComponent* scope = OwnerReport();
  if (!scope) scope = Parent_;
  std::set<std::string> taken;
  if (scope) {
    for (TfrxComponent* c : scope->AllObjects())
      if (c != this) taken.insert(LowerCase(c->Name()));
  }
  const std::string base = BaseName();
  // Takes the first free number. For example, with Memo1 and Memo3 taken, a memo becomes Memo2.
  // Names are compared in lower case, so MEMO2 also blocks Memo2.
  for (Integer n = 1;; ++n) {
    std::string name = base + IntToStr(n);
    if (!taken.count(LowerCase(name))) {
      SetName(name);
      return;
    }
  }
}

void TfrxComponent::SetName(const std::string& NewName) {
  // Empty names and case-only renames skip the check. The report's FindComponent looks among the
  // components the report owns, and the second test limits a clash to objects that are still in
  // this report's tree.
  if (!NewName.empty() && !SameText(NewName, Name())) {
    if (TfrxReport* report = OwnerReport()) {
      // Mended: the report's objects are the components it owns, whose
      // names it keeps in an index: no walk over all of them for each name.
      auto* other = dynamic_cast<TfrxComponent*>(report->FindComponent(NewName));
      if (other && other != this && other->OwnerReport() == report)
        throw Exception(frxResources()->Lookup("prDupl"));
    }
  }
  TComponent::SetName(NewName);
}

void TfrxComponent::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TfrxComponent*>(Source);
  // Copies through a stream: without children, with default values, so even properties at their
  // default overwrite the receiver's. The read in ReadFromStream first frees the receiver's own
  // children.
  if (!source) return TComponent::Assign(Source);
  TMemoryStream stream;
  source->SaveToStream(stream, false, true);
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TfrxComponent::CloneFrom(TfrxComponent* Source) {
  TMemoryStream stream;
  // Mended: written with its default values, as Assign writes it, so that
  // a property at its default replaces the receiver's other value.
  Source->SaveToStream(stream, true, true);
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TfrxComponent::LoadFromStream(TStream& Stream) { ReadFromStream(Stream); }

bool TfrxComponent::ReadFromStream(TStream& Stream) {
  // Mended: the pictures of one definition are read within one budget,
  // summed, not each checked alone.
  TGraphicLoad pictures;
  // The object's name is blanked for the read and restored by the ScopeExit, also on an exception,
  // so the name the stream holds does not replace it.
  const std::string savedName = Name();
  TComponent::SetName("");
  Clear();
  TfrxReport* report = OwnerReport();
  TfrxXMLSerializer serializer(&Stream);
  // While set, DefineCollection reads report collections through this same serializer instead of a
  // fresh one.
  if (report) report->CurrentSerializer = &serializer;
  ScopeExit restore([&] {
    if (report) report->CurrentSerializer = nullptr;
    TComponent::SetName(savedName);
  });
  // Reads run inside frxCS when LockedLoading is on. The inner ScopeExit leaves the section even
  // if ReadTree throws.
  if (report && report->EngineOptions()->LockedLoading) {
    frxCS()->Enter();
    ScopeExit unlock([] { frxCS()->Leave(); });
    serializer.ReadTree(this);
  } else {
    serializer.ReadTree(this);
  }
  // Serializer errors are appended to the report's list, and a truncated tree makes the call
  // return false. An object outside any report loses its errors.
  if (report) report->Errors()->AddStrings(*serializer.Errors());
  return !serializer.Truncated();
}

void TfrxComponent::SaveToStream(TStream& Stream, bool SaveChildren, bool SaveDefaultValues) {
  // The object is written with an empty name, and its own name is restored afterwards.
  const std::string savedName = Name();
  TComponent::SetName("");
  ScopeExit restore([&] { TComponent::SetName(savedName); });
  TfrxXMLSerializer serializer(&Stream);
  // Children are written only when SaveChildren is set. Properties at their default are skipped
  // unless SaveDefaultValues is set.
  serializer.Owner = OwnerReport();
  serializer.SaveDefaultValues = SaveDefaultValues;
  serializer.WriteTree(this, SaveChildren);
}

// Frees the last child each time. Its destructor leaves Objects_ through SetParent(nullptr), whose
// reverse search finds it at the first step, so the list shrinks and the loop ends.
void TfrxComponent::Clear() {
  // The last first, so that each leaves the lists from their ends.
  while (!Objects_.empty()) Objects_.back()->Free();
}

void TfrxComponent::SetPreparedLink(TfrxComponent* Value) {
  // Drops the notification for the previous link before taking the new one. Notification clears
  // the pointer if the linked object goes.
  if (PreparedLink_ && PreparedLink_ != Value) RemoveFreeNotification(PreparedLink_);
  PreparedLink_ = Value;
  if (Value) FreeNotification(Value);
}

void TfrxComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == PreparedLink_) PreparedLink_ = nullptr;
}

void TfrxComponent::GetChildren(TGetChildProc Proc, TComponent*) {
  for (TfrxComponent* c : Objects_) Proc(c);
}

// Builds attribute text only for what differs from Reference. For example, Left 10 against 0 adds
// an "l" attribute. Bands always write "t", aligned views never write "l", and auto-width memos
// never write "w". The font attributes are written only when the object does not follow its
// parent's font.
std::string TfrxComponent::ChangedAttributes(TfrxComponent* Reference) {
  std::string s;
  auto* view = dynamic_cast<TfrxView*>(this);
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(this);
  if (Differs(Left_, Reference->Left_) && !(view && view->Align != baNone)) s += Attr("l", FloatToStr(Left_));
  if (dynamic_cast<TfrxBand*>(this) || Differs(Top_, Reference->Top_)) s += Attr("t", FloatToStr(Top_));
  if (Differs(Width_, Reference->Width_) && !(memo && memo->AutoWidth)) s += Attr("w", FloatToStr(Width_));
  if (Differs(Height_, Reference->Height_)) s += Attr("h", FloatToStr(Height_));
  if (Visible_ != Reference->Visible_) s += Attr("Visible", BoolText(Visible_));
  if (!ParentFont_) {
    TFont* f = Font_.get();
    TFont* r = Reference->Font();
    if (f->GetName() != r->GetName()) s += Attr("Font.Name", f->GetName());
    if (f->GetSize() != r->GetSize()) s += Attr("Font.Size", IntToStr(f->GetSize()));
    if (f->GetColor() != r->GetColor()) s += Attr("Font.Color", IntToStr(f->GetColor()));
    if (f->GetStyle() != r->GetStyle())
      s += Attr("Font.Style", IntToStr(static_cast<Integer>(f->GetStyle().Bits())));
    if (f->GetCharset() != r->GetCharset()) s += Attr("Font.Charset", IntToStr(f->GetCharset()));
  }
  if (ParentFont_ != Reference->ParentFont_) s += Attr("ParentFont", BoolText(ParentFont_));
  if (Tag != Reference->Tag) s += Attr("Tag", IntToStr(Tag));
  return s;
}

// ObjectText's element is cut after its first blank and before the closing "/>". For example, if
// ObjectText returns 'X a="1"', the element is '<X a="1"/>' and the result is 'a="1"'. With no
// blank the result is empty, and differences from Reference are appended after a space.
std::string TfrxComponent::FullAttributes(TfrxComponent* Reference) {
  TfrxXMLSerializer serializer;
  serializer.Owner = OwnerReport();
  std::string element = "<" + serializer.ObjectText(this) + "/>";
  std::string result;
  size_t blank = element.find(' ');
  if (blank != std::string::npos) result = element.substr(blank + 1, element.size() - blank - 3);
  if (Reference) result += " " + ChangedAttributes(Reference);
  return result;
}

// Lays out the views of this object by their Align. The sort is by Left, stable for equal values,
// and is not redone after moves. For example, in a band 200 wide, A (baLeft, 50 wide, Left 30), C
// (baWidth, Left 60) and B (baRight, 40 wide, Left 100) row-overlapping: A goes to 0, C to 50, B
// to 160, and C widens to 110.
void TfrxComponent::ArrangeByAlign() {
  std::vector<TfrxView*> sorted;
  for (TfrxComponent* c : Objects_)
    if (auto* view = dynamic_cast<TfrxView*>(c)) sorted.push_back(view);
  // Mended: ordered by the number itself, stably, so that negative positions
  // and positions beyond the width of a formatted key keep their order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const TfrxView* a, const TfrxView* b) { return a->Left() < b->Left(); });
  const Integer count = static_cast<Integer>(sorted.size());

  // Finds the nearest view in sort order that shares rows with the view at index, searching one
  // way, and places the view against it or against the parent's edge.
  auto place = [&](Integer index, Integer direction) {
    TfrxView* v = sorted[static_cast<size_t>(index)];
    TfrxView* found = nullptr;
    // direction 1 walks to lower indices, toward views sorted further left; -1 walks to higher
    // indices.
    for (Integer i = index - direction; i >= 0 && i < count; i -= direction) {
      TfrxView* q = sorted[static_cast<size_t>(i)];
      // Views that do not overlap vertically are passed over. Touching edges do not count: a view
      // at top 20 clears one at top 0 that is 20 high.
      if (q->AbsTop() >= v->AbsTop() + v->Height() || v->AbsTop() >= q->AbsTop() + q->Height()) continue;
      // A width-aligned view ignores, when looking left, views starting right of it. When looking
      // right, it ignores views whose right edge lies left of its own.
      if (v->Align == baWidth) {
        if (direction > 0 && q->Left() > v->Left()) continue;
        if (direction < 0 && v->Left() + v->Width() > q->Left() + q->Width()) continue;
      }
      found = q;
      break;
    }
    // A right-aligned view ends at the found view's Left, or at Width_. In the left pass a view
    // starts at the found view's right edge, or at 0. In the right pass a width-aligned view
    // stretches to the found Left, or to Width_.
    if (v->Align == baRight)
      v->SetLeft((found ? found->Left() : Width_) - v->Width());
    else if (direction > 0)
      v->SetLeft(found ? found->Left() + found->Width() : 0);
    else
      v->SetWidth((found ? found->Left() : Width_) - v->Left());
  };

  // The left pass runs in ascending order, so each view starts after neighbours already placed.
  for (Integer i = 0; i < count; ++i) {
    TfrxAlign a = sorted[static_cast<size_t>(i)]->Align;
    if (a == baLeft || a == baWidth) place(i, 1);
  }
  // The right pass runs from the last view down, so each right-aligned view ends before neighbours
  // already placed. Width-aligned views get both passes: start first, then width.
  for (Integer i = count - 1; i >= 0; --i) {
    TfrxAlign a = sorted[static_cast<size_t>(i)]->Align;
    if (a == baRight || a == baWidth) place(i, -1);
  }
  // Center, bottom and client alignment depend only on this object's size and come after the two
  // passes.
  for (TfrxComponent* c : Objects_) {
    auto* v = dynamic_cast<TfrxView*>(c);
    if (!v) continue;
    switch (v->Align) {
      case baCenter:
        v->SetLeft((Width_ - v->Width()) / 2);
        break;
      case baBottom:
        v->SetTop(Height_ - v->Height());
        break;
      case baClient:
        v->SetLeft(0);
        v->SetTop(0);
        v->SetWidth(Width_);
        v->SetHeight(Height_);
        break;
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// TfrxReportComponent

void TfrxReportComponent::RememberState() {
  // Saved_ keeps left, top, width and height in that order, for RestoreState.
  Saved_[0] = Left();
  Saved_[1] = Top();
  Saved_[2] = Width();
  Saved_[3] = Height();
}

// Goes through SetBounds, so while designing the move and size restrictions can block the restore.
void TfrxReportComponent::RestoreState() { SetBounds(Saved_[0], Saved_[1], Saved_[2], Saved_[3]); }

// Returns left, top, right and bottom in absolute coordinates.
TfrxReportComponent::TBounds TfrxReportComponent::AbsoluteBounds() const {
  return {AbsLeft(), AbsTop(), AbsLeft() + Width(), AbsTop() + Height()};
}

// ---------------------------------------------------------------------------
// TfrxDialogComponent

TfrxDialogComponent::TfrxDialogComponent(TComponent* AOwner) : TfrxReportComponent(AOwner) {
  SetLeft(-10000);
  SetTop(-10000);
}

void TfrxDialogComponent::DefineProperties(TFiler* Filer) {
  TfrxReportComponent::DefineProperties(Filer);
  if (!OwnerReport()) return;
  // Only inside a report are pLeft and pTop read, and never written: the writer is null and the
  // stored flag false.
  Filer->DefineProperty("pLeft", [this](TReader& R) { SetLeft(R.ReadInteger()); }, nullptr, false);
  Filer->DefineProperty("pTop", [this](TReader& R) { SetTop(R.ReadInteger()); }, nullptr, false);
}

// ---------------------------------------------------------------------------
// TfrxDialogControl

namespace {

// Kept until FreeDialogHostForm: never freed by static destruction, which
// may run after the window layer is gone.
TForm*& hostForm() {
  static TForm* form = nullptr;
  return form;
}

}  // namespace

// The shared form is created on first use and never owned by anything.
TWinControl* frxDialogHostForm() {
  TForm*& form = hostForm();
  if (!form) form = new TForm(nullptr);
  return form;
}

// Detaches the controls, last first, before freeing the form, so the form goes empty. Each control
// stays with the TfrxDialogControl that owns it.
void FreeDialogHostForm() {
  TForm*& form = hostForm();
  if (!form) return;
  while (form->ControlCount() > 0) form->Controls(form->ControlCount() - 1)->SetParent(nullptr);
  form->Free();
  form = nullptr;
}

TfrxDialogControl::TfrxDialogControl(TComponent* AOwner) : TfrxReportComponent(AOwner) {}

// Takes the control out of its window parent before the owning pointer frees it.
TfrxDialogControl::~TfrxDialogControl() {
  if (Control_) Control_->SetParent(nullptr);
}

void TfrxDialogControl::SetControl(TControl* AControl) {
  // Takes ownership and frees any previous control. A null control leaves none.
  Control_.reset(AControl);
  if (!Control_) return;
  // The new control takes the component's rounded bounds, font and ParentFont setting before it is
  // placed.
  Control_->SetBounds(RoundToDevice(Left()), RoundToDevice(Top()), RoundToDevice(Width()), RoundToDevice(Height()));
  Control_->Font()->Assign(Font());
  Control_->SetParentFont(ParentFont());
  PlaceControl();
}

// A control goes inside its parent dialog control's control if that is a windowed control,
// otherwise onto its dialog page's form, otherwise onto the shared host form.
void TfrxDialogControl::PlaceControl() {
  if (!Control_) return;
  if (auto* parent = dynamic_cast<TfrxDialogControl*>(Parent());
      parent && dynamic_cast<TWinControl*>(parent->Control()))
    Control_->SetParent(static_cast<TWinControl*>(parent->Control()));
  else if (auto* page = dynamic_cast<TfrxDialogPage*>(Parent()))
    Control_->SetParent(page->DialogForm());
  else
    Control_->SetParent(frxDialogHostForm());
}

// Without a control, Enabled reads true and SetEnabled keeps nothing.
bool TfrxDialogControl::Enabled() const { return Control_ ? Control_->Enabled() : true; }

void TfrxDialogControl::SetEnabled(bool Value) {
  if (Control_) Control_->SetEnabled(Value);
}

// The control takes Left() after the base setter rather than Value, because the base may refuse
// the move under rfDontMove while designing. The other bound setters follow the same pattern.
void TfrxDialogControl::SetLeft(double Value) {
  TfrxReportComponent::SetLeft(Value);
  if (Control_) Control_->SetLeft(RoundToDevice(Left()));
}

void TfrxDialogControl::SetTop(double Value) {
  TfrxReportComponent::SetTop(Value);
  if (Control_) Control_->SetTop(RoundToDevice(Top()));
}

void TfrxDialogControl::SetWidth(double Value) {
  TfrxReportComponent::SetWidth(Value);
  if (Control_) Control_->SetWidth(RoundToDevice(Width()));
}

void TfrxDialogControl::SetHeight(double Value) {
  TfrxReportComponent::SetHeight(Value);
  if (Control_) Control_->SetHeight(RoundToDevice(Height()));
}

void TfrxDialogControl::SetVisible(bool Value) {
  TfrxReportComponent::SetVisible(Value);
  if (Control_) Control_->SetVisible(Value);
}

void TfrxDialogControl::SetParentFont(bool Value) {
  TfrxReportComponent::SetParentFont(Value);
  if (Control_) Control_->SetParentFont(Value);
}

void TfrxDialogControl::FontUpdated() {
  TfrxReportComponent::FontUpdated();
  if (Control_) Control_->Font()->Assign(Font());
}

// Re-placing after every parent change moves the window control into the new parent's window.
void TfrxDialogControl::SetParent(TfrxComponent* AParent) {
  TfrxReportComponent::SetParent(AParent);
  PlaceControl();
}

// The caption follows the name only while it still equals the old name and the object is not
// loading. For example, a control captioned "Button1" renamed to "OkButton" gets the new caption,
// while a caption "Cancel" stays.
void TfrxDialogControl::SetName(const std::string& NewName) {
  const std::string oldName = Name();
  TfrxReportComponent::SetName(NewName);
  if (Control_ && Control_->ControlStyle.Contains(csSetCaption) && Control_->GetText() == oldName && !IsLoading())
    Control_->SetText(NewName);
}

// Paints the control into an off-screen bitmap and draws that at the absolute position. The scale
// and offset arguments are ignored.
void TfrxDialogControl::Render(TCanvas* Canvas, double, double, double, double) {
  if (!Control_) return;
  TBitmap bitmap;
  bitmap.SetSize(RoundToDevice(Width()), RoundToDevice(Height()));
  TCanvas* bc = bitmap.Canvas();
  bc->Brush()->SetColor(clBtnFace);
  // The fill rectangle reaches one unit past the bitmap on each axis, so the whole bitmap gets the
  // button-face colour.
  bc->FillRect(TRect{0, 0, RoundToDevice(Width()) + 1, RoundToDevice(Height()) + 1});
  Canvas->Lock();
  ScopeExit unlock([Canvas] { Canvas->Unlock(); });
  win::HDC dc = bc->Handle();
  // Windowed controls paint themselves with PaintTo. Other controls get an erase and a paint
  // message carrying the bitmap's DC.
  if (dynamic_cast<TWinControl*>(Control_.get())) {
    Control_->PaintTo(dc, 0, 0);
  } else {
    Control_->Perform(win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(dc), 0);
    Control_->Perform(win::WM_PAINT, reinterpret_cast<win::WPARAM>(dc), 0);
  }
  Canvas->Draw(RoundToDevice(AbsLeft()), RoundToDevice(AbsTop()), &bitmap);
}

// ---------------------------------------------------------------------------
// Report variables

void TfrxVariable::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TfrxVariable*>(Source);
  if (!source) return TCollectionItem::Assign(Source);
  Name = source->Name;
  Value = source->Value;
}

// A linear search that ignores case. It returns -1 when no variable has the name.
Integer TfrxVariables::IndexOf(const std::string& AName) const {
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->Name, AName)) return i;
  return -1;
}

Variant TfrxVariables::Variables(const std::string& AName) const {
  const Integer i = IndexOf(AName);
  // A missing variable reads as Null, so the caller cannot tell it from a variable holding Null.
  return i < 0 ? Variant(Null()) : Items(i)->Value;
}

void TfrxVariables::SetVariables(const std::string& AName, const Variant& Value) {
  const Integer i = IndexOf(AName);
  // Adds an item when the name is new. An existing item keeps the spelling it was created with,
  // and only its value changes.
  TfrxVariable* item = i < 0 ? Add() : Items(i);
  if (i < 0) item->Name = AName;
  item->Value = Value;
}

// ---------------------------------------------------------------------------
// The report: creation, reset, loading and saving

namespace {

// The position of each name is its case number in GetVarValue: Date is 0 and Line# is 7.
// ResetReport loads the names in this order.
constexpr const char* kSysVariableNames[] = {"Date", "Time", "Page", "Page#", "TotalPages", "TotalPages#", "Line", "Line#"};

// The password is kept with every character code moved by Delta: it hides
// the text from a casual reader of the file, nothing more.
std::string ShiftCharacterCodes(const std::string& Text, Integer Delta) {
  constexpr Int64 kCodes = 0x110000;
  std::string result;
  size_t pos = 0;
  while (pos < Text.size()) {
    const Int64 code = Utf8Decode(Text, pos);
    // The sum is wrapped twice, so a negative one stays in range. For example, code 3 with Delta
    // -10 gives -7 % kCodes = -7, plus kCodes, then % kCodes gives kCodes - 7. Load shifts by 10,
    // save by -10, so the two undo each other.
    result += Utf8Encode(static_cast<char32_t>(((code + Delta) % kCodes + kCodes) % kCodes));
  }
  return result;
}

}  // namespace

TfrxReport::TfrxReport(TComponent* AOwner)
    : TfrxComponent(AOwner),
      Errors_(new TStringList),
      DataSets_(new TfrxReportDataSets(this)),
      EnabledDataSets_(new TfrxReportDataSets(this)),
      Variables_(new TfrxVariables),
      Styles_(new TfrxStyles(this)),
      EngineOptions_(new TfrxEngineOptions),
      PreviewOptions_(new TfrxPreviewOptions),
      PrintOptions_(new TfrxPrintOptions),
      ReportOptions_(new TfrxReportOptions(this)),
      Script_(new TfsScript(nullptr)),
      DrawText_(new TfrxDrawText),
      ScriptText_(new TStringList),
      SysVariables_(new TStringList),
      Timer_(new TTimer(nullptr)) {
  // Sorted with duplicates ignored, so a repeated error is listed once and Errors_->Text() comes
  // out in alphabetical order.
  Errors_->SetSorted(true);
  Errors_->SetDuplicates(dupIgnore);
  Script_->ExtendedIdentChars = true;
  ExpressionCache_ = std::make_unique<TfrxExpressionCache>(Script_.get());
  Timer_->SetEnabled(false);
  // The timer starts disabled. ShowReport enables it, and its first tick, 50 ms later, prepares
  // the pages.
  Timer_->SetInterval(50);
  Timer_->SetOnTimer(TNotifyEvent(this, &TfrxReport::TimerTick));
  TfrxReportFactories& make = frxReportFactories();
  // The factories are optional. Without an engine factory, preparing fails with an error later.
  if (make.PreviewPages) SetPreviewPages(make.PreviewPages(this));
  if (make.Engine) SetEngine(make.Engine(this));
  // Fills in every default a new or cleared report has.
  ResetReport();
}

TfrxReport::~TfrxReport() {
  Timer_->SetEnabled(false);
  // Detaches the preview before the pages are freed, so the preview no longer refers to this
  // report.
  SetPreview(nullptr);
  if (PreviewForm_) PreviewForm_->RemoveFreeNotification(this);
  // The pages go first, while the report is still whole for them.
  TfrxComponent::Clear();
}

// Every access loads the host modules first. This is why SetUpScript loads them before declaring
// the report's names.
TfsScript* TfrxReport::Script() const {
  Script_->LoadHostModules();
  return Script_.get();
}

// These setters copy from Value by Assign, so the report keeps its own objects and the caller
// keeps theirs.
void TfrxReport::SetEngineOptions(TfrxEngineOptions* Value) { EngineOptions_->Assign(Value); }
void TfrxReport::SetPreviewOptions(TfrxPreviewOptions* Value) { PreviewOptions_->Assign(Value); }
void TfrxReport::SetPrintOptions(TfrxPrintOptions* Value) { PrintOptions_->Assign(Value); }
void TfrxReport::SetReportOptions(TfrxReportOptions* Value) { ReportOptions_->Assign(Value); }
void TfrxReport::SetScriptText(TStrings* Value) { ScriptText_->Assign(Value); }

// The engine and the prepared pages know each other.
void TfrxReport::SetEngine(std::unique_ptr<TfrxCustomEngine> Value) {
  // Either setter links engine and preview pages both ways, so the order in which they are set
  // does not matter.
  Engine_ = std::move(Value);
  if (Engine_) Engine_->PreviewPages = PreviewPages_.get();
  if (PreviewPages_) PreviewPages_->Engine = Engine_.get();
}

void TfrxReport::SetPreviewPages(std::unique_ptr<TfrxCustomPreviewPages> Value) {
  PreviewPages_ = std::move(Value);
  if (PreviewPages_) PreviewPages_->Engine = Engine_.get();
  if (Engine_) Engine_->PreviewPages = PreviewPages_.get();
}

void TfrxReport::SetTerminated(bool Value) {
  Terminated_ = Value;
  // Terminating also stops a running script at once. Clearing the flag leaves the script alone.
  if (Value) Script_->StopRunning();
}

void TfrxReport::SetPreview(TfrxCustomPreview* Value) {
  if (Preview_) {
    // The old preview is fully detached, so it no longer reads this report's pages.
    Preview_->Report = nullptr;
    Preview_->PreviewPages = nullptr;
    Preview_->RemoveFreeNotification(this);
  }
  // Setting a preview forgets the preview form. OpenPreview sets PreviewForm_ only after this call
  // for that reason.
  PreviewForm_ = nullptr;
  Preview_ = Value;
  if (!Preview_) return;
  Preview_->FreeNotification(this);
  Preview_->Report = this;
  Preview_->PreviewPages = PreviewPages_.get();
  Preview_->Init();
}

namespace {

// Reports whose engine runs now.
int runningReports = 0;

// The activity text of the in-use marks, read in messages such as "Cannot prepare Report1 while
// the report is being prepared".
constexpr const char* kBeingPrepared = "being prepared";

}  // namespace

// True while any report's engine runs in this process. The count nests when one report prepares
// inside another's run.
bool frxAnyReportRunning() { return runningReports > 0; }

// Falls back to the class name for unnamed objects, so error messages always name something.
std::string frxNameOf(TfrxComponent* Object) { return Object->Name().empty() ? Object->ClassName() : Object->Name(); }

// ObjectsInUse_ holds the activity text while the engine uses the objects, so the operation is
// refused with that text.
void TfrxReport::CheckObjectsNotInUse(const std::string& Operation) const {
  if (ObjectsInUse_) throw Exception("Cannot " + Operation + " while the report is " + ObjectsInUse_);
}

namespace {

// The prepared pages that a click answers now, with what the report does.
std::vector<std::pair<TfrxComponent*, const char*>> preparedPagesInUse;

}  // namespace

// Marks the page for as long as the returned guard lives. Guards pop the last entry, so they must
// end in reverse order of creation.
ScopeExit<std::function<void()>> frxUsePreparedPage(TfrxComponent* Page, const char* Activity) {
  preparedPagesInUse.emplace_back(Page, Activity);
  return ScopeExit<std::function<void()>>([] { preparedPagesInUse.pop_back(); });
}

// Climbs to the root of Object's tree. A report root is checked for objects in use; any root is
// checked against the prepared pages currently in use.
void frxCheckNotInUse(TfrxComponent* Object, const std::string& Operation) {
  TfrxComponent* root = Object;
  while (root->Parent()) root = root->Parent();
  const std::string what = Operation + " " + frxNameOf(Object);
  if (auto* report = dynamic_cast<TfrxReport*>(root)) report->CheckObjectsNotInUse(what);
  for (const auto& [page, activity] : preparedPagesInUse)
    if (page == root) throw Exception("Cannot " + what + " while the report is " + activity);
}

void TfrxReport::CheckPagesNotInUse(const std::string& Operation) const {
  if (PagesInUse_) throw Exception("Cannot " + Operation + " while the report is " + PagesInUse_);
}

// Mended: while the engine prints the report's pages, bands and views, the
// report is neither reset nor read over (a script handler that tried it
// freed what the engine went on printing); the caller gets a clear error.
void TfrxReport::Clear() {
  // Refuses while the engine uses the objects, then resets. ResetReport itself has no guard,
  // because the constructor and loading call it.
  CheckObjectsNotInUse("clear " + frxNameOf(this));
  ResetReport();
}

// Frees all pages and objects first, then resets every collection, option and script setting to
// its default.
void TfrxReport::ResetReport() {
  TfrxComponent::Clear();
  DataSets_->Clear();
  Variables_->Clear();
  Styles_->Clear();
  EngineOptions_->Clear();
  PreviewOptions_->Clear();
  PrintOptions_->Clear();
  ReportOptions_->Clear();
  SetDataSet(nullptr);
  SetDataSetName("");
  DotMatrixReport = false;
  ScriptLanguage = "PascalScript";
  // The default script is an empty main block.
  ScriptText_->SetText("begin\r\n\r\nend.");
  SysVariables_->Clear();
  // Reloads the system variable names in their fixed order, which GetVarValue's case numbers
  // depend on.
  for (const char* name : kSysVariableNames) SysVariables_->Add(name);
  OnRunDialogs.clear();
  OnStartReport.clear();
  OnStopReport.clear();
}

void TfrxReport::ShowErrors() {
  // How the errors are shown, or thrown, is decided by EngineOptions' NewSilentMode.
  ShowErrorText(EngineOptions_->NewSilentMode, frxResources()->Lookup("clErrors") + "\r\n" + Errors_->Text());
}

// Reads a definition while keeping the host's settings: engine and preview options, IniFile, the
// preview, the progress flags, StoreInDFM and the accepted password.
void TfrxReport::LoadFromStream(TStream& Stream) {
  CheckObjectsNotInUse("load " + frxNameOf(this));
  Errors_->Clear();
  // What belongs to the host, not to the definition, survives the read.
  TfrxEngineOptions engineOptions;
  engineOptions.Assign(EngineOptions_.get());
  TfrxPreviewOptions previewOptions;
  previewOptions.Assign(PreviewOptions_.get());
  const std::string iniFile = IniFile;
  TfrxCustomPreview* preview = Preview_;
  const bool oldStyleProgress = OldStyleProgress, showProgress = ShowProgress, storeInDFM = StoreInDFM;
  const std::string acceptedPassword = ReportOptions_->AcceptedPassword;
  bool whole = false;
  {
    // The restore keeps four values from the file rather than the host: ConvertNulls and
    // DoublePass from the engine options, and the outline settings from the preview options.
    // Everything else goes back to the host's. For example, a file with ConvertNulls on turns it
    // on even though the host had it off.
    ScopeExit putBack([&] {
      engineOptions.ConvertNulls = EngineOptions_->ConvertNulls;
      engineOptions.DoublePass = EngineOptions_->DoublePass;
      EngineOptions_->Assign(&engineOptions);
      previewOptions.OutlineVisible = PreviewOptions_->OutlineVisible;
      previewOptions.OutlineWidth = PreviewOptions_->OutlineWidth;
      previewOptions.OutlineExpand = PreviewOptions_->OutlineExpand;
      PreviewOptions_->Assign(&previewOptions);
      IniFile = iniFile;
      if (Preview_ != preview) SetPreview(preview);
      OldStyleProgress = oldStyleProgress;
      ShowProgress = showProgress;
      StoreInDFM = storeInDFM;
    });
    whole = ReadFromStream(Stream);
    // Mended: a definition cut off inside its elements is not taken as
    // complete; the report is left reset instead of half read.
    if (!whole) {
      Errors_->Add("Invalid file format");
      ResetReport();
    }
  }
  // Undoes the -10 shift SaveToStream applied, giving back the stored password.
  ReportOptions_->Password = ShiftCharacterCodes(ReportOptions_->Password, 10);
  // A password this report saved or was given before is not asked again.
  ReportOptions_->AcceptedPassword = acceptedPassword;
  // Reloads after preparing and preparing threads never ask for the password.
  const bool askPassword = !Reloading_ && !EngineOptions_->PreparingThread;
  // An info-only definition, or a rejected password, leaves the report reset. When the read was
  // cut off, the report is already reset and its error is shown here.
  if (whole && (ReportOptions_->InfoOnly || (askPassword && !ReportOptions_->CheckPassword())))
    ResetReport();
  else if (Errors_->Count() > 0)
    ShowErrors();
}

void TfrxReport::SaveToStream(TStream& Stream, bool SaveChildren, bool SaveDefaultValues) {
  const std::string password = ReportOptions_->Password;
  // Marks the password as accepted, so reading this definition back into this report does not ask
  // for it again.
  ReportOptions_->AcceptedPassword = password;
  ReportOptions_->Password = ShiftCharacterCodes(password, -10);
  TfrxCustomPreview* preview = Preview_;
  TfrxCustomPreviewForm* previewForm = PreviewForm_;
  // Preview_ is nulled so the published Preview property is not written. The ScopeExit restores
  // the preview, its form and the plain password after the write or an exception.
  Preview_ = nullptr;
  ScopeExit putBack([&] {
    Preview_ = preview;
    PreviewForm_ = previewForm;
    ReportOptions_->Password = password;
  });
  TfrxComponent::SaveToStream(Stream, SaveChildren, SaveDefaultValues);
}

// Resets the report and forgets the file name before looking at the file. A missing file returns
// false, leaving an empty report.
bool TfrxReport::LoadFromFile(const std::string& AFileName, bool ExceptionIfNotFound) {
  CheckObjectsNotInUse("load " + frxNameOf(this));
  ResetReport();
  FileName_.clear();
  const bool exists = FileExists(AFileName);
  // With ExceptionIfNotFound the stream is opened even when the file is missing, so the open's own
  // failure reaches the caller. FileName_ is set only after a load that returns.
  if (exists || ExceptionIfNotFound) {
    TFileStream stream(AFileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
    FileName_ = AFileName;
  }
  return exists;
}

// Saves children but skips default values.
void TfrxReport::SaveToFile(const std::string& AFileName) {
  TFileStream stream(AFileName, fmCreate);
  SaveToStream(stream, true, false);
}

// Matches the alias against each dataset's UserName, ignoring case. Items whose dataset is gone
// are skipped.
TfrxDataSet* TfrxReport::GetDataset(const std::string& Alias) const {
  for (Integer i = 0; i < DataSets_->Count(); ++i) {
    TfrxDataSet* ds = DataSets_->Items(i)->DataSet();
    if (ds && AnsiSameText(ds->UserName(), Alias)) return ds;
  }
  return nullptr;
}

// With StoreInDFM off, a form stream gets no pages or objects of the report.
void TfrxReport::GetChildren(TGetChildProc Proc, TComponent* Root) {
  if (StoreInDFM) TfrxComponent::GetChildren(Proc, Root);
}

// ---------------------------------------------------------------------------
// Expressions

bool TfrxReport::GetVarValue(const std::string& Name, Variant& Value) {
  // The lookup order is dataset field, system variable, host handler, report variable, then script
  // name. The first match wins, so a variable named Page is shadowed by the system one.
  Value = Null();

  // A dataset field: alias."field". Mended: only a text that is exactly
  // that (one quoted name closing it) is a field; anything more is an
  // expression for the script.
  const std::string trimmed = Trim(Name);
  const size_t mark = trimmed.find(".\"");
  // For example, 'Customers."Name"' gives mark 9, alias "Customers" and field "Name". The length
  // test needs at least a dot, an opening quote and a closing quote.
  if (mark != std::string::npos && trimmed.size() >= mark + 3 && trimmed.back() == '"') {
    const std::string field = trimmed.substr(mark + 2, trimmed.size() - mark - 3);
    // A field holding a quote means the text only ends like a field. For example, 'A."x" + B."y"'
    // gives a field containing quotes, so it is left to the script.
    TfrxDataSet* ds = field.find('"') == std::string::npos ? GetDataset(trimmed.substr(0, mark)) : nullptr;
    if (ds && !field.empty()) {
      Value = ds->Value(field);
      // With ConvertNulls, a Null numeric field becomes 0, a string field "", and a boolean false.
      // Other field types stay Null.
      if (EngineOptions_->ConvertNulls && VarIsNull(Value)) {
        switch (ds->FieldType(field)) {
          case fftNumeric:
            Value = 0;
            break;
          case fftString:
            Value = std::string();
            break;
          case fftBoolean:
            Value = false;
            break;
        }
      }
      return true;
    }
  }

  for (Integer i = 0; i < SysVariables_->Count(); ++i) {
    if (!AnsiSameText(SysVariables_->Strings(i), Name)) continue;
    const Integer firstPage = PreviewPages_ ? PreviewPages_->FirstPage : 0;
    const Integer curPage = PreviewPages_ ? PreviewPages_->CurPage : 0;
    const Integer totalPages = Engine_ ? Engine_->TotalPages : 0;
    // For example, FirstPage 2, CurPage 4 and TotalPages 10 give Page 3, Page# 5, TotalPages 8 and
    // TotalPages# 10. Without preview pages or an engine these counts are 0.
    switch (i) {
      case 0:
        Value = VarFromDateTime(Engine_ ? Engine_->StartDate : 0);
        break;
      case 1:
        Value = VarFromDateTime(Engine_ ? Engine_->StartTime : 0);
        break;
      case 2:
        Value = curPage - firstPage + 1;
        break;
      case 3:
        Value = curPage + 1;
        break;
      case 4:
        Value = totalPages - firstPage;
        break;
      case 5:
        Value = totalPages;
        break;
      case 6:
        Value = Engine_ ? Engine_->CurLine : 0;
        break;
      case 7:
        Value = Engine_ ? Engine_->CurLineThrough : 0;
        break;
      default:
        break;
    }
    return true;
  }

  if (OnGetValue) {
    Variant hostValue;
    OnGetValue(Name, hostValue);
    // The host answers by leaving anything but Empty. A Null answer counts as handled.
    if (!VarIsEmpty(hostValue)) {
      Value = hostValue;
      return true;
    }
  }

  const Integer index = Variables_->IndexOf(Name);
  if (index >= 0) {
    Value = Variables_->Items(index)->Value;
    // Only single-line strings are evaluated as expressions. Multi-line strings and non-string
    // values are returned as stored.
    if (VarIsStr(Value)) {
      const std::string text = VarToStr(Value);
      if (text.find("\r\n") == std::string::npos) {
        // Mended: a blank expression is Null, and a variable met again
        // while its own value is being worked out is an error, not an
        // endless descent.
        if (Trim(text).empty()) {
          Value = Null();
          return true;
        }
        // Names are upper-cased, so A and a are the same link. For example, A holding "B" and B
        // holding "A": reading A pushes A, Calc("B") reaches GetVarValue("B") and pushes B, then
        // Calc("A") finds A in the chain and throws.
        const std::string key = AnsiUpperCase(Name);
        if (std::find(VariableChain_.begin(), VariableChain_.end(), key) != VariableChain_.end())
          throw Exception(Format("The report variable \"%s\" refers to itself", {Name}));
        VariableChain_.push_back(key);
        ScopeExit pop([this] { VariableChain_.pop_back(); });
        Value = Calc(text);
      }
    }
    return true;
  }

  // Last comes a name the compiled script declares, such as its own global variables.
  if (TfsCustomVariable* item = Script()->LookupLocalName(Name)) {
    Value = item->GetValue();
    return true;
  }
  return false;
}

Variant TfrxReport::Calc(const std::string& Expr, TfsScript* AScript) {
  // Script() runs even when AScript is given, so the host modules are loaded either way.
  TfsScript* own = Script();
  if (!AScript) AScript = own;
  Variant value;
  // Plain names and fields resolve through GetVarValue without running the script.
  if (GetVarValue(Expr, value)) return value;
  std::string error;
  ExpressionCache_->Calc(Expr, error, value, AScript);
  if (error.empty()) return value;
  // The failing expression is logged with CurObject's name when one is set, and also thrown.
  if (!CurObject.empty()) error = CurObject + ": " + error;
  Errors_->Add(error);
  throw Exception(error);
}

void TfrxReport::SetScriptValue(const Variant& Value) {
  // Does nothing before SetUpScript has declared the script's Value variable.
  if (ScriptValue_) ScriptValue_->SetValue(Value);
}

Variant TfrxReport::CallGetSet(const std::string& MethodName, Variant& Params) {
  // Get and Set share this callback. Element 0 of Params is the name, and for Set element 1 is the
  // value, which creates the variable if it is new.
  const std::string name = VarToStr(VarArrayGet(Params, {0}));
  if (MethodName == "SET") {
    Variables_->SetVariables(name, VarArrayGet(Params, {1}));
    return Null();
  }
  Variant value;
  if (GetVarValue(name, value)) return value;
  const size_t paren = name.find('(');
  // An aggregate call given as a name is computed. For example, 'Sum (x)' gives the function
  // "SUM".
  if (paren != std::string::npos) {
    const std::string function = UpperCase(Trim(name.substr(0, paren)));
    if (function == "SUM" || function == "MIN" || function == "MAX" || function == "AVG" || function == "COUNT")
      return Calc(name);
  }
  // Unknown names are logged but return Null, so the script goes on.
  Errors_->Add(frxResources()->Lookup("clUnknownVar") + " " + name);
  return Null();
}

Variant TfrxReport::CallMacro(const std::string& MethodName, TfsMethodHelper* Caller) {
  // The arguments arrive as source texts, evaluated here in the routine
  // the script is running, so that its local names are seen.
  TfsScript* context = Script_->RunningLocalScript ? Script_->RunningLocalScript : Script_.get();
  auto argument = [Caller](Integer Index) { return VarToStr(Caller->ParamValueAt(Index)); };
  if (MethodName == "IIF") {
    // IIF evaluates its condition, then only the branch it picks.
    return EqualsTrue(Calc(argument(0), context)) ? Calc(argument(1), context) : Calc(argument(2), context);
  }
  const bool count = MethodName == "COUNT";
  // COUNT takes band and flags as its first two arguments. The other aggregates take them second
  // and third, after the expression.
  const Integer first = count ? 0 : 1;
  const std::string bandText = Trim(argument(first));
  const std::string flagsText = Trim(argument(first + 1));
  // An empty argument means 0. A band value of 0 means no band, and a value that is not a band
  // object becomes nullptr too.
  const Variant band = bandText.empty() ? Variant(0) : Calc(bandText, context);
  const Variant flags = flagsText.empty() ? Variant(0) : Calc(flagsText, context);
  auto* bandObject = VarIsNumeric(band) && band.AsInt64() == 0 ? nullptr : dynamic_cast<TfrxBand*>(VarToObject(band));
  if (!Engine_) return Null();
  // The expression goes to the engine as source text, not as a value. Band and flags are evaluated
  // even when no engine exists, and the result is then Null.
  return Engine_->GetAggregateValue(MethodName, count ? std::string() : argument(0), bandObject,
                                    VarIsNumeric(flags) ? flags.AsInteger() : 0);
}

// Builds the script for a run. It clears old cached expressions and this report's earlier
// declarations, declares every object, the report, engine and outline, Get, Set and the aggregate
// macros, then compiles ScriptText.
bool TfrxReport::SetUpScript() {
  Script_->LoadHostModules();  // before the report's own names, as Script() gives them
  ExpressionCache_->Clear();
  ExpressionCache_->ScriptLanguage = ScriptLanguage;
  if (Engine_) Engine_->NotifyList()->Clear();

  // Only names this report declared before are removed. The ScopeExit hands DeclaredBy back to the
  // script even if declaring throws.
  Script_->RemoveItemsOfOwner(fsDeclarerOf(this));
  Script_->DeclaredBy = fsDeclarerOf(this);
  Script_->IsMainProgram = true;
  ScopeExit unmark([this] { Script_->DeclaredBy = fsDeclaredByScript; });

  for (TfrxComponent* c : AllObjects()) {
    // Clears the designing flag, so move and size restrictions stop applying during the run.
    c->SetDesigning(false);
    if (auto* picture = dynamic_cast<TfrxPictureView*>(c)) picture->PictureChanged = false;
    Script_->DeclareObject(c->Name(), c);
  }
  Script_->DeclareObject("Report", this);
  Script_->DeclareObject("Engine", Engine_.get());
  Script_->DeclareObject("Outline", PreviewPages_ ? PreviewPages_->Outline() : nullptr);
  Script_->DeclareVariable("Value", "Variant", Null());
  auto getSet = [this](TObject*, TClass, const std::string& MethodName, Variant& Params) {
    return CallGetSet(MethodName, Params);
  };
  Script_->DeclareFunction("function Get(Name: String): Variant", getSet);
  Script_->DeclareFunction("procedure Set(Name: String; Value: Variant)", getSet);
  auto macro = [this](TObject*, TClass, const std::string& MethodName, TfsMethodHelper* Caller) {
    return CallMacro(MethodName, Caller);
  };
  Script_->DeclareModuleFunction("macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant", macro);
  for (const char* name : {"SUM", "AVG", "MIN", "MAX"})
    Script_->DeclareModuleFunction(
        std::string("macrofunction ") + name + "(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
        macro);
  Script_->DeclareModuleFunction("macrofunction COUNT(Band: Variant = 0; Flags: Integer = 0): Variant", macro);
  // Looked up after the declaration above, so SetScriptValue has a target from here on.
  ScriptValue_ = Script_->LookupLocalName("Value");

  Script_->SetLines(ScriptText_.get());
  Script_->SyntaxType = ScriptLanguage;
  const bool compiled = Script_->CompileSource();
  // A compile failure is listed with its position and text, and the run does not start.
  if (!compiled)
    Errors_->Add(Format(frxResources()->Lookup("clScrError"), {Script_->ErrorPosition, Script_->ErrorText}));
  return compiled;
}

// ---------------------------------------------------------------------------
// Preparing, showing and printing

bool TfrxReport::PrepareReportPages(bool ClearLastReport) {
  // Mended: a report is not prepared again inside its own preparing (from
  // a script handler) or while its preview's handler uses the pages: that
  // would free the pages, the script and the objects in use.
  CheckPagesNotInUse("prepare " + frxNameOf(this));
  // Refuses nested preparing, then keeps the pages marked with kBeingPrepared until this call
  // returns.
  auto pagesInUse = UsePages(kBeingPrepared);
  if (ClearLastReport && PreviewPages_) PreviewPages_->Clear();
  Errors_->Clear();
  SetTerminated(false);
  bool result = false;
  bool prepared = false;

  // Every dataset item whose dataset is missing is listed as an error, and the run is skipped.
  for (Integer i = 0; i < DataSets_->Count(); ++i) {
    TfrxDataSetItem* item = DataSets_->Items(i);
    if (!item->DataSet()) Errors_->Add(Format(frxResources()->Lookup("clDSNotExist"), {item->DataSetName()}));
  }

  if (Errors_->Count() == 0) {
    std::unique_ptr<TMemoryStream> definition;
    TfrxVariables variables;
    // With ReloadAfterPreparing, the definition and variables are saved before the run, so that
    // whatever the script changed is undone afterwards. Preparing threads skip this.
    if (EngineOptions_->ReloadAfterPreparing && !EngineOptions_->PreparingThread) {
      definition = std::make_unique<TMemoryStream>();
      SaveToStream(*definition, true, false);
      // Mended: the variables come back as they were, values and kinds,
      // not as the texts a report file holds.
      variables.Assign(Variables_.get());
    }
    try {
      OnBeginDoc(this);
      if (SetUpScript()) {
        if (Script_->MainBlock && Script_->MainBlock->ItemCount() > 0) Script_->RunMainBlock();
        if (!Engine_) throw Exception("The report has no engine to prepare it");
        // The objects are marked as in use and counted in runningReports only while the engine
        // runs, and both marks end even if RunEngine throws.
        auto objectsInUse = UseObjects(kBeingPrepared);
        ++runningReports;
        ScopeExit stopped([] { --runningReports; });
        if (Engine_->RunEngine()) {
          prepared = true;
          OnEndDoc(this);
          result = true;
        }
      }
    } catch (const Exception& e) {
      // Only Exception types are caught and listed. Other throws leave the call.
      Errors_->Add(e.Message);
    }
    if (definition) {
      // LoadFromStream clears Errors_, so the run's errors are saved as text and put back after
      // the reload. Reloading_ keeps the password from being asked.
      const std::string errors = Errors_->Text();
      Reloading_ = true;
      ScopeExit reloaded([this] { Reloading_ = false; });
      definition->SetPosition(0);
      LoadFromStream(*definition);
      Variables_->Assign(&variables);
      Errors_->SetText(errors);
    }
  }

  // Any listed error makes the result false, even after a successful engine run.
  if (Errors_->Count() > 0) result = false;
  const bool reThrow = EngineOptions_->NewSilentMode == simReThrow;
  if (Errors_->Count() > 0 && !reThrow) ShowErrors();
  // Mended: a preview window the report opened and that shows nothing
  // prepared is closed in every failed case, once the errors were shown
  // (before they are raised); its close handlers run here, in the normal
  // path, not in a clean-up step.
  if (!prepared && PreviewForm_) PreviewForm_->Close();
  // In rethrow mode the errors reach ShowErrors only after the preview form is closed.
  if (Errors_->Count() > 0 && reThrow) ShowErrors();
  return result;
}

void TfrxReport::ShowReport(bool ClearLastReport) {
  CheckPagesNotInUse("show " + frxNameOf(this));
  if (ClearLastReport && PreviewPages_) PreviewPages_->Clear();
  // In the new style the preview opens at once, and the timer's tick prepares the pages while it
  // shows. In the old style the preview opens only after preparing succeeds.
  if (!OldStyleProgress) {
    Timer_->SetEnabled(true);
    OpenPreview();
  } else if (PrepareReportPages(false)) {
    OpenPreview();
  }
}

void TfrxReport::TimerTick(TObject*) {
  // Pages in use (a handler of the preview runs a modal box) are prepared
  // on a later tick.
  if (PagesInUse_) return;
  // The timer is stopped first, so preparing runs once per ShowReport.
  Timer_->SetEnabled(false);
  PrepareReportPages(false);
}

void TfrxReport::OpenPreview() {
  // An attached preview is only re-initialised. Otherwise the factory's form is created and shown.
  PreviewForm_ = nullptr;
  if (Preview_) {
    Preview_->Report = this;
    Preview_->PreviewPages = PreviewPages_.get();
    Preview_->Init();
    return;
  }
  TfrxReportFactories& make = frxReportFactories();
  if (!make.PreviewForm) throw Exception("No preview window is available");
  TfrxCustomPreviewForm* form = make.PreviewForm(this);
  // SetPreview clears PreviewForm_, so the form is recorded afterwards.
  SetPreview(form->PreviewControl());
  PreviewForm_ = form;
  form->FreeNotification(this);
  form->Init();
  if (PreviewOptions_->Maximized) form->SetPosition(poDesigned);
  if (PreviewOptions_->Modal) {
    // The modal form is freed, and the timer stopped, when the modal loop ends or throws. The
    // first tick fires inside that loop.
    ScopeExit freeForm([this, form] {
      // A preview closed before its first tick prepares nothing later.
      Timer_->SetEnabled(false);
      form->Free();
    });
    frxShowModal(form);
  } else {
    // A non-modal form frees itself on close. The free notification then clears PreviewForm_
    // through Notification.
    form->OnClose = TCloseEvent(this, &TfrxReport::PreviewFormClose);
    form->Show();
  }
}

void TfrxReport::PreviewFormClose(TObject*, TCloseAction& Action) { Action = caFree; }

bool TfrxReport::PrintPrepared() {
  // Mended: with nothing prepared there is nothing to print: no print
  // dialog, and the caller learns it.
  if (!PreviewPages_ || PreviewPages_->PageCount() == 0) {
    ShowErrorText(EngineOptions_->NewSilentMode, frxResources()->Lookup("clNoPages"));
    return false;
  }
  return PreviewPages_->PrintPages();
}

void TfrxReport::SelectPrinterFromOptions() {
  // An empty or unknown printer name leaves the current printer selected.
  if (PrintOptions_->Printer.empty()) return;
  const Integer index = frxPrinterList()->IndexOf(PrintOptions_->Printer);
  if (index >= 0) frxPrinterList()->SetPrinterIndex(index);
}

std::unique_ptr<TCustomIniFile> TfrxReport::OpenSettingsStore() {
  // A name beginning with "\Software\" is used as a registry path. Any other name is used as an
  // ini file path.
  if (IniFile.rfind("\\Software\\", 0) == 0) return std::make_unique<TRegistryIniFile>(IniFile);
  return std::make_unique<TIniFile>(IniFile);
}

// ---------------------------------------------------------------------------
// Script handlers and notices

namespace {

bool HandlerRuns(TfrxReport* Report, const std::string& HandlerName, bool Always) {
  // An empty handler name never runs. Other handlers run only while the engine runs, unless Always
  // is set.
  return !HandlerName.empty() && (Always || (Report->Engine() && Report->Engine()->Running));
}

}  // namespace

void TfrxReport::RunScriptHandler(TObject* Object, const std::string& HandlerName, bool Always) {
  if (HandlerRuns(this, HandlerName, Always)) Script_->CallRoutine(HandlerName, VarArrayOf({VarFromObject(Object)}));
}

void TfrxReport::RunScriptHandlerByRef(const std::string& HandlerName, Variant& Params, bool Always) {
  if (HandlerRuns(this, HandlerName, Always)) Script_->CallRoutineByRef(HandlerName, Params);
}

void TfrxReport::NotifyBeforePrint(TfrxReportComponent* Object) {
  // The host's event comes first, then the object's script handler.
  OnBeforePrint(Object);
  RunScriptHandler(Object, Object->OnBeforePrint);
}

void TfrxReport::NotifyAfterPrint(TfrxReportComponent* Object) {
  OnAfterPrint(Object);
  RunScriptHandler(Object, Object->OnAfterPrint);
}

void TfrxReport::NotifyPreviewClick(TfrxView* Object, TMouseButton Button, TShiftState Shift, bool& Modified) {
  // The handler gets the object, button, shift and Modified as one array. Element 3 is read back
  // only when a handler is named, and the host's OnClickObject sees the result.
  Variant params = VarArrayOf({VarFromObject(Object), Variant(static_cast<Integer>(Button)),
                               Variant(static_cast<Integer>(Shift.Bits())), Variant(Modified)});
  RunScriptHandlerByRef(Object->OnPreviewClick, params, true);
  if (!Object->OnPreviewClick.empty()) Modified = EqualsTrue(VarArrayGet(params, {3}));
  OnClickObject(Object, Button, Shift, Modified);
}

bool TfrxReport::ProgressWindowWanted(TfrxProgressType ProgressType) const {
  // Running progress gets a window only in the old style. The new style shows running progress in
  // the preview instead.
  return (OldStyleProgress || ProgressType != ptRunning) && ShowProgress;
}

void TfrxReport::ShowProgressText(const std::string& Text) {
  if (EngineOptions_->PreparingThread) return;
  if (OldStyleProgress && Engine_ && Engine_->Running && ShowProgress && Progress_) Progress_->SetMessage(Text);
  if (PreviewForm_) PreviewForm_->SetStatusText(Text);
  Application->ProcessMessages();
}

void TfrxReport::NotifyProgressStart(TfrxProgressType ProgressType) {
  if (EngineOptions_->PreparingThread) return;
  OnProgressStart(this, ProgressType, 0);
  if (ProgressWindowWanted(ProgressType)) {
    // The old window is destroyed before a new one is made.
    Progress_.reset();
    Progress_ = std::make_unique<TfrxProgress>(nullptr);
    Progress_->Execute(0, "", false, true);
  }
  if (Preview_ && ProgressType == ptRunning) Preview_->BeginPreparing();
  Application->ProcessMessages();
}

void TfrxReport::NotifyProgress(TfrxProgressType ProgressType, Integer Progress) {
  if (EngineOptions_->PreparingThread) return;
  OnProgress(this, ProgressType, Progress);
  if (ProgressWindowWanted(ProgressType) && Progress_) {
    const char* key = "prRunning";
    // The first of two passes shows its own message. The preview is told of page Progress - 1, so
    // a Progress of 1 gives 0.
    if (ProgressType == ptRunning && Engine_ && !Engine_->FinalPass) key = "prRunningFirst";
    if (ProgressType == ptExporting) key = "prExporting";
    if (ProgressType == ptPrinting) key = "prPrinting";
    Progress_->SetMessage(Format(frxResources()->Lookup(key), {Progress}));
    // Cancelling in the window terminates the report, which also stops the script.
    if (Progress_->Cancelled()) SetTerminated(true);
  }
  if (Preview_ && ProgressType == ptRunning) Preview_->PagePrepared(Progress - 1);
  Application->ProcessMessages();
}

void TfrxReport::NotifyProgressStop(TfrxProgressType ProgressType) {
  if (EngineOptions_->PreparingThread) return;
  // Mended: the progress window goes and the preview learns the end even
  // when the host's handler raises; what it raised is listed in the errors.
  RunListingError([&] { OnProgressStop(this, ProgressType, 0); }, Errors_.get());
  if (ProgressWindowWanted(ProgressType)) Progress_.reset();
  if (Preview_ && ProgressType == ptRunning) Preview_->EndPreparing();
  Application->ProcessMessages();
}

void TfrxReport::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A dataset that goes away leaves the report's list.
  for (Integer i = DataSets_->Count() - 1; i >= 0; --i)
    if (DataSets_->Items(i)->DataSet() == AComponent) DataSets_->Delete(i);
  EnabledDataSets_->DataSetRemoved(AComponent);
  DataSetRemoved(AComponent);
  if (AComponent == Preview_) {
    // Losing the preview also forgets its form.
    Preview_ = nullptr;
    PreviewForm_ = nullptr;
  }
  if (AComponent == PreviewForm_) PreviewForm_ = nullptr;
}

std::string TfrxReport::DisplayTitle() { return frxResources()->Lookup("obReport"); }

namespace {

// In a form stream a standard collection; in a report file a list of lists,
// each holding one item's attribute text.
void DefineCollection(TFiler* Filer, const std::string& Name, TfrxReport* Report, TCollection* Collection) {
  // A form stream holds a standard collection. A report file holds one list per item, each holding
  // that item's attribute strings. The read uses the serializer ReadFromStream has set, or its
  // own.
  auto read = [Report, Collection](TReader& Reader) {
    if (Reader.NextValue() == vaCollection) {
      Reader.ReadValue();
      Reader.ReadCollection(Collection);
      for (Integer i = 0; i < Collection->Count(); ++i) UnescapeHighCharacters(Collection->Items(i), 0);
      return;
    }
    Collection->Clear();
    std::unique_ptr<TfrxXMLSerializer> own;
    TfrxXMLSerializer* serializer = Report->CurrentSerializer;
    if (!serializer) {
      own = std::make_unique<TfrxXMLSerializer>();
      serializer = own.get();
    }
    Reader.ReadListBegin();
    while (!Reader.EndOfList()) {
      Reader.ReadListBegin();
      TCollectionItem* item = Collection->Add();
      while (!Reader.EndOfList()) serializer->ReadCollectionItem(Report, item, Reader.ReadString());
      Reader.ReadListEnd();
    }
    Reader.ReadListEnd();
  };
  auto write = [Report, Collection](TWriter& Writer) {
    // When the report is not writing, the standard collection form is written. Otherwise each
    // item's properties are written as one attribute text.
    if (!Report->IsWriting()) return Writer.WriteCollection(Collection);
    TfrxXMLSerializer serializer;
    serializer.Owner = Report;
    Writer.WriteListBegin();
    for (Integer i = 0; i < Collection->Count(); ++i) {
      Writer.WriteListBegin();
      Writer.WriteLongString(serializer.PropertiesToText(Collection->Items(i)));
      Writer.WriteListEnd();
    }
    Writer.WriteListEnd();
  };
  // The property is stored only when the collection has items.
  Filer->DefineProperty(Name, read, write, Collection->Count() > 0);
}

}  // namespace

void TfrxReport::DefineProperties(TFiler* Filer) {
  TfrxComponent::DefineProperties(Filer);
  // The report's datasets, variables and styles are stored under these three names.
  DefineCollection(Filer, "Datasets", this, DataSets_.get());
  DefineCollection(Filer, "Variables", this, Variables_.get());
  DefineCollection(Filer, "Style", this, Styles_.get());
}
