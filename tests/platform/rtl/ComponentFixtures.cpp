/*
 * Gives the fixture classes their runtime behaviour and their published properties. The
 * VXN_IMPLEMENT lines make each class known to the class system, and the VXN_PUBLISH blocks list
 * the properties, events and handlers that TWriter and TReader work through. A control keeps a
 * parent link and a child list that SetParentComponent keeps in step, and GetChildren hands that
 * list to the writer. Buddy and Target references register free notification, so a destroyed
 * referent is set to null instead of being left in place. Loaded overrides append names to the
 * shared LoadedLog, so tests can check the order in which loading finished.
 */
#include "tests/platform/rtl/ComponentFixtures.h"

#include <algorithm>

namespace fixtures {

// TTestItems alone uses the plain macro; it is only built inside TTestControl's constructor, with
// the control as its owner.
VXN_IMPLEMENT_CREATABLE_CLASS(TTestFont, TPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TTestItem, TCollectionItem)
VXN_IMPLEMENT_CLASS(TTestItems, TOwnedCollection)
VXN_IMPLEMENT_CREATABLE_CLASS(TTestControl, TComponent)
VXN_IMPLEMENT_CREATABLE_CLASS(TTestButton, TTestControl)
VXN_IMPLEMENT_CREATABLE_CLASS(TTestForm, TTestControl)
VXN_IMPLEMENT_CREATABLE_CLASS(TTestNonVisual, TComponent)
VXN_IMPLEMENT_CREATABLE_CLASS(TTestDataModule, TComponent)

VXN_PUBLISH(TTestFont) {
  // Each Default matches the field's initializer in the header (Charset 1, Size 8, Style empty),
  // so a new font and the published defaults agree.
  P.Property("Charset", &TTestFont::Charset).Type(TypeInfoFontCharset()).Default(1);
  P.Property("Color", &TTestFont::Color).Type(TypeInfoColor()).Default(clWindowText);
  P.Property("Name", &TTestFont::Name);
  P.Property("Size", &TTestFont::Size).Default(8);
  P.Property("Style", &TTestFont::Style).Default(0);
}

VXN_PUBLISH(TTestItem) {
  P.Property("Caption", &TTestItem::Caption);
  P.Property("Width", &TTestItem::Width).Default(50);
  P.Property("Kind", &TTestItem::Kind).Default(alNone);
}

VXN_PUBLISH(TTestControl) {
  P.Property("Left", &TTestControl::Left);
  P.Property("Top", &TTestControl::Top);
  P.Property("Width", &TTestControl::Width);
  P.Property("Height", &TTestControl::Height);
  P.Property("Caption", &TTestControl::Caption);
  // Color has both a default and a Stored predicate, and ColorStored returns false only when Color
  // is clFuchsia.
  P.Property("Color", &TTestControl::Color)
      .Type(TypeInfoColor())
      .Default(clBtnFace)
      .Stored(&TTestControl::ColorStored);
  P.Property("Enabled", &TTestControl::Enabled).Default(true);
  P.Property("Align", &TTestControl::Align).Default(alNone);
  // The default is the bit form of {akLeft, akTop}, the same set the Anchors field starts with.
  P.Property("Anchors", &TTestControl::Anchors).Default(TTestAnchors{akLeft, akTop}.Bits());
  P.Property("Cursor", &TTestControl::Cursor).Type(TypeInfoCursor()).Default(crDefault);
  P.Property("ModalResult", &TTestControl::ModalResult).Type(TypeInfoModalResult()).Default(mrNone);
  P.Property("Ratio", &TTestControl::Ratio);
  P.Property("Stamp", &TTestControl::Stamp).Type(TypeInfoDateTime());
  P.Property("Big", &TTestControl::Big);
  P.Property("Price", &TTestControl::Price);
  P.Property("Wide", &TTestControl::Wide);
  P.Property("Data", &TTestControl::Data);
  P.Property("Accel", &TTestControl::Accel).Default(0);
  // Font, Lines and Columns have a getter and no setter: the control owns these objects for its
  // whole life, and the property exposes the existing instance.
  P.Property("Font", &TTestControl::GetFont, nullptr);
  P.Property("Lines", &TTestControl::GetLines, nullptr);
  P.Property("Columns", &TTestControl::GetColumns, nullptr);
  // Buddy goes through SetBuddy, so every assignment through the property also moves the free
  // notification.
  P.Property("Buddy", &TTestControl::GetBuddy, &TTestControl::SetBuddy);
  P.Event("OnClick", &TTestControl::OnClick);
  P.Event("OnChange", &TTestControl::OnChange);
}

VXN_PUBLISH(TTestButton) {
  P.Property("Default", &TTestButton::Default).Default(0);
  // Only Width's default changes for buttons, to 75, which is what the TTestButton constructor
  // sets.
  P.Redeclare("Width").Default(75);
}

VXN_PUBLISH(TTestForm) {
  // Handlers are published by name, so an event bound to btnOkClick can be written as that name
  // and bound again to the reading form's method.
  P.Handler("btnOkClick", &TTestForm::btnOkClick);
  P.Handler("EditChange", &TTestForm::EditChange);
}

VXN_PUBLISH(TTestNonVisual) {
  P.Property("Target", &TTestNonVisual::GetTarget, &TTestNonVisual::SetTarget);
}

// A function-local static gives one log for all fixtures, created on first use; nothing here
// clears it.
std::vector<std::string>& LoadedLog() {
  static std::vector<std::string> log;
  return log;
}

// Fields are copied only when Source is a TTestFont; any other source goes to the base Assign.
void TTestFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TTestFont*>(Source)) {
    Name = f->Name;
    Size = f->Size;
    Color = f->Color;
    Style = f->Style;
    Charset = f->Charset;
    return;
  }
  TPersistent::Assign(Source);
}

void TTestItem::Assign(TPersistent* Source) {
  if (auto* i = dynamic_cast<TTestItem*>(Source)) {
    Caption = i->Caption;
    Width = i->Width;
    Kind = i->Kind;
    return;
  }
  TCollectionItem::Assign(Source);
}

void TTestItems::Update(TCollectionItem* Item) {
  // The notice is logged before the optional throw, so a failed update still shows in Notices; a
  // null Item stands for the whole collection.
  Notices.push_back(Item ? "update:" + IntToStr(Item->Index()) : "update:all");
  if (FailUpdates) throw Exception("update failed");
}

void TTestItems::Notify(TCollectionItem*, TCollectionNotification Action) {
  // The array is indexed by Action, so its order must follow the enum's first three values.
  static const char* names[] = {"added", "extracting", "deleting"};
  Notices.push_back(names[Action]);
}

// Font_, Lines_ and Columns_ are created here and deleted in the destructor; Columns_ gets this
// control as its owner.
TTestControl::TTestControl(TComponent* AOwner)
    : TComponent(AOwner), Font_(new TTestFont), Lines_(new TStringList), Columns_(new TTestItems(this)) {}

TTestControl::~TTestControl() {
  // Detaching removes this control from its parent's Controls_, and clearing each child's Parent_
  // keeps a child destroyed later from erasing itself from this control's list.
  SetParentComponent(nullptr);
  for (TTestControl* c : Controls_) c->Parent_ = nullptr;
  delete Columns_;
  delete Lines_;
  delete Font_;
}

void TTestControl::SetParentComponent(TComponent* Value) {
  auto* parent = dynamic_cast<TTestControl*>(Value);
  // The early return keeps Controls_ free of duplicates; a Value that is not a TTestControl casts
  // to null and only detaches.
  if (parent == Parent_) return;
  if (Parent_) {
    auto& list = Parent_->Controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  Parent_ = parent;
  if (Parent_) Parent_->Controls_.push_back(this);
}

void TTestControl::GetChildren(TGetChildProc Proc, TComponent*) {
  // Children are reported in the order they were parented.
  for (TTestControl* c : Controls_) Proc(c);
}

void TTestControl::SetBuddy(TComponent* Value) {
  // The old buddy is unregistered before the new one is registered; an unchanged value does
  // neither.
  if (Buddy_ == Value) return;
  if (Buddy_) Buddy_->RemoveFreeNotification(this);
  Buddy_ = Value;
  if (Buddy_) Buddy_->FreeNotification(this);
}

void TTestControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Runs after the base class, and clears Buddy_ only for the removal of that exact component.
  if (Operation == opRemove && AComponent == Buddy_) Buddy_ = nullptr;
}

void TTestControl::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // Glyph is written only when non-empty (the last argument); reading sizes Glyph to the whole
  // stream's Size and fills it with one ReadBuffer, e.g. 3 bytes for the round-trip test's glyph.
  Filer->DefineBinaryProperty(
      "Glyph.Data",
      [this](TStream& s) {
        Glyph.assign(static_cast<size_t>(s.Size()), '\0');
        s.ReadBuffer(Glyph.data(), s.Size());
      },
      [this](TStream& s) { s.WriteBuffer(Glyph.data(), static_cast<Int64>(Glyph.size())); },
      !Glyph.empty());
  // LegacyText has a reader, no writer and a false has-data flag, so it is accepted from a stream
  // but never written.
  Filer->DefineProperty(
      "LegacyText", [this](TReader& r) { Legacy = r.ReadString(); }, nullptr, false);
}

void TTestControl::Loaded() {
  TComponent::Loaded();
  LoadedLog().push_back(Name());
}

void TTestForm::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Parented controls come first, then owned components whose HasParent is false, so a parented
  // control is not reported twice.
  TTestControl::GetChildren(Proc, Root);
  // Components without a parent belong to the form directly.
  for (Integer i = 0; i < ComponentCount(); ++i)
    if (!Components(i)->HasParent()) Proc(Components(i));
}

void TTestForm::btnOkClick(TObject* Sender) {
  auto* c = dynamic_cast<TComponent*>(Sender);
  // The sender's Name is recorded, or "?" when the sender is not a component.
  Calls.push_back("btnOkClick:" + (c ? c->Name() : std::string("?")));
}

void TTestForm::EditChange(TObject*, Integer Reason) { Calls.push_back("EditChange:" + IntToStr(Reason)); }

void TTestNonVisual::SetTarget(TComponent* Value) {
  // Same pattern as SetBuddy; Notification below clears Target_ when the target is removed.
  if (Target_ == Value) return;
  if (Target_) Target_->RemoveFreeNotification(this);
  Target_ = Value;
  if (Target_) Target_->FreeNotification(this);
}

void TTestNonVisual::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == Target_) Target_ = nullptr;
}

void TTestNonVisual::Loaded() {
  TComponent::Loaded();
  LoadedLog().push_back(Name());
}

void TTestDataModule::GetChildren(TGetChildProc Proc, TComponent*) {
  // Every owned component is reported as a child, with no parent check.
  for (Integer i = 0; i < ComponentCount(); ++i) Proc(Components(i));
}

void RegisterFixtureClasses() {
  // Classes are registered by name so a reader can create them from the class names in a stream;
  // TTestFont and TTestItems are not in the list.
  RegisterClasses({TTestControl::StaticClass(), TTestButton::StaticClass(), TTestForm::StaticClass(),
                   TTestNonVisual::StaticClass(), TTestDataModule::StaticClass(),
                   TTestItem::StaticClass()});
}

}  // namespace fixtures
