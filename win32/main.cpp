/*
 * Creates the application object and main window, then runs the message loop.
 */
#include <windows.h>
#include <commctrl.h>

#include <exception>

#include "Application.h"
#include "Unit1.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  // The themed controls of common controls 6, which the manifest asks for.
  const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  // Declared outside the try to outlive the form: the catch block still needs it, and its box is
  // ownerless because Form1 is null by then.
  TApplication application;
  Application = &application;
  try {
    TForm1 form;
    Form1 = &form;
    ShowWindow(form.Handle, show);
    return application.Run();
  } catch (const std::exception& error) {
    application.ShowException(error.what());
    return 1;
  }
}
