// The engine's two contacts with whatever hosts it: where the path of the
// edge list comes from, and where the result message goes. The window binds
// both at start-up; tests and command-line tools bind their own. Also the
// rule by which every host turns an error's message into the text it shows.
#pragma once

#include <functional>
#include <string>

using TPathBoxReader = std::function<std::string()>;
using TMessageShower = std::function<void(const std::string& text)>;

void BindPathBox(TPathBoxReader reader);
void BindShowMessage(TMessageShower shower);

// The current text of the path box; empty while nothing is bound.
std::string PathBoxText();

// Shows text (UTF-8) and returns when the user has dismissed it; does nothing
// while nothing is bound.
void ShowMessage(const std::string& text);

// The text an error display shows for message (UTF-8): "." is appended when
// the message is not empty and its last character's code is above 46 ('.').
// Any byte of a multi-byte character is above 46, so the rule can look at
// the last byte alone.
std::string ErrorBoxText(const std::string& message);
