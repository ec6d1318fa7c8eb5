// The shipped language files against the program's form files: every key of
// a form section names the form or one of its components and a text that the
// translation reads for that component's class, and the Chinese file covers
// every word a window shows from its form file. Walks every form file of
// app/, so each new window is checked without editing this test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/FormTranslation.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/TypInfo.h"

namespace {

namespace fs = std::filesystem;

// Relative to the build folder the tests run in, as the other app tests find
// the shipped files.
const fs::path kSourceRoot = (fs::path(__FILE__).parent_path() / "../..").lexically_normal();

// One object of a form file with the texts the translation can reach.
struct TFormObject {
  std::string Name;
  std::string ClassName;
  Integer Tag = 0;
  std::optional<std::string> Caption;
  std::optional<std::string> Hint;
  std::vector<std::string> Entries;  // Items.Strings, however the class nests them
};

struct TFormText {
  std::string File;
  TFormObject Root;
  std::vector<TFormObject> Children;  // every object below the root: the root owns them all

  const TFormObject* Find(const std::string& Name) const {
    auto it = std::find_if(Children.begin(), Children.end(), [&](const TFormObject& o) { return o.Name == Name; });
    return it == Children.end() ? nullptr : &*it;
  }
};

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  size_t e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Reads one string value of form text ('quoted' parts, '' for a quote, #nn
// codes) from s at pos; pos ends after it. Nothing when no string starts there.
std::optional<std::string> ReadString(const std::string& s, size_t& pos) {
  std::string out;
  bool any = false;
  while (pos < s.size()) {
    if (s[pos] == '\'') {
      any = true;
      for (++pos; pos < s.size(); ++pos) {
        if (s[pos] != '\'') {
          out += s[pos];
        } else if (pos + 1 < s.size() && s[pos + 1] == '\'') {
          out += '\'';
          ++pos;
        } else {
          ++pos;
          break;
        }
      }
    } else if (s[pos] == '#') {
      any = true;
      size_t end = ++pos;
      while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
      AppendUtf8(out, static_cast<unsigned>(std::stoul(s.substr(pos, end - pos))));
      pos = end;
    } else {
      break;
    }
  }
  if (!any) return std::nullopt;
  return out;
}

// Reads a form file: objects with their Tag, Caption, Hint and list entries.
// Collections, binary data and other properties are skipped.
TFormText ReadFormText(const fs::path& Path) {
  std::ifstream in(Path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(Trim(line));
  TFormText form;
  form.File = Path.filename().string();
  std::vector<TFormObject> stack;
  // Joins a string value continued by a trailing "+" over the next lines.
  auto stringValue = [&](size_t& i, std::string text) {
    std::string value;
    while (true) {
      size_t pos = 0;
      if (auto part = ReadString(text, pos)) value += *part;
      if (Trim(text.substr(pos)) != "+" || i + 1 >= lines.size()) break;
      text = lines[++i];
    }
    return value;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "object" || first == "inherited" || first == "inline") {
      std::string name, cls;
      words >> name >> cls;
      TFormObject o;
      o.Name = name.substr(0, name.find(':'));
      o.ClassName = cls;
      stack.push_back(o);
      continue;
    }
    if (line == "end") {
      if (stack.empty()) continue;
      TFormObject done = stack.back();
      stack.pop_back();
      if (stack.empty()) form.Root = done;
      else form.Children.push_back(done);
      continue;
    }
    size_t eq = line.find(" = ");
    if (eq == std::string::npos || stack.empty()) continue;
    std::string prop = line.substr(0, eq);
    std::string value = line.substr(eq + 3);
    TFormObject& o = stack.back();
    if (value == "<") {  // a collection: skip to its closing "end>"
      while (i + 1 < lines.size() && lines[i] != "end>" && lines[i].back() != '>') ++i;
    } else if (value == "{") {
      while (i + 1 < lines.size() && lines[i].find('}') == std::string::npos) ++i;
    } else if (value == "(") {
      std::vector<std::string> entries;
      while (i + 1 < lines.size()) {
        std::string item = lines[++i];
        bool last = !item.empty() && item.back() == ')';
        if (last) item.pop_back();
        size_t pos = 0;
        if (auto s = ReadString(item, pos)) entries.push_back(*s);
        if (last) break;
      }
      if (prop.size() >= 13 && prop.compare(prop.size() - 13, 13, "Items.Strings") == 0) o.Entries = entries;
    } else if (prop == "Tag") {
      o.Tag = std::stoi(value);
    } else if (prop == "Caption") {
      o.Caption = stringValue(i, value);
    } else if (prop == "Hint") {
      o.Hint = stringValue(i, value);
    }
  }
  return form;
}

std::vector<TFormText> AppForms() {
  std::vector<TFormText> forms;
  for (const auto& entry : fs::directory_iterator(kSourceRoot / "app"))
    if (entry.path().extension() == ".form") forms.push_back(ReadFormText(entry.path()));
  std::sort(forms.begin(), forms.end(), [](const TFormText& a, const TFormText& b) { return a.File < b.File; });
  return forms;
}

// A text a person reads as a word: it holds a letter (any non-ASCII
// character counts as one). Numbers, separators ("-") and empty texts need
// no translation.
bool IsWord(const std::string& Text) {
  return std::any_of(Text.begin(), Text.end(),
                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80); });
}

// Texts that hold letters but are codes, the same in every language, or
// texts a window replaces before it is shown. "<form>.<component>.<key>";
// a trailing "*" matches any rest.
const std::vector<std::string> kNoTranslationNeeded = {
    "fSetPort.cxPort*",             // the port label and the number, written when shown
    "fFrmAbout.fFrmAbout.Caption",  // the window title, set when shown
};

bool Excepted(const std::string& Key) {
  return std::any_of(kNoTranslationNeeded.begin(), kNoTranslationNeeded.end(), [&](const std::string& e) {
    return e.back() == '*' ? Key.compare(0, e.size() - 1, e, 0, e.size() - 1) == 0 : Key == e;
  });
}

TTranslatedParts PartsOf(const TFormObject& Object, std::vector<std::string>& Failures, const std::string& Where) {
  TClass cls = GetClass(Object.ClassName);
  if (!cls) {
    Failures.push_back(Where + ": class " + Object.ClassName + " of " + Object.Name + " is not registered");
    return {};
  }
  return TranslatedParts(cls);
}

bool IsIndex(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Every key of every form section of the file names something the
// translation reads.
void CheckKeys(const fs::path& LanguageFile, const std::vector<TFormText>& Forms, std::vector<std::string>& Failures) {
  TMemIniFile ini(LanguageFile.string());
  TStringList sections;
  ini.ReadSections(sections);
  for (Integer s = 0; s < sections.Count(); ++s) {
    std::string section = sections.Strings(s);
    if (section == "Language") continue;  // the message texts
    std::string where = LanguageFile.filename().string() + " [" + section + "]";
    auto form = std::find_if(Forms.begin(), Forms.end(), [&](const TFormText& f) { return f.Root.Name == section; });
    if (form == Forms.end()) {
      Failures.push_back(where + ": no form of app/ is named " + section);
      continue;
    }
    TStringList keys;
    ini.ReadSection(section, keys);
    for (Integer k = 0; k < keys.Count(); ++k) {
      std::string key = keys.Strings(k);
      std::string at = where + " " + key;
      size_t dot = key.rfind('.');
      if (dot == std::string::npos) {
        Failures.push_back(at + ": not <component>.<text>");
        continue;
      }
      std::string name = key.substr(0, dot), prop = key.substr(dot + 1);
      if (name == section) {
        if (prop != "Caption") Failures.push_back(at + ": a form's only text is its Caption");
        continue;
      }
      const TFormObject* object = form->Find(name);
      if (!object) {
        Failures.push_back(at + ": " + form->File + " has no component " + name);
        continue;
      }
      TTranslatedParts parts = PartsOf(*object, Failures, at);
      bool read = false;
      if (prop == "Caption") read = parts.Caption;
      else if (prop == "Hint") read = parts.Hint;
      else if (IsIndex(prop)) {
        Integer index = std::stoi(prop);
        read = parts.Entries && object->Tag != TagKeepEntries &&
               !(parts.EntriesNeedLists && object->Tag == TagFirstEntryOnly && index != 0) &&
               !(parts.GridTitles && index == 0);
      }
      if (!read)
        Failures.push_back(at + ": the translation never reads " + prop + " of " + name + " (" + object->ClassName +
                           ", Tag " + std::to_string(object->Tag) + ")");
    }
  }
}

// Every word a form file shows and the translation reaches has its key in
// the file.
void CheckCoverage(const fs::path& LanguageFile, const std::vector<TFormText>& Forms,
                   std::vector<std::string>& Failures) {
  TMemIniFile ini(LanguageFile.string());
  for (const TFormText& form : Forms) {
    const std::string& section = form.Root.Name;
    auto need = [&](const std::string& key, const std::string& text) {
      if (!IsWord(text) || Excepted(section + "." + key) || ini.ValueExists(section, key)) return;
      Failures.push_back(LanguageFile.filename().string() + " [" + section + "] lacks " + key + " (\"" + text +
                         "\", " + form.File + ")");
    };
    if (form.Root.Caption) need(section + ".Caption", *form.Root.Caption);
    for (const TFormObject& o : form.Children) {
      TTranslatedParts parts = PartsOf(o, Failures, form.File);
      if (parts.Caption && o.Caption) need(o.Name + ".Caption", *o.Caption);
      if (parts.Hint && o.Hint) need(o.Name + ".Hint", *o.Hint);
      if (!parts.Entries || parts.GridTitles || o.Tag == TagKeepEntries) continue;
      size_t count = parts.EntriesNeedLists && o.Tag == TagFirstEntryOnly ? std::min<size_t>(1, o.Entries.size())
                                                                           : o.Entries.size();
      for (size_t i = 0; i < count; ++i) need(o.Name + "." + std::to_string(i), o.Entries[i]);
    }
  }
}

std::string Joined(const std::vector<std::string>& Lines) {
  std::string out;
  for (const auto& l : Lines) out += "  " + l + "\n";
  return out;
}

const fs::path kChinese = kSourceRoot / "resources/beside/Chinese.Ini";
const fs::path kEnglish = kSourceRoot / "resources/beside/English.Ini";

TEST(LanguageFilesTest, EveryKeyNamesATextTheTranslationReads) {
  auto forms = AppForms();
  auto main = std::find_if(forms.begin(), forms.end(), [](const TFormText& f) { return f.Root.Name == "fMainFrm"; });
  ASSERT_NE(main, forms.end());
  ASSERT_NE(main->Find("nNew"), nullptr) << "the form reader lost the main menu";
  std::vector<std::string> failures;
  for (const fs::path& file : {kChinese, kEnglish}) CheckKeys(file, forms, failures);
  EXPECT_TRUE(failures.empty()) << Joined(failures);
}

TEST(LanguageFilesTest, ChineseCoversEveryWordOfEveryForm) {
  std::vector<std::string> failures;
  CheckCoverage(kChinese, AppForms(), failures);
  EXPECT_TRUE(failures.empty()) << Joined(failures);
}

// The checks themselves: a key for a class the translation leaves alone, a
// missing component, entries of a kept list and a missing word are caught.
TEST(LanguageFilesTest, TheCheckFindsWhatIsWrong) {
  auto dir = fs::temp_directory_path() / ("vxn-langcheck-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream(dir / "Test.form") << "object fTest: TForm\n"
                                        "  Caption = 'Test ' +\n"
                                        "    'window'\n"
                                        "  object Label1: TLabel\n"
                                        "    Caption = 'It''s'#32'here'\n"
                                        "  end\n"
                                        "  object Speed1: TSpeedButton\n"
                                        "    Caption = 'Hide'\n"
                                        "  end\n"
                                        "  object Kept: TListBox\n"
                                        "    Tag = -2\n"
                                        "    Items.Strings = (\n"
                                        "      'One'\n"
                                        "      'Two')\n"
                                        "  end\n"
                                        "  object List1: TListBox\n"
                                        "    Items.Strings = (\n"
                                        "      '10'\n"
                                        "      'Wide')\n"
                                        "  end\n"
                                        "end\n";
    std::ofstream(dir / "Lang.Ini") << "[Language]\nAnything=1\n"
                                       "[fTest]\nfTest.Caption=x\nSpeed1.Caption=x\nNone1.Caption=x\n"
                                       "Kept.0=x\nList1.5=x\nLabel1.Hint=x\n"
                                       "[fOther]\nA.Caption=x\n";
  }
  std::vector<TFormText> forms = {ReadFormText(dir / "Test.form")};
  EXPECT_EQ(forms[0].Root.Caption, "Test window");
  ASSERT_NE(forms[0].Find("Label1"), nullptr);
  EXPECT_EQ(forms[0].Find("Label1")->Caption, "It's here");
  EXPECT_EQ(forms[0].Find("Kept")->Tag, TagKeepEntries);
  std::vector<std::string> keys, coverage;
  CheckKeys(dir / "Lang.Ini", forms, keys);
  CheckCoverage(dir / "Lang.Ini", forms, coverage);
  fs::remove_all(dir);
  auto has = [](const std::vector<std::string>& v, const std::string& part) {
    return std::any_of(v.begin(), v.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(has(keys, "never reads Caption of Speed1")) << Joined(keys);
  EXPECT_TRUE(has(keys, "has no component None1")) << Joined(keys);
  EXPECT_TRUE(has(keys, "never reads 0 of Kept")) << Joined(keys);
  EXPECT_TRUE(has(keys, "never reads Hint of Label1")) << Joined(keys);
  EXPECT_TRUE(has(keys, "no form of app/ is named fOther")) << Joined(keys);
  EXPECT_FALSE(has(keys, "List1.5")) << "any entry index of a translated list is read";
  EXPECT_EQ(keys.size(), 5u) << Joined(keys);
  // Coverage: Label1's caption and List1's word entry lack keys; "10", the
  // kept list and the button the translation never reads need none.
  EXPECT_TRUE(has(coverage, "lacks Label1.Caption")) << Joined(coverage);
  EXPECT_TRUE(has(coverage, "lacks List1.1")) << Joined(coverage);
  EXPECT_EQ(coverage.size(), 2u) << Joined(coverage);
}

}  // namespace
