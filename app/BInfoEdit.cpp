/*
 * Edits one channel of the radio's memory image in a form of fields. LoadChannel decodes the
 * current channel's record into ChannelScratch and fills the fields while Loading is set. The
 * change, exit and click handlers then call StoreChannel, which writes every field back through
 * StoreChannelField inside an ImageChangeScope and lets the main window refresh. Loading is raised
 * whenever the code writes a field itself, as is eTX's Tag for the TX field alone, so only the
 * user's edits are stored. The spin edit picks the channel: a new number becomes
 * ALL->CurrentChannel and the fields reload.
 */
#include "app/BInfoEdit.h"

#include <cmath>
#include <string_view>

#include "app/AllClass.h"
#include "app/FormParts.h"
#include "app/FormTranslation.h"
#include "app/ImageChangeScope.h"
#include "app/Maindb.h"
#include "app/MeMode.h"
#include "app/ToneCatalogue.h"
#include "app/ToneOption.h"
#include "app/UserPrompt.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxComboBox.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/pagecontrol/cxPageControl.h"

namespace {

// eTX.Tag while the window writes the TX text itself: the TX handler waits.
constexpr Integer TxMuted = 1;

// Shows Text as an information prompt under the language's caution title; every frequency message
// of this window goes through here.
void Caution(const std::string& Text) { AskUser(LangTexts->Caution, Text, AskInformation); }

// Pairs with LoadChannel, which checks a box when the decoded flag is false. A checked box
// therefore stores "0" and an unchecked one stores "1".
std::string FlagText(bool Checked) { return Checked ? "0" : "1"; }

}  // namespace

// Publishes each handler under the name the form's stored description uses, so the loader can bind
// events to these methods by name.
VXN_IMPLEMENT_CREATABLE_CLASS(TfBInfoEdit, TForm)
VXN_PUBLISH(TfBInfoEdit) {
  using C = TfBInfoEdit;
  P.Handler("FormShow", &C::FormShow);
  P.Handler("FormClose", &C::FormClose);
  P.Handler("FormDestroy", &C::FormDestroy);
  P.Handler("btnCloseClick", &C::btnCloseClick);
  P.Handler("sexdChange", &C::sexdChange);
  P.Handler("SpinEditPropertiesValidate", &C::SpinEditPropertiesValidate);
  P.Handler("eRxKeyPress", &C::eRxKeyPress);
  P.Handler("eTXKeyPress", &C::eTXKeyPress);
  P.Handler("eReceivePropertiesEditValueChanged", &C::eReceivePropertiesEditValueChanged);
  P.Handler("eSendPropertiesEditValueChanged", &C::eSendPropertiesEditValueChanged);
  P.Handler("cbQTExit", &C::cbQTExit);
  P.Handler("cbDQTExit", &C::cbDQTExit);
  P.Handler("cxRxDctsKeyPress", &C::cxRxDctsKeyPress);
  P.Handler("cxTxDctsKeyPress", &C::cxTxDctsKeyPress);
  P.Handler("cxRxDctsDblClick", &C::cxRxDctsDblClick);
  P.Handler("cxTxDctsDblClick", &C::cxTxDctsDblClick);
  P.Handler("cbkzChange", &C::cbkzChange);
  P.Handler("cxScanClick", &C::cxScanClick);
  P.Handler("cxBcloClick", &C::cxBcloClick);
  P.Handler("cxCompClick", &C::cxCompClick);
  P.Handler("cxScrmClick", &C::cxScrmClick);
  P.Handler("cxRevTxPropertiesEditValueChanged", &C::cxRevTxPropertiesEditValueChanged);
}

void RegisterBInfoEditClasses() { RegisterClasses({TfBInfoEdit::StaticClass()}); }

TfBInfoEdit::~TfBInfoEdit() {
  // The destroy event runs while the window is still whole; then, as the
  // controls go and the focus moves, no handler stores anything.
  TNotifyEvent destroyed = OnDestroy;
  // The handler is cleared before it is called, so the base destructor finds none and FormDestroy
  // runs only once.
  OnDestroy = TNotifyEvent();
  destroyed(this);
  Loading = true;
}

// Binds every field pointer once the stored form has been read; until then they are all null, so
// no handler may run before this.
void TfBInfoEdit::Loaded() {
  TForm::Loaded();
  Label3 = FormPart<TLabel>(this, "Label3");
  sexd = FormPart<TcxSpinEdit>(this, "sexd");
  cxChInfo = FormPart<TcxPageControl>(this, "cxChInfo");
  cxtbBase = FormPart<TcxTabSheet>(this, "cxtbBase");
  eRx = FormPart<TcxCurrencyEdit>(this, "eRx");
  eTX = FormPart<TcxCurrencyEdit>(this, "eTX");
  cxRxDcts = FormPart<TcxComboBox>(this, "cxRxDcts");
  cxTxDcts = FormPart<TcxComboBox>(this, "cxTxDcts");
  cxWn = FormPart<TcxComboBox>(this, "cxWn");
  cxPower = FormPart<TcxComboBox>(this, "cxPower");
  cxPttID = FormPart<TcxComboBox>(this, "cxPttID");
  cxRevTx = FormPart<TcxComboBox>(this, "cxRevTx");
  cxScan = FormPart<TcxCheckBox>(this, "cxScan");
  cxBclo = FormPart<TcxCheckBox>(this, "cxBclo");
  cxComp = FormPart<TcxCheckBox>(this, "cxComp");
  cxScrm = FormPart<TcxCheckBox>(this, "cxScrm");
  cxCts = FormPart<TcxComboBox>(this, "cxCts");
  cxDcs = FormPart<TcxComboBox>(this, "cxDcs");
  btnClose = FormPart<TcxButton>(this, "btnClose");
  // Radio frequencies keep '.' in every locale, typed and shown.
  for (TcxCurrencyEdit* edit : {eRx, eTX}) edit->CurrencyProperties()->SetFixedFormatSettings(RadioFormatSettings());
  // Both tone lists come from the tone catalogue. ToneOf and NormalizeTone treat item 0 as no
  // tone.
  FillToneDropDownList(cxRxDcts->ComboProperties()->Items());
  FillToneDropDownList(cxTxDcts->ComboProperties()->Items());
}

// ---------------------------------------------------------------------------
// Showing and closing.

void TfBInfoEdit::FormShow(TObject*) {
  {
    // Translation and the new maximum can fire change events, and Loading keeps them from storing.
    // Capping the spin edit at ALL->ChannelCount stops it stepping past the last channel.
    auto loading = SetForScope(Loading, true);
    if (ALL->LangIndex > 0) TranslateForm(this, ALL->LangName, true);
    sexd->SpinProperties()->SetMaxValue(ALL->ChannelCount);
  }
  SetLeft(20);
  SetTop(20);
  LoadChannel();
}

// The window frees itself on close; FormDestroy then clears the global pointer, but only if it
// still points at this window.
void TfBInfoEdit::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TfBInfoEdit::FormDestroy(TObject*) {
  if (fBInfoEdit == this) fBInfoEdit = nullptr;
}

void TfBInfoEdit::btnCloseClick(TObject*) { Close(); }

// ---------------------------------------------------------------------------
// Loading.

void TfBInfoEdit::LoadChannel() {
  // Loading stays set for the whole method, so none of the fields written below stores anything.
  auto loading = SetForScope(Loading, true);
  const Integer n = ALL->CurrentChannel;
  sexd->AssignValue(Variant(n));
  TChannel& channel = *ChannelScratch;
  // A number outside 1..ChannelCount, or a record that does not decode, shows an empty channel: RX
  // blank, other fields disabled and reset to the defaults of a new channel.
  if (n < 1 || n > ALL->ChannelCount ||
      !DecodeChannel(&ALL->MemoryImage[static_cast<std::size_t>(ChannelRecordIndex(n))], channel)) {
    eRx->SetText("");
    EnableFields(false);
    ClearFields();
    return;
  }
  EnableFields(true);
  eRx->SetText(FormatMHz(channel.RxMHz));
  // An empty tone selects item 0, the no-tone entry, instead of leaving blank text in the combo.
  auto showTone = [](TcxComboBox* Combo, const std::string& Tone) {
    if (Tone.empty())
      Combo->SetItemIndex(0);
    else
      Combo->SetText(Tone);
  };
  showTone(cxRxDcts, channel.RxTone);
  showTone(cxTxDcts, channel.TxTone);
  // This must follow the TX tone being shown, because the epilogue list is chosen from cxTxDcts's
  // text.
  FillEpilogueItems();
  // A TxMHz of -1.0 means the channel has no TX frequency. The TX field is emptied, and the TX
  // tone is reset to item 0 and disabled.
  if (channel.TxMHz != -1.0) {
    eTX->SetText(FormatMHz(channel.TxMHz));
    cxTxDcts->SetEnabled(true);
  } else {
    eTX->SetText("");
    cxTxDcts->SetItemIndex(0);
    cxTxDcts->SetEnabled(false);
  }
  cxWn->SetItemIndex(channel.Narrow ? 1 : 0);
  cxPower->SetItemIndex(channel.PowerLevel);
  cxPttID->SetItemIndex(channel.PttId ? 1 : 0);
  cxBclo->SetChecked(!channel.BusyLock);
  cxScan->SetChecked(!channel.ScanAdd);
  cxComp->SetChecked(!channel.Compander);
  cxScrm->SetChecked(!channel.Scrambler);
  // Refilling the list drops the selection, so the index is parked in the Hint for SelectEpilogue
  // to read back.
  cxRevTx->SetHint(IntToStr(channel.Epilogue));
  SelectEpilogue();
}

void TfBInfoEdit::FillEpilogueItems() {
  TStrings* items = cxRevTx->ComboProperties()->Items();
  const std::string tone = cxTxDcts->GetText();
  const std::string none = cxTxDcts->ComboProperties()->Items()->Count() > 0
                               ? cxTxDcts->ComboProperties()->Items()->Strings(0)
                               : std::string();
  // A CTCSS tone is any text that is not empty, not item 0 and does not start with 'D'. Text
  // starting with 'D', empty text and item 0 all take the cxDcs list.
  const bool ctcss = !tone.empty() && tone != none && tone[0] != 'D';
  // Copies the items of the hidden cxCts or cxDcs combo; the current selection is lost by this.
  items->Assign((ctcss ? cxCts : cxDcs)->ComboProperties()->Items());
}

void TfBInfoEdit::SelectEpilogue() {
  // A Hint that is no number reads as 0, and only its low 8 bits count. For example, with a
  // two-item list, hint "2" gives 2 > 1, so item 1 is selected and the Hint becomes "1"; hint "1"
  // selects item 1.
  const Integer a = StrToIntDef(Trim(cxRevTx->GetHint()), 0) & 0xFF;
  if (a > cxRevTx->ComboProperties()->Items()->Count() - 1) {
    cxRevTx->SetItemIndex(1);
    cxRevTx->SetHint("1");
  } else {
    cxRevTx->SetItemIndex(a);
  }
}

// The RX frequency is left out, so a frequency can always be typed to start a channel.
void TfBInfoEdit::EnableFields(bool On) {
  for (TControl* field : std::initializer_list<TControl*>{eTX, cxRxDcts, cxTxDcts, cxWn, cxBclo, cxScan, cxPower,
                                                          cxComp, cxScrm, cxPttID, cxRevTx})
    field->SetEnabled(On);
}

void TfBInfoEdit::ClearFields() {
  eRx->SetText("");
  eTX->SetText("");
  cxRxDcts->SetItemIndex(0);
  cxTxDcts->SetItemIndex(0);
  cxRevTx->SetItemIndex(1);
  cxWn->SetItemIndex(0);
  cxPttID->SetItemIndex(1);
  // A channel started here gets the power the channel table gives a new
  // channel, whatever the window showed before.
  cxPower->SetItemIndex(2);
  // All four boxes unchecked, which FlagText stores as "1".
  for (TcxCheckBox* box : {cxScan, cxBclo, cxComp, cxScrm}) box->SetChecked(false);
}

// ---------------------------------------------------------------------------
// Storing.

std::string TfBInfoEdit::ToneOf(TcxComboBox* Combo) const {
  const std::string text = Combo->GetText();
  TStrings* items = Combo->ComboProperties()->Items();
  // Item 0 stores as an empty tone; an empty list returns the text as it stands.
  return items->Count() > 0 && text == items->Strings(0) ? std::string() : text;
}

void TfBInfoEdit::StoreChannel() {
  // A store during loading would write half-filled fields, and a channel outside the image has no
  // record to write.
  if (Loading) return;
  const Integer n = ALL->CurrentChannel;
  if (n < 1 || n > ALL->ChannelCount) return;
  {
    // The image is dirty only when the store changed a byte of it.
    ImageChangeScope change;
    const std::string rx = Trim(eRx->GetText());
    // RX is written first, because an empty RX frequency decides whether the other fields are
    // written at all.
    StoreChannelField(n, cfRxFrequency, rx);
    // An empty RX frequency deletes the channel: the record stays all FF
    // instead of taking the other fields back into a channel that is gone.
    if (!rx.empty()) {
      StoreChannelField(n, cfTxFrequency, Trim(eTX->GetText()));
      StoreChannelField(n, cfRxTone, ToneOf(cxRxDcts));
      StoreChannelField(n, cfTxTone, ToneOf(cxTxDcts));
      StoreChannelField(n, cfBusyLock, FlagText(cxBclo->Checked()));
      StoreChannelField(n, cfBandwidth, IntToStr(cxWn->ItemIndex()));
      StoreChannelField(n, cfPower, IntToStr(cxPower->ItemIndex()));
      StoreChannelField(n, cfScanAdd, FlagText(cxScan->Checked()));
      StoreChannelField(n, cfCompander, FlagText(cxComp->Checked()));
      StoreChannelField(n, cfScrambler, FlagText(cxScrm->Checked()));
      StoreChannelField(n, cfPttId, IntToStr(cxPttID->ItemIndex()));
      const std::string epilogue = IntToStr(cxRevTx->ItemIndex());
      StoreChannelField(n, cfEpilogue, epilogue);
      // The Hint follows the stored index, so a later refill of the epilogue list reselects what
      // the image holds.
      cxRevTx->SetHint(epilogue);
    }
  }
  // Runs after the change scope has closed, and only while the main window exists.
  if (fMainFrm) fMainFrm->RefreshViews(0);
}

// ---------------------------------------------------------------------------
// Channel number.

void TfBInfoEdit::sexdChange(TObject*) {
  // Values that the form sets while loading are ignored here, so reloading does not recurse.
  if (Loading) return;
  const Variant value = sexd->Value();
  Integer n = 0;
  try {
    // The value is rounded to the nearest channel, for example 3.6 becomes 4. A value that is not
    // a number leaves the current channel as it is.
    n = static_cast<Integer>(std::lround(value.AsDouble()));
  } catch (const EVariantError&) {
    return;
  }
  // A number typed past the channels waits for the validation, which moves
  // it into them: no channel outside the image's channels becomes current.
  if (n < 1 || n > ALL->ChannelCount) return;
  // The current channel changes first, so the tree selection and the reload both use the new
  // number.
  ALL->CurrentChannel = n;
  if (fMainFrm) fMainFrm->SelectChannelNode(0);
  LoadChannel();
}

// Typed text is snapped and clamped rather than rejected, and Error always ends false. With
// minimum 1, increment 1 and 128 channels: "2.4" gives fmod(1.4, 1) = 0.4, so 1 + round(1.4) = 2;
// "300" becomes 128; "abc" becomes 1.
void TfBInfoEdit::SpinEditPropertiesValidate(TObject*, Variant& DisplayValue, std::string&, bool& Error) {
  TcxSpinEditProperties* properties = sexd->SpinProperties();
  const Double minimum = properties->MinValue();
  const Double maximum = properties->MaxValue();
  const Double increment = properties->Increment();
  Extended typed = minimum;
  if (!TryStrToFloat(Trim(VarToStr(DisplayValue)), typed)) typed = minimum;
  Double v = static_cast<Double>(typed);
  if (increment > 0 && std::fmod(v - minimum, increment) != 0)
    v = minimum + increment * std::round((v - minimum) / increment);
  if (v > maximum)
    v = maximum;
  else if (v < minimum)
    v = minimum;
  DisplayValue = Variant(FloatToStr(v));
  Error = false;
}

// ---------------------------------------------------------------------------
// Frequencies.

bool TfBInfoEdit::FilterKey(char32_t& Key, bool Tones) {
  const bool passes = Key == 8 || Key == 13 || Key == '.' || (Key >= '0' && Key <= '9') ||
                      (Tones && Key < 128 && std::string_view("DINdin").find(static_cast<char>(Key)) != std::string_view::npos);
  if (!passes) Key = 0;
  return passes;
}

void TfBInfoEdit::eRxKeyPress(TObject*, char32_t& Key) { FilterKey(Key, false); }
void TfBInfoEdit::eTXKeyPress(TObject*, char32_t& Key) { FilterKey(Key, false); }

// Text outside the band still returns true: the message is shown and the snapped frequency is
// used. Only text that does not parse returns false.
bool TfBInfoEdit::CheckFrequency(const std::string& Text, std::string& Checked) {
  Double f = 0.0;
  try {
    f = ParseRadioNumber(Text);
  } catch (const EConvertError&) {
    Caution(LangTexts->ErrRange);
    return false;
  }
  switch (LimitFrequency(f)) {
    case TFrequencyLimit::Limited: Caution(LangTexts->ErrRange); break;
    case TFrequencyLimit::OutOfBand: Caution(LangTexts->OutRange); break;
    case TFrequencyLimit::InBand: break;
  }
  Checked = FormatMHz(SnapFrequency(f));
  return true;
}

void TfBInfoEdit::eReceivePropertiesEditValueChanged(TObject*) {
  if (Loading) return;
  const std::string text = Trim(eRx->GetText());
  // StoreChannel runs first, with Loading clear, so the empty RX frequency deletes the channel.
  // The fields are then reset under Loading, so their change events store nothing.
  if (text.empty()) {
    StoreChannel();
    auto loading = SetForScope(Loading, true);
    ClearFields();
    EnableFields(false);
    return;
  }
  std::string checked;
  if (!CheckFrequency(text, checked)) return;
  {
    // The checked text written back does not run this handler again.
    auto loading = SetForScope(Loading, true);
    eRx->SetText(checked);
  }
  EnableFields(true);
  // An empty TX field takes the RX frequency. Muting eTX's Tag keeps the TX handler from storing
  // before the store below writes both.
  if (Trim(eTX->GetText()).empty()) {
    auto muted = SetForScope(eTX->Tag, TxMuted);
    eTX->SetText(checked);
  }
  StoreChannel();
}

// Decodes the record again instead of trusting the fields. It shows empty text when there is no
// channel or no TX frequency.
void TfBInfoEdit::ShowImageTx() {
  const Integer n = ALL->CurrentChannel;
  std::string text;
  TChannel& channel = *ChannelScratch;
  if (n >= 1 && n <= ALL->ChannelCount &&
      DecodeChannel(&ALL->MemoryImage[static_cast<std::size_t>(ChannelRecordIndex(n))], channel) &&
      channel.TxMHz != -1.0)
    text = FormatMHz(channel.TxMHz);
  auto muted = SetForScope(eTX->Tag, TxMuted);
  eTX->SetText(text);
}

void TfBInfoEdit::eSendPropertiesEditValueChanged(TObject*) {
  // A nonzero Tag means the code itself is writing the TX text.
  if (Loading || eTX->Tag != 0) return;
  const std::string text = Trim(eTX->GetText());
  if (!text.empty()) {
    std::string checked;
    if (!CheckFrequency(text, checked)) {
      // A TX text that is no number changes nothing: the field shows the
      // image's TX frequency again and nothing is stored.
      ShowImageTx();
      return;
    }
    {
      auto muted = SetForScope(eTX->Tag, TxMuted);
      eTX->SetText(checked);
    }
    // The cursor moves on to the RX tone once a TX frequency is accepted.
    if (cxRxDcts->CanFocus()) cxRxDcts->SetFocus();
    cxTxDcts->SetEnabled(true);
  } else {
    // No TX frequency means no TX tone. The store below writes both as empty.
    cxTxDcts->SetItemIndex(0);
    cxTxDcts->SetEnabled(false);
  }
  StoreChannel();
}

// ---------------------------------------------------------------------------
// Tones.

void TfBInfoEdit::NormalizeTone(TcxComboBox* Combo) {
  // The repaired text written back does not run the tone handler again.
  auto loading = SetForScope(Loading, true);
  const std::string text = Trim(Combo->GetText());
  TStrings* items = Combo->ComboProperties()->Items();
  const std::string none = items->Count() > 0 ? items->Strings(0) : std::string();
  if (text.empty() || text == none) {
    Combo->SetItemIndex(0);
    return;
  }
  if (Combo->ItemIndex() == 0) return;
  // The repaired text is written back only when it differs, so an unchanged tone leaves the
  // combo's text alone.
  const std::string tone = NormalizeToneText(text);
  if (tone != Combo->GetText()) Combo->SetText(tone);
}

void TfBInfoEdit::cbQTExit(TObject*) {
  if (Loading) return;
  NormalizeTone(cxRxDcts);
  StoreChannel();
}

void TfBInfoEdit::cbDQTExit(TObject*) {
  if (Loading) return;
  NormalizeTone(cxTxDcts);
  {
    // The refill and reselection happen under Loading, so cxRevTx's change handler does not store
    // between them. StoreChannel then writes the epilogue index as reselected, which may have been
    // capped to 1.
    auto loading = SetForScope(Loading, true);
    FillEpilogueItems();
    SelectEpilogue();
  }
  StoreChannel();
}

void TfBInfoEdit::cxRxDctsKeyPress(TObject*, char32_t& Key) {
  // Enter commits the tone the same way leaving the combo does.
  if (FilterKey(Key, true) && Key == 13) cbQTExit(cxRxDcts);
}

void TfBInfoEdit::cxTxDctsKeyPress(TObject*, char32_t& Key) {
  if (FilterKey(Key, true) && Key == 13) cbDQTExit(cxTxDcts);
}

void TfBInfoEdit::PickToneInto(TcxComboBox* Combo) {
  const std::string tone = PickTone();
  // An empty result means no tone was picked, and nothing changes.
  if (tone.empty()) return;
  {
    auto loading = SetForScope(Loading, true);
    Combo->SetText(tone);
  }
  // The exit handler repairs the picked text and stores the channel, as leaving the combo would.
  if (Combo == cxRxDcts)
    cbQTExit(Combo);
  else
    cbDQTExit(Combo);
}

void TfBInfoEdit::cxRxDctsDblClick(TObject*) { PickToneInto(cxRxDcts); }
void TfBInfoEdit::cxTxDctsDblClick(TObject*) { PickToneInto(cxTxDcts); }

// ---------------------------------------------------------------------------
// The other fields.

void TfBInfoEdit::cbkzChange(TObject*) { StoreChannel(); }
void TfBInfoEdit::cxScanClick(TObject*) { StoreChannel(); }
void TfBInfoEdit::cxBcloClick(TObject*) { StoreChannel(); }
void TfBInfoEdit::cxCompClick(TObject*) { StoreChannel(); }
void TfBInfoEdit::cxScrmClick(TObject*) { StoreChannel(); }
void TfBInfoEdit::cxRevTxPropertiesEditValueChanged(TObject*) { StoreChannel(); }
