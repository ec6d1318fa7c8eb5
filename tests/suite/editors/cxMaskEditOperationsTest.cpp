// Seeded random operations on a mask editor, driven through the message
// loop as a person would: typing and overwriting, Backspace, Delete, the
// clipboard keys with the caret put anywhere by a click or the arrows,
// selections, and the focus leaving and coming back by Tab (with Escape to
// abandon a text that may not be left). Standard masks with and without
// stored literals, several blank characters, every kind of item, case marks
// and space literals are checked against a model of the masked text; the
// regular-expression kinds against a model of the typed text (the plain
// kind) or the texts the expression can still match (the completing kind).
// After every step: the shown text fits the mask, the value stored is the
// value text of what was shown on leaving, a position holds only what the
// user typed or pasted there. A failure prints the seed and the steps;
// VXN_RANDOM_SEEDS and VXN_RANDOM_FIRST_SEED choose the seeds. Our renderer,
// headless.
#include "suite/editors/cxMaskEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/forms/Clipbrd.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "tests/support/CodePoints.h"
#include "tests/suite/editors/EditorOnFormFixture.h"
#include "tests/support/RandomRun.h"

namespace {

using random_run::ForEachSeed;
using random_run::TStepLog;

using code_points::Decode;
using code_points::Encode;

// The standard masks the test uses, read as the mask syntax says: one item
// per position, literal or editable, with its case setting; the blank and
// whether literals are stored.
class StandardMaskModel {
 public:
  explicit StandardMaskModel(const std::string& Mask) {
    std::u32string mask = Decode(Mask);
    if (!mask.empty() && mask[0] == '!') mask.erase(0, 1);
    char caseSetting = 'n';
    for (size_t i = 0; i < mask.size(); ++i) {
      const char32_t c = mask[i];
      const size_t rest = mask.size() - i - 1;
      if (c == ';' && rest == 3 && mask[i + 2] == ';') {
        storeLiterals = mask[i + 1] != '0';
        blank = mask[i + 3];
        break;
      }
      if (c == '>') {
        caseSetting = 'u';
      } else if (c == '<') {
        caseSetting = rest > 0 && mask[i + 1] == '>' ? (++i, 'n') : 'l';
      } else if (c == '\\') {
        if (rest > 0) items.push_back({true, mask[++i], 0, 'n'});
      } else if (std::u32string(U"LlAaCc09").find(c) != std::u32string::npos) {
        items.push_back({false, 0, static_cast<char>(c), caseSetting});
      } else {
        items.push_back({true, c, 0, 'n'});
      }
    }
  }

  struct Item {
    bool literal;
    char32_t literalChar;
    char kind;  // L l A a C c 0 9
    char caseSetting;  // u l n
  };
  std::vector<Item> items;
  bool storeLiterals = true;
  char32_t blank = '_';

  size_t Count() const { return items.size(); }
  bool Editable(size_t Position) const { return Position < items.size() && !items[Position].literal; }
  bool Required(size_t Position) const {
    return Editable(Position) && (items[Position].kind == 'L' || items[Position].kind == 'A' ||
                                  items[Position].kind == 'C' || items[Position].kind == '0');
  }
  // Whether the item takes Ch, which it turns to its case first.
  bool Check(size_t Position, char32_t& Ch) const {
    const Item& item = items[Position];
    if (item.literal) return Ch == item.literalChar;
    const char32_t noted = Ch;
    if (item.caseSetting == 'u' && Ch >= 'a' && Ch <= 'z') Ch -= 'a' - 'A';
    if (item.caseSetting == 'l' && Ch >= 'A' && Ch <= 'Z') Ch += 'a' - 'A';
    const bool letter = (noted >= 'a' && noted <= 'z') || (noted >= 'A' && noted <= 'Z');
    const bool digit = noted >= '0' && noted <= '9';
    switch (item.kind) {
      case 'L': case 'l': return letter;
      case 'A': case 'a': return letter || digit;
      case 'C': case 'c': return true;
      default: return digit;
    }
  }
  std::u32string Template() const {
    std::u32string text;
    for (const Item& item : items) text += item.literal ? item.literalChar : blank;
    return text;
  }
  std::u32string ValueText(const std::u32string& Masked) const {
    std::u32string value;
    for (size_t i = 0; i < Masked.size() && i < items.size(); ++i) {
      if (items[i].literal) {
        if (storeLiterals) value += Masked[i];
      } else {
        value += Masked[i] == blank ? U' ' : Masked[i];
      }
    }
    return value;
  }
  // The masked text a stored value shows again: position by position, a
  // space standing for a blank.
  std::u32string FromValue(const std::u32string& Value) const {
    std::u32string text;
    size_t next = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].literal) {
        text += items[i].literalChar;
        if (storeLiterals) ++next;
      } else {
        char32_t c = next < Value.size() ? Value[next] : U' ';
        ++next;
        text += c == U' ' || c == blank || !Check(i, c) ? blank : c;
      }
    }
    return text;
  }
  bool ValueShaped(const std::u32string& Text) const {
    size_t editable = 0;
    for (const Item& item : items) editable += item.literal ? 0 : 1;
    if (Text.size() != (storeLiterals ? items.size() : editable)) return false;
    size_t next = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].literal) {
        if (storeLiterals && Text[next++] != items[i].literalChar) return false;
        continue;
      }
      char32_t c = Text[next++];
      if (c != U' ' && c != blank && !Check(i, c)) return false;
    }
    return true;
  }
  // A text fitted into the mask: a value text position by position, any
  // other text character by character into the first free item that takes
  // it (a blank or space holding an editable place).
  std::u32string Fit(const std::u32string& Text) const {
    if (ValueShaped(Text)) return FromValue(Text);
    std::u32string result = Template();
    std::vector<bool> taken(items.size(), false);
    for (char32_t c : Text) {
      char32_t work = c;
      for (size_t i = 0; i < items.size(); ++i) {
        if (taken[i]) continue;
        if (Check(i, work)) {
          result[i] = work;
          taken[i] = true;
          break;
        }
        if ((c == blank || c == U' ') && Editable(i)) {
          taken[i] = true;
          break;
        }
      }
    }
    return result;
  }
  // A shown text fitted again (after a paste): with its literals in place
  // and each character fitting its position it stays as it is, a typed
  // space too where the item takes one; the blank and the other spaces are
  // blanks. Any other text is fitted as above.
  std::u32string FitShown(const std::u32string& Text) const {
    if (Text.size() != items.size()) return Fit(Text);
    std::u32string result;
    for (size_t i = 0; i < items.size(); ++i) {
      char32_t c = Text[i];
      if (items[i].literal) {
        if (c != items[i].literalChar) return Fit(Text);
        result += c;
      } else if (c == blank) {
        result += blank;
      } else if (Check(i, c)) {
        result += c;
      } else if (Text[i] == U' ') {
        result += blank;
      } else {
        return Fit(Text);
      }
    }
    return result;
  }
  bool Valid(const std::u32string& Text) const {
    if (Text.size() != items.size()) return false;
    for (size_t i = 0; i < items.size(); ++i) {
      char32_t c = Text[i];
      if (Check(i, c)) continue;
      if ((c == blank || c == U' ') && Editable(i) && !Required(i)) continue;
      return false;
    }
    return true;
  }
  // Whether the shown text fits: literals in place, blanks or taken
  // characters at the editable positions.
  bool Fits(const std::u32string& Text) const {
    if (Text.size() != items.size()) return false;
    for (size_t i = 0; i < items.size(); ++i) {
      char32_t c = Text[i];
      if (!(Check(i, c) && c == Text[i]) && !(Editable(i) && Text[i] == blank)) return false;
    }
    return true;
  }
};

// A regular-expression mask with the texts it can still match and the
// texts it matches, written as plain expressions of their own, and the
// prefix the completing kind puts before anything typed.
struct RegExprCase {
  TcxEditMaskKind kind;
  const char* mask;
  const char* viable;
  const char* complete;
  const char* prefix;
};

const RegExprCase regExprCases[] = {
    {emkRegExpr, "\\d+", "\\d*", "|\\d+", ""},
    {emkRegExpr, "[a-c]*\\d\\d", "[a-c]*\\d{0,2}", "|[a-c]*\\d\\d", ""},
    {emkRegExpr, "a\\d*|b[a-z]*", "|a\\d*|b[a-z]*", "|a\\d*|b[a-z]*", ""},
    {emkRegExprEx, "'+7'\\d*", "\\+7\\d*", "\\+7\\d*", "+7"},
    {emkRegExprEx, "\\d\\d-\\d\\d", "\\d{0,2}|\\d\\d-\\d{0,2}", "|\\d\\d-\\d\\d", ""},
};

const char* const standardMasks[] = {
    "(999) 99;0;_", "999-000;1;_", "cccc", "CCCC;1;_", "99 99;0;_", ">LL<ll-aa;0;*", "!AA\\-99 L;0; ", "l0<>Cc;1;#",
};

bool Matches(const char* Pattern, const std::u32string& Text) {
  return std::regex_match(Encode(Text), std::regex(Pattern));
}

class MaskEditOperations : public EditorOnForm<TcxMaskEdit> {
 protected:
  void SetUp() override {
    EditorOnForm<TcxMaskEdit>::SetUp();
    Application->OnException = TExceptionEvent(this, &MaskEditOperations::Reported);
  }
  void TearDown() override {
    if (edit) edit->SetEditValue(Variant());
    Application->OnException = nullptr;
    EditorOnForm<TcxMaskEdit>::TearDown();
  }
  void Reported(TObject*, Exception* E) { reports.push_back(E->Message); }

  std::u32string Shown() { return Decode(VarToStr(edit->InnerEdit()->EditValue())); }
  // A click at the left edge of character Position of the inner edit (the
  // end for the text's length).
  void ClickAt(Integer Position) {
    TWinControl* inner = edit->InnerEdit()->Control();
    const LRESULT p = win::SendMessage(inner->Handle(), win::EM_POSFROMCHAR, static_cast<win::WPARAM>(Position), 0);
    const Integer x = p == -1 ? 1 : static_cast<short>(win::LOWORD(p)) + 1;
    const TPoint at = inner->ClientToScreen({x, inner->Height() / 2});
    win::InjectClick({at.X, at.Y});
    Pump();
  }
  void RunSeed(unsigned ASeed, int ASteps);

  std::vector<std::string> reports;
};

void MaskEditOperations::RunSeed(unsigned ASeed, int ASteps) {
  std::mt19937 rng(ASeed);
  auto random = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  TStepLog log{ASeed, {}};
  static const std::u32string alphabet = U"15aZx -_+7€*#";
  static const char* const clips[] = {"42", "ab", "9x8", "€", "12-34", "+7", " 5", "a_b", "1234567"};
  const size_t standardCount = std::size(standardMasks);
  const size_t maskIndex = ASeed % (standardCount + std::size(regExprCases));
  const bool standard = maskIndex < standardCount;
  const RegExprCase* regExpr = standard ? nullptr : &regExprCases[maskIndex - standardCount];
  const std::string maskText = standard ? standardMasks[maskIndex] : regExpr->mask;

  Focus(other);
  delete edit;
  edit = Make<TcxMaskEdit>(10);
  reports.clear();
  TcxMaskEditProperties* props = edit->MaskProperties();
  props->LockChanges();
  props->SetMaskKind(standard ? emkStandard : regExpr->kind);
  props->SetEditMask(maskText);
  props->UnlockChanges();
  const StandardMaskModel mask(standard ? maskText : std::string());
  log.Steps.push_back("mask \"" + maskText + "\"");

  // The model: the masked (or typed) text while focused, the value stored.
  std::u32string text;
  std::u32string value = Decode(VarToStr(edit->EditValue()));
  std::string clipboard = "start";
  Clipboard()->SetAsText(clipboard);
  bool focused = false, modified = false;
  size_t expectedReports = 0;
  auto viable = [&](const std::u32string& t) { return Matches(regExpr->viable, t); };
  // What entering or Escape shows of the value, and what it shows unfocused
  // (a value never set, Null, shows the untouched mask).
  auto fromValue = [&](const std::u32string& v) {
    return standard ? mask.FromValue(v) : v.empty() ? Decode(regExpr->prefix) : v;
  };
  auto shownUnfocused = [&](const std::u32string& v) { return standard ? mask.ValueText(fromValue(v)) : fromValue(v); };

  for (int step = 0; step < ASteps; ++step) {
    std::string what;
    const std::u32string before = focused ? Shown() : std::u32string();
    const Integer selStart = focused ? edit->SelStart() : 0, selLength = focused ? edit->SelLength() : 0;
    const size_t p = static_cast<size_t>(selStart), l = static_cast<size_t>(selLength);
    // Only the plain regular-expression kind and the standard masks have
    // an exact model; the completing kind is checked by its invariants.
    const bool exact = standard || regExpr->kind == emkRegExpr;
    std::u32string expected = text;
    // The regular-expression kinds: the text before the caret stays, the
    // tail after it is kept only when it can still follow.
    auto regExprEdit = [&](const std::u32string& Head, const std::u32string& Tail) {
      expected = viable(Head + Tail) ? Head + Tail : Head;
    };
    auto blankRange = [&](size_t From, size_t To) {
      for (size_t i = From; i < To && i < mask.Count(); ++i)
        if (mask.Editable(i)) expected[i] = mask.blank;
    };

    if (random(focused ? 20 : 3) == 0) {
      what = "set clipboard";
      clipboard = clips[random(static_cast<int>(std::size(clips)))];
      Clipboard()->SetAsText(clipboard);
    } else if (!focused) {
      what = "Tab in";
      Press(win::VK_TAB);
      focused = true;
      modified = false;
      text = expected = fromValue(value);
    } else {
      switch (random(20)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: {
          char32_t c = alphabet[static_cast<size_t>(random(static_cast<int>(alphabet.size())))];
          what = "type " + Utf8Encode(c);
          Type(Utf8Encode(c));
          if (standard) {
            if (!text.empty() && p < text.size()) {
              size_t target = p;
              if (!mask.Editable(p)) {
                if (l > 1) blankRange(p, p + l);
                target = p + 1;
                while (target < mask.Count() && !mask.Editable(target)) ++target;
              }
              if (target < mask.Count() && mask.Check(target, c)) {
                if (mask.Editable(p) && l > 1) blankRange(p, p + l);
                expected[target] = c;
              }
            }
          } else if (exact) {
            const std::u32string head = text.substr(0, p) + c;
            if (viable(head)) regExprEdit(head, text.substr(std::min(p + l, text.size())));
          }
          break;
        }
        case 5:
          what = "Backspace";
          Press(win::VK_BACK);
          if (standard) {
            if (l > 1) {
              blankRange(p, p + l);
            } else {
              size_t r = 0;
              while (r < p && !mask.Editable(p - r - 1)) ++r;
              const size_t at = r < p ? p - r - 1 : p;
              blankRange(at, at + 1);
            }
          } else if (exact && (l > 0 || p > 0)) {
            regExprEdit(text.substr(0, l > 0 ? p : p - 1), text.substr(std::min(p + l, text.size())));
          }
          break;
        case 6:
          what = "Delete";
          Press(win::VK_DELETE);
          if (standard)
            blankRange(p, p + std::max<size_t>(l, 1));
          else if (exact && (l > 0 || p < text.size()))
            regExprEdit(text.substr(0, p), text.substr(std::min(p + std::max<size_t>(l, 1), text.size())));
          break;
        case 7:
        case 8: {
          const bool ctrlX = random(2) == 1;
          what = ctrlX ? "Ctrl+X" : "Shift+Delete";
          ctrlX ? Press('X', false, true) : Press(win::VK_DELETE, true);
          if (l > 0) {
            clipboard = Encode(text.substr(p, l));
            if (standard)
              blankRange(p, p + l);
            else if (exact)
              regExprEdit(text.substr(0, p), text.substr(p + l));
          } else if (!ctrlX) {
            // Without a selection Shift+Delete is a Backspace.
            if (standard) {
              size_t r = 0;
              while (r < p && !mask.Editable(p - r - 1)) ++r;
              const size_t at = r < p ? p - r - 1 : p;
              blankRange(at, at + 1);
            } else if (exact && p > 0) {
              regExprEdit(text.substr(0, p - 1), text.substr(p));
            }
          }
          break;
        }
        case 9: {
          what = "Ctrl+C";
          Press('C', false, true);
          if (l > 0) clipboard = Encode(text.substr(p, l));
          break;
        }
        case 10:
        case 11: {
          const bool ctrlV = random(2) == 1;
          what = (ctrlV ? "Ctrl+V \"" : "Shift+Insert \"") + clipboard + "\"";
          ctrlV ? Press('V', false, true) : Press(win::VK_INSERT, true);
          const std::u32string clip = Decode(clipboard);
          if (standard) {
            // The run overwrites as many characters as it has, and the
            // shown text is fitted into the mask again.
            const size_t from = std::min(p + clip.size(), text.size());
            expected = mask.FitShown(text.substr(0, p) + clip + text.substr(from));
          } else if (exact) {
            std::u32string fitted;
            for (char32_t c : text.substr(0, p) + clip + text.substr(std::min(p + l, text.size())))
              if (viable(fitted + c)) fitted += c;
            expected = fitted;
          }
          break;
        }
        case 12:
        case 13:
        case 14: {
          const bool shift = random(2) == 1;
          const Word keys[] = {win::VK_LEFT, win::VK_RIGHT, win::VK_HOME, win::VK_END};
          const char* const names[] = {"Left", "Right", "Home", "End"};
          const int k = random(4);
          what = std::string(shift ? "Shift+" : "") + names[k];
          Press(keys[k], shift);
          break;
        }
        case 15: {
          const Integer at = random(static_cast<int>(text.size()) + 1);
          what = "click at " + std::to_string(at);
          ClickAt(at);
          break;
        }
        case 16:
          what = "select all (Home, Shift+End)";
          Press(win::VK_HOME);
          Press(win::VK_END, true);
          break;
        case 17:
          what = "Escape";
          Press(win::VK_ESCAPE);
          if (modified) {
            expected = fromValue(value);
            modified = false;
          }
          break;
        default: {
          what = "Tab out";
          Press(win::VK_TAB);
          bool valid = true;
          if (modified) {
            if (standard)
              valid = mask.Valid(text);
            else
              valid = Matches(regExpr->complete, text) || text == Decode(regExpr->prefix);
          }
          if (!valid) {
            ++expectedReports;
            break;
          }
          if (modified) value = standard ? mask.ValueText(text) : text;
          focused = modified = false;
          break;
        }
      }
    }
    log.Steps.push_back(what);

    // The editor against the model, and the mask's own invariants.
    std::string fault;
    const std::u32string shown = Shown();
    const Integer newStart = edit->SelStart(), newLength = edit->SelLength();
    if (focused) {
      if (exact) text = expected;
      else text = shown;
    }
    if (edit->Focused() != focused) {
      fault = focused ? "not focused" : "focused";
    } else if (reports.size() != expectedReports) {
      fault = std::to_string(reports.size()) + " errors reported, the model " + std::to_string(expectedReports);
    } else if (!reports.empty() && reports.back() != "The edit value is invalid") {
      fault = "reported \"" + reports.back() + "\"";
    } else if (focused && shown != text) {
      fault = "shows \"" + Encode(shown) + "\", the model \"" + Encode(text) + "\"";
    } else if (focused && standard && !mask.Fits(shown)) {
      fault = "shows \"" + Encode(shown) + "\", which does not fit the mask";
    } else if (focused && !standard && !viable(shown)) {
      fault = "shows \"" + Encode(shown) + "\", which the expression cannot match";
    } else if (!focused && shown != shownUnfocused(value)) {
      fault = "left showing \"" + Encode(shown) + "\", the value is \"" + Encode(value) + "\"";
    } else if (Decode(VarToStr(edit->EditValue())) != value) {
      fault = "stores \"" + VarToStr(edit->EditValue()) + "\", the model \"" + Encode(value) + "\"";
    } else if (focused && shown != before && what != "Tab in" && what != "Escape" && !edit->ModifiedAfterEnter()) {
      fault = "the text changed, the editor is not modified";
    } else if (newStart < 0 || newLength < 0 || static_cast<size_t>(newStart + newLength) > shown.size()) {
      fault = "selection " + std::to_string(newStart) + "+" + std::to_string(newLength) + " outside the text";
    } else if (Clipboard()->AsText() != clipboard) {
      fault = "clipboard \"" + Clipboard()->AsText() + "\", the model \"" + clipboard + "\"";
    }
    if (!fault.empty())
      fault += " (before: \"" + Encode(before) + "\" selection " + std::to_string(selStart) + "+" +
               std::to_string(selLength) + ")";
    ASSERT_EQ(fault, "") << log.Text();
    // Whether a step that changes nothing in the end (a character typed
    // over the same one) marks the editor modified is the editor's.
    if (focused) modified = edit->ModifiedAfterEnter();
  }
  // Whatever is left typed goes, so that the next seed starts afresh.
  edit->SetEditValue(Variant());
}

TEST_F(MaskEditOperations, RandomOperationsKeepTheMaskedTextAndValue) {
  ForEachSeed(13, [&](unsigned seed) { RunSeed(seed, 200); });
}

}  // namespace
