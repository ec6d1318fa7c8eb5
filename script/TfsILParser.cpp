/*
 * Parses script text against a grammar tree and turns it into an XML program that is loaded into
 * ProgramDoc. BuildIntermediateProgram resets the output and lexer, honours an optional leading
 * #language line and matches the grammar's Program rule. MatchElement then walks the grammar
 * recursively, reading tokens and emitting XML lines into Output; on failure it rewinds the lexer
 * to where the element started. WrapOutput encloses a matched span in its node's tags, or, for
 * uses, replaces the span with units compiled by nested parsers that share LoadedUnits and
 * Sources. Unless the text starts with #language, SelectLanguage must have set Grammar first.
 */
#include "script/TfsILParser.h"

#include <algorithm>
#include <unordered_map>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "script/LanguageGrammars.h"
#include "script/fs_iconst.h"

VXN_IMPLEMENT_CLASS(TfsILParser, TObject)

namespace {

// Grammar rule levels in use on this thread, nested parsers of units included.
thread_local int gGrammarDepth = 0;

// Thrown when the depth limit is reached and caught only in BuildIntermediateProgram, so the whole
// match unwinds at once.
struct TooDeep {};

const char* const kGenericSyntaxError = "Syntax error";
const char* const kTooDeep = "Program is nested too deeply";

// Builds a leading-space attribute with an escaped value, e.g. Attr("text", "Get") gives `
// text="Get"`.
std::string Attr(const std::string& name, const std::string& value) {
  return " " + name + "=\"" + EscapeScriptXml(value) + "\"";
}

// Appends an attribute to a tag being written.
void AppendAttr(std::string& tag, std::string_view name, std::string_view value) {
  tag.append(1, ' ').append(name).append("=\"");
  AppendEscapedScriptXml(tag, value);
  tag.append(1, '"');
}

// The unescaped value of attribute name in one output line.
std::string LineAttribute(const std::string& line, const std::string& name) {
  // Everything after the first blank is treated as the item's attribute text; a line with no blank
  // gives empty Text.
  TfsXMLItem item;
  const size_t blank = line.find(' ');
  if (blank != std::string::npos) item.Text = line.substr(blank + 1);
  return item.Prop(name);
}

}  // namespace

TfsILParser::TfsILParser(TfsScript* script)
    : TargetScript(script),
      ProgramDoc(std::make_unique<TfsXMLDocument>(true)),
      Lexer(std::make_unique<TfsParser>()),
      LoadedUnits(std::make_shared<std::vector<std::string>>()),
      Sources(std::make_shared<std::vector<std::pair<std::string, std::unique_ptr<TfsParser>>>>()) {}

TfsILParser::~TfsILParser() = default;

void TfsILParser::SelectLanguage(std::string_view name) {
  Lexer->Reset();
  LanguageName = name;
  Grammar = FindParsedGrammar(name);
  GrammarRoot = Grammar->Root();
  Grammar->ConfigureLexer(*Lexer);
  RequireDeclarations = Grammar->RequireDeclarations();
  // With extended identifier characters, every byte from 128 to 255 becomes an identifier
  // character, alongside the ones the grammar already allowed.
  if (TargetScript && TargetScript->ExtendedIdentChars) {
    TfsParser::TCharSet chars = Lexer->IdentChars();
    std::string all;
    for (int c = 0; c < 256; ++c)
      if (c >= 128 || chars.test(static_cast<size_t>(c))) all.push_back(static_cast<char>(c));
    Lexer->SetIdentChars(all);
  }
  FGrammarTypes = Grammar->Types();
  // Type tables are cleared so that none built for the previous grammar remain.
  FTypeTables.clear();
}

// FFurthest keeps the furthest position any token reached; it places the error when no rule
// recorded one.
void TfsILParser::NoteReached() { FFurthest = std::max(FFurthest, Lexer->Position()); }

// Restores the lexer afterwards, so callers keep their place while getting a position that skips
// leading blanks.
std::string TfsILParser::PositionAfterSpaces(Integer entry) {
  const Integer saved = Lexer->Position();
  Lexer->SetPosition(entry);
  Lexer->SkipSpaces();
  const std::string text = Lexer->PositionToText();
  Lexer->SetPosition(saved);
  return text;
}

// Only the first error is kept, so later failures during backtracking cannot overwrite it; Term
// marks it as one a loop may forgive.
void TfsILParser::RecordError(const ElementInfo& info, Integer entry) {
  if (!info.HasErr || !ErrorMessage.empty()) return;
  ErrorMessage = info.Err;
  ErrorPos = PositionAfterSpaces(entry);
  ForgivableError = info.Term;
}

bool TfsILParser::MatchGrammarRule(TfsXMLItem* element) {
  // The counter is thread_local, so nested unit parsers on this thread count against the same
  // limit; the guard also decrements when TooDeep propagates.
  if (gGrammarDepth >= fsMaxGrammarDepth) throw TooDeep{};
  ++gGrammarDepth;
  struct DepthGuard {
    ~DepthGuard() { --gGrammarDepth; }
  } guard;
  return MatchElement(element);
}

bool TfsILParser::MatchChildren(TfsXMLItem* element) {
  for (Integer i = 0; i < element->Count(); ++i)
    if (!MatchGrammarRule(element->Items(i))) return false;
  return true;
}

// Repeats the children, with info.Text as an optional one-character separator. For "a,b,c" with
// separator ",", passes one and two read a comma each; pass three matches c, finds no comma,
// rewinds to just after c and stops with success.
bool TfsILParser::MatchLoop(TfsXMLItem* element, const ElementInfo& info, bool optional) {
  const Integer entry = Lexer->Position();
  int count = 0;
  bool lastOk = false;
  Integer after = entry;
  for (;;) {
    ++count;
    const Integer start = Lexer->Position();
    lastOk = MatchChildren(element);
    after = Lexer->Position();
    if (lastOk && !info.Text.empty()) {
      Lexer->SkipSpaces();
      if (Lexer->ReadChar() != info.Text) {
        Lexer->SetPosition(after);
        break;
      }
    }
    // Stops once a pass consumes nothing; otherwise an empty match would loop forever.
    if (!lastOk || Lexer->Position() == start) break;
  }
  bool result = lastOk;
  // A failure on the second or a later pass still leaves the loop successful, positioned after the
  // failed pass; the error is dropped only when the element allows it or it was forgivable.
  if (count >= 2 && !lastOk) {
    result = true;
    Lexer->SetPosition(after);
    if (info.Skip1 || ForgivableError) {
      ErrorMessage.clear();
      ErrorPos.clear();
      ForgivableError = false;
    }
  }
  if (optional && !result) {
    Lexer->SetPosition(entry);
    return true;
  }
  return result;
}

bool TfsILParser::MatchElement(TfsXMLItem* element) {
  const ElementInfo& info = Info(element);
  const Integer entry = Lexer->Position();
  // The entry position and output mark let a failed element rewind the lexer and, for rules, drop
  // its lines.
  const size_t mark = Output.Count();
  bool matched = false;
  std::string token;

  switch (info.ElementKind) {
    case Kind::RuleDef:
      matched = true;
      break;
    case Kind::Char:
    case Kind::Keyword:
    case Kind::Ident:
    case Kind::Number:
    case Kind::String:
    case Kind::FrString: {
      switch (info.ElementKind) {
        case Kind::Char:
          if (!info.Skip0) Lexer->SkipSpaces();
          token = Lexer->ReadChar();
          break;
        case Kind::Keyword: token = Lexer->ReadWord(); break;
        case Kind::Ident: token = Lexer->ReadIdent(); break;
        case Kind::Number: token = Lexer->ReadNumber(); break;
        case Kind::String: token = Lexer->ReadString(); break;
        // Non-empty bracketed text is emitted as a designator calling Get with the text quoted as
        // a string.
        default: {
          token = Lexer->ReadBracketedText();
          if (!token.empty()) {
            // The bracketed text becomes a call of Get with the text as a string.
            const std::string pos = Attr("pos", Lexer->PositionToText());
            Output.Add("<dsgn" + pos + ">");
            Output.Add("<node" + Attr("text", "Get") + pos + "/>");
            Output.Add("<expr" + pos + ">");
            Output.Add("<string" + Attr("text", "'" + token + "'") + pos + "/>");
            Output.Add("</expr>");
            Output.Add("</dsgn>");
          }
          break;
        }
      }
      // A token matches when it is non-empty and, if the element names text, equals it, ignoring
      // case unless the lexer is case-sensitive.
      matched = !token.empty() &&
                (info.Text.empty() ||
                 (Lexer->CaseSensitive ? token == info.Text : SameText(token, info.Text)));
      if (matched) NoteReached();
      break;
    }
    case Kind::Eol:
      matched = Lexer->SkipLineEnd();
      if (matched) NoteReached();
      break;
    case Kind::Sequence:
      matched = true;
      break;
    case Kind::Switch:
    case Kind::OptionalSwitch:
      // Alternatives are tried in grammar order, and the first one that matches wins.
      for (Integer i = 0; i < element->Count(); ++i)
        if (MatchGrammarRule(element->Items(i))) return true;
      if (info.ElementKind == Kind::OptionalSwitch) return true;
      RecordError(info, entry);
      Lexer->SetPosition(entry);
      return false;
    case Kind::Optional:
      if (!MatchChildren(element)) Lexer->SetPosition(entry);
      return true;
    case Kind::Loop:
    case Kind::OptionalLoop: {
      const bool ok = MatchLoop(element, info, info.ElementKind == Kind::OptionalLoop);
      if (!ok) Lexer->SetPosition(entry);
      return ok;
    }
    case Kind::Reference:
      // A reference without a resolved rule means the language definition itself is invalid.
      if (!info.Rule) throw Exception(fsMessageText(SInvalidLanguage));
      matched = MatchGrammarRule(info.Rule);
      break;
  }

  if (matched) {
    // Non-rule elements are wrapped here, before their children run, so the tags enclose only what
    // the element itself produced; rule definitions are wrapped below, after their children.
    if (info.ElementKind != Kind::RuleDef && !info.Node.empty()) WrapOutput(info.Node, mark, entry);
    if (!info.AddName.empty()) {
      // The added tag carries the grammar's fixed AddText if one is given, otherwise the token
      // just read.
      const std::string& text = info.HasAddText ? info.AddText : token;
      std::string& tag = FTag;
      tag.assign(1, '<').append(info.AddName);
      AppendAttr(tag, "text", text);
      AppendAttr(tag, "pos", Lexer->PositionToText());
      tag.append("/>");
      Output.Add(tag);
    }
    matched = MatchChildren(element);
  }
  if (!matched) {
    RecordError(info, entry);
    Lexer->SetPosition(entry);
  }
  if (info.ElementKind == Kind::RuleDef) {
    // A matched rule's node encloses everything its children emitted, while a failed rule discards
    // those lines.
    if (matched && !info.Node.empty())
      WrapOutput(info.Node, mark, entry);
    else if (!matched)
      Output.Truncate(mark);
  }
  return matched;
}

void TfsILParser::WrapOutput(const std::string& node, size_t mark, Integer entry) {
  // Node names are the grammar's own ASCII words.
  if (SameText(node, "uses")) {
    // For a uses node, the lines emitted since mark are the unit file names, and they are replaced
    // rather than wrapped.
    LoadUnits(mark);
    return;
  }
  std::string& start = FTag;
  start.assign(1, '<').append(node);
  // The start position skips leading blanks; expr nodes also record pos1, the position where the
  // expression ended.
  AppendAttr(start, "pos", PositionAfterSpaces(entry));
  if (SameText(node, "expr")) AppendAttr(start, "pos1", Lexer->PositionToText());
  start.append(1, '>');
  Output.Insert(std::min(mark, Output.Count()), start);
  start.assign("</").append(node).append(1, '>');
  Output.Add(start);
}

// The file elements of a uses clause become the compiled units, from the
// last one backwards, each inserted where the clause stood.
void TfsILParser::LoadUnits(size_t mark) {
  std::vector<std::string> files;
  for (size_t i = mark; i < Output.Count(); ++i) files.emplace_back(Output.Line(i));
  Output.Truncate(mark);
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    std::string unitName = LineAttribute(*it, "text");
    // Strips one pair of matching quotes, so 'Lib.pas' becomes Lib.pas.
    if (unitName.size() >= 2 && unitName.front() == unitName.back() &&
        (unitName.front() == '\'' || unitName.front() == '"'))
      unitName = unitName.substr(1, unitName.size() - 2);
    const bool known = std::any_of(LoadedUnits->begin(), LoadedUnits->end(),
                                   [&](const std::string& u) { return AnsiSameText(u, unitName); });
    // The shared list is compared case-insensitively; CompileUnit adds a name before compiling it,
    // so a unit that uses itself, or one met twice, is compiled only once.
    if (known) continue;
    const std::string unitText = CompileUnit(unitName);
    Output.Insert(mark, "<uses" + Attr("unit", unitName) + ">");
    Output.Insert(mark + 1, unitText);
    Output.Insert(mark + 2, "</uses>");
    // Each block goes after the one inserted before it, so uses A, B yields B's block followed by
    // A's.
    mark += 3;
  }
}

std::string TfsILParser::CompileUnit(const std::string& unitName) {
  LoadedUnits->push_back(unitName);
  TStringList lines;
  // The script's OnGetUnit handler supplies the text when set; otherwise the name is read as a
  // file.
  if (TargetScript && TargetScript->OnGetUnit) {
    std::string text;
    TargetScript->OnGetUnit(TargetScript, unitName, text);
    lines.SetText(text);
  } else {
    lines.LoadFromFile(unitName);
  }
  // An empty unit yields empty text, which the caller still wraps in a uses block.
  if (lines.Count() == 0) return {};
  std::string source;
  for (Integer i = 0; i < lines.Count(); ++i) source += lines.Strings(i) + "\r\n";

  // The nested parser uses the same language and shares the loaded-unit list and source list, so
  // units seen anywhere in the chain are skipped.
  TfsILParser nested(TargetScript);
  nested.CurrentUnit = unitName;
  nested.SelectLanguage(LanguageName);
  nested.LoadedUnits = LoadedUnits;
  nested.Sources = Sources;
  if (nested.BuildIntermediateProgram(source)) {
    TStringStream out;
    nested.ProgramDoc->SaveToStream(out);
    std::string text = out.DataString();
    const std::string header = "<?xml version=\"1.0\"?>";
    // The XML header is removed so the unit's document can sit inside the outer program.
    if (text.compare(0, header.size(), header) == 0) text.erase(0, header.size());
    return text;
  }
  // The first error wins. The script's error text is preferred because the nested
  // BuildIntermediateProgram has already copied its error there.
  if (ErrorMessage.empty()) {
    ErrorMessage = TargetScript ? TargetScript->ErrorText : nested.ErrorMessage;
    ErrorPos = TargetScript ? TargetScript->ErrorPosition : nested.ErrorPos;
    ForgivableError = false;
  }
  // The innermost failing unit sets the name first, and outer parsers leave it unchanged.
  if (TargetScript && TargetScript->ErrorUnitName.empty()) TargetScript->ErrorUnitName = unitName;
  return {};
}

void TfsILParser::OutputLines::Add(std::string_view line) {
  // FText holds every line terminated by CRLF, and FStarts holds each line's offset in it.
  FStarts.push_back(FText.size());
  FText.append(line).append("\r\n");
}

// An index past the end appends. Otherwise a gap of the line plus CRLF is opened and later offsets
// are shifted: inserting "x" before a line at offset 4 puts it at 4 and moves that line to 7.
void TfsILParser::OutputLines::Insert(size_t index, std::string_view line) {
  if (index >= FStarts.size()) {
    Add(line);
    return;
  }
  const size_t at = FStarts[index];
  const size_t length = line.size() + 2;
  FText.insert(at, length, ' ');
  FText.replace(at, line.size(), line);
  FText[at + line.size()] = '\r';
  FText[at + line.size() + 1] = '\n';
  FStarts.insert(FStarts.begin() + static_cast<std::ptrdiff_t>(index), at);
  for (size_t i = index + 1; i < FStarts.size(); ++i) FStarts[i] += length;
}

void TfsILParser::OutputLines::Truncate(size_t count) {
  if (count >= FStarts.size()) return;
  FText.resize(FStarts[count]);
  FStarts.resize(count);
}

std::string_view TfsILParser::OutputLines::Line(size_t index) const {
  const size_t end = index + 1 < FStarts.size() ? FStarts[index + 1] : FText.size();
  // The end offset minus two drops the line's CRLF.
  return std::string_view(FText).substr(FStarts[index], end - FStarts[index] - 2);
}

void TfsILParser::OutputLines::Clear() {
  // The document's header stands before the first line, so the text
  // becomes the document without being copied.
  FText.assign("<?xml version=\"1.0\"?>\r\n<program>\r\n");
  FStarts.clear();
}

// Closes the program element and moves the text out; Clear must be called before Output is reused.
// The swap also releases the capacity of the offsets.
std::string TfsILParser::OutputLines::TakeDocument() {
  FText.append("</program>\r\n");
  std::string text = std::move(FText);
  FText.clear();
  std::vector<size_t>().swap(FStarts);
  return text;
}

bool TfsILParser::BuildIntermediateProgram(std::string_view text) {
  Output.Clear();
  ErrorMessage.clear();
  ErrorPos.clear();
  ForgivableError = false;
  Lexer->SetText(text);
  // Lexer positions are 1-based.
  FFurthest = 1;
  auto lines = std::make_unique<TfsParser>();
  lines->SetText(text);
  // Each parsed text is recorded in the shared Sources under its unit name, with its own parser.
  Sources->emplace_back(CurrentUnit, std::move(lines));

  // A first line "#language Name" selects the grammar for the rest.
  Integer start = 1;
  if (!text.empty() && text[0] == '#') {
    Lexer->SetPosition(2);
    const bool autoSkip = Lexer->AutoSkip;
    Lexer->AutoSkip = false;
    const std::string word = Lexer->ReadWord();
    Lexer->AutoSkip = autoSkip;
    if (SameText(word, "language")) {
      // Position minus one turns the 1-based position after the word into a 0-based index into
      // text.
      const size_t from = static_cast<size_t>(Lexer->Position() - 1);
      size_t cr = text.find('\r', from);
      const std::string name = Trim(std::string(text.substr(from, cr == std::string_view::npos ? std::string_view::npos : cr - from)));
      SelectLanguage(name);
      // SelectLanguage reset the lexer, so the text is loaded again.
      Lexer->SetText(text);
      // With CRLF, the next line begins at cr+3 in 1-based terms: for "#language X\r\n", cr is 11
      // and start is 14.
      start = cr == std::string_view::npos ? static_cast<Integer>(text.size()) + 1
                                            : static_cast<Integer>(cr) + 3;
    }
  }
  Lexer->SetPosition(std::min<Integer>(start, static_cast<Integer>(text.size()) + 1));
  FFurthest = Lexer->Position();

  bool matched = false;
  try {
    matched = MatchGrammarRule(Grammar->Program());
  } catch (const TooDeep&) {
    // The depth error replaces an unset or forgivable error, but not a firm one.
    if (ErrorMessage.empty() || ForgivableError) {
      ErrorMessage = kTooDeep;
      ErrorPos = Lexer->PositionToText();
    }
    matched = false;
  }

  // Only blanks, line ends and comments may follow the program.
  auto skipRest = [this] {
    for (;;) {
      const Integer before = Lexer->Position();
      Lexer->SkipSpaces();
      Lexer->SkipLineEnd();
      if (Lexer->Position() == before) break;
    }
    return Lexer->Position() > Lexer->Size();
  };
  // A match followed by leftover text is an error, using the grammar's err3 text when it defines
  // one.
  if (matched && ErrorMessage.empty() && !skipRest()) {
    const std::string own = Grammar->ErrorText("err3");
    ErrorMessage = own.empty() ? kGenericSyntaxError : own;
    ErrorPos = Lexer->PositionToText();
  }
  if (!matched && ErrorMessage.empty()) {
    // A text of nothing but blanks and comments is an empty program.
    Lexer->SetPosition(start);
    if (skipRest()) {
      matched = true;
      Output.Clear();
    } else {
      ErrorMessage = kGenericSyntaxError;
      // The position given is the furthest point any token reached.
      ErrorPos = Lexer->PositionToText(FFurthest);
    }
  }

  // The text is read whole; the loader works from the program made of it.
  Lexer->SetText({});
  bool ok = matched && ErrorMessage.empty();
  if (ok) {
    // The loader reads each element's children as it comes to them, so the
    // program never stands as one whole tree beside the code made from it.
    ProgramDoc->LoadFromText(Output.TakeDocument());
    // Program type information is marked unknown so it is rebuilt for the new document.
    FProgramTypesKnown = false;
    FTypeTables.clear();
    // The grammar's type definitions are copied into the program as a new child of its root.
    if (const TfsXMLItem* types = Grammar->Types()) ProgramDoc->Root()->Add()->CopyFrom(*types);
  }
  // The script's error fields are set on every call, so a successful build clears them.
  if (TargetScript) {
    TargetScript->ErrorText = ErrorMessage;
    TargetScript->ErrorPosition = ErrorPos;
  }
  return ok;
}
