/*
 * Implements the window of a dialog page: a form with no owner that either reads its form file or,
 * for a page with Tag 318, sets itself up in code with a caption, a client size, key preview and
 * its close-query handler. Its window procedure asks for arrow and tab keys and raises OnModify
 * once a move or size ends.
 */
#include "report/frxDialogForm.h"

#include "platform/win/WinUser.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDialogForm, TForm)
VXN_PUBLISH(TfrxDialogForm) { P.Handler("FormCloseQuery", &TfrxDialogForm::FormCloseQuery); }

void RegisterDialogFormClasses() { RegisterClasses({TfrxDialogForm::StaticClass()}); }

namespace {

// What the form file gives the window, for the windows that read none.
void SetUpWithoutFormFile(TfrxDialogForm* Form) {
  Form->SetCaption(" ");
  Form->SetClientWidth(107);
  Form->SetClientHeight(32);
  Form->KeyPreview = true;
  Form->OnCloseQuery = TCloseQueryEvent(Form, &TfrxDialogForm::FormCloseQuery);
}

}  // namespace

TfrxDialogForm::TfrxDialogForm(TComponent* AOwner) : TForm(nullptr) {
  ThreadSafe = AOwner && AOwner->Tag == 318;
  if (ThreadSafe)
    SetUpWithoutFormFile(this);
  else
    AfterConstruction();
}

void TfrxDialogForm::FormCloseQuery(TObject*, bool& CanClose) { CanClose = false; }

void TfrxDialogForm::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_GETDLGCODE:
      Message.Result = win::DLGC_WANTARROWS | win::DLGC_WANTTAB;
      return;
    case win::WM_EXITSIZEMOVE:
      TForm::WndProc(Message);
      OnModify(this);
      return;
    default:
      TForm::WndProc(Message);
  }
}
