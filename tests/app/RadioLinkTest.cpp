// Reads and writes over a disturbed line, at random: the simulated radio of
// the tests' support answers through the fake port on the fake clock, and
// each transfer gets up to three line faults at random answers (a stray byte
// before or after, a duplicate, a split at every byte, a delay just inside or
// just past its reply timer, a pause of seconds, a hang-up), on a paced or an
// unpaced line, sometimes with the program held up so that only a timer
// finds an answer. Every transfer ends with one box, and never with a
// success whose data are wrong: a read gives the radio's memory byte for
// byte or leaves the image as it was; a write leaves the radio holding the
// image, or (after the link error) the image's first blocks and its old
// bytes after them. A failure prints the seed and the transfers so far
// (tests/support/RandomRun.h); VXN_RANDOM_SEEDS makes a longer run.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/AllClass.h"
#include "app/MeMode.h"
#include "app/ReadRadio.h"
#include "app/WriteRadio.h"
#include "tests/app/ProgramTexts.h"
#include "tests/app/RadioDialogFixture.h"
#include "tests/support/RandomRun.h"
#include "tests/support/SimulatedRadio.h"

namespace {

using random_run::ForEachSeed;
using random_run::TStepLog;
using Line = RadioProtocol::LineFault;

constexpr unsigned kTransfersPerSeed = 6;
constexpr Integer kLinkBaud = 2400;

std::vector<Byte> RandomBytes(std::mt19937& Rng, size_t Count) {
  std::vector<Byte> bytes(Count);
  for (Byte& b : bytes) b = static_cast<Byte>(Rng());
  return bytes;
}

template <typename TDialog>
class LineFaultRun : public RadioDialogFixture<TDialog> {
 protected:
  using Fixture = RadioDialogFixture<TDialog>;
  static constexpr bool Reading = std::is_same_v<TDialog, TfReadRadio>;

  void BeforeStart() override { this->UseFakeClock(1000, EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 2, 0)); }
  void SetUp() override {
    Fixture::SetUp();
    ALL->LangIndex = 0;
    ALL->PortName = "COM3";
    SelectModel("N42A", 0xF0, true);  // N42, 150-174 MHz
  }

  // One transfer of a seed's run: a new radio with its faults on a new port,
  // the dialog shown and OK pressed, the session run to its end; the check
  // of what it left, "" when all is well.
  std::string Transfer(std::mt19937& Rng, TStepLog& Log, const std::vector<Byte>& OldMemory) {
    RadioProtocol radio(ALL->ModelCode);
    radio.SetMemory(OldMemory);
    this->Boxes.clear();
    this->Port = FakeRadioPort();
    this->Port.Simulated = &radio;
    const bool paced = Rng() % 2 == 0;
    this->Port.LineBaud = paced ? kLinkBaud : 0;
    const unsigned heldOneIn = std::vector<unsigned>{0, 0, 3, 12}[Rng() % 4];
    std::string what = std::string(Reading ? "read" : "write") + (paced ? ", paced" : ", unpaced") +
                       (heldOneIn ? ", program held up for 1 answer in " + std::to_string(heldOneIn) : "");
    faultNearStart_ = false;
    for (unsigned n = Rng() % 4; n > 0; --n) {
      const RadioProtocol::LineFaultAt fault = RandomFault(Rng, paced);
      faultNearStart_ = faultNearStart_ || fault.Answer <= 1;
      radio.AddLineFault(fault);
      what += "; " + Describe(fault);
    }
    Log.Steps.push_back(what);

    const TMemoryImage imageBefore = ALL->MemoryImage;
    ALL->Dirty = false;
    this->MakeDialog();
    this->AnswerNextBox(win::IDOK);
    this->Show();
    this->PressOk();
    if (!RunToTheEnd(Rng, heldOneIn)) return "the transfer did not end";
    if (this->Boxes.size() != 1) return std::to_string(this->Boxes.size()) + " boxes, wanted one";
    const std::string said = this->Boxes[0].Text;
    Log.Steps.back() += " -> " + said;
    if (this->Dialog->Visible()) this->Dialog->btnCancel->Click();
    this->Pump();
    const std::string refused = said == kModError && !faultNearStart_
                                    ? "\"Model Type Wrong.\" without a fault at the handshake or the identity"
                                    : "";
    if (!refused.empty()) return refused;
    if constexpr (Reading)
      return ReadLeftWhatItShould(said, imageBefore, radio);
    else
      return WriteLeftWhatItShould(said, imageBefore, OldMemory, radio);
  }

 private:
  // Delivers the radio's answers as they come due and lets the clock run
  // while a timer of the dialog runs or an answer is still to come, until
  // the session has shown its box and nothing is left to happen; false when
  // that took more than ten minutes of the program's clock.
  bool RunToTheEnd(std::mt19937& Rng, unsigned HeldOneIn) {
    FakeRadioPort& port = this->Port;
    const UInt64 limit = GetTickCount64() + 600000;
    while (GetTickCount64() < limit) {
      this->Pump();
      // What comes due while a notice is handled arrives as the next notice,
      // before the program turns to its posted work and its paint.
      bool delivered = false;
      for (;;) {
        port.ArriveDue(HeldOneIn > 0 && Rng() % HeldOneIn == 0);
        if (!this->Deliver()) break;
        delivered = true;
      }
      if (delivered) continue;
      const bool timers = this->TimersRunning();
      if (!timers && port.Scheduled.empty()) return !this->Boxes.empty() || !this->Dialog->Visible();
      UInt64 step = timers ? 10 : 1000000;
      if (!port.Scheduled.empty()) step = std::clamp<UInt64>(port.Scheduled.front().Due - GetTickCount64(), 1, step);
      this->Clock().Advance(step);
    }
    return false;
  }

  // Up to three line faults of a transfer, at answers of its session.
  RadioProtocol::LineFaultAt RandomFault(std::mt19937& Rng, bool Paced) const {
    const int last = Reading ? RadioProtocol::AckAfterRead(TfReadRadio::ReadBlocks - 1)
                             : RadioProtocol::AckOfWrite(TfWriteRadio::WriteBlocks - 1);
    RadioProtocol::LineFaultAt fault;
    fault.Answer = static_cast<int>(Rng() % (last + 1));
    const Line kinds[] = {Line::StrayBefore,  Line::StrayAfter,   Line::Duplicated, Line::SplitEveryByte,
                          Line::Delayed,      Line::PausedInside, Line::Delayed,    Line::HangUp};
    fault.Kind = kinds[Rng() % std::size(kinds)];
    const Byte strays[] = {0x00, 0x06, LinkReadReplyCommand, 0xFF, static_cast<Byte>(Rng())};
    fault.Byte = strays[Rng() % std::size(strays)];
    // The reply timer's edge, as the answer's last byte meets it: 500 ms
    // for the handshake and the identity, 450 ms after that.
    const int length = fault.Answer == 1 ? IdentityReplyLength
                       : Reading && fault.Answer >= 3 && fault.Answer % 2 == 1 ? ReadReplyLength
                                                                              : 1;
    const int edge = (fault.Answer <= 1 ? 500 : 450) - (Paced ? length * LinkBitsPerByte * 1000 / kLinkBaud : 0);
    const int near[] = {0, static_cast<int>(1 + Rng() % 40), edge - 5, edge + 5};
    const int far[] = {static_cast<int>(1 + Rng() % 100), edge - 5, edge + 5, static_cast<int>(2000 + Rng() % 28000)};
    switch (fault.Kind) {
      case Line::StrayBefore:
      case Line::StrayAfter:
      case Line::Duplicated: fault.Ms = near[Rng() % std::size(near)]; break;
      case Line::SplitEveryByte: fault.Ms = static_cast<int>(Rng() % 12); break;
      case Line::Delayed:
      case Line::PausedInside: fault.Ms = far[Rng() % std::size(far)]; break;
      case Line::HangUp: fault.Ms = 0; break;
    }
    return fault;
  }

  static std::string Describe(const RadioProtocol::LineFaultAt& Fault) {
    static const char* const names[] = {"stray byte before", "stray byte after", "duplicated", "split at every byte",
                                        "delayed",           "paused inside",    "hang-up instead of"};
    std::string text = std::string(names[static_cast<int>(Fault.Kind)]) + " answer " + std::to_string(Fault.Answer);
    if (Fault.Kind == Line::StrayBefore || Fault.Kind == Line::StrayAfter)
      text += " (byte " + std::to_string(Fault.Byte) + ")";
    if (Fault.Kind != Line::HangUp) text += ", " + std::to_string(Fault.Ms) + " ms";
    return text;
  }

  // A read: the radio's memory, clamped, in the image, or the image as it was.
  std::string ReadLeftWhatItShould(const std::string& Said, const TMemoryImage& Before,
                                   const RadioProtocol& Radio) const {
    if (Said == kReadOk) {
      TMemoryImage expected = Before;
      std::copy(Radio.Memory().begin(), Radio.Memory().begin() + TfReadRadio::ReadBytes,
                expected.begin() + ReadFirstIndex);
      for (const TSettingClamp& clamp : SettingClamps())
        if (expected[ImageIndex(clamp.Address)] > clamp.Maximum) expected[ImageIndex(clamp.Address)] = clamp.Default;
      if (!this->Dialog->ReadComplete || !ALL->Dirty) return "\"Reading Completed.\" on a read not complete";
      if (ALL->MemoryImage != expected) return "\"Reading Completed.\" with an image that is not the radio's memory";
      return "";
    }
    if (Said != kComError && Said != kModError) return "the box \"" + Said + "\"";
    if (ALL->MemoryImage != Before || ALL->Dirty || this->Dialog->ReadComplete)
      return "the image changed under \"" + Said + "\"";
    return "";
  }

  // A write: the radio holds the image's 52 blocks; after the link error
  // its first blocks and the old bytes after them; after "Model Type Wrong."
  // its old memory. The image is as it was but for the identity and the
  // write time stamped into it.
  std::string WriteLeftWhatItShould(const std::string& Said, const TMemoryImage& Before,
                                    const std::vector<Byte>& Old, const RadioProtocol& Radio) const {
    for (int address = 0; address < ImageSize - RadioOffset; ++address) {
      const bool stamped = (address >= IdentityAddress && address < IdentityAddress + 8) ||
                           (address >= WriteTimeAddress && address < WriteTimeAddress + 7);
      if (!stamped && ALL->AtRadio(address) != Before[ImageIndex(address)]) return "the write changed the image";
    }
    if (ALL->Dirty) return "the write made the image dirty";
    const std::vector<Byte>& memory = Radio.Memory();
    auto blockIsImage = [&](int block) {
      return std::equal(memory.begin() + 8 * block, memory.begin() + 8 * block + 8, &ALL->AtRadio(8 * block));
    };
    auto blockIsOld = [&](int block) {
      return std::equal(memory.begin() + 8 * block, memory.begin() + 8 * block + 8, Old.begin() + 8 * block);
    };
    int written = 0;
    while (written < TfWriteRadio::WriteBlocks && blockIsImage(written)) ++written;
    if (Said == kWriteOk)
      return written == TfWriteRadio::WriteBlocks
                 ? ""
                 : "\"Writing Completed.\" with block " + std::to_string(written) + " not in the radio";
    if (Said != kComError && Said != kModError) return "the box \"" + Said + "\"";
    if (Said == kModError) written = 0;
    for (int block = written; block < TfWriteRadio::WriteBlocks; ++block)
      if (!blockIsOld(block))
        return "after \"" + Said + "\" the radio holds the image's first " + std::to_string(written) +
               " blocks, and block " + std::to_string(block) + " is neither the image's nor its old one";
    return "";
  }

  bool faultNearStart_ = false;
};

// A radio memory with an identity of the current model (N42A, 150-174 MHz)
// and random bytes elsewhere.
std::vector<Byte> RadioMemory(std::mt19937& Rng) {
  std::vector<Byte> memory = RandomBytes(Rng, RadioProtocol::MemorySize);
  const Byte identity[] = {'P', 'N', '4', '2', 'A', 0xF0, 0, 0};
  std::copy(std::begin(identity), std::end(identity), memory.begin() + IdentityAddress);
  return memory;
}

class LinkReadRun : public LineFaultRun<TfReadRadio> {
 public:
  std::string Once(std::mt19937& Rng, TStepLog& Log) { return Transfer(Rng, Log, RadioMemory(Rng)); }
};

class LinkWriteRun : public LineFaultRun<TfWriteRadio> {
 public:
  std::string Once(std::mt19937& Rng, TStepLog& Log) {
    for (int i = RadioOffset; i < ImageSize; ++i) ALL->MemoryImage[i] = static_cast<Byte>(Rng());
    return Transfer(Rng, Log, RadioMemory(Rng));
  }
};

template <typename TRun>
void EverySeed(TRun& Run) {
  ForEachSeed(12, [&](unsigned seed) {
    std::mt19937 rng(seed);
    TStepLog log{seed, {}};
    for (unsigned i = 0; i < kTransfersPerSeed; ++i) ASSERT_EQ(Run.Once(rng, log), "") << log.Text();
  });
}

TEST_F(LinkReadRun, EveryReadOverADisturbedLineGivesTheRadiosMemoryOrLeavesTheImage) { EverySeed(*this); }

TEST_F(LinkWriteRun, EveryWriteOverADisturbedLineLeavesTheRadioWholeOrWithTheImagesFirstBlocks) { EverySeed(*this); }

}  // namespace
