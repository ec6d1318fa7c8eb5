#include "app/WriteRadio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AllClass.h"
#include "app/MeMode.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/DateUtils.h"
#include "serial/AdExcept.h"
#include "serial/AdPort.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxProgressBar.h"
#include "tests/app/ProgramTexts.h"
#include "tests/app/RadioDialogFixture.h"

namespace {


class WriteRadioTest : public RadioDialogFixture<TfWriteRadio> {
 protected:
  void BeforeStart() override { UseFakeClock(1000, EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 2, 0)); }
  void SetUp() override {
    RadioDialogFixture::SetUp();
    ALL->LangIndex = 0;
    ALL->PortName = "COM3";
    SelectModel("N42A", 0xF0, true);  // N42, 150-174 MHz
    // An image whose every radio byte tells where it lies.
    for (int i = RadioOffset; i < ImageSize; ++i) ALL->MemoryImage[i] = static_cast<Byte>(i * 5 + 1);
    ALL->Dirty = false;
    FreshSession();
  }
  // A new radio of the current model with an empty memory and a new dialog on its port.
  void FreshSession() {
    Boxes.clear();
    Port = FakeRadioPort();
    Port.Sim.ModelCode = ALL->ModelCode;
    Port.Sim.Memory.assign(Port.Sim.Memory.size(), 0xFF);
    MakeDialog();
  }
  // Starts a session and runs it until its first box; the box is answered.
  void RunToBox(const std::string& Text) {
    Show();
    PressOk();
    AnswerNextBox(win::IDOK, Text);
    RunUntil([&] { return !Boxes.empty(); });
  }
  // The radio's memory 0x000-0x19F equals image bytes 16-431.
  void ExpectRadioHoldsTheImage() {
    const std::vector<Byte> written(ALL->MemoryImage.begin() + RadioOffset,
                                    ALL->MemoryImage.begin() + WriteLastIndex + 1);
    EXPECT_EQ(std::vector<Byte>(Port.Sim.Memory.begin(), Port.Sim.Memory.begin() + 0x1A0), written);
  }
  // The session stopped with one "ComError": closed 300 ms after the box, no write after it.
  void ExpectComErrorAndClose() {
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, kComError);
    const UInt64 answered = Boxes[0].Ticks;
    const size_t writes = Port.Writes.size();
    RunUntil([&] { return !Dialog->Visible(); });
    EXPECT_EQ(GetTickCount64() - answered, 300u);
    EXPECT_EQ(Port.Writes.size(), writes);
    EXPECT_EQ(Boxes.size(), 1u);
    EXPECT_FALSE(Port.Open);
  }
};

TEST_F(WriteRadioTest, FormFileGivesTheDialog) {
  ExpectCommonFormParts("Write data to radio", 343, 73);
  // No restart timer and no timer event.
  EXPECT_EQ(Dialog->FindComponent("ReTime"), nullptr);
  EXPECT_FALSE(Dialog->myPort->OnTriggerTimer);
}

TEST_F(WriteRadioTest, AChosenLanguageTranslatesTheCaptionAndTheButtons) { ExpectChineseTexts("写数据到电台"); }

TEST_F(WriteRadioTest, ASuccessfulWriteSendsTheImageAndStaysOpenForAnother) {
  // The identity block out of date: the write stamps the current model's.
  std::fill_n(&ALL->AtRadio(IdentityAddress), 8, Byte{0});
  Show();
  // Opened with the link settings, without a purge.
  EXPECT_TRUE(Port.Open);
  EXPECT_EQ(Port.ComNumber, 3);
  EXPECT_EQ(Port.Baud, 2400);
  EXPECT_EQ(Port.Purges, 0);
  EXPECT_EQ(Dialog->pBar->Properties()->Max(), 46);
  PressOk();
  EXPECT_FALSE(Dialog->btnOk->Enabled());
  // Every answer but the last block's acknowledgement: no box yet.
  while (Port.BlocksWritten < 52) ASSERT_TRUE(Deliver());
  ASSERT_TRUE(Deliver());
  // The box comes after the delivery has returned.
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Dialog->SessionState, 0);
  EXPECT_EQ(Dialog->pBar->Position(), 46);

  EXPECT_EQ(ALL->AtRadio(IdentityAddress), IdentityMarker);
  EXPECT_EQ(std::string(&ALL->AtRadio(ModelCodeAddress), &ALL->AtRadio(ModelCodeAddress) + 4), ALL->ModelCode);
  EXPECT_EQ(DecodeDateTime7(&ALL->AtRadio(WriteTimeAddress)), "2024-03-05 09:07:02");
  std::vector<Byte> expected = {'P', 'R', 'O', 'G', 'R', 'A', 'M', 0x02, 0x06};
  for (int address = 0; address < 0x1A0; address += 8) {
    expected.insert(expected.end(), {'W', static_cast<Byte>(address >> 8), static_cast<Byte>(address), 0x08});
    expected.insert(expected.end(), &ALL->AtRadio(address), &ALL->AtRadio(address) + 8);
  }
  expected.push_back('E');
  EXPECT_EQ(Port.Written().size(), 634u);
  EXPECT_EQ(Port.Written(), expected);
  ExpectRadioHoldsTheImage();

  AnswerNextBox(win::IDOK, kWriteOk);
  Pump();
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Dialog->pBar->Position(), 0);
  EXPECT_TRUE(Dialog->btnOk->Enabled());
  Clock().Advance(5000);
  Pump();
  EXPECT_TRUE(Dialog->Visible());
  EXPECT_FALSE(ALL->Dirty);

  // OK again: a full second write with the new time.
  Clock().Advance(60000);
  const size_t before = Port.Writes.size();
  PressOk();
  AnswerNextBox(win::IDOK, kWriteOk);
  Run();
  ASSERT_EQ(Boxes.size(), 2u);
  EXPECT_EQ(Port.Written().size(), 2 * 634u);
  EXPECT_EQ(Port.Writes[before], std::vector<Byte>{'P'});
  EXPECT_EQ(DecodeDateTime7(&ALL->AtRadio(WriteTimeAddress)), CurrentTimeText());
  EXPECT_GT(DecodeDateTime7(&ALL->AtRadio(WriteTimeAddress)), "2024-03-05 09:08");
  ExpectRadioHoldsTheImage();
  EXPECT_TRUE(Dialog->Visible());
  EXPECT_TRUE(Dialog->btnOk->Enabled());
  EXPECT_FALSE(ALL->Dirty);
}

TEST_F(WriteRadioTest, ABlockWithoutAnAcknowledgementIsReportedByTryTime) {
  struct Case {
    const char* name;
    int silentAfter;  // else the answer to that block is not 0x06
    int wrongAnswerTo;
    int blocksSent;
  } cases[] = {{"silent after block 20", 20, -1, 21}, {"block 10 answered with 0x15", -1, 10, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshSession();
    Port.Sim.SilentAfterWrites = c.silentAfter;
    Port.Sim.WrongAnswerToWrite = c.wrongAnswerTo;
    RunToBox(kComError);
    const int lastAddress = 8 * (c.blocksSent - 1);
    EXPECT_EQ(Port.Writes.back()[0], 'W');
    EXPECT_EQ((Port.Writes.back()[1] << 8) | Port.Writes.back()[2], lastAddress);
    EXPECT_EQ(Boxes[0].Ticks - Port.WriteTicks.back(), 450u);
    EXPECT_TRUE(Dialog->btnOk->Enabled());
    EXPECT_EQ(Dialog->SessionState, 0);
    ExpectComErrorAndClose();
  }
}

TEST_F(WriteRadioTest, AnAnswerWaitingAtThePortWhenItsTimerRunsOutIsTaken) {
  // Every answer is found only by its timer's expiry: a write whose answers
  // all came goes through; a 0x15 found there is still no acknowledgement.
  struct Case {
    const char* name;
    int wrongAnswerTo;
    std::string box;
  } cases[] = {{"every block acknowledged", -1, kWriteOk}, {"block 10 answered with 0x15", 10, kComError}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshSession();
    Port.Sim.WrongAnswerToWrite = c.wrongAnswerTo;
    Show();
    PressOk();
    AnswerNextBox(win::IDOK, c.box);
    RunHeldUp();
    ASSERT_EQ(Boxes.size(), 1u);
    if (c.wrongAnswerTo < 0) {
      EXPECT_EQ(Port.Written().size(), 634u);
      ExpectRadioHoldsTheImage();
    } else {
      EXPECT_EQ(Port.BlocksWritten, c.wrongAnswerTo + 1);
      ExpectComErrorAndClose();
    }
  }
}

TEST_F(WriteRadioTest, ASilentRadioIsReportedAfterThreeSeconds) {
  Port.Sim.Silent = true;
  RunToBox(kComError);
  // HeadTime starts right before the handshake's first byte: 500 ms, then the 2.5 s pause.
  EXPECT_GE(Boxes[0].Ticks - Port.WriteTicks[0], 3000u);
  EXPECT_LE(Boxes[0].Ticks - Port.WriteTicks[0], 3020u);
  EXPECT_FALSE(Dialog->btnOk->Enabled());
  ExpectComErrorAndClose();
  EXPECT_EQ(Port.BlocksWritten, 0);
}

TEST_F(WriteRadioTest, ARadioOfAnotherModelIsRefusedOnceAndTheDialogCloses) {
  Port.Sim.ModelCode = "N41A";
  RunToBox(kModError);
  // A second identity arriving is dropped.
  Port.Bursts.push_back(std::vector<Byte>(16, 0x49));
  const UInt64 answered = Boxes[0].Ticks;
  RunUntil([&] { return !Dialog->Visible(); });
  EXPECT_EQ(GetTickCount64() - answered, 300u);
  const std::vector<Byte> written = Port.Written();
  EXPECT_EQ(std::vector<Byte>(written.begin() + 8, written.end()), std::vector<Byte>{'E'});
  EXPECT_EQ(Port.BlocksWritten, 0);
  EXPECT_EQ(Boxes.size(), 1u);
  EXPECT_FALSE(ALL->Dirty);
}

TEST_F(WriteRadioTest, ALineErrorReportsOnceAndLeavesTheDialogOpen) {
  Show();
  PressOk();
  RunUntil([&] { return Port.BlocksWritten == 5; });
  const int purges = Port.Purges;
  Dialog->myPortTriggerLineError(Dialog->myPort, 0, false);
  EXPECT_EQ(Dialog->SessionState, 0);
  Port.Bursts.clear();
  AnswerNextBox(win::IDOK, kComError);
  Dialog->myPortTriggerLineError(Dialog->myPort, 0, false);
  Run();
  Clock().Advance(5000);
  Pump();
  // TryTime, still running, ended silently.
  EXPECT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Port.Purges, purges);
  EXPECT_TRUE(Dialog->Visible());
  EXPECT_FALSE(Dialog->btnOk->Enabled());
  EXPECT_TRUE(Port.Open);
}

TEST_F(WriteRadioTest, AFailingPortInTheBlockPhaseEndsTheSessionWithOneMessage) {
  struct Case {
    const char* name;
    bool lostDevice;  // EInOutError, else EAPDException
  } cases[] = {{"device lost", true}, {"port error", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshSession();
    Show();
    PressOk();
    RunUntil([&] { return Port.BlocksWritten == 12; });
    Port.BeforeWrite = [&](const std::vector<Byte>&) {
      if (c.lostDevice) throw EInOutError(31, "General failure");
      throw EAPDException(ecPutBlockFail);
    };
    AnswerNextBox(win::IDOK, kComError);
    EXPECT_NO_THROW(RunUntil([&] { return !Boxes.empty(); }));
    EXPECT_TRUE(Dialog->btnOk->Enabled());
    EXPECT_EQ(Dialog->SessionState, 0);
    ExpectComErrorAndClose();
  }
}

// As in the read: each block follows the one before as soon as its bytes
// have left the port.
TEST_F(WriteRadioTest, EachDrainWaitEndsWhenTheBytesHaveLeftThePort) {
  ASSERT_EQ(ALL->LinkBaud, 2400);
  Port.LineBaud = 2400;
  Show();
  PressOk();
  AnswerNextBox(win::IDOK, kWriteOk);
  Run();
  const size_t identity = WriteIndex(0x02);
  ASSERT_EQ(Port.Writes.size(), identity + 1 + 1 + 52 + 1);  // the ack, the blocks, 'E'
  // From the first acknowledgement on: the radio here answers the
  // handshake at once, while its bytes are still on the line.
  for (size_t i = identity + 1; i + 1 < Port.Writes.size(); ++i) {
    const UInt64 wireUs = Port.Writes[i].size() * 11000000ull / 2400;
    const UInt64 gapUs = (Port.WriteTicks[i + 1] - Port.WriteTicks[i]) * 1000;
    EXPECT_GE(gapUs, wireUs) << "write " << i;
    EXPECT_LT(gapUs, wireUs + 1000) << "write " << i;
  }
}

TEST_F(WriteRadioTest, AnOutputThatNeverDrainsIsWaitedForAtMostTwoAndAHalfSeconds) {
  Port.PendingQueriesPerWrite = 100000;
  UInt64 lastQuery = 0;
  Port.BeforePendingQuery = [&] { lastQuery = GetTickCount64(); };
  AnswerNextBox(win::IDOK, kComError);
  Show();
  PressOk();
  Run();
  // The handshake's drain wait gave up; HeadTime, overdue by then, reports
  // at once, after its pause.
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Port.Writes.back(), std::vector<Byte>{'M'});
  EXPECT_EQ(lastQuery - Port.WriteTicks.back(), 2500u);
  EXPECT_EQ(Boxes[0].Ticks - Port.WriteTicks.back(), 2500u + LinkSilencePauseMs);
}

TEST_F(WriteRadioTest, APortThatDoesNotOpenSaysWhyAndCloses) {
  Port.BeforeOpen = [] { throw EAlreadyOpen("Cannot open COM3 (/dev/ttyUSB0): held by another program"); };
  AnswerNextBox(win::IDOK, kPortError + "\nCannot open COM3 (/dev/ttyUSB0): held by another program");
  Show();
  ASSERT_EQ(Boxes.size(), 1u);
  const UInt64 answered = Boxes[0].Ticks;
  RunUntil([&] { return !Dialog->Visible(); });
  EXPECT_EQ(GetTickCount64() - answered, 300u);
}

}  // namespace
