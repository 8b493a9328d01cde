// The application object: the title every message box carries, the default
// display of errors that escape an event handler, and the result dialog the
// engine shows through Host.h.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <functional>

// The title of the application whose executable is at path: the file name
// without its directory and without everything from its first "." on, every
// character after the first in lower case ("Graph.Tool" gives "Graph").
QString ApplicationTitle(const QString& path);

class TApplication : public QApplication {
  Q_OBJECT

 public:
  // Routes the engine's result message to ShowMessage while the object lives.
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // The caption of every message box, taken from the executable's name.
  const QString& Title() const { return title; }

  // Wraps an event handler so that nothing it throws crosses Qt's frames:
  // whatever escapes it is shown by ShowException, and the wrapper returns
  // normally. Every handler of the window is connected through it.
  std::function<void()> Guard(std::function<void()> handler);

  // The default error display: message, as ErrorBoxText (Host.h) gives it,
  // in a modal box with the error icon and one OK button. Returns when the
  // box is closed.
  void ShowException(const QString& message);

  // The result dialog: text in a modal box without icon, one OK button that
  // answers both Enter and Esc, centred on the screen. Returns when closed.
  // Both boxes are transient for the main window (Form1) while there is one.
  void ShowMessage(const QString& text);

 private:
  void ShowBox(QMessageBox::Icon icon, const QString& text);

  QString title;
};

// The running application object; the program and its tests create one.
TApplication* Application();
