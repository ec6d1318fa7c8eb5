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
#include "tests/app/AppWindowFixture.h"

namespace {

struct TFieldRow {
  const char* Name;
  TFieldType Type;
  Integer Size;
};

const std::vector<TFieldRow> HeaderFields = {
    {"Title", ftString, 20},   {"AField", ftString, 100}, {"AValue", ftString, 100},
    {"BField", ftString, 100}, {"BValue", ftString, 100}, {"CField", ftString, 30},
    {"CValue", ftString, 30},  {"DFiled", ftString, 30},  {"DValue", ftString, 30},
};
const std::vector<TFieldRow> DetailFields = {
    {"TypeID", ftInteger, 0},  {"TypeName", ftString, 20}, {"AField", ftString, 100},
    {"AValue", ftString, 100}, {"BField", ftString, 100},  {"BValue", ftString, 100},
};

void ExpectFields(TADODataSet* Table, const std::vector<TFieldRow>& Rows) {
  SCOPED_TRACE(Table->Name());
  EXPECT_TRUE(Table->Active());
  EXPECT_EQ(Table->CursorType(), ctStatic);
  EXPECT_EQ(Table->LockType(), ltBatchOptimistic);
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

TEST_F(DataModuleTest, TheStartMakesTheDataModuleFromItsFormFile) {
  ASSERT_NE(fMaindb, nullptr);
  EXPECT_EQ(fMaindb->Name(), "fMaindb");
  EXPECT_EQ(fMaindb->Owner(), Application);
  EXPECT_EQ(Application->Title(), "VXN-N41/N42");
  ExpectFields(fMaindb->myMain, HeaderFields);
  ExpectFields(fMaindb->myAdo, DetailFields);
  // The settings of the installed SysInfo.Ini, and the global objects.
  ASSERT_TRUE(ALL && ChannelScratch && LangTexts && MacList && FrqList);
  EXPECT_EQ(ALL->AppPath, Program.Path() + "/");
  EXPECT_EQ(ALL->LangName, "English");
  EXPECT_EQ(MacList->Count(), 4);
  EXPECT_EQ(FrqList->Count(), 14);
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(DataModuleTest, PrintTablesTakeRowsInAppendOrderAndEmpty) {
  for (TADODataSet* table : {fMaindb->myMain, fMaindb->myAdo}) {
    SCOPED_TRACE(table->Name());
    const char* names[] = {"first", "second", "third"};
    for (const char* n : names) {
      table->Append();
      table->FieldByName("AField")->SetAsString(n);
      if (table == fMaindb->myAdo) table->FieldByName("TypeID")->SetAsInteger(3);
      table->Post();
    }
    ASSERT_EQ(table->RecordCount(), 3);
    table->First();
    for (const char* n : names) {
      EXPECT_EQ(table->FieldByName("AField")->AsString(), n);
      table->Next();
    }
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
    std::vector<std::string> seen;
    void Note(TDataSet* D) {
      seen.push_back(D->Name() + (ALL ? " after the objects" : "") +
                     (fMaindb->myAdo->Active() && D != fMaindb->myAdo ? " after myAdo" : ""));
    }
  } opened;
  FreeAppGlobalObjects();
  fMaindb->myAdo->Close();
  fMaindb->myMain->Close();
  fMaindb->myAdo->AfterOpen = TDataSetNotifyEvent(&opened, &Opened::Note);
  fMaindb->myMain->AfterOpen = TDataSetNotifyEvent(&opened, &Opened::Note);
  fMaindb->DataModuleCreate(fMaindb);
  EXPECT_EQ(opened.seen, (std::vector<std::string>{"myAdo", "myMain after myAdo"}));
  ASSERT_NE(ALL, nullptr);
  TALL* all = ALL;
  TMacList* models = MacList;
  ALL->PortName = "changed";
  CreateApplicationObjects(ALL->AppPath);
  EXPECT_EQ(ALL, all);
  EXPECT_EQ(MacList, models);
  EXPECT_EQ(MacList->Count(), 4);  // not filled twice
  EXPECT_EQ(FrqList->Count(), 14);
  EXPECT_EQ(ALL->PortName, "COM1");  // read again
}

class DataModuleWithoutSettingsTest : public AppWindowFixture {
 protected:
  void BeforeStart() override {
    std::filesystem::remove(ProgramPath("SysInfo.Ini"));
    std::filesystem::remove(ProgramPath("Chinese.Ini"));
  }
};

TEST_F(DataModuleWithoutSettingsTest, DefaultsWithoutSysInfo) {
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
  for (Byte b : ALL->MemoryImage) ASSERT_EQ(b, 0);
  EXPECT_EQ(LangTexts->ReadOk, "Reading Completed.");  // no Chinese.Ini: the English defaults
}

// Without the seam, the program folder is the folder of the program file.
TEST(ProgramFolder, IsTheProgramFilesFolder) {
  std::string exe = Application->ExeName();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(ProgramFolder(), ExtractFilePath(exe));
  EXPECT_EQ(ProgramFolder().back(), '/');
  SetProgramFolder("/tmp/somewhere");
  EXPECT_EQ(ProgramFolder(), "/tmp/somewhere/");
  SetProgramFolder("");
  EXPECT_EQ(ProgramFolder(), ExtractFilePath(exe));
}

}  // namespace
