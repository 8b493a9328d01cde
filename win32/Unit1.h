// The main window on the Win32 API: a path box for the edge-list file,
// Browse to fill it from the system's open-file dialog, Count to load the
// file and show its number of components.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

// The window's open-file dialog: no filter, no title, no initial folder; a
// typed name of a missing file is accepted. It remembers the last chosen name.
struct TOpenDialog {
  // Shows the dialog modally, owned by owner, opening with FileName. When
  // confirmed, FileName becomes the chosen file's full path and the result is
  // true; when cancelled (or when the dialog fails), FileName is kept. The
  // process's current folder is the same afterwards.
  bool Execute(HWND owner);

  std::wstring FileName;
};

class TForm1 {
 public:
  // Creates the window, hidden, at its place scaled to the dpi of the monitor
  // it opens on, and makes the engine read its path box. Throws
  // std::runtime_error when the system refuses the window.
  TForm1();
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Runs the file dialog, then puts its file name into the path box whatever
  // the outcome, so a cancel replaces what had been typed.
  void BtnFileClick();
  // Loads the file named in the path box and shows its component count.
  // Throws what the engine throws.
  void BtnCountClick();

  // The path box's text, UTF-16 as the control holds it.
  std::wstring PathText() const;

  HWND Handle = nullptr;
  HWND EditFile = nullptr;
  HWND BtnFile = nullptr;
  HWND BtnCount = nullptr;
  TOpenDialog OpenDialog1;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  // Places the controls, the font and the icons for dpi.
  void ApplyDpi(UINT dpi);
  void DropFiles(HDROP drop);

  HWND label = nullptr;     // the path box's name for screen readers; never shown
  HWND lastFocus = nullptr; // the control that gets the focus back on activation
  HFONT font = nullptr;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
};

// The main window; null while there is none.
extern TForm1* Form1;
