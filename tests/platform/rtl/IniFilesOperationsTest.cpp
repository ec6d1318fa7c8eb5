// Random sequences of ini-file operations against a model written here:
// sections in file order, each with its keys in order, names compared
// without regard to case. A TMemIniFile and a TIniFile (on files of their
// own) take the same writes, reads, deletions and erasures; the memory
// file is written out, read back, copied through its lines and cleared
// now and then, and both must answer as the model after every step. A
// failure prints the seed and the steps (tests/support/RandomRun.h);
// VXN_RANDOM_SEEDS makes a longer run.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/RandomRun.h"
#include "tests/support/TempFolder.h"

using random_run::ForEachSeed;
using random_run::TStepLog;

namespace {

struct TIniModel {
  struct Key {
    std::string Name, Value;
  };
  struct Section {
    std::string Name;
    std::vector<Key> Keys;
  };
  std::vector<Section> Sections;

  Section* Find(const std::string& Name) {
    for (Section& s : Sections)
      if (SameText(s.Name, Name)) return &s;
    return nullptr;
  }
  Key* Find(const std::string& ASection, const std::string& Name) {
    Section* s = Find(ASection);
    if (!s) return nullptr;
    for (Key& k : s->Keys)
      if (SameText(k.Name, Name)) return &k;
    return nullptr;
  }
  // A written value is one line; it reads back without the blanks around it.
  void Write(const std::string& ASection, const std::string& Name, std::string Value) {
    for (char& c : Value)
      if (c == '\r' || c == '\n') c = ' ';
    Value = Trim(Value);
    if (Key* k = Find(ASection, Name)) {
      k->Value = Value;
    } else if (Section* s = Find(ASection)) {
      s->Keys.push_back({Name, Value});
    } else {
      Sections.push_back({ASection, {{Name, Value}}});
    }
  }
  void DeleteKey(const std::string& ASection, const std::string& Name) {
    if (Section* s = Find(ASection))
      std::erase_if(s->Keys, [&](const Key& k) { return SameText(k.Name, Name); });
  }
  void EraseSection(const std::string& Name) {
    std::erase_if(Sections, [&](const Section& s) { return SameText(s.Name, Name); });
  }
};

const char* const kSections[] = {"Main", "main", "MAIN", "Port", "Lang", "two words"};
const char* const kKeys[] = {"Name", "name", "NAME", "Port", "a", "A", "k 1"};
const char* const kValues[] = {"",        "v",          "  padded  ", "a=b",   ";not a comment", "\"quoted\"",
                               "\xE4\xB8\xAD", "two\nlines", "x\r\ny", "[x]", "0x1F",           "12"};
// Lines before the first section belong to none: they stay as they are.
const char* const kPrelude = "; settings\r\norphan=1\r\n";

class TIniRun {
 public:
  TIniRun(unsigned ASeed, const TempFolder& AFolder)
      : rng_(ASeed),
        log_{ASeed, {}},
        memName_(AFolder / ("mem" + std::to_string(ASeed) + ".ini")),
        fileName_(AFolder / ("file" + std::to_string(ASeed) + ".ini")) {
    std::ofstream(memName_, std::ios::binary) << kPrelude;
    std::ofstream(fileName_, std::ios::binary) << kPrelude;
    mem_ = std::make_unique<TMemIniFile>(memName_);
    file_ = std::make_unique<TIniFile>(fileName_);
  }

  void Run(int ASteps) {
    for (int step = 0; step < ASteps && !testing::Test::HasFatalFailure(); ++step) {
      Step();
      if (!testing::Test::HasFatalFailure()) Check();
    }
  }

 private:
  Integer Random(Integer n) { return n > 0 ? static_cast<Integer>(rng_() % static_cast<unsigned>(n)) : 0; }
  template <size_t N>
  const char* Pick(const char* const (&AFrom)[N]) {
    return AFrom[Random(static_cast<Integer>(N))];
  }
  std::vector<TCustomIniFile*> Files() { return {mem_.get(), file_.get()}; }

  static std::vector<std::string> Strings(const std::function<void(TStrings&)>& AFill) {
    TStringList list;
    list.Add("left over");
    AFill(list);
    return list.ToVector();
  }

  // Every answer of the memory file against the model, and those of one
  // section of the other (which reads its file for each answer).
  void Check() {
    std::vector<std::string> sections;
    for (const auto& s : model_.Sections) sections.push_back(s.Name);
    const char* one = Pick(kSections);
    for (TCustomIniFile* f : Files()) {
      const char* which = f == mem_.get() ? "TMemIniFile" : "TIniFile";
      ASSERT_EQ(Strings([f](TStrings& l) { f->ReadSections(l); }), sections) << which << "\n" << log_.Text();
      for (const char* section : kSections) {
        if (f == file_.get() && section != one) continue;
        TIniModel::Section* s = model_.Find(section);
        ASSERT_EQ(f->SectionExists(section), s != nullptr) << which << " " << section << "\n" << log_.Text();
        std::vector<std::string> names, values;
        if (s)
          for (const auto& k : s->Keys) names.push_back(k.Name), values.push_back(k.Name + "=" + k.Value);
        ASSERT_EQ(Strings([&](TStrings& l) { f->ReadSection(section, l); }), names) << which << "\n" << log_.Text();
        ASSERT_EQ(Strings([&](TStrings& l) { f->ReadSectionValues(section, l); }), values)
            << which << "\n" << log_.Text();
        for (const char* key : kKeys) {
          TIniModel::Key* k = model_.Find(section, key);
          ASSERT_EQ(f->ValueExists(section, key), k != nullptr) << which << " " << section << "." << key << "\n"
                                                                 << log_.Text();
          ASSERT_EQ(f->ReadString(section, key, "(none)"), k ? k->Value : "(none)")
              << which << " " << section << "." << key << "\n" << log_.Text();
        }
      }
    }
    // The lines before the first section are kept unless the file is cleared.
    if (!cleared_) {
      TStringList lines;
      mem_->GetStrings(lines);
      ASSERT_GE(lines.Count(), 2) << log_.Text();
      ASSERT_EQ(lines[0] + "|" + lines[1], "; settings|orphan=1") << log_.Text();
    }
  }

  void Step() {
    const std::string section = Pick(kSections), key = Pick(kKeys);
    switch (Random(10)) {
      case 0:
      case 1:
      case 2:
      case 3: {
        const std::string value = Pick(kValues);
        log_.Steps.push_back("WriteString " + section + "." + key + " = \"" + value + "\"");
        model_.Write(section, key, value);
        for (TCustomIniFile* f : Files()) f->WriteString(section, key, value);
        break;
      }
      case 4: {
        const Integer value = Random(2001) - 1000;
        log_.Steps.push_back("WriteInteger " + section + "." + key + " = " + std::to_string(value));
        model_.Write(section, key, std::to_string(value));
        for (TCustomIniFile* f : Files()) {
          f->WriteInteger(section, key, value);
          ASSERT_EQ(f->ReadInteger(section, key, -5000), value) << log_.Text();
        }
        break;
      }
      case 5:
        log_.Steps.push_back("DeleteKey " + section + "." + key);
        model_.DeleteKey(section, key);
        for (TCustomIniFile* f : Files()) f->DeleteKey(section, key);
        break;
      case 6:
        log_.Steps.push_back("EraseSection " + section);
        model_.EraseSection(section);
        for (TCustomIniFile* f : Files()) f->EraseSection(section);
        break;
      case 7: {
        // Written out and read again: the same file.
        log_.Steps.push_back("UpdateFile, read again");
        mem_->UpdateFile();
        mem_ = std::make_unique<TMemIniFile>(memName_);
        break;
      }
      case 8: {
        // Through its lines into another, which then stands for it.
        log_.Steps.push_back("GetStrings into a new file, SetStrings");
        TStringList lines;
        mem_->GetStrings(lines);
        auto other = std::make_unique<TMemIniFile>(memName_ + ".other");
        other->SetStrings(lines);
        other->Rename(memName_, false);
        mem_ = std::move(other);
        break;
      }
      default:
        if (Random(4) != 0) {
          // The same file read by the other class sees what was written out.
          log_.Steps.push_back("UpdateFile, read as TIniFile");
          mem_->UpdateFile();
          TIniFile reader(memName_);
          TStringList sections;
          reader.ReadSections(sections);
          std::vector<std::string> names;
          for (const auto& s : model_.Sections) names.push_back(s.Name);
          ASSERT_EQ(sections.ToVector(), names) << log_.Text();
        } else {
          log_.Steps.push_back("Clear both");
          model_.Sections.clear();
          cleared_ = true;
          mem_->Clear();
          std::ofstream(fileName_, std::ios::binary | std::ios::trunc).flush();
        }
        break;
    }
  }

  std::mt19937 rng_;
  TStepLog log_;
  std::string memName_, fileName_;
  TIniModel model_;
  bool cleared_ = false;
  std::unique_ptr<TMemIniFile> mem_;
  std::unique_ptr<TIniFile> file_;
};

// Each write of a TIniFile replaces its file safely (written aside, synced,
// renamed), which takes most of the time: a few seeds by default.
TEST(IniFilesOperations, RandomOperationsMatchTheModel) {
  TempFolder folder("ini-run");
  ForEachSeed(10, [&](unsigned seed) {
    TIniRun run(seed, folder);
    run.Run(200);
  });
}

}  // namespace
