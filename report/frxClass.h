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

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Components.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/Variants.h"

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
class TfrxCustomPreviewPages;
class TfrxCustomPreview;
class TfrxCustomPreviewForm;
class TfrxCustomDatabase;
class TfrxDataSet;
class TfrxDrawText;
class TfrxExpressionCache;
class TfrxProgress;
class TfrxView;
class TfsScript;
class TfsCustomVariable;
class TfsMethodHelper;
class TCustomIniFile;
class TTimer;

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
  void SetDesigning(bool Value) { Designing_ = Value; }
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
  // What FindObject finds for every name, keyed by the name in capitals:
  // one walk serves any number of look-ups.
  std::unordered_map<std::string, TfrxComponent*> ObjectsByName();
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
  // Reads as LoadFromStream does; false when the stream ended inside open
  // elements (what was read is then incomplete).
  bool ReadFromStream(TStream& Stream);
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

  // While a report is prepared, a template object and its copy on a source
  // page of the prepared pages point at each other; the link goes when
  // either goes.
  TfrxComponent* PreparedLink() const { return PreparedLink_; }
  void SetPreparedLink(TfrxComponent* Value);
  // The short name both carry in the prepared pages ("m1", "b3").
  std::string ShortName;
  // A source copy's text that its stored differences are read against.
  std::string StoredText;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TfrxComponent* PreparedLink_ = nullptr;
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

// Asks the host for the value of a name; a value left Unassigned means
// the host has none.
using TfrxGetValueEvent = TDelegate<void(const std::string& VarName, Variant& Value)>;

// A dataset reference and its name as views, data bands and report pages
// hold them: writing the reference takes its UserName, writing the name
// takes the dataset of that name when one is found, reading the name gives
// the referenced dataset's UserName, and a freed dataset leaves the name.
// The holder forwards its free notifications to Removed.
class TfrxDataSetLink {
 public:
  TfrxDataSet* DataSet() const { return DataSet_; }
  void SetDataSet(TfrxComponent* Holder, TfrxDataSet* Value);
  std::string Name() const;
  void SetName(TfrxComponent* Holder, const std::string& Value);
  void Removed(TComponent* AComponent);
  bool IsDataSetStored() const { return DataSet_ != nullptr; }
  bool IsNameStored() const { return DataSet_ == nullptr && !Name_.empty(); }

 private:
  TfrxDataSet* DataSet_ = nullptr;
  std::string Name_;
};

// The DataSet and DataSetName properties of a report object (Self) over its
// TfrxDataSetLink; the object passes its free notifications to DataSetRemoved.
template <typename Self>
class TfrxDataSetBound {
 public:
  TfrxDataSet* DataSet() const { return Link_.DataSet(); }
  void SetDataSet(TfrxDataSet* Value) { Link_.SetDataSet(static_cast<Self*>(this), Value); }
  std::string DataSetName() const { return Link_.Name(); }
  void SetDataSetName(const std::string& Value) { Link_.SetName(static_cast<Self*>(this), Value); }
  bool IsDataSetStored() const { return Link_.IsDataSetStored(); }
  bool IsDataSetNameStored() const { return Link_.IsNameStored(); }

 protected:
  void DataSetRemoved(TComponent* AComponent) { Link_.Removed(AComponent); }

 private:
  TfrxDataSetLink Link_;
};

// A report variable: a name and a value. A text value without a line
// break is an expression evaluated where the variable is used.
class TfrxVariable : public TCollectionItem {
  VXN_DECLARE_CLASS(TfrxVariable)

 public:
  explicit TfrxVariable(TCollection* Collection) : TCollectionItem(Collection) {}
  std::string Name;
  Variant Value = Null();
  void Assign(TPersistent* Source) override;
};

class TfrxVariables : public TCollection {
  VXN_DECLARE_CLASS(TfrxVariables)

 public:
  TfrxVariables() : TCollection(TfrxVariable::StaticClass()) {}
  TfrxVariable* Add() { return static_cast<TfrxVariable*>(TCollection::Add()); }
  TfrxVariable* Items(Integer Index) const { return static_cast<TfrxVariable*>(TCollection::Items(Index)); }
  // The first variable named Name in any letter case; -1 when none.
  Integer IndexOf(const std::string& Name) const;
  // The named variable's value; Null when there is none.
  Variant Variables(const std::string& Name) const;
  // Stores Value in the named variable, appending one when there is none.
  void SetVariables(const std::string& Name, const Variant& Value);
};

VXN_ENUM(TfrxProgressType, ptRunning, ptExporting, ptPrinting)

using TfrxBeforePrintEvent = TDelegate<void(TfrxReportComponent* Sender)>;
using TfrxProgressEvent = TDelegate<void(TfrxReport* Sender, TfrxProgressType ProgressType, Integer Progress)>;
using TfrxClickObjectEvent =
    TDelegate<void(TfrxView* Sender, TMouseButton Button, TShiftState Shift, bool& Modified)>;
using TfrxMouseOverObjectEvent = TDelegate<void(TfrxView* Sender)>;
using TfrxBeforeConnectEvent = TDelegate<void(TfrxCustomDatabase* Sender, bool& Connected)>;
using TfrxManualBuildEvent = TDelegate<void(TfrxPage* Page)>;
using TfrxUserFunctionEvent = TDelegate<Variant(const std::string& MethodName, Variant& Params)>;

// The report: the root of a definition. Its pages are its Objects; its
// dataset list, variables and styles travel as the custom properties
// "Datasets", "Variables" and "Style". It sets up its script, evaluates
// expressions, prepares its pages through its engine into its prepared
// pages, shows them in a preview and prints them.
class TfrxReport : public TfrxComponent, public TfrxDataSetBound<TfrxReport> {
  VXN_DECLARE_CLASS(TfrxReport)

 public:
  explicit TfrxReport(TComponent* AOwner);
  ~TfrxReport() override;

  // Texts collected while loading and preparing (sorted, each once).
  TStringList* Errors() const { return Errors_.get(); }
  TfrxReportDataSets* DataSets() const { return DataSets_.get(); }
  // Made and freed with the report; the report itself does not use it.
  TfrxReportDataSets* EnabledDataSets() const { return EnabledDataSets_.get(); }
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

  // Published.
  std::string Version() const { return "3.20"; }
  void SetVersion(const std::string&) {}
  bool DotMatrixReport = false;
  std::string IniFile = "\\Software\\Report Engine";
  bool OldStyleProgress = false;
  bool ShowProgress = true;
  bool StoreInDFM = true;
  std::string ScriptLanguage = "PascalScript";
  TStrings* ScriptText() const { return ScriptText_.get(); }
  void SetScriptText(TStrings* Value);
  TfrxCustomPreview* Preview() const { return Preview_; }
  // Detaches the old control and gives the new one the report and the
  // prepared pages.
  void SetPreview(TfrxCustomPreview* Value);
  // Script procedures run around preparing.
  std::string OnRunDialogs, OnStartReport, OnStopReport;
  bool IsIniFileStored() const { return IniFile != "\\Software\\Report Engine"; }
  bool IsScriptLanguageStored() const { return ScriptLanguage != "PascalScript"; }

  // Host events.
  TfrxBeforePrintEvent OnAfterPrint, OnBeforePrint;
  TfrxBeforeConnectEvent OnBeforeConnect;
  TNotifyEvent OnBeginDoc, OnEndDoc;
  TfrxClickObjectEvent OnClickObject;
  TfrxGetValueEvent OnGetValue;
  TfrxManualBuildEvent OnManualBuild;
  TfrxMouseOverObjectEvent OnMouseOverObject;
  TNotifyEvent OnPrintReport, OnAfterPrintReport;
  TfrxProgressEvent OnProgressStart, OnProgress, OnProgressStop;
  TfrxUserFunctionEvent OnUserFunction;

  // The report's script, with the host modules its programs and expressions
  // reach (made on first use, so that a report that never runs a script or
  // an expression does without them), and the engine that prepares it (none
  // until one is given).
  TfsScript* Script() const;
  TfrxCustomEngine* Engine() const { return Engine_.get(); }
  void SetEngine(std::unique_ptr<TfrxCustomEngine> Value);
  TfrxCustomPreviewPages* PreviewPages() const { return PreviewPages_.get(); }
  void SetPreviewPages(std::unique_ptr<TfrxCustomPreviewPages> Value);
  TfrxExpressionCache* ExpressionCache() const { return ExpressionCache_.get(); }
  TfrxDrawText* DrawText() const { return DrawText_.get(); }
  // "Date", "Time", "Page", "Page#", "TotalPages", "TotalPages#", "Line",
  // "Line#": their positions select the value.
  TStrings* SysVariables() const { return SysVariables_.get(); }
  // The preview window the report opened and that is still open.
  TfrxCustomPreviewForm* PreviewForm() const { return PreviewForm_; }
  // The progress window while one is shown.
  TfrxProgress* ProgressWindow() const { return Progress_.get(); }
  // The deferred preparing of ShowReport.
  TTimer* Timer() const { return Timer_.get(); }
  // The file of the last LoadFromFile.
  const std::string& FileName() const { return FileName_; }
  // Set while the report reads itself back after preparing.
  bool IsReloading() const { return Reloading_; }

  // What a script or a host may not free or replace while it is in use:
  // while the engine runs, the report's pages, bands and views (the engine
  // goes on printing them); while the report prepares or a script handler
  // of its preview runs, its prepared pages. Each raises "Cannot
  // <Operation> while the report is <what it does>" then.
  void CheckObjectsNotInUse(const std::string& Operation) const;
  void CheckPagesNotInUse(const std::string& Operation) const;
  // Marks the prepared pages, or the report's pages, bands and views, in use
  // by Activity ("answering a click in its preview") until the returned
  // scope ends.
  [[nodiscard]] auto UsePages(const char* Activity) { return SetForScope(PagesInUse_, Activity); }
  [[nodiscard]] auto UseObjects(const char* Activity) { return SetForScope(ObjectsInUse_, Activity); }

  // Set to stop preparing; setting it also stops the running script.
  bool Terminated() const { return Terminated_; }
  void SetTerminated(bool Value);
  // Receives the connection text stored under the report's ConnectionName.
  TDelegate<void(const std::string& ConnectionString)> OnSetConnection;

  // The reset: no pages, datasets, variables or styles, default options
  // and script.
  void Clear() override;
  // Reads a definition, keeping the host's settings; shows the errors met.
  void LoadFromStream(TStream& Stream) override;
  // Writes the definition with the password scrambled and no preview.
  void SaveToStream(TStream& Stream, bool SaveChildren = true, bool SaveDefaultValues = false) override;
  // Resets the report and, when the file exists (or ExceptionIfNotFound,
  // which then fails opening it), reads it. True when the file existed.
  bool LoadFromFile(const std::string& AFileName, bool ExceptionIfNotFound = false);
  void SaveToFile(const std::string& AFileName);

  // The dataset of the dataset list named Alias in any letter case.
  TfrxDataSet* GetDataset(const std::string& Alias) const;
  // Declares the report's objects, variables and functions to its script
  // and compiles ScriptText; false (with a "clScrError" line) when it does
  // not compile.
  bool SetUpScript();
  // Prepares the pages; false when something failed, after showing the
  // errors.
  bool PrepareReportPages(bool ClearLastReport);
  // Opens the preview; the pages are prepared in it (or before it with
  // OldStyleProgress).
  void ShowReport(bool ClearLastReport = true);
  void OpenPreview();
  // Prints the prepared pages; never prepares. False when nothing was
  // printed.
  bool PrintPrepared();
  // Makes the printer PrintOptions names the current one, when listed.
  void SelectPrinterFromOptions();
  // A settings store over IniFile: the registry store for a key beginning
  // with "\Software\", else an ini file.
  std::unique_ptr<TCustomIniFile> OpenSettingsStore();
  // No designer exists here: both return at once.
  void OpenDesigner() {}
  bool OpenDesignerForPreview() { return false; }

  // The value of an expression: a field, system variable, host value,
  // report variable or script variable by name, else a generated script
  // function. Errors go to the error list and are raised.
  Variant Calc(const std::string& Expr, TfsScript* AScript = nullptr);
  // The name look-up of Calc; false when Name is none of those.
  bool GetVarValue(const std::string& Name, Variant& Value);
  // The script variable "Value" takes Value.
  void SetScriptValue(const Variant& Value);

  void NotifyBeforePrint(TfrxReportComponent* Object);
  void NotifyAfterPrint(TfrxReportComponent* Object);
  void NotifyPreviewClick(TfrxView* Object, TMouseButton Button, TShiftState Shift, bool& Modified);
  // Runs the script routine HandlerName with the object (as an object
  // handle) when a name is given and the engine runs, or Always.
  void RunScriptHandler(TObject* Object, const std::string& HandlerName, bool Always = false);
  // The same with the arguments Params, which the routine may change.
  void RunScriptHandlerByRef(const std::string& HandlerName, Variant& Params, bool Always = false);

  void ShowProgressText(const std::string& Text);
  virtual void NotifyProgressStart(TfrxProgressType ProgressType);
  virtual void NotifyProgress(TfrxProgressType ProgressType, Integer Progress);
  virtual void NotifyProgressStop(TfrxProgressType ProgressType);

  // The object the engine handles now; it prefixes error texts.
  std::string CurObject;

  std::string DisplayTitle() override;
  void DefineProperties(TFiler* Filer) override;
  // Without StoreInDFM the pages stay out of the host form's stream.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void ResetReport();
  void ShowErrors();
  void TimerTick(TObject* Sender);
  void PreviewFormClose(TObject* Sender, TCloseAction& Action);
  bool ProgressWindowWanted(TfrxProgressType ProgressType) const;
  // The callbacks of the functions SetUpScript declares.
  Variant CallGetSet(const std::string& MethodName, Variant& Params);
  Variant CallMacro(const std::string& MethodName, TfsMethodHelper* Caller);

  std::unique_ptr<TStringList> Errors_;
  std::unique_ptr<TfrxReportDataSets> DataSets_;
  std::unique_ptr<TfrxReportDataSets> EnabledDataSets_;
  std::unique_ptr<TfrxVariables> Variables_;
  std::unique_ptr<TfrxStyles> Styles_;
  std::unique_ptr<TfrxEngineOptions> EngineOptions_;
  std::unique_ptr<TfrxPreviewOptions> PreviewOptions_;
  std::unique_ptr<TfrxPrintOptions> PrintOptions_;
  std::unique_ptr<TfrxReportOptions> ReportOptions_;
  std::unique_ptr<TfsScript> Script_;
  std::unique_ptr<TfrxExpressionCache> ExpressionCache_;
  std::unique_ptr<TfrxDrawText> DrawText_;
  std::unique_ptr<TStringList> ScriptText_;
  std::unique_ptr<TStringList> SysVariables_;
  std::unique_ptr<TTimer> Timer_;
  std::unique_ptr<TfrxProgress> Progress_;
  std::unique_ptr<TfrxCustomEngine> Engine_;
  std::unique_ptr<TfrxCustomPreviewPages> PreviewPages_;
  TfrxCustomPreview* Preview_ = nullptr;
  TfrxCustomPreviewForm* PreviewForm_ = nullptr;
  TfsCustomVariable* ScriptValue_ = nullptr;
  // The variables being evaluated, in upper case: a name met again is a
  // cycle.
  std::vector<std::string> VariableChain_;
  std::string FileName_;
  bool Reloading_ = false;
  bool Terminated_ = false;
  // What holds the prepared pages, and what holds the report's objects
  // (see CheckPagesNotInUse).
  const char* PagesInUse_ = nullptr;
  const char* ObjectsInUse_ = nullptr;
};

// True while the engine of any report runs: a report dataset may then be
// in use by a report that does not own it.
bool frxAnyReportRunning();
// An object's name for messages: its name, or its class when it has none.
std::string frxNameOf(TfrxComponent* Object);
// Marks a prepared page (one outside the report's definition) in use by
// Activity until the returned scope ends: a click on it is answered.
[[nodiscard]] ScopeExit<std::function<void()>> frxUsePreparedPage(TfrxComponent* Page, const char* Activity);
// Raises "Cannot <Operation> <name> while the report is <what it does>"
// when Object belongs to a report whose objects are in use or to a prepared
// page in use: it may not be freed, cleared, read over, assigned over or
// moved then.
void frxCheckNotInUse(TfrxComponent* Object, const std::string& Operation);
