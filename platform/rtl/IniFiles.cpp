/*
 * Keeps an INI file as its raw lines, so that comments, blank lines and key order survive a
 * rewrite, and answers lookups through indexes built over those lines. TIniLines splits the text
 * into blocks: one for the lines before the first section and one per section header. It maps each
 * folded section name to its first block, and each folded key to its first line in that block;
 * later duplicates stay in the text but lookups do not return them. TMemIniFile loads one
 * TIniLines at construction and writes it back only in UpdateFile, while TIniFile loads the file
 * afresh for every call and saves it after each change. TCustomIniFile turns integers, booleans,
 * floats and dates into text and back through ReadString and WriteString.
 */
#include "platform/rtl/IniFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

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

// Keeps the first maxChars UTF-8 characters of value, stepping with Utf8NextCharPos so a multibyte
// character is not split. With maxChars 2, "héllo" keeps "h" and both bytes of "é"; a maxChars of
// zero gives an empty string.
std::string cutValue(std::string value, size_t maxChars) {
  size_t pos = 0, chars = 0;
  while (pos < value.size() && chars < maxChars) {
    pos = Utf8NextCharPos(value, pos);
    ++chars;
  }
  value.resize(pos);
  return value;
}

// Replaces each CR and LF by a blank, so a written name or value stays on one line and cannot open
// a new key or section when the text is parsed again.
std::string singleLine(std::string_view s) {
  std::string result(s);
  std::replace(result.begin(), result.end(), '\r', ' ');
  std::replace(result.begin(), result.end(), '\n', ' ');
  return result;
}

// English settings with '.' as decimal separator, so floats are stored the same way under any
// locale.
TFormatSettings pointSettings() {
  TFormatSettings settings = TFormatSettings::English();
  settings.DecimalSeparator = '.';
  settings.ThousandSeparator = ',';
  return settings;
}

}  // namespace

// Replaces the content of Strings by Items, with the Clear and all the adds inside one InUpdate
// bracket.
void FillIniStrings(TStrings& Strings, const std::vector<std::string>& Items) {
  InUpdate(Strings, [&] {
    Strings.Clear();
    for (const std::string& s : Items) Strings.Add(s);
  });
}

// ---------------------------------------------------------------------------
// TIniLines

TIniLines::Parsed TIniLines::parse(std::string_view line) {
  // Classifies one line after trimming. Blank or ';' lines, lines without '=' and lines with an
  // empty name before '=' keep Parsed's default kind and no folded name. A '[' line is a section
  // named by the trimmed text up to the first ']' or to the end, so "[ a ]x" and "[a" both name
  // "a". Otherwise the name is the trimmed text before the first '=' and the value is the trimmed
  // rest, so "k = a=b" gives key "k" with value "a=b".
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

// Rebuilds the block's key index, skipping the header at index 0. try_emplace keeps the first line
// of each folded key, which is the one every lookup sees; indexedLines_ grows by the lines
// scanned.
void TIniLines::indexKeys(Block& block) {
  block.keys.clear();
  block.indexed = true;
  indexedLines_ += block.parsed.size();
  for (size_t i = 1; i < block.parsed.size(); ++i)
    if (block.parsed[i].kind == Kind::Key) block.keys.try_emplace(block.parsed[i].folded, i);
}

// Maps each folded section name to its first block, skipping block 0, which has no header. That
// block gets a key index if it lacks one; a later block with the same name keeps none, as
// section() never returns it.
void TIniLines::indexSections() {
  sections_.clear();
  indexedLines_ += blocks_.size();
  for (size_t b = 1; b < blocks_.size(); ++b) {
    Block& block = blocks_[b];
    if (sections_.try_emplace(block.parsed.front().folded, b).second) {
      if (!block.indexed) indexKeys(block);
    } else if (block.indexed) {
      block.indexed = false;
      block.keys.clear();
    }
  }
}

// Trims and folds the name the way parse does, so " A " finds "[a]".
const TIniLines::Block* TIniLines::section(std::string_view name) const {
  const auto it = sections_.find(foldName(Trim(name)));
  return it == sections_.end() ? nullptr : &blocks_[it->second];
}

// Reuses the const lookup and drops const from its result, as this overload runs on a non-const
// object.
TIniLines::Block* TIniLines::section(std::string_view name) {
  return const_cast<Block*>(static_cast<const TIniLines*>(this)->section(name));
}

// Inserts Line into block B before its line At, keeping blocks and indexes in step. A section
// header splits the block: the lines from At on move behind the new header into a fresh block
// placed after B.
void TIniLines::insertLine(size_t B, size_t At, std::string Line) {
  Parsed p = parse(Line);
  ++indexedLines_;
  if (p.kind == Kind::Section) {
    Block fresh;
    Block& block = blocks_[B];
    fresh.lines.push_back(std::move(Line));
    fresh.parsed.push_back(std::move(p));
    const auto from = static_cast<std::ptrdiff_t>(At);
    std::move(block.lines.begin() + from, block.lines.end(), std::back_inserter(fresh.lines));
    std::move(block.parsed.begin() + from, block.parsed.end(), std::back_inserter(fresh.parsed));
    // tail must be taken before the resize below, after which At always equals the size.
    const bool tail = At == block.lines.size();
    block.lines.resize(At);
    block.parsed.resize(At);
    // Only a header added at the end of the last block can skip the full reindex, because no later
    // block index shifts. A fresh block whose name already exists gets no key index here, as a
    // duplicate would in indexSections.
    if (B + 1 == blocks_.size() && tail) {
      // A new section at the end of the file: nothing before it moves.
      if (sections_.try_emplace(fresh.parsed.front().folded, blocks_.size()).second) indexKeys(fresh);
      blocks_.push_back(std::move(fresh));
      return;
    }
    // Block B lost its lines from At on, so its key index is rebuilt; the insertion shifts every
    // later block index, hence the full indexSections.
    if (block.indexed) indexKeys(block);
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(B + 1), std::move(fresh));
    indexSections();
    return;
  }
  Block& block = blocks_[B];
  const auto at = static_cast<std::ptrdiff_t>(At);
  // Only key positions at or after At shift. The scan checks whether any key line sits there; if
  // none does, no index entry can be at or past At and the map stays as it is.
  if (block.indexed) {
    // Keys below the new line move down one.
    for (size_t i = At; i < block.parsed.size(); ++i)
      if (block.parsed[i].kind == Kind::Key) {
        for (auto& key : block.keys)
          if (key.second >= At) ++key.second;
        break;
      }
    // A new key line placed before the existing first occurrence becomes the one that lookups see.
    // With x at index 3, inserting x at 2 shifts the old entry to 4 and then points the index to
    // 2; inserting x at 5 leaves it at 3.
    if (p.kind == Kind::Key) {
      const auto [it, added] = block.keys.try_emplace(p.folded, At);
      if (!added && it->second > At) it->second = At;
    }
  }
  block.lines.insert(block.lines.begin() + at, std::move(Line));
  block.parsed.insert(block.parsed.begin() + at, std::move(p));
}

// Resets to a single headerless block and splits Text on CR, LF or CRLF; a leading UTF-8 byte
// order mark is dropped and recorded in HasBom. Each section line opens a new block. A final line
// break adds no empty line, and empty Text leaves block 0 empty.
void TIniLines::Parse(std::string_view Text) {
  blocks_.assign(1, Block());
  sections_.clear();
  indexedLines_ = 0;
  HasBom = Text.starts_with("\xEF\xBB\xBF");
  if (HasBom) Text.remove_prefix(3);
  const auto add = [this](std::string_view line) {
    Parsed p = parse(line);
    if (p.kind == Kind::Section) blocks_.emplace_back();
    Block& block = blocks_.back();
    block.lines.emplace_back(line);
    block.parsed.push_back(std::move(p));
  };
  size_t pos = 0;
  while (pos < Text.size()) {
    const size_t end = Text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      add(Text.substr(pos));
      break;
    }
    add(Text.substr(pos, end - pos));
    pos = end + 1;
    // A CR followed by LF counts as one break; "a\r\rb" gives an empty line between a and b.
    if (Text[end] == '\r' && pos < Text.size() && Text[pos] == '\n') ++pos;
  }
  indexSections();
}

// Writes every line followed by CRLF, whatever break the file used, with the byte order mark first
// when HasBom is set. The size is counted first so the text is reserved in one step.
std::string TIniLines::Compose() const {
  size_t size = HasBom ? 3 : 0;
  for (const Block& block : blocks_)
    for (const std::string& line : block.lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  if (HasBom) text = "\xEF\xBB\xBF";
  for (const Block& block : blocks_)
    for (const std::string& line : block.lines) {
      text += line;
      text += "\r\n";
    }
  return text;
}

// Starts from an empty state, so a missing file reads as empty. Only ENOENT from PathStatus counts
// as missing; any other status goes on to open the file.
void TIniLines::Load(const std::string& FileName) {
  HasBom = false;
  Parse(std::string_view());
  struct stat st;
  if (sys::PathStatus(FileName, st).Error == ENOENT) return;
  TFileStream stream(FileName, fmOpenRead | fmShareDenyNone);
  // A negative Size counts as zero, and the buffer is then cut to the bytes Read actually
  // returned.
  std::string data(static_cast<size_t>(std::max<Int64>(stream.Size(), 0)), '\0');
  data.resize(static_cast<size_t>(stream.Read(data.data(), static_cast<Int64>(data.size()))));
  Parse(data);
}

// Flattens all blocks in file order, with comments and duplicates included and without line
// breaks.
std::vector<std::string> TIniLines::Lines() const {
  std::vector<std::string> result;
  for (const Block& block : blocks_) result.insert(result.end(), block.lines.begin(), block.lines.end());
  return result;
}

// Joins the lines with CRLF and reparses them, so a line holding CR or LF becomes several lines.
// Parse sets HasBom from the joined text, so the earlier flag is put back for a later Compose.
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

// Consults only the first block with the section's name and, within it, the first line with the
// key. The value is the trimmed text after '=', cut to MaxChars characters; Value is left
// untouched when false is returned.
bool TIniLines::Find(std::string_view Section, std::string_view Ident, std::string& Value, size_t MaxChars) const {
  const Block* s = section(Section);
  if (!s) return false;
  const auto key = s->keys.find(foldName(Trim(Ident)));
  if (key == s->keys.end()) return false;
  Value = cutValue(s->parsed[key->second].value, MaxChars);
  return true;
}

// CR and LF in all three arguments become blanks. Section and key names are trimmed; the value is
// written as given.
void TIniLines::Write(std::string_view Section, std::string_view Ident, std::string_view Value) {
  const std::string section = Trim(singleLine(Section));
  const std::string ident = Trim(singleLine(Ident));
  const std::string value = singleLine(Value);
  Block* s = this->section(section);
  if (!s) {
    append("[" + section + "]");
    append(ident + "=" + value);
    return;
  }
  const auto key = s->keys.find(foldName(ident));
  if (key != s->keys.end()) {
    // The key keeps its line and its name; only the value changes.
    const size_t i = key->second;
    // The line keeps the stored spelling of the name, so writing "X" over "x=1" gives "x=2".
    // parsed keeps the trimmed value, as parse would produce, while the line keeps Value
    // untrimmed.
    s->lines[i] = s->parsed[i].name + "=" + value;
    s->parsed[i].value = Trim(value);
    return;
  }
  // After the section's last line that is not blank.
  size_t at = s->lines.size();
  while (at > 1 && Trim(s->lines[at - 1]).empty()) --at;
  // Trailing blank lines stay after the new key, and at never drops below 1, so the key always
  // follows the header. With ["[a]", "x=1", "", ""] the key is inserted at 2; comment lines count
  // as not blank. The block index is the pointer's offset into blocks_.
  insertLine(static_cast<size_t>(s - blocks_.data()), at, ident + "=" + value);
}

// Lists key names in file order and stored spelling. A line is listed only when the index points
// at it, which drops later duplicates.
std::vector<std::string> TIniLines::SectionKeys(std::string_view Section) const {
  std::vector<std::string> result;
  const Block* s = section(Section);
  if (!s) return result;
  for (size_t i = 1; i < s->parsed.size(); ++i)
    if (s->parsed[i].kind == Kind::Key && s->keys.at(s->parsed[i].folded) == i) result.push_back(s->parsed[i].name);
  return result;
}

// Filtered like SectionKeys; each entry pairs the stored name with the trimmed value cut to
// MaxChars.
std::vector<std::string> TIniLines::SectionValues(std::string_view Section, size_t MaxChars) const {
  std::vector<std::string> result;
  const Block* s = section(Section);
  if (!s) return result;
  for (size_t i = 1; i < s->parsed.size(); ++i)
    if (s->parsed[i].kind == Kind::Key && s->keys.at(s->parsed[i].folded) == i)
      result.push_back(s->parsed[i].name + "=" + cutValue(s->parsed[i].value, MaxChars));
  return result;
}

// Lists the name of the first block of each section in file order; block 0 has no name, and
// duplicate headers are skipped.
std::vector<std::string> TIniLines::SectionNames() const {
  std::vector<std::string> result;
  for (size_t b = 1; b < blocks_.size(); ++b)
    if (sections_.at(blocks_[b].parsed.front().folded) == b) result.push_back(blocks_[b].parsed.front().name);
  return result;
}

bool TIniLines::HasSection(std::string_view Section) const { return section(Section) != nullptr; }

// Trims the name and makes it single-line as Write does; a section that exists in any letter case
// adds nothing.
void TIniLines::AddSection(std::string_view Section) {
  if (!HasSection(Section)) append("[" + Trim(singleLine(Section)) + "]");
}

void TIniLines::EraseSection(std::string_view Section) {
  // Every copy of the section goes, so that none shows up afterwards; lines
  // before the first section belong to none.
  if (!HasSection(Section)) return;
  // Block 0 is excluded from the match. Removal shifts block indexes, so the section map is
  // rebuilt.
  const std::string wanted = foldName(Trim(Section));
  blocks_.erase(std::remove_if(blocks_.begin() + 1, blocks_.end(),
                               [&](const Block& block) { return block.parsed.front().folded == wanted; }),
                blocks_.end());
  indexSections();
}

void TIniLines::DeleteKey(std::string_view Section, std::string_view Ident) {
  Block* s = section(Section);
  if (!s) return;
  const auto key = s->keys.find(foldName(Trim(Ident)));
  if (key == s->keys.end()) return;
  // Duplicates go too: otherwise the next one would appear as the value.
  const size_t first = key->second;
  const std::string wanted = key->first;
  // Compacts the block from the first match on, moving each kept line down over the removed ones;
  // lines above first are untouched. With ["[s]", "a=1", "b=2", "A=3"], deleting "a" leaves
  // ["[s]", "b=2"].
  size_t kept = first;
  for (size_t i = first; i < s->lines.size(); ++i) {
    if (s->parsed[i].kind == Kind::Key && s->parsed[i].folded == wanted) continue;
    s->lines[kept] = std::move(s->lines[i]);
    s->parsed[kept] = std::move(s->parsed[i]);
    ++kept;
  }
  s->lines.resize(kept);
  s->parsed.resize(kept);
  // Line positions changed, so the key index is rebuilt.
  indexKeys(*s);
}

// ---------------------------------------------------------------------------
// TCustomIniFile

Integer TCustomIniFile::ReadInteger(const std::string& Section, const std::string& Ident, Integer Default) {
  // An absent key, an empty value and text that TryStrToInt rejects all give Default.
  const std::string text = ReadString(Section, Ident, std::string());
  Integer value;
  return !text.empty() && TryStrToInt(text, value) ? value : Default;
}

void TCustomIniFile::WriteInteger(const std::string& Section, const std::string& Ident, Integer Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

// Stored as an integer: any nonzero number reads true, "0" reads false, and text that is not a
// number, such as "true", gives Default.
bool TCustomIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

// Uses a fixed '.' decimal separator, so "2.5" reads the same under a comma locale; empty or bad
// text gives Default.
Double TCustomIniFile::ReadFloat(const std::string& Section, const std::string& Ident, Double Default) {
  const std::string text = ReadString(Section, Ident, std::string());
  Extended value;
  return !text.empty() && TryStrToFloat(text, value, pointSettings()) ? value : Default;
}

// Written with pointSettings, so ReadFloat reads it back under any locale.
void TCustomIniFile::WriteFloat(const std::string& Section, const std::string& Ident, Double Value) {
  WriteString(Section, Ident, FloatToStr(Value, pointSettings()));
}

// Dates and times pass no TFormatSettings, unlike the float pair, so their text depends on the
// settings the default overloads use.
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

// Reads from the lines loaded at construction or by Rename, so later changes to the file on disk
// are not seen.
std::string TMemIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                    const std::string& Default) {
  std::string value;
  return lines_.Find(Section, Ident, value) ? value : Default;
}

// Changes memory only; nothing reaches the file until UpdateFile.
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
// Writes the whole composed text, with comments, line order and the byte order mark, through
// ReplaceFileAtomically.
void TMemIniFile::UpdateFile() { ReplaceFileAtomically(fileName_, lines_.Compose()); }
bool TMemIniFile::SectionExists(const std::string& Section) { return lines_.HasSection(Section); }

bool TMemIniFile::ValueExists(const std::string& Section, const std::string& Ident) {
  std::string value;
  return lines_.Find(Section, Ident, value);
}

// Replaces the lines with a default TIniLines; fileName_ is kept.
void TMemIniFile::Clear() { lines_ = TIniLines(); }

void TMemIniFile::GetStrings(TStrings& List) const { FillIniStrings(List, lines_.Lines()); }

// The list is parsed as file text, so its sections and keys become readable.
void TMemIniFile::SetStrings(const TStrings& List) { lines_.SetLines(List.ToVector()); }

// Without Reload the current lines stay, and the next UpdateFile writes them under the new name.
void TMemIniFile::Rename(const std::string& FileName, bool Reload) {
  fileName_ = FileName;
  if (Reload) lines_.Load(FileName);
}

// ---------------------------------------------------------------------------
// TIniFile

TIniLines TIniFile::load() const {
  // Every call reads the file again, so each TIniFile operation sees the current disk content but
  // parses the whole file.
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

// Loads, changes and saves the whole file, saving even when the value is unchanged.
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

// Saves only when the section exists, so erasing a missing section leaves the file untouched.
void TIniFile::EraseSection(const std::string& Section) {
  TIniLines lines = load();
  if (!lines.HasSection(Section)) return;
  lines.EraseSection(Section);
  save(lines);
}

// Checks with Find first, so deleting a missing key causes no write.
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
