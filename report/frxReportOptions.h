// What a report carries besides its pages: the engine, preview, print and
// report-description options with their defaults, reset and copy rules, the
// report password check, and the list of named styles. They travel as
// dotted properties of the report ("PreviewOptions.Zoom").
#pragma once

#include <memory>
#include <string>

#include "platform/forms/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "report/frxUtils.h"
#include "report/frxView.h"

class TfrxReport;
class TThread;

class TfrxEngineOptions : public TPersistent {
  VXN_DECLARE_CLASS(TfrxEngineOptions)

 public:
  TfrxEngineOptions() { Clear(); }

  bool ConvertNulls = true;
  bool DoublePass = false;
  Integer MaxMemSize = 10;
  bool PrintIfEmpty = true;
  TfrxSilentMode NewSilentMode = simMessageBoxes;
  std::string TempDir;
  bool UseFileCache = false;
  // Not published.
  bool ReloadAfterPreparing = true;
  bool LockedLoading = false;
  TThread* PreparingThread = nullptr;

  // True exactly when NewSilentMode is simSilent; writing False gives
  // message boxes.
  bool SilentMode() const { return NewSilentMode == simSilent; }
  void SetSilentMode(bool Value) { NewSilentMode = Value ? simSilent : simMessageBoxes; }

  // What a report's reset puts back: ConvertNulls and DoublePass only.
  void Clear();
  void Assign(TPersistent* Source) override;
};

VXN_ENUM(TfrxPreviewButton, pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, pbPageSetup, pbTools,
         pbEdit, pbNavigator, pbExportQuick)
using TfrxPreviewButtons = TSet<TfrxPreviewButton>;
VXN_ENUM(TfrxZoomMode, zmDefault, zmWholePage, zmPageWidth, zmManyPages)

class TfrxPreviewOptions : public TPersistent {
  VXN_DECLARE_CLASS(TfrxPreviewOptions)

 public:
  TfrxPreviewOptions() { Clear(); }

  bool AllowEdit = true;
  TfrxPreviewButtons Buttons{pbPrint, pbLoad,    pbSave, pbExport,    pbZoom,     pbFind,
                             pbOutline, pbPageSetup, pbTools, pbEdit, pbNavigator, pbExportQuick};
  bool DoubleBuffered = true;
  bool Maximized = true;
  bool MDIChild = false;
  bool Modal = true;
  bool OutlineExpand = true;
  bool OutlineVisible = false;
  Integer OutlineWidth = 120;
  bool ShowCaptions = false;
  double Zoom = 1;
  TfrxZoomMode ZoomMode = zmDefault;

  // Puts back the three outline fields only.
  void Clear();
  void Assign(TPersistent* Source) override;
};

VXN_ENUM(TfrxPrintPages, ppAll, ppOdd, ppEven)

class TfrxPrintOptions : public TPersistent {
  VXN_DECLARE_CLASS(TfrxPrintOptions)

 public:
  TfrxPrintOptions() { Clear(); }

  Integer Copies = 1;
  bool Collate = true;
  std::string PageNumbers;
  std::string Printer;
  TfrxPrintPages PrintPages = ppAll;
  bool Reverse = false;
  bool ShowDialog = true;

  void Clear();
  void Assign(TPersistent* Source) override;
};

class TfrxReportOptions : public TPersistent {
  VXN_DECLARE_CLASS(TfrxReportOptions)

 public:
  explicit TfrxReportOptions(TfrxReport* AReport = nullptr);
  ~TfrxReportOptions() override;

  std::string Author;
  bool Compressed = false;
  TDateTime CreateDate = 0;
  TDateTime LastChange = 0;
  std::string InitString;
  std::string Name;
  std::string Password;
  std::string VersionBuild, VersionMajor, VersionMinor, VersionRelease;
  TStrings* Description() const { return Description_.get(); }
  void SetDescription(TStrings* Value) { Description_->Assign(Value); }
  TPicture* Picture() const { return Picture_.get(); }
  void SetPicture(TPicture* Value) { Picture_->Assign(Value); }
  std::string ConnectionName() const { return ConnectionName_; }
  // Passes the connection text stored under the name to the report's
  // connection handler, when it has one.
  void SetConnectionName(const std::string& Value);

  // Not published.
  std::string AcceptedPassword;
  bool InfoOnly = false;
  TfrxReport* Report() const { return Report_; }

  // True when there is no password or it was accepted before; otherwise
  // asks for it in the password window and accepts it when it matches.
  bool CheckPassword();
  // Unless InfoOnly, the descriptive fields return to their defaults; the
  // connection, initial text, name and both passwords are always cleared.
  void Clear();
  void Assign(TPersistent* Source) override;

 private:
  TfrxReport* Report_;
  std::string ConnectionName_;
  std::unique_ptr<TStringList> Description_;
  std::unique_ptr<TPicture> Picture_;
};

// A named style: colour, font and frame that text objects take by name.
class TfrxStyleItem : public TCollectionItem {
  VXN_DECLARE_CLASS(TfrxStyleItem)

 public:
  explicit TfrxStyleItem(TCollection* Collection);
  ~TfrxStyleItem() override;

  std::string Name() const { return Name_; }
  // Raises "Duplicate name" when another style of the list has the name in
  // any letter case.
  void SetName(const std::string& Value);
  TColor Color = clTransparent;
  TFont* Font() const { return Font_.get(); }
  void SetFont(TFont* Value) { Font_->Assign(Value); }
  TfrxFrame* Frame() const { return Frame_.get(); }
  void SetFrame(TfrxFrame* Value) { Frame_->Assign(Value); }
  void Assign(TPersistent* Source) override;

 private:
  std::string Name_;
  std::unique_ptr<TFont> Font_;
  std::unique_ptr<TfrxFrame> Frame_;
};

class TfrxStyles : public TCollection {
  VXN_DECLARE_CLASS(TfrxStyles)

 public:
  explicit TfrxStyles(TfrxReport* AReport = nullptr)
      : TCollection(TfrxStyleItem::StaticClass()), Report_(AReport) {}
  TfrxReport* Report() const { return Report_; }
  TfrxStyleItem* Add() { return static_cast<TfrxStyleItem*>(TCollection::Add()); }
  TfrxStyleItem* Items(Integer Index) const { return static_cast<TfrxStyleItem*>(TCollection::Items(Index)); }
  // The first style named Name in any letter case; nil when none.
  TfrxStyleItem* FindStyle(const std::string& Name) const;

 private:
  TfrxReport* Report_;
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterReportOptionsClasses();
