// The report engine's small windows on the headless backend: the search
// dialog, the progress window and a dialog page's window.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/forms/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "platform/win/WinUser.h"
#include "report/frxDialogForm.h"
#include "report/frxProgress.h"
#include "report/frxRes.h"
#include "report/frxSearchDialog.h"

namespace {

TEST(frxSearchDialogTest, ASecondFindStartsWithThePreviousTextSelected) {
  // The last search text is shared by all search dialogs; it is emptied at the start and end so
  // this test neither sees nor leaves one.
  frxLastSearchText().clear();
  {
    TfrxSearchDialog first(nullptr);
    EXPECT_EQ(first.GetText(), frxGet(300));
    EXPECT_EQ(first.CaseCB->GetText(), frxGet(305));
    EXPECT_FALSE(first.ReplacePanel->Visible());
    first.Show();
    // Empty on the first show because the shared text was cleared.
    EXPECT_EQ(first.TextE->GetText(), "");
    first.TextE->SetText("channel");
    first.SetModalResult(mrCancel);
    first.Hide();
    // Only a find closed with mrOk stores its text.
    EXPECT_EQ(frxLastSearchText(), "") << "a cancelled find is not remembered";
    first.Show();
    first.TextE->SetText("channel 5");
    first.SetModalResult(mrOk);
    first.Hide();
  }
  TfrxSearchDialog second(nullptr);
  second.Show();
  EXPECT_EQ(second.TextE->GetText(), "channel 5");
  EXPECT_EQ(second.TextE->SelStart(), 0);
  // 9 is the length of "channel 5", so the whole remembered text is selected, with focus in the
  // edit.
  EXPECT_EQ(second.TextE->SelLength(), 9);
  EXPECT_EQ(win::GetFocus(), second.TextE->Handle());
  second.Hide();
  frxLastSearchText().clear();
}

TEST(frxProgressTest, CancelClosesItAndEnablesTheWindowItDisabled) {
  TForm main(nullptr);
  main.SetBounds(10, 10, 300, 200);
  main.Show();
  win::SetActiveWindow(main.Handle());
  ASSERT_EQ(win::GetActiveWindow(), main.Handle());
  {
    TfrxProgress progress(nullptr);
    // The progress window disables the window that was active when it was created.
    EXPECT_FALSE(win::IsWindowEnabled(main.Handle())) << "the active window is disabled while it lives";
    EXPECT_EQ(progress.CancelB->GetText(), frxGet(2));
    progress.Execute(10, "Preparing page 1", true, true);
    EXPECT_TRUE(progress.Visible());
    EXPECT_EQ(progress.LMessage->GetText(), "Preparing page 1");
    EXPECT_EQ(progress.Bar->Max(), 10);
    EXPECT_EQ(progress.LMessage->Top(), 15);
    progress.SetShowBar(false);
    EXPECT_FALSE(progress.Bar->Visible());
    // Hiding the bar moves the message down from 15 to 35.
    EXPECT_EQ(progress.LMessage->Top(), 35);
    progress.SetPosition(4);
    EXPECT_EQ(progress.Bar->Position(), 4);

    // Any point of the client area counts as the caption: a press there
    // drags the window.
    win::RECT r{};
    win::GetWindowRect(progress.Handle(), &r);
    // A point 30 and 8 pixels inside the window's top-left corner, packed as WM_NCHITTEST expects
    // its screen coordinates.
    const win::LRESULT hit = win::SendMessage(progress.Handle(), win::WM_NCHITTEST, 0,
                                              win::MAKELPARAM(static_cast<win::WORD>(r.left + 30), static_cast<win::WORD>(r.top + 8)));
    EXPECT_EQ(hit, win::HTCAPTION);

    progress.CancelB->Click();
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_FALSE(progress.Visible());
    EXPECT_TRUE(win::IsWindowEnabled(main.Handle())) << "hiding enables it again";
    // Disabled again by hand so that the check after the scope shows the destructor enabling it.
    win::EnableWindow(main.Handle(), false);
  }
  EXPECT_TRUE(win::IsWindowEnabled(main.Handle())) << "and so does freeing";
}

TEST(frxDialogFormTest, RefusesToCloseAndReportsMoves) {
  TComponent page(nullptr);
  TfrxDialogForm form(&page);
  EXPECT_FALSE(form.ThreadSafe);
  // The page passed in does not become the form's owner.
  EXPECT_EQ(form.Owner(), nullptr);
  EXPECT_TRUE(form.KeyPreview);
  EXPECT_EQ(form.GetText(), " ");
  form.Show();
  form.Close();
  EXPECT_TRUE(form.Visible()) << "its own close query refuses";

  Integer modified = 0;
  struct Counter {
    Integer* N;
    void Count(TObject*) { ++*N; }
  } counter{&modified};
  form.OnModify = TNotifyEvent(&counter, &Counter::Count);
  form.SetBounds(40, 40, 200, 150);
  // SetBounds alone does not call OnModify; the end of a size-move loop does.
  EXPECT_EQ(modified, 0);
  win::SendMessage(form.Handle(), win::WM_EXITSIZEMOVE, 0, 0);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(win::SendMessage(form.Handle(), win::WM_GETDLGCODE, 0, 0), 3);
  // With the close query handler removed, Close hides the form.
  form.OnCloseQuery = TCloseQueryEvent();
  form.Close();
  EXPECT_FALSE(form.Visible());

  page.Tag = 318;
  // A page with this Tag gives a form that reports ThreadSafe, and it too refuses to close.
  TfrxDialogForm safe(&page);
  EXPECT_TRUE(safe.ThreadSafe);
  EXPECT_EQ(safe.GetText(), " ");
  safe.Show();
  safe.Close();
  EXPECT_TRUE(safe.Visible());
}

}  // namespace
