// Reading a radio as a person does it: the program started by its start
// routine, Read From Radio through the dispatcher, the modal dialog's OK and
// Cancel pressed by injected clicks, the message boxes answered by the
// fixture, the simulated radio on a pseudo-terminal as COM1, real threads
// and the real clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <algorithm>
#include <string>
#include <vector>

#include "app/AllClass.h"
#include "app/MainFrm.h"
#include "app/MeMode.h"
#include "app/ReadRadio.h"
#include "controls/CellGrid.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Timer.h"
#include "platform/win/Input.h"
#include "platform/win/WinSerial.h"
#include "suite/editors/cxButtons.h"
#include "tests/app/AppWindowFixture.h"
#include "tests/app/TransferScript.h"
#include "tests/app/ProgramTexts.h"
#include "tests/support/SimulatedRadio.h"

namespace {

using Event = SimulatedRadio::Event;


// An N42 VHF radio's memory: a pattern, the identity naming N42A with the
// band 150-174 MHz (code 0xF0), and two channels: 146.52 MHz, and 152.5 MHz
// with 88.5 Hz tones; the other fourteen hold none.
std::vector<uint8_t> N42VhfMemory() {
  std::vector<uint8_t> memory = SimulatedRadio::Pattern(SimulatedRadio::MemorySize);
  const uint8_t identity[] = {'P', 'N', '4', '2', 'A', 0xF0, 0, 0};
  std::copy(std::begin(identity), std::end(identity), memory.begin() + IdentityAddress);
  std::fill(memory.begin() + ChannelRecordSize, memory.begin() + ChannelRecordSize * (MaxChannels + 1), 0xFF);
  const uint8_t first[] = {0x00, 0x20, 0x65, 0x14, 0x00, 0x20, 0x65, 0x14, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
  const uint8_t second[] = {0x00, 0x00, 0x25, 0x15, 0x00, 0x00, 0x25, 0x15, 0x85, 0x08, 0x85, 0x08, 0x00, 0x00};
  std::copy(std::begin(first), std::end(first), memory.begin() + ChannelRecordSize);
  std::copy(std::begin(second), std::end(second), memory.begin() + 2 * ChannelRecordSize);
  return memory;
}

bool DialogUp() { return fReadRadio && fReadRadio->Visible(); }

class ReadFromRadioTest : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    ImageBefore = ALL->MemoryImage;
    ModelBefore = ALL->ModelName;
    BandBefore = ALL->BandText;
  }

  // Presses OK once the dialog is up.
  void PressOkWhenShown() {
    Script.When(DialogUp, [] { win::InjectClick(Middle(fReadRadio->btnOk)); });
  }
  // Read From Radio through the dispatcher; returns when the dialog closed.
  void Read() {
    Script.CloseDialogAfter(GetTickCount64() + 60000, [] { return static_cast<TForm*>(fReadRadio); });
    fMainFrm->RunTaggedCommand(20);
    ClosedAt = Script.HiddenAt();
    EXPECT_NE(ClosedAt, 0u) << "the dialog was never seen up";
    EXPECT_EQ(fReadRadio, nullptr);
  }
  void ExpectNothingChanged() {
    EXPECT_EQ(ALL->MemoryImage, ImageBefore);
    EXPECT_EQ(ALL->ModelName, ModelBefore);
    EXPECT_EQ(ALL->BandText, BandBefore);
    EXPECT_FALSE(ALL->Dirty);
    EXPECT_EQ(fMainFrm->FileName, ProgramPath("before.dat"));
  }
  TMemoryImage ImageBefore{};
  std::string ModelBefore, BandBefore;
};

TEST_F(ReadFromRadioTest, AReadBringsTheRadiosMemoryModelAndBand) {
  SimulatedRadio radio(1, "N42A");
  radio.SetMemory(N42VhfMemory());
  radio.Start();
  ASSERT_EQ(ALL->ModelName, "N41(UHF)");
  // What the program holds while the box is up: the radio's image, and no
  // longer the old file's name, so a save reached from here asks for one.
  bool committedAtTheBox = false;
  TMessageBoxHook fixtureHook;
  fixtureHook = SetMessageBoxHook([&](const std::string& Text, const std::string& Caption, win::UINT Flags) {
    if (Text == kReadOk)
      committedAtTheBox = ALL->Dirty && ALL->ModelName == "N42(VHF)" && fMainFrm->FileName.empty() &&
                          fMainFrm->Caption() == ALL->WindowTitle;
    return fixtureHook(Text, Caption, Flags);
  });
  PressOkWhenShown();
  AnswerNextBox(win::IDOK, kReadOk);
  Read();
  SetMessageBoxHook(fixtureHook);

  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Caption, "Confirmation");
  EXPECT_TRUE(committedAtTheBox);
  ExpectClosedAfterTheBox(Boxes[0]);
  TMemoryImage expected = ImageBefore;
  const std::vector<uint8_t> memory = radio.Memory();
  std::copy(memory.begin(), memory.begin() + TfReadRadio::ReadBytes, expected.begin() + ReadFirstIndex);
  for (const TSettingClamp& clamp : SettingClamps())
    if (expected[ImageIndex(clamp.Address)] > clamp.Maximum) expected[ImageIndex(clamp.Address)] = clamp.Default;
  EXPECT_EQ(ALL->MemoryImage, expected);
  EXPECT_EQ(ALL->ModelName, "N42(VHF)");
  EXPECT_EQ(ALL->BandText, "150 - 174MHz");
  EXPECT_TRUE(ALL->Dirty);
  EXPECT_EQ(fMainFrm->FileName, "");
  EXPECT_EQ(radio.BlocksRead(), 54);
  EXPECT_EQ(radio.Received().size(), 280u);
  // The reopened channel table shows the radio's channels.
  ASSERT_NE(fChInfo, nullptr);
  auto* grid = dynamic_cast<TCustomCellGrid*>(fChInfo->FindComponent("gvData"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetCellForeText(2, 2), "146.52000");
  EXPECT_EQ(grid->GetCellForeText(2, 3), "152.50000");
  EXPECT_EQ(grid->GetCellForeText(4, 3), "88.5");
  EXPECT_EQ(grid->GetCellForeText(2, 4), "");

  // Save asks for a name.
  CancelNextFileDialog();
  fMainFrm->RunTaggedCommand(3);

  // The port was released: a second read right after works.
  Boxes.clear();
  PressOkWhenShown();
  AnswerNextBox(win::IDOK, kReadOk);
  Read();
  EXPECT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(radio.BlocksRead(), 108);
}

TEST_F(ReadFromRadioTest, AReadCompletedBoxHeldOpenLosesAndRepeatsNoByte) {
  SimulatedRadio radio(1, "N42A");
  radio.SetMemory(N42VhfMemory());
  radio.Start();
  TMessageBoxHook fixtureHook;
  fixtureHook = SetMessageBoxHook([&](const std::string& Text, const std::string& Caption, win::UINT Flags) {
    // The box's own loop runs for 5 s, longer than a delivery may wait.
    const UInt64 until = GetTickCount64() + 5000;
    while (GetTickCount64() < until) {
      Application->ProcessMessages();
      win::Sleep(10);
    }
    return fixtureHook(Text, Caption, Flags);
  });
  PressOkWhenShown();
  AnswerNextBox(win::IDOK, kReadOk);
  Read();
  SetMessageBoxHook(fixtureHook);
  EXPECT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(radio.Received().size(), 280u);
  EXPECT_EQ(radio.BlocksRead(), 54);
  TMemoryImage image = ALL->MemoryImage;
  const std::vector<uint8_t> memory = radio.Memory();
  for (int i = 0; i < 0x120; ++i) EXPECT_EQ(image[ImageIndex(i)], memory[i]) << i;
}

TEST_F(ReadFromRadioTest, ASilentOrWrongHandshakeIsReportedAfterThreeSeconds) {
  for (SimulatedRadio::Fault fault : {SimulatedRadio::Fault::Silence, SimulatedRadio::Fault::WrongHandshakeByte}) {
    SCOPED_TRACE(static_cast<int>(fault));
    Boxes.clear();
    SimulatedRadio radio(1, "N42A");
    radio.SetFault(fault);
    radio.Start();
    PressOkWhenShown();
    AnswerNextBox(win::IDOK, kComError);
    Read();
    ASSERT_EQ(Boxes.size(), 1u);
    // HeadTime counts from the moment the handshake has left the port, when
    // the radio takes its last byte (1 ms: the two clocks' whole
    // milliseconds), however late a loaded machine puts it on the line.
    const UInt64 handshake = EventTicks(radio.Transcript(), Event::FromPc, 'M');
    EXPECT_GE(Boxes[0].Ticks + 1, handshake + 3000);
    EXPECT_LE(Boxes[0].Ticks, handshake + 3000 + LoadedMachineSlackMs);
    ExpectClosedAfterTheBox(Boxes[0]);
    ExpectNothingChanged();
  }
}

TEST_F(ReadFromRadioTest, AWrongModelIsRefusedOnceAndTheDialogWaitsForCancel) {
  SimulatedRadio radio(1, "N42A");
  radio.SetFault(SimulatedRadio::Fault::WrongIdentity);
  radio.Start();
  PressOkWhenShown();
  AnswerNextBox(win::IDOK, kModError);
  bool okDisabled = false;
  Script.When([&] { return !Boxes.empty(); }, [] {});
  Script.When([&] { return GetTickCount64() > Boxes[0].Ticks + 1000; },
              [&] {
                okDisabled = DialogUp() && !fReadRadio->btnOk->Enabled();
                win::InjectClick(Middle(fReadRadio->btnCancel));
              });
  Read();
  EXPECT_TRUE(okDisabled);
  EXPECT_EQ(Boxes.size(), 1u);
  const std::vector<uint8_t> received = radio.Received();
  EXPECT_EQ(std::count(received.begin() + 8, received.end(), 'E'), 1);
  EXPECT_EQ(received.back(), 'E');
  ExpectNothingChanged();
}

TEST_F(ReadFromRadioTest, AStrayByteBeforeTheAcknowledgementIsSkipped) {
  for (SimulatedRadio::Fault fault :
       {SimulatedRadio::Fault::StrayInSameBurst, SimulatedRadio::Fault::StrayInOwnBurst}) {
    SCOPED_TRACE(static_cast<int>(fault));
    Boxes.clear();
    SimulatedRadio radio(1, "N42A");
    radio.SetMemory(N42VhfMemory());
    radio.SetFault(fault);
    radio.Start();
    PressOkWhenShown();
    AnswerNextBox(win::IDOK, kReadOk);
    Read();
    EXPECT_EQ(radio.BlocksRead(), 54);
    EXPECT_EQ(ALL->ModelName, "N42(VHF)");
  }
}

TEST_F(ReadFromRadioTest, ARadioThatStopsOrHangsUpInTheBlockPhaseIsReported) {
  for (SimulatedRadio::Fault fault :
       {SimulatedRadio::Fault::SilenceAfterBlock, SimulatedRadio::Fault::HangUpAfterBlock}) {
    const bool hangUp = fault == SimulatedRadio::Fault::HangUpAfterBlock;
    SCOPED_TRACE(hangUp ? "hang-up" : "silence");
    Boxes.clear();
    SimulatedRadio radio(1, "N42A");
    radio.SetFault(fault, 20);
    radio.Start();
    PressOkWhenShown();
    AnswerNextBox(win::IDOK, kComError);
    Read();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(radio.BlocksRead(), 20);
    const std::vector<Event> transcript = radio.Transcript();
    if (hangUp) {
      const UInt64 hungUp = EventTicks(transcript, Event::HungUp);
      EXPECT_LE(Boxes[0].Ticks, hungUp + 450 + LoadedMachineSlackMs);
    } else {
      const UInt64 lastAnswer = EventTicks(transcript, Event::FromRadio, -1, true);
      EXPECT_GE(Boxes[0].Ticks, lastAnswer + 450);
      EXPECT_LE(Boxes[0].Ticks, lastAnswer + 450 + LoadedMachineSlackMs);
    }
    ExpectClosedAfterTheBox(Boxes[0]);
    ExpectNothingChanged();
  }
}

TEST_F(ReadFromRadioTest, AStrayOrRepeatedByteInTheBlockPhaseEndsInTheLinkError) {
  using Line = SimulatedRadio::LineFault;
  struct Case {
    const char* name;
    SimulatedRadio::LineFaultAt fault;
  } cases[] = {
      {"0x00 40 ms before the reply to request 10", {RadioProtocol::AnswerToRead(10), Line::StrayBefore, 0x00, 40}},
      {"0x00 right after the reply to request 10", {RadioProtocol::AnswerToRead(10), Line::StrayAfter, 0x00, 0}},
      {"the 0x06 after block 10 twice", {RadioProtocol::AckAfterRead(10), Line::Duplicated, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boxes.clear();
    SimulatedRadio radio(1, "N42A");
    radio.SetMemory(N42VhfMemory());
    radio.AddLineFault(c.fault);
    radio.Start();
    PressOkWhenShown();
    AnswerNextBox(win::IDOK, kComError);
    Read();
    ASSERT_EQ(Boxes.size(), 1u);
    // No request after the one the bad reply answered.
    EXPECT_EQ(radio.BlocksRead(), 11);
    ExpectClosedAfterTheBox(Boxes[0]);
    ExpectNothingChanged();
  }
}

TEST_F(ReadFromRadioTest, AnOverlongBurstIsDroppedAndTheTimerReports) {
  SimulatedRadio radio(1, "N42A");
  radio.SetFault(SimulatedRadio::Fault::OverlongIdentity);
  radio.Start();
  PressOkWhenShown();
  AnswerNextBox(win::IDOK, kComError);
  Read();
  ASSERT_EQ(Boxes.size(), 1u);
  // The identity was never taken: no start byte after the request.
  const std::vector<uint8_t> received = radio.Received();
  EXPECT_EQ(received.back(), 0x02);
  ExpectNothingChanged();
}

TEST_F(ReadFromRadioTest, APortThatCannotBeOpenedSaysWhy) {
  struct Case {
    const char* name;
    int error;           // what opening the device fails with (0: no device, -1: held by a process)
    const char* reason;  // on the second line
  } cases[] = {
      {"no device", 0, "doesn't exist"},
      {"held by another program", -1, "already open"},
      {"not permitted", EACCES, "not allowed to open serial devices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boxes.clear();
    std::optional<SimulatedRadio> radio;
    if (c.error != 0) radio.emplace(1, "N42A");
    std::optional<FlockHolder> holder;
    if (c.error == -1) holder.emplace(radio->SlavePath());
    if (c.error > 0)
      win::SetSerialOpenFunction([&c](const char*, int) {
        errno = c.error;
        return -1;
      });
    AnswerNextBox(win::IDOK);
    Read();
    win::SetSerialOpenFunction(nullptr);
    ExpectPortErrorBox(c.reason);
    ExpectNothingChanged();
  }
}

TEST_F(ReadFromRadioTest, CancelStopsATransferAndReleasesThePort) {
  SimulatedRadio radio(1, "N42A");
  radio.SetMemory(N42VhfMemory());
  radio.SetPacing(2400);
  radio.Start();
  PressOkWhenShown();
  Script.When([&] { return radio.BlocksRead() >= 10; }, [] { win::InjectClick(Middle(fReadRadio->btnCancel)); });
  Read();
  EXPECT_TRUE(Boxes.empty());
  const int blocks = radio.BlocksRead();
  EXPECT_LT(blocks, 54);
  ExpectNothingChanged();
  // Nothing more goes out, and the port opens again for a complete read.
  const size_t received = radio.Received().size();
  PressOkWhenShown();
  AnswerNextBox(win::IDOK, kReadOk);
  Read();
  EXPECT_EQ(radio.BlocksRead(), blocks + 54);
  EXPECT_EQ(radio.Received().size(), received + 280);
}

}  // namespace
