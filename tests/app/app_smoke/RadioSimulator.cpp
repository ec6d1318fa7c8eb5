// Serves one simulated radio on a pseudo-terminal, for the program run as a
// person runs it. Prints the slave's path on its first line, then answers
// until SIGTERM or SIGINT ends it (status 0). The memory file is read at the
// start when it exists (448 bytes, radio 0x000-0x1BF; a shorter file is
// filled up with 0xFF, a missing one gives the simulated radio's pattern);
// the model code and the band code are then written into the identity block
// at radio 0x170, which a read takes along. The memory and the transcript
// (one line per byte: microseconds on the monotonic clock, "pc", "radio" or
// "hangup", the byte in hexadecimal) are written at the start, as soon as a
// session ends, while bytes come at most every 100 ms and within that time
// of the last one (so a reader follows a session as it runs), and at the
// end. Each file is replaced whole, so a reader never sees half of one.
//
// Usage: radio_simulator MODEL BANDCODE MEMORYFILE PACINGBAUD FAULT[:BLOCK] TRANSCRIPTFILE
//   MODEL       four characters: the identity's model code ("N41A")
//   BANDCODE    the band code stored at radio 0x175 (0xF4, or decimal)
//   PACINGBAUD  0 for none, else the rate both directions are paced at
//   FAULT       none, silence, wrong-model, silence-after-read, hang-up-after-read,
//               silence-after-write, hang-up-after-write, nak-to-write or
//               stray-before-read; BLOCK is the block count for the faults of the
//               block phase, and for stray-before-read the read request whose
//               reply a 0x00 precedes by 40 ms (once, in the first session
//               that gets that far)
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/SimulatedRadio.h"

namespace {

volatile sig_atomic_t stopping = 0;
void Stop(int) { stopping = 1; }

constexpr int kIdentityAddress = 0x170;
constexpr int kModelCodeAddress = 0x171;
constexpr int kBandCodeAddress = 0x175;
constexpr uint8_t kIdentityMarker = 'P';
// While bytes come, the files are replaced at most this often.
constexpr std::chrono::milliseconds kSaveInterval{100};

bool ReplaceFile(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

std::string TranscriptText(const std::vector<SimulatedRadio::Event>& events) {
  std::string lines;
  for (const SimulatedRadio::Event& e : events) {
    const long long us =
        std::chrono::duration_cast<std::chrono::microseconds>(e.Time.time_since_epoch()).count();
    const char* kind = e.What == SimulatedRadio::Event::FromPc      ? "pc"
                       : e.What == SimulatedRadio::Event::FromRadio ? "radio"
                                                                    : "hangup";
    char line[64];
    std::snprintf(line, sizeof line, "%lld %s %02X\n", us, kind, e.Byte);
    lines += line;
  }
  return lines;
}

// The transcript is taken before the memory and written after it: a reader
// who sees a byte in the transcript finds the memory of that moment or later.
void Save(const SimulatedRadio& radio, const std::string& memoryFile, const std::string& transcriptFile) {
  const std::vector<SimulatedRadio::Event> transcript = radio.Transcript();
  const std::vector<uint8_t> memory = radio.Memory();
  if (!ReplaceFile(memoryFile, std::string(memory.begin(), memory.end())))
    std::cerr << "cannot write " << memoryFile << ": " << std::strerror(errno) << "\n";
  if (!ReplaceFile(transcriptFile, TranscriptText(transcript)))
    std::cerr << "cannot write " << transcriptFile << ": " << std::strerror(errno) << "\n";
}

int Usage(const char* program, const std::string& why) {
  std::cerr << why << "\nusage: " << program
            << " MODEL BANDCODE MEMORYFILE PACINGBAUD FAULT[:BLOCK] TRANSCRIPTFILE\n";
  return 2;
}

// A whole number of the text (base 0: 0x.. is hexadecimal), or -1.
long WholeNumber(const std::string& text) {
  if (text.empty()) return -1;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 0);
  return errno == 0 && *end == '\0' && value >= 0 ? value : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) return Usage(argv[0], "six arguments are needed");
  const std::string model = argv[1];
  const long bandCode = WholeNumber(argv[2]);
  const std::string memoryFile = argv[3];
  const long pacing = WholeNumber(argv[4]);
  std::string faultName = argv[5];
  const std::string transcriptFile = argv[6];
  long faultBlock = 0;
  if (const size_t colon = faultName.find(':'); colon != std::string::npos) {
    faultBlock = WholeNumber(faultName.substr(colon + 1));
    faultName.resize(colon);
  }
  const std::map<std::string, SimulatedRadio::Fault> faults = {
      {"none", SimulatedRadio::Fault::None},
      {"silence", SimulatedRadio::Fault::Silence},
      {"wrong-model", SimulatedRadio::Fault::WrongIdentity},
      {"silence-after-read", SimulatedRadio::Fault::SilenceAfterBlock},
      {"hang-up-after-read", SimulatedRadio::Fault::HangUpAfterBlock},
      {"silence-after-write", SimulatedRadio::Fault::SilenceAfterWrite},
      {"hang-up-after-write", SimulatedRadio::Fault::HangUpAfterWrite},
      {"nak-to-write", SimulatedRadio::Fault::NakToWrite},
      {"stray-before-read", SimulatedRadio::Fault::None},
  };
  if (model.size() != 4) return Usage(argv[0], "the model code has four characters: " + model);
  if (bandCode < 0 || bandCode > 0xFF) return Usage(argv[0], std::string("not a band code: ") + argv[2]);
  if (pacing < 0 || pacing > 1000000) return Usage(argv[0], std::string("not a baud rate: ") + argv[4]);
  if (!faults.count(faultName) || faultBlock < 0) return Usage(argv[0], std::string("not a fault: ") + argv[5]);

  std::vector<uint8_t> memory = SimulatedRadio::Pattern(SimulatedRadio::MemorySize);
  if (std::ifstream in(memoryFile, std::ios::binary); in) {
    memory.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    memory.resize(SimulatedRadio::MemorySize, 0xFF);
  }
  memory[kIdentityAddress] = kIdentityMarker;
  for (int i = 0; i < 4; ++i) memory[kModelCodeAddress + i] = static_cast<uint8_t>(model[i]);
  memory[kBandCodeAddress] = static_cast<uint8_t>(bandCode);

  // The COM number only names the variable the radio publishes itself under
  // inside this process; the caller passes the printed path on.
  SimulatedRadio radio(99, model);
  radio.SetMemory(memory);
  radio.SetPacing(static_cast<int>(pacing));
  radio.SetFault(faults.at(faultName), static_cast<int>(faultBlock));
  if (faultName == "stray-before-read")
    radio.AddLineFault(
        {RadioProtocol::AnswerToRead(static_cast<int>(faultBlock)), SimulatedRadio::LineFault::StrayBefore, 0x00, 40});
  signal(SIGTERM, Stop);
  signal(SIGINT, Stop);
  signal(SIGPIPE, SIG_IGN);
  radio.Start();
  Save(radio, memoryFile, transcriptFile);
  std::cout << radio.SlavePath() << std::endl;

  using std::chrono::steady_clock;
  size_t saved = radio.Transcript().size();
  size_t seen = saved;
  steady_clock::time_point savedAt = steady_clock::now();
  bool ended = false;
  while (!stopping) {
    // Woken by the line's next byte; the time-out lets a stop request and
    // the last bytes of a burst be seen.
    seen = radio.WaitForEvents(seen, kSaveInterval);
    const bool nowEnded = radio.SessionEnded();
    const steady_clock::time_point now = steady_clock::now();
    if (seen != saved && ((nowEnded && !ended) || now - savedAt >= kSaveInterval)) {
      Save(radio, memoryFile, transcriptFile);
      saved = seen;
      savedAt = now;
    }
    ended = nowEnded;
  }
  Save(radio, memoryFile, transcriptFile);
  return 0;
}
