// The main window: an MDI frame with the menu, the tool bar, the tree of
// functions and the status bar; the editor windows are its MDI children.
// Every command of the menu, the tool bar and the tree carries a numeric tag
// (a tree node its state index) that one dispatcher, RunTaggedCommand, maps
// to its action.
#pragma once

#include <string>

#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ImgList.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StaticCtrls.h"
#include "platform/forms/Timer.h"

class TcxTreeView;
class TcxComboBox;
class TMenuSkin;

// What the main window asks of the two editor windows that follow the
// current channel: the channel table decodes one grid row again, the
// single-channel editor reloads the current channel.
class IChannelTableWindow {
 public:
  virtual ~IChannelTableWindow() = default;
  virtual void DecodeRow(Integer Row) = 0;
};
class IChannelEditorWindow {
 public:
  virtual ~IChannelEditorWindow() = default;
  virtual void LoadChannel() = 0;
};

class TfMainFrm : public TForm {
  VXN_DECLARE_CLASS(TfMainFrm)

 public:
  explicit TfMainFrm(TComponent* AOwner) : TForm(AOwner) {}
  ~TfMainFrm() override;

  // The components of the form file, found by name once it is read.
  TMainMenu* MainMenu = nullptr;
  TPanel* pBar = nullptr;
  TToolBar* tbar = nullptr;
  TPanel* pTree = nullptr;
  TcxTreeView* cxTree = nullptr;
  TSpeedButton* TreeHide = nullptr;
  TStatusBar* MainBar = nullptr;
  TLabel* lCom = nullptr;
  TcxComboBox* cbCom = nullptr;
  TLabel* Label5 = nullptr;
  TImage* ImBack = nullptr;
  TTimer* Timer = nullptr;
  TImageList* Image = nullptr;
  TOpenDialog* odOpen = nullptr;
  TSaveDialog* sdSave = nullptr;
  TMenuSkin* Xp = nullptr;
  TMenuItem* nTest = nullptr;
  TMenuItem* T4 = nullptr;
  TMenuItem* nCool = nullptr;
  TMenuItem* nBar = nullptr;

  // The path of the current data file; empty when the image comes from no
  // file or has not been saved yet.
  std::string FileName;

  // Event handlers of the form file.
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormPaint(TObject* Sender);
  void TimerTimer(TObject* Sender);
  void ButtonClick(TObject* Sender);   // menu entries
  void TButtonClick(TObject* Sender);  // tool buttons
  void cxTreeClick(TObject* Sender);
  void cxTreeDblClick(TObject* Sender);
  void nExitClick(TObject* Sender);
  void T4Click(TObject* Sender);
  void nCoolClick(TObject* Sender);
  void nBarClick(TObject* Sender);
  void TreeHideClick(TObject* Sender);

  // The dispatcher: step 1 puts away an edit in progress in the channel
  // table, step 2 runs the tag's action; a tag without one does nothing.
  void RunTaggedCommand(Integer Tag);
  void RebuildTree();
  void UpdateStatusBar();
  // Selects the node of the current channel; mode 2 also reloads an open
  // single-channel editor.
  void SelectChannelNode(Integer Mode);
  // 0: the channel table decodes the current channel's row again; 1: every
  // editor window closes and a new channel table opens; 2: an open
  // single-channel editor reloads the current channel.
  void RefreshViews(Integer Mode);
  // Closes every MDI child; the channel table goes at once, so that a
  // following ShowChannelTable makes a new one.
  void CloseAllChildren();

  // The editor windows: focused when open, else made (an MDI child of the
  // application, which shows itself); then shown and restored when minimised.
  void ShowChannelTable();
  void ShowChannelEditor();
  void ShowKeyWindow();
  void ShowVoxWindow();
  void ShowOptionalWindow();
  void ShowScanWindow();
  void ShowDtmfWindow();
  void ShowRadioInfoWindow();
  void ShowPasswordWindow();

  // Reads the radio through the modal read dialog; a completed read leaves
  // the image without a file and reopens the channel table.
  void ReadFromRadio();
  void WriteToRadio();
  void OpenHelpFile();
  // New: a fresh image for the current model and band, after asking to save
  // a dirty one.
  void NewFile();
  // Open: a data file chosen with odOpen, after asking to save a dirty image.
  void OpenFile();
  // Save: to FileName when set, else to a path asked with sdSave. Tells
  // whether the file was written.
  bool SaveFile();
  // Save As: Save with the name emptied first, so the dialog always asks.
  void SaveAs();
  // The setup dialogs and what follows their choice.
  void ChangeModel();
  void ChangePort();
  void ChangeLanguage();
  void ShowEmbeddedMessage();
  void ShowAbout();
  // Print (Preview False) and Print Preview: the print tables emptied and
  // filled again by the radio-information, key, VOX, optional-function and
  // channel-table windows (each made for the purpose when it is not open,
  // and freed again), the report's datasets bound to them, then the report
  // previewed, or prepared and printed through the print dialog.
  void PrintReport(bool Preview);
  // The image to and from the file named by FileName.
  void WriteDatFile();
  void ReadDatFile();

 protected:
  void Loaded() override;

 private:
  void ShowEditorWindow(Integer Tag);
  // The tree's node under the mouse pointer, nil when none.
  TTreeNode* NodeUnderPointer() const;
  // The "Channel Information" node, parent of the channel nodes.
  TTreeNode* ChannelParentNode() const;
  // The menu entry of a command tag (nil when none).
  TMenuItem* MenuEntryOfTag(Integer Tag) const;
  void CloseEveryChildFromTheLast();
  // Asks "SaveProgram" when the image is dirty; Yes saves. False when the
  // command must stop: Yes and the save did not complete (a raised save
  // raises on).
  bool AskToSaveChanges();
  // A fresh image for the current model and band, no file, every editor
  // window closed and the channel table reopened, the image clean.
  void StartNewImage();
  void TileWindows(TTileMode Mode);
};

// The main window, made at start and owned by the application.
extern TfMainFrm* fMainFrm;

// The editor windows' global references: empty until the main window opens
// the window, emptied again by the window when it is destroyed.
extern TForm* fChInfo;
extern TForm* fBInfoEdit;
extern TForm* fKeyFun;
extern TForm* fVoxFun;
extern TForm* fOptFun;
extern TForm* fScanFun;
extern TForm* fDtmf;
extern TForm* fInfoMsg;
extern TForm* fPassWord;

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterMainFrmClasses();
