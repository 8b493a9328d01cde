#include "Unit1.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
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

// Size, Type and Date of the dialog's detail view at least as wide as their
// texts and headings; never narrower than before, so a hand-set width stays.
void WidenDetailColumns(QTreeView* files) {
  QHeaderView* header = files->header();
  for (int column = 1; column <= 3 && column < header->count(); ++column) {
    const int needed = std::max(static_cast<QAbstractItemView*>(files)->sizeHintForColumn(column),
                                header->sectionSizeHint(column));
    if (header->sectionSize(column) < needed) header->resizeSection(column, needed);
  }
}

// The path box's text as the engine takes a path: UTF-8 on Windows, where the
// file layer opens it by its UTF-16 name; elsewhere the bytes of the local
// file-name encoding, which is what the system's open takes.
std::string EnginePath(const QString& text) {
#ifdef Q_OS_WIN
  return text.toStdString();
#else
  return QFile::encodeName(text).toStdString();
#endif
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

  // Qt gives the detail columns fixed widths measured on English sample
  // texts, too narrow for many a locale's sizes and dates and for the file
  // types it shows. Once a folder is listed they widen to what they hold.
  auto* files = findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* model = findChild<QFileSystemModel*>();
  if (files && model)
    connect(model, &QFileSystemModel::directoryLoaded, files, [files] { WidenDetailColumns(files); });
  // Room for the place list, a name column and the three detail columns,
  // within the screen (less a margin for the frame).
  const QFontMetrics metrics = fontMetrics();
  const QSize room = screen()->availableGeometry().size() - QSize(40, 60);
  resize(sizeHint().expandedTo(QSize(metrics.averageCharWidth() * 130, metrics.height() * 28)).boundedTo(room));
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
  // The buttons read out their captions; the box has none to read.
  EditFile->setAccessibleName(QStringLiteral("Edge-list file"));
  EditFile->setAccessibleDescription(QStringLiteral("Path of the text file of vertex pairs to count"));
  BtnFile = NewButton(this, "BtnFile", QStringLiteral("Browse"), place(152, 24, 75, 25));
  BtnCount = NewButton(this, "BtnCount", QStringLiteral("Count"), place(88, 56, 75, 25));
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));

  setTabOrder(EditFile, BtnFile);
  setTabOrder(BtnFile, BtnCount);
  setAcceptDrops(true);

  connect(BtnFile, &QPushButton::clicked, this, Application()->Guard([this] { BtnFileClick(); }));
  connect(BtnCount, &QPushButton::clicked, this, Application()->Guard([this] { BtnCountClick(); }));

  BindPathBox([] { return Form1 ? EnginePath(Form1->EditFile->text()) : std::string(); });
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
