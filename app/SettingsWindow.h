// The common ground of the settings windows: MDI children of the main window
// that edit bytes of the memory image through their controls. Each window
// comes up at Left 20, Top 20 with its controls filled from the image (the
// form translated first when a language other than the first is chosen),
// writes every change straight back into the image, closes with its Close
// button and frees itself when closed, emptying its global reference.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/CustomForms.h"

class TcxComboBox;

// The loading flag that some windows keep in the Tag of one of their text
// edits instead of Loading: filling while the fields are filled from the
// image, filled afterwards; their change handlers store only when filled.
inline constexpr Integer TagFillingFields = 1;
inline constexpr Integer TagFieldsFilled = 2;

class TSettingsWindow : public TForm {
  VXN_DECLARE_CLASS(TSettingsWindow)

 public:
  // Reference is the window's global reference, emptied when it is destroyed.
  TSettingsWindow(TComponent* AOwner, TForm*& Reference);
  ~TSettingsWindow() override;

  // Set while the window fills its controls: their change events store nothing.
  bool Loading = false;

  // Event handlers of the form files.
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  // A store of the whole window unless it is loading; the image is marked
  // dirty when a byte changed.
  void ComborPropertiesChange(TObject* Sender);

  // With Loading set: the translation, then LoadCombos.
  void LoadSettings();
  // The window's controls from the image.
  virtual void LoadCombos() = 0;
  // Every byte of the window from its controls, whichever changed.
  virtual void StoreCombos() = 0;

 protected:

  // Runs the destroy handler and frees the controls while the window is
  // still whole: a control taken apart may move the focus and run an enter
  // or change handler of the window. Nothing is stored meanwhile. A window
  // class whose form binds handlers of its own calls it in its destructor.
  void TakeApart();

  // One detail row of the print (TypeID 9, the window's caption as group
  // title) with a field name and its value.
  void AppendSettingsPrintRow(const std::string& Field, const std::string& Value);

  // Combos whose bytes are their item indexes, in load and store order. A
  // combo showing no item leaves its byte alone.
  struct TComboByte {
    int RadioAddress;
    TcxComboBox* Combo;
  };
  static void LoadIndexes(const std::vector<TComboByte>& Bytes);
  static void StoreIndexes(const std::vector<TComboByte>& Bytes);

 private:
  TForm*& Reference_;
};

// Runs Use on the open window of Reference. When none is open (no reference
// or no window handle), a window of WindowClass is made for the purpose and
// freed again afterwards, also when Use raises.
void UseWindowOnce(TClass WindowClass, TForm*& Reference, const std::function<void(TForm&)>& Use);

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterSettingsWindowClasses();
