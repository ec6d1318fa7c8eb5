// The grammar interpreter: turns script source into the intermediate program
// by walking the language's grammar over the lexer. A recursive matcher with
// ordered choice and backtracking reads tokens and writes the program as
// lines of XML while it matches; errors are recorded, not raised, and the
// first one decides the compile. Units named in uses clauses are compiled by
// nested parsers and pasted into the output. The same object then loads the
// intermediate program into the script.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/ParsedGrammar.h"
#include "script/TfsDesignator.h"
#include "script/TfsExpression.h"
#include "script/TfsStatements.h"
#include "script/fs_iinterpreter.h"
#include "script/fs_iparser.h"
#include "script/fs_xml.h"

// Deepest nesting of grammar rules while matching. Deeper sources (brackets
// or blocks nested hundreds deep) fail with a compile error instead of
// exhausting the stack; every level of the intermediate program needs at
// least one rule level, so its documents stay within fsMaxXMLDepth.
inline constexpr int fsMaxGrammarDepth = 900;

class TfsILParser : public TObject {
  VXN_DECLARE_CLASS(TfsILParser)

 public:
  explicit TfsILParser(TfsScript* script);
  ~TfsILParser() override;

  // Configures the lexer from the named grammar ("Language '%s' not found").
  void SelectLanguage(std::string_view name);
  // Matches the grammar over text; on success ProgramDoc holds the
  // intermediate program. The script receives the error text and position.
  bool BuildIntermediateProgram(std::string_view text);
  // Matches one rule element at the lexer's position.
  bool MatchGrammarRule(TfsXMLItem* element);

  // The loader: builds the script's items and statements from ProgramDoc.
  // The first error stops loading; the script gets its message, position and
  // unit, and keeps what was loaded before it.
  void LoadIntermediateProgram();
  // Loads a program element (an already compiled program or unit).
  void LoadProgramElement(TfsXMLItem* program);
  enum TfsDesignatorMode { dmPlain = 0, dmConstructor = 1, dmDelete = 2 };
  std::unique_ptr<TfsExpression> BuildExpression(TfsXMLItem* element, TfsScript* script);
  std::unique_ptr<TfsDesignator> BuildDesignator(TfsXMLItem* element, TfsScript* script,
                                                 TfsDesignatorMode mode = dmPlain);
  // Resolves the links a late-bound designator still waits for, against the
  // value its links so far have given now (run time). A Null value is an
  // error; a later Variant link waits again. On an error the designator
  // stays as it was.
  void ResumeDesignator(TfsDesignator& d, const Variant& value);
  std::unique_ptr<TfsSetExpression> BuildSet(TfsXMLItem* element, TfsScript* script);

  // Hidden variables of the with statements being loaded, innermost last.
  std::vector<std::string> ActiveWiths;
  TfsXMLItem* CurrentRoot = nullptr;
  std::string ErrorPosition;  // position of the element handled last

  TfsScript* TargetScript;
  std::string LanguageName;
  // The selected grammar, read once per run and shared with other compiles.
  std::shared_ptr<const ParsedGrammar> Grammar;
  TfsXMLItem* GrammarRoot = nullptr;
  std::unique_ptr<TfsXMLDocument> ProgramDoc;
  std::unique_ptr<TfsParser> Lexer;
  bool RequireDeclarations = true;
  std::string CurrentUnit;
  // Units compiled already; shared with nested parsers.
  std::shared_ptr<std::vector<std::string>> LoadedUnits;
  // Source texts of the main program ("") and of compiled units, each with
  // its line starts, for the source text of expressions.
  std::shared_ptr<std::vector<std::pair<std::string, std::unique_ptr<TfsParser>>>> Sources;

  // The lines of the intermediate program while they are written: one text,
  // each line followed by CR LF, and where each line starts, so a line costs
  // no allocation of its own.
  class OutputLines {
   public:
    size_t Count() const { return FStarts.size(); }
    void Add(std::string_view line);
    // Before line index (at the end when index is Count()).
    void Insert(size_t index, std::string_view line);
    // Keeps the first count lines.
    void Truncate(size_t count);
    std::string_view Line(size_t index) const;  // without its CR LF
    // Empties the list for a new program.
    void Clear();
    // The program document's text: its header, the lines and its end. The
    // list is empty afterwards.
    std::string TakeDocument();

   private:
    std::string FText;
    std::vector<size_t> FStarts;
  };

  // State of one BuildIntermediateProgram run.
  OutputLines Output;
  std::string ErrorMessage;
  std::string ErrorPos;
  bool ForgivableError = false;

 private:
  using ElementInfo = ParsedGrammar::ElementInfo;
  using Kind = ParsedGrammar::Kind;
  const ElementInfo& Info(const TfsXMLItem* element) const { return Grammar->Info(element); }
  bool MatchElement(TfsXMLItem* element);
  bool MatchChildren(TfsXMLItem* element);
  bool MatchLoop(TfsXMLItem* element, const ElementInfo& info, bool optional);
  void RecordError(const ElementInfo& info, Integer entry);
  std::string PositionAfterSpaces(Integer entry);
  void WrapOutput(const std::string& node, size_t mark, Integer entry);
  void LoadUnits(size_t mark);
  std::string CompileUnit(const std::string& unitName);
  void NoteReached();

  // Loader helpers (TfsILLoader.cpp).
  void LoadBlock(TfsXMLItem* element, TfsScript* script);
  // Where the type, array and init children of a var element stand.
  struct VarShape {
    std::string TypeText;
    bool TypeFirst = false;
    TfsXMLItem* Array = nullptr;  // names first: the dimensions of every name
    TfsXMLItem* Init = nullptr;   // names first: the initial value of every name
  };
  static VarShape ShapeOf(TfsXMLItem* element);
  void DeclareRoutines(TfsXMLItem* element, TfsScript* script);
  void DeclareRoutine(TfsXMLItem* element, TfsScript* script);
  void Dispatch(TfsXMLItem* element, TfsScript* script, TfsStatement* list);
  void DispatchChildren(TfsXMLItem* element, TfsScript* script, TfsStatement* list);
  // Calls dispatch with each child of element in order; while
  // LoadIntermediateProgram runs, each child is freed once dispatched.
  template <typename TDispatch>
  void DispatchEach(TfsXMLItem* element, TDispatch dispatch);
  void DispatchAssignment(TfsXMLItem* element, TfsScript* script, TfsStatement* list);
  void DispatchFor(TfsXMLItem* element, TfsScript* script, TfsStatement* list);
  void DispatchWith(TfsXMLItem* element, TfsScript* script, TfsStatement* list);
  void DispatchUses(TfsXMLItem* element, TfsScript* script);
  TfsCustomVariable* MakeVariable(TfsXMLItem* element, const VarShape& shape, Integer nameIndex,
                                  TfsScript* script, TfsStatement* list, bool isParam,
                                  bool byReference);
  std::pair<std::string, TfsVarType> LookupType(const std::string& typeText, TfsScript* script);
  // The type a "types" mapping gives a name (nullptr when it has none); each
  // mapping is read into a table once.
  const std::string* MappedType(const TfsXMLItem* types, const std::string& name);
  static const TfsXMLItem* TypesOf(const TfsXMLItem* root);
  const TfsParser* SourceLines() const;
  void AddExpressionItems(TfsExpression& e, TfsXMLItem* element, TfsScript* script);
  // Resolves the designator's links from child from of element on, after
  // the links d has; false when the rest waits for a run-time value
  // (d.PendingFrom is where). known: the value of d's links at run time.
  bool ResolveLinks(TfsDesignator& d, TfsXMLItem* element, Integer from, TfsScript* script,
                    const Variant* known);
  // The delete mode's last link, then the type and the argument checks of
  // the links from checkFrom on.
  void FinishDesignator(TfsDesignator& d, TfsXMLItem* element, TfsScript* script,
                        Integer checkFrom);
  // Makes d late-bound: the children of element from from on are resolved
  // when it first runs.
  void Defer(TfsDesignator& d, TfsXMLItem* element, Integer from, TfsScript* script);
  void CheckArguments(TfsDesignator& d, TfsScript* script, Integer from);
  std::string SourceBetween(const std::string& pos, const std::string& pos1) const;
  // Makes the element's position the one errors report, when it has one;
  // returns it.
  std::string SetPosition(const TfsXMLItem* element);
  template <typename T>
  T* NewStatement(TfsXMLItem* element, TfsScript* script, TfsStatement* list);

  bool FConsuming = false;  // LoadIntermediateProgram uses the document up as it loads it
  Integer FFurthest = 1;
  std::string FTag;  // an output tag being put together; its capacity serves every tag
  // Loader state: the "types" mappings of the block being loaded, of the
  // program and of the grammar, and the tables read from them.
  const TfsXMLItem* FBlockTypes = nullptr;
  const TfsXMLItem* FProgramTypes = nullptr;
  bool FProgramTypesKnown = false;
  const TfsXMLItem* FGrammarTypes = nullptr;
  std::unordered_map<const TfsXMLItem*, std::unordered_map<std::string, std::string>> FTypeTables;
};
