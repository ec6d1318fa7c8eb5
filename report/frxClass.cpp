#include "report/frxClass.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/forms/CustomForms.h"
#include "platform/rtl/ComponentStreams.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUser.h"
#include "platform/rtl/ObjectHandles.h"
#include "report/frxBands.h"
#include "report/frxDataSet.h"
#include "report/frxDialogForm.h"
#include "report/frxEngineBases.h"
#include "report/frxPages.h"
#include "report/frxReportOptions.h"
#include "report/frxRes.h"
#include "report/frxView.h"
#include "script/fs_iinterpreter.h"
#include "report/frxUtils.h"
#include "report/frxXML.h"
#include "report/frxXMLSerializer.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxComponent, TComponent)
VXN_IMPLEMENT_CLASS(TfrxReportComponent, TfrxComponent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDialogComponent, TfrxReportComponent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDialogControl, TfrxReportComponent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxVariable, TCollectionItem)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxVariables, TCollection)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxReport, TfrxComponent)

VXN_PUBLISH(TfrxReportComponent) { P.Property("Description", &TfrxReportComponent::Description, &TfrxReportComponent::Description); }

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

VXN_PUBLISH(TfrxReport) {
  using C = TfrxReport;
  P.Property("EngineOptions", &C::EngineOptions, &C::SetEngineOptions);
  P.Property("PreviewOptions", &C::PreviewOptions, &C::SetPreviewOptions);
  P.Property("PrintOptions", &C::PrintOptions, &C::SetPrintOptions);
  P.Property("ReportOptions", &C::ReportOptions, &C::SetReportOptions);
}

Byte frxDefaultCharset = 1;

TCriticalSection* frxCS() {
  static TCriticalSection section;
  return &section;
}

namespace {

// Set by CreateForDesign for the constructor it runs.
thread_local bool creatingForDesign = false;

TComponent* ReportOwnerOf(TComponent* AOwner) {
  if (auto* frx = dynamic_cast<TfrxComponent*>(AOwner)) return frx->OwnerReport();
  return AOwner;
}

void InitReportFont(TFont* Font) {
  Font->SetName("Arial");
  Font->SetSize(10);
  Font->SetColor(0);
  Font->SetCharset(frxDefaultCharset);
}

// name="value" as the compact attribute texts write it.
std::string Attr(const char* Name, const std::string& Value) {
  return std::string(" ") + Name + "=\"" + EscapeXMLText(Value) + "\"";
}

std::string BoolText(bool Value) { return Value ? "True" : "False"; }

bool Differs(double A, double B) { return std::fabs(A - B) > 0.0001; }

}  // namespace

// ---------------------------------------------------------------------------
// TfrxComponent

TfrxComponent::TfrxComponent(TComponent* AOwner) : TComponent(ReportOwnerOf(AOwner)), Font_(new TFont) {
  Designing_ = creatingForDesign;
  creatingForDesign = false;
  InitReportFont(Font_.get());
  Font_->OnChange = TNotifyEvent(this, &TfrxComponent::FontChanged);
  if (auto* parent = dynamic_cast<TfrxComponent*>(AOwner)) TfrxComponent::SetParent(parent);
  TfrxComponent::SetParentFont(true);
}

TfrxComponent::~TfrxComponent() {
  TfrxComponent::SetParent(nullptr);
  TfrxComponent::Clear();
  Font_->OnChange = TNotifyEvent();
}

TfrxComponent* TfrxComponent::CreateForDesign(TClass Class, TComponent* AOwner) {
  creatingForDesign = true;
  ScopeExit reset([] { creatingForDesign = false; });
  TComponent* made = CreateComponent(Class, AOwner);
  auto* result = dynamic_cast<TfrxComponent*>(made);
  if (!result) {
    if (made) made->Free();
    throw EClassNotFound(SClassNotFound, {Class->Name});
  }
  return result;
}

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
  if (AParent == Parent_) return;
  if (Parent_) {
    auto& list = Parent_->Objects_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  Parent_ = AParent;
  if (Parent_) {
    Parent_->Objects_.push_back(this);
    SetParentFont(ParentFont_);
  }
}

void TfrxComponent::SetParentComponent(TComponent* Value) {
  if (auto* parent = dynamic_cast<TfrxComponent*>(Value)) SetParent(parent);
}

void TfrxComponent::SetLeft(double Value) {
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

void TfrxComponent::SetBounds(double ALeft, double ATop, double AWidth, double AHeight) {
  SetLeft(ALeft);
  SetTop(ATop);
  SetWidth(AWidth);
  SetHeight(AHeight);
}

double TfrxComponent::AbsLeft() const {
  if (!Parent_ || dynamic_cast<TfrxDialogPage*>(Parent_)) return Left_;
  return Left_ + Parent_->AbsLeft();
}

double TfrxComponent::AbsTop() const {
  if (!Parent_ || dynamic_cast<TfrxDialogPage*>(Parent_)) return Top_;
  return Top_ + Parent_->AbsTop();
}

void TfrxComponent::SetFont(TFont* Value) {
  Font_->Assign(Value);
  ParentFont_ = false;
}

void TfrxComponent::SetParentFont(bool Value) {
  if (Value && Parent_) SetFont(Parent_->Font());
  ParentFont_ = Value;
}

void TfrxComponent::SetVisible(bool Value) { Visible_ = Value; }

void TfrxComponent::FontChanged(TObject*) { FontUpdated(); }

void TfrxComponent::FontUpdated() {
  ParentFont_ = false;
  for (TfrxComponent* child : Objects_)
    if (child->ParentFont()) child->SetParentFont(true);
}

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
  for (TfrxComponent* c = this; c; c = c->Parent_)
    if (auto* page = dynamic_cast<TfrxPage*>(c)) return page;
  return nullptr;
}

TfrxReport* TfrxComponent::OwnerReport() {
  for (TfrxComponent* c = this; c; c = c->Parent_)
    if (auto* report = dynamic_cast<TfrxReport*>(c)) return report;
  return nullptr;
}

TfrxComponent* TfrxComponent::FindObject(const std::string& AName) {
  for (TfrxComponent* c : AllObjects())
    if (SameText(c->Name(), AName)) return c;
  return nullptr;
}

void TfrxComponent::AssignUniqueName() {
  TfrxComponent* scope = OwnerReport();
  if (!scope) scope = Parent_;
  std::set<std::string> taken;
  if (scope) {
    for (TfrxComponent* c : scope->AllObjects())
      if (c != this) taken.insert(LowerCase(c->Name()));
  }
  const std::string base = BaseName();
  for (Integer n = 1;; ++n) {
    std::string name = base + IntToStr(n);
    if (!taken.count(LowerCase(name))) {
      SetName(name);
      return;
    }
  }
}

void TfrxComponent::SetName(const std::string& NewName) {
  if (!NewName.empty() && !SameText(NewName, Name())) {
    if (TfrxReport* report = OwnerReport()) {
      bool taken = false;
      for (TfrxComponent* c : report->AllObjects())
        if (c != this && SameText(c->Name(), NewName)) taken = true;
      if (taken) throw Exception(frxResources()->Lookup("prDupl"));
    }
  }
  TComponent::SetName(NewName);
}

void TfrxComponent::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TfrxComponent*>(Source);
  if (!source) return TComponent::Assign(Source);
  TMemoryStream stream;
  source->SaveToStream(stream, false, true);
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TfrxComponent::CloneFrom(TfrxComponent* Source) {
  TMemoryStream stream;
  Source->SaveToStream(stream, true, false);
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TfrxComponent::LoadFromStream(TStream& Stream) {
  const std::string savedName = Name();
  TComponent::SetName("");
  Clear();
  TfrxReport* report = OwnerReport();
  TfrxXMLSerializer serializer(&Stream);
  if (report) report->CurrentSerializer = &serializer;
  ScopeExit restore([&] {
    if (report) report->CurrentSerializer = nullptr;
    TComponent::SetName(savedName);
  });
  if (report && report->EngineOptions()->LockedLoading) {
    frxCS()->Enter();
    ScopeExit unlock([] { frxCS()->Leave(); });
    serializer.ReadTree(this);
  } else {
    serializer.ReadTree(this);
  }
  if (report) report->Errors()->AddStrings(*serializer.Errors());
}

void TfrxComponent::SaveToStream(TStream& Stream, bool SaveChildren, bool SaveDefaultValues) {
  const std::string savedName = Name();
  TComponent::SetName("");
  ScopeExit restore([&] { TComponent::SetName(savedName); });
  TfrxXMLSerializer serializer(&Stream);
  serializer.Owner = OwnerReport();
  serializer.SaveDefaultValues = SaveDefaultValues;
  serializer.WriteTree(this, SaveChildren);
}

void TfrxComponent::Clear() {
  while (!Objects_.empty()) Objects_.front()->Free();
}

void TfrxComponent::GetChildren(TGetChildProc Proc, TComponent*) {
  for (TfrxComponent* c : Objects_) Proc(c);
}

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

void TfrxComponent::ArrangeByAlign() {
  std::vector<TfrxView*> sorted;
  for (TfrxComponent* c : Objects_)
    if (auto* view = dynamic_cast<TfrxView*>(c)) sorted.push_back(view);
  // Mended: ordered by the number itself, stably, so that negative positions
  // and positions beyond the width of a formatted key keep their order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const TfrxView* a, const TfrxView* b) { return a->Left() < b->Left(); });
  const Integer count = static_cast<Integer>(sorted.size());

  auto place = [&](Integer index, Integer direction) {
    TfrxView* v = sorted[static_cast<size_t>(index)];
    TfrxView* found = nullptr;
    for (Integer i = index - direction; i >= 0 && i < count; i -= direction) {
      TfrxView* q = sorted[static_cast<size_t>(i)];
      if (q->AbsTop() >= v->AbsTop() + v->Height() || v->AbsTop() >= q->AbsTop() + q->Height()) continue;
      if (v->Align == baWidth) {
        if (direction > 0 && q->Left() > v->Left()) continue;
        if (direction < 0 && v->Left() + v->Width() > q->Left() + q->Width()) continue;
      }
      found = q;
      break;
    }
    if (v->Align == baRight)
      v->SetLeft((found ? found->Left() : Width_) - v->Width());
    else if (direction > 0)
      v->SetLeft(found ? found->Left() + found->Width() : 0);
    else
      v->SetWidth((found ? found->Left() : Width_) - v->Left());
  };

  for (Integer i = 0; i < count; ++i) {
    TfrxAlign a = sorted[static_cast<size_t>(i)]->Align;
    if (a == baLeft || a == baWidth) place(i, 1);
  }
  for (Integer i = count - 1; i >= 0; --i) {
    TfrxAlign a = sorted[static_cast<size_t>(i)]->Align;
    if (a == baRight || a == baWidth) place(i, -1);
  }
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
  Saved_[0] = Left();
  Saved_[1] = Top();
  Saved_[2] = Width();
  Saved_[3] = Height();
}

void TfrxReportComponent::RestoreState() { SetBounds(Saved_[0], Saved_[1], Saved_[2], Saved_[3]); }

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

Integer RoundToInt(double Value) { return static_cast<Integer>(std::nearbyint(Value)); }

}  // namespace

TWinControl* frxDialogHostForm() {
  TForm*& form = hostForm();
  if (!form) form = new TForm(nullptr);
  return form;
}

void FreeDialogHostForm() {
  TForm*& form = hostForm();
  if (!form) return;
  while (form->ControlCount() > 0) form->Controls(form->ControlCount() - 1)->SetParent(nullptr);
  form->Free();
  form = nullptr;
}

TfrxDialogControl::TfrxDialogControl(TComponent* AOwner) : TfrxReportComponent(AOwner) {}

TfrxDialogControl::~TfrxDialogControl() {
  if (Control_) Control_->SetParent(nullptr);
}

void TfrxDialogControl::SetControl(TControl* AControl) {
  Control_.reset(AControl);
  if (!Control_) return;
  Control_->SetBounds(RoundToInt(Left()), RoundToInt(Top()), RoundToInt(Width()), RoundToInt(Height()));
  Control_->Font()->Assign(Font());
  Control_->SetParentFont(ParentFont());
  PlaceControl();
}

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

bool TfrxDialogControl::Enabled() const { return Control_ ? Control_->Enabled() : true; }

void TfrxDialogControl::SetEnabled(bool Value) {
  if (Control_) Control_->SetEnabled(Value);
}

void TfrxDialogControl::SetLeft(double Value) {
  TfrxReportComponent::SetLeft(Value);
  if (Control_) Control_->SetLeft(RoundToInt(Left()));
}

void TfrxDialogControl::SetTop(double Value) {
  TfrxReportComponent::SetTop(Value);
  if (Control_) Control_->SetTop(RoundToInt(Top()));
}

void TfrxDialogControl::SetWidth(double Value) {
  TfrxReportComponent::SetWidth(Value);
  if (Control_) Control_->SetWidth(RoundToInt(Width()));
}

void TfrxDialogControl::SetHeight(double Value) {
  TfrxReportComponent::SetHeight(Value);
  if (Control_) Control_->SetHeight(RoundToInt(Height()));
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

void TfrxDialogControl::SetParent(TfrxComponent* AParent) {
  TfrxReportComponent::SetParent(AParent);
  PlaceControl();
}

void TfrxDialogControl::SetName(const std::string& NewName) {
  const std::string oldName = Name();
  TfrxReportComponent::SetName(NewName);
  if (Control_ && Control_->ControlStyle.Contains(csSetCaption) && Control_->GetText() == oldName && !IsLoading())
    Control_->SetText(NewName);
}

void TfrxDialogControl::Render(TCanvas* Canvas, double, double, double, double) {
  if (!Control_) return;
  TBitmap bitmap;
  bitmap.SetSize(RoundToInt(Width()), RoundToInt(Height()));
  TCanvas* bc = bitmap.Canvas();
  bc->Brush()->SetColor(clBtnFace);
  bc->FillRect(TRect{0, 0, RoundToInt(Width()) + 1, RoundToInt(Height()) + 1});
  Canvas->Lock();
  ScopeExit unlock([Canvas] { Canvas->Unlock(); });
  win::HDC dc = bc->Handle();
  if (dynamic_cast<TWinControl*>(Control_.get())) {
    Control_->PaintTo(dc, 0, 0);
  } else {
    Control_->Perform(win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(dc), 0);
    Control_->Perform(win::WM_PAINT, reinterpret_cast<win::WPARAM>(dc), 0);
  }
  Canvas->Draw(RoundToInt(AbsLeft()), RoundToInt(AbsTop()), &bitmap);
}

// ---------------------------------------------------------------------------
// Report variables, styles and the report

TfrxReport::TfrxReport(TComponent* AOwner)
    : TfrxComponent(AOwner),
      Errors_(new TStringList),
      DataSets_(new TfrxReportDataSets(this)),
      Variables_(new TfrxVariables),
      Styles_(new TfrxStyles(this)),
      EngineOptions_(new TfrxEngineOptions),
      PreviewOptions_(new TfrxPreviewOptions),
      PrintOptions_(new TfrxPrintOptions),
      ReportOptions_(new TfrxReportOptions(this)),
      Script_(new TfsScript(nullptr)) {
  Errors_->SetSorted(true);
  Errors_->SetDuplicates(dupIgnore);
}

TfrxReport::~TfrxReport() {
  // The pages go first, while the report is still whole for them.
  Clear();
}

void TfrxReport::SetEngineOptions(TfrxEngineOptions* Value) { EngineOptions_->Assign(Value); }
void TfrxReport::SetPreviewOptions(TfrxPreviewOptions* Value) { PreviewOptions_->Assign(Value); }
void TfrxReport::SetPrintOptions(TfrxPrintOptions* Value) { PrintOptions_->Assign(Value); }
void TfrxReport::SetReportOptions(TfrxReportOptions* Value) { ReportOptions_->Assign(Value); }

void TfrxReport::SetEngine(std::unique_ptr<TfrxCustomEngine> Value) { Engine_ = std::move(Value); }

void TfrxReport::SetTerminated(bool Value) {
  Terminated_ = Value;
  if (Value) Script_->StopRunning();
}

namespace {

bool HandlerRuns(TfrxReport* Report, const std::string& HandlerName, bool Always) {
  return !HandlerName.empty() && (Always || (Report->Engine() && Report->Engine()->Running));
}

}  // namespace

void TfrxReport::RunScriptHandler(TObject* Object, const std::string& HandlerName, bool Always) {
  if (HandlerRuns(this, HandlerName, Always)) Script_->CallRoutine(HandlerName, VarFromObject(Object));
}

void TfrxReport::RunScriptHandlerByRef(const std::string& HandlerName, Variant& Params, bool Always) {
  if (HandlerRuns(this, HandlerName, Always)) Script_->CallRoutineByRef(HandlerName, Params);
}

void TfrxReport::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxComponent::Notification(AComponent, Operation);
  if (Operation == opRemove) DataSets_->DataSetRemoved(AComponent);
}

std::string TfrxReport::DisplayTitle() { return frxResources()->Lookup("obReport"); }

namespace {

// In a form stream a standard collection; in a report file a list of lists,
// each holding one item's attribute text.
void DefineCollection(TFiler* Filer, const std::string& Name, TfrxReport* Report, TCollection* Collection) {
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
  Filer->DefineProperty(Name, read, write, Collection->Count() > 0);
}

}  // namespace

void TfrxReport::DefineProperties(TFiler* Filer) {
  TfrxComponent::DefineProperties(Filer);
  DefineCollection(Filer, "Datasets", this, DataSets_.get());
  DefineCollection(Filer, "Variables", this, Variables_.get());
  DefineCollection(Filer, "Style", this, Styles_.get());
}
