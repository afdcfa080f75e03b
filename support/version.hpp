// The version of the whole suite, which every program's --version shows.
// CMakeLists.txt reads the project's version from this line, so it is kept
// in one place.
#pragma once

#include <string_view>

namespace support {

constexpr std::string_view version = "1.1.0";

} // namespace support
