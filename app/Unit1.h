// The main window: a path box for the edge-list file, Browse to fill it from
// a file dialog, Count to load the file and show its number of components.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

// The window's open-file dialog: no filter and no title of its own; a typed
// name of a missing file is accepted. It remembers the last chosen name.
class TOpenDialog : public QFileDialog {
 public:
  explicit TOpenDialog(QWidget* parent);

  // Shows the dialog modally, opening with FileName when one was chosen
  // before. When confirmed, FileName becomes the chosen file's full path and
  // the result is true; when cancelled, FileName is kept.
  bool Execute();

  QString FileName;
};

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Also makes the engine read the path box of whichever form Form1 is.
  TForm1();
  ~TForm1() override;

  // Runs the file dialog, then puts its file name into the path box whatever
  // the outcome, so a cancel replaces what had been typed.
  void BtnFileClick();
  // Loads the file named in the path box and shows its component count.
  // Throws what the engine throws.
  void BtnCountClick();

  QLineEdit* EditFile;
  QPushButton* BtnFile;
  QPushButton* BtnCount;
  TOpenDialog* OpenDialog1;

 protected:
  // A local file dropped anywhere on the window puts its path into the box.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

// The main window; null while there is none.
extern TForm1* Form1;
