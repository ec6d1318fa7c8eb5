// The report object tree: TfrxComponent, the base of every object of a report
// definition (the report, its pages, bands, views, report datasets and dialog
// controls), and its refinements for printed objects, non-visual dialog
// objects and wrapped dialog controls. Objects form a tree through Parent and
// Objects; the class library's ownership is used only for lifetime and name
// lookup (every object belongs to the report of the parent it is made under).
//
// Also here, with the members the object tree and the report file serializer
// use: the report object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Components.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SyncObjs.h"

class TfrxReport;
class TfrxPage;
class TfrxXMLSerializer;
class TfrxReportDataSets;
class TfrxStyles;
class TfrxEngineOptions;
class TfrxPreviewOptions;
class TfrxPrintOptions;
class TfrxReportOptions;
class TfrxCustomEngine;
class TfsScript;

VXN_ENUM(TfrxRestriction, rfDontModify, rfDontSize, rfDontMove, rfDontDelete)
using TfrxRestrictions = TSet<TfrxRestriction>;

VXN_ENUM(TfrxAlign, baNone, baLeft, baRight, baCenter, baWidth, baBottom, baClient)

// The character set new report fonts take (1 = DEFAULT_CHARSET).
extern Byte frxDefaultCharset;
// The engine-wide lock around reading report streams under LockedLoading.
TCriticalSection* frxCS();

class TfrxComponent : public TComponent {
  VXN_DECLARE_CLASS(TfrxComponent)

 public:
  // Under a TfrxComponent owner the object belongs to that owner's report and
  // is appended to the owner's Objects; any other owner owns it directly and
  // the object has no parent.
  explicit TfrxComponent(TComponent* AOwner);
  ~TfrxComponent() override;

  // Creates an object of Class (a TfrxComponent descendant) with the design
  // flag set: restrictions then keep it from being moved or sized.
  static TfrxComponent* CreateForDesign(TClass Class, TComponent* AOwner);

  // The direct children, in insertion order.
  const std::vector<TfrxComponent*>& Objects() const { return Objects_; }
  // All descendants, depth first; rebuilt on every call.
  const std::vector<TfrxComponent*>& AllObjects();

  TfrxComponent* Parent() const { return Parent_; }
  virtual void SetParent(TfrxComponent* AParent);

  double Left() const { return Left_; }
  double Top() const { return Top_; }
  double Width() const { return Width_; }
  double Height() const { return Height_; }
  virtual void SetLeft(double Value);
  virtual void SetTop(double Value);
  virtual void SetWidth(double Value);
  virtual void SetHeight(double Value);
  void SetBounds(double ALeft, double ATop, double AWidth, double AHeight);
  // Left (Top) plus the parent's, up to a parent that is a dialog page.
  double AbsLeft() const;
  double AbsTop() const;

  TFont* Font() const { return Font_.get(); }
  // Copies the font; the object then no longer follows its parent's font.
  virtual void SetFont(TFont* Value);
  bool ParentFont() const { return ParentFont_; }
  virtual void SetParentFont(bool Value);
  // The font is written only when it is the object's own.
  bool IsFontStored() const { return !ParentFont_; }
  bool Visible() const { return Visible_; }
  virtual void SetVisible(bool Value);

  TfrxRestrictions Restrictions;
  std::string Description;
  // Set for objects whose compact attribute text does not describe them
  // completely: prepared pages then store their whole attribute text.
  bool FullDescription = false;

  // The class name without its first "Tfrx" and first "View" ("Control"
  // for dialog controls): "Memo" for TfrxMemoView.
  virtual std::string BaseName() const;
  bool IsDesigning() const { return Designing_; }
  // Set while the serializer reads into the object.
  bool IsLoading() const { return Loading_; }
  void SetIsLoading(bool Value) { Loading_ = Value; }
  // Set while the serializer writes the object's properties.
  bool IsWriting() const { return Writing_; }
  void SetIsWriting(bool Value) { Writing_ = Value; }

  // The nearest ancestor (the object itself included) that is a page or the
  // report.
  TfrxPage* Page();
  TfrxReport* OwnerReport();

  // The first of AllObjects named Name (case-insensitive).
  TfrxComponent* FindObject(const std::string& AName);
  // Names the object base name + the smallest free number among its
  // report's objects (its parent's without a report).
  void AssignUniqueName();
  // Refuses a name another object of the report bears ("prDupl").
  void SetName(const std::string& NewName) override;

  // Copies Source's properties (without children) through the serializer.
  void Assign(TPersistent* Source) override;
  // Copies Source with its children.
  void CloneFrom(TfrxComponent* Source);
  // Reads the object (and its subtree) from a report file stream; the
  // object keeps its name. Errors go to the report's error list.
  virtual void LoadFromStream(TStream& Stream);
  // Writes the object without its name.
  virtual void SaveToStream(TStream& Stream, bool SaveChildren = true, bool SaveDefaultValues = false);
  // Frees every child.
  virtual void Clear();

  virtual void FontUpdated();
  virtual void ArrangeByAlign();
  virtual std::string DisplayTitle() { return ClassName(); }
  // The compact attribute text of what differs from Reference (an object
  // of the same class).
  virtual std::string ChangedAttributes(TfrxComponent* Reference);
  // The object's whole attribute text, followed by ChangedAttributes when a
  // reference is given.
  std::string FullAttributes(TfrxComponent* Reference = nullptr);

  // Host form streams list the children as child components, and each
  // object owns (through its report) what is read under it.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  TComponent* GetChildOwner() override { return this; }
  bool HasParent() const override { return Parent_ != nullptr; }
  TComponent* GetParentComponent() const override { return Parent_; }
  void SetParentComponent(TComponent* Value) override;

  // The serializer calls it once every reference of a read is resolved.
  using TComponent::Loaded;

 private:
  void FontChanged(TObject* Sender);

  std::unique_ptr<TFont> Font_;
  std::vector<TfrxComponent*> Objects_;
  std::vector<TfrxComponent*> AllObjects_;
  TfrxComponent* Parent_ = nullptr;
  double Left_ = 0, Top_ = 0, Width_ = 0, Height_ = 0;
  bool ParentFont_ = true;
  bool Visible_ = true;
  bool Designing_ = false;
  bool Loading_ = false;
  bool Writing_ = false;
};

// An object that is printed or takes part in preparing.
class TfrxReportComponent : public TfrxComponent {
  VXN_DECLARE_CLASS(TfrxReportComponent)

 public:
  explicit TfrxReportComponent(TComponent* AOwner) : TfrxComponent(AOwner) {}

  // Script procedures run around the object's printing.
  std::string OnAfterData, OnAfterPrint, OnBeforePrint, OnPreviewClick;

  virtual void Render(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) = 0;
  // Saves the bounds that RestoreState puts back after the object's use.
  virtual void RememberState();
  virtual void FetchData() {}
  virtual void RestoreState();
  virtual std::string ContentText() { return std::string(); }
  // (AbsLeft, AbsTop, AbsLeft + Width, AbsTop + Height).
  struct TBounds {
    double Left, Top, Right, Bottom;
  };
  TBounds AbsoluteBounds() const;

 private:
  double Saved_[4] = {0, 0, 0, 0};
};

// A non-visual object of a dialog page; it starts far outside the page.
class TfrxDialogComponent : public TfrxReportComponent {
  VXN_DECLARE_CLASS(TfrxDialogComponent)

 public:
  explicit TfrxDialogComponent(TComponent* AOwner);
  // An object the component owns, if a descendant makes one.
  std::unique_ptr<TObject> Component;
  void Render(TCanvas*, double, double, double, double) override {}
  // Older report files give the position as the integers "pLeft"/"pTop".
  void DefineProperties(TFiler* Filer) override;
};

// The wrapper of a class-library control on a dialog page. Descendants
// create the control and hand it over with SetControl.
class TfrxDialogControl : public TfrxReportComponent {
  VXN_DECLARE_CLASS(TfrxDialogControl)

 public:
  explicit TfrxDialogControl(TComponent* AOwner);
  ~TfrxDialogControl() override;

  TControl* Control() const { return Control_.get(); }
  Integer GroupIndex = 0;
  bool Enabled() const;
  void SetEnabled(bool Value);

  void SetLeft(double Value) override;
  void SetTop(double Value) override;
  void SetWidth(double Value) override;
  void SetHeight(double Value) override;
  void SetVisible(bool Value) override;
  void SetParentFont(bool Value) override;
  void FontUpdated() override;
  void SetParent(TfrxComponent* AParent) override;
  void SetName(const std::string& NewName) override;
  // Paints the control into a bitmap of its size and draws that at the
  // object's absolute position.
  void Render(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;

 protected:
  // Takes over the control, applies the object's bounds and font to it and
  // places it under the object's parent.
  void SetControl(TControl* AControl);

 private:
  void PlaceControl();

  std::unique_ptr<TControl> Control_;
};

// The hidden form that dialog controls without a dialog page sit on; made on
// first use and kept until FreeDialogHostForm.
TWinControl* frxDialogHostForm();
// Detaches every control still on the host form, then frees the form.
void FreeDialogHostForm();

// A report variable: a name and a value.
class TfrxVariable : public TCollectionItem {
  VXN_DECLARE_CLASS(TfrxVariable)

 public:
  explicit TfrxVariable(TCollection* Collection) : TCollectionItem(Collection) {}
  std::string Name;
  Variant Value = Null();
};

class TfrxVariables : public TCollection {
  VXN_DECLARE_CLASS(TfrxVariables)

 public:
  TfrxVariables() : TCollection(TfrxVariable::StaticClass()) {}
  TfrxVariable* Add() { return static_cast<TfrxVariable*>(TCollection::Add()); }
  TfrxVariable* Items(Integer Index) const { return static_cast<TfrxVariable*>(TCollection::Items(Index)); }
};

// The report: the root of a definition. Its pages are its Objects; its
// dataset list, variables and styles travel as the custom properties
// "Datasets", "Variables" and "Style".
class TfrxReport : public TfrxComponent {
  VXN_DECLARE_CLASS(TfrxReport)

 public:
  explicit TfrxReport(TComponent* AOwner);
  ~TfrxReport() override;

  // Texts collected while loading and preparing (sorted, each once).
  TStringList* Errors() const { return Errors_.get(); }
  TfrxReportDataSets* DataSets() const { return DataSets_.get(); }
  TfrxVariables* Variables() const { return Variables_.get(); }
  TfrxStyles* Styles() const { return Styles_.get(); }
  TfrxEngineOptions* EngineOptions() const { return EngineOptions_.get(); }
  void SetEngineOptions(TfrxEngineOptions* Value);
  TfrxPreviewOptions* PreviewOptions() const { return PreviewOptions_.get(); }
  void SetPreviewOptions(TfrxPreviewOptions* Value);
  TfrxPrintOptions* PrintOptions() const { return PrintOptions_.get(); }
  void SetPrintOptions(TfrxPrintOptions* Value);
  TfrxReportOptions* ReportOptions() const { return ReportOptions_.get(); }
  void SetReportOptions(TfrxReportOptions* Value);
  // The serializer of the load in progress, so that what it reads nested
  // uses it.
  TfrxXMLSerializer* CurrentSerializer = nullptr;

  // The report's script and the engine that prepares it (none until one is
  // given).
  TfsScript* Script() const { return Script_.get(); }
  TfrxCustomEngine* Engine() const { return Engine_.get(); }
  void SetEngine(std::unique_ptr<TfrxCustomEngine> Value);
  // Set to stop preparing; setting it also stops the running script.
  bool Terminated() const { return Terminated_; }
  void SetTerminated(bool Value);
  // Receives the connection text stored under the report's ConnectionName.
  TDelegate<void(const std::string& ConnectionString)> OnSetConnection;

  // Runs the script routine HandlerName with the object (as an object
  // handle) when a name is given and the engine runs, or Always.
  void RunScriptHandler(TObject* Object, const std::string& HandlerName, bool Always = false);
  // The same with the arguments Params, which the routine may change.
  void RunScriptHandlerByRef(const std::string& HandlerName, Variant& Params, bool Always = false);

  // The object the engine handles now; it prefixes error texts.
  std::string CurObject;

  std::string DisplayTitle() override;
  void DefineProperties(TFiler* Filer) override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::unique_ptr<TStringList> Errors_;
  std::unique_ptr<TfrxReportDataSets> DataSets_;
  std::unique_ptr<TfrxVariables> Variables_;
  std::unique_ptr<TfrxStyles> Styles_;
  std::unique_ptr<TfrxEngineOptions> EngineOptions_;
  std::unique_ptr<TfrxPreviewOptions> PreviewOptions_;
  std::unique_ptr<TfrxPrintOptions> PrintOptions_;
  std::unique_ptr<TfrxReportOptions> ReportOptions_;
  std::unique_ptr<TfsScript> Script_;
  std::unique_ptr<TfrxCustomEngine> Engine_;
  bool Terminated_ = false;
};
