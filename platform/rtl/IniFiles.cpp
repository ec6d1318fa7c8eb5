#include "platform/rtl/IniFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/rtl/SystemCalls.h"
#include "platform/rtl/UpdateBracket.h"

VXN_IMPLEMENT_CLASS(TCustomIniFile, TObject)
VXN_IMPLEMENT_CLASS(TMemIniFile, TCustomIniFile)
VXN_IMPLEMENT_CLASS(TIniFile, TCustomIniFile)

namespace {

// Names compare without regard to case: ASCII directly, other text through
// the locale's case mapping.
std::string foldName(std::string_view s) {
  if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return LowerCase(s);
  return AnsiLowerCase(s);
}

std::string cutValue(std::string value) {
  size_t pos = 0, chars = 0;
  while (pos < value.size() && chars < IniValueMaxChars) {
    pos = Utf8NextCharPos(value, pos);
    ++chars;
  }
  value.resize(pos);
  return value;
}

std::string singleLine(std::string_view s) {
  std::string result(s);
  std::replace(result.begin(), result.end(), '\r', ' ');
  std::replace(result.begin(), result.end(), '\n', ' ');
  return result;
}

TFormatSettings pointSettings() {
  TFormatSettings settings = TFormatSettings::English();
  settings.DecimalSeparator = '.';
  settings.ThousandSeparator = ',';
  return settings;
}

}  // namespace

void FillIniStrings(TStrings& Strings, const std::vector<std::string>& Items) {
  InUpdate(Strings, [&] {
    Strings.Clear();
    for (const std::string& s : Items) Strings.Add(s);
  });
}

// ---------------------------------------------------------------------------
// TIniLines

TIniLines::Parsed TIniLines::parse(std::string_view line) {
  Parsed result;
  const std::string text = Trim(line);
  if (text.empty() || text[0] == ';') return result;
  if (text[0] == '[') {
    const size_t close = text.find(']');
    result.kind = Kind::Section;
    result.name = Trim(std::string_view(text).substr(1, close == std::string::npos ? std::string::npos : close - 1));
  } else {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) return result;
    result.name = Trim(std::string_view(text).substr(0, eq));
    if (result.name.empty()) return result;
    result.kind = Kind::Key;
    result.value = Trim(std::string_view(text).substr(eq + 1));
  }
  result.folded = foldName(result.name);
  return result;
}

void TIniLines::indexSections() {
  sections_.clear();
  tailHeader_ = std::string::npos;
  Section* open = nullptr;
  for (size_t i = 0; i < parsed_.size(); ++i) {
    const Parsed& p = parsed_[i];
    if (p.kind == Kind::Section) {
      if (open) open->last = i;
      tailHeader_ = i;
      const auto [it, added] = sections_.try_emplace(p.folded);
      open = added ? &it->second : nullptr;
      if (open) open->header = i;
    } else if (p.kind == Kind::Key && open) {
      open->keys.try_emplace(p.folded, i);
    }
  }
  if (open) open->last = parsed_.size();
}

const TIniLines::Section* TIniLines::section(std::string_view name) const {
  const auto it = sections_.find(foldName(Trim(name)));
  return it == sections_.end() ? nullptr : &it->second;
}

void TIniLines::append(std::string line) {
  const size_t i = lines_.size();
  Parsed p = parse(line);
  lines_.push_back(std::move(line));
  if (p.kind == Kind::Section) {
    tailHeader_ = i;
    const auto [it, added] = sections_.try_emplace(p.folded);
    if (added) {
      it->second.header = i;
      it->second.last = i + 1;
    }
  } else if (tailHeader_ != std::string::npos) {
    Section& tail = sections_.at(parsed_[tailHeader_].folded);
    if (tail.header == tailHeader_) {
      tail.last = i + 1;
      if (p.kind == Kind::Key) tail.keys.try_emplace(p.folded, i);
    }
  }
  parsed_.push_back(std::move(p));
}

template <class Keep>
void TIniLines::keepLines(Keep keep) {
  size_t kept = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!keep(i)) continue;
    if (kept != i) {
      lines_[kept] = std::move(lines_[i]);
      parsed_[kept] = std::move(parsed_[i]);
    }
    ++kept;
  }
  lines_.resize(kept);
  parsed_.resize(kept);
  indexSections();
}

void TIniLines::Parse(std::string_view Text) {
  lines_.clear();
  parsed_.clear();
  HasBom = Text.starts_with("\xEF\xBB\xBF");
  if (HasBom) Text.remove_prefix(3);
  size_t pos = 0;
  while (pos < Text.size()) {
    const size_t end = Text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      lines_.emplace_back(Text.substr(pos));
      break;
    }
    lines_.emplace_back(Text.substr(pos, end - pos));
    pos = end + 1;
    if (Text[end] == '\r' && pos < Text.size() && Text[pos] == '\n') ++pos;
  }
  parsed_.reserve(lines_.size());
  for (const std::string& line : lines_) parsed_.push_back(parse(line));
  indexSections();
}

std::string TIniLines::Compose() const {
  std::string text = HasBom ? "\xEF\xBB\xBF" : "";
  for (const std::string& line : lines_) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void TIniLines::Load(const std::string& FileName) {
  HasBom = false;
  Parse(std::string_view());
  struct stat st;
  if (sys::PathStatus(FileName, st).Error == ENOENT) return;
  TFileStream stream(FileName, fmOpenRead | fmShareDenyNone);
  std::string data(static_cast<size_t>(std::max<Int64>(stream.Size(), 0)), '\0');
  data.resize(static_cast<size_t>(stream.Read(data.data(), static_cast<Int64>(data.size()))));
  Parse(data);
}

void TIniLines::SetLines(const std::vector<std::string>& Lines) {
  const bool bom = HasBom;
  std::string text;
  for (const std::string& line : Lines) {
    text += line;
    text += "\r\n";
  }
  Parse(text);
  HasBom = bom;
}

bool TIniLines::Find(std::string_view Section, std::string_view Ident, std::string& Value) const {
  const TIniLines::Section* s = section(Section);
  if (!s) return false;
  const auto key = s->keys.find(foldName(Trim(Ident)));
  if (key == s->keys.end()) return false;
  Value = cutValue(parsed_[key->second].value);
  return true;
}

void TIniLines::Write(std::string_view Section, std::string_view Ident, std::string_view Value) {
  const std::string section = Trim(singleLine(Section));
  const std::string ident = Trim(singleLine(Ident));
  const std::string value = singleLine(Value);
  const TIniLines::Section* s = this->section(section);
  if (!s) {
    append("[" + section + "]");
    append(ident + "=" + value);
    return;
  }
  const auto key = s->keys.find(foldName(ident));
  if (key != s->keys.end()) {
    // The key keeps its line and its name; only the value changes.
    const size_t i = key->second;
    lines_[i] = parsed_[i].name + "=" + value;
    parsed_[i].value = Trim(value);
    return;
  }
  size_t lastUsed = s->header;
  for (size_t i = s->last; i > s->header + 1; --i)
    if (!Trim(lines_[i - 1]).empty()) {
      lastUsed = i - 1;
      break;
    }
  if (lastUsed + 1 == lines_.size()) {
    append(ident + "=" + value);
    return;
  }
  const auto at = static_cast<std::ptrdiff_t>(lastUsed + 1);
  lines_.insert(lines_.begin() + at, ident + "=" + value);
  parsed_.insert(parsed_.begin() + at, parse(lines_[lastUsed + 1]));
  indexSections();
}

std::vector<std::string> TIniLines::SectionKeys(std::string_view Section) const {
  std::vector<std::string> result;
  const TIniLines::Section* s = section(Section);
  if (!s) return result;
  for (size_t i = s->header + 1; i < s->last; ++i)
    if (parsed_[i].kind == Kind::Key && s->keys.at(parsed_[i].folded) == i) result.push_back(parsed_[i].name);
  return result;
}

std::vector<std::string> TIniLines::SectionValues(std::string_view Section) const {
  std::vector<std::string> result;
  const TIniLines::Section* s = section(Section);
  if (!s) return result;
  for (size_t i = s->header + 1; i < s->last; ++i)
    if (parsed_[i].kind == Kind::Key && s->keys.at(parsed_[i].folded) == i)
      result.push_back(parsed_[i].name + "=" + cutValue(parsed_[i].value));
  return result;
}

std::vector<std::string> TIniLines::SectionNames() const {
  std::vector<std::string> result;
  for (size_t i = 0; i < parsed_.size(); ++i)
    if (parsed_[i].kind == Kind::Section && sections_.at(parsed_[i].folded).header == i)
      result.push_back(parsed_[i].name);
  return result;
}

bool TIniLines::HasSection(std::string_view Section) const { return section(Section) != nullptr; }

void TIniLines::AddSection(std::string_view Section) {
  if (!HasSection(Section)) append("[" + Trim(singleLine(Section)) + "]");
}

void TIniLines::EraseSection(std::string_view Section) {
  // Every copy of the section goes, so that none shows up afterwards; lines
  // before the first section belong to none.
  if (!HasSection(Section)) return;
  const std::string wanted = foldName(Trim(Section));
  bool erasing = false;
  keepLines([&](size_t i) {
    if (parsed_[i].kind == Kind::Section) erasing = parsed_[i].folded == wanted;
    return !erasing;
  });
}

void TIniLines::DeleteKey(std::string_view Section, std::string_view Ident) {
  const TIniLines::Section* s = section(Section);
  if (!s) return;
  const auto key = s->keys.find(foldName(Trim(Ident)));
  if (key == s->keys.end()) return;
  // Duplicates go too: otherwise the next one would appear as the value.
  const size_t first = key->second, last = s->last;
  const std::string wanted = key->first;
  keepLines([&](size_t i) {
    return i < first || i >= last || parsed_[i].kind != Kind::Key || parsed_[i].folded != wanted;
  });
}

// ---------------------------------------------------------------------------
// TCustomIniFile

Integer TCustomIniFile::ReadInteger(const std::string& Section, const std::string& Ident, Integer Default) {
  const std::string text = ReadString(Section, Ident, std::string());
  Integer value;
  return !text.empty() && TryStrToInt(text, value) ? value : Default;
}

void TCustomIniFile::WriteInteger(const std::string& Section, const std::string& Ident, Integer Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

Double TCustomIniFile::ReadFloat(const std::string& Section, const std::string& Ident, Double Default) {
  const std::string text = ReadString(Section, Ident, std::string());
  Extended value;
  return !text.empty() && TryStrToFloat(text, value, pointSettings()) ? value : Default;
}

void TCustomIniFile::WriteFloat(const std::string& Section, const std::string& Ident, Double Value) {
  WriteString(Section, Ident, FloatToStr(Value, pointSettings()));
}

TDateTime TCustomIniFile::ReadDate(const std::string& Section, const std::string& Ident, TDateTime Default) {
  const std::string text = ReadString(Section, Ident, std::string());
  TDateTime value;
  return !text.empty() && TryStrToDate(text, value) ? value : Default;
}

TDateTime TCustomIniFile::ReadDateTime(const std::string& Section, const std::string& Ident, TDateTime Default) {
  const std::string text = ReadString(Section, Ident, std::string());
  TDateTime value;
  return !text.empty() && TryStrToDateTime(text, value) ? value : Default;
}

TDateTime TCustomIniFile::ReadTime(const std::string& Section, const std::string& Ident, TDateTime Default) {
  const std::string text = ReadString(Section, Ident, std::string());
  TDateTime value;
  return !text.empty() && TryStrToTime(text, value) ? value : Default;
}

void TCustomIniFile::WriteDate(const std::string& Section, const std::string& Ident, TDateTime Value) {
  WriteString(Section, Ident, DateToStr(Value));
}

void TCustomIniFile::WriteDateTime(const std::string& Section, const std::string& Ident, TDateTime Value) {
  WriteString(Section, Ident, DateTimeToStr(Value));
}

void TCustomIniFile::WriteTime(const std::string& Section, const std::string& Ident, TDateTime Value) {
  WriteString(Section, Ident, TimeToStr(Value));
}

// ---------------------------------------------------------------------------
// TMemIniFile

TMemIniFile::TMemIniFile(const std::string& FileName) : TCustomIniFile(FileName) { lines_.Load(FileName); }

std::string TMemIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                    const std::string& Default) {
  std::string value;
  return lines_.Find(Section, Ident, value) ? value : Default;
}

void TMemIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  lines_.Write(Section, Ident, Value);
}

void TMemIniFile::ReadSection(const std::string& Section, TStrings& Strings) {
  FillIniStrings(Strings, lines_.SectionKeys(Section));
}

void TMemIniFile::ReadSectionValues(const std::string& Section, TStrings& Strings) {
  FillIniStrings(Strings, lines_.SectionValues(Section));
}

void TMemIniFile::ReadSections(TStrings& Strings) {
  FillIniStrings(Strings, lines_.SectionNames());
}
void TMemIniFile::EraseSection(const std::string& Section) { lines_.EraseSection(Section); }
void TMemIniFile::DeleteKey(const std::string& Section, const std::string& Ident) { lines_.DeleteKey(Section, Ident); }
void TMemIniFile::UpdateFile() { ReplaceFileAtomically(fileName_, lines_.Compose()); }
bool TMemIniFile::SectionExists(const std::string& Section) { return lines_.HasSection(Section); }

bool TMemIniFile::ValueExists(const std::string& Section, const std::string& Ident) {
  std::string value;
  return lines_.Find(Section, Ident, value);
}

void TMemIniFile::Clear() { lines_ = TIniLines(); }

void TMemIniFile::GetStrings(TStrings& List) const { FillIniStrings(List, lines_.Lines()); }

void TMemIniFile::SetStrings(const TStrings& List) { lines_.SetLines(List.ToVector()); }

void TMemIniFile::Rename(const std::string& FileName, bool Reload) {
  fileName_ = FileName;
  if (Reload) lines_.Load(FileName);
}

// ---------------------------------------------------------------------------
// TIniFile

TIniLines TIniFile::load() const {
  TIniLines lines;
  lines.Load(fileName_);
  return lines;
}

void TIniFile::save(const TIniLines& lines) const { ReplaceFileAtomically(fileName_, lines.Compose()); }

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) {
  std::string value;
  return load().Find(Section, Ident, value) ? value : Default;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  TIniLines lines = load();
  lines.Write(Section, Ident, Value);
  save(lines);
}

void TIniFile::ReadSection(const std::string& Section, TStrings& Strings) {
  FillIniStrings(Strings, load().SectionKeys(Section));
}

void TIniFile::ReadSectionValues(const std::string& Section, TStrings& Strings) {
  FillIniStrings(Strings, load().SectionValues(Section));
}

void TIniFile::ReadSections(TStrings& Strings) {
  FillIniStrings(Strings, load().SectionNames());
}

void TIniFile::EraseSection(const std::string& Section) {
  TIniLines lines = load();
  if (!lines.HasSection(Section)) return;
  lines.EraseSection(Section);
  save(lines);
}

void TIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  TIniLines lines = load();
  std::string value;
  if (!lines.Find(Section, Ident, value)) return;
  lines.DeleteKey(Section, Ident);
  save(lines);
}

bool TIniFile::SectionExists(const std::string& Section) { return load().HasSection(Section); }

bool TIniFile::ValueExists(const std::string& Section, const std::string& Ident) {
  std::string value;
  return load().Find(Section, Ident, value);
}
