/*
 * Exercises the report's option objects. It checks how the boolean silent flag maps onto the
 * three-valued NewSilentMode, and which fields Assign copies and Clear resets on the engine,
 * preview, print and report options. It also covers the password prompt, which a dialog hook
 * drives, the connection string read from the settings store, and style names that must be unique
 * in any letter case. Tests that replace a global dialog hook or an environment variable put the
 * old one back at their end.
 */
#include "report/frxReportOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/forms/MessageDialogs.h"
#include "platform/rtl/Registry.h"
#include "report/frxClass.h"
#include "report/frxPasswordForm.h"
#include "report/frxRes.h"
#include "tests/support/TempFolder.h"

namespace {

// SetSilentMode(true) gives simSilent and false gives simMessageBoxes, while SilentMode() reads
// true only for simSilent, so simReThrow counts as not silent.
TEST(frxReportOptionsTest, SilentModePairs) {
  TfrxEngineOptions o;
  o.SetSilentMode(true);
  EXPECT_EQ(o.NewSilentMode, simSilent);
  o.NewSilentMode = simReThrow;
  EXPECT_FALSE(o.SilentMode());
  o.SetSilentMode(false);
  EXPECT_EQ(o.NewSilentMode, simMessageBoxes);
  o.NewSilentMode = simSilent;
  EXPECT_TRUE(o.SilentMode());
}

// Assign carries the settings across but leaves LockedLoading behind. Clear resets ConvertNulls to
// true and DoublePass to false, but keeps MaxMemSize, PrintIfEmpty and TempDir as they were set.
TEST(frxReportOptionsTest, ResetAndCopyRules) {
  TfrxEngineOptions e;
  e.ConvertNulls = false;
  e.DoublePass = true;
  e.MaxMemSize = 99;
  e.PrintIfEmpty = false;
  e.TempDir = "/tmp/x";
  e.LockedLoading = true;
  TfrxEngineOptions e2;
  e2.Assign(&e);
  EXPECT_FALSE(e2.ConvertNulls);
  EXPECT_EQ(e2.MaxMemSize, 99);
  EXPECT_EQ(e2.TempDir, "/tmp/x");
  EXPECT_FALSE(e2.LockedLoading) << "not copied";
  e.Clear();
  EXPECT_TRUE(e.ConvertNulls);
  EXPECT_FALSE(e.DoublePass);
  EXPECT_EQ(e.MaxMemSize, 99);
  EXPECT_FALSE(e.PrintIfEmpty);
  EXPECT_EQ(e.TempDir, "/tmp/x");

  TfrxPreviewOptions p;
  p.Zoom = 2;
  p.Modal = false;
  p.OutlineVisible = true;
  p.OutlineWidth = 50;
  p.OutlineExpand = false;
  p.Buttons = TfrxPreviewButtons{pbPrint};
  TfrxPreviewOptions p2;
  p2.Assign(&p);
  EXPECT_EQ(p2.Zoom, 2);
  EXPECT_EQ(p2.OutlineWidth, 50);
  EXPECT_EQ(p2.Buttons, TfrxPreviewButtons{pbPrint});
  // Clear restores only the outline settings (expanded, hidden, width 120) and keeps Zoom and
  // Modal.
  p.Clear();
  EXPECT_TRUE(p.OutlineExpand);
  EXPECT_FALSE(p.OutlineVisible);
  EXPECT_EQ(p.OutlineWidth, 120);
  EXPECT_EQ(p.Zoom, 2);
  EXPECT_FALSE(p.Modal);
  // A fresh preview shows every button, the low twelve bits of the set.
  EXPECT_EQ(TfrxPreviewOptions().Buttons.Bits(), 0xFFFu);

  TfrxPrintOptions pr;
  // The default printer name is the resource text looked up under "prDefault".
  EXPECT_EQ(pr.Printer, frxResources()->Lookup("prDefault"));
  pr.Copies = 3;
  pr.PageNumbers = "1,3";
  pr.PrintPages = ppOdd;
  TfrxPrintOptions pr2;
  pr2.Assign(&pr);
  EXPECT_EQ(pr2.Copies, 3);
  EXPECT_EQ(pr2.PrintPages, ppOdd);
  // Clear returns to one copy, no page list and all pages.
  pr.Clear();
  EXPECT_EQ(pr.Copies, 1);
  EXPECT_EQ(pr.PageNumbers, "");
  EXPECT_EQ(pr.PrintPages, ppAll);

  TfrxReportOptions r;
  r.Author = "A";
  r.Name = "N";
  r.Password = "P";
  r.AcceptedPassword = "P";
  r.VersionMajor = "2";
  r.Description()->Add("d");
  r.InfoOnly = true;
  // With InfoOnly set, Clear keeps the descriptive fields (author, version) but still empties the
  // name and both passwords. Without it everything is emptied, and CreateDate gets a positive
  // time.
  r.Clear();
  EXPECT_EQ(r.Author, "A") << "info-only keeps the description";
  EXPECT_EQ(r.VersionMajor, "2");
  EXPECT_EQ(r.Name, "");
  EXPECT_EQ(r.Password, "");
  EXPECT_EQ(r.AcceptedPassword, "");
  r.InfoOnly = false;
  r.Clear();
  EXPECT_EQ(r.Author, "");
  EXPECT_EQ(r.Description()->Count(), 0);
  EXPECT_GT(r.CreateDate, 0);
}

// The hook stands in for the modal dialog. It counts calls, records the caption and prompt, types
// `typed` into the edit and returns `answer`. A form that is not a password form gets mrNone.
TEST(frxReportOptionsTest, PasswordCheck) {
  TfrxReport report(nullptr);
  TfrxReportOptions* o = report.ReportOptions();
  std::string typed;
  TModalResult answer = mrOk;
  Integer asked = 0;
  std::string caption, prompt;
  TDialogHook old = SetDialogHook([&](TForm* form) {
    ++asked;
    auto* f = dynamic_cast<TfrxPasswordForm*>(form);
    if (!f) return mrNone;
    caption = f->GetText();
    prompt = f->PasswordL->GetText();
    f->PasswordE->SetText(typed);
    return answer;
  });
  // With no password set, or with AcceptedPassword already equal to it, CheckPassword succeeds
  // without opening the dialog.
  EXPECT_TRUE(o->CheckPassword()) << "no password";
  o->Password = "secret";
  o->AcceptedPassword = "secret";
  EXPECT_TRUE(o->CheckPassword()) << "accepted before";
  EXPECT_EQ(asked, 0);

  // Three prompts follow: a wrong entry fails, Cancel fails even with the right text, and OK with
  // the right text succeeds and stores the entry as AcceptedPassword.
  o->AcceptedPassword.clear();
  typed = "wrong";
  EXPECT_FALSE(o->CheckPassword());
  typed = "secret";
  answer = mrCancel;
  EXPECT_FALSE(o->CheckPassword()) << "cancelled";
  answer = mrOk;
  EXPECT_TRUE(o->CheckPassword());
  EXPECT_EQ(o->AcceptedPassword, "secret");
  EXPECT_EQ(asked, 3);
  // The window's texts come from the table, which has no texts for them.
  EXPECT_EQ(caption, frxGet(5000));
  EXPECT_EQ(prompt, frxGet(5001));
  SetDialogHook(old);
}

// XDG_CONFIG_HOME is pointed at a temporary folder while the registry is written and read, and its
// earlier value, or its absence, is restored afterwards.
TEST(frxReportOptionsTest, ConnectionNameIsLookedUp) {
  TempFolder folder("report-options");
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string savedValue = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // The connection string is stored under the Connections key, with the connection name as the
    // value name.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Report Engine\\Connections", true));
    reg.WriteString("Main", "Provider=x");
  }
  TfrxReport report(nullptr);
  std::string got = "-";
  struct Receiver {
    std::string* Got;
    void Take(const std::string& Text) { *Got = Text; }
  } receiver{&got};
  // Without an OnSetConnection handler the name is only stored. With one, the handler receives the
  // string stored for that name.
  report.ReportOptions()->SetConnectionName("Main");
  EXPECT_EQ(got, "-") << "no handler, nothing read";
  report.OnSetConnection = TDelegate<void(const std::string&)>(&receiver, &Receiver::Take);
  report.ReportOptions()->SetConnectionName("Main");
  EXPECT_EQ(got, "Provider=x");
  EXPECT_EQ(report.ReportOptions()->ConnectionName(), "Main");
  if (saved)
    setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

// Style names compare without regard to case. A second item may not take "TITLE" while "Title"
// exists, an item may recase its own name, and FindStyle matches in any case. New items are
// transparent and use Arial.
TEST(frxReportOptionsTest, StylesAreNamedOnceInAnyLetterCase) {
  TfrxReport report(nullptr);
  TfrxStyles* styles = report.Styles();
  TfrxStyleItem* a = styles->Add();
  a->SetName("Title");
  TfrxStyleItem* b = styles->Add();
  b->SetName("Body");
  EXPECT_THROW(b->SetName("TITLE"), Exception);
  EXPECT_EQ(b->Name(), "Body");
  a->SetName("title");
  EXPECT_EQ(a->Name(), "title") << "its own name in another case";
  EXPECT_EQ(styles->FindStyle("BODY"), b);
  EXPECT_EQ(styles->FindStyle("none"), nullptr);
  EXPECT_EQ(a->Color, clTransparent);
  EXPECT_EQ(a->Font()->GetName(), "Arial");
  a->Frame()->Width = 3;
  // A copy goes into another list: it takes the name too.
  TfrxStyles other;
  // Assign copies the name into a different list, and the frame width comes along with it.
  TfrxStyleItem* c = other.Add();
  c->Assign(a);
  EXPECT_EQ(c->Name(), "title");
  EXPECT_EQ(c->Frame()->Width, 3);
}

}  // namespace
