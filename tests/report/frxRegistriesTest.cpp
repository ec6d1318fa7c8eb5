// The registries of the report engine, the property editors and an export
// filter run over prepared pages.
#include "report/frxRegistries.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/MessageDialogs.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/NamedInts.h"
#include "platform/rtl/Utf8.h"
#include "report/frxClass.h"
#include "report/frxCustomExportFilter.h"
#include "report/frxLineView.h"
#include "report/frxMemoView.h"
#include "report/frxPages.h"
#include "report/frxPictureView.h"
#include "report/frxPreviewPages.h"
#include "report/frxPropertyEditors.h"
#include "report/frxReportOptions.h"
#include "tests/report/ReportDoubles.h"

namespace {

// Checks what the program's start-up leaves in each registry.
TEST(frxRegistriesTest, TheStartUpFillsOnlyThePropertyEditors) {
  ASSERT_NE(frxObjects(), nullptr);
  EXPECT_EQ(frxExportFilters()->Count(), 0) << "no export module is part of the program";
  EXPECT_EQ(frxComponentEditors()->Count(), 0);
  EXPECT_EQ(frxWizards()->Count(), 0);
  // -1 means no event editor is registered.
  EXPECT_EQ(frxPropertyEditors()->EventEditorItem, -1);
  struct Expected {
    const char* type;
    const char* owner;
    const char* name;
    TClass editor;
  };
  // Listed in registration order, because the loop below compares items by index.
  const Expected expected[] = {
      {"TComponentName", nullptr, "Name", TfrxNameProperty::StaticClass()},
      {"TColor", nullptr, "", TfrxColorProperty::StaticClass()},
      {"TFont", nullptr, "", TfrxFontProperty::StaticClass()},
      {"string", "TFont", "Name", TfrxFontNameProperty::StaticClass()},
      {"Integer", "TFont", "Charset", TfrxFontCharsetProperty::StaticClass()},
      {"TModalResult", nullptr, "", TfrxModalResultProperty::StaticClass()},
      {"TShortCut", nullptr, "", TfrxShortCutProperty::StaticClass()},
      {"TCursor", nullptr, "", TfrxCursorProperty::StaticClass()},
      {"TDateTime", nullptr, "", TfrxDateTimeProperty::StaticClass()},
      {"TDate", nullptr, "", TfrxDateProperty::StaticClass()},
      {"TTime", nullptr, "", TfrxTimeProperty::StaticClass()},
  };
  TfrxPropertyEditorCollection* editors = frxPropertyEditors();
  // The count is checked first so the loop cannot read past the expected array.
  ASSERT_EQ(editors->Count(), 11);
  for (Integer i = 0; i < editors->Count(); ++i) {
    const Expected& e = expected[i];
    TfrxPropertyEditorItem* item = editors->Items(i);
    EXPECT_EQ(item->PropertyType->Name, e.type);
    // A null ComponentClass, printed as "any", means the editor applies to the property on any
    // class.
    EXPECT_EQ(std::string(item->ComponentClass ? item->ComponentClass->Name : "any"), e.owner ? e.owner : "any")
        << e.type;
    EXPECT_EQ(item->PropertyName, e.name);
    EXPECT_EQ(item->EditorClass, e.editor);
  }
  // The named types are the ones the class library's properties carry.
  EXPECT_EQ(GetPropInfo(TComponent::StaticClass(), "Name")->PropType, editors->Items(0)->PropertyType);
  EXPECT_EQ(GetPropInfo(TMenuItem::StaticClass(), "ShortCut")->PropType, editors->Items(6)->PropertyType);
}

TEST(frxRegistriesTest, AClassRegisteredTwiceWithTheSameFlagsIsOneItem) {
  const Integer before = frxObjects()->Count();
  // Removes every item added during the test from the end, so the count returns to `before`.
  auto restore = [before] {
    while (frxObjects()->Count() > before) frxObjects()->Delete(frxObjects()->Count() - 1);
  };
  RegisterObject(TfrxShapeView::StaticClass(), nullptr, 7, 2, "Shapes", "A shape");
  // The same class with the same flags (2) adds no item; the first registration's image index,
  // category and hint are kept.
  RegisterObject(TfrxShapeView::StaticClass(), std::make_unique<TBitmap>(), 8, 2);
  EXPECT_EQ(frxObjects()->Count(), before + 1);
  // Flags 3 differ, so a second item is added.
  RegisterObject(TfrxShapeView::StaticClass(), nullptr, 9, 3);
  EXPECT_EQ(frxObjects()->Count(), before + 2) << "other flags are another item";
  TfrxObjectItem* item = frxObjects()->Items(before);
  EXPECT_EQ(item->ButtonImageIndex, 7);
  EXPECT_EQ(item->CategoryName, "Shapes");
  EXPECT_EQ(item->ButtonHint, "A shape");
  // Registering also makes the class findable by its name.
  EXPECT_EQ(GetClass("TfrxShapeView"), TfrxShapeView::StaticClass());
  restore();
}

// An editor over the named property of Object.
template <typename E>
std::unique_ptr<E> EditorFor(TPersistent* Object, const char* Property) {
  // Construct with a null designer, then AddObject binds the editor to the named property's info.
  auto editor = std::make_unique<E>();
  editor->Construct(nullptr);
  editor->AddObject(Object, GetPropInfo(Object, Property));
  return editor;
}

TEST(frxPropertyEditorsTest, ModalResultsShortcutsAndNamedIntegers) {
  TButton button(nullptr);
  auto modal = EditorFor<TfrxModalResultProperty>(&button, "ModalResult");
  struct Case {
    const char* typed;
    Integer value;
    const char* shown;
  };
  // Names are matched without case, plain numbers pass through, and an empty string sets 0, which
  // shows as mrNone.
  for (const Case& c : {Case{"mrcancel", 2, "mrCancel"}, Case{"42", 42, "42"}, Case{"", 0, "mrNone"},
                        Case{"MRYESTOALL", 10, "mrYesToAll"}, Case{"-3", -3, "-3"}}) {
    modal->SetValue(c.typed);
    EXPECT_EQ(button.ModalResult(), c.value) << c.typed;
    EXPECT_EQ(modal->GetValue(), c.shown);
  }
  // A name not in the list is rejected with EConvertError.
  EXPECT_THROW(modal->SetValue("mrMaybe"), EConvertError);
  EXPECT_EQ(modal->GetAttributes(), 9);
  // Edit steps to the next value of the list, and from the last to the first.
  modal->SetValue("mrOk");
  // Edit answers true and moves from mrOk to the next value, mrCancel.
  EXPECT_TRUE(modal->Edit());
  EXPECT_EQ(modal->GetValue(), "mrCancel");
  modal->SetValue("mrYesToAll");
  // From the last value, mrYesToAll, Edit wraps round to mrNone.
  EXPECT_TRUE(modal->Edit());
  EXPECT_EQ(modal->GetValue(), "mrNone");

  TMenuItem item(nullptr);
  auto shortcut = EditorFor<TfrxShortCutProperty>(&item, "ShortCut");
  shortcut->GetValues();
  TStringList* values = shortcut->Values();
  // The list runs from (None) at 0, through the Ctrl letters from 1 and the Ctrl+Alt letters from
  // 27, to F1 at 53, and ends at 108.
  ASSERT_EQ(values->Count(), 109);
  EXPECT_EQ(values->Strings(0), "(None)");
  EXPECT_EQ(values->Strings(1), "Ctrl+A");
  EXPECT_EQ(values->Strings(27), "Ctrl+Alt+A");
  EXPECT_EQ(values->Strings(53), "F1");
  EXPECT_EQ(values->Strings(108), "Shift+Alt+BkSp") << "the class library's name of the key";
  EXPECT_EQ(shortcut->GetValue(), "(None)");
  shortcut->SetValue("Ctrl+S");
  EXPECT_EQ(item.GetShortCut(), ShortCut('S', TShiftState{ssCtrl}));
  EXPECT_EQ(shortcut->GetValue(), "Ctrl+S");
  shortcut->SetValue("(None)");
  // "(None)" stores scNone.
  EXPECT_EQ(item.GetShortCut(), scNone);

  TFont font;
  auto charset = EditorFor<TfrxFontCharsetProperty>(&font, "Charset");
  // A charset name is accepted without case and stored as its number, 134.
  charset->SetValue("gb2312_charset");
  EXPECT_EQ(font.GetCharset(), 134);
  charset->SetValue("200");
  // A number with no name is shown as that number.
  EXPECT_EQ(charset->GetValue(), "200");
  charset->GetValues();
  // GetValues fills the list in sorted order.
  EXPECT_EQ(charset->Values()->Strings(0), "ANSI_CHARSET") << "sorted";

  TPanel panel(nullptr);
  auto cursor = EditorFor<TfrxCursorProperty>(&panel, "Cursor");
  cursor->SetValue("crHandPoint");
  EXPECT_EQ(panel.Cursor(), crHandPoint);
  EXPECT_EQ(cursor->GetValue(), "crHandPoint");
  auto color = EditorFor<TfrxColorProperty>(&panel, "Color");
  color->SetValue("clRed");
  EXPECT_EQ(panel.Color(), clRed);
  // A colour without a name round-trips in its $-prefixed hex form.
  color->SetValue("$00123456");
  EXPECT_EQ(color->GetValue(), "$00123456");
  EXPECT_EQ(color->GetAttributes(), 73);
  // The extra list width is the editor's ExtraWidth plus 2.
  EXPECT_EQ(color->GetExtraListWidth(), color->ExtraWidth + 2);
}

TEST(frxPropertyEditorsTest, DatesNamesFontsAndTheBase) {
  TfrxReportOptions options;
  auto dateTime = EditorFor<TfrxDateTimeProperty>(&options, "CreateDate");
  options.CreateDate = 0;
  // A zero date-time is shown as an empty string.
  EXPECT_EQ(dateTime->GetValue(), "");
  const TDateTime when = EncodeDate(2026, 12, 12) + EncodeTime(10, 30, 0, 0);
  dateTime->SetValue(DateTimeToStr(when));
  EXPECT_NEAR(options.CreateDate, when, 1e-6);
  EXPECT_EQ(dateTime->GetValue(), DateTimeToStr(when));
  // An empty string stores 0.
  dateTime->SetValue("");
  EXPECT_EQ(options.CreateDate, 0);
  auto date = EditorFor<TfrxDateProperty>(&options, "LastChange");
  date->SetValue(DateToStr(when));
  // The date editor keeps only the date part of the value it shows.
  EXPECT_EQ(date->GetValue(), DateToStr(EncodeDate(2026, 12, 12)));
  // The same property read through the time editor.
  auto time = EditorFor<TfrxTimeProperty>(&options, "LastChange");
  time->SetValue(TimeToStr(when));
  EXPECT_EQ(time->GetValue(), TimeToStr(when));

  TButton button(nullptr);
  auto name = EditorFor<TfrxNameProperty>(&button, "Name");
  name->SetValue("OkButton");
  EXPECT_EQ(button.Name(), "OkButton");
  EXPECT_EQ(name->GetValue(), "OkButton");
  // The name editor reports attributes of 0.
  EXPECT_EQ(name->GetAttributes(), 0);
  EXPECT_EQ(name->GetName(), "Name");

  auto font = EditorFor<TfrxFontProperty>(&button, "Font");
  EXPECT_EQ(font->GetValue(), "(TFont)");
  EXPECT_EQ(font->GetAttributes(), 60);
  auto fontName = EditorFor<TfrxFontNameProperty>(button.Font(), "Name");
  fontName->GetValues();
  // The font name list is filled and sorted.
  EXPECT_GT(fontName->Values()->Count(), 0);
  EXPECT_TRUE(fontName->Values()->Sorted());

  TfrxPropertyEditor base;
  // The object passed to Construct is what Designer() returns.
  base.Construct(&button);
  EXPECT_EQ(base.Designer(), &button);
  // The base editor shows "(Unknown)" for its value.
  EXPECT_EQ(base.GetValue(), "(Unknown)");
  EXPECT_EQ(base.GetAttributes(), 8);
  // With no values and nothing set, Edit answers false.
  EXPECT_FALSE(base.Edit()) << "no values, nothing set";
}

// A filter that logs what it is handed.
class TLogFilter : public TfrxCustomExportFilter {
 public:
  // The log is not owned; it must outlive the filter.
  explicit TLogFilter(std::vector<std::string>* ALog) : TfrxCustomExportFilter(nullptr), Log(ALog) {}
  std::vector<std::string>* Log;
  // The result ShowModal returns; the tests set it to mrCancel to leave the dialog without OK.
  TModalResult Answer = mrOk;
  TModalResult ShowModal() override {
    Log->push_back("dialog");
    return Answer;
  }
  bool Start() override {
    Log->push_back("start");
    return true;
  }
  // Logs the object's name, followed by the trimmed text for a memo.
  void ExportObject(TfrxComponent* Obj) override {
    std::string text = Obj->Name();
    if (auto* memo = dynamic_cast<TfrxMemoView*>(Obj)) text += " " + Trim(Utf16ToUtf8(memo->Memo()->Text()));
    Log->push_back(text);
  }
  void Finish() override { Log->push_back("finish"); }
  void FinishPage(TfrxReportPage*, Integer Index) override { Log->push_back("end " + std::to_string(Index)); }
  void StartPage(TfrxReportPage*, Integer Index) override { Log->push_back("page " + std::to_string(Index)); }
};

TEST(frxExportTest, AFilterGetsTheChosenPagesWithTheirBackgrounds) {
  TfrxReport report(nullptr);
  // The engine's FinalPass is set so the export sees a finished report.
  report.SetEngine(std::make_unique<TTestEngine>(&report));
  report.Engine()->FinalPass = true;
  report.ShowProgress = false;
  auto* page = new TfrxReportPage(&report);
  page->SetName("Page1");
  auto* memo = new TfrxMemoView(page);
  memo->SetName("Memo1");
  auto* pages = static_cast<TfrxPreviewPages*>(report.PreviewPages());
  // The page is added once as the source of every prepared page.
  pages->AddSourcePage(page);
  // Each prepared page gets a copy of the memo with the text it has at the time of AddObject, so
  // pages differ only in "Page n".
  for (int i = 1; i <= 3; ++i) {
    memo->SetText(u"Page " + Utf8ToUtf16(std::to_string(i)));
    pages->AddPage(page);
    pages->AddObject(memo);
  }
  std::vector<std::string> log;
  TLogFilter filter(&log);
  // The page numbers count from 1, while the logged indices count from 0: "2-3" gives indices 1
  // and 2.
  filter.PageNumbers = "2-3";
  ASSERT_TRUE(pages->Export(&filter));
  EXPECT_EQ(filter.Report, &report);
  // Each page starts with its background object, "_pagebackground", before the page's own objects.
  EXPECT_EQ(log, (std::vector<std::string>{"dialog", "start", "page 1", "_pagebackground", "Memo1 Page 2", "end 1",
                                           "page 2", "_pagebackground", "Memo1 Page 3", "end 2", "finish"}));

  // The current page only, without a preview: the first.
  log.clear();
  filter.ShowDialog = false;
  // With CurPage and no preview, the export takes the first page and writes "1" back into
  // PageNumbers.
  filter.CurPage = true;
  ASSERT_TRUE(pages->Export(&filter));
  EXPECT_EQ(filter.PageNumbers, "1");
  EXPECT_EQ(log, (std::vector<std::string>{"start", "page 0", "_pagebackground", "Memo1 Page 1", "end 0", "finish"}));

  // A dialog left without OK exports nothing.
  log.clear();
  filter.ShowDialog = true;
  filter.Answer = mrCancel;
  // When the dialog does not return mrOk, Export returns false and Start is never called.
  EXPECT_FALSE(pages->Export(&filter));
  EXPECT_EQ(log, (std::vector<std::string>{"dialog"}));
}

}  // namespace
