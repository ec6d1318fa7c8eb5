/*
 * Binds the common dialogs and the MessageDlg, InputBox and InputQuery functions to scripts. The
 * constructor declares the option sets and enumerations, the dialog classes under TCommonDialog,
 * and the three functions, all routed to one Methods that dispatches on the upper-case name alone.
 * Register lists CreateModule with the host once.
 */
#include "script/fs_idialogsrtti.h"

#include "platform/forms/Dialogs.h"
#include "platform/forms/MessageDialogs.h"
#include "platform/rtl/ObjectHandles.h"

namespace fs_idialogsrtti {

VXN_IMPLEMENT_CLASS(TFunctions, TfsRTTIModule)

namespace {

// The class argument is unused: each name is unique across the module, so the name alone picks the
// branch, and an unknown name returns 0.
Variant Methods(TObject* instance, TClass, const std::string& name, TfsMethodHelper* c) {
  if (name == "EXECUTE") {
    // Execute belongs to TCommonDialog, so any of the dialog classes declared below passes the
    // cast; nil or another object raises.
    auto* dialog = dynamic_cast<TCommonDialog*>(instance);
    if (!dialog) throw EInvalidCast("Invalid class typecast");
    return dialog->Execute();
  }
  if (name == "INPUTBOX")
    return InputBox(VarToStr(c->ParamValueAt(0)), VarToStr(c->ParamValueAt(1)), VarToStr(c->ParamValueAt(2)));
  if (name == "INPUTQUERY") {
    std::string value = VarToStr(c->ParamValueAt(2));
    const bool ok = InputQuery(VarToStr(c->ParamValueAt(0)), VarToStr(c->ParamValueAt(1)), value);
    // Param 2 is the var Value, written back whatever InputQuery returns, so the script's variable
    // holds what the call left in value.
    c->Params(2)->SetValue(value);
    return ok;
  }
  if (name == "MESSAGEDLG") {
    const Integer type = c->ParamValueAt(1).AsInteger();
    // The ordinal must lie within mtWarning..mtCustom before it is cast to TMsgDlgType.
    if (type < mtWarning || type > mtCustom) throw Exception(Format("Invalid dialog type %d", {type}));
    return MessageDlg(VarToStr(c->ParamValueAt(0)), static_cast<TMsgDlgType>(type),
                      TMsgDlgButtons::FromBits(static_cast<uint64_t>(c->ParamValueAt(2).AsInteger()) & 0x7FF),
                      c->ParamValueAt(3).AsInteger());
  }
  return 0;
}

}  // namespace

TFunctions::TFunctions(TfsScript* script) : TfsRTTIModule(script) {
  TfsScript& s = *script;
  s.DeclareSetEnumeration("TOpenOptions",
                          "ofReadOnly, ofOverwritePrompt, ofHideReadOnly,ofNoChangeDir, ofShowHelp, "
                          "ofNoValidate, ofAllowMultiSelect,ofExtensionDifferent, ofPathMustExist, "
                          "ofFileMustExist, ofCreatePrompt,ofShareAware, ofNoReadOnlyReturn, "
                          "ofNoTestFileCreate, ofNoNetworkButton,ofNoLongNames, ofOldStyleDialog, "
                          "ofNoDereferenceLinks, ofEnableIncludeNotify,ofEnableSizing");
  s.DeclareEnumeration("TFileEditStyle", "fsEdit, fsComboBox");
  s.DeclareSetEnumeration("TColorDialogOptions", "cdFullOpen, cdPreventFullOpen, cdShowHelp,cdSolidColor, cdAnyColor");
  s.DeclareSetEnumeration("TFontDialogOptions",
                          "fdAnsiOnly, fdTrueTypeOnly, fdEffects,fdFixedPitchOnly, fdForceFontExist, "
                          "fdNoFaceSel, fdNoOEMFonts,fdNoSimulations, fdNoSizeSel, fdNoStyleSel,  "
                          "fdNoVectorFonts,fdShowHelp, fdWysiwyg, fdLimitSize, fdScalableOnly, fdApplyButton");
  s.DeclareEnumeration("TFontDialogDevice", "fdScreen, fdPrinter, fdBoth");
  s.DeclareEnumeration("TPrintRange", "prAllPages, prSelection, prPageNums");
  s.DeclareSetEnumeration("TPrintDialogOptions",
                          "poPrintToFile, poPageNums, poSelection,poWarning, poHelp, poDisablePrintToFile");
  s.DeclareEnumeration("TMsgDlgType", "mtWarning, mtError, mtInformation, mtConfirmation, mtCustom");
  s.DeclareSetEnumeration("TMsgDlgButtons",
                          "mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, "
                          "mbYesToAll, mbHelp");

  // Only TCommonDialog gets a method; the six concrete dialogs reach Execute through it as their
  // declared parent.
  s.DeclareClass(TCommonDialog::StaticClass(), "TComponent")
      ->DeclareMethod("function Execute: Boolean", Methods);
  for (TClass cls : {TOpenDialog::StaticClass(), TSaveDialog::StaticClass(), TColorDialog::StaticClass(),
                     TFontDialog::StaticClass(), TPrintDialog::StaticClass(),
                     TPrinterSetupDialog::StaticClass()})
    s.DeclareClass(cls, "TCommonDialog");

  s.DeclareModuleFunction(
      "function MessageDlg(Msg: string; DlgType: TMsgDlgType; Buttons: TMsgDlgButtons; HelpCtx: Longint): Integer",
      Methods, "ctOther");
  s.DeclareModuleFunction("function InputBox(ACaption, APrompt, ADefault: string): string", Methods, "ctOther");
  s.DeclareModuleFunction("function InputQuery(ACaption, APrompt: string; var Value: string): Boolean", Methods,
                          "ctOther");
}

TfsRTTIModule* CreateModule(TfsScript* script) { return new TFunctions(script); }

void Register() {
  // Later calls return at once, so CreateModule is listed only once.
  static bool done = false;
  if (done) return;
  done = true;
  fsRegisterHostModule(CreateModule);
}

}  // namespace fs_idialogsrtti
