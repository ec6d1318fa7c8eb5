/*
 * Makes graphics host classes (canvas, graphic, picture, metafile, bitmap, font, pen, brush),
 * colour constants and pen, brush and font enumerations usable from scripts, and runs their
 * members. A script's host-module loading calls the module factory that Register adds, which
 * creates a TFunctions whose constructor declares every name in that script's table. When a script
 * calls a declared member, the method helper passes the object, its class and the member's
 * upper-case name to Methods, Getter or Setter. Those functions choose a branch by the class that
 * declared the member and by that name. Method arguments are read by position through the helper.
 */
#include "script/fs_igraphicsrtti.h"

#include "platform/forms/Graphics.h"
#include "platform/forms/Metafile.h"
#include "platform/rtl/ObjectHandles.h"

namespace fs_igraphicsrtti {

VXN_IMPLEMENT_CLASS(TFunctions, TfsRTTIModule)

namespace {

// Checked downcast for the dispatch branches. A null instance also fails the dynamic_cast, so
// calling a canvas or graphic member on nil raises EInvalidCast instead of dereferencing null.
template <typename T>
T* As(TObject* instance) {
  auto* object = dynamic_cast<T*>(instance);
  if (!object) throw EInvalidCast("Invalid class typecast");
  return object;
}

// Creates an instance of a class for a constructor called on the class. A plain factory is
// preferred, then an owner factory given no owner. A class with neither raises an error that names
// it.
TObject* Construct(TClass cls) {
  if (cls->Factory) return cls->Factory();
  if (cls->OwnerFactory) return cls->OwnerFactory(nullptr);
  throw Exception(Format("Cannot create an instance of class %s", {std::string(cls->Name)}));
}

// The branch is chosen by HostClass, the class that declared the member, not by the object's class
// cls. For example, Ellipse called on a TMetafileCanvas reaches the TCanvas branch because the
// helper was declared on TCanvas. The branches are independent ifs. Procedures fall through to the
// final 0, and so does any name that no branch knows.
Variant Methods(TObject* instance, TClass cls, const std::string& name, TfsMethodHelper* c) {
  const TClass declared = c->HostClass;
  // Reads argument n as an Integer. For an indexed property write, index Count() returns the
  // assigned value. So in PIXELS.SET, with the two index parameters p0 and p1, i(2) is the colour
  // being stored.
  auto i = [c](Integer n) { return c->ParamValueAt(n).AsInteger(); };
  // Tested before the generic CREATE below, because the metafile canvas constructor needs its two
  // arguments rather than a plain factory call.
  if (declared == TMetafileCanvas::StaticClass() && name == "CREATE") {
    // The reference device comes as its handle's number; the canvas checks it.
    auto device = reinterpret_cast<win::HDC>(static_cast<intptr_t>(i(1)));
    return VarFromObject(new TMetafileCanvas(VarToObject<TMetafile>(c->ParamValueAt(0)), device));
  }
  // When the helper's target is a class item, CallTarget passes a null instance, so a new object
  // is built. When Create is called on an existing object, that object is returned as it is.
  if (name == "CREATE") return VarFromObject(instance ? instance : Construct(cls));
  if (declared == TCanvas::StaticClass()) {
    auto* canvas = As<TCanvas>(instance);
    if (name == "DRAW") canvas->Draw(i(0), i(1), VarToObject<TGraphic>(c->ParamValueAt(2)));
    if (name == "ELLIPSE") canvas->Ellipse(i(0), i(1), i(2), i(3));
    if (name == "LINETO") canvas->LineTo(i(0), i(1));
    if (name == "MOVETO") canvas->MoveTo(i(0), i(1));
    if (name == "RECTANGLE") canvas->Rectangle(i(0), i(1), i(2), i(3));
    if (name == "ROUNDRECT") canvas->RoundRect(i(0), i(1), i(2), i(3), i(4), i(5));
    // The script signature flattens the rectangle into four integers, so the graphic is argument
    // 4.
    if (name == "STRETCHDRAW")
      canvas->StretchDraw(TRect{i(0), i(1), i(2), i(3)}, VarToObject<TGraphic>(c->ParamValueAt(4)));
    if (name == "TEXTHEIGHT") return canvas->TextHeight(VarToStr(c->ParamValueAt(0)));
    if (name == "TEXTWIDTH") return canvas->TextWidth(VarToStr(c->ParamValueAt(0)));
    if (name == "TEXTOUT") canvas->TextOut(i(0), i(1), VarToStr(c->ParamValueAt(2)));
    // Indexed property access arrives with ".GET" or ".SET" appended to the property's upper-case
    // name by the method helper.
    if (name == "PIXELS.GET") return canvas->Pixels(i(0), i(1));
    if (name == "PIXELS.SET") canvas->SetPixels(i(0), i(1), i(2));
  }
  if (declared == TGraphic::StaticClass()) {
    auto* graphic = As<TGraphic>(instance);
    if (name == "LOADFROMFILE") graphic->LoadFromFile(VarToStr(c->ParamValueAt(0)));
    if (name == "SAVETOFILE") graphic->SaveToFile(VarToStr(c->ParamValueAt(0)));
  }
  if (declared == TPicture::StaticClass()) {
    auto* picture = As<TPicture>(instance);
    if (name == "LOADFROMFILE") picture->LoadFromFile(VarToStr(c->ParamValueAt(0)));
    if (name == "SAVETOFILE") picture->SaveToFile(VarToStr(c->ParamValueAt(0)));
  }
  return 0;
}

// Property helpers pass their declaring class as cls. Width read on a TBitmap therefore matches
// the TGraphic branch, because Width is declared only there. Names that match no branch read as 0.
Variant Getter(TObject* instance, TClass cls, const std::string& name) {
  // Mended: a property of nil raises what a method of nil raises; it read
  // as 0 (False for a Boolean), a value the script could not tell from a real one.
  if (!instance) throw EInvalidCast(SInvalidCast);
  if (cls == TGraphic::StaticClass()) {
    if (name == "HEIGHT") return As<TGraphic>(instance)->Height();
    if (name == "WIDTH") return As<TGraphic>(instance)->Width();
  }
  if (cls == TPicture::StaticClass()) {
    if (name == "HEIGHT") return As<TPicture>(instance)->Height();
    if (name == "WIDTH") return As<TPicture>(instance)->Width();
  }
  // The bitmap's own canvas object is handed to the script, so drawing through it changes that
  // bitmap.
  if (cls == TBitmap::StaticClass() && name == "CANVAS") return VarFromObject(As<TBitmap>(instance)->Canvas());
  return 0;
}

// Only TGraphic declares Height and Width with a setter. The TPicture sizes are declared without
// one, so the property helper treats them as read-only and never calls this function for them.
void Setter(TObject* instance, TClass cls, const std::string& name, const Variant& value) {
  if (!instance) throw Exception("Cannot assign property " + name + " of nil");
  if (cls == TGraphic::StaticClass()) {
    if (name == "HEIGHT") As<TGraphic>(instance)->SetHeight(value.AsInteger());
    if (name == "WIDTH") As<TGraphic>(instance)->SetWidth(value.AsInteger());
  }
}

// Adds the index to 0xFF000000 and reinterprets the sum as a signed Integer. For example,
// System(10) is 0xFF00000A, which becomes -16777206.
Integer System(Integer index) { return static_cast<Integer>(0xFF000000u + static_cast<unsigned>(index)); }

}  // namespace

// Every Declare call on the script returns early when the name is already visible. A constant or
// class that another module declared first therefore keeps that module's definition.
TFunctions::TFunctions(TfsScript* script) : TfsRTTIModule(script) {
  TfsScript& s = *script;
  const std::pair<const char*, Integer> colours[] = {
      {"clBlack", 0},           {"clMaroon", 0x80},        {"clGreen", 0x8000},
      {"clOlive", 0x8080},      {"clNavy", 0x800000},      {"clPurple", 0x800080},
      {"clTeal", 0x808000},     {"clGray", 0x808080},      {"clSilver", 0xC0C0C0},
      {"clRed", 0xFF},          {"clLime", 0xFF00},        {"clYellow", 0xFFFF},
      {"clBlue", 0xFF0000},     {"clFuchsia", 0xFF00FF},   {"clAqua", 0xFFFF00},
      {"clWhite", 0xFFFFFF},    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
      {"clCream", 0xF0FBFF},    {"clMedGray", 0xA4A0A0},
      {"clActiveBorder", System(10)}, {"clActiveCaption", System(2)}, {"clAppWorkSpace", System(12)},
      {"clBackground", System(1)},    {"clBtnFace", System(15)},      {"clBtnHighlight", System(20)},
      {"clBtnShadow", System(16)},    {"clBtnText", System(18)},      {"clCaptionText", System(9)},
      {"clDefault", 0x20000000},      {"clGradientActiveCaption", System(27)},
      {"clGradientInactiveCaption", System(28)}, {"clGrayText", System(17)},
      {"clHighlight", System(13)},    {"clHighlightText", System(14)}, {"clHotLight", System(26)},
      {"clInactiveBorder", System(11)}, {"clInactiveCaption", System(3)},
      {"clInactiveCaptionText", System(19)}, {"clInfoBk", System(24)}, {"clInfoText", System(23)},
      {"clMenu", System(4)},          {"clMenuBar", System(30)},      {"clMenuHighlight", System(29)},
      {"clMenuText", System(7)},      {"clNone", 0x1FFFFFFF},         {"clScrollBar", System(0)},
      {"cl3DDkShadow", System(21)},   {"cl3DLight", System(22)},      {"clWindow", System(5)},
      {"clWindowFrame", System(6)},   {"clWindowText", System(8)},
  };
  for (const auto& [name, value] : colours) s.DeclareConstant(name, "Integer", value);
  // Declared as a set, so the members get the bit values 1, 2, 4 and 8 instead of the ordinals 0
  // to 3.
  s.DeclareSetEnumeration("TFontStyles", "fsBold, fsItalic, fsUnderline, fsStrikeout");
  s.DeclareEnumeration("TFontPitch", "fpDefault, fpVariable, fpFixed");
  s.DeclareEnumeration("TPenStyle", "psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame");
  s.DeclareEnumeration("TPenMode",
                       "pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, "
                       "pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor");
  s.DeclareEnumeration("TBrushStyle",
                       "bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross");

  // Font, pen and brush expose only a parameterless constructor here. Their published properties
  // are picked up later from runtime type information by the class item.
  for (TClass cls : {TFont::StaticClass(), TPen::StaticClass(), TBrush::StaticClass()})
    s.DeclareClass(cls, "TPersistent")->DeclareConstructor("constructor Create", Methods);
  TfsClassVariable* c = s.DeclareClass(TCanvas::StaticClass(), "TPersistent");
  c->DeclareConstructor("constructor Create", Methods);
  for (const char* syntax : {"procedure Draw(X, Y: Integer; Graphic: TGraphic)",
                             "procedure Ellipse(X1, Y1, X2, Y2: Integer)", "procedure LineTo(X, Y: Integer)",
                             "procedure MoveTo(X, Y: Integer)", "procedure Rectangle(X1, Y1, X2, Y2: Integer)",
                             "procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)",
                             "procedure StretchDraw(X1, Y1, X2, Y2: Integer; Graphic: TGraphic)",
                             "function TextHeight(const Text: string): Integer",
                             "procedure TextOut(X, Y: Integer; const Text: string)",
                             "function TextWidth(const Text: string): Integer"})
    c->DeclareMethod(syntax, Methods);
  // Expands to the method "function Pixels(p0: Integer; p1: Integer): TColor", flagged for indexed
  // access. Reads and writes reach Methods as PIXELS.GET and PIXELS.SET.
  c->DeclareIndexedProperty("Pixels", "Integer, Integer", "TColor", Methods);
  c = s.DeclareClass(TGraphic::StaticClass(), "TPersistent");
  c->DeclareConstructor("constructor Create", Methods);
  c->DeclareMethod("procedure LoadFromFile(const Filename: string)", Methods);
  c->DeclareMethod("procedure SaveToFile(const Filename: string)", Methods);
  c->DeclareProperty("Height", "Integer", Getter, Setter);
  c->DeclareProperty("Width", "Integer", Getter, Setter);
  c = s.DeclareClass(TPicture::StaticClass(), "TPersistent");
  c->DeclareMethod("procedure LoadFromFile(const Filename: string)", Methods);
  c->DeclareMethod("procedure SaveToFile(const Filename: string)", Methods);
  c->DeclareProperty("Height", "Integer", Getter);
  c->DeclareProperty("Width", "Integer", Getter);
  // TMetafile gets no members of its own. Member lookup walks to the TGraphic ancestor, so
  // LoadFromFile, Width and the rest resolve there.
  s.DeclareClass(TMetafile::StaticClass(), "TGraphic");
  c = s.DeclareClass(TMetafileCanvas::StaticClass(), "TCanvas");
  // The reference device is declared as an Integer because scripts cannot hold a device handle.
  // Methods converts it back into an HDC.
  c->DeclareConstructor("constructor Create(AMetafile: TMetafile; ReferenceDevice: Integer)", Methods);
  c = s.DeclareClass(TBitmap::StaticClass(), "TGraphic");
  c->DeclareProperty("Canvas", "TCanvas", Getter);
}

// The static flag makes repeated calls add the factory once. The factory itself runs only when a
// script loads its host modules, once for each script.
void Register() {
  static bool done = false;
  if (done) return;
  done = true;
  fsRegisterHostModule([](TfsScript* script) -> TfsRTTIModule* { return new TFunctions(script); });
}

}  // namespace fs_igraphicsrtti
