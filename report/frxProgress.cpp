/*
 * Implements the progress window. The constructor disables whichever window was active, and both
 * the destructor and hiding the form enable it again, but only while it still exists. Execute
 * resets the cancelled flag, the bar and the message, then shows the window without making it
 * modal. Execute and SetPosition pump the message queue, so the label, the bar and a Cancel click
 * are handled while the caller keeps working. Cancel sets the flag that Cancelled reads and closes
 * the window.
 */
#include "report/frxProgress.h"

#include "platform/forms/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Windows.h"
#include "platform/win/WinUser.h"
#include "report/frxForms.h"
#include "report/frxRes.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxProgress, TForm)
VXN_PUBLISH(TfrxProgress) {
  using C = TfrxProgress;
  P.Handler("CancelBClick", &C::CancelBClick);
  P.Handler("FormHide", &C::FormHide);
}

void RegisterProgressClasses() { RegisterClasses({TfrxProgress::StaticClass()}); }

TfrxProgress::TfrxProgress(TComponent* AOwner) : TForm(AOwner) {
  // Per the header this reads the form file, and Loaded binds Bar and the other parts from it. The
  // lines below use Bar, so this call must come first.
  AfterConstruction();
  ActiveWindow_ = win::GetActiveWindow();
  // A window is disabled only when one was active; a null handle is left alone, and
  // EnableActiveWindow checks for it again.
  if (ActiveWindow_) win::EnableWindow(ActiveWindow_, false);
  Bar->SetMin(0);
  Bar->SetMax(100);
  SetPosition(0);
}

TfrxProgress::~TfrxProgress() { EnableActiveWindow(); }

void TfrxProgress::Loaded() {
  TForm::Loaded();
  Panel1 = frxFormPart<TPanel>(this, "Panel1");
  LMessage = frxFormPart<TLabel>(this, "LMessage");
  Bar = frxFormPart<TProgressBar>(this, "Bar");
  CancelB = frxFormPart<TButton>(this, "CancelB");
  CancelB->SetCaption(frxGet(2));
}

void TfrxProgress::EnableActiveWindow() {
  // The remembered window may have been destroyed while the progress window was up, hence the
  // IsWindow check. This runs from both FormHide and the destructor, and enabling a window twice
  // does no harm.
  if (ActiveWindow_ && win::IsWindow(ActiveWindow_)) win::EnableWindow(ActiveWindow_, true);
}

void TfrxProgress::Execute(Integer MaxValue, const std::string& Msg, bool AShowBar, bool ShowCancel) {
  Cancelled_ = false;
  CancelB->SetVisible(ShowCancel);
  SetShowBar(AShowBar);
  Bar->SetMin(0);
  SetPosition(0);
  Bar->SetMax(MaxValue);
  SetMessage(Msg);
  Show();
  // Pumping messages here makes the window paint at once, before the caller returns to its work.
  Application->ProcessMessages();
}

void TfrxProgress::Reset() {
  Cancelled_ = false;
  SetPosition(0);
}

void TfrxProgress::SetMessage(const std::string& Value) {
  Message_ = Value;
  LMessage->SetCaption(Value);
  LMessage->Repaint();
}

void TfrxProgress::SetPosition(Integer Value) {
  Position_ = Value;
  Bar->SetPosition(Value);
  // Each update raises the window and pumps messages, so a Cancel click is handled between steps
  // of the caller's work.
  BringToFront();
  Application->ProcessMessages();
}

void TfrxProgress::SetShowBar(bool Value) {
  ShowBar_ = Value;
  Bar->SetVisible(Value);
  // With the bar shown the label sits at 15, and without it at 35, so the message moves into the
  // bar's place.
  LMessage->SetTop(Value ? 15 : 35);
}

void TfrxProgress::SetCancelled(bool Value) {
  Cancelled_ = Value;
  // Only true closes the window; false just clears the flag.
  if (Value) Close();
}

void TfrxProgress::CancelBClick(TObject*) { SetCancelled(true); }

void TfrxProgress::FormHide(TObject*) { EnableActiveWindow(); }

void TfrxProgress::WndProc(TMessage& Message) {
  TForm::WndProc(Message);
  // Dragged by any point: the client area answers as the caption.
  if (Message.Msg == win::WM_NCHITTEST && Message.Result == win::HTCLIENT) Message.Result = win::HTCAPTION;
}
