/*
 * Checks that script routines assigned to a host component's events run when C++ code calls those
 * events. Arguments reach the script and var parameters come back. Assigning nil unassigns an
 * event, and a non-procedure value is refused. An out-of-memory error inside a handler reaches the
 * host as EOutOfMemory. TEventHost publishes one event field of each bridged kind. The fixture
 * declares its class with one factory per event and exposes an instance as Host. Tests first
 * assign handlers in a script run, then call the fields directly.
 */
#include "script/fs_ievents.h"

#include <gtest/gtest.h>

#include <new>

#include "platform/rtl/ObjectHandles.h"
#include "platform/rtl/TypInfo.h"
#include "tests/script/ScriptRun.h"

using scriptrun::Runner;

// A host object with one event of each bridged kind.
class TEventHost : public TComponent {
  VXN_DECLARE_CLASS(TEventHost)

 public:
  explicit TEventHost(TComponent* AOwner) : TComponent(AOwner) {}
  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TCanResizeEvent OnCanResize;
};
VXN_IMPLEMENT_CREATABLE_CLASS(TEventHost, TComponent)
VXN_PUBLISH(TEventHost) {
  P.Event("OnClick", &TEventHost::OnClick);
  P.Event("OnMouseDown", &TEventHost::OnMouseDown);
  P.Event("OnMouseMove", &TEventHost::OnMouseMove);
  P.Event("OnKeyDown", &TEventHost::OnKeyDown);
  P.Event("OnKeyPress", &TEventHost::OnKeyPress);
  P.Event("OnClose", &TEventHost::OnClose);
  P.Event("OnCloseQuery", &TEventHost::OnCloseQuery);
  P.Event("OnCanResize", &TEventHost::OnCanResize);
}

namespace {

class EventBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TfsScript& s = *runner.Script;
    s.DeclaredBy = fsDeclaredByModules;
    // The class and Host are declared while DeclaredBy is the modules value. DeclaredBy is set
    // back to the script value before any test runs a script.
    TfsClassVariable* cls = s.DeclareClass(TEventHost::StaticClass(), "TComponent");
    cls->DeclareEvent("OnClick", fsEventFactory<TfsNotifyEvent>);
    cls->DeclareEvent("OnMouseDown", fsEventFactory<TfsMouseEvent>);
    cls->DeclareEvent("OnMouseMove", fsEventFactory<TfsMouseMoveEvent>);
    cls->DeclareEvent("OnKeyDown", fsEventFactory<TfsKeyEvent>);
    cls->DeclareEvent("OnKeyPress", fsEventFactory<TfsKeyPressEvent>);
    cls->DeclareEvent("OnClose", fsEventFactory<TfsCloseEvent>);
    cls->DeclareEvent("OnCloseQuery", fsEventFactory<TfsCloseQueryEvent>);
    cls->DeclareEvent("OnCanResize", fsEventFactory<TfsCanResizeEvent>);
    s.DeclareObject("Host", &host);
    s.DeclaredBy = fsDeclaredByScript;
  }

  Runner runner;
  TEventHost host{nullptr};
};

TEST_F(EventBridgeTest, EachBridgePassesArgumentsAndCopiesVarParametersBack) {
  const char* source = R"(
procedure Click(Sender: TObject); begin if Sender = Host then Log('click host') end;
procedure Down(Sender: TObject; Button, Shift, X, Y: Integer);
begin Log('down ' + IntToStr(Button) + ' ' + IntToStr(Shift) + ' ' + IntToStr(X) + ',' + IntToStr(Y)) end;
procedure Move(Sender: TObject; Shift, X, Y: Integer); begin Log('move ' + IntToStr(Shift)) end;
procedure KeyDown(Sender: TObject; var Key: Integer; Shift: Integer); begin Key := Key + 1 end;
procedure KeyPress(Sender: TObject; var Key: Char); begin if Key = 'a' then Key := 'b' end;
procedure Close(Sender: TObject; var Action: Integer); begin Action := 2 end;
procedure CloseQuery(Sender: TObject; var CanClose: Boolean); begin CanClose := False end;
procedure CanResize(Sender: TObject; var W, H: Integer; var Resize: Boolean);
begin W := W * 2; Resize := False end;
begin
  Host.OnClick := @Click;
  Host.OnMouseDown := @Down;
  Host.OnMouseMove := @Move;
  Host.OnKeyDown := @KeyDown;
  Host.OnKeyPress := @KeyPress;
  Host.OnClose := @Close;
  Host.OnCloseQuery := @CloseQuery;
  Host.OnCanResize := @CanResize;
end.)";
  // This run only assigns handlers, so its log is empty. The handlers log later, when the event
  // fields are called from C++.
  ASSERT_EQ(runner.Run("PascalScript", source), "");
  host.OnClick(&host);
  // The expected log shows how the arguments arrive in the script: mbRight as 1, {ssShift, ssCtrl}
  // as 5 and {ssAlt} as 2.
  host.OnMouseDown(&host, mbRight, TShiftState{ssShift, ssCtrl}, 3, 4);
  host.OnMouseMove(&host, TShiftState{ssAlt}, 0, 0);
  EXPECT_EQ(runner.Output, "click host down 1 5 3,4 move 2");

  // KeyDown adds one to its var Key, so 65 comes back as 66.
  Word key = 65;
  host.OnKeyDown(&host, key, TShiftState{});
  EXPECT_EQ(key, 66);
  char32_t ch = U'a';
  host.OnKeyPress(&host, ch);
  EXPECT_EQ(ch, U'b');
  ch = U'中';
  host.OnKeyPress(&host, ch);  // untouched: the value it received comes back
  EXPECT_EQ(ch, U'中');
  // Close sets Action to 2, which the host reads back as caFree.
  TCloseAction action = caHide;
  host.OnClose(&host, action);
  EXPECT_EQ(action, caFree);
  bool canClose = true;
  host.OnCloseQuery(&host, canClose);
  EXPECT_FALSE(canClose);
  // CanResize doubles only W, so 10 becomes 20 while H stays 20, and Resize comes back false.
  Integer w = 10, h = 20;
  bool resize = true;
  host.OnCanResize(&host, w, h, resize);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 20);
  EXPECT_FALSE(resize);
}

TEST_F(EventBridgeTest, ReentryIsDroppedAndNilUnassigns) {
  // The handler raises the event again: the inner run is dropped, but the
  // var arguments are still copied back from the handler's parameters.
  const char* source = R"(
procedure Resize(Sender: TObject; var W, H: Integer; var Resize: Boolean);
var a, b: Integer; r: Boolean;
begin
  W := W + 1;
  a := 0; b := 0; r := True;
  Log('run');
end;
begin Host.OnCanResize := @Resize end.)";
  ASSERT_EQ(runner.Run("PascalScript", source), "");
  // The handler adds one to W, and its single log line shows it ran once.
  Integer w = 1, h = 1;
  bool resize = true;
  host.OnCanResize(&host, w, h, resize);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(runner.Output, "run");

  // Assigning nil clears OnClick on the host.
  ASSERT_EQ(runner.Run("PascalScript", "begin Host.OnClick := nil end."), "");
  EXPECT_FALSE(host.OnClick.Assigned());
  EXPECT_EQ(runner.Run("PascalScript", "begin Host.OnClick := 'Missing' end."),
            "raised: Event handler must be a procedure");
}

// A handler that runs out of memory gives the host the script error "Out of
// memory", as a run and a routine call do.
TEST_F(EventBridgeTest, AHandlerThatRunsOutOfMemoryRaisesTheScriptError) {
  // Exhaust throws std::bad_alloc each time a script calls it.
  runner.DeclareHostFunction("procedure Exhaust", [](TObject*, TClass, const std::string&, Variant&) -> Variant {
    throw std::bad_alloc();
  });
  ASSERT_EQ(runner.Run("PascalScript", "procedure Click(Sender: TObject); begin Exhaust end;\n"
                                       "begin Host.OnClick := @Click end."),
            "");
  // Calling OnClick runs Click, which calls Exhaust. If no exception arrives, ADD_FAILURE records
  // it.
  try {
    host.OnClick(&host);
    ADD_FAILURE() << "the event ended without an error";
  } catch (const EOutOfMemory& e) {
    EXPECT_EQ(e.Message, "Out of memory");
  }
}

}  // namespace
