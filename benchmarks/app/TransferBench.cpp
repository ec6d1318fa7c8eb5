// A read and a write of a radio on a line as slow as the wire: the simulated
// radio on a pseudo-terminal charges every byte of either direction its 11
// bits at 2400 baud, one byte on the line at a time, and the PC's port
// counts a byte as not yet sent until the radio has taken it, as a UART's
// output queue does. Each transfer is timed from the click on the dialog's
// OK to the completion box, on the headless backend, in a child process
// that starts the program (so the start-up benchmark's children still start
// from nothing). Printed as measured / bound / ratio, the bound being the wire
// time plus the pauses the transfer makes by design (450 + 50 + 6 x 2 + 5
// ms): read 1000 bytes, 5.10 s; write 704 bytes, 3.74 s. Goal: a ratio of
// at most 1.05 both ways on a quiet machine. answer_ms is the mean time the
// line waited for the program's answer to the radio's last byte.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "app/AllClass.h"
#include "app/MainFrm.h"
#include "app/ProgramStart.h"
#include "app/ReadRadio.h"
#include "app/WriteRadio.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/UnitsStartup.h"
#include "platform/win/Input.h"
#include "suite/editors/cxButtons.h"
#include "benchmarks/app/MeasuredInChild.h"
#include "tests/support/ControlMiddle.h"
#include "tests/support/SimulatedRadio.h"

namespace {

constexpr size_t Runs = 3;
constexpr int ReadTag = 20;
constexpr int WriteTag = 21;
constexpr double ReadBound = 5.10;
constexpr double WriteBound = 3.74;

struct TTransferTimes {
  std::array<double, Runs> Read{};
  std::array<double, Runs> Write{};
  // Where a transfer's time over the bound goes: the mean time the line
  // waited for the PC's answer after the radio's last byte (ms).
  std::array<double, Runs> ReadAnswerMs{};
  std::array<double, Runs> WriteAnswerMs{};
};

using Clock = std::chrono::steady_clock;

// The mean time, in ms, from the end of a radio's byte on the line to the
// end of the PC's byte that answers it, less that byte's own 11 bits, over
// the transcript's events from First on. Gaps of 40 ms and more are the
// pauses the transfer makes by design, not answers.
double MeanAnswerMs(const std::vector<SimulatedRadio::Event>& Events, size_t First) {
  constexpr double ByteSeconds = 11.0 / 2400;
  double sum = 0;
  size_t count = 0;
  for (size_t k = std::max<size_t>(First, 1); k < Events.size(); ++k) {
    if (Events[k].What != SimulatedRadio::Event::FromPc || Events[k - 1].What != SimulatedRadio::Event::FromRadio)
      continue;
    const double gap = std::chrono::duration<double>(Events[k].Time - Events[k - 1].Time).count() - ByteSeconds;
    if (gap >= 0.040) continue;
    sum += std::max(gap, 0.0);
    ++count;
  }
  return count ? 1000 * sum / static_cast<double>(count) : 0;
}

// Acts as the person at the dialog from inside its modal loop: clicks OK
// once the dialog is up, and after the completion box closes a write
// dialog, which stays open after a success, with Cancel.
class TPerson : public TObject {
 public:
  explicit TPerson(bool Write) : write_(Write) {
    timer_.SetInterval(5);
    timer_.SetOnTimer(TNotifyEvent(this, &TPerson::Tick));
  }
  Clock::time_point Pressed;
  Clock::time_point Completed;
  bool Done = false;

 private:
  TForm* Dialog() const { return write_ ? static_cast<TForm*>(fWriteRadio) : static_cast<TForm*>(fReadRadio); }
  TcxButton* Button(bool Ok) const {
    if (write_) return Ok ? fWriteRadio->btnOk : fWriteRadio->btnCancel;
    return Ok ? fReadRadio->btnOk : fReadRadio->btnCancel;
  }
  void Tick(TObject*) {
    if (!Dialog() || !Dialog()->Visible()) return;
    if (!pressed_) {
      pressed_ = true;
      Pressed = Clock::now();
      win::InjectClick(Middle(Button(true)));
    } else if (Done && write_ && !cancelled_) {
      cancelled_ = true;
      win::InjectClick(Middle(Button(false)));
    }
  }
  bool write_;
  bool pressed_ = false;
  bool cancelled_ = false;
  TTimer timer_{nullptr};
};

// One transfer through the main window's dispatcher; the seconds from the
// press of OK to the completion box, or a negative number when any other
// box came.
double Transfer(bool Write) {
  TPerson person(Write);
  const std::string expected = Write ? "Writing Completed." : "Reading Completed.";
  bool failed = false;
  TMessageBoxHook previous = SetMessageBoxHook([&](const std::string& Text, const std::string&, win::UINT) {
    if (person.Done) return win::IDOK;
    person.Completed = Clock::now();
    person.Done = true;
    failed = Text != expected;
    return win::IDOK;
  });
  fMainFrm->RunTaggedCommand(Write ? WriteTag : ReadTag);
  SetMessageBoxHook(previous);
  if (failed || !person.Done) return -1;
  return std::chrono::duration<double>(person.Completed - person.Pressed).count();
}

bool MeasureTheTransfers(TTransferTimes& times) {
  InitializeUnits();
  StartProgram();
  ALL->LangIndex = 0;
  fMainFrm->Show();
  Application->ProcessMessages();
  ALL->PortName = "COM1";
  // A radio of the current model and band holding the current image.
  SimulatedRadio radio(1, ALL->ModelCode);
  radio.SetMemory(std::vector<uint8_t>(ALL->MemoryImage.begin() + ImageIndex(0), ALL->MemoryImage.end()));
  radio.SetPacing(2400);
  radio.Start();
  for (size_t i = 0; i < Runs; ++i) {
    size_t first = radio.Transcript().size();
    times.Read[i] = Transfer(false);
    times.ReadAnswerMs[i] = MeanAnswerMs(radio.Transcript(), first);
    first = radio.Transcript().size();
    times.Write[i] = Transfer(true);
    times.WriteAnswerMs[i] = MeanAnswerMs(radio.Transcript(), first);
    if (times.Read[i] < 0 || times.Write[i] < 0) return false;
  }
  return true;
}

const TTransferTimes& Measured() {
  static const TTransferTimes times = MeasuredInChild(&MeasureTheTransfers);
  return times;
}

void Report(benchmark::State& state, const std::array<double, Runs>& Seconds, double Bound,
            const std::array<double, Runs>& AnswerMs) {
  size_t i = 0;
  double sum = 0, answer = 0;
  for (auto _ : state) {
    state.SetIterationTime(Seconds[i % Runs]);
    answer += AnswerMs[i % Runs];
    sum += Seconds[i++ % Runs];
  }
  state.counters["bound_s"] = Bound;
  state.counters["ratio"] = sum / static_cast<double>(i) / Bound;
  state.counters["answer_ms"] = answer / static_cast<double>(i);
}

void BM_ReadARadioAt2400Baud(benchmark::State& state) {
  Report(state, Measured().Read, ReadBound, Measured().ReadAnswerMs);
}
BENCHMARK(BM_ReadARadioAt2400Baud)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(static_cast<benchmark::IterationCount>(Runs));

void BM_WriteARadioAt2400Baud(benchmark::State& state) {
  Report(state, Measured().Write, WriteBound, Measured().WriteAnswerMs);
}
BENCHMARK(BM_WriteARadioAt2400Baud)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(static_cast<benchmark::IterationCount>(Runs));

}  // namespace
