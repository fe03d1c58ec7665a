// The system's version: the desktop's --version and "informations" show the text, the report's
// header carries the number, and bliv-cli names it beside its own.
#pragma once

#include <string_view>

constexpr char VersionNumber[] = "4.1a of 09/05/1997";
constexpr char VersionText[] = "BLIV - version 4.1a of 09/05/1997";
static_assert(std::string_view(VersionText).ends_with(VersionNumber));
