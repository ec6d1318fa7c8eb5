/*
 * Replaces the texts of a form's components with values read from the language file section named
 * after the form. Each named component is matched to the first row of a class table that its class
 * inherits from, and that row decides whether its caption, hint, list entries or grid titles are
 * looked up. Translator reads keys such as Name.Caption, Name.Hint or Name.index and falls back to
 * the current text, so a missing key changes nothing. TranslatedParts reports the same table as
 * flags without touching any form. Files that could not be read are reported afterwards in a
 * posted step.
 */
#include "app/FormTranslation.h"

#include <algorithm>
#include <memory>

#include "app/MeMode.h"
#include "controls/CellGrid.h"
#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StaticCtrls.h"
#include "platform/rtl/IniFiles.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxComboBox.h"
#include "suite/pagecontrol/cxPageControl.h"

namespace {

// What a row of the class table translates.
enum class Translated { Caption, CaptionAndHint, MenuCaptionAndHint, GridTitles, ComboEntries, CxComboEntries, ListEntries };

// One class of the table and the texts its components have translated.
struct TClassRow {
  TClass Class;
  Translated What;
};

// Tested in this order; the first row whose class the component is or
// descends from applies (so TcxButton takes the TButton row and
// TcxRadioButton the TRadioButton row). Other classes are left alone.
const std::vector<TClassRow>& ClassRows() {
  // Built on the first call and kept for the rest of the program's life.
  static const std::vector<TClassRow> rows = {
      {TLabel::StaticClass(), Translated::Caption},
      {TMenuItem::StaticClass(), Translated::MenuCaptionAndHint},
      {TButton::StaticClass(), Translated::Caption},
      {TToolButton::StaticClass(), Translated::CaptionAndHint},
      {TCellGrid::StaticClass(), Translated::GridTitles},
      {TComboBox::StaticClass(), Translated::ComboEntries},
      {TcxComboBox::StaticClass(), Translated::CxComboEntries},
      {TCheckBox::StaticClass(), Translated::Caption},
      {TcxCheckBox::StaticClass(), Translated::Caption},
      {TRadioButton::StaticClass(), Translated::Caption},
      {TGroupBox::StaticClass(), Translated::Caption},
      {TTabSheet::StaticClass(), Translated::Caption},
      {TcxTabSheet::StaticClass(), Translated::Caption},
      {TListBox::StaticClass(), Translated::ListEntries},
  };
  return rows;
}

class Translator {
 public:
  Translator(TCustomIniFile& File, std::string Section) : file_(File), section_(std::move(Section)) {}

  // The value of a key, the current text when the key is missing.
  std::string Read(const std::string& Key, const std::string& Current) {
    return file_.ReadString(section_, Key, Current);
  }

  template <typename Get, typename Set>
  void Text(const std::string& Key, Get get, Set set) {
    // The setter runs only when the value read differs from the current text, so an untranslated
    // text is never written back.
    std::string current = get();
    std::string value = Read(Key, current);
    if (value != current) set(value);
  }

  void ControlCaption(TControl* Control) {
    Text(Control->Name() + ".Caption", [&] { return Control->Caption(); },
         [&](const std::string& v) { Control->SetCaption(v); });
  }

  void ControlHint(TControl* Control) {
    Text(Control->Name() + ".Hint", [&] { return Control->GetHint(); },
         [&](const std::string& v) { Control->SetHint(v); });
  }

  // Entries 0 to Count - 1 of a list.
  void Entries(const std::string& Name, TStrings* Items, Integer Count) {
    // The key is the name, a dot and the index: entry 2 of cxSpeed is read from "cxSpeed.2".
    for (Integer i = 0; i < Count; ++i)
      Text(Name + "." + std::to_string(i), [&] { return Items->Strings(i); },
           [&](const std::string& v) { Items->SetStrings(i, v); });
  }

  // A combo's entries as its Tag says, its selection kept.
  template <typename Combo>
  void ComboEntries(Combo* Box, TStrings* Items) {
    if (Box->Tag == TagKeepEntries) return;
    // With TagFirstEntryOnly only entry 0 is translated, and none when the list is empty; any
    // other tag translates every entry.
    Integer count = Box->Tag == TagFirstEntryOnly ? std::min<Integer>(1, Items->Count()) : Items->Count();
    Integer selected = Box->ItemIndex();
    Entries(Box->Name(), Items, count);
    // The selection is put back if rewriting the entries moved it.
    if (Box->ItemIndex() != selected) Box->SetItemIndex(selected);
  }

  // The column titles of row 1, written straight into the cells: no text
  // event, no repaint.
  void GridTitles(TCellGrid* Grid) {
    // A grid tagged TagKeepEntries, or one with fewer than two rows (so no title row), is left
    // alone.
    if (Grid->Tag == TagKeepEntries || Grid->RowCount() < 2) return;
    // Column 0 is skipped; the title of column 3 is read from the grid's name followed by ".3".
    for (Integer col = 1; col < Grid->ColCount(); ++col) {
      TCellInfo* cell = Grid->CellAt(col, 1);
      cell->ForeText = Read(Grid->Name() + "." + std::to_string(col), cell->ForeText);
    }
  }

 private:
  TCustomIniFile& file_;
  std::string section_;
};

const TClassRow* RowOf(TClass Class) {
  const auto& rows = ClassRows();
  // A linear search in table order; nullptr when no row matches.
  auto row = std::find_if(rows.begin(), rows.end(), [&](const TClassRow& r) { return Class->InheritsFrom(r.Class); });
  return row == rows.end() ? nullptr : &*row;
}

}  // namespace

TTranslatedParts TranslatedParts(TClass Class) {
  TTranslatedParts parts;
  const TClassRow* row = RowOf(Class);
  if (!row) return parts;
  // The flags mirror TranslateForm: combos set EntriesNeedLists because they are translated only
  // when TranslateLists is set, while list boxes and grid titles are always translated.
  switch (row->What) {
    case Translated::Caption:
      parts.Caption = true;
      break;
    case Translated::CaptionAndHint:
    case Translated::MenuCaptionAndHint:
      parts.Caption = parts.Hint = true;
      break;
    case Translated::GridTitles:
      parts.Entries = parts.GridTitles = true;
      break;
    case Translated::ComboEntries:
    case Translated::CxComboEntries:
      parts.Entries = parts.EntriesNeedLists = true;
      break;
    case Translated::ListEntries:
      parts.Entries = true;
      break;
  }
  return parts;
}

bool TranslateForm(TCustomForm* Form, const std::string& LanguageName, bool TranslateLists) {
  // The file is read once here, not once per key.
  // Mended: a file that cannot be read translates nothing, as a missing one;
  // its error left the first showing of the window half done.
  const auto file = ReadLanguageFile(LanguageName);
  // The form's name is the section, so every key of this form lives under it.
  Translator t(*file, Form->Name());
  // The form's own caption comes first, under its name plus ".Caption".
  t.ControlCaption(Form);
  for (Integer i = 0; i < Form->ComponentCount(); ++i) {
    TComponent* c = Form->Components(i);
    if (c->Name().empty()) continue;  // no key can name it
    const TClassRow* row = RowOf(c->ClassType());
    if (!row) continue;
    // The casts depend on the class table: each row's class is the type that is cast to here.
    switch (row->What) {
      case Translated::Caption:
        t.ControlCaption(static_cast<TControl*>(c));
        break;
      case Translated::CaptionAndHint:
        t.ControlCaption(static_cast<TControl*>(c));
        t.ControlHint(static_cast<TControl*>(c));
        break;
      case Translated::MenuCaptionAndHint: {
        auto* item = static_cast<TMenuItem*>(c);
        // Menu items are read through their own Caption and Hint accessors, not through
        // TControl's.
        t.Text(c->Name() + ".Caption", [&] { return item->Caption(); },
               [&](const std::string& v) { item->SetCaption(v); });
        t.Text(c->Name() + ".Hint", [&] { return item->Hint(); }, [&](const std::string& v) { item->SetHint(v); });
        break;
      }
      case Translated::GridTitles:
        t.GridTitles(static_cast<TCellGrid*>(c));
        break;
      case Translated::ComboEntries:
        // Without TranslateLists the combos keep their entries; with it, their Tag rules still
        // apply.
        if (TranslateLists) {
          auto* combo = static_cast<TComboBox*>(c);
          t.ComboEntries(combo, combo->Items());
        }
        break;
      case Translated::CxComboEntries:
        if (TranslateLists) {
          auto* combo = static_cast<TcxComboBox*>(c);
          t.ComboEntries(combo, combo->ComboProperties()->Items());
        }
        break;
      case Translated::ListEntries: {
        auto* list = static_cast<TListBox*>(c);
        // List boxes ignore TranslateLists and TagFirstEntryOnly; only TagKeepEntries stops them.
        if (list->Tag != TagKeepEntries) t.Entries(c->Name(), list->Items(), list->Items()->Count());
        break;
      }
    }
  }
  // Unread files are reported only after every component has been translated.
  TellUnreadLanguageFiles();
  // Every path through this function returns true.
  return true;
}

void TellUnreadLanguageFiles() {
  std::vector<std::string> reasons = TakeUnreadLanguageFiles();
  // Nothing is posted when no file failed.
  if (reasons.empty()) return;
  Application->PostStep([reasons = std::move(reasons)] {
    for (const std::string& reason : reasons) {
      // Each reason is shown as its own exception, in a step posted to run later rather than at
      // once.
      Exception error(reason);
      Application->ShowException(&error);
    }
  });
}
