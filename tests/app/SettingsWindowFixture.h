// The main window shown as the program shows it, for the tests of the
// settings windows: a window opened through its command, a combo picked by
// keys as a person picks it, text typed and controls clicked through the
// message loop, the image's bytes by radio address, and the print's detail
// rows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AllClass.h"
#include "app/MainFrm.h"
#include "app/Maindb.h"
#include "platform/db/Field.h"
#include "platform/forms/Forms.h"
#include "platform/win/Input.h"
#include "suite/editors/cxComboBox.h"
#include "tests/app/AppWindowFixture.h"
#include "tests/support/ControlMiddle.h"

class SettingsWindowTest : public AppWindowFixture {
 protected:
  // The window of a command tag, opened through the dispatcher.
  template <typename W>
  W& Open(Integer Tag, TForm*& Reference) {
    Shown().RunTaggedCommand(Tag);
    Pump();
    auto* window = dynamic_cast<W*>(Reference);
    EXPECT_NE(window, nullptr);
    return *window;
  }

  static void Press(win::UINT Key) {
    win::InjectKeyPress(Key);
    Pump();
  }
  // Picks an item of a shown combo with the keys: Home, then Down.
  static void Pick(TcxComboBox* Combo, Integer Index) {
    Combo->SetFocus();
    Pump();
    Press(win::VK_HOME);
    for (Integer i = 0; i < Index; ++i) Press(win::VK_DOWN);
    EXPECT_EQ(Combo->ItemIndex(), Index) << Combo->Name();
  }
  // Gives a control the focus and types the text into it key by key.
  static void Type(TWinControl* Control, const std::string& Text) {
    Control->SetFocus();
    Pump();
    win::InjectText(Text);
    Pump();
  }
  // A click in the middle of a control.
  static void ClickOn(TControl* Control) {
    win::InjectClick(Middle(Control));
    Pump();
  }
  static std::vector<std::string> Items(TcxComboBox* Combo) {
    return Combo->ComboProperties()->Items()->ToVector();
  }

  static Byte& At(int RadioAddress) { return ALL->AtRadio(RadioAddress); }
  // Count image bytes from a radio address, as text.
  static std::string Bytes(int RadioAddress, int Count) {
    return std::string(reinterpret_cast<const char*>(&ALL->AtRadio(RadioAddress)), static_cast<size_t>(Count));
  }

  // The detail rows of the print: TypeID, TypeName, AField, AValue, BField, BValue.
  static std::vector<std::vector<std::string>> PrintRows() {
    std::vector<std::vector<std::string>> rows;
    TADODataSet* table = fMaindb->myAdo;
    table->First();
    while (!table->Eof()) {
      std::vector<std::string> row;
      for (const char* f : {"TypeID", "TypeName", "AField", "AValue", "BField", "BValue"})
        row.push_back(table->FieldByName(f)->AsString());
      rows.push_back(row);
      table->Next();
    }
    return rows;
  }
};
