// Small component classes for the registry, stream and form-file tests: a
// control that nests by parent, a form that is the root and owns them all,
// a non-visual component holding a reference, a font-like sub-object and a
// collection item.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/ComponentStreams.h"
#include "platform/rtl/Components.h"
#include "platform/rtl/NamedInts.h"
#include "platform/rtl/TypInfo.h"

namespace fixtures {

// TTestAnchors and TTestFontStyles below are set types over these enums.
VXN_ENUM(TTestAlign, alNone, alTop, alBottom, alLeft, alRight, alClient)
VXN_ENUM(TTestAnchorKind, akLeft, akTop, akRight, akBottom)
VXN_ENUM(TTestFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TTestAnchors = TSet<TTestAnchorKind>;
using TTestFontStyles = TSet<TTestFontStyle>;

// Every Loaded call, as "Name", in call order.
std::vector<std::string>& LoadedLog();

// Persistent sub-object owned by TTestControl; its initializers match the published defaults,
// except Name, which has no default.
class TTestFont : public TPersistent {
  VXN_DECLARE_CLASS(TTestFont)

 public:
  void Assign(TPersistent* Source) override;

  std::string Name = "Tahoma";
  Integer Size = 8;
  TColor Color = clWindowText;
  TTestFontStyles Style;
  TFontCharset Charset = 1;  // DEFAULT_CHARSET
};

// Item type of the Columns collection; Width and Kind start at their published defaults.
class TTestItem : public TCollectionItem {
  VXN_DECLARE_CLASS(TTestItem)

 public:
  using TCollectionItem::TCollectionItem;
  void Assign(TPersistent* Source) override;
  // Lets a test raise a change for this item alone.
  void Touch() { Changed(false); }

  std::string Caption;
  Integer Width = 50;
  TTestAlign Kind = alNone;
};

// Counts the collection's notices.
class TTestItems : public TOwnedCollection {
  VXN_DECLARE_CLASS(TTestItems)

 public:
  // Passing TTestItem as the item class makes the collection's new items TTestItem objects.
  explicit TTestItems(TPersistent* AOwner) : TOwnedCollection(AOwner, TTestItem::StaticClass()) {}

  std::vector<std::string> Notices;  // "update:<index or all>", "added", "extracting", "deleting"
  bool FailUpdates = false;          // Update raises, as a change handler may

 protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;
};

// Ownership and parenthood are separate: the owner holds the component, while Parent_ and
// Controls_ form the tree that GetChildren walks for the writer.
class TTestControl : public TComponent {
  VXN_DECLARE_CLASS(TTestControl)

 public:
  explicit TTestControl(TComponent* AOwner);
  ~TTestControl() override;

  // Every control reports a parent; TTestForm overrides this to false as the root.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return Parent_; }
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  TTestControl* ParentControl() const { return Parent_; }
  const std::vector<TTestControl*>& Controls() const { return Controls_; }

  TTestFont* GetFont() { return Font_; }
  TStringList* GetLines() { return Lines_; }
  TTestItems* GetColumns() { return Columns_; }
  TComponent* GetBuddy() const { return Buddy_; }
  void SetBuddy(TComponent* Value);

  // One public field per kind of streamed value, read and written through the published
  // properties.
  Integer Left = 0, Top = 0, Width = 0, Height = 0;
  std::string Caption;
  TColor Color = clBtnFace;
  bool Enabled = true;
  TTestAlign Align = alNone;
  TTestAnchors Anchors{akLeft, akTop};
  TCursor Cursor = crDefault;
  TModalResult ModalResult = mrNone;
  double Ratio = 0;
  TDateTime Stamp = 0;
  Int64 Big = 0;
  Currency Price;
  std::u16string Wide;
  Variant Data;
  char Accel = 0;
  std::string Glyph;   // binary data through DefineProperties
  std::string Legacy;  // a value of an older stream, read only

  TNotifyEvent OnClick;
  TDelegate<void(TObject*, Integer)> OnChange;

  // The only colour for which this is false is clFuchsia.
  bool ColorStored() const { return Color != clFuchsia; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;

 private:
  // Neither Parent_ nor Controls_ owns anything; the destructor unlinks both directions.
  TTestControl* Parent_ = nullptr;
  std::vector<TTestControl*> Controls_;
  // Font_, Lines_ and Columns_ are owned and freed in the destructor.
  TTestFont* Font_;
  TStringList* Lines_;
  TTestItems* Columns_;
  // Not owned; Notification sets it to null when the buddy is removed.
  TComponent* Buddy_ = nullptr;
};

class TTestButton : public TTestControl {
  VXN_DECLARE_CLASS(TTestButton)

 public:
  // Width starts at 75 to agree with the redeclared published default.
  explicit TTestButton(TComponent* AOwner) : TTestControl(AOwner) { Width = 75; }
  Integer Default = 0;
};

class TTestForm : public TTestControl {
  VXN_DECLARE_CLASS(TTestForm)

 public:
  using TTestControl::TTestControl;
  // As the root, the form reports no parent and adds its parentless owned components to its
  // children.
  bool HasParent() const override { return false; }
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

  void btnOkClick(TObject* Sender);
  void EditChange(TObject* Sender, Integer Reason);
  // One entry per handler call, as "btnOkClick:<Name>" or "EditChange:<Reason>".
  std::vector<std::string> Calls;
};

class TTestNonVisual : public TComponent {
  VXN_DECLARE_CLASS(TTestNonVisual)

 public:
  using TComponent::TComponent;
  TComponent* GetTarget() const { return Target_; }
  void SetTarget(TComponent* Value);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

 private:
  // Not owned; Notification sets it to null when the target is removed.
  TComponent* Target_ = nullptr;
};

class TTestDataModule : public TComponent {
  VXN_DECLARE_CLASS(TTestDataModule)

 public:
  using TComponent::TComponent;
  // Reports every owned component as a child, regardless of parent.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
};

// Registers the fixture classes by name (once).
void RegisterFixtureClasses();

}  // namespace fixtures
