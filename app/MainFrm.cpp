#include "app/MainFrm.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/AllClass.h"
#include "app/ChInfo.h"
#include "app/ComPorts.h"
#include "app/EmbeddedMessage.h"
#include "app/FormParts.h"
#include "app/FormTranslation.h"
#include "app/FrmAbout.h"
#include "app/InfoMsg.h"
#include "app/KeyFun.h"
#include "app/MacType.h"
#include "app/Maindb.h"
#include "app/MeMode.h"
#include "app/Model.h"
#include "app/OptFun.h"
#include "app/ReadRadio.h"
#include "app/SetLanguage.h"
#include "app/SetPort.h"
#include "app/SettingsWindow.h"
#include "app/UserPrompt.h"
#include "app/VoxFun.h"
#include "app/WriteRadio.h"
#include "controls/CellGrid.h"
#include "controls/MenuSkin.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/OwnedObject.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Messages.h"
#include "platform/win/Shell.h"
#include "platform/win/Windows.h"
#include "report/frxClass.h"
#include "report/frxDBSet.h"
#include "suite/editors/cxComboBox.h"
#include "suite/editors/cxTreeView.h"

TfMainFrm* fMainFrm = nullptr;
TForm* fChInfo = nullptr;
TForm* fBInfoEdit = nullptr;
TForm* fKeyFun = nullptr;
TForm* fVoxFun = nullptr;
TForm* fOptFun = nullptr;
TForm* fScanFun = nullptr;
TForm* fDtmf = nullptr;
TForm* fInfoMsg = nullptr;
TForm* fPassWord = nullptr;

namespace {

constexpr Integer kChannelNodeState = 11;
constexpr Integer kChannelNodeImage = 10;
constexpr Integer kChannelNodeSelectedImage = 11;
// The position of "Channel Information" among the root's children.
constexpr Integer kChannelParentPosition = 1;
// The tags whose menu hints name the root's children, in the children's order.
constexpr Integer kTreeChildTags[] = {15, 10, 12, 13, 14, 19, 17};

// The editor windows by tag: the window's class and its global reference.
// A class that is not registered yet (its window not built) opens nothing.
struct TEditorWindowRow {
  Integer Tag;
  const char* ClassName;
  TForm** Reference;
};
const TEditorWindowRow EditorWindows[] = {
    {10, "TfChInfo", &fChInfo},   {11, "TfBInfoEdit", &fBInfoEdit}, {12, "TfKeyFun", &fKeyFun},
    {13, "TfVoxFun", &fVoxFun},   {14, "TfOptFun", &fOptFun},       {19, "TfScanFun", &fScanFun},
    {17, "TfDtmf", &fDtmf},       {15, "TfInfoMsg", &fInfoMsg},     {16, "TfPassWord", &fPassWord},
};

// The dispatcher's table: each command tag with its action. A tag the table
// does not hold does nothing.
struct TCommandRow {
  Integer Tag;
  void (*Action)(TfMainFrm& Frame);
};
const TCommandRow Commands[] = {
    {1, [](TfMainFrm& F) { F.NewFile(); }},
    {2, [](TfMainFrm& F) { F.OpenFile(); }},
    {3, [](TfMainFrm& F) { F.SaveFile(); }},
    {4, [](TfMainFrm& F) { F.SaveAs(); }},
    {5, [](TfMainFrm& F) { F.PrintReport(false); }},
    {6, [](TfMainFrm& F) { F.PrintReport(true); }},
    {10, [](TfMainFrm& F) { F.ShowChannelTable(); }},
    {11, [](TfMainFrm& F) { F.ShowChannelEditor(); }},
    {12, [](TfMainFrm& F) { F.ShowKeyWindow(); }},
    {13, [](TfMainFrm& F) { F.ShowVoxWindow(); }},
    {14, [](TfMainFrm& F) { F.ShowOptionalWindow(); }},
    {18, [](TfMainFrm& F) { F.ShowEmbeddedMessage(); }},
    {19, [](TfMainFrm& F) { F.ShowScanWindow(); }},
    {30, [](TfMainFrm& F) { F.ChangeModel(); }},
    {31, [](TfMainFrm& F) { F.ChangePort(); }},
    {32, [](TfMainFrm& F) { F.ChangeLanguage(); }},
    {61, [](TfMainFrm& F) { F.ShowAbout(); }},
    {17, [](TfMainFrm& F) { F.ShowDtmfWindow(); }},
    {15, [](TfMainFrm& F) { F.ShowRadioInfoWindow(); }},
    {16, [](TfMainFrm& F) { F.ShowPasswordWindow(); }},
    {50, [](TfMainFrm& F) { F.Cascade(); }},
    {51, [](TfMainFrm& F) { F.TileMode = tbHorizontal, F.Tile(); }},
    {52, [](TfMainFrm& F) { F.TileMode = tbVertical, F.Tile(); }},
    {53, [](TfMainFrm& F) { F.ArrangeIcons(); }},
    {54,
     [](TfMainFrm& F) {
       for (Integer i = F.MDIChildCount() - 1; i >= 0; --i)
         if (TForm* child = F.MDIChildren(i)) child->Close();
     }},
    {60, [](TfMainFrm& F) { F.OpenHelpFile(); }},
    {20, [](TfMainFrm& F) { F.ReadFromRadio(); }},
    {21, [](TfMainFrm& F) { F.WriteToRadio(); }},
};

// The channel table's in-place editors: the grid's text editor and the cell
// combo boxes laid over a cell.
const char* const ChannelTableGrid = "gvData";
const char* const ChannelTableCombos[] = {"cxPower", "cxTxDcts", "cxRxDcts", "cxHave", "cxWn"};

// A setup dialog made from its form file, its global reference set while it
// exists (its destructor clears it), shown modally; ReadResult reads its
// fields before it is freed.
template <typename Dialog, typename Read>
void ShowSetupDialog(Dialog*& Reference, Read ReadResult) {
  OwnedObject<TForm> made(CreateForm(Dialog::StaticClass(), Application));
  Reference = static_cast<Dialog*>(made.get());
  made->ShowModal();
  ReadResult(*Reference);
}

}  // namespace

VXN_IMPLEMENT_CREATABLE_CLASS(TfMainFrm, TForm)
VXN_PUBLISH(TfMainFrm) {
  using C = TfMainFrm;
  P.Handler("FormShow", &C::FormShow);
  P.Handler("FormCloseQuery", &C::FormCloseQuery);
  P.Handler("FormClose", &C::FormClose);
  P.Handler("FormPaint", &C::FormPaint);
  P.Handler("TimerTimer", &C::TimerTimer);
  P.Handler("ButtonClick", &C::ButtonClick);
  P.Handler("TButtonClick", &C::TButtonClick);
  P.Handler("cxTreeClick", &C::cxTreeClick);
  P.Handler("cxTreeDblClick", &C::cxTreeDblClick);
  P.Handler("nExitClick", &C::nExitClick);
  P.Handler("T4Click", &C::T4Click);
  P.Handler("nCoolClick", &C::nCoolClick);
  P.Handler("nBarClick", &C::nBarClick);
  P.Handler("TreeHideClick", &C::TreeHideClick);
}

void RegisterMainFrmClasses() { RegisterClasses({TfMainFrm::StaticClass()}); }

TfMainFrm::~TfMainFrm() {
  if (fMainFrm == this) fMainFrm = nullptr;
}

void TfMainFrm::Loaded() {
  TForm::Loaded();
  MainMenu = FormPart<TMainMenu>(this, "MainMenu");
  pBar = FormPart<TPanel>(this, "pBar");
  tbar = FormPart<TToolBar>(this, "tbar");
  pTree = FormPart<TPanel>(this, "pTree");
  cxTree = FormPart<TcxTreeView>(this, "cxTree");
  TreeHide = FormPart<TSpeedButton>(this, "TreeHide");
  MainBar = FormPart<TStatusBar>(this, "MainBar");
  lCom = FormPart<TLabel>(this, "lCom");
  cbCom = FormPart<TcxComboBox>(this, "cbCom");
  Label5 = FormPart<TLabel>(this, "Label5");
  ImBack = FormPart<TImage>(this, "ImBack");
  Timer = FormPart<TTimer>(this, "Timer");
  Image = FormPart<TImageList>(this, "Image");
  odOpen = FormPart<TOpenDialog>(this, "odOpen");
  sdSave = FormPart<TSaveDialog>(this, "sdSave");
  Xp = FormPart<TMenuSkin>(this, "Xp");
  nTest = FormPart<TMenuItem>(this, "nTest");
  T4 = FormPart<TMenuItem>(this, "T4");
  nCool = FormPart<TMenuItem>(this, "nCool");
  nBar = FormPart<TMenuItem>(this, "nBar");
  // The tool bar's and the tree's pictures: one strip of 16-pixel images,
  // magenta transparent.
  TBitmap strip;
  strip.LoadFromResourceName("MAINIMAGES");
  Image->GetResource(&strip, 16, clFuchsia);
}

// ---------------------------------------------------------------------------
// First showing.

void TfMainFrm::FormShow(TObject*) {
  ImBack->Picture()->Bitmap()->LoadFromResourceName("PIC");
  nTest->SetVisible(ALL->TestOnlineVisible);
  SelectModel(MacList->ModelAt(0)->ModelCode, 0, false);
  InitMemoryImage();
  EnumerateComPorts(cbCom->ComboProperties()->Items());
  // The stored port, upper-cased; when it is not present and another port
  // is, the first present port takes its place.
  ALL->PortName = UpperCase(ALL->PortName);
  TStrings* ports = cbCom->ComboProperties()->Items();
  Integer at = ports->IndexOf(ALL->PortName);
  if (at < 0 && ports->Count() > 0) {
    at = 0;
    ALL->PortName = ports->Strings(0);
  }
  cbCom->SetItemIndex(at);
  ParseBandLimits(ALL->BandText, ALL->BandLow, ALL->BandHigh);
  FileName.clear();
  if (ALL->LangIndex > 0) TranslateForm(this, ALL->LangName, true);
  RebuildTree();
  SetCaption(ALL->WindowTitle);
  UpdateStatusBar();
  ShowChannelTable();
  ALL->Dirty = false;
  cxTree->ExpandAllNodes();
  cxTree->SetSelectedNode(cxTree->Items()->GetFirstNode());
  // A language file that could not be read at start is told of over the
  // whole window.
  TellUnreadLanguageFiles();
}

// ---------------------------------------------------------------------------
// The dispatcher.

void TfMainFrm::RunTaggedCommand(Integer Tag) {
  if (fChInfo) {
    if (auto* grid = dynamic_cast<TCustomCellGrid*>(fChInfo->FindComponent(ChannelTableGrid)))
      grid->SetEditorMode(false);
    for (const char* name : ChannelTableCombos)
      if (auto* combo = dynamic_cast<TControl*>(fChInfo->FindComponent(name))) combo->SetVisible(false);
  }
  auto row = std::find_if(std::begin(Commands), std::end(Commands), [Tag](const TCommandRow& R) { return R.Tag == Tag; });
  if (row != std::end(Commands)) row->Action(*this);
}

void TfMainFrm::ButtonClick(TObject* Sender) {
  if (auto* item = dynamic_cast<TMenuItem*>(Sender)) RunTaggedCommand(item->Tag);
}

void TfMainFrm::TButtonClick(TObject* Sender) {
  if (auto* button = dynamic_cast<TToolButton*>(Sender)) RunTaggedCommand(button->Tag);
}

// ---------------------------------------------------------------------------
// The tree.

TTreeNode* TfMainFrm::ChannelParentNode() const {
  TTreeNode* root = cxTree->Items()->GetFirstNode();
  return root && root->Count() > kChannelParentPosition ? root->Item(kChannelParentPosition) : nullptr;
}

TMenuItem* TfMainFrm::MenuEntryOfTag(Integer Tag) const {
  for (Integer i = 0; i < ComponentCount(); ++i)
    if (auto* item = dynamic_cast<TMenuItem*>(Components(i)); item && item->Tag == Tag && item->Parent() &&
                                                              item->Parent()->Parent())
      return item;
  return nullptr;
}

void TfMainFrm::RebuildTree() {
  TTreeNode* root = cxTree->Items()->GetFirstNode();
  if (!root) return;
  root->SetText(ALL->WindowTitle);
  for (Integer i = 0; i < root->Count() && i < static_cast<Integer>(std::size(kTreeChildTags)); ++i)
    if (TMenuItem* entry = MenuEntryOfTag(kTreeChildTags[i])) root->Item(i)->SetText(entry->Hint());
  TTreeNode* channels = ChannelParentNode();
  if (!channels) return;
  channels->DeleteChildren();
  for (Integer n = 1; n <= ALL->ChannelCount; ++n) {
    TTreeNode* node = cxTree->Items()->AddChild(channels, Label5->Caption() + " " + IntToStr(n));
    node->SetImageIndex(kChannelNodeImage);
    node->SetSelectedIndex(kChannelNodeSelectedImage);
    node->SetStateIndex(kChannelNodeState);
  }
}

TTreeNode* TfMainFrm::NodeUnderPointer() const {
  TcxCustomInnerTreeView* inner = cxTree->InnerTreeView();
  if (!inner || !inner->HandleAllocated()) return nullptr;
  const TPoint at = inner->ScreenToClient(Mouse->CursorPos());
  return cxTree->NodeAtPoint(at.X, at.Y);
}

void TfMainFrm::cxTreeClick(TObject*) {
  TTreeNode* node = NodeUnderPointer();
  if (!node || node != cxTree->SelectedNode() || node->StateIndex() != kChannelNodeState) return;
  ALL->CurrentChannel = node->Index() + 1;
  SelectChannelNode(2);
}

void TfMainFrm::cxTreeDblClick(TObject*) {
  TTreeNode* node = NodeUnderPointer();
  if (!node || node != cxTree->SelectedNode()) return;
  if (node->StateIndex() == kChannelNodeState) {
    ALL->CurrentChannel = node->Index() + 1;
    SelectChannelNode(2);
  }
  RunTaggedCommand(node->StateIndex());
}

void TfMainFrm::SelectChannelNode(Integer Mode) {
  TTreeNode* channels = ChannelParentNode();
  if (channels && ALL->CurrentChannel >= 1 && ALL->CurrentChannel <= channels->Count())
    cxTree->SetSelectedNode(channels->Item(ALL->CurrentChannel - 1));
  if (Mode == 2)
    if (auto* editor = dynamic_cast<IChannelEditorWindow*>(fBInfoEdit)) editor->LoadChannel();
}

// ---------------------------------------------------------------------------
// The editor windows.

void TfMainFrm::RefreshViews(Integer Mode) {
  switch (Mode) {
    case 0:
      if (auto* table = dynamic_cast<IChannelTableWindow*>(fChInfo)) table->DecodeRow(ALL->CurrentChannel + 1);
      break;
    case 1:
      CloseAllChildren();
      ShowChannelTable();
      break;
    case 2:
      if (auto* editor = dynamic_cast<IChannelEditorWindow*>(fBInfoEdit)) editor->LoadChannel();
      break;
    default: break;
  }
}

void TfMainFrm::CloseAllChildren() {
  if (TForm* table = fChInfo) {
    fChInfo = nullptr;
    table->FreeOrRelease();
  }
  // The list changes as children close: take it first, then close each one.
  std::vector<TForm*> children;
  for (Integer i = 0; i < MDIChildCount(); ++i) children.push_back(MDIChildren(i));
  for (TForm* child : children) child->Close();
}

void TfMainFrm::ShowEditorWindow(Integer Tag) {
  auto row = std::find_if(std::begin(EditorWindows), std::end(EditorWindows),
                          [Tag](const TEditorWindowRow& R) { return R.Tag == Tag; });
  if (row == std::end(EditorWindows)) return;
  TForm*& window = *row->Reference;
  if (window) {
    if (window->HandleAllocated()) window->SetFocus();
  } else {
    TClass windowClass = GetClass(row->ClassName);
    if (!windowClass) return;
    Application->CreateForm(windowClass, window);
    if (!window) return;
  }
  window->Show();
  if (window->WindowState() == wsMinimized) window->SetWindowState(wsNormal);
}

void TfMainFrm::ShowChannelTable() { ShowEditorWindow(10); }
void TfMainFrm::ShowChannelEditor() { ShowEditorWindow(11); }
void TfMainFrm::ShowKeyWindow() { ShowEditorWindow(12); }
void TfMainFrm::ShowVoxWindow() { ShowEditorWindow(13); }
void TfMainFrm::ShowOptionalWindow() { ShowEditorWindow(14); }
void TfMainFrm::ShowScanWindow() { ShowEditorWindow(19); }
void TfMainFrm::ShowDtmfWindow() { ShowEditorWindow(17); }
void TfMainFrm::ShowRadioInfoWindow() { ShowEditorWindow(15); }
void TfMainFrm::ShowPasswordWindow() { ShowEditorWindow(16); }

// ---------------------------------------------------------------------------
// Reading the radio.

void TfMainFrm::ReadFromRadio() {
  OwnedObject<TfReadRadio> dialog(static_cast<TfReadRadio*>(CreateForm(TfReadRadio::StaticClass(), Application)));
  fReadRadio = dialog.get();
  // Mended: the file name goes in the same step as the radio's image comes
  // in, not once the dialog is closed: a save reached while the dialog still
  // runs (an exit question, say) asks for a name instead of writing the
  // radio's memory over the old file. The dirty flag stays as the read set it.
  dialog->OnImageCommitted = [this] {
    FileName.clear();
    UpdateStatusBar();
  };
  {
    ScopeExit shown([] { fReadRadio = nullptr; });
    dialog->ShowModal();
  }
  if (!dialog->ReadComplete) return;
  RefreshViews(1);
}

// ---------------------------------------------------------------------------
// Writing the radio.

void TfMainFrm::WriteToRadio() {
  // The image, the file name and the dirty flag stay as they are: the
  // dialog stamps the identity and the write time into the image itself.
  OwnedObject<TfWriteRadio> dialog(static_cast<TfWriteRadio*>(CreateForm(TfWriteRadio::StaticClass(), Application)));
  fWriteRadio = dialog.get();
  ScopeExit shown([] { fWriteRadio = nullptr; });
  dialog->ShowModal();
}

// ---------------------------------------------------------------------------
// Status bar, clock and background.

void TfMainFrm::UpdateStatusBar() {
  const TDateTime now = Now();
  TStatusPanels* panels = MainBar->Panels();
  panels->Items(0)->SetText("");
  panels->Items(1)->SetText(FormatDateTime("yyyy/mm/dd", now));
  panels->Items(2)->SetText(FormatDateTime("hh:nn:ss", now));
  panels->Items(3)->SetText(lCom->Caption() + ALL->PortName);
  panels->Items(4)->SetText(ALL->ModelName);
  panels->Items(5)->SetText(ALL->BandText);
  SetCaption(FileName.empty() ? ALL->WindowTitle : ALL->WindowTitle + " [" + FileName + "]");
}

void TfMainFrm::TimerTimer(TObject*) { MainBar->Panels()->Items(2)->SetText(FormatDateTime("hh:nn:ss", Now())); }

void TfMainFrm::FormPaint(TObject*) {
  // The picture tiled behind the children, over the whole screen's size.
  TBrush* brush = Canvas()->Brush();
  brush->SetBitmap(ImBack->Picture()->Bitmap());
  Canvas()->FillRect(TRect{0, 0, Screen->Width(), Screen->Height()});
  brush->SetBitmap(nullptr);
}

// ---------------------------------------------------------------------------
// View toggles and Exit.

void TfMainFrm::nExitClick(TObject*) { Close(); }

void TfMainFrm::T4Click(TObject*) { pTree->SetVisible(!pTree->Visible()); }

void TfMainFrm::nCoolClick(TObject*) {
  nCool->SetChecked(!nCool->Checked());
  pBar->SetVisible(nCool->Checked());
}

void TfMainFrm::nBarClick(TObject*) {
  nBar->SetChecked(!nBar->Checked());
  MainBar->SetVisible(nBar->Checked());
}

void TfMainFrm::TreeHideClick(TObject*) { pTree->SetVisible(false); }

// ---------------------------------------------------------------------------
// Help.

void TfMainFrm::OpenHelpFile() {
  if (win::HWND help = win::FindWindow(nullptr, (ALL->HelpPrefix + "_Help").c_str())) {
    win::SendMessage(help, win::WM_SHOWWINDOW, 0, 0);
    return;
  }
  // A missing file is the shell's to report; the program shows nothing.
  const std::string file = ALL->AppPath + ALL->HelpPrefix + "_" + ALL->LangName + ".chm";
  win::ShellExecute(Handle(), "open", file.c_str(), nullptr, nullptr, win::SW_SHOWNORMAL);
}

// ---------------------------------------------------------------------------
// Data files.

bool TfMainFrm::AskToSaveChanges() {
  if (!ALL->Dirty || AskUser(LangTexts->Confirmation, LangTexts->SaveProgram, AskQuestion) != win::IDYES)
    return true;
  return SaveFile();
}

void TfMainFrm::StartNewImage() {
  InitMemoryImage();
  FileName.clear();
  UpdateStatusBar();
  RefreshViews(1);
  ALL->Dirty = false;
}

void TfMainFrm::NewFile() {
  // Mended: a Yes whose save does not complete keeps the edits (a raised
  // save raises on and ends the command the same way).
  if (!AskToSaveChanges()) return;
  StartNewImage();
}

void TfMainFrm::OpenFile() {
  if (!AskToSaveChanges()) return;
  if (!odOpen->Execute()) return;
  // Mended: the chosen path stays the file name only once the file loaded;
  // a file that cannot be read leaves the previous name, so the next Save
  // never writes this image over the file that failed. An unknown model
  // empties the name in ReadDatFile.
  ScopeExit keepName([this, previous = FileName] { FileName = previous; });
  FileName = odOpen->FileName();
  ReadDatFile();
  keepName.Dismiss();
  UpdateStatusBar();
}

void TfMainFrm::SaveAs() {
  FileName.clear();
  SaveFile();
}

bool TfMainFrm::SaveFile() {
  bool written = false;
  if (!FileName.empty()) {
    WriteDatFile();
    written = true;
  } else {
    // Mended: an image without a file of its own is proposed under no name
    // (the dialog opens in the folder of the file chosen last): the dialog
    // proposed the file saved last, selected, and Return wrote over it.
    sdSave->SetFileName("");
    if (sdSave->Execute()) {
      FileName = sdSave->FileName();
      WriteDatFile();
      written = true;
    }
  }
  UpdateStatusBar();
  return written;
}

void TfMainFrm::WriteDatFile() { WriteDataFile(FileName); }

void TfMainFrm::ReadDatFile() {
  const TDataFileResult result = ReadDataFile(FileName);
  switch (result.Status) {
    case TDataFileLoad::UnknownModel:
      FileName.clear();
      AskUser(LangTexts->Confirmation, LangTexts->ModError, AskInformation);
      return;
    case TDataFileLoad::Incomplete: throw EReadError(result.Message);
    case TDataFileLoad::Loaded: break;
  }
  RebuildTree();
  UpdateStatusBar();
  RefreshViews(1);
  ALL->Dirty = false;
}

// ---------------------------------------------------------------------------
// Setup dialogs.

void TfMainFrm::ChangeModel() {
  bool accepted = false;
  std::string modelName, bandText;
  ShowSetupDialog(fModel, [&](TfModel& D) {
    accepted = D.Accepted;
    modelName = D.cbCopmut->GetText();
    bandText = D.cbPd->GetText();
  });
  if (!accepted) return;
  // Mended: the old image is saved before the new model is selected, so a
  // Yes writes it with its own model's header; a save that does not
  // complete ends the command with nothing changed.
  if (ALL->Dirty) {
    if (AskUser(LangTexts->Confirmation, LangTexts->ClearData, AskQuestion) != win::IDYES) return;
    if (!AskToSaveChanges()) return;
  }
  const TMacType* model = MacList->FindByName(modelName);
  if (!model) return;
  SelectModel(model->ModelCode, FrqList->CodeOf(bandText), true);
  StartNewImage();
}

void TfMainFrm::ChangePort() {
  ShowSetupDialog(fSetPort, [](TfSetPort&) {});
  UpdateStatusBar();
}

void TfMainFrm::ChangeLanguage() {
  bool changed = false;
  ShowSetupDialog(fSetLanguage, [&](TfSetLanguage& D) { changed = D.Changed; });
  if (!changed) return;
  LoadLanguageTexts(ALL->LangName);
  // The first language too is read from its file here.
  TranslateForm(this, ALL->LangName, true);
  UpdateStatusBar();
  CloseAllChildren();
  RebuildTree();
  ShowChannelTable();
  // Mended: the dirty flag stays as it was; the image did not change.
}

void TfMainFrm::ShowEmbeddedMessage() { ShowSetupDialog(fEmbeddedMessage, [](TfEmbeddedMessage&) {}); }

void TfMainFrm::ShowAbout() { ShowSetupDialog(fFrmAbout, [](TfFrmAbout&) {}); }

// ---------------------------------------------------------------------------
// Printing.

namespace {

void DeleteEveryRow(TDataSet* Table) {
  while (!Table->IsEmpty()) {
    Table->First();
    Table->Delete();
  }
}

// A window's print rows: the window's appender, on the open window or on one
// made for the purpose and freed again.
template <typename Window>
void AppendRowsOf(TForm*& Reference, void (Window::*Append)()) {
  UseWindowOnce(Window::StaticClass(), Reference, [Append](TForm& W) { (static_cast<Window&>(W).*Append)(); });
}

}  // namespace

void TfMainFrm::PrintReport(bool Preview) {
  TfMaindb& data = *fMaindb;
  DeleteEveryRow(data.myAdo);
  DeleteEveryRow(data.myMain);
  // An appender that raises ends the command here, with the rows appended
  // so far left in the tables.
  AppendRowsOf(fInfoMsg, &TfInfoMsg::AppendPrintRow);
  AppendRowsOf(fKeyFun, &TfKeyFun::AppendPrintRow);
  AppendRowsOf(fVoxFun, &TfVoxFun::AppendPrintRows);
  AppendRowsOf(fOptFun, &TfOptFun::PrepareForPrint);
  AppendRowsOf(fChInfo, &TfChInfo::AppendPrintRows);
  data.frxDataset->SetDataSet(data.myAdo);
  data.frxMainData->SetDataSet(data.myMain);
  if (Preview) {
    data.frxReport->ShowReport(true);
    return;
  }
  // Mended: preparing the pages runs the loop, where the program may be
  // asked to end; once the exit is confirmed the prepared pages are not
  // offered for printing: no dialog comes after the program said goodbye.
  if (data.frxReport->PrepareReportPages(true) && !Application->Terminated()) data.frxReport->PrintPrepared();
}

// ---------------------------------------------------------------------------
// Closing.

void TfMainFrm::FormCloseQuery(TObject*, bool& CanClose) {
  if (AskUser(LangTexts->Confirmation, LangTexts->ExitProgram, AskQuestion) != win::IDYES) {
    CanClose = false;
    return;
  }
  // Mended: leaving never loses unsaved edits. A save that does not complete
  // (its dialog cancelled, or an error, shown in the exception box) keeps the
  // program open.
  try {
    CanClose = AskToSaveChanges();
  } catch (...) {
    Application->HandleException(this);
    CanClose = false;
  }
}

void TfMainFrm::FormClose(TObject*, TCloseAction&) {
  std::string error;
  if (!SaveSysInfo(&error)) AskUser(LangTexts->Confirmation, error, AskInformation);
}
