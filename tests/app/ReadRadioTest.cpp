#include "app/ReadRadio.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/AllClass.h"
#include "app/MeMode.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/OwnedObject.h"
#include "serial/AdExcept.h"
#include "serial/AdPort.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxProgressBar.h"
#include "tests/app/ProgramTexts.h"
#include "tests/app/RadioDialogFixture.h"

namespace {


// A radio memory: a pattern, an identity naming N42A with the VHF band
// 150-174 MHz (code 0xF0), and one setting out of its range.
std::vector<Byte> RadioMemory() {
  std::vector<Byte> memory(ImageSize - RadioOffset);
  for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<Byte>(i * 7 + 3);
  const Byte identity[] = {'P', 'N', '4', '2', 'A', 0xF0, 0, 0};
  std::copy(std::begin(identity), std::end(identity), memory.begin() + IdentityAddress);
  return memory;
}

// The image a read of that memory gives: the 432 bytes, then the clamp table.
TMemoryImage ExpectedImage(const TMemoryImage& before, const std::vector<Byte>& memory) {
  TMemoryImage image = before;
  std::copy(memory.begin(), memory.begin() + TfReadRadio::ReadBytes, image.begin() + ReadFirstIndex);
  for (const TSettingClamp& clamp : SettingClamps())
    if (image[ImageIndex(clamp.Address)] > clamp.Maximum) image[ImageIndex(clamp.Address)] = clamp.Default;
  return image;
}

class ReadRadioTest : public RadioDialogFixture<TfReadRadio> {
 protected:
  void BeforeStart() override { UseFakeClock(1000, EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 2, 0)); }
  void SetUp() override {
    RadioDialogFixture::SetUp();
    ALL->LangIndex = 0;
    ALL->PortName = "COM3";
    FreshSession();
    ImageBefore = ALL->MemoryImage;
    ModelBefore = ALL->ModelName;
    BandBefore = ALL->BandText;
    ALL->Dirty = false;
  }
  // A new radio (an N42 with RadioMemory) and a new dialog on its port.
  void FreshSession() {
    Boxes.clear();
    Port = FakeRadioPort();
    Port.Sim.Memory = RadioMemory();
    Port.Sim.ModelCode = "N42A";
    MakeDialog();
  }
  void ExpectImageUnchanged() {
    EXPECT_EQ(ALL->MemoryImage, ImageBefore);
    EXPECT_EQ(ALL->ModelName, ModelBefore);
    EXPECT_EQ(ALL->BandText, BandBefore);
    EXPECT_FALSE(ALL->Dirty);
    EXPECT_FALSE(Dialog->ReadComplete);
  }

  TMemoryImage ImageBefore{};
  std::string ModelBefore, BandBefore;
};

TEST_F(ReadRadioTest, FormFileGivesTheDialog) {
  ExpectCommonFormParts("Read data From radio", 338, 72);
  EXPECT_EQ(Dialog->ReTime->Interval(), 500u);
  EXPECT_FALSE(Dialog->ReTime->Enabled());
  EXPECT_TRUE(Dialog->myPort->OnTriggerTimer);
}

TEST_F(ReadRadioTest, AChosenLanguageTranslatesTheCaptionAndTheButtons) { ExpectChineseTexts("从电台读取数据"); }

TEST_F(ReadRadioTest, ASuccessfulReadSendsEveryByteAndCommitsBeforeTheBox) {
  Show();
  EXPECT_TRUE(Port.Open);
  EXPECT_EQ(Port.ComNumber, 3);
  EXPECT_EQ(Port.Baud, 2400);
  EXPECT_EQ(Dialog->pBar->Properties()->Max(), 46);
  PressOk();
  EXPECT_FALSE(Dialog->btnOk->Enabled());
  EXPECT_TRUE(Dialog->HeadTime->Enabled());
  // Every answer but the last block's acknowledgement: no box yet.
  while (Port.Bursts.size() > 0 && !(Port.Writes.back() == std::vector<Byte>{0x06} && Port.BlocksRead == 54)) Deliver();
  ASSERT_TRUE(Deliver());
  // The session is done and the image is in while the delivery returns.
  EXPECT_TRUE(Dialog->ReadComplete);
  EXPECT_TRUE(ALL->Dirty);
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(ALL->MemoryImage, ExpectedImage(ImageBefore, Port.Sim.Memory));
  EXPECT_EQ(ALL->ModelName, "N42(VHF)");
  EXPECT_EQ(ALL->BandText, "150 - 174MHz");
  EXPECT_EQ(Dialog->pBar->Position(), 46);

  const std::vector<Byte> written = Port.Written();
  std::vector<Byte> expected = {'P', 'R', 'O', 'G', 'R', 'A', 'M', 0x02, 0x06};
  for (int address = 0; address < 0x1B0; address += 8) {
    expected.insert(expected.end(), {'R', static_cast<Byte>(address >> 8), static_cast<Byte>(address), 0x08});
    expected.push_back(0x06);
  }
  expected.push_back('E');
  EXPECT_EQ(written.size(), 280u);
  EXPECT_EQ(written, expected);

  AnswerNextBox(win::IDOK, kReadOk);
  Pump();
  ASSERT_EQ(Boxes.size(), 1u);
  const UInt64 answered = Boxes[0].Ticks;
  RunUntil([&] { return !Dialog->Visible(); });
  EXPECT_EQ(GetTickCount64() - answered, 300u);
  EXPECT_FALSE(Port.Open);
}

TEST_F(ReadRadioTest, ARadioThatStaysSilentIsReportedAfterThreeSeconds) {
  struct Case {
    const char* name;
    bool answerHandshake;  // HeadTime expires in state 2 instead of 1
    Byte handshakeReply;
  } cases[] = {{"no answer", false, 0x06}, {"identity missing", true, 0x06}, {"wrong handshake byte", true, 0x15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshSession();
    Port.Sim.HandshakeReply = c.handshakeReply;
    Port.Sim.Silent = !c.answerHandshake;
    Port.BeforeWrite = [this](const std::vector<Byte>& bytes) {
      if (bytes[0] == 0x02) Port.Sim.Silent = true;
    };
    Show();
    PressOk();
    AnswerNextBox(win::IDOK, kComError);
    RunUntil([&] { return !Boxes.empty(); });
    // HeadTime starts right before the handshake's first byte: 500 ms,
    // then the 2.5 s pause; the identity request restarts it.
    const UInt64 armed = c.answerHandshake && c.handshakeReply == 0x06 ? Port.WriteTicks[WriteIndex(0x02)]
                                                                       : Port.WriteTicks[0];
    EXPECT_GE(Boxes[0].Ticks - armed, 3000u);
    EXPECT_LE(Boxes[0].Ticks - armed, 3020u);
    EXPECT_EQ(Dialog->SessionState, 0);
    const UInt64 answered = Boxes[0].Ticks;
    RunUntil([&] { return !Dialog->Visible(); });
    EXPECT_EQ(GetTickCount64() - answered, 300u);
    EXPECT_EQ(Boxes.size(), 1u);
    ExpectImageUnchanged();
  }
}

TEST_F(ReadRadioTest, SilenceInTheBlockPhaseIsReportedAfterTryTime) {
  Port.Sim.SilentAfterBlocks = 20;
  Show();
  PressOk();
  AnswerNextBox(win::IDOK, kComError);
  RunUntil([&] { return !Boxes.empty(); });
  // The 21st request found no answer.
  EXPECT_EQ(Port.BlocksRead, 20);
  const std::vector<Byte>& last = Port.Writes.back();
  EXPECT_EQ(last, (std::vector<Byte>{'R', 0x00, 0xA0, 0x08}));
  EXPECT_EQ(Boxes[0].Ticks - Port.WriteTicks.back(), 450u);
  EXPECT_EQ(Dialog->pBar->Position(), 20);
  Run();
  EXPECT_FALSE(Dialog->Visible());
  EXPECT_EQ(Boxes.size(), 1u);
  ExpectImageUnchanged();
}

// On a slow line a request spends its wire time in the port; the reply
// timer counts from the moment the request has left, so that time is not
// taken from the radio's time to answer.
TEST_F(ReadRadioTest, AReplyTimerCountsFromTheMomentItsRequestHasLeftThePort) {
  struct Case {
    const char* name;
    int silentAfterBlocks;  // -1: silent from the start
    UInt64 reportedAfter;   // the timer's interval and its pause
  } cases[] = {{"handshake, HeadTime", -1, 500 + LinkSilencePauseMs}, {"block request, TryTime", 20, 450}};
  UInt64 drained = 0;  // the last look at the output, which found it gone
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshSession();
    Port.LineBaud = 300;
    Port.Sim.Silent = c.silentAfterBlocks < 0;
    Port.Sim.SilentAfterBlocks = c.silentAfterBlocks;
    Port.BeforePendingQuery = [&] { drained = GetTickCount64(); };
    Show();
    PressOk();
    AnswerNextBox(win::IDOK, kComError);
    RunUntil([&] { return !Boxes.empty(); });
    EXPECT_GT(drained - Port.WriteTicks.back(), 100u);
    EXPECT_GE(Boxes[0].Ticks - drained, c.reportedAfter);
    EXPECT_LE(Boxes[0].Ticks - drained, c.reportedAfter + 10);
    RunUntil([&] { return !Dialog->Visible(); });
  }
}

TEST_F(ReadRadioTest, AnAnswerWaitingAtThePortWhenItsTimerRunsOutIsTaken) {
  // Every answer, the handshake's and the identity's for HeadTime and the
  // blocks' for TryTime, is found only by the timer's expiry.
  Show();
  PressOk();
  AnswerNextBox(win::IDOK, kReadOk);
  RunHeldUp();
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_TRUE(Dialog->ReadComplete);
  EXPECT_EQ(ALL->MemoryImage, ExpectedImage(ImageBefore, Port.Sim.Memory));
  EXPECT_EQ(Port.Written().size(), 280u);
  EXPECT_TRUE(Port.AtDevice.empty());
}

TEST_F(ReadRadioTest, ALineErrorRestartsOnceAndTheSecondIsReported) {
  Show();
  PressOk();
  // The first line error in the identity exchange: purged, restarted 500 ms
  // later from the handshake, without a message.
  ASSERT_TRUE(Deliver());
  EXPECT_EQ(Dialog->SessionState, 2);
  const int purges = Port.Purges;
  Dialog->myPortTriggerLineError(Dialog->myPort, 0, false);
  EXPECT_EQ(Port.Purges, purges + 2);
  EXPECT_EQ(Dialog->SessionState, 0);
  EXPECT_TRUE(Dialog->ReTime->Enabled());
  EXPECT_FALSE(Dialog->AutoRestartAllowed);
  Port.Bursts.clear();
  const size_t writesBefore = Port.Writes.size();
  // HeadTime still runs from the identity request: it ends silently.
  RunUntil([&] { return Port.Writes.size() > writesBefore; });
  EXPECT_EQ(Port.Writes[writesBefore], std::vector<Byte>{'P'});
  // ReTime's 500 ms, then the start's 450 and 50 ms pauses.
  EXPECT_GE(GetTickCount64() - Port.WriteTicks[writesBefore - 1], 1000u);
  EXPECT_LE(GetTickCount64() - Port.WriteTicks[writesBefore - 1], 1020u);
  EXPECT_FALSE(Dialog->btnOk->Enabled());

  // The second, in the block phase: TryTime reports it 450 ms later.
  RunUntil([&] { return Port.BlocksRead == 5; });
  Dialog->myPortTriggerLineError(Dialog->myPort, 0, false);
  EXPECT_FALSE(Dialog->ReTime->Enabled());
  EXPECT_TRUE(Dialog->TryTime->Enabled());
  Port.Bursts.clear();
  AnswerNextBox(win::IDOK, kComError);
  Run();
  EXPECT_EQ(Boxes.size(), 1u);
  EXPECT_FALSE(Dialog->Visible());
  ExpectImageUnchanged();
}

TEST_F(ReadRadioTest, TheTimerEventArmsTryTimeAndCancelStopsTheSession) {
  Show();
  Dialog->myPortTriggerTimer(Dialog->myPort, 0);
  EXPECT_TRUE(Dialog->TryTime->Enabled());
  Dialog->TryTime->SetEnabled(false);
  PressOk();
  RunUntil([&] { return Port.BlocksRead == 10; });
  Dialog->btnCancel->Click();
  Pump();
  EXPECT_FALSE(Dialog->Visible());
  EXPECT_FALSE(Port.Open);
  ExpectImageUnchanged();
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(ReadRadioTest, TheHandshakeCountsOnlyBytesOfThisExchange) {
  Show();
  PressOk();
  // A 0x06 left at buffer byte 1 by an earlier exchange.
  Dialog->Collected[1] = 0x06;
  Port.Bursts = {{0x00}, {0x06}};
  ASSERT_TRUE(Deliver());
  EXPECT_EQ(Dialog->SessionState, 1);
  EXPECT_EQ(Port.Writes.size(), 7u);
  // Its own second byte does count.
  ASSERT_TRUE(Deliver());
  EXPECT_EQ(Dialog->SessionState, 2);
  EXPECT_EQ(Port.Writes.back(), std::vector<Byte>{0x02});
}

TEST_F(ReadRadioTest, AStrayByteBeforeTheAcknowledgementInOneNoticeIsAccepted) {
  Port.Sim.BeforeHandshakeReply = {0x00};
  Show();
  PressOk();
  AnswerNextBox(win::IDOK, kReadOk);
  Run();
  EXPECT_TRUE(Dialog->ReadComplete);
  EXPECT_EQ(ALL->MemoryImage, ExpectedImage(ImageBefore, Port.Sim.Memory));
}

TEST_F(ReadRadioTest, AReplyThatIsNotTheAwaitedOneWholeEndsTheReadAtOnce) {
  using Bursts = std::deque<std::vector<Byte>>;
  const std::vector<Byte> request10 = {'R', 0x00, 0x50, 0x08};
  struct Case {
    const char* name;
    std::vector<Byte> request;                                  // the request the reply answers
    std::function<Bursts(const std::vector<Byte>&)> onTheLine;  // what the line makes of the reply
  } cases[] = {
      {"a 0x00 before the reply, its first 12 bytes in one notice", request10,
       [](const std::vector<Byte>& r) {
         std::vector<Byte> first = {0x00};
         first.insert(first.end(), r.begin(), r.end() - 1);
         return Bursts{first, {r.back()}};
       }},
      {"a 0x00 after the reply, in its notice", request10,
       [](std::vector<Byte> r) {
         r.push_back(0x00);
         return Bursts{r};
       }},
      {"the reply of block 0x058", request10,
       [](std::vector<Byte> r) {
         r[2] = 0x58;
         return Bursts{r};
       }},
      {"the reply headed 'R'", request10,
       [](std::vector<Byte> r) {
         r[0] = 'R';
         return Bursts{r};
       }},
      {"a 0x00 after the identity, in its notice", {0x02},
       [](std::vector<Byte> r) {
         r.push_back(0x00);
         return Bursts{r};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshSession();
    Show();
    PressOk();
    RunUntil([&] { return !Port.Writes.empty() && Port.Writes.back() == c.request; });
    Port.Bursts = c.onTheLine(Port.Bursts.front());
    const UInt64 asked = GetTickCount64();
    const size_t writes = Port.Writes.size();
    AnswerNextBox(win::IDOK, kComError);
    RunUntil([&] { return !Boxes.empty(); });
    // At once, not after the reply timer; nothing more is asked.
    EXPECT_EQ(Boxes[0].Ticks, asked);
    EXPECT_EQ(Port.Writes.size(), writes);
    EXPECT_EQ(Dialog->SessionState, 0);
    RunUntil([&] { return !Dialog->Visible(); });
    EXPECT_EQ(Boxes.size(), 1u);
    ExpectImageUnchanged();
  }
}

TEST_F(ReadRadioTest, ANoticeAnnouncingMoreThanArrivedInventsNoByte) {
  Show();
  PressOk();
  ASSERT_TRUE(Deliver());  // the handshake's 0x06
  // The identity arrives in two pieces; the first notice announces all 16.
  std::vector<Byte> identity = Port.Bursts.front();
  Port.Bursts.front().resize(10);
  Port.Bursts.push_back(std::vector<Byte>(identity.begin() + 10, identity.end()));
  ASSERT_TRUE(Deliver(16));
  EXPECT_EQ(Dialog->CollectedCount, 10);
  EXPECT_EQ(Dialog->SessionState, 2);
  ASSERT_TRUE(Deliver());
  EXPECT_EQ(Dialog->SessionState, 3);
  EXPECT_EQ(Dialog->ModelCode, "N42A");
  AnswerNextBox(win::IDOK, kReadOk);
  Run();
  EXPECT_TRUE(Dialog->ReadComplete);
}

TEST_F(ReadRadioTest, ARefusedIdentityIsAnsweredOnce) {
  Port.Sim.ModelCode = "ZZ99";
  Show();
  PressOk();
  ASSERT_TRUE(Deliver());
  Port.Bursts.push_back({0x06});
  Port.Bursts.push_back(std::vector<Byte>(16, 0x49));
  AnswerNextBox(win::IDOK, kModError);
  Run();
  ASSERT_EQ(Boxes.size(), 1u);
  const std::vector<Byte> written = Port.Written();
  const std::vector<Byte> afterIdentity(written.begin() + 8, written.end());
  EXPECT_EQ(afterIdentity, std::vector<Byte>{'E'});
  // Open, with OK disabled, until Cancel.
  Clock().Advance(5000);
  Pump();
  EXPECT_TRUE(Dialog->Visible());
  EXPECT_FALSE(Dialog->btnOk->Enabled());
  Dialog->btnCancel->Click();
  Pump();
  EXPECT_FALSE(Dialog->Visible());
  ExpectImageUnchanged();
}

TEST_F(ReadRadioTest, AFailingPortEndsTheSessionWithOneMessage) {
  struct Case {
    const char* name;
    bool inPendingQuery;  // else in the write
    bool lostDevice;      // EInOutError, else EAPDException
  } cases[] = {{"write, device lost", false, true},
               {"write, port error", false, false},
               {"drain wait, device lost", true, true},
               {"drain wait, port error", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshSession();
    Show();
    PressOk();
    bool failing = false;
    auto fail = [&] {
      if (!failing) return;
      if (c.lostDevice) throw EInOutError(31, "General failure");
      throw EAPDException(ecPutBlockFail);
    };
    Port.BeforeWrite = [&](const std::vector<Byte>&) { fail(); };
    Port.BeforePendingQuery = fail;
    RunUntil([&] { return Port.BlocksRead == 12; });
    failing = true;
    AnswerNextBox(win::IDOK, kComError);
    EXPECT_NO_THROW(Run());
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_FALSE(Dialog->Visible());
    EXPECT_EQ(Dialog->SessionState, 0);
    ExpectImageUnchanged();
  }
}

TEST_F(ReadRadioTest, APortFailingInALineErrorEndsTheSessionAndInARestartSaysPortError) {
  Show();
  PressOk();
  ASSERT_TRUE(Deliver());
  // The line-error handler's purge fails: "ComError" and the close.
  Port.BeforePurge = [] { throw EInOutError(31, "General failure"); };
  AnswerNextBox(win::IDOK, kComError);
  EXPECT_NO_THROW(Dialog->myPortTriggerLineError(Dialog->myPort, 0, false));
  Run();
  EXPECT_EQ(Boxes.size(), 1u);
  EXPECT_FALSE(Dialog->Visible());

  // The automatic restart's handshake fails: starting a session keeps
  // "PortError", and the dialog stays for Cancel.
  FreshSession();
  Show();
  PressOk();
  ASSERT_TRUE(Deliver());
  Dialog->myPortTriggerLineError(Dialog->myPort, 0, false);
  Port.BeforeWrite = [](const std::vector<Byte>&) { throw EAPDException(ecPutBlockFail); };
  AnswerNextBox(win::IDOK, kPortError + "\n" + ErrorMessageText(ecPutBlockFail));
  RunUntil([&] { return !Boxes.empty(); });
  Run();
  EXPECT_TRUE(Dialog->Visible());
  ExpectImageUnchanged();
}

TEST_F(ReadRadioTest, TheReplyTimerRunsDuringTheDrainWait) {
  Port.PendingQueriesPerWrite = 3;
  std::vector<std::string> seen;
  Port.BeforePendingQuery = [&] {
    const Byte last = Port.Writes.back()[0];
    if (last == 0x02) seen.push_back(Dialog->HeadTime->Enabled() ? "head" : "head off");
    if (last == 0x06 || last == 'R') seen.push_back(Dialog->TryTime->Enabled() ? "try" : "try off");
  };
  Show();
  PressOk();
  AnswerNextBox(win::IDOK, kReadOk);
  Run();
  EXPECT_TRUE(Dialog->ReadComplete);
  EXPECT_FALSE(seen.empty());
  for (const std::string& s : seen) EXPECT_TRUE(s == "head" || s == "try") << s;
}

// After each request and acknowledgement the next step comes as soon as
// the bytes have left the port (their wire time rounded up to a
// millisecond), not at the next step of a coarse poll: the radio's answers
// arrive at once here, so the gap between two writes is the drain wait.
TEST_F(ReadRadioTest, EachDrainWaitEndsWhenTheBytesHaveLeftThePort) {
  ASSERT_EQ(ALL->LinkBaud, 2400);
  Port.LineBaud = 2400;
  Show();
  PressOk();
  AnswerNextBox(win::IDOK, kReadOk);
  Run();
  ASSERT_TRUE(Dialog->ReadComplete);
  const size_t identity = WriteIndex(0x02);
  ASSERT_EQ(Port.Writes.size(), identity + 1 + 55 + 54 + 1);  // acks, requests, 'E'
  // From the first acknowledgement on: the radio here answers the
  // handshake at once, while its bytes are still on the line.
  for (size_t i = identity + 1; i + 1 < Port.Writes.size(); ++i) {
    const UInt64 wireUs = Port.Writes[i].size() * 11000000ull / 2400;
    const UInt64 gapUs = (Port.WriteTicks[i + 1] - Port.WriteTicks[i]) * 1000;
    EXPECT_GE(gapUs, wireUs) << "write " << i;
    EXPECT_LT(gapUs, wireUs + 1000) << "write " << i;
  }
}

TEST_F(ReadRadioTest, AnOutputThatNeverDrainsIsStillReportedByItsTimer) {
  Port.PendingQueriesPerWrite = 1000;
  AnswerNextBox(win::IDOK, kComError);
  Show();
  PressOk();
  Run();
  // The handshake's drain wait gave up after about a second; HeadTime,
  // overdue by then, reports at once, after its pause.
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Port.Writes.back(), std::vector<Byte>{'M'});
  EXPECT_EQ(Boxes[0].Ticks - Port.WriteTicks.back(), LinkReadDrainLimitMs + LinkSilencePauseMs);
  EXPECT_FALSE(Dialog->Visible());
  ExpectImageUnchanged();
}

TEST_F(ReadRadioTest, APortThatDoesNotOpenSaysWhyAndCloses) {
  Port.BeforeOpen = [] { throw EAlreadyOpen("Cannot open COM3 (/dev/ttyUSB0): held by another program"); };
  AnswerNextBox(win::IDOK, kPortError + "\nCannot open COM3 (/dev/ttyUSB0): held by another program");
  Show();
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Caption, "Confirmation");
  const UInt64 answered = Boxes[0].Ticks;
  RunUntil([&] { return !Dialog->Visible(); });
  EXPECT_EQ(GetTickCount64() - answered, 300u);
}

}  // namespace
