#include "Unit1.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <string>

#include "Application.h"
#include "Graph.h"
#include "Host.h"

TForm1* Form1 = nullptr;

namespace {

// The tallest line of text that the 21-pixel path box holds.
constexpr int DesignLineHeight = 15;

// The first local file a drag carries; empty when it carries none.
QString DraggedPath(const QMimeData* data) {
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return {};
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, const QRect& place) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(place);
  // Neither button answers Enter or Esc on the window's behalf.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

}  // namespace

TOpenDialog::TOpenDialog(QWidget* parent) : QFileDialog(parent) {
  // Qt's own dialog looks and behaves the same on every desktop, and tests
  // can drive it.
  setOption(DontUseNativeDialog);
  setAcceptMode(AcceptOpen);
  setFileMode(AnyFile);
}

bool TOpenDialog::Execute() {
  if (!FileName.isEmpty()) selectFile(FileName);
  if (exec() != Accepted) return false;
  FileName = selectedFiles().value(0);
  return true;
}

TForm1::TForm1() {
  setWindowTitle(QStringLiteral("Gráf komponens számítás"));
  // Places and sizes are 96-dpi pixels, which Qt scales on denser screens,
  // for a desktop font whose lines are at most DesignLineHeight tall; a
  // taller font scales the whole window with it, so no text is clipped.
  // No layout: the controls keep their places when the window is resized.
  const double scale = std::max(1.0, double(fontMetrics().height()) / DesignLineHeight);
  const auto place = [scale](int left, int top, int width, int height) {
    return QRect(qRound(left * scale), qRound(top * scale), qRound(width * scale), qRound(height * scale));
  };
  move(383, 272);  // the frame's top left corner
  resize(place(0, 0, 253, 137).size());

  EditFile = new QLineEdit(this);
  EditFile->setObjectName(QStringLiteral("EditFile"));
  EditFile->setGeometry(place(16, 24, 121, 21));
  // Drops on the box go to the window, which takes a file's path, not its URL.
  EditFile->setAcceptDrops(false);
  BtnFile = NewButton(this, "BtnFile", QStringLiteral("Browse"), place(152, 24, 75, 25));
  BtnCount = NewButton(this, "BtnCount", QStringLiteral("Count"), place(88, 56, 75, 25));
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));

  setTabOrder(EditFile, BtnFile);
  setTabOrder(BtnFile, BtnCount);
  setAcceptDrops(true);

  connect(BtnFile, &QPushButton::clicked, this, Application()->Guard([this] { BtnFileClick(); }));
  connect(BtnCount, &QPushButton::clicked, this, Application()->Guard([this] { BtnCountClick(); }));

  BindPathBox([] {
    return Form1 ? QFile::encodeName(Form1->EditFile->text()).toStdString() : std::string();
  });
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::BtnFileClick() {
  OpenDialog1->Execute();
  EditFile->setText(OpenDialog1->FileName);
}

void TForm1::BtnCountClick() {
  LoadEdges(EdgeCount);
  CountComponents(EdgeCount);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!DraggedPath(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString path = DraggedPath(event->mimeData());
  if (path.isEmpty()) return;
  EditFile->setText(path);
  event->acceptProposedAction();
}
