/*
 * Shows the tone picker. Loaded copies the catalogue into the hidden lbValue list, FormShow lays
 * out one grid of CTCSS tones and two of DCS codes from it, and the radio buttons decide which
 * grid is visible. A double-click on a tone column stores that cell's text in ChosenTone and
 * closes the form. PickTone runs the form modally, returns the choice and frees the form. Grid
 * positions follow the catalogue's fixed places, so the group and row counts must match its place
 * counts.
 */
#include "app/ToneOption.h"

#include <memory>

#include "app/AllClass.h"
#include "app/CellProperties.h"
#include "app/FormParts.h"
#include "app/FormTranslation.h"
#include "app/ToneCatalogue.h"
#include "controls/CellGrid.h"
#include "platform/forms/Forms.h"

namespace {

// Colours of the number and code columns (0xBBGGRR).
constexpr TColor CtcssNumberColor = (227 << 16) | (141 << 8) | 249;
constexpr TColor CtcssCodeColor = (112 << 16) | (249 << 8) | 225;
constexpr TColor DcsNumberColor = (220 << 16) | (231 << 8) | 47;

// 5 groups of 9 rows fill the 45 CTCSS places, and 8 groups of 11 rows fill the 88 DCS places of
// the catalogue.
constexpr Integer CtcssGroups = 5;
constexpr Integer CtcssRows = 9;
constexpr Integer DcsGroups = 8;
constexpr Integer DcsRows = 11;
// The back text of row 1 that marks a column of tones.
const char* const ToneColumnMark = "1";

void PrepareGrid(TCellGrid* Grid) {
  // Automatic updates stay off while the cells are set; FinishGrid turns them on again for one
  // repaint.
  Grid->SetAutoUpdate(false);
  Grid->SetGridCanCopyMove(false);
  Grid->SetGridCanFill(false);
  Grid->SetShowPopup(false);
}

// A column of one colour, or of white bold tones.
void StyleColumn(TCellGrid* Grid, Integer Col, Integer Width, TColor Color, bool Tones) {
  Grid->SetColWidth(Col, Width);
  Grid->SetColumnCellProperty(Col, cpColor, Integer(Color));
  if (Tones) {
    Grid->SetColumnCellProperty(Col, cpFontStyle, TFontStyles{fsBold});
    // The mark goes into row 1's back text, leaving the visible tone text in that cell.
    Grid->CellAt(Col, 1)->BackText = ToneColumnMark;
  }
}

// Every cell centred with its four border lines, then one repaint.
void FinishGrid(TCellGrid* Grid) {
  Grid->SetAllCellsProperty(cpAlignMode, Integer(TAlignMode::taCenter));
  for (Integer line : {cpTopLine, cpLeftLine, cpRightLine, cpBottomLine}) Grid->SetAllCellsProperty(line, true);
  Grid->SetAutoUpdate(true);
}

}  // namespace

VXN_IMPLEMENT_CREATABLE_CLASS(TfToneOption, TForm)
VXN_PUBLISH(TfToneOption) {
  using C = TfToneOption;
  P.Handler("FormShow", &C::FormShow);
  P.Handler("rCTCSSClick", &C::rCTCSSClick);
  P.Handler("gvCtcssDblClick", &C::gvCtcssDblClick);
  P.Handler("gvDcsNDblClick", &C::gvDcsNDblClick);
  P.Handler("gvDcsIDblClick", &C::gvDcsIDblClick);
}

void RegisterToneOptionClasses() { RegisterClasses({TfToneOption::StaticClass()}); }

void TfToneOption::Loaded() {
  TForm::Loaded();
  GroupBox1 = FormPart<TGroupBox>(this, "GroupBox1");
  rCTCSS = FormPart<TRadioButton>(this, "rCTCSS");
  rDCSN = FormPart<TRadioButton>(this, "rDCSN");
  rDCSI = FormPart<TRadioButton>(this, "rDCSI");
  lbSel = FormPart<TListBox>(this, "lbSel");
  gbList = FormPart<TGroupBox>(this, "gbList");
  gvCtcss = FormPart<TCellGrid>(this, "gvCtcss");
  gvDcsN = FormPart<TCellGrid>(this, "gvDcsN");
  gvDcsI = FormPart<TCellGrid>(this, "gvDcsI");
  lbValue = FormPart<TListBox>(this, "lbValue");
  TStrings* values = lbValue->Items();
  values->Clear();
  for (const std::string& entry : ToneCatalogue()) values->Add(entry);
}

void TfToneOption::BuildGrids() {
  TStrings* values = lbValue->Items();
  PrepareGrid(gvCtcss);
  for (Integer g = 1; g <= CtcssGroups; ++g) {
    // Each CTCSS group takes three columns: group 2 uses columns 4, 5 and 6, and its rows 1 to 9
    // show catalogue entries 9 to 17.
    const Integer number = 3 * g - 2, tone = 3 * g - 1, code = 3 * g;
    StyleColumn(gvCtcss, number, 32, CtcssNumberColor, false);
    StyleColumn(gvCtcss, tone, 43, clWhite, true);
    StyleColumn(gvCtcss, code, 32, CtcssCodeColor, false);
    for (Integer r = 1; r <= CtcssRows; ++r) {
      const TToneEntryParts parts =
          SplitToneEntry(values->Strings(CatalogueCtcssFirst + (g - 1) * CtcssRows + r - 1));
      gvCtcss->CellAt(number, r)->ForeText = parts.Number;
      gvCtcss->CellAt(tone, r)->ForeText = parts.Tone;
      gvCtcss->CellAt(code, r)->ForeText = parts.Code;
    }
  }
  FinishGrid(gvCtcss);

  for (auto [grid, suffix] : {std::pair{gvDcsN, "N"}, std::pair{gvDcsI, "I"}}) {
    PrepareGrid(grid);
    for (Integer g = 1; g <= DcsGroups; ++g) {
      // Each DCS group takes two columns; group 8, row 11 reads entry 45 + 77 + 10 = 132, the last
      // padding place, so it shows empty.
      const Integer number = 2 * g - 1, code = 2 * g;
      StyleColumn(grid, number, 25, DcsNumberColor, false);
      StyleColumn(grid, code, 43, clWhite, true);
      for (Integer r = 1; r <= DcsRows; ++r) {
        const TToneEntryParts parts = SplitToneEntry(values->Strings(CatalogueDcsFirst + (g - 1) * DcsRows + r - 1));
        grid->CellAt(number, r)->ForeText = parts.Number;
        // A DCS entry splits into a number and "D023" as Tone, which gets the grid's suffix, so
        // gvDcsN shows "D023N"; empty places stay blank instead of showing a bare suffix.
        grid->CellAt(code, r)->ForeText = parts.Tone.empty() ? "" : parts.Tone + suffix;
      }
    }
    FinishGrid(grid);
  }
}

void TfToneOption::FormShow(TObject*) {
  BuildGrids();
  // Cleared on each showing, so closing without a pick makes PickTone return an empty text.
  ChosenTone.clear();
  if (ALL->LangIndex > 0) TranslateForm(this, ALL->LangName, false);
  // Called with the form as Sender, so the form's own Tag chooses the caption.
  rCTCSSClick(this);
}

void TfToneOption::rCTCSSClick(TObject* Sender) {
  gbList->SetEnabled(false);
  gvCtcss->SetVisible(rCTCSS->Checked());
  gvDcsN->SetVisible(rDCSN->Checked());
  gvDcsI->SetVisible(rDCSI->Checked());
  // The sender's Tag indexes lbSel's captions; an index outside the list leaves the caption
  // unchanged.
  const Integer index = static_cast<TComponent*>(Sender)->Tag;
  TStrings* captions = lbSel->Items();
  if (index >= 0 && index < captions->Count()) gbList->SetCaption(captions->Strings(index));
  gbList->SetEnabled(true);
}

void TfToneOption::PickFrom(TCellGrid* Grid) {
  const Integer col = Grid->Col();
  // Number and code columns lack the mark and are ignored.
  if (Grid->GetCellBackText(col, 1) != ToneColumnMark) return;
  ChosenTone = Grid->GetCellForeText(col, Grid->Row());
  Close();
}

void TfToneOption::gvCtcssDblClick(TObject*) { PickFrom(gvCtcss); }
void TfToneOption::gvDcsNDblClick(TObject*) { PickFrom(gvDcsN); }
void TfToneOption::gvDcsIDblClick(TObject*) { PickFrom(gvDcsI); }

std::string PickTone() {
  TfToneOption* picker = nullptr;
  Application->CreateForm(TfToneOption::StaticClass(), picker);
  // The unique_ptr frees the form when PickTone returns; the returned text is copied before that.
  std::unique_ptr<TfToneOption> owned(picker);
  picker->ShowModal();
  return picker->ChosenTone;
}
