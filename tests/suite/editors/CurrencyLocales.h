// The locales the number editors' tests type in.
#pragma once

#include "platform/rtl/FormatSettings.h"
#include "tests/suite/editors/InjectedLocales.h"

namespace currency_locales {

// '.' groups thousands, ',' separates decimals; the symbol follows.
inline TFormatSettings German() {
  TFormatSettings s = injected_locales::German();
  s.DecimalSeparator = ',';
  s.ThousandSeparator = '.';
  return s;
}

using injected_locales::LocaleScope;

}  // namespace currency_locales
