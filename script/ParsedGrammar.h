// A language grammar read once: its document, the lexer settings of its
// parser element, and every rule element's attributes, read and linked to
// the rule definitions they name. The registry of languages keeps one per
// language until the language's text is replaced, so compiling a script reads
// no grammar text; any number of grammar interpreters share it, read-only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/fs_iparser.h"
#include "script/fs_xml.h"

class ParsedGrammar {
 public:
  enum class Kind {
    RuleDef,
    Char,
    Keyword,
    Ident,
    Number,
    String,
    FrString,
    Eol,
    Sequence,
    Switch,
    OptionalSwitch,
    Loop,
    OptionalLoop,
    Optional,
    Reference,
  };

  // A grammar element with its attributes read once.
  struct ElementInfo {
    Kind ElementKind = Kind::Sequence;
    std::string Text;  // lower case
    std::string Node;
    std::string AddName;
    std::string AddText;
    bool HasAddText = false;
    std::string Err;  // the error's message, resolved
    bool HasErr = false;
    bool Term = false;
    bool Skip0 = false;  // char: no skipping before it
    bool Skip1 = false;  // loop: forgive the last failed round
    TfsXMLItem* Rule = nullptr;  // Reference: the rule definition, nullptr when missing
  };

  // Reads the grammar text ("Invalid file format" when it is no document).
  // A grammar without a "program" rule gets an empty one, which matches an
  // empty text.
  explicit ParsedGrammar(std::string_view text);
  ParsedGrammar(const ParsedGrammar&) = delete;
  ParsedGrammar& operator=(const ParsedGrammar&) = delete;

  // The grammar's root element. Nothing may change the document once read:
  // every element's Data is its index into the attribute table.
  TfsXMLItem* Root() const { return FDoc.Root(); }
  TfsXMLItem* Program() const { return FProgram; }
  // The "types" element, nullptr when the grammar has none.
  const TfsXMLItem* Types() const { return FTypes; }
  const ElementInfo& Info(const TfsXMLItem* element) const {
    return FInfos[static_cast<size_t>(element->Data)];
  }

  // Puts the parser element's settings and keywords on lexer, from its
  // defaults (identifier characters of 128..255 are the caller's to add).
  void ConfigureLexer(TfsParser& lexer) const { lexer.CopySettings(FLexer); }
  // False when the grammar declares undeclared names on their first use.
  bool RequireDeclarations() const { return FRequireDeclarations; }
  // The message of an error name of the "errors" list; empty when absent.
  std::string ErrorText(std::string_view name) const;

 private:
  void ReadSettings();
  void ReadElements();

  TfsXMLDocument FDoc;
  TfsXMLItem* FProgram = nullptr;
  const TfsXMLItem* FTypes = nullptr;
  std::vector<ElementInfo> FInfos;
  std::unordered_map<std::string, std::string> FErrors;  // lower-case name -> message
  TfsParser FLexer;
  bool FRequireDeclarations = true;
};
