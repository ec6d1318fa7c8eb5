// Form translation from a language file: captions, hints and list entries
// of a form's components by component name.
//
// The form's section in the language file is named after the form; its keys
// are "<component>.Caption", "<component>.Hint" and "<component>.<i>" (the
// i-th entry of a list, or the title of grid column i), and
// "<form>.Caption" for the form's own caption. Every value is read with the
// current text as its default, so a missing key (or a missing file) changes
// nothing, and an empty value empties the text.
#pragma once

#include <string>

#include "platform/rtl/System.h"

class TCustomForm;

// Tag of a list that is never translated (lists filled by code).
inline constexpr Integer TagKeepEntries = -2;
// Tag of a combo box whose entry 0 alone is a word.
inline constexpr Integer TagFirstEntryOnly = -3;

// What TranslateForm reads of a component of a class: its caption, its hint,
// and its numbered entries (list items or grid column titles). Entries of a
// component tagged TagKeepEntries are never read, and of a combo box tagged
// TagFirstEntryOnly only entry 0; combo box entries only with TranslateLists.
struct TTranslatedParts {
  bool Caption = false;
  bool Hint = false;
  bool Entries = false;
  bool EntriesNeedLists = false;  // combo boxes
  bool GridTitles = false;        // entries are column titles, from 1
};
TTranslatedParts TranslatedParts(TClass Class);

// Translates the form from the language file of that name in the program
// folder. Combo box entries are translated only with TranslateLists set;
// list boxes and grid titles always. A file that cannot be read translates
// nothing, as a missing one, and is told of (TellUnreadLanguageFiles).
// Always True.
bool TranslateForm(TCustomForm* Form, const std::string& LanguageName, bool TranslateLists);

// Once the message loop runs again, over the windows as they then stand,
// the application's error box names each language file found unreadable
// and not yet told of: each file once in a run.
void TellUnreadLanguageFiles();
