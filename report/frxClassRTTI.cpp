/*
 * Exposes the report object model to the script interpreter. The TFunctions constructor declares
 * measurement constants, enumerations and sets copied from the host type info, and the report
 * classes with their ancestor names. Each extra member is routed to one of three shared
 * dispatchers: Methods for methods, indexed properties and module functions, and Getter and Setter
 * for plain properties. Each dispatcher picks its branch by the declaring class and the member
 * name. Calls that would change a report object are first passed through frxCheckNotInUse.
 * Register adds the module to the host-module list once and installs the free check, so scripts
 * see these bindings from then on.
 */
#include "report/frxClassRTTI.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ObjectHandles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Utf8.h"
#include "platform/rtl/Variants.h"
#include "report/ReportStartup.h"
#include "report/frxBands.h"
#include "report/frxClass.h"
#include "report/frxDMPClass.h"
#include "report/frxDataSet.h"
#include "report/frxEngine.h"
#include "report/frxEngineBases.h"
#include "report/frxLineView.h"
#include "report/frxMemoView.h"
#include "report/frxPages.h"
#include "report/frxPictureView.h"
#include "report/frxPreviewPages.h"
#include "report/frxReportOptions.h"
#include "report/frxUnicodeUtils.h"
#include "report/frxUtils.h"
#include "report/frxView.h"
#include "script/fs_iclassesrtti.h"
#include "script/fs_idialogsrtti.h"

namespace frxClassRTTI {

VXN_IMPLEMENT_CLASS(TFunctions, TfsRTTIModule)

namespace {

// Argument helpers read the script argument at zero-based index i from the call. Str converts
// through VarToStr, and Wide re-encodes that UTF-8 text as UTF-16 for the wide-string host APIs.
Variant Arg(TfsMethodHelper* c, Integer i) { return c->ParamValueAt(i); }
std::string Str(TfsMethodHelper* c, Integer i) { return VarToStr(Arg(c, i)); }
std::u16string Wide(TfsMethodHelper* c, Integer i) { return Utf8ToUtf16(Str(c, i)); }
Integer Int(TfsMethodHelper* c, Integer i) { return Arg(c, i).AsInteger(); }
double Float(TfsMethodHelper* c, Integer i) { return Arg(c, i).AsDouble(); }

template <typename T>
T* As(TObject* instance) {
  // A failed cast, including a null instance, throws EInvalidCast instead of returning null. Every
  // dispatcher branch can therefore use the result directly.
  auto* object = dynamic_cast<T*>(instance);
  if (!object) throw EInvalidCast(SInvalidCast);
  return object;
}

// The object a script passed where a stream is expected.
TStream& StreamArg(TfsMethodHelper* c, Integer i) {
  // A nil or non-stream argument throws here, so the host stream methods always get a real
  // reference.
  auto* stream = VarToObject<TStream>(Arg(c, i));
  if (!stream) throw EInvalidPointer("Invalid pointer operation");
  return *stream;
}

// The names of a host enumeration, as a declaration lists them.
std::string NamesOf(const TTypeInfo* Type) {
  std::string names;
  // Joins the names with ", ", so {a, b, c} gives "a, b, c". An enumeration with no names gives an
  // empty string.
  for (const std::string& name : Type->EnumNames) names += (names.empty() ? "" : ", ") + name;
  return names;
}

template <typename E>
std::string NamesOf() {
  // The null E pointer only selects the type whose info is looked up. It is never dereferenced.
  return NamesOf(VxnTypeInfoOf(static_cast<E*>(nullptr)));
}

// A report object is not freed, cleared, read over, assigned over or moved
// (frxCheckNotInUse) while its report's engine runs: the engine holds it
// (the band tree, the band it prints and the views it walks), and a view
// moved into the band being printed would go with the band's added objects.
// Nor while a click in the preview is answered: the click goes on with the
// page and the view. Installed as the script's free check. A report dataset
// may serve a report that does not own it, so none is freed while any
// report runs.
void RefuseFreeWhileRunning(TObject* Object) {
  auto* component = dynamic_cast<TfrxComponent*>(Object);
  if (!component) return;
  // The general in-use check runs first, so a busy component is refused with its own message
  // before the dataset rule is tried.
  frxCheckNotInUse(component, "free");
  if (dynamic_cast<TfrxDataSet*>(component) && frxAnyReportRunning())
    throw Exception("Cannot free " + frxNameOf(component) + " while a report is being prepared");
}

TfrxPreviewPages* PagesOf(TfrxCustomEngine* Engine) {
  // Anchor calls need the prepared pages. An engine without them, or with pages of another kind,
  // throws instead of handing on null.
  auto* pages = dynamic_cast<TfrxPreviewPages*>(Engine->PreviewPages);
  if (!pages) throw Exception("The engine has no prepared pages");
  return pages;
}

// One callback serves every method, indexed property and module function declared below. It
// branches on c->HostClass, the class that declared the member, and on the upper-case member name.
// Indexed properties arrive as NAME.GET or NAME.SET, with the index as argument 0 and the new
// value as argument 1. The tests are not chained, so a void call runs and then falls through to
// the final return 0. That is also what any unmatched name yields.
Variant Methods(TObject* instance, TClass, const std::string& name, TfsMethodHelper* c) {
  const TClass declared = c->HostClass;
  if (declared == TWideStrings::StaticClass()) {
    auto* list = As<TWideStrings>(instance);
    // Strings go into the wide list as UTF-16 and come back to the script as UTF-8.
    if (name == "ADD") return list->Add(Wide(c, 0));
    if (name == "ADDOBJECT") return list->AddObject(Wide(c, 0), VarToObject(Arg(c, 1)));
    if (name == "CLEAR") list->Clear();
    if (name == "DELETE") list->Delete(Int(c, 0));
    if (name == "INDEXOF") return list->IndexOf(Wide(c, 0));
    if (name == "INSERT") list->Insert(Int(c, 0), Wide(c, 1));
    if (name == "LOADFROMFILE") list->LoadFromFile(Str(c, 0));
    if (name == "LOADFROMSTREAM") list->LoadFromStream(StreamArg(c, 0));
    if (name == "SAVETOFILE") list->SaveToFile(Str(c, 0));
    if (name == "SAVETOSTREAM") list->SaveToStream(StreamArg(c, 0));
    if (name == "OBJECTS.GET") return VarFromObject(list->Objects(Int(c, 0)));
    if (name == "OBJECTS.SET") list->SetObjects(Int(c, 0), VarToObject(Arg(c, 1)));
    // Strings is the default indexed property, so a script's list[i] reads and writes through
    // these two branches.
    if (name == "STRINGS.GET") return Utf16ToUtf8(list->Strings(Int(c, 0)));
    if (name == "STRINGS.SET") list->SetStrings(Int(c, 0), Wide(c, 1));
  }
  if (declared == TfrxDataSet::StaticClass()) {
    auto* set = As<TfrxDataSet>(instance);
    if (name == "OPEN") set->Open();
    if (name == "CLOSE") set->Close();
    if (name == "FIRST") set->First();
    if (name == "NEXT") set->Next();
    if (name == "PRIOR") set->Prior();
    if (name == "EOF") return set->Eof();
    if (name == "FIELDSCOUNT") return set->FieldsCount();
    if (name == "RECORDCOUNT") return set->RecordCount();
    if (name == "HASFIELD") return set->HasField(Str(c, 0));
    if (name == "ISBLOBFIELD") return set->IsBlobField(Str(c, 0));
    if (name == "GETFIELDLIST") set->GetFieldList(VarToObject<TStrings>(Arg(c, 0)));
    // The dataset's indexed properties take the field name as their index, in argument 0.
    if (name == "DISPLAYTEXT.GET") return Utf16ToUtf8(set->DisplayText(Str(c, 0)));
    if (name == "DISPLAYWIDTH.GET") return set->DisplayWidth(Str(c, 0));
    // The enum is returned as an Integer. Because TfrxFieldType is declared from the host's own
    // names, its ordinal means the same host value.
    if (name == "FIELDTYPE.GET") return static_cast<Integer>(set->FieldType(Str(c, 0)));
    if (name == "VALUE.GET") return set->Value(Str(c, 0));
  }
  if (declared == TfrxComponent::StaticClass()) {
    auto* component = As<TfrxComponent>(instance);
    if (name == "ASSIGN") {
      // Assign, Clear and LoadFromStream change the component, so each is refused while the
      // component is in use. FindObject and SaveToStream only read it and are not checked.
      frxCheckNotInUse(component, "assign to");
      component->Assign(VarToObject<TPersistent>(Arg(c, 0)));
    }
    if (name == "CLEAR") {
      frxCheckNotInUse(component, "clear");
      component->Clear();
    }
    if (name == "FINDOBJECT") return VarFromObject(component->FindObject(Str(c, 0)));
    if (name == "LOADFROMSTREAM") {
      frxCheckNotInUse(component, "load");
      component->LoadFromStream(StreamArg(c, 0));
    }
    if (name == "SAVETOSTREAM") component->SaveToStream(StreamArg(c, 0), Arg(c, 1).AsBoolean());
    if (name == "SETBOUNDS") component->SetBounds(Float(c, 0), Float(c, 1), Float(c, 2), Float(c, 3));
  }
  if (declared == TfrxDialogControl::StaticClass() && name == "SETFOCUS") {
    // The call does nothing when the wrapped control is not a windowed control.
    if (auto* control = dynamic_cast<TWinControl*>(As<TfrxDialogControl>(instance)->Control())) control->SetFocus();
  }
  if (declared == TfrxStretcheable::StaticClass() && name == "CALCHEIGHT")
    return As<TfrxStretcheable>(instance)->CalcHeight();
  if (declared == TfrxCustomMemoView::StaticClass() && name == "CALCWIDTH")
    return As<TfrxCustomMemoView>(instance)->CalcWidth();
  if (declared == TfrxPictureView::StaticClass() && name == "LOADFROMFILE")
    As<TfrxPictureView>(instance)->LoadFromFile(Str(c, 0));
  if (declared == TfrxDialogPage::StaticClass() && name == "SHOWMODAL")
    return static_cast<Integer>(As<TfrxDialogPage>(instance)->ShowModal());
  if (declared == TfrxVariables::StaticClass()) {
    auto* variables = As<TfrxVariables>(instance);
    // Variables is the default indexed property, so report.Variables['x'] routes here with the
    // name in argument 0.
    if (name == "VARIABLES.GET") return variables->Variables(Str(c, 0));
    if (name == "VARIABLES.SET") variables->SetVariables(Str(c, 0), Arg(c, 1));
  }
  if (declared == TfrxReport::StaticClass()) {
    auto* report = As<TfrxReport>(instance);
    if (name == "CALC") return report->Calc(Str(c, 0));
    if (name == "GETDATASET") return VarFromObject(report->GetDataset(Str(c, 0)));
    if (name == "LOADFROMFILE") return report->LoadFromFile(Str(c, 0), false);
    if (name == "SAVETOFILE") report->SaveToFile(Str(c, 0));
    if (name == "SHOWREPORT") report->ShowReport(true);
  }
  if (declared == TfrxCustomEngine::StaticClass()) {
    auto* engine = As<TfrxCustomEngine>(instance);
    // Both anchor calls go through PagesOf, so they throw when the engine has no prepared pages.
    if (name == "ADDANCHOR") PagesOf(engine)->AddAnchor(Str(c, 0));
    if (name == "GETANCHORPAGE") return PagesOf(engine)->GetAnchorPage(Str(c, 0));
    if (name == "NEWPAGE") engine->NewPage();
    if (name == "NEWCOLUMN") engine->NewColumn();
    if (name == "FREESPACE") return engine->FreeSpace();
    if (name == "SHOWBAND") {
      auto* band = VarToObject<TfrxBand>(Arg(c, 0));
      // A nil band is refused before the engine sees it.
      if (!band) throw EInvalidPointer("Invalid pointer operation");
      engine->ShowBand(band);
    }
    if (name == "STOPREPORT") engine->StopReport();
  }
  if (declared == TfrxCustomOutline::StaticClass()) {
    auto* outline = As<TfrxCustomOutline>(instance);
    if (name == "ADDITEM") {
      TfrxCustomEngine* engine = outline->Engine();
      // The outline item is placed at the engine's current Y, rounded by RoundToDevice. An outline
      // with no engine records 0.
      outline->AddItem(Str(c, 0), engine ? RoundToDevice(engine->CurY) : 0);
    }
    if (name == "LEVELROOT") outline->LevelRoot();
    if (name == "LEVELUP") outline->LevelUp();
  }
  // The date functions are module functions with no instance. A single DecodeDate serves all
  // three, and the name picks the day, month or year part. IIF and the aggregates also reach
  // Methods with no instance; they match no branch and yield 0.
  if (!instance && (name == "DAYOF" || name == "MONTHOF" || name == "YEAROF")) {
    Word year = 0, month = 0, day = 0;
    DecodeDate(VarToDateTime(Arg(c, 0)), year, month, day);
    return static_cast<Integer>(name == "DAYOF" ? day : name == "MONTHOF" ? month : year);
  }
  return 0;
}

Variant Getter(TFunctions* module, TObject* instance, TClass cls, const std::string& name) {
  // Properties are dispatched on cls, the declaring class, after a nil instance is rejected. Names
  // not matched here read as 0.
  if (!instance) throw EInvalidCast(SInvalidCast);
  if (cls == TWideStrings::StaticClass()) {
    if (name == "COUNT") return As<TWideStrings>(instance)->Count();
    if (name == "TEXT") return Utf16ToUtf8(As<TWideStrings>(instance)->Text());
  }
  if (cls == TfrxDataSet::StaticClass() && name == "RECNO") return As<TfrxDataSet>(instance)->RecNo;
  if (cls == TfrxComponent::StaticClass()) {
    auto* component = As<TfrxComponent>(instance);
    // The list comes from the module and not from a temporary, so it outlives this call. A later
    // read of the same component and flag refills that same list.
    if (name == "OBJECTS") return VarFromObject(module->ObjectList(component, false));
    if (name == "ALLOBJECTS") return VarFromObject(module->ObjectList(component, true));
    if (name == "PARENT") return VarFromObject(component->Parent());
    if (name == "PAGE") return VarFromObject(component->Page());
    if (name == "ABSLEFT") return component->AbsLeft();
    if (name == "ABSTOP") return component->AbsTop();
  }
  if (cls == TfrxView::StaticClass() && name == "TAGSTR") return As<TfrxView>(instance)->TagStr;
  if (cls == TfrxCustomMemoView::StaticClass()) {
    auto* memo = As<TfrxCustomMemoView>(instance);
    if (name == "TEXT") return Utf16ToUtf8(memo->Text());
    if (name == "LINES") return VarFromObject(memo->Memo());
    if (name == "VALUE") return memo->Value;
  }
  if (cls == TfrxBand::StaticClass() && name == "OVERFLOW") return As<TfrxBand>(instance)->Overflow;
  if (cls == TfrxDialogPage::StaticClass() && name == "MODALRESULT")
    return static_cast<Integer>(As<TfrxDialogPage>(instance)->ModalResult());
  if (cls == TfrxReport::StaticClass()) {
    if (name == "TERMINATED") return As<TfrxReport>(instance)->Terminated();
    if (name == "VARIABLES") return VarFromObject(As<TfrxReport>(instance)->Variables());
  }
  return 0;
}

void Setter(TObject* instance, TClass cls, const std::string& name, const Variant& value) {
  // A nil instance is refused with a message that names the property.
  if (!instance) throw Exception("Cannot assign property " + name + " of nil");
  if (cls == TWideStrings::StaticClass() && name == "TEXT") {
    const std::string text = VarToStr(value);
    // The check runs before SetText, so the list is unchanged if it throws.
    fsCheckListItems(text, false);
    As<TWideStrings>(instance)->SetText(Utf8ToUtf16(text));
  }
  if (cls == TfrxComponent::StaticClass() && name == "PARENT") {
    auto* component = As<TfrxComponent>(instance);
    // Reparenting is refused while the component is in use. See the rule above
    // RefuseFreeWhileRunning.
    frxCheckNotInUse(component, "move");
    component->SetParent(VarToObject<TfrxComponent>(value));
  }
  if (cls == TfrxView::StaticClass() && name == "TAGSTR") As<TfrxView>(instance)->TagStr = VarToStr(value);
  if (cls == TfrxCustomMemoView::StaticClass()) {
    auto* memo = As<TfrxCustomMemoView>(instance);
    if (name == "TEXT") memo->SetText(Utf8ToUtf16(VarToStr(value)));
    if (name == "LINES") {
      // A nil source is refused. The memo keeps its own list and copies the source into it through
      // Assign.
      auto* source = VarToObject<TPersistent>(value);
      if (!source) throw EInvalidPointer("Invalid pointer operation");
      memo->Memo()->Assign(source);
    }
  }
  if (cls == TfrxDialogPage::StaticClass() && name == "MODALRESULT")
    As<TfrxDialogPage>(instance)->SetModalResult(value.AsInteger());
  if (cls == TfrxReport::StaticClass() && name == "TERMINATED")
    As<TfrxReport>(instance)->SetTerminated(value.AsBoolean());
}

// Declares classes that add nothing to their published properties.
void DeclarePlain(TfsScript& s, std::initializer_list<TClass> Classes, const char* Ancestor) {
  // Every class in the list gets the same ancestor name and no extra members.
  for (TClass cls : Classes) s.DeclareClass(cls, Ancestor);
}

}  // namespace

TFunctions::~TFunctions() = default;

TList* TFunctions::ObjectList(TfrxComponent* Component, bool All) {
  // The map keeps one list per component and flag, created on first use. The list is cleared and
  // refilled on each call, so it shows the children as they are now.
  std::unique_ptr<TList>& list = Lists_[{Component, All}];
  if (!list) list = std::make_unique<TList>();
  list->Clear();
  for (TfrxComponent* c : All ? Component->AllObjects() : Component->Objects()) list->Add(c);
  return list.get();
}

TFunctions::TFunctions(TfsScript* script) : TfsRTTIModule(script) {
  TfsScript& s = *script;
  // Only the getter needs the module, to reach ObjectList. Methods and Setter are free functions
  // and are passed directly.
  auto getter = [this](TObject* instance, TClass cls, const std::string& name) {
    return Getter(this, instance, cls, name);
  };

  // fr1in is 96 and fr1cm is 37.7953, which is 96 / 2.54, so both are in pixels at 96 per inch.
  // The 01 constants are a tenth of each.
  s.DeclareConstant("fr01cm", "Extended", 3.7795);
  s.DeclareConstant("fr1cm", "Extended", 37.7953);
  s.DeclareConstant("fr01in", "Extended", 9.6);
  s.DeclareConstant("fr1in", "Extended", 96.0);
  s.DeclareConstant("fr1CharX", "Extended", 9.6);
  s.DeclareConstant("fr1CharY", "Extended", 17.0);
  s.DeclareConstant("clTransparent", "Integer", static_cast<Integer>(clTransparent));
  s.DeclareConstant("crHand", "Integer", crHand);
  s.DeclareConstant("crZoom", "Integer", crZoom);
  s.DeclareConstant("crFormat", "Integer", crFormat);

  // The names and values are the host types' own, so that a script's value
  // always means the same host value.
  s.DeclareEnumeration("TfrxStretchMode", NamesOf<TfrxStretchMode>());
  s.DeclareEnumeration("TfrxShiftMode", NamesOf<TfrxShiftMode>());
  s.DeclareEnumeration("TfrxDuplexMode", NamesOf<TfrxDuplexMode>());
  s.DeclareEnumeration("TfrxAlign", NamesOf<TfrxAlign>());
  s.DeclareEnumeration("TfrxFrameStyle", NamesOf<TfrxFrameStyle>());
  s.DeclareSetEnumeration("TfrxFrameTypes", NamesOf<TfrxFrameType>());
  s.DeclareEnumeration("TfrxHAlign", NamesOf<TfrxHAlign>());
  s.DeclareEnumeration("TfrxVAlign", NamesOf<TfrxVAlign>());
  s.DeclareSetEnumeration("TfrxRestrictions", NamesOf<TfrxRestriction>());
  s.DeclareEnumeration("TfrxShapeKind", NamesOf<TfrxShapeKind>());
  s.DeclareSetEnumeration("TfrxPreviewButtons", NamesOf<TfrxPreviewButton>());
  // Scripts may name the outline button pbTree; this system has no refresh
  // button, so pbRefresh adds nothing to a set.
  s.DeclareConstant("pbTree", "TfrxPreviewButtons", static_cast<Integer>(TfrxPreviewButtons{pbOutline}.Bits()));
  s.DeclareConstant("pbRefresh", "TfrxPreviewButtons", 0);
  s.DeclareEnumeration("TfrxZoomMode", NamesOf<TfrxZoomMode>());
  s.DeclareEnumeration("TfrxPrintPages", NamesOf<TfrxPrintPages>());
  s.DeclareSetEnumeration("TfrxDMPFontStyles", NamesOf<TfrxDMPFontStyle>());
  s.DeclareEnumeration("TfrxRangeBegin", NamesOf<TfrxRangeBegin>());
  s.DeclareEnumeration("TfrxRangeEnd", NamesOf<TfrxRangeEnd>());
  s.DeclareEnumeration("TfrxFieldType", NamesOf<TfrxFieldType>());
  s.DeclareEnumeration("TfrxFormatKind", NamesOf<TfrxFormatKind>());

  // c is reused for each class that gains members. Every member declared with Methods ends up in
  // the single dispatcher above.
  TfsClassVariable* c = s.DeclareClass(TWideStrings::StaticClass(), "TPersistent");
  for (const char* syntax : {"function Add(const S: string): Integer",
                             "function AddObject(const S: string; AObject: TObject): Integer", "procedure Clear",
                             "procedure Delete(Index: Integer)", "function IndexOf(const S: string): Integer",
                             "procedure Insert(Index: Integer; const S: string)",
                             "procedure LoadFromFile(const FileName: string)",
                             "procedure LoadFromStream(Stream: TStream)",
                             "procedure SaveToFile(const FileName: string)",
                             "procedure SaveToStream(Stream: TStream)"})
    c->DeclareMethod(syntax, Methods);
  c->DeclareProperty("Count", "Integer", getter);
  // Objects and Strings are indexed by Integer. Strings is the default, so list[i] needs no
  // property name.
  c->DeclareIndexedProperty("Objects", "Integer", "TObject", Methods);
  c->DeclareDefaultIndexedProperty("Strings", "Integer", "string", Methods);
  c->DeclareProperty("Text", "string", getter, Setter);

  c = s.DeclareClass(TfrxDataSet::StaticClass(), "TComponent");
  for (const char* syntax :
       {"procedure Open", "procedure Close", "procedure First", "procedure Next", "procedure Prior",
        "function Eof: Boolean", "function FieldsCount: Integer", "function HasField(const fName: String): Boolean",
        "function IsBlobField(const fName: String): Boolean", "function RecordCount: Integer",
        "procedure GetFieldList(List: TStrings)"})
    c->DeclareMethod(syntax, Methods);
  c->DeclareProperty("RecNo", "Integer", getter);
  c->DeclareIndexedProperty("DisplayText", "String", "String", Methods, true);
  c->DeclareIndexedProperty("DisplayWidth", "String", "Integer", Methods, true);
  c->DeclareIndexedProperty("FieldType", "String", "TfrxFieldType", Methods, true);
  c->DeclareIndexedProperty("Value", "String", "Variant", Methods, true);
  // The user and DB dataset classes inherit everything from TfrxDataSet and declare nothing of
  // their own.
  DeclarePlain(s, {TfrxUserDataSet::StaticClass(), TfrxCustomDBDataSet::StaticClass()}, "TfrxDataSet");

  c = s.DeclareClass(TfrxComponent::StaticClass(), "TComponent");
  for (const char* syntax : {"procedure Assign(Source: TPersistent)", "procedure Clear",
                             "function FindObject(s: String): TfrxComponent",
                             "procedure LoadFromStream(Stream: TStream)",
                             "procedure SaveToStream(Stream: TStream; SaveChildren: Boolean = True)",
                             "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Extended)"})
    c->DeclareMethod(syntax, Methods);
  // Objects and AllObjects are read-only. Their TList comes from ObjectList and is refilled on
  // each read.
  c->DeclareProperty("Objects", "TList", getter);
  c->DeclareProperty("AllObjects", "TList", getter);
  c->DeclareProperty("Parent", "TfrxComponent", getter, Setter);
  c->DeclareProperty("Page", "TfrxPage", getter);
  c->DeclareProperty("AbsLeft", "Extended", getter);
  c->DeclareProperty("AbsTop", "Extended", getter);
  // Declared without members, these link the view, band and page classes below to TfrxComponent by
  // ancestor name.
  s.DeclareClass(TfrxReportComponent::StaticClass(), "TfrxComponent");
  s.DeclareClass(TfrxDialogComponent::StaticClass(), "TfrxReportComponent");
  s.DeclareClass(TfrxDialogControl::StaticClass(), "TfrxReportComponent")
      ->DeclareMethod("procedure SetFocus", Methods);
  s.DeclareClass(TfrxFrame::StaticClass(), "TPersistent");
  s.DeclareClass(TfrxView::StaticClass(), "TfrxReportComponent")->DeclareProperty("TagStr", "String", getter, Setter);
  s.DeclareClass(TfrxShapeView::StaticClass(), "TfrxView");
  s.DeclareClass(TfrxStretcheable::StaticClass(), "TfrxView")
      ->DeclareMethod("function CalcHeight: Extended", Methods);
  DeclarePlain(s, {TfrxHighlight::StaticClass(), TfrxFormat::StaticClass()}, "TPersistent");

  // Memo views inherit CalcHeight from TfrxStretcheable and add CalcWidth and the text properties.
  c = s.DeclareClass(TfrxCustomMemoView::StaticClass(), "TfrxStretcheable");
  c->DeclareMethod("function CalcWidth: Extended", Methods);
  c->DeclareProperty("Text", "String", getter, Setter);
  c->DeclareProperty("Lines", "TWideStrings", getter, Setter);
  c->DeclareProperty("Value", "Variant", getter);
  DeclarePlain(s, {TfrxMemoView::StaticClass(), TfrxSysMemoView::StaticClass(), TfrxDMPMemoView::StaticClass()},
               "TfrxCustomMemoView");
  s.DeclareClass(TfrxCustomLineView::StaticClass(), "TfrxStretcheable");
  DeclarePlain(s, {TfrxLineView::StaticClass(), TfrxDMPLineView::StaticClass()}, "TfrxCustomLineView");
  s.DeclareClass(TfrxDMPCommand::StaticClass(), "TfrxView");
  s.DeclareClass(TfrxPictureView::StaticClass(), "TfrxView")
      ->DeclareMethod("procedure LoadFromFile(filename: String)", Methods);
  s.DeclareClass(TfrxSubreport::StaticClass(), "TfrxView");

  // Overflow is read-only. Every band class below inherits it through TfrxBand or TfrxDataBand.
  s.DeclareClass(TfrxBand::StaticClass(), "TfrxReportComponent")->DeclareProperty("Overflow", "Boolean", getter);
  DeclarePlain(s, {TfrxDataBand::StaticClass(), TfrxHeader::StaticClass(), TfrxFooter::StaticClass()}, "TfrxBand");
  DeclarePlain(s,
               {TfrxMasterData::StaticClass(), TfrxDetailData::StaticClass(), TfrxSubdetailData::StaticClass(),
                TfrxDataBand4::StaticClass(), TfrxDataBand5::StaticClass(), TfrxDataBand6::StaticClass()},
               "TfrxDataBand");
  DeclarePlain(s,
               {TfrxPageHeader::StaticClass(), TfrxPageFooter::StaticClass(), TfrxColumnHeader::StaticClass(),
                TfrxColumnFooter::StaticClass(), TfrxGroupHeader::StaticClass(), TfrxGroupFooter::StaticClass(),
                TfrxReportTitle::StaticClass(), TfrxReportSummary::StaticClass(), TfrxChild::StaticClass(),
                TfrxOverlay::StaticClass()},
               "TfrxBand");

  s.DeclareClass(TfrxPage::StaticClass(), "TfrxComponent");
  s.DeclareClass(TfrxReportPage::StaticClass(), "TfrxPage");
  // ModalResult is readable and writable. ShowModal returns the dialog's result as an Integer.
  c = s.DeclareClass(TfrxDialogPage::StaticClass(), "TfrxPage");
  c->DeclareMethod("function ShowModal: Integer", Methods);
  c->DeclareProperty("ModalResult", "Integer", getter, Setter);
  s.DeclareClass(TfrxDMPPage::StaticClass(), "TfrxReportPage");
  DeclarePlain(s,
               {TfrxEngineOptions::StaticClass(), TfrxPrintOptions::StaticClass(), TfrxPreviewOptions::StaticClass(),
                TfrxReportOptions::StaticClass()},
               "TPersistent");
  s.DeclareClass(TfrxVariable::StaticClass(), "TCollectionItem");
  // Variables is the default indexed property, indexed by the variable's name.
  s.DeclareClass(TfrxVariables::StaticClass(), "TCollection")
      ->DeclareDefaultIndexedProperty("Variables", "String", "Variant", Methods);

  c = s.DeclareClass(TfrxReport::StaticClass(), "TfrxComponent");
  for (const char* syntax : {"function Calc(const Expr: String): Variant",
                             "function GetDataset(const Alias: String): TfrxDataset",
                             "function LoadFromFile(const FileName: String): Boolean",
                             "procedure SaveToFile(const FileName: String)", "procedure ShowReport"})
    c->DeclareMethod(syntax, Methods);
  // Terminated can be read and set. Variables is read-only and returns the report's collection.
  c->DeclareProperty("Terminated", "Boolean", getter, Setter);
  c->DeclareProperty("Variables", "TfrxVariables", getter);

  // The engine methods change the prepared output. The anchor methods need prepared pages; see
  // PagesOf.
  c = s.DeclareClass(TfrxCustomEngine::StaticClass(), "TPersistent");
  for (const char* syntax : {"procedure AddAnchor(const Text: String)", "procedure NewPage", "procedure NewColumn",
                             "procedure ShowBand(Band: TfrxBand)", "procedure StopReport",
                             "function FreeSpace: Extended", "function GetAnchorPage(const Text: String): Integer"})
    c->DeclareMethod(syntax, Methods);
  s.DeclareClass(TfrxEngine::StaticClass(), "TfrxCustomEngine");
  c = s.DeclareClass(TfrxCustomOutline::StaticClass(), "TPersistent");
  for (const char* syntax : {"procedure AddItem(const Text: String)", "procedure LevelRoot", "procedure LevelUp"})
    c->DeclareMethod(syntax, Methods);
  s.DeclareClass(TfrxOutline::StaticClass(), "TfrxCustomOutline");

  // The three date functions are filed under ctDate and dispatched by name in Methods.
  for (const char* syntax : {"function DayOf(Date: TDateTime): Integer", "function MonthOf(Date: TDateTime): Integer",
                             "function YearOf(Date: TDateTime): Integer"})
    s.DeclareModuleFunction(syntax, Methods, "ctDate");
  // Listed for the function catalogue; report scripts call the report's own
  // functions of these names, declared after the modules.
  s.DeclareModuleFunction("function IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant", Methods, "ctOther");
  // SUM, AVG, MIN and MAX share one signature. COUNT has no Expr, so it is declared on its own.
  for (const char* aggregate : {"SUM", "AVG", "MIN", "MAX"})
    s.DeclareModuleFunction(std::string("function ") + aggregate +
                                "(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
                            Methods, "ctAggregate");
  s.DeclareModuleFunction("function COUNT(Band: Variant = 0; Flags: Integer = 0): Variant", Methods, "ctAggregate");
}

void Register() {
  // The static flag turns repeat calls into no-ops, so the module is registered only once.
  static bool done = false;
  if (done) return;
  done = true;
  // Each script gets its own TFunctions, and so its own cache of object lists.
  fsRegisterHostModuleBefore([](TfsScript* script) -> TfsRTTIModule* { return new TFunctions(script); },
                             fs_idialogsrtti::CreateModule);
  // From here on, the script's free check refuses to free a report object or dataset while it is
  // in use.
  fs_iclassesrtti::SetFreeCheck(RefuseFreeWhileRunning);
}

}  // namespace frxClassRTTI
