#include "report/frxRes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "platform/rtl/CollationKeys.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/WinError.h"
#include "report/frxUtils.h"
#include "script/fs_iconst.h"

VXN_IMPLEMENT_CLASS(TfrxResources, TObject)

namespace {

// Keys carry the index of their text as their object.
TObject* IndexAsObject(Integer Index) {
  return reinterpret_cast<TObject*>(static_cast<intptr_t>(Index));
}
Integer ObjectAsIndex(TObject* Object) {
  return static_cast<Integer>(reinterpret_cast<intptr_t>(Object));
}

struct THelpTopic {
  const char* ClassName;
  const char* Topic;
};

constexpr std::array<THelpTopic, 17> kHelpTopics{{
    {"TfrxDesignerForm", "Designer/Designer.htm"},
    {"TfrxOptionsEditor", "Designer/Designer options.htm"},
    {"TfrxReportEditorForm", "Designer/Report settings.htm"},
    {"TfrxPageEditorForm", "Designer/Page options.htm"},
    {"TfrxCrossEditorForm", "Cross-tab reports/Cross-tab reports.htm"},
    {"TfrxChartEditorForm", "Diagrams/Diagrams.htm"},
    {"TfrxSyntaxMemo", "Script/Script.htm"},
    {"TfrxDialogPage", "Dialogue forms/Dialogue forms.htm"},
    {"TfrxDialogComponent", "Data access components/Data access components.htm"},
    {"TfrxVarEditorForm", "Creating reports/Variables.htm"},
    {"TfrxHighlightEditorForm", "Creating reports/Conditional highlighting.htm"},
    {"TfrxSysMemoEditorForm", "Creating reports/Inserting aggregate function.htm"},
    {"TfrxFormatEditorForm", "Creating reports/Values formatting.htm"},
    {"TfrxGroupEditorForm", "Creating reports/Report with groups.htm"},
    {"TfrxPictureEditorForm", "Creating reports/'Picture' object.htm"},
    {"TfrxMemoEditorForm", "Creating reports/The 'Text' object.htm"},
    {"TfrxSQLEditorForm", "Data access components/TfrxADOQuery.htm"},
}};

// The sorted keys. While a block is added or the interpreter's messages are
// copied, every key compared keeps its collation key, so that each text is
// widened once however many searches compare it; the order and the matches
// are those of any sorted list. Outside those runs the list compares as any
// sorted list does, under whatever locale is current then.
class TKeyList : public TStringList {
 public:
  Integer CompareStrings(std::string_view S1, std::string_view S2) const override {
    if (!keysKept_) return TStringList::CompareStrings(S1, S2);
    return CompareCollationKeys(KeyOf(S1), KeyOf(S2));
  }

  // Keeps the keys until the returned guard goes.
  [[nodiscard]] auto KeepKeys() {
    const bool kept = keysKept_;
    keysKept_ = true;
    return ScopeExit([this, kept] {
      keysKept_ = kept;
      if (!kept) keys_.clear();
    });
  }

 private:
  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view S) const { return std::hash<std::string_view>{}(S); }
  };

  const std::wstring& KeyOf(std::string_view S) const {
    auto found = keys_.find(S);
    if (found == keys_.end()) found = keys_.emplace(std::string(S), CollationKey(S, !CaseSensitive())).first;
    return found->second;
  }

  bool keysKept_ = false;
  mutable std::unordered_map<std::string, std::wstring, THash, std::equal_to<>> keys_;
};

TKeyList& KeyList(TStringList& Keys) {
  return static_cast<TKeyList&>(Keys);
}

std::unique_ptr<TfrxResources>& Instance() {
  static std::unique_ptr<TfrxResources> instance;
  return instance;
}

}  // namespace

TfrxResources::TfrxResources(const std::string& ProgramFolder)
    : Keys_(std::make_unique<TKeyList>()),
      Texts_(std::make_unique<TStringList>()),
      PreviewButtonImages_(std::make_unique<TImageList>(16, 16)),
      Images16A_(std::make_unique<TImageList>(16, 16)),
      Images16B_(std::make_unique<TImageList>(16, 16)),
      Images22_(std::make_unique<TImageList>(22, 22)),
      Languages_(std::make_unique<TStringList>()) {
  Keys_->SetSorted(true);
  LoadLanguages(ProgramFolder);
}

TfrxResources::~TfrxResources() = default;

void TfrxResources::Add(const std::string& Key, const std::string& Text) {
  // A sorted key list that ignores duplicates finds the key's place once:
  // adding a key it holds already gives that key's index and changes
  // nothing; the text added for it is then taken back from the end of the
  // text list and put in place of the key's old one.
  if (Keys_->Sorted() && Keys_->Duplicates() == dupIgnore && !Texts_->Sorted()) {
    const Integer index = Texts_->Add(Text);
    const Integer keys = Keys_->Count();
    const Integer at = Keys_->AddObject(Key, IndexAsObject(index));
    if (Keys_->Count() == keys) {
      Texts_->Delete(index);
      Texts_->SetStrings(ObjectAsIndex(Keys_->Objects(at)), Text);
    }
    return;
  }
  Integer at = 0;
  if (Keys_->Find(Key, at)) {
    Texts_->SetStrings(ObjectAsIndex(Keys_->Objects(at)), Text);
    return;
  }
  Integer index = Texts_->Add(Text);
  Keys_->AddObject(Key, IndexAsObject(index));
}

void TfrxResources::AddStrings(std::string_view Block) {
  TStringList lines;
  lines.SetText(Block);
  auto kept = KeyList(*Keys_).KeepKeys();
  for (Integer i = 0; i < lines.Count(); ++i) {
    std::string line = lines[i];
    size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == line.size()) continue;
    Add(line.substr(0, equals), line.substr(equals + 1));
  }
}

std::string TfrxResources::Lookup(std::string_view Key) const {
  Integer at = 0;
  std::string key(Key);
  if (Keys_->Find(key, at)) return Texts_->Strings(ObjectAsIndex(Keys_->Objects(at)));
  return key;
}

TImageList* TfrxResources::GetPreviewButtonImages() {
  if (!PreviewButtonsLoaded_) {
    PreviewButtonsLoaded_ = true;
    TBitmap strip;
    strip.LoadFromResourceName("PREVIEWBUTTONS");
    SplitImageStrip(&strip, 16, 16, PreviewButtonImages_.get());
  }
  return PreviewButtonImages_.get();
}

void TfrxResources::SetPreviewButtonImages(TBitmap* Strip, bool ClearFirst) {
  // The built-in strip is not wanted once the caller brings its own.
  PreviewButtonsLoaded_ = true;
  if (ClearFirst) PreviewButtonImages_->Clear();
  SplitImageStrip(Strip, 16, 16, PreviewButtonImages_.get());
}

void TfrxResources::CopyScriptMessages() {
  auto kept = KeyList(*Keys_).KeepKeys();
  for (std::string_view name : fsMessageNames()) fsSetMessageText(name, Lookup(name));
}

void TfrxResources::LoadLanguages(const std::string& ProgramFolder) {
  TSearchRec found;
  if (FindFirst(IncludeTrailingPathDelimiter(ProgramFolder) + "*.frc", faAnyFile & ~faDirectory, found) == 0) {
    do {
      std::string name = LowerCase(found.Name);
      if (!name.empty()) name[0] = UpperCase(name.substr(0, 1))[0];
      size_t ext = name.find(".frc");
      if (ext != std::string::npos) name.erase(ext, 4);
      Languages_->Add(name);
    } while (FindNext(found) == 0);
    FindClose(found);
  }
  Languages_->Sort();
}

std::string TfrxResources::HelpAddress(TObject* Window) const {
  std::string address = HelpFile;
  if (!Window) return address;
  for (const THelpTopic& topic : kHelpTopics)
    if (SameText(Window->ClassName(), topic.ClassName)) address += std::string("::/") + topic.Topic;
  return address;
}

void TfrxResources::ShowHelp(TObject* Window) {
  (void)Window;
}

TfrxResources* frxResources() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<TfrxResources>(ModuleFolder());
  return instance.get();
}

void FinalizeResources() {
  Instance().reset();
}

std::string frxGet(Integer Id) {
  return frxResources()->Lookup(IntToStr(Id));
}
