// A form binds a handler only to an event its control publishes: the
// editors publish the docking, editing and pointer events of their lists,
// not only the events every control has.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/forms/CustomForms.h"
#include "platform/rtl/FormFiles.h"
#include "platform/rtl/TypInfo.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/editors/cxEditRepository.h"
#include "suite/editors/cxPopupEdit.h"
#include "suite/foundation/cxScrollBar.h"

// A form class whose file binds the events the published lists add.
class TPublishedEventsForm : public TForm {
  VXN_DECLARE_CLASS(TPublishedEventsForm)

 public:
  using TForm::TForm;
  // Each handler appends its own name, so the order of entries shows which bound handler ran for
  // each event call.
  std::vector<std::string> Log;
  void EditEditing(TObject*, bool&) { Log.push_back("editing"); }
  void StartDock(TObject*, TDragDockObject*&) { Log.push_back("start dock"); }
  void EndDock(TObject*, TObject*, Integer, Integer) { Log.push_back("end dock"); }
  void MouseEnter(TObject*) { Log.push_back("enter"); }
  void MouseLeave(TObject*) { Log.push_back("leave"); }
};

VXN_IMPLEMENT_CREATABLE_CLASS(TPublishedEventsForm, TForm)
VXN_PUBLISH(TPublishedEventsForm) {
  // The names given here are the ones the form text resolves on the right of its On... = lines.
  P.Handler("EditEditing", &TPublishedEventsForm::EditEditing);
  P.Handler("StartDock", &TPublishedEventsForm::StartDock);
  P.Handler("EndDock", &TPublishedEventsForm::EndDock);
  P.Handler("MouseEnter", &TPublishedEventsForm::MouseEnter);
  P.Handler("MouseLeave", &TPublishedEventsForm::MouseLeave);
}

namespace {

TEST(PublishedEvents, EditorsPublishTheEventsFormsBind) {
  InitializeEditors();
  // The sets differ only in which events are required: group lacks the pointer events, dock has
  // only the docking events, and bar lacks OnEditing.
  const auto all = {"OnEditing", "OnEndDock", "OnStartDock", "OnMouseEnter", "OnMouseLeave"};
  const auto dock = {"OnEndDock", "OnStartDock"};
  const auto group = {"OnEditing", "OnEndDock", "OnStartDock"};
  const auto bar = {"OnEndDock", "OnStartDock", "OnMouseEnter", "OnMouseLeave"};
  const struct {
    const char* cls;
    std::initializer_list<const char*> events;
  } cases[] = {
      {"TcxTextEdit", all},    {"TcxMaskEdit", all},       {"TcxComboBox", all},
      {"TcxSpinEdit", all},    {"TcxCurrencyEdit", group}, {"TcxTrackBar", all},
      {"TcxCheckBox", all},    {"TcxRadioGroup", group},   {"TcxGroupBox", dock},
      {"TcxProgressBar", bar}, {"TcxDateEdit", group},
  };
  for (const auto& c : cases) {
    // GetClass looks the name up among registered classes; the assertion stops on nullptr before
    // GetPropInfo would be given it.
    TClass cls = GetClass(c.cls);
    ASSERT_NE(cls, nullptr) << c.cls;
    for (const char* event : c.events)
      EXPECT_NE(GetPropInfo(cls, event), nullptr) << c.cls << "." << event;
  }
}

// The popup edit and the suite's scroll bar: a form file sets and binds
// what their lists add, and writes it back as it was read.
TEST(PublishedEvents, APopupEditAndAScrollBarKeepTheirSettingsAndHandlersInTheFormFile) {
  InitializeEditors();
  // The form class must be registered for the "object Host: TPublishedEventsForm" line to be read.
  RegisterClasses({TPublishedEventsForm::StaticClass()});
  const std::string popupLines =
      "    ParentColor = True\n"
      "    OnEditing = EditEditing\n"
      "    OnEndDock = EndDock\n"
      "    OnMouseEnter = MouseEnter\n"
      "    OnMouseLeave = MouseLeave\n"
      "    OnStartDock = StartDock\n";
  const std::string barLines =
      "    Ctl3D = False\n"
      "    ParentCtl3D = False\n"
      "    OnEndDock = EndDock\n"
      "    OnStartDock = StartDock\n";
  TPublishedEventsForm form(nullptr);
  ReadComponentText("object Host: TPublishedEventsForm\n"
                    "  object Popup: TcxPopupEdit\n" +
                        popupLines +
                        "  end\n"
                        "  object Bar: TcxScrollBar\n" +
                        barLines +
                        "  end\n"
                        "end\n",
                    &form);
  auto* popup = dynamic_cast<TcxPopupEdit*>(form.FindComponent("Popup"));
  auto* bar = dynamic_cast<TcxScrollBar*>(form.FindComponent("Bar"));
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(popup->ParentColor());
  EXPECT_FALSE(bar->Ctl3D());
  EXPECT_FALSE(bar->ParentCtl3D());
  // The event signatures take these by reference; their values after the calls are not checked.
  bool canEdit = true;
  TDragDockObject* dock = nullptr;
  // Each event is invoked directly, so a Log entry proves the form file bound it; the expected Log
  // is the five popup calls in order, then the two bar calls.
  popup->OnEditing(popup, canEdit);
  popup->OnStartDock(popup, dock);
  popup->OnEndDock(popup, nullptr, 0, 0);
  popup->OnMouseEnter(popup);
  popup->OnMouseLeave(popup);
  bar->OnStartDock(bar, dock);
  bar->OnEndDock(bar, nullptr, 0, 0);
  EXPECT_EQ(form.Log, (std::vector<std::string>{"editing", "start dock", "end dock", "enter", "leave", "start dock",
                                                "end dock"}));

  // The text read in is written back, and each input line, minus its four-space indent
  // (substr(4)), must appear somewhere in the output; order and indent depth are not checked.
  const std::string text = WriteComponentText(&form);
  for (const std::string& lines : {popupLines, barLines}) {
    size_t from = 0;
    // Every input line ends in '\n', so this split visits each of them, the last one included.
    for (size_t end; (end = lines.find('\n', from)) != std::string::npos; from = end + 1) {
      const std::string line = lines.substr(from, end - from);
      EXPECT_NE(text.find(line.substr(4)), std::string::npos) << line << "\n" << text;
    }
  }
}

// Each kind says whether it takes its parent's colour by default; a new
// editor of every registered kind starts so, and a form written at once
// holds no ParentColor line.
TEST(PublishedEvents, EveryEditorKindStartsWithItsPublishedParentColor) {
  InitializeEditors();
  TcxRegisteredClasses* kinds = GetRegisteredEditProperties();
  ASSERT_GT(kinds->Count(), 0);
  for (Integer i = 0; i < kinds->Count(); ++i) {
    std::unique_ptr<TcxCustomEditProperties> properties =
        CreateEditProperties(static_cast<TcxCustomEditPropertiesClass>(kinds->Items(i)), nullptr);
    // Each registered properties kind names the editor class it belongs to; that editor is what
    // gets created and written.
    TClass editClass = properties->EditClass();
    SCOPED_TRACE(editClass->Name);
    TForm form(nullptr);
    form.SetName("Host");
    auto* edit = dynamic_cast<TcxCustomEdit*>(CreateComponent(editClass, &form));
    ASSERT_NE(edit, nullptr);
    // Both names are set so the written text has an "object Edit" line to search from.
    static_cast<TComponent*>(edit)->SetName("Edit");
    edit->SetParent(&form);
    const TPropInfo* parentColor = GetPropInfo(edit, "ParentColor");
    ASSERT_NE(parentColor, nullptr);
    // A property with no default would leave nothing to compare the new editor's value against.
    ASSERT_NE(parentColor->Default, NoDefault);
    EXPECT_EQ(edit->ParentColor(), parentColor->Default != 0);
    const std::string text = WriteComponentText(&form);
    const size_t own = text.find("object Edit");
    ASSERT_NE(own, std::string::npos) << text;
    // The search starts at the editor's own object line, so a ParentColor written for the form is
    // not counted; a value equal to its default is expected not to be written.
    EXPECT_EQ(text.find("ParentColor", own), std::string::npos) << text;
  }
}

}  // namespace
