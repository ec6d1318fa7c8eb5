// Ini files that grow large or odd: each benchmark reads a file and answers
// from it; the time per iteration is one load with all its answers, or one
// write into a file already loaded.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/IniFiles.h"

namespace {

// A file of the given text in the temporary folder, removed at the end.
class BenchFile {
 public:
  BenchFile(const char* name, const std::string& text)
      : path_(std::filesystem::temp_directory_path() /
              (std::string("vxn-bench-") + std::to_string(::getpid()) + "-" + name)) {
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~BenchFile() { std::filesystem::remove(path_); }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// One section of 4,000 keys (32 KB), every key looked up by name.
void BM_IniLookUpEveryKeyOfOneSection(benchmark::State& state) {
  std::string text = "[Texts]\n";
  char line[32];
  for (int i = 0; i < 4000; ++i) {
    std::snprintf(line, sizeof line, "k%04d=1\n", i);
    text += line;
  }
  const BenchFile file("keys.ini", text);
  for (auto _ : state) {
    TMemIniFile ini(file.Path());
    int found = 0;
    for (int i = 0; i < 4000; ++i) {
      std::snprintf(line, sizeof line, "K%04d", i);
      found += ini.ReadString("texts", line, "") == "1";
    }
    if (found != 4000) state.SkipWithError("a key was not found");
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_IniLookUpEveryKeyOfOneSection)->Unit(benchmark::kMillisecond);

// 256 KB of "[S]" lines: erase the section (every copy) and list what is left.
void BM_IniEraseARepeatedSection(benchmark::State& state) {
  std::string text;
  while (text.size() < 256 * 1024) text += "[S]\r\n";
  text += "[Other]\r\nk=v\r\n";
  const BenchFile file("sections.ini", text);
  for (auto _ : state) {
    TMemIniFile ini(file.Path());
    ini.EraseSection("s");
    TStringList sections;
    ini.ReadSections(sections);
    if (sections.Count() != 1 || ini.SectionExists("S") || ini.ReadString("Other", "k", "") != "v")
      state.SkipWithError("the section was not erased");
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_IniEraseARepeatedSection)->Unit(benchmark::kMillisecond);

// A 16 MB file of 34,000 sections: each iteration writes a new key into the
// first section, into the middle one, or into the last. A write costs what it
// changes, so the three take the same time, whatever stands below the
// section.
void BM_IniWriteANewKeyIntoASection(benchmark::State& state) {
  constexpr int kSections = 34000;
  std::string text;
  char line[64];
  for (int s = 0; s < kSections; ++s) {
    std::snprintf(line, sizeof line, "[Section%05d]\r\n", s);
    text += line;
    for (int k = 0; k < 20; ++k) {
      std::snprintf(line, sizeof line, "Key%02d=value of key %02d\r\n", k, k);
      text += line;
    }
  }
  const BenchFile file("large.ini", text);
  TMemIniFile ini(file.Path());
  std::snprintf(line, sizeof line, "Section%05d", static_cast<int>(state.range(0) * (kSections - 1) / 2));
  const std::string section = line;
  int n = 0;
  for (auto _ : state) ini.WriteString(section, "New" + std::to_string(++n), "v");
  if (ini.ReadString(section, "New1", "") != "v") state.SkipWithError("the key was not written");
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_IniWriteANewKeyIntoASection)->ArgName("at")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
