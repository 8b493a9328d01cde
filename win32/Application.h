// The application: the title every message box carries, the default display
// of errors that escape an event handler, and the result box the engine shows
// through Host.h.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// The title of the application whose executable is at path: the file name
// without its folder and without everything from its first "." on, every
// character after the first in lower case ("Graph.Tool.exe" gives "Graph").
std::wstring ApplicationTitle(const std::wstring& path);

class TApplication {
 public:
  // Routes the engine's result message to ShowMessage while the object lives.
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The caption of every message box, taken from the executable's name.
  const std::wstring& Title() const { return title; }

  // Runs an event handler so that nothing it throws crosses the window
  // procedure: whatever escapes it is shown by ShowException. Every handler
  // of the window runs through it.
  void Guard(const std::function<void()>& handler);

  // The default error display: message, as ErrorBoxText (Host.h) gives it,
  // in a modal box with the error icon and one OK button. Returns when the
  // box is closed.
  void ShowException(const std::string& message);

  // The result box: text in a modal box without icon, one OK button.
  // Both boxes are owned by the main window (Form1) while there is one.
  void ShowMessage(const std::string& text);

  // Runs the message loop until the main window is closed; the exit code.
  int Run();

 private:
  void ShowBox(UINT icon, const std::string& text);

  std::wstring title;
};

// The running application object; null while there is none.
extern TApplication* Application;
