/*
 * Checks TranslateForm against a language file written to the scratch folder. The fixture builds
 * one form, with English texts, in which every component belongs to the form and is named so it
 * can be found by name. Some components also carry tags that limit how their lists are translated.
 * WriteLanguage writes the file, and each test then calls TranslateForm with a language name and a
 * flag for lists. The tests then compare captions, hints, list entries, selections and grid column
 * titles with what the file holds. Keys are a component name followed by a property, or by an item
 * or column index.
 */
#include "app/FormTranslation.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AllClass.h"
#include "controls/CellGrid.h"
#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StaticCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxComboBox.h"
#include "suite/editors/cxGroupBox.h"
#include "suite/editors/cxRadioGroup.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/pagecontrol/cxPageControl.h"
#include "tests/app/AppGlobals.h"

namespace {

// A headless form holding one component of each translated class and some
// that are never translated, all with English texts, in the program folder
// of the test.
class FormTranslationTest : public AppGlobalsTest {
 protected:
  // Every control is made with the form as its owner, so FindComponent in the helpers can reach it
  // by name.
  void SetUp() override {
    AppGlobalsTest::SetUp();
    form = std::make_unique<TForm>(nullptr);
    form->SetName("fTest");
    form->SetCaption("Test window");
    Caption<TLabel>("Label1", "Model");
    menu = Make<TMenuItem>("mnuFile");
    menu->SetCaption("File");
    menu->SetHint("File commands");
    Caption<TButton>("Button1", "OK");
    Caption<TcxButton>("cxButton1", "Cancel");
    tool = Caption<TToolButton>("ToolButton1", "Read");
    tool->SetHint("Read from radio");
    grid = Make<TCellGrid>("Grid1");
    keptGrid = Make<TCellGrid>("Grid2");
    for (TCellGrid* g : {grid, keptGrid}) {
      g->SetColCount(4);
      g->SetRowCount(3);
      // Row 1 of each grid holds the column titles that translation replaces. Column 0 is expected
      // to stay "Col0" even when the file has a key for it.
      for (Integer col = 0; col < 4; ++col) g->CellAt(col, 1)->ForeText = "Col" + std::to_string(col);
      // The handler counts cell-text events, so the test can show that translation writes the
      // titles straight into the cells without raising one.
      g->OnSetForeText = TSetCellTextEvent(this, &FormTranslationTest::ForeTextSet);
    }
    // TagKeepEntries on the second grid keeps all its titles, even with a Grid2 key in the file.
    keptGrid->Tag = TagKeepEntries;
    // The three combos differ only in tag: 0 translates every entry, TagFirstEntryOnly only entry
    // 0, and TagKeepEntries none. Index 1 is selected so the test can check the selection
    // survives.
    for (auto [name, tag] : {std::pair{"Combo1", 0}, std::pair{"Combo2", TagFirstEntryOnly},
                             std::pair{"Combo3", TagKeepEntries}}) {
      auto* c = Make<TComboBox>(name);
      c->SetParent(form.get());
      c->Items()->SetCommaText("None,High,Low");
      c->SetItemIndex(1);
      c->Tag = tag;
    }
    for (auto [name, tag] : {std::pair{"cxCombo1", 0}, std::pair{"cxCombo2", TagFirstEntryOnly}}) {
      auto* c = Make<TcxComboBox>(name);
      c->SetParent(form.get());
      c->ComboProperties()->Items()->SetCommaText("None,High,Low");
      c->SetItemIndex(1);
      c->Tag = tag;
    }
    Caption<TCheckBox>("CheckBox1", "Scan");
    Caption<TcxCheckBox>("cxCheckBox1", "Busy lock");
    Caption<TRadioButton>("RadioButton1", "Wide");
    Caption<TcxRadioButton>("cxRadioButton1", "Narrow");
    Caption<TGroupBox>("GroupBox1", "Options");
    Caption<TTabSheet>("TabSheet1", "Page");
    Caption<TcxTabSheet>("cxTabSheet1", "Channel");
    // The second list box carries TagKeepEntries, so its entries are expected to stay English.
    for (auto [name, tag] : {std::pair{"ListBox1", 0}, std::pair{"ListBox2", TagKeepEntries}}) {
      auto* l = Make<TListBox>(name);
      l->SetParent(form.get());
      l->Items()->SetCommaText("Off,On");
      l->Tag = tag;
    }
    // Never translated, whatever the file says.
    Make<TcxTextEdit>("cxTextEdit1")->SetText("Edit");
    Caption<TcxGroupBox>("cxGroupBox1", "Frame");
    // The speed button named TreeHide is expected to keep its caption and hint, whatever keys the
    // file holds for it.
    Caption<TSpeedButton>("TreeHide", "Tree");
    Caption<TPanel>("Panel1", "Panel");
  }

  void ForeTextSet(TObject*, Integer, Integer, std::string&) { ++foreTextEvents; }

  // Creates a component owned by the form and names it, so lookups and language keys can both find
  // it by that name.
  template <typename T>
  T* Make(const std::string& name) {
    auto* c = new T(form.get());
    static_cast<TComponent*>(c)->SetName(name);
    return c;
  }
  template <typename T>
  T* Caption(const std::string& name, const std::string& text) {
    T* c = Make<T>(name);
    c->SetCaption(text);
    return c;
  }
  // Assumes the name exists and names a control; it does no type check.
  TControl* Control(const std::string& name) { return static_cast<TControl*>(form->FindComponent(name)); }
  // Combos are told apart by dynamic_cast, and any other component is taken to be a list box.
  TStrings* Entries(const std::string& name) {
    TComponent* c = form->FindComponent(name);
    if (auto* combo = dynamic_cast<TComboBox*>(c)) return combo->Items();
    if (auto* cx = dynamic_cast<TcxComboBox*>(c)) return cx->ComboProperties()->Items();
    return static_cast<TListBox*>(c)->Items();
  }
  Integer Selected(const std::string& name) {
    TComponent* c = form->FindComponent(name);
    if (auto* combo = dynamic_cast<TComboBox*>(c)) return combo->ItemIndex();
    return static_cast<TcxComboBox*>(c)->ItemIndex();
  }
  // Joins the row-1 texts of all four columns with commas, such as "Col0,Col1,Col2,Col3".
  std::string Titles(TCellGrid* g) {
    std::string s;
    for (Integer col = 0; col < 4; ++col) s += (col ? "," : "") + g->CellAt(col, 1)->ForeText;
    return s;
  }
  // The file is named after the language. Its section is named after the form, so the keys are
  // matched through the form's name. The [Language] section holds one key so the file has more
  // than the form's section.
  void WriteLanguage(const std::string& name, const std::string& section) {
    Scratch.Write(name + ".Ini", "[Language]\nReadOk=Done\n[fTest]\n" + section);
  }

  std::unique_ptr<TForm> form;
  TMenuItem* menu = nullptr;
  TToolButton* tool = nullptr;
  TCellGrid* grid = nullptr;
  TCellGrid* keptGrid = nullptr;
  int foreTextEvents = 0;
};

// Holds a key for every component, including the ones expected to keep their English text. Combo3
// and cxCombo2 have keys for only their first two entries.
const char* const kEveryKey =
    "fTest.Caption=试验窗口\n"
    "Label1.Caption=型号\n"
    "mnuFile.Caption=文件\nmnuFile.Hint=文件命令\n"
    "Button1.Caption=确定\ncxButton1.Caption=取消\n"
    "ToolButton1.Caption=读\nToolButton1.Hint=从电台读\n"
    "Grid1.0=标0\nGrid1.1=标1\nGrid1.2=标2\nGrid1.3=标3\n"
    "Grid2.1=不\n"
    "Combo1.0=无\nCombo1.1=高\nCombo1.2=低\n"
    "Combo2.0=无\nCombo2.1=高\nCombo2.2=低\n"
    "Combo3.0=无\nCombo3.1=高\n"
    "cxCombo1.0=无\ncxCombo1.1=高\ncxCombo1.2=低\n"
    "cxCombo2.0=无\ncxCombo2.1=高\n"
    "CheckBox1.Caption=扫描\ncxCheckBox1.Caption=繁忙锁定\n"
    "RadioButton1.Caption=宽\ncxRadioButton1.Caption=窄\n"
    "GroupBox1.Caption=选项\nTabSheet1.Caption=页\ncxTabSheet1.Caption=信道\n"
    "ListBox1.0=关\nListBox1.1=开\nListBox2.0=不\n"
    "cxTextEdit1.Caption=不\ncxTextEdit1.Text=不\ncxGroupBox1.Caption=不\n"
    "TreeHide.Caption=不\nTreeHide.Hint=不\nPanel1.Caption=不\n";

TEST_F(FormTranslationTest, EveryClassRowWithLists) {
  WriteLanguage("English", kEveryKey);
  // With the list flag set, TranslateForm returns true once the file has been read.
  EXPECT_TRUE(TranslateForm(form.get(), "English", true));
  const std::pair<std::string, std::string> captions[] = {
      {"Label1", "型号"},          {"Button1", "确定"},     {"cxButton1", "取消"},
      {"ToolButton1", "读"},       {"CheckBox1", "扫描"},   {"cxCheckBox1", "繁忙锁定"},
      {"RadioButton1", "宽"},      {"cxRadioButton1", "窄"}, {"GroupBox1", "选项"},
      {"TabSheet1", "页"},         {"cxTabSheet1", "信道"},
      {"cxGroupBox1", "Frame"},    {"TreeHide", "Tree"},    {"Panel1", "Panel"},
  };
  for (const auto& [name, text] : captions) EXPECT_EQ(Control(name)->Caption(), text) << name;
  EXPECT_EQ(form->Caption(), "试验窗口");
  EXPECT_EQ(menu->Caption(), "文件");
  EXPECT_EQ(menu->Hint(), "文件命令");
  EXPECT_EQ(tool->GetHint(), "从电台读");
  // TreeHide's hint is still empty, its starting value, even though the file has a hint for it.
  EXPECT_EQ(Control("TreeHide")->GetHint(), "");
  EXPECT_EQ(static_cast<TcxTextEdit*>(form->FindComponent("cxTextEdit1"))->GetText(), "Edit");
  // Row 1, columns 1 to the last, straight into the cells.
  EXPECT_EQ(Titles(grid), "Col0,标1,标2,标3");
  EXPECT_EQ(Titles(keptGrid), "Col0,Col1,Col2,Col3");
  // The grid titles changed without a single OnSetForeText call.
  EXPECT_EQ(foreTextEvents, 0);
  const struct {
    const char* name;
    const char* entries;
    Integer selected;
  } lists[] = {
      {"Combo1", "无,高,低", 1},   {"Combo2", "无,High,Low", 1}, {"Combo3", "None,High,Low", 1},
      {"cxCombo1", "无,高,低", 1}, {"cxCombo2", "无,High,Low", 1},
      {"ListBox1", "关,开", -1},   {"ListBox2", "Off,On", -1},
  };
  for (const auto& l : lists) {
    EXPECT_EQ(Entries(l.name)->CommaText(), l.entries) << l.name;
    if (l.selected >= 0) {
      EXPECT_EQ(Selected(l.name), l.selected) << l.name;
    }
  }
  EXPECT_EQ(form->FindComponent("Combo2")->Tag, TagFirstEntryOnly);
  // The cx combo's text follows the new text of its selected item.
  EXPECT_EQ(static_cast<TcxComboBox*>(form->FindComponent("cxCombo1"))->GetText(), "高");
}

// Without the flag, no combo changes, but list boxes, grid titles and captions are still
// translated.
TEST_F(FormTranslationTest, ListsOnlyWithTheFlagExceptListBoxes) {
  WriteLanguage("English", kEveryKey);
  TranslateForm(form.get(), "English", false);
  for (const char* name : {"Combo1", "Combo2", "cxCombo1", "cxCombo2"})
    EXPECT_EQ(Entries(name)->CommaText(), "None,High,Low") << name;
  EXPECT_EQ(Entries("ListBox1")->CommaText(), "关,开");
  EXPECT_EQ(Entries("ListBox2")->CommaText(), "Off,On");
  EXPECT_EQ(Titles(grid), "Col0,标1,标2,标3");
  EXPECT_EQ(Control("Label1")->Caption(), "型号");
}

// The value is taken as the file holds it. An empty value empties the caption, blanks around a
// value are trimmed, and a 3000-character value is cut to 2047 characters.
TEST_F(FormTranslationTest, ValuesAsTheFileHoldsThem) {
  std::string longValue(3000, 'x');
  WriteLanguage("Chinese",
                "Label1.Caption=\n"                  // empty: empties the caption
                "Button1.Caption=   确定  \n"        // blanks around are trimmed
                "CheckBox1.Caption=" + longValue + "\n");
  TranslateForm(form.get(), "Chinese", true);
  EXPECT_EQ(Control("Label1")->Caption(), "");
  EXPECT_EQ(Control("Button1")->Caption(), "确定");
  EXPECT_EQ(Control("CheckBox1")->Caption(), std::string(2047, 'x'));
  EXPECT_EQ(Control("GroupBox1")->Caption(), "Options");  // no key
}

// With no file for the language, every caption, hint, list entry, selection and title keeps its
// starting value.
TEST_F(FormTranslationTest, AnAbsentLanguageFileChangesNothing) {
  TranslateForm(form.get(), "Klingon", true);
  EXPECT_EQ(form->Caption(), "Test window");
  EXPECT_EQ(Control("Label1")->Caption(), "Model");
  EXPECT_EQ(menu->Hint(), "File commands");
  EXPECT_EQ(Entries("Combo1")->CommaText(), "None,High,Low");
  EXPECT_EQ(Selected("cxCombo1"), 1);
  EXPECT_EQ(Titles(grid), "Col0,Col1,Col2,Col3");
}

}  // namespace
