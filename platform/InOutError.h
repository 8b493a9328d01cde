// The error that every failed file operation and every bad number raises.
#pragma once

#include <stdexcept>
#include <string>

// Error codes that are ours rather than the operating system's.
constexpr int ErrInvalidInput = 106;  // a number, or a pair, the file may not hold

// The message of a system failure that has no message of its own.
inline std::string SystemErrorText(int code) { return "I/O error " + std::to_string(code); }

// An I/O failure: the text a user is shown and the code behind it (errno for
// system failures, ErrInvalidInput for the file's content).
class EInOutError : public std::runtime_error {
 public:
  EInOutError(const std::string& message, int code)
      : std::runtime_error(message), ErrorCode(code) {}

  int ErrorCode;
};
