// Writing a radio as a person does it: Write To Radio through the
// dispatcher, the modal dialog's OK and Cancel pressed by injected clicks,
// the message boxes answered by the fixture, the simulated radio on a
// pseudo-terminal as COM1, real threads and the real clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/AllClass.h"
#include "app/MainFrm.h"
#include "app/MeMode.h"
#include "app/ReadRadio.h"
#include "app/WriteRadio.h"
#include "platform/forms/Forms.h"
#include "platform/win/Input.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxProgressBar.h"
#include "tests/app/TransferScript.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/SerialDeviceFolder.h"
#include "tests/app/ProgramTexts.h"
#include "tests/support/SimulatedRadio.h"

namespace {

using Event = SimulatedRadio::Event;
using Fault = SimulatedRadio::Fault;


bool WriteDialogUp() { return fWriteRadio && fWriteRadio->Visible(); }
bool ReadDialogUp() { return fReadRadio && fReadRadio->Visible(); }

class WriteToRadioTest : public TransferTest {
 protected:
  // Presses OK once the dialog is up, and records when.
  void PressOkWhenShown() {
    Script.When(WriteDialogUp, [this] {
      OkAt = GetTickCount64();
      win::InjectClick(Middle(fWriteRadio->btnOk));
    });
  }
  // Write To Radio through the dispatcher; returns when the dialog closed.
  void Write() {
    DirtyBefore = ALL->Dirty;
    Script.CloseDialogAfter(GetTickCount64() + 60000, [] { return static_cast<TForm*>(fWriteRadio); });
    fMainFrm->RunTaggedCommand(21);
    ClosedAt = Script.HiddenAt();
    EXPECT_NE(ClosedAt, 0u) << "the dialog was never seen up";
    EXPECT_EQ(fWriteRadio, nullptr);
  }
  // The radio's memory 0x000-0x19F against image bytes 16-431: equal in the
  // first Blocks blocks, untouched (0xFF) after them.
  void ExpectRadioHolds(const SimulatedRadio& Radio, int Blocks) {
    const std::vector<uint8_t> memory = Radio.Memory();
    for (int address = 0; address < 0x1A0; ++address) {
      const Byte expected = address < 8 * Blocks ? ALL->AtRadio(address) : 0xFF;
      ASSERT_EQ(memory[address], expected) << "radio address " << address;
    }
  }
  void ExpectFileStateUnchanged() {
    EXPECT_EQ(ALL->Dirty, DirtyBefore);
    EXPECT_EQ(fMainFrm->FileName, ProgramPath("before.dat"));
  }
  // A radio of the current model with an empty memory.
  static void Empty(SimulatedRadio& Radio) {
    Radio.SetMemory(std::vector<uint8_t>(SimulatedRadio::MemorySize, 0xFF));
  }

  UInt64 OkAt = 0;
  bool DirtyBefore = false;
};

TEST_F(WriteToRadioTest, AChannelEditedInTheTableIsWrittenAndOkWritesAgainWithANewTime) {
  SimulatedRadio radio(1, ALL->ModelCode);
  Empty(radio);
  radio.Start();
  // Channel 1's receive frequency typed into the channel table.
  const std::string typed = FormatMHz(ALL->BandLow + 2.5125);
  TypeInto(2, 2, typed);
  ASSERT_EQ(Grid()->GetCellForeText(2, 2), typed);
  ASSERT_TRUE(ALL->Dirty);
  const std::vector<Byte> edited(ALL->MemoryImage.begin() + ChannelRecordIndex(1),
                                 ALL->MemoryImage.begin() + ChannelRecordIndex(2));
  std::string firstTime;
  bool openWithOkAfterTheBox = false;
  PressOkWhenShown();
  AnswerNextBox(win::IDOK, kWriteOk);
  Script.When([&] { return Boxes.size() == 1 && fWriteRadio->btnOk->Enabled(); },
              [&] {
                openWithOkAfterTheBox = WriteDialogUp() && fWriteRadio->pBar->Position() == 0;
                firstTime = DecodeDateTime7(&ALL->AtRadio(WriteTimeAddress));
              });
  // A second later, so the second write's time differs.
  Script.When([&] { return GetTickCount64() > Boxes[0].Ticks + 1100; },
              [&] { win::InjectClick(Middle(fWriteRadio->btnOk)); });
  AnswerNextBox(win::IDOK, kWriteOk);
  Script.When([&] { return Boxes.size() == 2 && fWriteRadio->btnOk->Enabled(); },
              [] { win::InjectClick(Middle(fWriteRadio->btnCancel)); });
  Write();

  EXPECT_TRUE(Script.Done());
  EXPECT_TRUE(openWithOkAfterTheBox);
  ASSERT_EQ(Boxes.size(), 2u);
  EXPECT_EQ(radio.BlocksWritten(), 104);
  // The closing 'E' needs no answer: the radio may take it after the box.
  EXPECT_TRUE(PumpUntil([&] { return radio.SessionEnded(); }));
  EXPECT_EQ(radio.Received().size(), 2 * 634u);
  ExpectRadioHolds(radio, 52);
  const std::vector<uint8_t> memory = radio.Memory();
  EXPECT_EQ(std::vector<Byte>(memory.begin() + 0x010, memory.begin() + 0x020), edited);
  // The identity of the current model and the times of both writes went out.
  EXPECT_EQ(ALL->AtRadio(IdentityAddress), IdentityMarker);
  EXPECT_EQ(std::string(&ALL->AtRadio(ModelCodeAddress), &ALL->AtRadio(ModelCodeAddress) + 4), ALL->ModelCode);
  const std::string secondTime = DecodeDateTime7(&ALL->AtRadio(WriteTimeAddress));
  EXPECT_EQ(firstTime.size(), 19u);
  EXPECT_GT(secondTime, firstTime);
  ExpectFileStateUnchanged();
}

TEST_F(WriteToRadioTest, ARadioThatStopsAnswersWronglyOrHangsUpIsReported) {
  struct Case {
    const char* name;
    Fault fault;
    int block;
    int written;  // blocks in the radio's memory afterwards
  } cases[] = {{"silence after block 20", Fault::SilenceAfterWrite, 20, 20},
               {"hang-up before block 20", Fault::HangUpAfterWrite, 20, 20},
               {"block 10 answered with 0x15", Fault::NakToWrite, 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boxes.clear();
    SimulatedRadio radio(1, ALL->ModelCode);
    Empty(radio);
    radio.SetFault(c.fault, c.block);
    radio.Start();
    PressOkWhenShown();
    AnswerNextBox(win::IDOK, kComError);
    Write();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(radio.BlocksWritten(), c.written);
    const std::vector<Event> transcript = radio.Transcript();
    const UInt64 from = c.fault == Fault::HangUpAfterWrite ? EventTicks(transcript, Event::HungUp)
                                                           : EventTicks(transcript, Event::FromRadio, -1, true);
    EXPECT_LE(Boxes[0].Ticks, from + 450 + LoadedMachineSlackMs);
    // No write block after the one that went unanswered.
    const std::vector<uint8_t> received = radio.Received();
    EXPECT_EQ(received.size(), 9u + 12u * (c.block + 1));
    ExpectClosedAfterTheBox(Boxes[0]);
    ExpectRadioHolds(radio, c.written);
    ExpectFileStateUnchanged();
  }
}

TEST_F(WriteToRadioTest, AnAcknowledgementTwiceOrWithAStrayByteEndsInTheLinkError) {
  using Line = SimulatedRadio::LineFault;
  struct Case {
    const char* name;
    SimulatedRadio::LineFaultAt fault;
  } cases[] = {
      {"the 0x06 after block 10 twice", {RadioProtocol::AckOfWrite(10), Line::Duplicated, 0, 0}},
      {"0x00 40 ms before the 0x06 after block 10", {RadioProtocol::AckOfWrite(10), Line::StrayBefore, 0x00, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boxes.clear();
    SimulatedRadio radio(1, ALL->ModelCode);
    Empty(radio);
    radio.AddLineFault(c.fault);
    radio.Start();
    PressOkWhenShown();
    AnswerNextBox(win::IDOK, kComError);
    Write();
    ASSERT_EQ(Boxes.size(), 1u);
    // Blocks 0-10 are in the radio, and nothing went out after block 10.
    EXPECT_EQ(radio.BlocksWritten(), 11);
    EXPECT_EQ(radio.Received().size(), 9u + 12u * 11);
    ExpectClosedAfterTheBox(Boxes[0]);
    ExpectRadioHolds(radio, 11);
    ExpectFileStateUnchanged();
  }
}

TEST_F(WriteToRadioTest, ASilentRadioIsReportedAfterThreeSeconds) {
  SimulatedRadio radio(1, ALL->ModelCode);
  Empty(radio);
  radio.SetFault(Fault::Silence);
  radio.Start();
  PressOkWhenShown();
  AnswerNextBox(win::IDOK, kComError);
  Write();
  ASSERT_EQ(Boxes.size(), 1u);
  // From the moment the handshake has left the port (1 ms: the two clocks'
  // whole milliseconds).
  const UInt64 handshake = EventTicks(radio.Transcript(), Event::FromPc, 'M');
  EXPECT_GE(Boxes[0].Ticks + 1, handshake + 3000);
  EXPECT_LE(Boxes[0].Ticks, handshake + 3000 + LoadedMachineSlackMs);
  ExpectClosedAfterTheBox(Boxes[0]);
  ExpectRadioHolds(radio, 0);
}

TEST_F(WriteToRadioTest, ARadioOfAnotherModelIsRefusedAndNothingIsWritten) {
  SimulatedRadio radio(1, ALL->ModelCode == "N42A" ? "N41A" : "N42A");
  Empty(radio);
  radio.Start();
  PressOkWhenShown();
  AnswerNextBox(win::IDOK, kModError);
  Write();
  ASSERT_EQ(Boxes.size(), 1u);
  ExpectClosedAfterTheBox(Boxes[0]);
  const std::vector<uint8_t> received = radio.Received();
  ASSERT_GE(received.size(), 8u);
  EXPECT_EQ(std::vector<uint8_t>(received.begin() + 8, received.end()), std::vector<uint8_t>{'E'});
  ExpectRadioHolds(radio, 0);
  ExpectFileStateUnchanged();
}

TEST_F(WriteToRadioTest, APortThatCannotBeOpenedSaysWhy) {
  struct Case {
    const char* name;
    bool held;           // the device is there, held by another process
    const char* reason;  // on the second line
  } cases[] = {{"no device", false, "doesn't exist"}, {"held by another program", true, "already open"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boxes.clear();
    std::optional<SimulatedRadio> radio;
    std::optional<FlockHolder> holder;
    if (c.held) {
      radio.emplace(1, ALL->ModelCode);
      holder.emplace(radio->SlavePath());
    }
    AnswerNextBox(win::IDOK);
    Write();
    ExpectPortErrorBox(c.reason);
    ExpectFileStateUnchanged();
  }
}

TEST_F(WriteToRadioTest, OnALinePacedBothWaysAReadAndAWriteTakeAboutTheWireTime) {
  // Each exchange (a request and its answer) passes four threads on either
  // side; on a machine whose every core is busy each may wait its turn, so
  // the bound above the wire time grows with the exchanges. It still tells
  // a transfer from one that waits out a time-out at each block (3 s).
  constexpr UInt64 kExchanges = 60;
  constexpr UInt64 kSlackPerExchangeMs = 300;
  SimulatedRadio radio(1, ALL->ModelCode);
  radio.SetPacing(2400);
  radio.Start();
  // Read: 1000 bytes at 11 bits, 2400 baud, and 517 ms of pauses: 5.10 s.
  UInt64 readOkAt = 0;
  Script.When(ReadDialogUp, [&] {
    readOkAt = GetTickCount64();
    win::InjectClick(Middle(fReadRadio->btnOk));
  });
  AnswerNextBox(win::IDOK, kReadOk);
  Script.CloseDialogAfter(GetTickCount64() + 60000, [] { return static_cast<TForm*>(fReadRadio); });
  fMainFrm->RunTaggedCommand(20);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_GE(Boxes[0].Ticks - readOkAt, 5100u - 517u);
  EXPECT_LE(Boxes[0].Ticks - readOkAt, 5100u + LoadedMachineSlackMs + kExchanges * kSlackPerExchangeMs);
  // Write: 704 bytes and the same pauses: 3.74 s.
  PressOkWhenShown();
  AnswerNextBox(win::IDOK, kWriteOk);
  Script.When([&] { return Boxes.size() == 2; }, [] { win::InjectClick(Middle(fWriteRadio->btnCancel)); });
  Write();
  ASSERT_EQ(Boxes.size(), 2u);
  EXPECT_EQ(Boxes[1].Text, kWriteOk);
  EXPECT_GE(Boxes[1].Ticks - OkAt, 3740u - 517u);
  EXPECT_LE(Boxes[1].Ticks - OkAt, 3740u + LoadedMachineSlackMs + kExchanges * kSlackPerExchangeMs);
  ExpectRadioHolds(radio, 52);
}

}  // namespace
