/*
 * Builds two shared layouts onto a TEngineTestReport. BuildProgramLayout creates a one-row header
 * table and a detail table. It sets the page's paper and margins, then adds a page header, a group
 * header that starts a new page, a master data band over the details and a page footer. Its
 * positions are given in millimetres and converted through Mm. BuildNumberedRows creates a
 * one-column table of 1 to Rows, with a master band between a page header and a page footer, and
 * places them in plain pixel units.
 */
#include "tests/report/ProgramLayoutReport.h"

#include <string>

#include "report/frxLineView.h"

namespace {

// Converts millimetres to report units. Every position in BuildProgramLayout passes through this;
// BuildNumberedRows does not use it.
double Mm(double Value) { return Value * frxMmToUnits; }

// Every layout memo starts in SimSun at height -13. Callers override this per object, as Title and
// PageNumber do.
TfrxMemoView* LayoutMemo(TEngineTestReport& R, TfrxComponent* Band, const std::string& Name, const std::string& Text,
                         double Left, double Top, double Width, double Height) {
  TfrxMemoView* memo = R.Memo(Band, Name, Text, Mm(Left), Mm(Top), Mm(Width), Mm(Height));
  memo->Font()->SetName("SimSun");
  memo->Font()->SetHeight(-13);
  return memo;
}

// The line has zero height, so it draws horizontally at Top mm, from the band's left edge across
// Width mm.
void LayoutLine(TfrxComponent* Band, const std::string& Name, double Top, double Width) {
  auto* line = new TfrxLineView(Band);
  line->SetName(Name);
  line->SetBounds(0, Mm(Top), Mm(Width), 0);
}

}  // namespace

void BuildProgramLayout(TEngineTestReport& R, int Channels) {
  // The header table has one row. Each Field/Value pair is shown as a label beside its value in
  // the page header.
  R.Table("frxMainData",
          {{"Title", ftString}, {"AField", ftString}, {"AValue", ftString}, {"BField", ftString},
           {"BValue", ftString}, {"CField", ftString}, {"CValue", ftString}},
          {{Variant("N41 UHF"), Variant("Model Type"), Variant("N41"), Variant("Frequency[MHz]"), Variant("400-470"),
            Variant("Serial Number"), Variant("0042")}});
  std::vector<std::vector<Variant>> rows;
  // Each call appends one detail row: TypeID, TypeName, then two label/value pairs.
  auto add = [&rows](int Type, const std::string& Group, const std::string& A, const std::string& AV,
                     const std::string& B, const std::string& BV) {
    rows.push_back({Variant(Type), Variant(Group), Variant(A), Variant(AV), Variant(B), Variant(BV)});
  };
  // The rows stay in the order they are added: three with TypeID 9, then every TypeID 8 row.
  add(9, "Key Function", "Short Press", "Monitor", "", "");
  add(9, "Vox Function", "VOX Gain Level", "3", "", "");
  add(9, "Vox Function", "VOX Delay Time[s]", "1.0", "", "");
  // This row carries only the group name and leads the per-channel blocks.
  add(8, "Channel Information", "", "", "", "");
  // Each channel adds six rows, so the detail table holds 4 + 6 * Channels rows; 2 channels give
  // 16.
  for (int c = 1; c <= Channels; ++c) {
    // Channel 1 gives "400.125", channel 2 gives "400.150" and channel 3 gives "400.175".
    const std::string freq = "400." + std::to_string(100 + 25 * c);
    add(8, "Channel Information", "No." + std::to_string(c), "", "", "");
    add(8, "Channel Information", "RX Frequency", freq, "TX Frequency", freq);
    add(8, "Channel Information", "QT/DQT Dec", "Off", "QT/DQT Enc", "Off");
    add(8, "Channel Information", "TX Power", "High", "W/N", "Wide");
    add(8, "Channel Information", "Scan Add", "On", "Compander", "Off");
    add(8, "Channel Information", "Scrambler", "Off", "Busy Lock", "Off");
  }
  TfrxDBDataset* details = R.Table("frxDataset",
                                   {{"TypeID", ftInteger}, {"TypeName", ftString}, {"AField", ftString},
                                    {"AValue", ftString}, {"BField", ftString}, {"BValue", ftString}},
                                   rows);

  TfrxReportPage* page = R.Page();
  page->SetPaperSize(1);
  page->LeftMargin = 10;
  page->RightMargin = 10;
  // The top margin of 2 replaces the constructor's 10; the other three stay at 10.
  page->TopMargin = 2;
  page->BottomMargin = 10;

  // The band starts 1 mm down and is 37 mm high. The tops of its objects, such as the lines at 16
  // and 36 mm, are measured from the band.
  auto* header = R.Band<TfrxPageHeader>("PageHeader1", Mm(1), Mm(37));
  TfrxMemoView* title = LayoutMemo(R, header, "Title", "[frxMainData.\"Title\"]", 0, 0, 195, 11);
  title->Font()->SetHeight(-19);
  title->HAlign = haCenter;
  title->VAlign = vaCenter;
  // The date prints as yyyy/mm/dd, right-aligned so that it ends just before the Time memo at 165
  // mm.
  TfrxMemoView* date = LayoutMemo(R, header, "Date", "[Date]", 134, 11, 30, 5);
  date->DisplayFormat()->Kind = fkDateTime;
  date->DisplayFormat()->FormatStr = "yyyy/mm/dd";
  date->HAlign = haRight;
  LayoutMemo(R, header, "Time", "[Time]", 165, 11, 25, 5);
  LayoutLine(header, "Line1", 16, 195);
  const char* letters[] = {"A", "B", "C"};
  // Labels A, B and C go at 18, 23 and 28 mm, right-aligned in a 66 mm column. Each shows a field
  // such as [frxMainData."AField"].
  for (int i = 0; i < 3; ++i)
    LayoutMemo(R, header, std::string("Label") + letters[i], std::string("[frxMainData.\"") + letters[i] + "Field\"]",
               0, 18 + 5 * i, 66, 5)
        ->HAlign = haRight;
  // The values sit at 67 mm, on the same tops as their labels.
  for (int i = 0; i < 3; ++i)
    LayoutMemo(R, header, std::string("Value") + letters[i], std::string("[frxMainData.\"") + letters[i] + "Value\"]",
               67, 18 + 5 * i, 113, 5);
  LayoutLine(header, "Line2", 36, 196);

  auto* group = R.Band<TfrxGroupHeader>("GroupHeader1", Mm(45), Mm(7));
  // The group header breaks on the detail row's TypeID. StartNewPage begins a new page for each
  // group.
  group->Condition = "frxDataset.\"TypeID\"";
  group->StartNewPage = true;
  LayoutMemo(R, group, "GroupName", "[frxDataset.\"TypeName\"]", 0, 1, 51, 5);

  auto* master = R.Band<TfrxMasterData>("MasterData1", Mm(56), Mm(7));
  master->SetDataSet(details);
  LayoutMemo(R, master, "AField", "[frxDataset.\"AField\"]", 5, 0, 44, 7)->VAlign = vaCenter;
  // The value text starts with two spaces ahead of the expression.
  LayoutMemo(R, master, "AValue", "  [frxDataset.\"AValue\"]", 49, 0, 43, 7)->VAlign = vaCenter;
  LayoutMemo(R, master, "BField", "[frxDataset.\"BField\"]", 94, 0, 48, 7)->VAlign = vaCenter;
  LayoutMemo(R, master, "BValue", "[frxDataset.\"BValue\"]", 143, 0, 52, 7)->VAlign = vaCenter;

  auto* footer = R.Band<TfrxPageFooter>("PageFooter1", Mm(70), Mm(6));
  // Only the page number switches to Arial, centred in its 20 mm box.
  TfrxMemoView* number = LayoutMemo(R, footer, "PageNumber", "[Page#]", 80, 1, 20, 5);
  number->Font()->SetName("Arial");
  number->HAlign = haCenter;
}

// Heights here are in pixels: a 40-pixel header at 0, 20-pixel rows from 60, and a 40-pixel footer
// at 120.
void BuildNumberedRows(TEngineTestReport& R, int Rows) {
  std::vector<std::vector<Variant>> rows;
  for (int i = 1; i <= Rows; ++i) rows.push_back({Variant(i)});
  TfrxDBDataset* table = R.Table("Numbers", {{"N", ftInteger}}, rows);
  R.Memo(R.Band<TfrxPageHeader>("PageHeader1", 0, 40), "HeaderText", "Numbers");
  auto* master = R.Band<TfrxMasterData>("MasterData1", 60, 20);
  master->SetDataSet(table);
  // Each row shows N, then [Line] and [Line#], separated by spaces.
  R.Memo(master, "Value", "[Numbers.\"N\"] [Line] [Line#]");
  R.Memo(R.Band<TfrxPageFooter>("PageFooter1", 120, 40), "PageText", "[Page#] of [TotalPages#]");
}
