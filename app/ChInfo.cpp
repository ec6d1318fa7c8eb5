#include "app/ChInfo.h"

#include <array>

#include "app/AllClass.h"
#include "app/CellProperties.h"
#include "app/FormParts.h"
#include "app/FormTranslation.h"
#include "app/ImageChangeScope.h"
#include "app/Maindb.h"
#include "app/MeMode.h"
#include "app/ToneCatalogue.h"
#include "app/ToneOption.h"
#include "app/UserPrompt.h"
#include "platform/db/Field.h"
#include "controls/CellGrid.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "suite/editors/cxComboBox.h"

namespace {

constexpr Integer ColumnCount = 13;
// The built-in widths and alignment codes of the columns, which a width or
// code of BColText that is no number falls back to.
constexpr std::array<Integer, ColumnCount> BuiltInWidths{50, 80, 80, 80, 80, 60, 60, 60, 62, 60, 60, 55, 60};
constexpr std::array<Integer, ColumnCount> BuiltInAlignCodes{2, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2};

constexpr Integer ColNumber = 1;
constexpr Integer ColRx = 2;
constexpr Integer ColTx = 3;
constexpr Integer ColRxTone = 4;
constexpr Integer ColTxTone = 5;
constexpr Integer ColPower = 6;
constexpr Integer ColWidth = 7;
constexpr Integer ColPttId = 12;
constexpr Integer ColEpilogue = 13;

// The field each column stores (columns 2 to 13).
constexpr TChannelField ColumnFields[ColumnCount + 1] = {
    cfNone,      cfNone,      cfRxFrequency, cfTxFrequency, cfRxTone,  cfTxTone,   cfPower,
    cfBandwidth, cfScanAdd,   cfCompander,   cfScrambler,   cfBusyLock, cfPttId,   cfEpilogue};

const char* const ChannelMark = "1";
const char* const TxToneHint = "TxDcts";

// An alignment code of the column list: 1 left, 2 centre, 3 right.
bool AlignModeOfCode(Integer Code, TAlignMode& Mode) {
  switch (Code) {
    case 1: Mode = TAlignMode::taLeft; return true;
    case 2: Mode = TAlignMode::taCenter; return true;
    case 3: Mode = TAlignMode::taRight; return true;
    default: return false;
  }
}

bool IsToneCombo(TcxComboBox* Combo) { return Combo->Tag == TagFirstEntryOnly; }

void ChannelCaution(const std::string& Text) { AskUser(LangTexts->Caution, Text, AskInformation); }

}  // namespace

VXN_IMPLEMENT_CREATABLE_CLASS(TfChInfo, TForm)
VXN_PUBLISH(TfChInfo) {
  using C = TfChInfo;
  P.Handler("FormShow", &C::FormShow);
  P.Handler("FormClose", &C::FormClose);
  P.Handler("FormDestroy", &C::FormDestroy);
  P.Handler("gvDataKeyPress", &C::gvDataKeyPress);
  P.Handler("gvDataMouseDown", &C::gvDataMouseDown);
  P.Handler("gvDataSelectCell", &C::gvDataSelectCell);
  P.Handler("gvDataSetForeText", &C::gvDataSetForeText);
  P.Handler("ComBoxKeyPress", &C::ComBoxKeyPress);
  P.Handler("ComBoxExit", &C::ComBoxExit);
  P.Handler("ComBoxSetData", &C::ComBoxSetData);
  P.Handler("ComBoxDblClick", &C::ComBoxDblClick);
}

void RegisterChInfoClasses() { RegisterClasses({TfChInfo::StaticClass()}); }

TfChInfo::~TfChInfo() {
  // The destroy event runs here, while the window is still whole: the base
  // class would run it after this class's part is gone.
  TNotifyEvent destroyed = OnDestroy;
  OnDestroy = TNotifyEvent();
  destroyed(this);
  if (!gvData) return;  // never loaded
  // The focus leaves the cell combos and the in-place editor as the controls
  // go; nothing of that reaches a window that is going, and nothing is
  // stored on the way out.
  gvData->OnKeyPress = TKeyPressEvent();
  gvData->OnMouseDown = TMouseEvent();
  gvData->OnSelectCell = TSelectCellEvent();
  gvData->OnSetForeText = TSetCellTextEvent();
  for (TcxComboBox* combo : {cxRxDcts, cxTxDcts, cxPower, cxWn, cxHave, cxOnOff, cxCts, cxDcs}) {
    combo->OnExit = TNotifyEvent();
    combo->OnKeyPress = TKeyPressEvent();
    combo->OnDblClick = TNotifyEvent();
    combo->ComboProperties()->OnEditValueChanged = TNotifyEvent();
  }
}

void TfChInfo::Loaded() {
  TForm::Loaded();
  gvData = FormPart<TCellGrid>(this, "gvData");
  BColText = FormPart<TListBox>(this, "BColText");
  lNone = FormPart<TLabel>(this, "lNone");
  cxRxDcts = FormPart<TcxComboBox>(this, "cxRxDcts");
  cxTxDcts = FormPart<TcxComboBox>(this, "cxTxDcts");
  cxPower = FormPart<TcxComboBox>(this, "cxPower");
  cxWn = FormPart<TcxComboBox>(this, "cxWn");
  cxHave = FormPart<TcxComboBox>(this, "cxHave");
  cxOnOff = FormPart<TcxComboBox>(this, "cxOnOff");
  cxCts = FormPart<TcxComboBox>(this, "cxCts");
  cxDcs = FormPart<TcxComboBox>(this, "cxDcs");
  FillToneDropDownList(cxRxDcts->ComboProperties()->Items());
  FillToneDropDownList(cxTxDcts->ComboProperties()->Items());
}

// ---------------------------------------------------------------------------
// Small helpers.

std::string TfChInfo::NoneText() const { return lNone->Caption(); }

bool TfChInfo::IsCtcssText(const std::string& Text) const {
  return !Text.empty() && Text != NoneText() && Text[0] != 'D';
}

std::string TfChInfo::ItemText(TcxComboBox* Combo, Integer Index) {
  TStrings* items = Combo->ComboProperties()->Items();
  return Index >= 0 && Index < items->Count() ? items->Strings(Index) : std::string();
}

TcxComboBox* TfChInfo::ValueCombo(Integer Col) const {
  if (Col == ColPower) return cxPower;
  if (Col == ColWidth) return cxWn;
  if (Col >= 8 && Col <= 11) return cxHave;
  if (Col == ColPttId) return cxOnOff;
  return nullptr;
}

TcxComboBox* TfChInfo::EpilogueCombo(const std::string& TxToneText) const {
  return TxToneText != ItemText(cxTxDcts, 0) && !TxToneText.empty() && TxToneText[0] != 'D' ? cxCts : cxDcs;
}

TcxComboBox* TfChInfo::CellCombo(Integer Col, Integer Row) const {
  if (Row < 2 || Row >= gvData->RowCount() || gvData->GetCellForeText(ColRx, Row).empty()) return nullptr;
  if (Col == ColRxTone) return cxRxDcts;
  if (Col == ColTxTone) return gvData->GetCellForeText(ColTx, Row).empty() ? nullptr : cxTxDcts;
  if (Col == ColEpilogue) return EpilogueCombo(gvData->GetCellForeText(ColTxTone, Row));
  return ValueCombo(Col);
}

void TfChInfo::SetRowTxEditable(Integer Row, bool Editable) { gvData->CellAt(ColTx, Row)->ReadOnly = !Editable; }

// ---------------------------------------------------------------------------
// Showing, columns and rows.

void TfChInfo::FormShow(TObject*) {
  if (ALL->LangIndex > 0) TranslateForm(this, ALL->LangName, true);
  TStrings* rxItems = cxRxDcts->ComboProperties()->Items();
  if (rxItems->Count() > 0) rxItems->SetStrings(0, NoneText());
  BuildColumns();
  SetLeft(20);
  SetTop(20);
  DecodeAllRows();
}

void TfChInfo::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TfChInfo::FormDestroy(TObject*) {
  if (fChInfo == this) fChInfo = nullptr;
}

namespace {

// Item Index of the column list as a number; Fallback when it is none.
Integer ListNumber(TStrings* Items, Integer Index, Integer Fallback) {
  if (Index < 0 || Index >= Items->Count()) return Fallback;
  return StrToIntDef(Trim(Items->Strings(Index)), Fallback);
}

Integer BuiltIn(const std::array<Integer, ColumnCount>& Table, Integer Col, Integer Other) {
  return Col >= 1 && Col <= ColumnCount ? Table[static_cast<std::size_t>(Col - 1)] : Other;
}

}  // namespace

void TfChInfo::BuildColumns() {
  TStrings* list = BColText->Items();
  const Integer n = list->Count() / 3;
  gvData->SetColCount(n + 1);
  gvData->SetAutoUpdate(false);
  gvData->SetShowPopup(false);
  gvData->SetGridCanCopyMove(false);
  gvData->SetGridCanFill(false);
  gvData->SetFixedCols(1);
  gvData->SetRowHeight(1, 23);
  Integer sum = 0;
  for (Integer c = 1; c <= n; ++c) {
    // Mended: a translated width that is no number keeps the column's own.
    const Integer width = ListNumber(list, n + c - 1, BuiltIn(BuiltInWidths, c, gvData->DefaultColWidth()));
    gvData->SetColWidth(c, width);
    gvData->CellAt(c, 1)->ForeText = list->Strings(c - 1);
    sum += width;
  }
  SetWidth(sum + 30);
  gvData->SetAutoUpdate(true);
  BuildRows();
}

void TfChInfo::BuildRows() {
  const bool autoUpdate = gvData->AutoUpdate();
  gvData->SetAutoUpdate(false);
  ScopeExit restore([&] { gvData->SetAutoUpdate(autoUpdate); });
  const Integer count = ALL->ChannelCount;
  if (gvData->RowCount() == count + 2) {
    for (Integer r = 2; r < gvData->RowCount(); ++r) {
      gvData->CellAt(ColNumber, r)->BackText.clear();
      for (Integer c = 2; c < gvData->ColCount(); ++c) {
        TCellInfo* cell = gvData->CellAt(c, r);
        cell->ForeText.clear();
        cell->BackText.clear();
      }
    }
    gvData->SetColumnCellProperty(ColTx, cpReadOnly, true);
    return;
  }
  gvData->SetRowCount(2);
  gvData->SetRowCount(count + 2);
  gvData->SetFixedRows(1);
  for (Integer r = 2; r < count + 2; ++r) gvData->CellAt(ColNumber, r)->ForeText = IntToStr(r - 1);
  if (30 * count < Height()) SetHeight(30 * count);
  gvData->SetColumnCellProperty(ColNumber, cpColor, Integer(clBtnFace));
  gvData->SetRowCellProperty(1, cpColor, Integer(clBtnFace));
  gvData->SetAllCellsProperty(cpReadOnly, true);
  gvData->SetColumnCellProperty(ColRx, cpReadOnly, false);
  TStrings* list = BColText->Items();
  const Integer n = list->Count() / 3;
  for (Integer c = 1; c < gvData->ColCount(); ++c) {
    TAlignMode mode = TAlignMode::taCenter;
    // Mended: a translated code that is not one of the three keeps the column's own.
    if (!AlignModeOfCode(ListNumber(list, 2 * n + c - 1, 0), mode))
      AlignModeOfCode(BuiltIn(BuiltInAlignCodes, c, 2), mode);
    gvData->SetColumnCellProperty(c, cpAlignMode, Integer(mode));
  }
  gvData->SetRowCellProperty(1, cpAlignMode, Integer(TAlignMode::taCenter));
}

void TfChInfo::DecodeRow(Integer Row) {
  if (Row < 2 || Row >= gvData->RowCount()) return;
  const bool autoUpdate = gvData->AutoUpdate();
  gvData->SetAutoUpdate(false);
  ScopeExit restore([&] { gvData->SetAutoUpdate(autoUpdate); });
  TChannel& channel = *ChannelScratch;
  auto set = [&](Integer Col, const std::string& Fore) { gvData->CellAt(Col, Row)->ForeText = Fore; };
  if (!DecodeChannel(&ALL->MemoryImage[static_cast<std::size_t>(ChannelRecordIndex(Row - 1))], channel)) {
    gvData->CellAt(ColNumber, Row)->BackText.clear();
    for (Integer c = 2; c <= ColEpilogue; ++c) {
      set(c, "");
      gvData->CellAt(c, Row)->BackText.clear();
    }
    SetRowTxEditable(Row, false);
    return;
  }
  gvData->CellAt(ColNumber, Row)->BackText = ChannelMark;
  SetRowTxEditable(Row, true);
  set(ColRx, FormatMHz(channel.RxMHz));
  set(ColTx, channel.TxMHz == -1.0 ? std::string() : FormatMHz(channel.TxMHz));
  set(ColRxTone, channel.RxTone.empty() ? NoneText() : channel.RxTone);
  set(ColTxTone, channel.TxTone.empty() ? NoneText() : channel.TxTone);
  const Integer values[] = {channel.PowerLevel, channel.Narrow,    channel.ScanAdd, channel.Compander,
                            channel.Scrambler,  channel.BusyLock, channel.PttId};
  for (Integer c = ColPower; c <= ColPttId; ++c) {
    const Integer value = values[c - ColPower];
    gvData->CellAt(c, Row)->BackText = IntToStr(value);
    set(c, ItemText(ValueCombo(c), value));
  }
  TcxComboBox* epilogue = cxCts;
  if (channel.TxTone.empty() || channel.TxTone[0] == 'D') {
    // A DCS or no tone knows only "OFF" and "ON": index 2 shows as 1 (the
    // image keeps its byte until the column is stored).
    if (channel.Epilogue == 2) channel.Epilogue = 1;
    epilogue = cxDcs;
  }
  gvData->CellAt(ColEpilogue, Row)->BackText = IntToStr(channel.Epilogue);
  set(ColEpilogue, ItemText(epilogue, channel.Epilogue));
}

void TfChInfo::DecodeAllRows() {
  gvData->SetAutoUpdate(false);
  ScopeExit restore([&] { gvData->SetAutoUpdate(true); });
  for (Integer r = 2; r <= ALL->ChannelCount + 1; ++r) DecodeRow(r);
}

// ---------------------------------------------------------------------------
// Storing.

void TfChInfo::StoreCell(Integer Row, Integer Col) {
  if (Row < 2 || Col < ColRx || Col > ColEpilogue) return;
  std::string text;
  if (Col <= ColTx)
    text = gvData->GetCellForeText(Col, Row);
  else if (Col <= ColTxTone) {
    text = gvData->GetCellForeText(Col, Row);
    if (text == NoneText()) text.clear();
  } else
    text = gvData->GetCellBackText(Col, Row);
  {
    // The image is dirty only when the store changed a byte of it.
    ImageChangeScope change;
    StoreChannelField(Row - 1, ColumnFields[Col], text);
  }
  if (fMainFrm) fMainFrm->RefreshViews(2);
}

void TfChInfo::StartNewChannel(Integer Row) {
  {
    const bool autoUpdate = gvData->AutoUpdate();
    gvData->SetAutoUpdate(false);
    ScopeExit restore([&] { gvData->SetAutoUpdate(autoUpdate); });
    gvData->CellAt(ColNumber, Row)->BackText = ChannelMark;
    if (gvData->GetCellForeText(ColTx, Row).empty())
      gvData->CellAt(ColTx, Row)->ForeText = gvData->GetCellForeText(ColRx, Row);
    auto show = [&](Integer Col, TcxComboBox* Combo, Integer Index) {
      gvData->SetCellForeText(Col, Row, ItemText(Combo, Index));
      gvData->SetCellBackText(Col, Row, IntToStr(Index));
    };
    show(ColRxTone, cxRxDcts, 0);
    show(ColTxTone, cxTxDcts, 0);
    show(ColPower, cxPower, 2);
    show(ColWidth, cxWn, 0);
    for (Integer c = 8; c <= 11; ++c) show(c, cxHave, 1);
    show(ColPttId, cxOnOff, 1);
    show(ColEpilogue, cxDcs, 1);
    SetRowTxEditable(Row, true);
    gvData->InvalidateRow(Row);
  }
  // Mended: every field the row shows is stored, busy lock, PTT ID and
  // epilogue too, so the record holds what the row shows whatever its bytes
  // were before.
  for (Integer c = ColRx; c <= ColEpilogue; ++c) StoreCell(Row, c);
}

void TfChInfo::ClearChannelRow(Integer Row) {
  gvData->CellAt(ColNumber, Row)->BackText.clear();
  for (Integer c = 2; c <= ColEpilogue; ++c) {
    TCellInfo* cell = gvData->CellAt(c, Row);
    cell->ForeText.clear();
    cell->BackText.clear();
  }
  SetRowTxEditable(Row, false);
  gvData->InvalidateRow(Row);
  StoreCell(Row, ColRx);
}

// ---------------------------------------------------------------------------
// The grid's events.

void TfChInfo::gvDataKeyPress(TObject*, char32_t& Key) {
  const bool passes = Key == 8 || Key == 13 || Key == '.' || (Key >= '0' && Key <= '9');
  if (!passes) Key = 0;
}

void TfChInfo::gvDataMouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  if (CanFocus()) SetFocus();
  const Integer col = gvData->Col(), row = gvData->Row();
  if (col == ColRx || (col == ColTx && !gvData->GetCellForeText(ColRx, row).empty())) {
    gvData->SetEditorMode(true);
    gvData->SelectAllEditorText();
  } else if (col != ColTx) {
    ShowCellEditor();
  }
  if (EditRow >= 2 && ALL->CurrentChannel + 1 != EditRow) {
    ALL->CurrentChannel = EditRow - 1;
    if (fMainFrm) fMainFrm->SelectChannelNode(2);
  }
}

void TfChInfo::gvDataSelectCell(TObject*, Integer ACol, Integer ARow, bool&) {
  EditCol = ACol;
  EditRow = ARow;
  ShowCellEditor();
  if (ARow >= 2 && ARow != ALL->CurrentChannel + 1) {
    ALL->CurrentChannel = ARow - 1;
    if (fMainFrm) fMainFrm->SelectChannelNode(2);
  }
}

void TfChInfo::CheckFrequency(std::string& Value) {
  Double f = 0.0;
  try {
    f = ParseRadioNumber(Trim(Value));
  } catch (const EConvertError&) {
    // The band's upper edge, which needs no further check.
    f = ALL->BandHigh;
    ChannelCaution(LangTexts->OutRange);
  }
  switch (LimitFrequency(f)) {
    case TFrequencyLimit::Limited: ChannelCaution(LangTexts->ErrRange); break;
    case TFrequencyLimit::OutOfBand: ChannelCaution(LangTexts->OutRange); break;
    case TFrequencyLimit::InBand: break;
  }
  Value = FormatMHz(SnapFrequency(f));
}

void TfChInfo::gvDataSetForeText(TObject*, Integer ACol, Integer ARow, std::string& Value) {
  if ((ACol != ColRx && ACol != ColTx) || ARow < 2) return;
  if (!Trim(Value).empty()) {
    CheckFrequency(Value);
    if (ACol == ColRx && gvData->GetCellBackText(ColNumber, ARow).empty())
      StartNewChannel(ARow);
    else
      StoreCell(ARow, ACol);
    return;
  }
  if (ACol == ColRx) {
    ClearChannelRow(ARow);
    return;
  }
  // No TX frequency: the codec empties the TX tone as well.
  StoreCell(ARow, ColTx);
  gvData->SetCellForeText(ColTxTone, ARow, ItemText(cxTxDcts, 0));
}

// ---------------------------------------------------------------------------
// The cell combos.

void TfChInfo::ShowCellEditor() {
  TcxComboBox* combo = CellCombo(EditCol, EditRow);
  if (!combo) return;
  const TRect cell = gvData->CellRect(EditCol, EditRow);
  combo->SetWidth(gvData->GetColWidth(EditCol));
  combo->SetTop(cell.Top + 2);
  combo->SetLeft(cell.Left + 2);
  combo->BringToFront();
  combo->SetVisible(true);
  if (combo->CanFocus()) combo->SetFocus();
  const std::string fore = gvData->GetCellForeText(EditCol, EditRow);
  if (IsToneCombo(combo)) {
    combo->SetText(fore);
    return;
  }
  if (combo == cxHave || combo == cxCts || combo == cxDcs) combo->SetText(fore);
  combo->SetItemIndex(StrToIntDef(gvData->GetCellBackText(EditCol, EditRow), 0));
}

void TfChInfo::ComBoxKeyPress(TObject* Sender, char32_t& Key) {
  auto* combo = static_cast<TcxComboBox*>(Sender);
  if (IsToneCombo(combo)) {
    const bool passes = Key == 8 || Key == 13 || Key == '.' || (Key >= '0' && Key <= '9') ||
                        (Key < 128 && std::string_view("DINdin").find(static_cast<char>(Key)) != std::string_view::npos);
    if (!passes) {
      Key = 0;
      return;
    }
  }
  if (Key == 13) {
    ComBoxExit(combo);
    if (gvData->CanFocus()) gvData->SetFocus();
  }
}

void TfChInfo::ComBoxExit(TObject* Sender) { static_cast<TControl*>(Sender)->SetVisible(false); }

void TfChInfo::ComBoxSetData(TObject* Sender) {
  auto* combo = static_cast<TcxComboBox*>(Sender);
  // Only the combo of the current cell writes: a value that a combo reports
  // while the form fills or translates it, or after the user moved on to a
  // cell of another column, never lands in a cell it does not edit.
  if (combo != CellCombo(EditCol, EditRow)) return;
  const Integer index = combo->ItemIndex();
  // A fixed list without a selection has nothing to store.
  if (!IsToneCombo(combo) && index < 0) return;
  const std::string text = IsToneCombo(combo) ? ToneText(combo->GetText()) : combo->GetText();
  // The value the cell already holds (the combo loaded with it as it opens,
  // or the same item picked again) is not written back: the image and its
  // dirty flag stay as they were even where the record holds bits that the
  // cell shows as another value.
  if (text == gvData->GetCellForeText(EditCol, EditRow) &&
      (IsToneCombo(combo) || IntToStr(index) == gvData->GetCellBackText(EditCol, EditRow)))
    return;
  SetCellValue(combo, text);
}

std::string TfChInfo::ToneText(const std::string& Typed) const {
  return Typed.empty() || Typed == NoneText() ? NoneText() : NormalizeToneText(Typed);
}

void TfChInfo::SetCellValue(TcxComboBox* Combo, const std::string& Text) {
  if (Combo->GetHint() == TxToneHint) {
    Integer epilogue = StrToIntDef(gvData->GetCellBackText(ColEpilogue, EditRow), 0);
    if (IsCtcssText(Text)) {
      gvData->CellAt(ColEpilogue, EditRow)->ForeText = ItemText(cxCts, epilogue);
    } else {
      // A DCS or no tone knows only "OFF" and "ON".
      if (epilogue >= 2) {
        epilogue = 1;
        gvData->CellAt(ColEpilogue, EditRow)->BackText = "1";
        StoreCell(EditRow, ColEpilogue);
      }
      gvData->CellAt(ColEpilogue, EditRow)->ForeText = ItemText(cxDcs, epilogue);
    }
    gvData->InvalidateCell(ColEpilogue, EditRow);
  }
  if (!IsToneCombo(Combo)) gvData->CellAt(EditCol, EditRow)->BackText = IntToStr(Combo->ItemIndex());
  gvData->CellAt(EditCol, EditRow)->ForeText = Text;
  gvData->InvalidateCell(EditCol, EditRow);
  StoreCell(EditRow, EditCol);
}

void TfChInfo::ComBoxDblClick(TObject* Sender) {
  auto* combo = static_cast<TcxComboBox*>(Sender);
  if (combo != CellCombo(EditCol, EditRow)) return;
  const std::string tone = PickTone();
  if (tone.empty()) return;
  // The picked tone is stored as the combo's own value would be, and the
  // combo then shows it.
  SetCellValue(combo, ToneText(tone));
  combo->SetText(tone);
}

// ---------------------------------------------------------------------------
// Print rows.

void TfChInfo::AppendPrintRows() {
  TADODataSet* table = fMaindb->myAdo;
  const std::string typeName = LangTexts->Channel + LangTexts->Info;
  auto append = [&](const std::string& aField, const std::string& aValue, const std::string& bField,
                    const std::string& bValue) {
    table->Append();
    table->FieldByName("TypeID")->SetAsInteger(8);
    table->FieldByName("TypeName")->SetAsString(typeName);
    table->FieldByName("AField")->SetAsString(aField);
    table->FieldByName("AValue")->SetAsString(aValue);
    table->FieldByName("BField")->SetAsString(bField);
    table->FieldByName("BValue")->SetAsString(bValue);
    table->Post();
  };
  append("", "", "", "");
  auto title = [&](Integer Col) { return gvData->GetCellForeText(Col, 1); };
  for (Integer r = 2; r < gvData->RowCount(); ++r) {
    auto cell = [&](Integer Col) { return gvData->GetCellForeText(Col, r); };
    if (cell(ColRx).empty()) continue;
    append(title(1) + cell(1), "", "", "");
    // Columns 2 to 11 in pairs; PTT ID and epilogue are not printed.
    for (Integer c = 2; c <= 10; c += 2) append(title(c), cell(c), title(c + 1), cell(c + 1));
  }
}
