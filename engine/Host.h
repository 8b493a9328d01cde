// The engine's two contacts with whatever hosts it: where the path of the
// edge list comes from, and where the result message goes. The window binds
// both at start-up; tests and command-line tools bind their own. A
// command-line tool may hand over an open file instead of a path. Also the
// rule by which every host turns an error's message into the text it shows.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "OsFile.h"

using TPathBoxReader = std::function<std::string()>;
using TMessageShower = std::function<void(const std::string& text)>;

void BindPathBox(TPathBoxReader reader);
void BindShowMessage(TMessageShower shower);

// The current text of the path box; empty while nothing is bound.
std::string PathBoxText();

// An open file that loads read instead of the file the path box names, from
// where it stands, and leave open (see TTextFile::AssignOpen); std::nullopt,
// the default, gives the path box back. The window never binds one.
void BindInputFile(std::optional<TFileHandle> file);
std::optional<TFileHandle> InputFile();

// Shows text (UTF-8) and returns when the user has dismissed it; does nothing
// while nothing is bound.
void ShowMessage(const std::string& text);

// The text an error display shows for message (UTF-8): "." is appended when
// the message is not empty and its last character's code is above 46 ('.').
// Any byte of a multi-byte character is above 46, so the rule can look at
// the last byte alone.
std::string ErrorBoxText(const std::string& message);
