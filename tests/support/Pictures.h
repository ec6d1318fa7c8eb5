// Pictures that tests draw for a person to look at go under the build
// folder (pictures/), never into the source tree.
#pragma once

#include <string>

// The path of a picture named Name in the build folder's pictures/ (which is
// made when missing).
std::string PicturePath(const std::string& Name);
