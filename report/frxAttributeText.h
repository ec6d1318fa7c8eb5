// Pieces of the compact attribute texts that report objects write of what
// differs from a reference object.
#pragma once

#include <cmath>
#include <string>

#include "report/frxXML.h"

namespace report {

// " Name="Value"", the value escaped.
inline std::string Attr(const char* Name, const std::string& Value) {
  return std::string(" ") + Name + "=\"" + EscapeXMLText(Value) + "\"";
}

inline std::string BoolText(bool Value) { return Value ? "True" : "False"; }

// Positions and sizes count as changed beyond a ten-thousandth.
inline bool Differs(double A, double B) { return std::fabs(A - B) > 0.0001; }

}  // namespace report
