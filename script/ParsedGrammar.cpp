/*
 * Builds a grammar in the constructor's order: load the text into FDoc, find the first "types"
 * child, make sure a "program" child exists, then ReadSettings and ReadElements. ReadSettings must
 * come first, because ReadElements turns each err attribute into a message through the FErrors
 * table that ReadSettings fills.
 */
#include "script/ParsedGrammar.h"

#include <utility>

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

ParsedGrammar::ParsedGrammar(std::string_view text) {
  TStringStream stream{std::string(text)};
  FDoc.LoadFromStream(stream);
  TfsXMLItem* root = FDoc.Root();
  // The !FTypes test ends the scan at the first match, so a later "types" element is ignored.
  for (Integer i = 0; i < root->Count() && !FTypes; ++i)
    if (SameText(root->Items(i)->Name, "types")) FTypes = root->Items(i);
  if (root->Find("program") < 0) {
    TfsXMLItem* program = root->Add();
    program->Name = "program";
  }
  FProgram = root->Items(root->Find("program"));
  ReadSettings();
  ReadElements();
}

std::string ParsedGrammar::ErrorText(std::string_view name) const {
  // Keys are stored lower-cased, so the lookup ignores case; an unknown name gives an empty
  // string.
  auto at = FErrors.find(AnsiLowerCase(name));
  return at == FErrors.end() ? std::string() : at->second;
}

void ParsedGrammar::ReadSettings() {
  TfsXMLItem* root = FDoc.Root();
  const Integer parserIndex = root->Find("parser");
  if (parserIndex < 0) return;
  TfsXMLItem* parser = root->Items(parserIndex);
  if (const Integer keywordsIndex = parser->Find("keywords"); keywordsIndex >= 0) {
    TfsXMLItem* keywords = parser->Items(keywordsIndex);
    // A keyword is the child element's name, not its text attribute.
    for (Integer i = 0; i < keywords->Count(); ++i) FLexer.AddKeyword(keywords->Items(i)->Name);
  }
  if (const Integer errorsIndex = parser->Find("errors"); errorsIndex >= 0) {
    TfsXMLItem* list = parser->Items(errorsIndex);
    for (Integer i = 0; i < list->Count(); ++i)  // the first of a name wins
      FErrors.emplace(AnsiLowerCase(list->Items(i)->Name), list->Items(i)->Prop("text"));
  }
  // Every parser child is tested, including keywords and errors, which match no key; a repeated
  // setting is applied again, so the last one wins.
  for (Integer i = 0; i < parser->Count(); ++i) {
    TfsXMLItem* setting = parser->Items(i);
    const std::string key = LowerCase(setting->Name);
    const std::string value = setting->Prop("text");
    if (key == "commentline1") FLexer.CommentLine1 = value;
    else if (key == "commentline2") FLexer.CommentLine2 = value;
    else if (key == "commentblock1") FLexer.SetCommentBlock1(value);
    else if (key == "commentblock2") FLexer.SetCommentBlock2(value);
    else if (key == "stringquotes") FLexer.StringQuotes = value;
    else if (key == "hexsequence") FLexer.HexSequence = value;
    else if (key == "identchars") FLexer.SetIdentChars(value);
    else if (key == "skipchar") FLexer.SkipChar = value;
    else if (key == "skipeol") FLexer.SkipEOL = value != "0";
    else if (key == "casesensitive") FLexer.CaseSensitive = value == "1";
    else if (key == "declarevars") FRequireDeclarations = value != "0";
  }
}

// Reads every element's attributes once and links references to their rule
// definitions; an element's Data is its index into FInfos.
void ParsedGrammar::ReadElements() {
  TfsXMLItem* root = FDoc.Root();
  std::unordered_map<std::string, TfsXMLItem*> rules;
  for (Integer i = 0; i < root->Count(); ++i) {
    TfsXMLItem* rule = root->Items(i);
    rules.emplace(AnsiLowerCase(rule->Name), rule);  // the first of a name wins
  }
  static const std::unordered_map<std::string, Kind> kinds = {
      {"char", Kind::Char},         {"keyword", Kind::Keyword},
      {"ident", Kind::Ident},       {"number", Kind::Number},
      {"string", Kind::String},     {"frstring", Kind::FrString},
      {"eol", Kind::Eol},           {"sequence", Kind::Sequence},
      {"switch", Kind::Switch},     {"optionalswitch", Kind::OptionalSwitch},
      {"loop", Kind::Loop},         {"optionalloop", Kind::OptionalLoop},
      {"optional", Kind::Optional},
  };
  // An explicit stack walks the tree without recursion; only the root's children start out flagged
  // as rule definitions. Because the stack pops the last pushed element first, FInfos is filled in
  // reverse depth-first order, and each element keeps whatever index it was given.
  std::vector<std::pair<TfsXMLItem*, bool>> work;
  for (Integer i = 0; i < root->Count(); ++i) work.emplace_back(root->Items(i), true);
  while (!work.empty()) {
    auto [element, isRule] = work.back();
    work.pop_back();
    ElementInfo info;
    const std::string name = AnsiLowerCase(element->Name);
    if (isRule) {
      info.ElementKind = Kind::RuleDef;
    } else if (auto k = kinds.find(name); k != kinds.end()) {
      info.ElementKind = k->second;
    } else {
      info.ElementKind = Kind::Reference;
      auto rule = rules.find(name);
      info.Rule = rule == rules.end() ? nullptr : rule->second;
    }
    info.Text = LowerCase(element->Prop("text"));
    info.Node = element->Prop("node");
    info.AddName = element->Prop("add");
    // This tells an empty addtext="" apart from no addtext attribute, which Prop cannot do. The
    // leading blank stops names such as xaddtext from matching: " node=\"a\" addtext=\"\""
    // upper-cased contains ADDTEXT=" and gives true, while AddText stays empty.
    info.HasAddText = (" " + UpperCase(element->Text)).find(" ADDTEXT=\"") != std::string::npos;
    info.AddText = element->Prop("addtext");
    const std::string err = element->Prop("err");
    if (!err.empty()) {
      info.HasErr = true;
      auto e = FErrors.find(AnsiLowerCase(err));
      // An err name missing from the errors list is used as the message itself.
      info.Err = e == FErrors.end() ? err : e->second;
    }
    info.Term = element->Prop("term") == "1";
    const std::string skip = element->Prop("skip");
    // Any skip value other than "0" or "1" leaves both flags false.
    info.Skip0 = skip == "0";
    info.Skip1 = skip == "1";
    // The index is set before the children are pushed, and it equals this element's position in
    // FInfos.
    element->Data = static_cast<NativeInt>(FInfos.size());
    FInfos.push_back(std::move(info));
    for (Integer i = 0; i < element->Count(); ++i) work.emplace_back(element->Items(i), false);
  }
}
