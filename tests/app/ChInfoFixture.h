// The program started with its main window shown, so that its channel table
// is open, and the ways a person reaches the table: clicks on cells, typing
// into the in-place editor and the cell combos.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AllClass.h"
#include "app/ChInfo.h"
#include "app/MacType.h"
#include "app/MainFrm.h"
#include "app/MeMode.h"
#include "controls/CellGrid.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "suite/editors/cxComboBox.h"
#include "tests/app/AppWindowFixture.h"

class ChInfoFixture : public AppWindowFixture {
 protected:
  void TearDown() override {
    if (fMainFrm)
      while (fMainFrm->MDIChildCount() > 0) delete fMainFrm->MDIChildren(0);
    fChInfo = nullptr;
    AppWindowFixture::TearDown();
  }

  // The main window shown as the program shows it, in the language the
  // test chose (untranslated by default); the channel table it opened.
  TfChInfo& Table() {
    if (!fMainFrm->Visible()) {
      ALL->LangIndex = LangIndex;
      ALL->LangName = LangName;
      LoadLanguageTexts(LangName);
      fMainFrm->Show();
      Pump();
    }
    auto* table = dynamic_cast<TfChInfo*>(fChInfo);
    EXPECT_NE(table, nullptr);
    return *table;
  }
  TCellGrid* Grid() { return Table().gvData; }

  // A model and band current, and the table rebuilt for them.
  void UseModel(const std::string& Code, const std::string& Band) {
    Table();
    SelectModel(Code, FrqList->CodeOf(Band), true);
    fMainFrm->RefreshViews(1);
    Pump();
  }

  static void Pump() { Application->ProcessMessages(); }

  win::POINT CellPoint(Integer Col, Integer Row) {
    TRect r = Grid()->CellRect(Col, Row);
    TPoint p = Grid()->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    return {p.X, p.Y};
  }
  void ClickCell(Integer Col, Integer Row) {
    win::InjectClick(CellPoint(Col, Row));
    Pump();
  }
  // Clicks the cell, types over its whole text and presses Enter.
  void TypeInto(Integer Col, Integer Row, const std::string& Text) {
    ClickCell(Col, Row);
    TypeOverSelection(Text);
  }
  // Types over the selected text (Backspace for an empty text) and presses Enter.
  static void TypeOverSelection(const std::string& Text) {
    if (Text.empty())
      win::InjectKeyPress(win::VK_BACK);
    else
      win::InjectText(Text);
    win::InjectKeyPress(win::VK_RETURN);
    Pump();
  }
  // The shown texts of columns 1 to 13 of a row, joined by "|".
  std::string RowTexts(Integer Row) {
    std::string s;
    for (Integer c = 1; c <= 13; ++c) s += (c > 1 ? "|" : "") + Grid()->GetCellForeText(c, Row);
    return s;
  }
  // The 16 bytes of channel n as hexadecimal pairs.
  static std::string Record(Integer n) {
    std::string s;
    for (Integer i = 0; i < 16; ++i) {
      if (i) s += ' ';
      s += IntToHex(ALL->MemoryImage[static_cast<size_t>(ChannelRecordIndex(n) + i)], 2);
    }
    return s;
  }
  static void SetRecord(Integer n, const std::vector<Byte>& Bytes) {
    for (size_t i = 0; i < Bytes.size(); ++i) ALL->MemoryImage[static_cast<size_t>(ChannelRecordIndex(n)) + i] = Bytes[i];
  }
  // The combo shown over a cell, nil when none is.
  TcxComboBox* ShownCombo() {
    TfChInfo& t = Table();
    for (TcxComboBox* c : {t.cxRxDcts, t.cxTxDcts, t.cxPower, t.cxWn, t.cxHave, t.cxOnOff, t.cxCts, t.cxDcs})
      if (c->Visible()) return c;
    return nullptr;
  }

  Integer LangIndex = 0;
  std::string LangName = "English";
};
