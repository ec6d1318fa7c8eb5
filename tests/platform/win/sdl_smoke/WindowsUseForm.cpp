// The windows of a program as a person meets them on a desktop, with or
// without a window manager: an MDI frame with a menu bar, a tree of its own,
// a combo box and a document holding an edit, and a modal dialog opened from
// the menu (Ctrl+D) that counts the keys it sees. It writes where things are (ready file) and what it saw
// (state file); SIGTERM or a deadline ends it.
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/FormsStartup.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StaticCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Timer.h"
#include "platform/win/SdlDisplay.h"
#include "tests/platform/win/sdl_smoke/SmokeStart.h"
#include "platform/win/Windows.h"
#include "tests/support/galleries/GalleryPrograms.h"

namespace sdl_windows_use {

namespace {

constexpr int kDeadlineMs = 90000;

// Everything the script checks, written as key=value lines by Write after each change.
struct State {
  std::string Dir;
  int Save = 0;
  int Dialog = 0;  // 1 while the dialog is up, 2 once it closed
  // Combo and Tree stay -1 until their first change event.
  int Combo = -1;
  int Tree = -1;
  int EditKeys = 0;
  int DialogKeys = 0;  // keys the dialog saw (its key preview)
  int CloseQuery = 0;

  // Same tmp-then-rename pattern as the ready file, so a reader of state never sees a partial
  // file.
  void Write() const {
    std::string tmp = Dir + "/state.tmp";
    {
      std::ofstream out(tmp);
      out << "save=" << Save << "\ndialog=" << Dialog << "\ncombo=" << Combo << "\ntree=" << Tree
          << "\neditkeys=" << EditKeys << "\ndialogkeys=" << DialogKeys << "\nclosequery=" << CloseQuery << "\n";
    }
    std::rename(tmp.c_str(), (Dir + "/state").c_str());
  }
};
State g_state;

win::RECT ScreenRect(TWinControl* c) {
  win::RECT r;
  win::GetWindowRect(c->Handle(), &r);
  return r;
}

// Frame, Combo and Tree are read by the handlers and are set in Main before the message loop runs.
struct Handlers {
  TForm* Frame = nullptr;
  TComboBox* Combo = nullptr;
  TTreeView* Tree = nullptr;

  void Save(TObject*) {
    ++g_state.Save;
    g_state.Write();
  }
  // Runs from the File menu item or Ctrl+D. Each call builds a new dialog, and ShowModal keeps
  // control here until it closes; the Cancel button closes it with mrCancel.
  void Dialog(TObject*) {
    auto* dialog = new TForm(nullptr);
    dialog->AfterConstruction();
    dialog->SetBorderStyle(bsDialog);
    dialog->SetCaption("Question");
    dialog->SetColor(clYellow);
    // Placed relative to the frame: with the frame at 40,40 the dialog opens at 240,160.
    dialog->SetBounds(Frame->Left() + 200, Frame->Top() + 120, 260, 140);
    auto* cancel = new TButton(dialog);
    cancel->SetParent(dialog);
    cancel->SetBounds(90, 60, 80, 28);
    cancel->SetCaption("Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    dialog->OnShow = TNotifyEvent(this, &Handlers::DialogShown);
    // With KeyPreview the dialog's OnKeyDown sees keys before its button does, which is how
    // DialogKeys counts them.
    dialog->KeyPreview = true;
    dialog->OnKeyDown = TKeyEvent(this, &Handlers::DialogKey);
    dialog->ShowModal();
    delete dialog;
    // The dialog file exists only while the dialog is up, so it is removed before Dialog becomes 2
    // and the script never clicks a point that is gone.
    std::remove((g_state.Dir + "/dialog").c_str());
    g_state.Dialog = 2;
    g_state.Write();
  }
  // Called as the dialog is shown; writes a point of its face left of the Cancel button, which
  // starts at x 90, then marks the dialog as up.
  void DialogShown(TObject* Sender) {
    auto* dialog = static_cast<TForm*>(Sender);
    {
      // A point of the dialog's own face, away from its button.
      win::POINT p{12, dialog->ClientHeight() - 12};
      win::ClientToScreen(dialog->Handle(), &p);
      std::ofstream out(g_state.Dir + "/dialog.tmp");
      out << "dialog " << p.x << " " << p.y << "\n";
    }
    std::rename((g_state.Dir + "/dialog.tmp").c_str(), (g_state.Dir + "/dialog").c_str());
    g_state.Dialog = 1;
    g_state.Write();
  }
  void ComboChange(TObject*) {
    g_state.Combo = Combo->ItemIndex();
    g_state.Write();
  }
  void TreeChange(TObject*, TTreeNode* Node) {
    // A null node is written as -1; for the five top-level nodes Main adds, the index runs from 0
    // for Alpha to 4 for Epsilon.
    g_state.Tree = Node ? Node->AbsoluteIndex() : -1;
    g_state.Write();
  }
  void DialogKey(TObject*, Word&, TShiftState) {
    ++g_state.DialogKeys;
    g_state.Write();
  }
  void EditKey(TObject*, Word&, TShiftState) {
    ++g_state.EditKeys;
    g_state.Write();
  }
  // Always lets the frame close; only the count matters to the script.
  void Query(TObject*, bool& CanClose) {
    ++g_state.CloseQuery;
    g_state.Write();
    CanClose = true;
  }
  void Deadline(TObject*) { Application->Terminate(); }
};

}  // namespace

int Main(int argc, char** argv) {
  if (int status = StartSmokeProgram(argc, argv, "sdl_windows_use <directory>", &g_state.Dir)) return status;
  Handlers handlers;
  auto* frame = new TForm(nullptr);
  frame->SetFormStyle(fsMDIForm);
  frame->SetCaption("Windows use");
  frame->SetBounds(40, 40, 640, 440);
  frame->AfterConstruction();
  Application->SetMainForm(frame);
  handlers.Frame = frame;
  frame->OnCloseQuery = TCloseQueryEvent(&handlers, &Handlers::Query);

  auto* menu = new TMainMenu(frame);
  auto* file = new TMenuItem(frame);
  file->SetCaption("&File");
  menu->Items()->Add(file);
  auto* save = new TMenuItem(frame);
  save->SetCaption("&Save");
  save->OnClick = TNotifyEvent(&handlers, &Handlers::Save);
  file->Add(save);
  auto* dialog = new TMenuItem(frame);
  dialog->SetCaption("&Dialog");
  // scCtrl | 'D' makes Ctrl+D run Handlers::Dialog as well as the menu click.
  dialog->SetShortCut(scCtrl | 'D');
  dialog->OnClick = TNotifyEvent(&handlers, &Handlers::Dialog);
  file->Add(dialog);
  menu->AttachToForm(frame);

  auto* top = new TPanel(frame);
  top->SetParent(frame);
  top->SetAlign(alTop);
  top->SetHeight(40);
  auto* combo = new TComboBox(frame);
  combo->SetParent(top);
  combo->SetBounds(8, 8, 160, 24);
  combo->SetStyle(csDropDownList);
  for (const char* s : {"Zero", "One", "Two", "Three", "Four"}) combo->Items()->Add(s);
  // OnChange is attached only after this first selection, so the starting item is never reported
  // and the state keeps -1.
  combo->SetItemIndex(0);
  combo->OnChange = TNotifyEvent(&handlers, &Handlers::ComboChange);
  handlers.Combo = combo;

  auto* tree = new TTreeView(frame);
  tree->SetParent(frame);
  tree->SetAlign(alLeft);
  tree->SetWidth(150);
  // A nullptr parent makes each a top-level node.
  for (const char* s : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"}) tree->Items()->Add(nullptr, s);
  tree->OnChange = TTVChangedEvent(&handlers, &Handlers::TreeChange);
  handlers.Tree = tree;

  frame->Show();
  auto* child = new TForm(frame);
  child->SetFormStyle(fsMDIChild);
  child->SetCaption("Document");
  child->SetBounds(10, 10, 300, 200);
  child->AfterConstruction();
  auto* edit = new TEdit(child);
  edit->SetParent(child);
  edit->SetBounds(10, 10, 200, 24);
  // Counts keys reaching the edit, to set against those the dialog sees.
  edit->OnKeyDown = TKeyEvent(&handlers, &Handlers::EditKey);
  child->Show();

  auto* deadline = new TTimer(frame);
  deadline->SetInterval(kDeadlineMs);
  deadline->SetOnTimer(TNotifyEvent(&handlers, &Handlers::Deadline));
  // Lets pending messages run so the windows are placed before their screen rectangles are read.
  Application->ProcessMessages();
  g_state.Write();
  {
    // owner is a point inside the frame near its lower-left corner: with the frame at its set
    // bounds, 40 + 60 and 480 - 30 give 100,450.
    win::RECT t = ScreenRect(tree), c = ScreenRect(combo), e = ScreenRect(edit), f = ScreenRect(frame);
    std::ofstream ready(g_state.Dir + "/ready.tmp");
    ready << "tree " << t.left + 36 << " " << t.top + 12 << "\ncombo " << (c.left + c.right) / 2 << " "
          << (c.top + c.bottom) / 2 << "\nedit " << (e.left + e.right) / 2 << " " << (e.top + e.bottom) / 2
          << "\nowner " << f.left + 60 << " " << f.bottom - 30 << "\n";
  }
  std::rename((g_state.Dir + "/ready.tmp").c_str(), (g_state.Dir + "/ready").c_str());
  // Runs until the frame closes or the deadline timer ends it after 90 seconds.
  Application->Run();
  delete frame;
  // Comes after delete frame, so the windows go while the display is still installed.
  win::InstallDisplay(nullptr);
  return 0;
}

}  // namespace sdl_windows_use

VXN_GALLERY(sdl_windows_use)
