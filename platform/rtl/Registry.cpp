#include "platform/rtl/Registry.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/FileUtils.h"

VXN_IMPLEMENT_CLASS(ERegistryException, Exception)
VXN_IMPLEMENT_CREATABLE_CLASS(TRegistry, TObject)
VXN_IMPLEMENT_CLASS(TRegistryIniFile, TCustomIniFile)

std::string SettingsStoreFileName() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config && config[0] == '/') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::string(home && *home ? home : "/tmp") + "/.config";
  }
  return IncludeTrailingPathDelimiter(folder) + "vxn/registry.ini";
}

namespace {

std::string fold(std::string_view s) {
  if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return LowerCase(s);
  return AnsiLowerCase(s);
}

// A section name of the file as its parts: "Software\\A\" -> "Software\A",
// no empty parts and no blanks around them (the file's names never have
// blanks at their ends; see the escapes below).
std::string normalizeKey(std::string_view key) {
  std::string result;
  size_t pos = 0;
  while (pos <= key.size()) {
    size_t end = key.find('\\', pos);
    if (end == std::string_view::npos) end = key.size();
    const std::string part = Trim(key.substr(pos, end - pos));
    if (!part.empty()) {
      if (!result.empty()) result += '\\';
      result += part;
    }
    pos = end + 1;
  }
  return result;
}

std::string rootName(HKEY root) {
  switch (root) {
    case HKEY_CURRENT_USER: return "";
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    default: return "HKEY_" + IntToHex(root, 8);
  }
}

std::string join(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + "\\" + b;
}

// Mended: a name or value is written into the ini lines so that they hold
// it and read back as it was given, never cut or taken apart by the file:
// a byte the file cannot hold where it stands is written as '%' and two hex
// digits. Each kind of text reads
// "%XX" back only for the bytes that kind escapes (none of them a letter,
// and the digits read in either case, so names still compare without regard
// to case), and a '%' that would read as such an escape is escaped itself;
// text without such bytes is written as it stands, so files written before
// read the same.
using TEscapable = bool (*)(unsigned char);

bool isBlank(unsigned char c) { return c <= ' '; }
// Value names: '=' ends a name, ';' first makes a comment line, '[' first
// a section header, "@" is the default value's name.
bool valueNameEscapable(unsigned char c) {
  return isBlank(c) || c == '%' || c == '=' || c == ';' || c == '@' || c == '[';
}
// Key names: ']' ends a section's name; '_' makes a top key of the user's
// root that starts "HKEY_" other than another root's.
bool keyPartEscapable(unsigned char c) { return isBlank(c) || c == '%' || c == ']' || c == '_'; }
bool valueEscapable(unsigned char c) { return isBlank(c) || c == '%'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The byte that "%XX" at At stands for, or -1 when none stands there.
int escapeAt(std::string_view text, size_t at, TEscapable escapable) {
  if (text[at] != '%' || at + 2 >= text.size()) return -1;
  const int high = hexDigit(text[at + 1]), low = hexDigit(text[at + 2]);
  if (high < 0 || low < 0) return -1;
  const int byte = high * 16 + low;
  return escapable(static_cast<unsigned char>(byte)) ? byte : -1;
}

// Text with the bytes for which Must(i) holds written as escapes. Blanks at
// either end and line breaks anywhere are always among them: the file trims
// and splits there.
template <class TMust>
std::string escape(std::string_view text, TEscapable escapable, TMust Must) {
  size_t first = 0, last = text.size();
  while (first < last && isBlank(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && isBlank(static_cast<unsigned char>(text[last - 1]))) --last;
  static const char kHex[] = "0123456789ABCDEF";
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (i < first || i >= last || c == '\r' || c == '\n' || Must(i) || escapeAt(text, i, escapable) >= 0) {
      result += '%';
      result += kHex[c >> 4];
      result += kHex[c & 15];
    } else {
      result += static_cast<char>(c);
    }
  }
  return result;
}

std::string unescape(std::string_view text, TEscapable escapable) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    const int byte = escapeAt(text, i, escapable);
    if (byte < 0) {
      result += text[i];
    } else {
      result += static_cast<char>(byte);
      i += 2;
    }
  }
  return result;
}

// The default value of a key has no name; the file calls it "@".
std::string valueKey(std::string_view name) {
  if (name.empty()) return "@";
  return escape(name, valueNameEscapable, [&](size_t i) {
    const char c = name[i];
    return c == '=' || (i == 0 && (c == ';' || c == '[')) || name == "@";
  });
}

std::string valueNameOf(std::string_view key) { return key == "@" ? std::string() : unescape(key, valueNameEscapable); }

std::string valueText(std::string_view value) {
  return escape(value, valueEscapable, [](size_t) { return false; });
}

std::string valueOf(std::string_view text) { return unescape(text, valueEscapable); }

std::string keyPartText(std::string_view part, bool userTop) {
  const bool rootLike = userTop && part.size() >= 5 && SameText(part.substr(0, 5), "HKEY_");
  return escape(part, keyPartEscapable, [&](size_t i) { return part[i] == ']' || (rootLike && i == 4); });
}

std::string keyPartOf(std::string_view text) { return unescape(text, keyPartEscapable); }

// A key path as the caller gives it: the parts between '\\', empty ones
// dropped; blanks belong to the names.
std::vector<std::string> keyParts(std::string_view key) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= key.size()) {
    size_t end = key.find('\\', pos);
    if (end == std::string_view::npos) end = key.size();
    if (end > pos) parts.emplace_back(key.substr(pos, end - pos));
    pos = end + 1;
  }
  return parts;
}

std::string joinParts(const std::vector<std::string>& parts) {
  std::string result;
  for (const std::string& p : parts) result = join(result, p);
  return result;
}

// The file's section of a key path under a root.
std::string sectionOf(HKEY root, const std::vector<std::string>& parts) {
  std::string section;
  for (size_t i = 0; i < parts.size(); ++i)
    section = join(section, keyPartText(parts[i], i == 0 && root == HKEY_CURRENT_USER));
  return join(rootName(root), section);
}

TIniLines loadStore() {
  TIniLines lines;
  lines.Load(SettingsStoreFileName());
  return lines;
}

void saveStore(const TIniLines& lines) {
  const std::string file = SettingsStoreFileName();
  ForceDirectories(ExtractFileDir(file));
  ReplaceFileAtomically(file, lines.Compose());
}

bool isBelow(const std::string& section, const std::string& key) {
  if (key.empty()) return true;
  const std::string s = fold(section), k = fold(key);
  return s.size() > k.size() && s.compare(0, k.size(), k) == 0 && s[k.size()] == '\\';
}

bool keyExists(const TIniLines& lines, const std::string& key) {
  if (key.empty() || lines.HasSection(key)) return true;
  const std::vector<std::string> names = lines.SectionNames();
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return isBelow(normalizeKey(n), key); });
}

// Names of the keys directly below key (a section), as the caller named
// them; keys of other roots are not below the current user's root.
std::vector<std::string> childKeys(const TIniLines& lines, const std::string& key, bool userRoot) {
  std::vector<std::string> result;
  std::set<std::string> seen;
  for (const std::string& raw : lines.SectionNames()) {
    const std::string name = normalizeKey(raw);
    if (!isBelow(name, key)) continue;
    const std::string rest = key.empty() ? name : name.substr(key.size() + 1);
    const std::string child = rest.substr(0, rest.find('\\'));
    if (key.empty() && userRoot && child.rfind("HKEY_", 0) == 0) continue;
    if (seen.insert(fold(child)).second) result.push_back(keyPartOf(child));
  }
  return result;
}

bool eraseKeyTree(TIniLines& lines, const std::string& key) {
  bool erased = false;
  for (const std::string& raw : lines.SectionNames()) {
    const std::string name = normalizeKey(raw);
    if (fold(name) == fold(key) || isBelow(name, key)) {
      lines.EraseSection(raw);
      erased = true;
    }
  }
  return erased;
}

bool findValue(const TIniLines& lines, const std::string& section, std::string_view name, std::string& value) {
  if (!lines.Find(section, valueKey(name), value, std::string::npos)) return false;
  value = valueOf(value);
  return true;
}

void writeValue(TIniLines& lines, const std::string& section, std::string_view name, std::string_view value) {
  lines.Write(section, valueKey(name), valueText(value));
}

std::vector<std::string> valueNames(const TIniLines& lines, const std::string& section) {
  std::vector<std::string> names = lines.SectionKeys(section);
  for (std::string& n : names) n = valueNameOf(n);
  return names;
}

}  // namespace

// ---------------------------------------------------------------------------
// TRegistry

void TRegistry::SetRootKey(HKEY Value) {
  CloseKey();
  rootKey_ = Value;
}

std::vector<std::string> TRegistry::pathParts(const std::string& key) const {
  return keyParts(!key.empty() && key[0] == '\\' ? key : join(currentPath_, key));
}

std::string TRegistry::fullPath(const std::string& key) const { return sectionOf(rootKey_, pathParts(key)); }

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
  const std::vector<std::string> parts = pathParts(Key);
  const std::string path = sectionOf(rootKey_, parts);
  TIniLines lines = loadStore();
  if (!keyExists(lines, path)) {
    if (!CanCreate) return false;
    lines.AddSection(path);
    saveStore(lines);
  }
  currentPath_ = joinParts(parts);
  readOnly_ = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& Key) {
  if (!OpenKey(Key, false)) return false;
  readOnly_ = true;
  return true;
}

void TRegistry::CloseKey() {
  currentPath_.clear();
  readOnly_ = false;
}

bool TRegistry::CreateKey(const std::string& Key) {
  const std::string path = fullPath(Key);
  TIniLines lines = loadStore();
  if (!keyExists(lines, path)) {
    lines.AddSection(path);
    saveStore(lines);
  }
  return true;
}

bool TRegistry::DeleteKey(const std::string& Key) {
  if (pathParts(Key).empty()) return false;
  TIniLines lines = loadStore();
  if (!eraseKeyTree(lines, fullPath(Key))) return false;
  saveStore(lines);
  return true;
}

bool TRegistry::KeyExists(const std::string& Key) { return keyExists(loadStore(), fullPath(Key)); }

bool TRegistry::HasSubKeys() {
  return !childKeys(loadStore(), fullPath(std::string()), rootKey_ == HKEY_CURRENT_USER).empty();
}

void TRegistry::GetKeyNames(TStrings& Strings) {
  FillIniStrings(Strings,
                 childKeys(loadStore(), fullPath(std::string()), rootKey_ == HKEY_CURRENT_USER));
}

void TRegistry::GetValueNames(TStrings& Strings) {
  FillIniStrings(Strings, valueNames(loadStore(), fullPath(std::string())));
}

bool TRegistry::ValueExists(const std::string& Name) {
  std::string value;
  return findValue(loadStore(), fullPath(std::string()), Name, value);
}

bool TRegistry::DeleteValue(const std::string& Name) {
  TIniLines lines = loadStore();
  std::string value;
  const std::string section = fullPath(std::string());
  if (readOnly_ || !findValue(lines, section, Name, value)) return false;
  lines.DeleteKey(section, valueKey(Name));
  saveStore(lines);
  return true;
}

std::string TRegistry::ReadString(const std::string& Name) {
  std::string value;
  return findValue(loadStore(), fullPath(std::string()), Name, value) ? value : std::string();
}

Integer TRegistry::ReadInteger(const std::string& Name) {
  std::string text;
  if (!findValue(loadStore(), fullPath(std::string()), Name, text))
    throw ERegistryException(Format("Failed to get data for '%s'", {Name}));
  Integer value;
  if (text.empty() || !TryStrToInt(text, value))
    throw ERegistryException(Format("Invalid data type for '%s'", {Name}));
  return value;
}

bool TRegistry::ReadBool(const std::string& Name) { return ReadInteger(Name) != 0; }

void TRegistry::write(const std::string& name, const std::string& value) {
  if (currentPath_.empty() || readOnly_) throw ERegistryException(Format("Failed to set data for '%s'", {name}));
  TIniLines lines = loadStore();
  writeValue(lines, fullPath(std::string()), name, value);
  saveStore(lines);
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) { write(Name, Value); }
void TRegistry::WriteInteger(const std::string& Name, Integer Value) { write(Name, IntToStr(Value)); }
void TRegistry::WriteBool(const std::string& Name, bool Value) { write(Name, Value ? "1" : "0"); }

// ---------------------------------------------------------------------------
// TRegistryIniFile

std::string TRegistryIniFile::key(const std::string& section) const {
  return sectionOf(HKEY_CURRENT_USER, keyParts(join(fileName_, section)));
}

std::string TRegistryIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                         const std::string& Default) {
  std::string value;
  return findValue(loadStore(), key(Section), Ident, value) ? value : Default;
}

void TRegistryIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  TIniLines lines = loadStore();
  writeValue(lines, key(Section), Ident, Value);
  saveStore(lines);
}

void TRegistryIniFile::ReadSection(const std::string& Section, TStrings& Strings) {
  FillIniStrings(Strings, valueNames(loadStore(), key(Section)));
}

void TRegistryIniFile::ReadSectionValues(const std::string& Section, TStrings& Strings) {
  std::vector<std::string> values = loadStore().SectionValues(key(Section), std::string::npos);
  // A written name holds no '=': the first one ends it.
  for (std::string& v : values) {
    const size_t eq = v.find('=');
    v = valueNameOf(v.substr(0, eq)) + "=" + valueOf(v.substr(eq + 1));
  }
  FillIniStrings(Strings, values);
}

void TRegistryIniFile::ReadSections(TStrings& Strings) {
  FillIniStrings(Strings, childKeys(loadStore(), key(std::string()), true));
}

void TRegistryIniFile::EraseSection(const std::string& Section) {
  TIniLines lines = loadStore();
  if (eraseKeyTree(lines, key(Section))) saveStore(lines);
}

void TRegistryIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  TIniLines lines = loadStore();
  std::string value;
  if (!findValue(lines, key(Section), Ident, value)) return;
  lines.DeleteKey(key(Section), valueKey(Ident));
  saveStore(lines);
}

bool TRegistryIniFile::SectionExists(const std::string& Section) { return keyExists(loadStore(), key(Section)); }

bool TRegistryIniFile::ValueExists(const std::string& Section, const std::string& Ident) {
  std::string value;
  return findValue(loadStore(), key(Section), Ident, value);
}
