// UTF-8, the text of the engine and of its hosts, and UTF-16, the text of
// the system's W functions: one conversion for every Windows program here.
// Windows only. Text that is not valid in one form is converted with the
// system's replacement character, never refused.
#pragma once

#include <string>
#include <string_view>

std::string Utf8Text(std::wstring_view text);
std::wstring WideText(std::string_view text);
