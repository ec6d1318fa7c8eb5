#include "report/frxRes.h"

#include <array>
#include <cstdint>

#include "platform/rtl/FileUtils.h"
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

std::unique_ptr<TfrxResources>& Instance() {
  static std::unique_ptr<TfrxResources> instance;
  return instance;
}

}  // namespace

TfrxResources::TfrxResources(const std::string& ProgramFolder)
    : Keys_(std::make_unique<TStringList>()),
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
