// Texts widened once for the locale's collation, for a caller that compares
// the same texts many times (a sorted table built from many lines): each text
// is widened once, and CompareCollationKeys of two keys gives what
// AnsiCompareText (IgnoreCase) or AnsiCompareStr gives for the texts under
// the same locale. Defined beside those routines in SysUtils.cpp.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/System.h"

std::wstring CollationKey(std::string_view s, bool IgnoreCase);
Integer CompareCollationKeys(const std::wstring& a, const std::wstring& b);
