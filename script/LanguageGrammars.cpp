/*
 * Keeps every registered grammar in one static vector, searched case-insensitively by a linear
 * scan. Adding a name that already exists replaces its text and drops the cached parse, so the
 * next FindParsedGrammar parses the new text.
 */
#include "script/LanguageGrammars.h"

#include <utility>

#include "platform/rtl/Resources.h"
#include "platform/rtl/SysUtils.h"
#include "script/ParsedGrammar.h"
#include "script/fs_iconst.h"

namespace {

struct Entry {
  std::string Name;
  std::string Text;
  // The text read, once it was asked for; a parser that holds it keeps it
  // alive after the text is replaced.
  std::shared_ptr<const ParsedGrammar> Parsed;
};

std::vector<Entry>& Registry() {
  // Built on the first call, so the vector exists no matter which caller reaches it first.
  static std::vector<Entry> entries;
  return entries;
}

Entry& EntryOf(std::string_view name) {
  for (Entry& e : Registry())
    if (AnsiSameText(e.Name, name)) return e;
  throw Exception(Format(fsMessageText(SLangNotFound), {std::string(name)}));
}

// Built-in languages and the resource names of their grammars.
const std::pair<const char*, const char*> kBuiltIn[] = {
    {"JScript", "JScript"},
    {"BasicScript", "BasicScript"},
    {"C++Script", "CppScript"},
    {"PascalScript", "PascalScript"},
};

}  // namespace

void AddLanguageGrammar(std::string_view name, std::string_view text) {
  for (Entry& e : Registry()) {
    if (AnsiSameText(e.Name, name)) {
      e.Text = text;
      // Only the registry's reference is dropped; a ParsedGrammar already handed out lives on with
      // its holders.
      e.Parsed.reset();
      return;
    }
  }
  Registry().push_back({std::string(name), std::string(text), nullptr});
}

std::string FindLanguageGrammar(std::string_view name) { return EntryOf(name).Text; }

std::shared_ptr<const ParsedGrammar> FindParsedGrammar(std::string_view name) {
  Entry& e = EntryOf(name);
  // If the ParsedGrammar constructor throws, Parsed stays empty and the next call tries the parse
  // again.
  if (!e.Parsed) e.Parsed = std::make_shared<const ParsedGrammar>(e.Text);
  return e.Parsed;
}

std::vector<std::string> LanguageGrammarNames() {
  std::vector<std::string> names;
  for (const Entry& entry : Registry()) names.push_back(entry.Name);
  return names;
}

void RegisterBuiltInGrammars() {
  for (const auto& [language, resource] : kBuiltIn)
    AddLanguageGrammar(language, LoadResource(resource, "GRAMMAR"));
}
