// Ini files that grow large or odd: each benchmark reads a file and answers
// from it; the time per iteration is one load with all its answers.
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

}  // namespace
