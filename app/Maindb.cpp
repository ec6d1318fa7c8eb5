/*
 * Builds the application's global objects and hosts the data module that owns the print tables and
 * the report. CreateApplicationObjects makes each global only while it is still null and resets
 * the per-run settings. It fills the band and model tables only while they are empty. It then
 * reads the settings file before the language texts, because the texts need the language name that
 * the settings set. The data module's creation handler opens both print tables and then calls it
 * with ProgramFolder, which a test can redirect through SetProgramFolder.
 */
#include "app/Maindb.h"

#include "app/AllClass.h"
#include "app/MacType.h"
#include "app/FormParts.h"
#include "app/MeMode.h"
#include "platform/rtl/FileUtils.h"
#include "report/frxClass.h"
#include "report/frxDBSet.h"

namespace {

struct TBandRow {
  const char* Text;
  Integer Code;
};

// Positions matter: an unknown band text gives the code of position 0 and an
// unknown code the text of position 10.
const TBandRow BandRows[] = {
    {" 27 -  72MHz", 0xFD}, {"136 - 150MHz", 0xF1}, {"136 - 174MHz", 0xF2},
    {"150 - 174MHz", 0xF0}, {"216 - 223MHz", 0xF3}, {"350 - 370MHz", 0xFA},
    {"350 - 390MHz", 0xFB}, {"370 - 390MHz", 0xFC}, {"400 - 420MHz", 0xF8},
    {"400 - 470MHz", 0xF7}, {"440 - 480MHz", 0xF9}, {"450 - 470MHz", 0xF4},
    {"450 - 490MHz", 0xF5}, {"470 - 650MHz", 0xF6},
};

}  // namespace

// Adds the rows in array order; CreateApplicationObjects calls it only while the band table is
// empty.
void RegisterBands() {
  for (const TBandRow& row : BandRows) FrqList->AddBandCode(row.Text, row.Code);
}

// A second call reuses the existing objects but still resets AppPath, the two flags and
// CurrentChannel, and reads the settings and texts again.
void CreateApplicationObjects(const std::string& appPath) {
  if (!MacList) MacList = new TMacList;
  if (!ALL) ALL = new TALL;
  if (!ChannelScratch) ChannelScratch = new TChannel;
  if (!FrqList) FrqList = new TFrqList;
  if (!LangTexts) LangTexts = new TLanguage;
  ALL->AppPath = appPath;
  ALL->TestOnlineVisible = false;
  ALL->NewPasswordOn = false;
  // Channel numbers start at 1; StoreChannelField rejects 0.
  ALL->CurrentChannel = 1;
  if (FrqList->Count() == 0) TfMaindb::RegisterBands();
  if (MacList->Count() == 0) RegisterModels();
  LoadSysInfo();
  LoadLanguageTexts(ALL->LangName);
}

// ---------------------------------------------------------------------------

TfMaindb* fMaindb = nullptr;

namespace {
std::string g_programFolder;  // empty: the program file's own
}  // namespace

// An empty override falls back to the executable's folder; either way the result ends in a
// separator.
std::string ProgramFolder() {
  if (!g_programFolder.empty()) return g_programFolder;
  return IncludeTrailingPathDelimiter(ExtractFilePath(Application->ExeName()));
}

void SetProgramFolder(const std::string& Folder) {
  g_programFolder = Folder.empty() ? Folder : IncludeTrailingPathDelimiter(Folder);
}

VXN_IMPLEMENT_CREATABLE_CLASS(TfMaindb, TDataModule)
VXN_PUBLISH(TfMaindb) {
  P.Handler("DataModuleCreate", &TfMaindb::DataModuleCreate);
}

void RegisterMaindbClasses() { RegisterClasses({TfMaindb::StaticClass()}); }

// Clears the global only while it still refers to this module, so freeing another instance leaves
// it alone.
TfMaindb::~TfMaindb() {
  if (fMaindb == this) fMaindb = nullptr;
}

void TfMaindb::Loaded() {
  TDataModule::Loaded();
  // Looked up by name after the base class has read the form file.
  myMain = FormPart<TADODataSet>(this, "myMain");
  myAdo = FormPart<TADODataSet>(this, "myAdo");
  frxMainData = FormPart<TfrxDBDataset>(this, "frxMainData");
  frxDataset = FormPart<TfrxDBDataset>(this, "frxDataset");
  frxReport = FormPart<TfrxReport>(this, "frxReport");
}

void TfMaindb::DataModuleCreate(TObject* Sender) {
  (void)Sender;
  myAdo->Open();
  myMain->Open();
  CreateApplicationObjects(ProgramFolder());
}

// Delegates to the free function, so it needs no instance.
void TfMaindb::RegisterBands() { ::RegisterBands(); }
