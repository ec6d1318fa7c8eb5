// The data module: the two in-memory print tables, the report that prints
// them with its two report datasets, and the making of the application's
// global objects before any window exists.
#pragma once

#include <string>

#include "platform/db/ADODataSet.h"
#include "platform/forms/Forms.h"

class TfrxDBDataset;
class TfrxReport;

// Adds the 14 bands to the band table, in the table's order.
void RegisterBands();

// Creates the model table, the settings object, the channel scratch object,
// the band table and the message texts (each once; they are never freed),
// then fills the tables and reads SysInfo.Ini and the current language's
// texts. appPath is the program folder with its trailing separator.
void CreateApplicationObjects(const std::string& appPath);

// The folder of the program file with its trailing separator. A test puts
// a scratch folder in its place (an empty one gives the program's back).
std::string ProgramFolder();
void SetProgramFolder(const std::string& Folder);

// Made from its form file (Maindb.form) by the program's start, owned by
// the application. Its creation handler opens the print tables and makes
// the global objects. The report's definition (page, bands, texts) is kept
// in the form file as the report's child objects.
class TfMaindb : public TDataModule {
  VXN_DECLARE_CLASS(TfMaindb)

 public:
  explicit TfMaindb(TComponent* AOwner) : TDataModule(AOwner) {}
  ~TfMaindb() override;

  // The print header table ("Title", the A to D field and value pairs).
  TADODataSet* myMain = nullptr;
  // The print detail table ("TypeID", "TypeName", the A and B pairs).
  TADODataSet* myAdo = nullptr;
  // The report's datasets "frxMainData" (over myMain) and "frxDataset"
  // (over myAdo); the print commands bind them to the tables.
  TfrxDBDataset* frxMainData = nullptr;
  TfrxDBDataset* frxDataset = nullptr;
  // The summary of the image: the header table's fields on every page, the
  // detail rows in groups, each group starting a new page.
  TfrxReport* frxReport = nullptr;

  void DataModuleCreate(TObject* Sender);
  // The band table; callable without a data module.
  static void RegisterBands();

 protected:
  void Loaded() override;
};

// The data module while it exists.
extern TfMaindb* fMaindb;

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterMaindbClasses();
