// The report engine's one table of the texts it shows, looked up by key, so
// that one text block decides the language of every report window and
// message; also the preview's button images, the language files beside the
// program and the help file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/forms/Graphics.h"
#include "platform/forms/ImgList.h"
#include "platform/rtl/Classes.h"

class TfrxResources : public TObject {
  VXN_DECLARE_CLASS(TfrxResources)

 public:
  // Languages are the "*.frc" files of ProgramFolder (with its trailing '/').
  explicit TfrxResources(const std::string& ProgramFolder);
  ~TfrxResources() override;

  // Replaces the key's text, or adds the key with a new text.
  void Add(const std::string& Key, const std::string& Text);
  // Adds each "key=text" line of Block (lines end with CR LF, LF or CR);
  // lines without a key or without a text are skipped.
  void AddStrings(std::string_view Block);
  // The key's text; the key itself when it has none.
  std::string Lookup(std::string_view Key) const;

  // Sorted keys, each with the index of its text in Texts as its object.
  TStringList* Keys() const { return Keys_.get(); }
  // The texts in the order they were first added.
  TStringList* Texts() const { return Texts_.get(); }

  // The preview's 25 tool-bar images (16 x 16), cut from the bitmap
  // resource "PREVIEWBUTTONS" on the first call.
  TImageList* GetPreviewButtonImages();
  // Replaces (ClearFirst) or extends the images from a 16 x 16 strip.
  void SetPreviewButtonImages(TBitmap* Strip, bool ClearFirst);
  // Further image lists of the engine (16 x 16, 16 x 16 and 22 x 22):
  // nothing of this program fills them, so they stay empty.
  TImageList* Images16A() const { return Images16A_.get(); }
  TImageList* Images16B() const { return Images16B_.get(); }
  TImageList* Images22() const { return Images22_.get(); }

  // The script interpreter's compile messages take the texts of the keys
  // SLangNotFound to SEventError.
  void CopyScriptMessages();

  // Language names of the "*.frc" files ("ENGLISH.FRC" gives "English"),
  // sorted.
  TStringList* Languages() const { return Languages_.get(); }

  std::string HelpFile = "FRUser.chm";
  // The help address for Window: HelpFile followed by "::/" and the topic
  // of each entry of the topic table naming Window's class.
  std::string HelpAddress(TObject* Window) const;
  // There is no help viewer on this platform: a help request does nothing.
  void ShowHelp(TObject* Window);

 private:
  void LoadLanguages(const std::string& ProgramFolder);

  std::unique_ptr<TStringList> Keys_;
  std::unique_ptr<TStringList> Texts_;
  std::unique_ptr<TImageList> PreviewButtonImages_;
  std::unique_ptr<TImageList> Images16A_;
  std::unique_ptr<TImageList> Images16B_;
  std::unique_ptr<TImageList> Images22_;
  std::unique_ptr<TStringList> Languages_;
  bool PreviewButtonsLoaded_ = false;
};

// The one table, made on first use with the program's folder (without its
// texts: the report library's start-up adds them).
TfrxResources* frxResources();
// Frees the table (a later frxResources makes a new, empty one).
void FinalizeResources();
// The text of a numbered key.
std::string frxGet(Integer Id);

// The engine's own text block: "key=text" lines.
std::string_view frxResourceTexts();
