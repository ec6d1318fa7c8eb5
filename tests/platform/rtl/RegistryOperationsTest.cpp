// Random sequences of settings-store operations against a model written
// here: the file's sections in order, each a key of a root with its values
// in order, names compared without regard to case. Two TRegistry objects
// (each with its own root and open key) and an ini view of a key open,
// create, delete and list keys and write, read, list and delete values,
// with key and value names of every kind (blanks at the ends, line breaks,
// '=', ';', '[', ']', '@', '%', names like another root's), and must answer
// as the model after every step. A failure prints the seed and the steps
// (tests/support/RandomRun.h); VXN_RANDOM_SEEDS makes a longer run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/RandomRun.h"
#include "tests/support/TempFolder.h"

using random_run::ForEachSeed;
using random_run::TStepLog;

namespace store_run {

using TKeyPath = std::vector<std::string>;

// Paths match only at equal length with every part equal under SameText, so {"Software","Probe"}
// matches {"SOFTWARE","probe"} but not {"Software"}.
bool SamePath(const TKeyPath& a, const TKeyPath& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!SameText(a[i], b[i])) return false;
  return true;
}

// Below (or at) Key: the key's parts lead the path's.
bool StartsWith(const TKeyPath& path, const TKeyPath& key) {
  // True when the path is the key itself or lies below it; an empty key matches every path, which
  // is how a root with no path counts as holding every section.
  if (path.size() < key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i)
    if (!SameText(path[i], key[i])) return false;
  return true;
}

// The model keeps one section per key that has been created or written, in the order they were
// added; that order is the order the listings are expected in. A key with no section of its own
// still exists when some section lies below it.
struct TStoreModel {
  struct Value {
    std::string Name, Text;
  };
  struct Section {
    HKEY Root;
    TKeyPath Path;
    std::vector<Value> Values;
  };
  std::vector<Section> Sections;

  // Returns the first section with this exact root and path, or null; a pointer from here is
  // invalidated by any later push_back to Sections.
  Section* Find(HKEY Root, const TKeyPath& Path) {
    for (Section& s : Sections)
      if (s.Root == Root && SamePath(s.Path, Path)) return &s;
    return nullptr;
  }
  // Null both when the key has no section of its own and when no value in it has this name under
  // SameText.
  const Value* FindValue(HKEY Root, const TKeyPath& Path, const std::string& Name) {
    Section* s = Find(Root, Path);
    if (!s) return nullptr;
    for (const Value& v : s->Values)
      if (SameText(v.Name, Name)) return &v;
    return nullptr;
  }
  bool KeyExists(HKEY Root, const TKeyPath& Path) {
    // The current user's root always exists even with no sections; the local machine's root exists
    // only once some section under it does, through StartsWith with an empty key.
    if (Root == HKEY_CURRENT_USER && Path.empty()) return true;
    for (const Section& s : Sections)
      if (s.Root == Root && StartsWith(s.Path, Path)) return true;
    return false;
  }
  // Opening or creating a key that is not there adds its section.
  void Create(HKEY Root, const TKeyPath& Path) {
    // Adds nothing when the key exists through a deeper section: creating {"Software"} after
    // {"Software","Probe"} leaves one section, and KeyNames still lists Software.
    if (!KeyExists(Root, Path)) Sections.push_back({Root, Path, {}});
  }
  void Write(HKEY Root, const TKeyPath& Path, const std::string& Name, const std::string& Text) {
    // Writing under a key that exists only through deeper sections gives it a section of its own
    // here.
    Section* s = Find(Root, Path);
    if (!s) {
      Sections.push_back({Root, Path, {}});
      s = &Sections.back();
    }
    // A write whose name differs only in case replaces the text but keeps the first spelling and
    // its place: "Name" then "NAME" leaves one value named "Name".
    for (Value& v : s->Values)
      if (SameText(v.Name, Name)) {
        v.Text = Text;
        return;
      }
    s->Values.push_back({Name, Text});
  }
  // False when the key has no section or no value matches; erase_if's count tells whether anything
  // went.
  bool DeleteValue(HKEY Root, const TKeyPath& Path, const std::string& Name) {
    Section* s = Find(Root, Path);
    if (!s) return false;
    return std::erase_if(s->Values, [&](const Value& v) { return SameText(v.Name, Name); }) > 0;
  }
  // Removes the key's section and every section below it; with an empty path it would clear the
  // whole root, so callers pass an empty path only where the result is thrown away or guarded.
  bool DeleteTree(HKEY Root, const TKeyPath& Path) {
    return std::erase_if(Sections, [&](const Section& s) { return s.Root == Root && StartsWith(s.Path, Path); }) > 0;
  }
  // Value names in write order, empty when the key has no section of its own.
  std::vector<std::string> ValueNames(HKEY Root, const TKeyPath& Path) {
    std::vector<std::string> names;
    if (Section* s = Find(Root, Path))
      for (const Value& v : s->Values) names.push_back(v.Name);
    return names;
  }
  // Child names taken from each deeper section, de-duplicated under SameText in order of first
  // appearance: sections {"Software","Probe"} and {"SOFTWARE","x"} listed at {} give ["Software"].
  std::vector<std::string> KeyNames(HKEY Root, const TKeyPath& Path) {
    std::vector<std::string> names;
    for (const Section& s : Sections) {
      // Sections at the key itself or shorter are skipped, so only parts one level down are read.
      if (s.Root != Root || s.Path.size() <= Path.size() || !StartsWith(s.Path, Path)) continue;
      const std::string& child = s.Path[Path.size()];
      if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameText(n, child); }))
        names.push_back(child);
    }
    return names;
  }
};

// Key parts that differ only by case or blanks, that hold characters with meaning in ini text or
// in percent escapes, that look like root names, or that hold line breaks and multibyte text.
const char* const kKeyNames[] = {"Software", "SOFTWARE", "x]y",  "[z",     ";c",      "a=b",
                                 " pad ",    "pad",      "@",    "HKEY_LOCAL_MACHINE", "hkey_users",
                                 "%5D",      "%5d",      "two\r\nlines", "\xC3\xA9"};
// Value names, including the empty name and pairs that differ only by case.
const char* const kValueNames[] = {"",   "@",   "Name", "NAME", ";c", "a=b",  "[x", "x]", " pad ", "pad",
                                   "two\r\nlines", "%3D", "%3d", "%41", "=", "%", "50%", "\t", "\xC3\xA9"};

// Quotes a name and writes CR, LF and tab as escapes so every logged step stays on one line.
std::string Shown(const std::string& s) {
  std::string r = "\"";
  for (char c : s) r += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : c == '\t' ? std::string("\\t") : std::string(1, c);
  return r + "\"";
}

std::string ShownList(const std::vector<std::string>& list) {
  std::string r;
  for (const std::string& s : list) r += (r.empty() ? "" : ",") + Shown(s);
  return "[" + r + "]";
}

// Only the two roots are ever set, so anything that is not the current user's is shown as the
// local machine's.
std::string RootName(HKEY Root) { return Root == HKEY_CURRENT_USER ? "HKCU" : "HKLM"; }

class TStoreRun {
 public:
  // The log carries the seed so a failure report names the run to replay.
  explicit TStoreRun(unsigned ASeed) : rng_(ASeed), log_{ASeed, {}}, values_(MakeValues()) {}

  void Run(int ASteps) {
    for (int step = 0; step < ASteps; ++step) {
      // Each step runs Step, does nothing between, then Check; the first non-empty fault fails the
      // assertion and returns from Run with the log.
      const std::string fault = random_run::RunStep(
          log_, "", [&](std::string& what, std::string& fault) { Step(what, fault); }, [] {},
          [&] { return Check(); });
      ASSERT_EQ(fault, "") << log_.Text();
    }
  }

 private:
  // What the test believes a registry has open: Open is the absolute path under its root, and
  // ReadOnly records how it was opened.
  struct TReg {
    TRegistry Reg;
    TKeyPath Open;
    bool Opened = false;
    bool ReadOnly = false;
  };

  static std::vector<std::string> MakeValues() {
    // Values include empty text, blanks at the ends, ini and escape characters, a line break, a
    // 2100-character string and a lone CR LF.
    return {"", "v", "  padded  ", "a=b", ";x", "two\nlines", "%20", "%", "100%", std::string(2100, 'L'), "\r\n",
            "\xC3\xA9", "%0A"};
  }
  // A number in [0, n); n of zero gives 0 instead of dividing by zero.
  unsigned Random(unsigned n) { return n ? static_cast<unsigned>(rng_() % n) : 0; }
  template <size_t N>
  std::string Pick(const char* const (&AFrom)[N]) {
    return AFrom[Random(N)];
  }
  std::string PickValue() { return values_[Random(static_cast<unsigned>(values_.size()))]; }

  // A key path as the caller writes it and as its parts.
  TKeyPath PickParts(unsigned AMax) {
    TKeyPath parts;
    // Between none and AMax parts, so an empty path is drawn too.
    for (unsigned n = Random(AMax + 1); n > 0; --n) parts.push_back(Pick(kKeyNames));
    return parts;
  }
  static std::string PathText(const TKeyPath& parts, bool absolute, bool doubled) {
    std::string text = absolute ? "\\" : "";
    // Doubled separators give "\a\\b" for {"a","b"}; the expected key is the same either way, so
    // the registry must read a doubled separator as one.
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? (doubled ? "\\\\" : "\\") : "") + parts[i];
    return text;
  }
  // Picks a path relative to a registry's open key or absolute; gives the
  // text and the key it names.
  std::string PickPath(const TReg& r, TKeyPath& AKey) {
    // Absolute two times in three; a relative path with no parts names the open key itself.
    const bool absolute = Random(3) != 0;
    const TKeyPath parts = PickParts(absolute ? 3 : 2);
    AKey = absolute ? TKeyPath() : r.Open;
    AKey.insert(AKey.end(), parts.begin(), parts.end());
    return PathText(parts, absolute, Random(4) == 0);
  }

  void Step(std::string& what, std::string& fault) {
    TReg& r = regs_[Random(2)];
    const std::string who = &r == &regs_[0] ? "A" : "B";
    const HKEY root = r.Reg.RootKey();
    const TKeyPath iniKey{"Software", "Probe"};
    // Sixteen cases weight the draw: opens 2, value writes 3, ini writes 2, and ini reads take 14
    // and 15 through default.
    switch (Random(16)) {
      case 0:
      case 1: {
        TKeyPath key;
        const std::string path = PickPath(r, key);
        const bool create = Random(3) != 0;
        const bool readOnly = !create && Random(2);
        what = who + (readOnly ? " OpenKeyReadOnly " : " OpenKey ") + Shown(path) + (create ? " create" : "");
        // Read before Create, so the expected answer reflects the store as it was before this
        // step.
        const bool exists = model_.KeyExists(root, key);
        if (create) model_.Create(root, key);
        const bool opened = readOnly ? r.Reg.OpenKeyReadOnly(path) : r.Reg.OpenKey(path, create);
        // A read-only open never creates, so it must succeed exactly when the key already existed.
        if (opened != (exists || create)) fault = "answered " + std::to_string(opened);
        // A failed open leaves the registry's earlier open key on record.
        if (opened) {
          r.Open = key;
          r.Opened = true;
          r.ReadOnly = readOnly;
        }
        break;
      }
      case 2: {
        TKeyPath key;
        const std::string path = PickPath(r, key);
        what = who + " CreateKey " + Shown(path);
        model_.Create(root, key);
        r.Reg.CreateKey(path);
        break;
      }
      case 3: {
        TKeyPath key;
        const std::string path = PickPath(r, key);
        what = who + " DeleteKey " + Shown(path);
        // An empty key (root with no parts, or the open key itself) must answer false and leaves
        // the model untouched.
        const bool deleted = !key.empty() && model_.DeleteTree(root, key);
        if (r.Reg.DeleteKey(path) != deleted) fault = std::string("answered ") + (deleted ? "false" : "true");
        break;
      }
      case 4:
      case 5:
      case 6: {
        const std::string name = Pick(kValueNames);
        const bool integer = Random(3) == 0;
        // Integers run from -1000 to 1000 and are stored as their decimal text, the form
        // ReadInteger is checked against.
        const std::string text = integer ? std::to_string(static_cast<int>(Random(2001)) - 1000) : PickValue();
        what = who + (integer ? " WriteInteger " : " WriteString ") + Shown(name) + " = " + Shown(text);
        // Writes must raise ERegistryException with no key open, with the root itself open (empty
        // path), or with a read-only key; otherwise they must pass and reach the model.
        const bool refused = !r.Opened || r.Open.empty() || r.ReadOnly;
        try {
          if (integer)
            r.Reg.WriteInteger(name, StrToInt(text));
          else
            r.Reg.WriteString(name, text);
          if (refused) fault = "a write without a writable open key passed";
          else model_.Write(root, r.Open, name, text);
        } catch (const ERegistryException& e) {
          if (!refused) fault = "raised " + e.Message;
        }
        break;
      }
      case 7: {
        const std::string name = Pick(kValueNames);
        what = who + " DeleteValue " + Shown(name);
        // Short-circuits so a closed or read-only registry expects false and the model keeps the
        // value.
        const bool deleted = r.Opened && !r.ReadOnly && model_.DeleteValue(root, r.Open, name);
        if (r.Reg.DeleteValue(name) != deleted) fault = std::string("answered ") + (deleted ? "false" : "true");
        break;
      }
      case 8: {
        const std::string name = Pick(kValueNames);
        what = who + " ReadInteger " + Shown(name);
        const TStoreModel::Value* v = r.Opened ? model_.FindValue(root, r.Open, name) : nullptr;
        Integer expected = 0;
        // The expected error: a missing value, or text that is empty or not an integer, so a value
        // written as "v" fails as an invalid data type.
        const std::string message = !v ? "Failed to get data for '" + name + "'"
                                    : v->Text.empty() || !TryStrToInt(v->Text, expected)
                                        ? "Invalid data type for '" + name + "'"
                                        : "";
        try {
          const Integer got = r.Reg.ReadInteger(name);
          if (!message.empty() || got != expected) fault = "read " + std::to_string(got);
        } catch (const ERegistryException& e) {
          if (e.Message != message) fault = "raised " + e.Message;
        }
        break;
      }
      case 9: {
        // Current user three times in four; either way the open key is dropped, as the record
        // below follows.
        const bool user = Random(4) != 0;
        what = who + " SetRootKey " + (user ? "HKCU" : "HKLM");
        r.Reg.SetRootKey(user ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE);
        r.Open.clear();
        r.Opened = false;
        r.ReadOnly = false;
        break;
      }
      case 10:
      case 11: {
        // An ini write lands under the current user's Software\Probe plus the section's parts, in
        // the same model as the registries.
        const std::string section = PickSection(), name = Pick(kValueNames), text = PickValue();
        what = "ini WriteString " + Shown(section) + " " + Shown(name) + " = " + Shown(text);
        ini_.WriteString(section, name, text);
        model_.Write(HKEY_CURRENT_USER, IniKey(iniKey, section), name, text);
        break;
      }
      case 12: {
        const std::string section = PickSection(), name = Pick(kValueNames);
        what = "ini DeleteKey " + Shown(section) + " " + Shown(name);
        ini_.DeleteKey(section, name);
        model_.DeleteValue(HKEY_CURRENT_USER, IniKey(iniKey, section), name);
        break;
      }
      case 13: {
        const std::string section = PickSection();
        what = "ini EraseSection " + Shown(section);
        ini_.EraseSection(section);
        // An empty section maps to Software\Probe itself, so erasing it drops the view's own key
        // and everything below.
        model_.DeleteTree(HKEY_CURRENT_USER, IniKey(iniKey, section));
        break;
      }
      default: {
        // The ini view's answers for one section.
        const std::string section = PickSection();
        what = "ini read " + Shown(section);
        const TKeyPath key = IniKey(iniKey, section);
        TStringList list;
        ini_.ReadSection(section, list);
        // Listings must match the model in write order and in the names' first spelling.
        if (list.ToVector() != model_.ValueNames(HKEY_CURRENT_USER, key)) {
          fault = "ReadSection " + ShownList(list.ToVector());
          break;
        }
        ini_.ReadSectionValues(section, list);
        std::vector<std::string> pairs;
        if (TStoreModel::Section* s = model_.Find(HKEY_CURRENT_USER, key))
          for (const auto& v : s->Values) pairs.push_back(v.Name + "=" + v.Text);
        if (list.ToVector() != pairs) {
          fault = "ReadSectionValues " + ShownList(list.ToVector());
          break;
        }
        // A section exists also when only keys below it hold values.
        if (ini_.SectionExists(section) != model_.KeyExists(HKEY_CURRENT_USER, key)) {
          fault = "SectionExists";
          break;
        }
        for (int i = 0; i < 4; ++i) {
          const std::string name = Pick(kValueNames);
          const TStoreModel::Value* v = model_.FindValue(HKEY_CURRENT_USER, key, name);
          // The "(none)" default tells a missing value apart from one holding empty text.
          if (ini_.ValueExists(section, name) != (v != nullptr) ||
              ini_.ReadString(section, name, "(none)") != (v ? v->Text : "(none)")) {
            fault = "value " + Shown(name) + " reads " + Shown(ini_.ReadString(section, name, "(none)"));
            break;
          }
        }
        break;
      }
    }
  }

  // An ini view's section: a key name, two of them, or none (the view's
  // own key).
  std::string PickSection() {
    // Empty one time in five, two parts one in five, one part otherwise.
    switch (Random(5)) {
      case 0: return "";
      case 1: return Pick(kKeyNames) + "\\" + Pick(kKeyNames);
      default: return Pick(kKeyNames);
    }
  }
  // Splits on backslashes and drops empty parts: "x]y\\\\[z" appends "x]y" and "[z"; an empty
  // section appends nothing. Testing pos <= size lets the last part be taken.
  static TKeyPath IniKey(TKeyPath AKey, const std::string& ASection) {
    size_t pos = 0;
    while (pos <= ASection.size()) {
      size_t end = ASection.find('\\', pos);
      if (end == std::string::npos) end = ASection.size();
      if (end > pos) AKey.push_back(ASection.substr(pos, end - pos));
      pos = end + 1;
    }
    return AKey;
  }

  // Registry A's open key against the model: its values, its sub-keys, a
  // few names of every kind; the ini view's sections.
  std::string Check() {
    // Only registry A is checked, and nothing at all, the ini sections included, while it has no
    // key open.
    TReg& r = regs_[0];
    const HKEY root = r.Reg.RootKey();
    if (!r.Opened) return "";
    const std::string where = RootName(root) + " " + ShownList(r.Open) + ": ";
    TStringList list;
    r.Reg.GetValueNames(list);
    const std::vector<std::string> names = model_.ValueNames(root, r.Open);
    if (list.ToVector() != names) return where + "value names " + ShownList(list.ToVector()) + ", the model " + ShownList(names);
    {
      const std::string name = Pick(kValueNames);
      const TStoreModel::Value* v = model_.FindValue(root, r.Open, name);
      if (r.Reg.ValueExists(name) != (v != nullptr)) return where + "ValueExists " + Shown(name);
      // A missing value must read as empty text.
      if (r.Reg.ReadString(name) != (v ? v->Text : "")) return where + "ReadString " + Shown(name) + " = " + Shown(r.Reg.ReadString(name));
    }
    r.Reg.GetKeyNames(list);
    const std::vector<std::string> keys = model_.KeyNames(root, r.Open);
    if (list.ToVector() != keys) return where + "key names " + ShownList(list.ToVector()) + ", the model " + ShownList(keys);
    if (r.Reg.HasSubKeys() != !keys.empty()) return where + "HasSubKeys";
    TKeyPath key;
    // Draws from the same generator as Step, so adding or moving a check changes the steps a seed
    // gives.
    const std::string path = PickPath(r, key);
    if (r.Reg.KeyExists(path) != model_.KeyExists(root, key)) return where + "KeyExists " + Shown(path);
    ini_.ReadSections(list);
    // The ini view's sections are the child keys of its own key.
    const std::vector<std::string> sections = model_.KeyNames(HKEY_CURRENT_USER, {"Software", "Probe"});
    if (list.ToVector() != sections) return "ini sections " + ShownList(list.ToVector()) + ", the model " + ShownList(sections);
    return "";
  }

  // rng_ is declared first, so it is built before log_ and values_ in the constructor's order.
  std::mt19937 rng_;
  TStepLog log_;
  std::vector<std::string> values_;
  TStoreModel model_;
  TReg regs_[2];
  // Built with each TStoreRun, after the test has pointed the configuration folder at this seed's
  // own.
  TRegistryIniFile ini_{"\\Software\\Probe"};
};

// Every write replaces the store's file safely (written aside, synced,
// renamed) and every answer reads it: a few seeds by default.
TEST(RegistryOperations, RandomOperationsMatchTheModel) {
  TempFolder folder("store-run");
  // The configuration folder in the environment is saved and restored on every exit, so the test
  // leaves it as found.
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const bool hadConfig = saved != nullptr;
  const std::string savedConfig = hadConfig ? saved : "";
  ScopeExit restore([&] {
    if (hadConfig)
      setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  });
  ForEachSeed(4, [&](unsigned seed) {
    // Each seed gets a fresh folder, so its store starts empty as the model does.
    setenv("XDG_CONFIG_HOME", (folder / ("config" + std::to_string(seed))).c_str(), 1);
    TStoreRun run(seed);
    run.Run(200);
  });
}

}  // namespace store_run
