// The data module as the program makes it: read from its form file through
// the program's start routine, its creation handler run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AllClass.h"
#include "app/MacType.h"
#include "app/Maindb.h"
#include "app/ProgramStart.h"
#include "platform/db/Field.h"
#include "platform/db/FieldDefs.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Utf8.h"
#include "report/frxBands.h"
#include "report/frxClass.h"
#include "report/frxDBSet.h"
#include "report/frxLineView.h"
#include "report/frxMemoView.h"
#include "report/frxPages.h"
#include "report/frxReportOptions.h"
#include "report/frxRes.h"
#include "tests/app/AppWindowFixture.h"

namespace {

// One expected field of a print table; Size is read only when Type is ftString.
struct TFieldRow {
  const char* Name;
  TFieldType Type;
  Integer Size;
};

// The header table's fields in the order the data set holds them. ExpectFields compares by
// position, so the order here must match the form file.
const std::vector<TFieldRow> HeaderFields = {
    {"Title", ftString, 20},   {"AField", ftString, 100}, {"AValue", ftString, 100},
    {"BField", ftString, 100}, {"BValue", ftString, 100}, {"CField", ftString, 30},
    {"CValue", ftString, 30},  {"DFiled", ftString, 30},  {"DValue", ftString, 30},
};
// The detail table's fields; TypeID carries size 0 because sizes of non-string fields are never
// compared.
const std::vector<TFieldRow> DetailFields = {
    {"TypeID", ftInteger, 0},  {"TypeName", ftString, 20}, {"AField", ftString, 100},
    {"AValue", ftString, 100}, {"BField", ftString, 100},  {"BValue", ftString, 100},
};

// Checks that the table is open with a static cursor and batch-optimistic locking, then compares
// its fields one by one against Rows.
void ExpectFields(TADODataSet* Table, const std::vector<TFieldRow>& Rows) {
  SCOPED_TRACE(Table->Name());
  EXPECT_TRUE(Table->Active());
  EXPECT_EQ(Table->CursorType(), ctStatic);
  EXPECT_EQ(Table->LockType(), ltBatchOptimistic);
  // The count is asserted, not just expected, so a table with fewer fields stops here before
  // Fields() is indexed past its end.
  ASSERT_EQ(Table->Fields().Count(), static_cast<Integer>(Rows.size()));
  for (size_t i = 0; i < Rows.size(); ++i) {
    TField* f = Table->Fields()[static_cast<Integer>(i)];
    EXPECT_EQ(f->FieldName(), Rows[i].Name) << i;
    EXPECT_EQ(f->DataType(), Rows[i].Type) << Rows[i].Name;
    if (Rows[i].Type == ftString) {
      EXPECT_EQ(f->Size(), Rows[i].Size) << Rows[i].Name;
    }
  }
}

using DataModuleTest = AppWindowFixture;

// Checks the data module built by the fixture's start: its name and owner, the application title,
// both print tables, and the globals read from the installed settings.
TEST_F(DataModuleTest, TheStartMakesTheDataModuleFromItsFormFile) {
  ASSERT_NE(fMaindb, nullptr);
  EXPECT_EQ(fMaindb->Name(), "fMaindb");
  EXPECT_EQ(fMaindb->Owner(), Application);
  EXPECT_EQ(Application->Title(), "VXN-N41/N42");
  ExpectFields(fMaindb->myMain, HeaderFields);
  ExpectFields(fMaindb->myAdo, DetailFields);
  // The settings of the installed SysInfo.Ini, and the global objects.
  ASSERT_TRUE(ALL && ChannelScratch && LangTexts && MacList && FrqList);
  // AppPath keeps a trailing slash after the program folder.
  EXPECT_EQ(ALL->AppPath, Program.Path() + "/");
  EXPECT_EQ(ALL->LangName, "English");
  // Four models and fourteen bands, as the installed files give them.
  EXPECT_EQ(MacList->Count(), 4);
  EXPECT_EQ(FrqList->Count(), 14);
  // No message box was shown during the start.
  EXPECT_TRUE(Boxes.empty());
}

// Each table takes three appended rows, returns them in append order, and can then be emptied.
TEST_F(DataModuleTest, PrintTablesTakeRowsInAppendOrderAndEmpty) {
  for (TADODataSet* table : {fMaindb->myMain, fMaindb->myAdo}) {
    SCOPED_TRACE(table->Name());
    const char* names[] = {"first", "second", "third"};
    for (const char* n : names) {
      table->Append();
      table->FieldByName("AField")->SetAsString(n);
      // Detail rows also get a TypeID, the field the report groups on.
      if (table == fMaindb->myAdo) table->FieldByName("TypeID")->SetAsInteger(3);
      table->Post();
    }
    ASSERT_EQ(table->RecordCount(), 3);
    table->First();
    for (const char* n : names) {
      EXPECT_EQ(table->FieldByName("AField")->AsString(), n);
      table->Next();
    }
    // Each pass moves to the first row and deletes it, so the cursor never sits on a removed row;
    // the loop ends when the count reaches 0.
    while (table->RecordCount() > 0) {
      table->First();
      table->Delete();
    }
    EXPECT_EQ(table->RecordCount(), 0);
  }
}

// The creation handler opens the detail table, then the header table, and
// only then makes the global objects; a second run makes none anew.
TEST_F(DataModuleTest, CreationOrder) {
  // Notes each table's opening with what exists at that moment.
  struct Opened {
    // One entry per AfterOpen, for example "myMain after myAdo" when myAdo was already open and
    // the globals did not yet exist.
    std::vector<std::string> seen;
    void Note(TDataSet* D) {
      seen.push_back(D->Name() + (ALL ? " after the objects" : "") +
                     (fMaindb->myAdo->Active() && D != fMaindb->myAdo ? " after myAdo" : ""));
    }
  } opened;
  // Frees the globals and closes both tables so DataModuleCreate runs from the state before the
  // first start. With ALL null, any " after the objects" suffix would show objects made before a
  // table opened.
  FreeAppGlobalObjects();
  fMaindb->myAdo->Close();
  fMaindb->myMain->Close();
  fMaindb->myAdo->AfterOpen = TDataSetNotifyEvent(&opened, &Opened::Note);
  fMaindb->myMain->AfterOpen = TDataSetNotifyEvent(&opened, &Opened::Note);
  fMaindb->DataModuleCreate(fMaindb);
  // Neither entry carries " after the objects", so both tables opened before the globals were
  // made, and myAdo opened first.
  EXPECT_EQ(opened.seen, (std::vector<std::string>{"myAdo", "myMain after myAdo"}));
  ASSERT_NE(ALL, nullptr);
  TALL* all = ALL;
  TMacList* models = MacList;
  // The marker shows whether the second CreateApplicationObjects reads the settings again. It
  // keeps the same ALL and MacList but resets PortName to the file's "COM1".
  ALL->PortName = "changed";
  CreateApplicationObjects(ALL->AppPath);
  EXPECT_EQ(ALL, all);
  EXPECT_EQ(MacList, models);
  EXPECT_EQ(MacList->Count(), 4);  // not filled twice
  EXPECT_EQ(FrqList->Count(), 14);
  EXPECT_EQ(ALL->PortName, "COM1");  // read again
}

// The report of the print as its form file holds it: every object with its
// band, place and size in millimetres, text, font and alignment.
std::string Described(TfrxComponent* C) {
  // Converts report units to millimetres with at most two decimals: a Left of 134 * frxMmToUnits
  // prints "134", and a band width of 195.9 mm prints "195.9".
  auto mm = [](double Units) { return FormatFloat("0.##", Units / frxMmToUnits); };
  // Every object starts as "name: class left,top,width,height".
  std::string d = C->Name() + ": " + C->ClassName() + " " + mm(C->Left()) + "," + mm(C->Top()) + "," +
                  mm(C->Width()) + "," + mm(C->Height());
  // Memos add their quoted text, font name and height, then bold, horizontal alignment and
  // vertical centring, each only when set.
  if (auto* memo = dynamic_cast<TfrxMemoView*>(C)) {
    TFont* f = memo->Font();
    d += " '" + Utf16ToUtf8(memo->Text()) + "' " + f->GetName() + " " + IntToStr(f->GetHeight()) +
         (f->GetStyle().Contains(fsBold) ? " bold" : "") + (memo->HAlign == haCenter  ? " centred"
                                                            : memo->HAlign == haRight ? " right"
                                                                                      : "") +
         (memo->VAlign == vaCenter ? " middle" : "");
    // A memo with a date-time display format also shows its format string.
    if (memo->DisplayFormat()->Kind == fkDateTime) d += " date " + memo->DisplayFormat()->FormatStr;
  }
  // A line prints " top" only when its frame is exactly the top side alone; any other frame prints
  // " ?".
  if (auto* line = dynamic_cast<TfrxLineView*>(C)) d += line->Frame()->Typ == TfrxFrameTypes{ftTop} ? " top" : " ?";
  return d;
}

// Compares the report loaded from the form file, including its data sets, preview and print
// options, page setup, and every object in order.
TEST_F(DataModuleTest, TheReportOfThePrintLivesInTheFormFile) {
  TfrxReport* report = fMaindb->frxReport;
  EXPECT_EQ(fMaindb->frxMainData->UserName(), "frxMainData");
  EXPECT_EQ(fMaindb->frxDataset->UserName(), "frxDataset");
  EXPECT_EQ(report->Version(), "3.20");
  EXPECT_EQ(report->ScriptLanguage, "PascalScript");
  // The script text keeps its CRLF line ends as stored.
  EXPECT_EQ(report->ScriptText()->Text(), "begin\r\nend.\r\n");
  ASSERT_EQ(report->DataSets()->Count(), 2);
  EXPECT_EQ(report->DataSets()->Items(0)->DataSet(), fMaindb->frxMainData);
  EXPECT_EQ(report->DataSets()->Items(1)->DataSet(), fMaindb->frxDataset);
  EXPECT_EQ(report->PreviewOptions()->Buttons, (TfrxPreviewButtons{pbPrint, pbZoom, pbNavigator, pbExportQuick}));
  EXPECT_EQ(report->PreviewOptions()->Zoom, 1);
  // The default printer, by the engine's name for it.
  EXPECT_EQ(report->PrintOptions()->Printer, frxResources()->Lookup("prDefault"));

  // The report holds exactly one page; the checks below read it through the cast.
  ASSERT_EQ(report->Objects().size(), 1u);
  auto* page = dynamic_cast<TfrxReportPage*>(report->Objects()[0]);
  ASSERT_NE(page, nullptr);
  // Paper size 1 with 215.9 by 279.4 mm.
  EXPECT_EQ(page->PaperSize(), 1);
  EXPECT_DOUBLE_EQ(page->PaperWidth(), 215.9);
  EXPECT_DOUBLE_EQ(page->PaperHeight(), 279.4);
  EXPECT_EQ((std::vector<double>{page->LeftMargin, page->RightMargin, page->TopMargin, page->BottomMargin}),
            (std::vector<double>{10, 10, 2, 10}));
  EXPECT_EQ(page->Font()->GetName(), "\u5B8B\u4F53");
  EXPECT_EQ(page->Font()->GetHeight(), -13);
  EXPECT_EQ(page->Font()->GetSize(), 10);
  EXPECT_EQ(page->Font()->GetColor(), clBlack);

  const std::string song = "\u5B8B\u4F53";
  std::vector<std::string> objects;
  // The objects are compared as one ordered list, each band followed by its own objects, so a
  // moved, renamed or reordered object fails the comparison.
  for (TfrxComponent* c : page->AllObjects()) objects.push_back(Described(c));
  const std::vector<std::string> expected{
      "PageHeader1: TfrxPageHeader 0,5,195.9,37",
      "mTitle: TfrxMemoView 0,0,195,11 '[frxMainData.\"Title\"]' " + song + " -19 bold centred middle",
      "mDate: TfrxMemoView 134,11,30,5 '[Date]' " + song + " -13 right date yyyy/mm/dd",
      "mTime: TfrxMemoView 165,11,25,5 '[Time]' " + song + " -13",
      "Line1: TfrxLineView 0,16,195,0 top",
      "mALabel: TfrxMemoView 0,18,66,5 '[frxMainData.\"AField\"]' " + song + " -13 bold right",
      "mBLabel: TfrxMemoView 0,23,66,5 '[frxMainData.\"BField\"]' " + song + " -13 bold right",
      "mCLabel: TfrxMemoView 0,28,66,5 '[frxMainData.\"CField\"]' " + song + " -13 bold right",
      "mAText: TfrxMemoView 67,18,113,5 '[frxMainData.\"AValue\"]' " + song + " -13 bold",
      "mBText: TfrxMemoView 67,23,113,5 '[frxMainData.\"BValue\"]' " + song + " -13 bold",
      "mCText: TfrxMemoView 67,28,113,5 '[frxMainData.\"CValue\"]' " + song + " -13 bold",
      "Line2: TfrxLineView 0,36,196,0 top",
      "GroupHeader1: TfrxGroupHeader 0,58,195.9,7",
      "mTypeName: TfrxMemoView 0,1,51,5 '[frxDataset.\"TypeName\"]' " + song + " -13 bold",
      "MasterData1: TfrxMasterData 0,71,195.9,7",
      "mAField: TfrxMemoView 5,0,44,7 '[frxDataset.\"AField\"]' " + song + " -13 middle",
      "mAValue: TfrxMemoView 49,0,43,7 '  [frxDataset.\"AValue\"]' " + song + " -13 middle",
      "mBField: TfrxMemoView 94,0,48,7 '[frxDataset.\"BField\"]' " + song + " -13 middle",
      "mBValue: TfrxMemoView 143,0,52,7 '[frxDataset.\"BValue\"]' " + song + " -13 middle",
      "PageFooter1: TfrxPageFooter 0,94,195.9,6",
      "mPage: TfrxMemoView 80,1,20,5 '[Page#]' Arial -13 bold centred",
  };
  EXPECT_EQ(objects, expected);
  // The group header breaks on TypeID and starts a new page for each group.
  auto* group = dynamic_cast<TfrxGroupHeader*>(page->FindObject("GroupHeader1"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Condition, "frxDataset.\"TypeID\"");
  EXPECT_TRUE(group->StartNewPage);
  auto* master = dynamic_cast<TfrxMasterData*>(page->FindObject("MasterData1"));
  ASSERT_NE(master, nullptr);
  // The master band is bound to the detail table's report data set.
  EXPECT_EQ(master->DataSet(), fMaindb->frxDataset);
}

// Removes the settings file and the Chinese text file before the program starts, so the start
// falls back to its built-in defaults.
class DataModuleWithoutSettingsTest : public AppWindowFixture {
 protected:
  void BeforeStart() override {
    std::filesystem::remove(ProgramPath("SysInfo.Ini"));
    std::filesystem::remove(ProgramPath("Chinese.Ini"));
  }
};

TEST_F(DataModuleWithoutSettingsTest, DefaultsWithoutSysInfo) {
  // Without the file the default is spelled "Com1", unlike the "COM1" read from SysInfo.Ini.
  EXPECT_EQ(ALL->PortName, "Com1");
  EXPECT_EQ(ALL->LangIndex, 0);
  EXPECT_EQ(ALL->LangName, "Chinese");
  EXPECT_EQ(ALL->HelpPrefix, "VXN");
  EXPECT_EQ(ALL->PicNumber, 1);
  EXPECT_EQ(ALL->CurrentChannel, 1);
  EXPECT_FALSE(ALL->TestOnlineVisible);
  EXPECT_FALSE(ALL->NewPasswordOn);
  EXPECT_EQ(ALL->ModelCode, "");
  EXPECT_EQ(ALL->BandText, "");
  // The assertion stops at the first nonzero byte of the image.
  for (Byte b : ALL->MemoryImage) ASSERT_EQ(b, 0);
  // LangName defaults to Chinese, but with no Chinese.Ini the texts keep their English defaults.
  EXPECT_EQ(LangTexts->ReadOk, "Reading Completed.");  // no Chinese.Ini: the English defaults
}

// Without the seam, the program folder is the folder of the program file.
TEST(ProgramFolder, IsTheProgramFilesFolder) {
  // Needs the running program's file name; an empty one would make the comparisons below
  // meaningless.
  std::string exe = Application->ExeName();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(ProgramFolder(), ExtractFilePath(exe));
  // The folder always ends in a slash.
  EXPECT_EQ(ProgramFolder().back(), '/');
  // The seam overrides the folder and adds the trailing slash; an empty value restores the folder
  // of the program file.
  SetProgramFolder("/tmp/somewhere");
  EXPECT_EQ(ProgramFolder(), "/tmp/somewhere/");
  SetProgramFolder("");
  EXPECT_EQ(ProgramFolder(), ExtractFilePath(exe));
}

}  // namespace
