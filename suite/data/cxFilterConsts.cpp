/*
 * Loads the filter's words by string-table id and hands them through an optional translation
 * routine, and registers the default English text for each id. RegisterFilterResourceStrings fills
 * the table, and FilterResourceText then reads from it. The translation routine is one
 * process-wide pointer, shared by every caller.
 */
#include "suite/data/cxFilterConsts.h"

#include "platform/rtl/Resources.h"

namespace {

// Pairs one string-table id with the English text registered under it.
struct FilterText {
  Integer Id;
  const char* Text;
};

// The order here does not matter, since each entry carries its own id; 32 ids run on from 65104
// and 8 from 65144.
constexpr FilterText kFilterTexts[] = {
    {cxSFilterBoolOperatorAnd, "and"},
    {cxSFilterBoolOperatorOr, "or"},
    {cxSFilterBoolOperatorNot, "not"},
    {cxSFilterBlankCaption, "blank"},
    {cxSFilterOperatorIsNull, "is blank"},
    {cxSFilterOperatorIsNotNull, "is not blank"},
    {cxSFilterOperatorBeginsWith, "begins with"},
    {cxSFilterOperatorDoesNotBeginWith, "does not begin with"},
    {cxSFilterOperatorEndsWith, "ends with"},
    {cxSFilterOperatorDoesNotEndWith, "does not end with"},
    {cxSFilterOperatorContains, "contains"},
    {cxSFilterOperatorDoesNotContain, "does not contain"},
    {cxSFilterBoxAllCaption, "(All)"},
    {cxSFilterBoxCustomCaption, "(Custom...)"},
    {cxSFilterBoxBlanksCaption, "(Blanks)"},
    {cxSFilterBoxNonBlanksCaption, "(NonBlanks)"},
    {cxSFilterOperatorBetween, "between"},
    {cxSFilterOperatorNotBetween, "not between"},
    {cxSFilterOperatorInList, "in"},
    {cxSFilterOperatorNotInList, "not in"},
    {cxSFilterOperatorYesterday, "is yesterday"},
    {cxSFilterOperatorToday, "is today"},
    {cxSFilterOperatorTomorrow, "is tomorrow"},
    {cxSFilterOperatorLastWeek, "is last week"},
    {cxSFilterOperatorLastMonth, "is last month"},
    {cxSFilterOperatorLastYear, "is last year"},
    {cxSFilterOperatorThisWeek, "is this week"},
    {cxSFilterOperatorThisMonth, "is this month"},
    {cxSFilterOperatorThisYear, "is this year"},
    {cxSFilterOperatorNextWeek, "is next week"},
    {cxSFilterOperatorNextMonth, "is next month"},
    {cxSFilterOperatorNextYear, "is next year"},
    {cxSFilterOperatorEqual, "equals"},
    {cxSFilterOperatorNotEqual, "does not equal"},
    {cxSFilterOperatorLess, "is less than"},
    {cxSFilterOperatorLessEqual, "is less than or equal to"},
    {cxSFilterOperatorGreater, "is greater than"},
    {cxSFilterOperatorGreaterEqual, "is greater than or equal to"},
    {cxSFilterOperatorLike, "like"},
    {cxSFilterOperatorNotLike, "not like"},
};

// nullptr means the loaded texts are returned unchanged.
TcxFilterTranslateProc gTranslateProc = nullptr;

}  // namespace

// The routine is applied on each call, so installing or removing it affects later lookups but not
// texts already fetched.
std::string FilterResourceText(Integer AResourceId) {
  std::string text = LoadResString(AResourceId);
  return gTranslateProc ? gTranslateProc(text) : text;
}

void SetFilterTranslateProc(TcxFilterTranslateProc AProc) { gTranslateProc = AProc; }

TcxFilterTranslateProc FilterTranslateProc() { return gTranslateProc; }

// Each text goes in under its own id.
void RegisterFilterResourceStrings() {
  for (const FilterText& t : kFilterTexts) RegisterResourceString(t.Id, t.Text);
}
