#include "Application.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <new>
#include <string>

#include "Host.h"
#include "Unit1.h"

namespace {

// A message box as both the result and the error display use it.
class TMessageBox : public QMessageBox {
 public:
  // A parent makes the box its transient: the window manager keeps the two
  // together and gives the box a dialog's frame.
  TMessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent)
      : QMessageBox(icon, title, text, Ok, parent) {
    // Messages are shown as they are, never as markup.
    setTextFormat(Qt::PlainText);
    setDefaultButton(Ok);
    setEscapeButton(Ok);
    // Qt leaves room for the caption as if the title bar held nothing else;
    // window managers put an icon and three buttons there, and often set the
    // title in bold. A spacer across the bottom keeps the box wide enough.
    QFont bold = font();
    bold.setBold(true);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
      grid->addItem(new QSpacerItem(QFontMetrics(bold).horizontalAdvance(title) + 100, 0),
                    grid->rowCount(), 0, 1, grid->columnCount());
  }

 protected:
  // Qt's own box copies its text with Ctrl+C only on Windows.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      QGuiApplication::clipboard()->setText(text());
      return;
    }
    QMessageBox::keyPressEvent(event);
  }

  // Qt places a box over the active window; this one belongs in the middle
  // of the screen. The box has its final size only once it is being shown.
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    const QRect frame({}, frameGeometry().size());
    move(screen()->availableGeometry().center() - frame.center());
  }
};

}  // namespace

QString ApplicationTitle(const QString& path) {
  const QString name = QFileInfo(path).fileName().section(u'.', 0, 0);
  return name.left(1) + name.mid(1).toLower();
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), title(ApplicationTitle(applicationFilePath())) {
  // Lets Wayland and docks match the window to the installed desktop entry.
  // The display name stays unset: Qt would append it to every window title.
  setDesktopFileName(QStringLiteral("komponens"));
  // Every window shows this icon, installed or not. PNG, because Qt reads
  // SVG only through a plugin that a user may not have.
  // The renders are whatever sizes app/CMakeLists.txt puts in the resource.
  QIcon icon;
  for (const QFileInfo& render : QDir(QStringLiteral(":/icons")).entryInfoList())
    icon.addFile(render.filePath());
  setWindowIcon(icon);
  BindShowMessage([this](const std::string& text) { ShowMessage(QString::fromStdString(text)); });
}

TApplication::~TApplication() { BindShowMessage({}); }

std::function<void()> TApplication::Guard(std::function<void()> handler) {
  return [this, handler = std::move(handler)] {
    try {
      handler();
    } catch (const std::bad_alloc&) {
      ShowException(QStringLiteral("Out of memory"));
    } catch (const std::exception& error) {
      ShowException(QString::fromStdString(error.what()));
    } catch (...) {
      ShowException(QStringLiteral("Unknown error"));
    }
  };
}

void TApplication::ShowException(const QString& message) {
  ShowBox(QMessageBox::Critical, QString::fromStdString(ErrorBoxText(message.toStdString())));
}

void TApplication::ShowMessage(const QString& text) { ShowBox(QMessageBox::NoIcon, text); }

void TApplication::ShowBox(QMessageBox::Icon icon, const QString& text) {
  TMessageBox box(icon, title, text, Form1);
  box.exec();
}

TApplication* Application() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }
