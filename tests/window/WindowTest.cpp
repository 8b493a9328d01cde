// The main window driven as a user drives it. Every modal box is answered by
// a catcher that records what the box showed; every case gets a fresh window.
#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <xcb/xcb.h>

#include "Application.h"
#include "InOutError.h"
#include "Unit1.h"

namespace {

const QString Caption = QStringLiteral("Gráf komponens számítás");

bool OnX11() { return QGuiApplication::platformName() == u"xcb"; }

xcb_atom_t Atom(const char* name) {
  xcb_connection_t* c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return result;
}

// The raw value of an X11 property of window, as window managers read it.
QByteArray XProperty(QWidget* window, xcb_atom_t property, xcb_atom_t type) {
  xcb_connection_t* c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, window->winId(), property, type, 0, 1 << 20), nullptr);
  if (!reply) return {};
  const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
  std::free(reply);
  return value;
}

// The title the window system holds for window: on X11 the _NET_WM_NAME that
// window managers show; elsewhere Qt's own, which is all there is.
QString SystemTitle(QWidget* window) {
  if (!OnX11()) return window->windowHandle()->title();
  return QString::fromUtf8(XProperty(window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING")));
}

// The window that window is transient for: on X11 its WM_TRANSIENT_FOR;
// elsewhere Qt's transient parent. 0 for none.
WId TransientFor(QWidget* window) {
  if (!OnX11()) {
    const QWindow* parent = window->windowHandle()->transientParent();
    return parent ? parent->winId() : 0;
  }
  const QByteArray value = XProperty(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
  return value.size() == sizeof(xcb_window_t) ? *reinterpret_cast<const xcb_window_t*>(value.data()) : 0;
}

// The sizes of window's icon: on X11 those in its _NET_WM_ICON (width, height,
// then the pixels, for each size); elsewhere those of Qt's window icon.
QList<QSize> IconSizes(QWidget* window) {
  QList<QSize> sizes;
  if (!OnX11()) {
    for (const QSize& size : window->windowIcon().availableSizes()) sizes.append(size);
    return sizes;
  }
  const QByteArray value = XProperty(window, Atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL);
  const auto* words = reinterpret_cast<const uint32_t*>(value.data());
  const qsizetype count = value.size() / 4;
  for (qsizetype i = 0; i + 2 <= count;) {
    const QSize size(int(words[i]), int(words[i + 1]));
    sizes.append(size);
    i += 2 + qsizetype(size.width()) * size.height();
  }
  return sizes;
}

// What one message box showed, and whether its answer closed it.
struct TBoxSeen {
  QString Text;
  QString Caption;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  qsizetype Buttons = 0;
  QPoint CentreOffset;  // from the middle of the screen's available area
  WId TransientFor = 0;
  QList<QSize> IconSizes;
  QString Clipboard;    // after Ctrl+C, when the catcher pressed it
  bool ClosedByKey = true;
};

// Answers every modal window from a timer, as a user would: message boxes
// are recorded and then answered with AnswerKey, file dialogs are handed to
// AnswerFileDialog (cancelled when there is none).
class TCatcher : public QObject {
 public:
  TCatcher() {
    connect(&timer, &QTimer::timeout, this, &TCatcher::Poll);
    timer.start(10);
  }

  QList<TBoxSeen> Boxes;
  Qt::Key AnswerKey = Qt::Key_Return;
  bool CopyFirst = false;  // press Ctrl+C before answering
  std::function<void(QFileDialog*)> AnswerFileDialog;  // for the next file dialog
  int FileDialogs = 0;

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (modal == answered) {
      if (pending) return;
      // The answer did not close it: note that and get it out of the way.
      if (qobject_cast<QMessageBox*>(modal)) Boxes.last().ClosedByKey = false;
      if (dialog) dialog->reject();
      return;
    }
    answered = modal;
    if (dialog)  // the same dialog may come back for the next press
      connect(dialog, &QDialog::finished, this, [this] { answered = nullptr; }, Qt::SingleShotConnection);
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      Answer(box);
    } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      ++FileDialogs;
      // Each answer is given once: a dialog that stays open is cancelled.
      // It runs after this poll, so that a box the answer brings up is seen.
      ++pending;
      QTimer::singleShot(0, files, [this, files, answer = std::exchange(AnswerFileDialog, nullptr)] {
        --pending;
        if (answer)
          answer(files);
        else
          files->reject();
      });
    } else if (dialog) {
      dialog->reject();
    }
  }

  void Answer(QMessageBox* box) {
    TBoxSeen seen;
    seen.Text = box->text();
    seen.Caption = SystemTitle(box);
    seen.Icon = box->icon();
    seen.Buttons = box->buttons().size();
    seen.CentreOffset = box->frameGeometry().center() - box->screen()->availableGeometry().center();
    seen.TransientFor = TransientFor(box);
    seen.IconSizes = IconSizes(box);
    QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
    if (CopyFirst) {
      QGuiApplication::clipboard()->clear();
      QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
      seen.Clipboard = QGuiApplication::clipboard()->text();
    }
    Boxes.append(seen);
    QTest::keyClick(focus, AnswerKey);
  }

  QTimer timer;
  QPointer<QWidget> answered;
  int pending = 0;  // file dialog answers not yet given
};

}  // namespace

class TWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void titleRule_data();
  void titleRule();
  void windowCaptionAsTheWindowSystemSeesIt();
  void geometry_data();
  void geometry();
  void tabOrderAndNoDefaultButton();
  void largeDesktopFontScalesTheWindow();
  void iconOnTheWindowAndItsBoxes();
  void accessibleNames_data();
  void accessibleNames();

  void countShowsResultBox();
  void twoCountsAgreeAnsweredByEnterAndEsc();
  void countOnMissingFileShowsErrorThenWorksAfterFix();
  void errorDisplay_data();
  void errorDisplay();
  void ctrlCCopiesBoxText_data();
  void ctrlCCopiesBoxText();

  void browseCancelOnFreshStartEmptiesBox();
  void browseShowsDetailColumnsWhole();
  void browseConfirmedFillsFullPathAndIsRemembered_data();
  void browseConfirmedFillsFullPathAndIsRemembered();

  void dropFileUrl_data();
  void dropFileUrl();

 private:
  QString WriteFile(const QString& name, const QByteArray& bytes);
  void Count() { QTest::mouseClick(Form1->BtnCount, Qt::LeftButton); }

  QTemporaryDir dir;
  std::unique_ptr<TCatcher> catcher;
};

QString TWindowTest::WriteFile(const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
  return path;
}

void TWindowTest::initTestCase() { QVERIFY(dir.isValid()); }

void TWindowTest::init() {
  catcher = std::make_unique<TCatcher>();
  Form1 = new TForm1;
  Form1->show();
  QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void TWindowTest::cleanup() {
  delete Form1;
  QVERIFY(!Form1);
  catcher.reset();
}

void TWindowTest::titleRule_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("title");
  QTest::newRow("plain name") << "komponens" << "komponens";
  QTest::newRow("directory dropped") << "/usr/local/bin/komponens" << "komponens";
  QTest::newRow("cut at the first dot") << "Graph.Tool" << "Graph";
  QTest::newRow("several dots") << "/opt/x/GRAPH.TOOL.EXE" << "Graph";
  QTest::newRow("dot in a directory only") << "/opt/My.Tools/MyApp" << "Myapp";
  QTest::newRow("rest lower-cased") << "MyApp" << "Myapp";
  QTest::newRow("first kept as it is") << "mYAPP" << "myapp";
  QTest::newRow("non-ASCII") << "ÁRVÍZ.bin" << "Árvíz";
  QTest::newRow("one character") << "K" << "K";
  QTest::newRow("dot first") << ".hidden" << "";
}

void TWindowTest::titleRule() {
  QFETCH(QString, path);
  QFETCH(QString, title);
  QCOMPARE(ApplicationTitle(path), title);
}

void TWindowTest::windowCaptionAsTheWindowSystemSeesIt() {
  QCOMPARE(SystemTitle(Form1), Caption);
  // This executable is WindowTest, so the title of its boxes is:
  QCOMPARE(Application()->Title(), QStringLiteral("Windowtest"));
}

void TWindowTest::geometry_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("place");
  QTest::addColumn<QString>("caption");
  QTest::newRow("EditFile") << "EditFile" << QRect(16, 24, 121, 21) << "";
  QTest::newRow("BtnFile") << "BtnFile" << QRect(152, 24, 75, 25) << "Browse";
  QTest::newRow("BtnCount") << "BtnCount" << QRect(88, 56, 75, 25) << "Count";
}

void TWindowTest::geometry() {
  QFETCH(QString, name);
  QFETCH(QRect, place);
  QFETCH(QString, caption);
  QCOMPARE(Form1->pos(), QPoint(383, 272));  // the frame's corner
  QCOMPARE(Form1->size(), QSize(253, 137));

  auto* control = Form1->findChild<QWidget*>(name);
  QVERIFY(control);
  QCOMPARE(control->geometry(), place);
  if (auto* button = qobject_cast<QPushButton*>(control)) QCOMPARE(button->text(), caption);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) QCOMPARE(edit->text(), caption);

  Form1->resize(600, 400);
  QTRY_COMPARE(Form1->size(), QSize(600, 400));
  QCOMPARE(control->geometry(), place);
}

void TWindowTest::tabOrderAndNoDefaultButton() {
  Form1->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(Form1));
  QTRY_COMPARE(QApplication::focusWidget(), Form1->EditFile);
  const QList<QWidget*> order = {Form1->BtnFile, Form1->BtnCount, Form1->EditFile};
  for (QWidget* next : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
  }

  // Enter and Esc press nothing: a Count would show a box for the empty path.
  for (QWidget* focused : {static_cast<QWidget*>(Form1->EditFile), static_cast<QWidget*>(Form1->BtnCount)}) {
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_Return);
    QTest::keyClick(focused, Qt::Key_Escape);
  }
  QCOMPARE(catcher->Boxes.size(), 0);
  QVERIFY(Form1->isVisible());
  for (QPushButton* button : {Form1->BtnFile, Form1->BtnCount}) {
    QVERIFY(!button->autoDefault());
    QVERIFY(!button->isDefault());
  }
}

void TWindowTest::largeDesktopFontScalesTheWindow() {
  const QFont usual = QApplication::font();
  QFont large = usual;
  large.setPixelSize(30);
  QApplication::setFont(large);
  TForm1 form;
  QApplication::setFont(usual);

  QVERIFY(form.width() > 253);
  QVERIFY(form.height() > 137);
  const QList<QWidget*> controls = {form.EditFile, form.BtnFile, form.BtnCount};
  for (QWidget* control : controls) {
    control->ensurePolished();
    const QSize needed = control->minimumSizeHint();
    QVERIFY2(control->height() >= needed.height(), qPrintable(control->objectName()));
    QVERIFY2(control->width() >= needed.width(), qPrintable(control->objectName()));
    QVERIFY2(form.rect().contains(control->geometry()), qPrintable(control->objectName()));
    for (QWidget* other : controls)
      if (other != control) QVERIFY(!control->geometry().intersects(other->geometry()));
  }
}

void TWindowTest::iconOnTheWindowAndItsBoxes() {
  for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(256, 256)})
    QVERIFY2(IconSizes(Form1).contains(size), qPrintable(QStringLiteral("no %1 px icon").arg(size.width())));
  Form1->EditFile->setText(dir.filePath("absent.txt"));
  Count();
  QCOMPARE(catcher->Boxes.size(), 1);
  QVERIFY(catcher->Boxes[0].IconSizes.contains(QSize(16, 16)));
}

void TWindowTest::accessibleNames_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QAccessible::Role>("role");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("described");
  QTest::newRow("EditFile") << "EditFile" << QAccessible::EditableText << "Edge-list file" << true;
  QTest::newRow("BtnFile") << "BtnFile" << QAccessible::Button << "Browse" << false;
  QTest::newRow("BtnCount") << "BtnCount" << QAccessible::Button << "Count" << false;
}

// What a screen reader announces for each control.
void TWindowTest::accessibleNames() {
  QFETCH(QString, control);
  QFETCH(QAccessible::Role, role);
  QFETCH(QString, name);
  QFETCH(bool, described);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Form1->findChild<QWidget*>(control));
  QVERIFY(accessible);
  QCOMPARE(accessible->role(), role);
  QCOMPARE(accessible->text(QAccessible::Name), name);
  QCOMPARE(!accessible->text(QAccessible::Description).isEmpty(), described);
}

void TWindowTest::countShowsResultBox() {
  Form1->EditFile->setText(WriteFile("two-edges.txt", "1 2\n3 4\n"));
  Count();
  QCOMPARE(catcher->Boxes.size(), 1);
  const TBoxSeen& box = catcher->Boxes[0];
  QCOMPARE(box.Text, QStringLiteral("Komponensek száma: 9998"));
  QCOMPARE(box.Caption, Application()->Title());
  QCOMPARE(box.Icon, QMessageBox::NoIcon);
  QCOMPARE(box.Buttons, 1);
  QVERIFY(box.ClosedByKey);
  QCOMPARE(box.TransientFor, Form1->winId());
  QVERIFY2(box.CentreOffset.manhattanLength() <= 2,
           qPrintable(QStringLiteral("off the screen's centre by %1, %2").arg(box.CentreOffset.x()).arg(box.CentreOffset.y())));
}

void TWindowTest::twoCountsAgreeAnsweredByEnterAndEsc() {
  QByteArray chain;
  for (int v = 1; v < 50; ++v) chain += QByteArray::number(v) + ' ' + QByteArray::number(v + 1) + "\r\n";
  Form1->EditFile->setText(WriteFile("chain.txt", chain));
  Count();
  catcher->AnswerKey = Qt::Key_Escape;
  Count();
  QCOMPARE(catcher->Boxes.size(), 2);
  QCOMPARE(catcher->Boxes[0].Text, QStringLiteral("Komponensek száma: 9951"));
  QCOMPARE(catcher->Boxes[1].Text, catcher->Boxes[0].Text);
  QVERIFY2(catcher->Boxes[0].ClosedByKey, "Enter did not close the result box");
  QVERIFY2(catcher->Boxes[1].ClosedByKey, "Esc did not close the result box");
}

void TWindowTest::countOnMissingFileShowsErrorThenWorksAfterFix() {
  const QString path = dir.filePath("later.txt");
  Form1->EditFile->setText(path);
  Count();
  QCOMPARE(catcher->Boxes.size(), 1);
  const TBoxSeen& error = catcher->Boxes[0];
  QCOMPARE(error.Text, QStringLiteral("File not found."));
  QCOMPARE(error.Icon, QMessageBox::Critical);
  QCOMPARE(error.Caption, Application()->Title());
  QCOMPARE(error.Buttons, 1);
  QVERIFY(error.ClosedByKey);
  QCOMPARE(error.TransientFor, Form1->winId());
  QCOMPARE(Form1->EditFile->text(), path);

  WriteFile("later.txt", "5 6\n");
  Count();
  QCOMPARE(catcher->Boxes.size(), 2);
  QCOMPARE(catcher->Boxes[1].Text, QStringLiteral("Komponensek száma: 9999"));
  QCOMPARE(catcher->Boxes[1].Icon, QMessageBox::NoIcon);
}

// Whatever escapes a guarded handler, through the real guard and box: each
// kind of exception once, its text in UTF-8. When a full stop is added is
// HostTest's table (ErrorBoxText).
void TWindowTest::errorDisplay_data() {
  QTest::addColumn<std::function<void()>>("handler");
  QTest::addColumn<QString>("shown");
  using F = std::function<void()>;
  QTest::newRow("I/O error: period added")
      << F([] { throw EInOutError("Invalid numeric input", 106); }) << "Invalid numeric input.";
  QTest::newRow("another exception, ends in a letter with accent")
      << F([] { throw std::runtime_error("hiba: á"); }) << "hiba: á.";
  QTest::newRow("out of memory") << F([] { throw std::bad_alloc(); }) << "Out of memory.";
}

void TWindowTest::errorDisplay() {
  QFETCH(std::function<void()>, handler);
  QFETCH(QString, shown);
  Application()->Guard(handler)();
  QCOMPARE(catcher->Boxes.size(), 1);
  QCOMPARE(catcher->Boxes[0].Text, shown);
  QCOMPARE(catcher->Boxes[0].Icon, QMessageBox::Critical);
  QCOMPARE(catcher->Boxes[0].Caption, Application()->Title());
}

void TWindowTest::ctrlCCopiesBoxText_data() {
  QTest::addColumn<bool>("good");
  QTest::addColumn<QString>("text");
  QTest::newRow("result box") << true << "Komponensek száma: 10000";
  QTest::newRow("error box") << false << "File not found.";
}

void TWindowTest::ctrlCCopiesBoxText() {
  QFETCH(bool, good);
  QFETCH(QString, text);
  Form1->EditFile->setText(good ? WriteFile("empty.txt", "") : dir.filePath("absent.txt"));
  catcher->CopyFirst = true;
  Count();
  QCOMPARE(catcher->Boxes.size(), 1);
  QCOMPARE(catcher->Boxes[0].Text, text);
  QCOMPARE(catcher->Boxes[0].Clipboard, text);
  QVERIFY2(catcher->Boxes[0].ClosedByKey, "Ctrl+C closed the box or broke its answer");
}

void TWindowTest::browseCancelOnFreshStartEmptiesBox() {
  Form1->EditFile->setText(QStringLiteral("typed by hand"));
  QTest::mouseClick(Form1->BtnFile, Qt::LeftButton);
  QCOMPARE(catcher->FileDialogs, 1);
  QCOMPARE(Form1->EditFile->text(), QString());
  QCOMPARE(catcher->Boxes.size(), 0);
}

// Files whose sizes, types and dates are long in their columns: the dialog
// opens wide enough to show those columns whole, without scrolling.
void TWindowTest::browseShowsDetailColumnsWhole() {
  QDir folder(dir.filePath("browse"));
  QVERIFY(folder.mkpath("."));
  WriteFile("browse/a plain text file.txt", QByteArray(1023, '1'));
  WriteFile("browse/notes.md", "# notes\n");
  WriteFile("browse/large.dat", QByteArray(2'000'000, '\0'));
  TOpenDialog* dialog = Form1->OpenDialog1;
  dialog->setDirectory(folder.path());
  dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  QVERIFY(files);
  QTRY_COMPARE(files->model()->rowCount(files->rootIndex()), 3);

  const QSize screen = dialog->screen()->availableGeometry().size();
  QVERIFY(dialog->frameGeometry().width() <= screen.width() && dialog->frameGeometry().height() <= screen.height());
  // What keeps a detail column from showing whole; empty when nothing does.
  QHeaderView* header = files->header();
  const auto cut = [&] {
    QStringList cut;
    for (int column = 1; column <= 3; ++column) {
      const QString name = files->model()->headerData(column, Qt::Horizontal).toString();
      const int left = header->sectionViewportPosition(column), width = header->sectionSize(column);
      if (header->isSectionHidden(column))
        cut << name + " hidden";
      else if (width < static_cast<QAbstractItemView*>(files)->sizeHintForColumn(column))
        cut << name + " narrower than its texts";
      else if (left < 0 || left + width > files->viewport()->width())
        cut << name + " not all in view";
    }
    return cut.join(u", ");
  };
  QTRY_COMPARE(cut(), QString());
  // And the names keep a column of some width.
  QVERIFY(header->sectionSize(0) >= files->fontMetrics().horizontalAdvance(QStringLiteral("a plain text file.txt")));
  dialog->reject();
}

void TWindowTest::browseConfirmedFillsFullPathAndIsRemembered_data() {
  QTest::addColumn<QString>("typed");
  QTest::newRow("missing file") << "not yet there.txt";
  QTest::newRow("missing folder") << "no such folder/not yet there.txt";
}

void TWindowTest::browseConfirmedFillsFullPathAndIsRemembered() {
  QFETCH(QString, typed);
  // A typed name of a file that does not exist is accepted as a full path.
  catcher->AnswerFileDialog = [&](QFileDialog* dialog) {
    dialog->setDirectory(dir.path());
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->setText(typed);
    QTest::keyClick(name, Qt::Key_Return);
  };
  QTest::mouseClick(Form1->BtnFile, Qt::LeftButton);
  const QString chosen = QDir(dir.path()).filePath(typed);
  QCOMPARE(Form1->EditFile->text(), chosen);

  // Cancelled after wandering elsewhere and typing another name: the box
  // gets the chosen name back, and so does the dialog the next time.
  catcher->AnswerFileDialog = [](QFileDialog* dialog) {
    dialog->setDirectory(QDir::rootPath());
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("other.txt"));
    dialog->reject();
  };
  Form1->EditFile->setText(QStringLiteral("typed by hand"));
  QTest::mouseClick(Form1->BtnFile, Qt::LeftButton);
  QCOMPARE(Form1->EditFile->text(), chosen);

  // Opening with it: the name box shows it (relative to the folder shown,
  // the root when its own folder is missing), and confirming would choose it.
  QString shownName, shownSelection;
  catcher->AnswerFileDialog = [&](QFileDialog* dialog) {
    shownName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    shownSelection = dialog->selectedFiles().value(0);
    dialog->reject();
  };
  QTest::mouseClick(Form1->BtnFile, Qt::LeftButton);
  QCOMPARE(catcher->FileDialogs, 3);
  QVERIFY2(shownName.endsWith(QFileInfo(chosen).fileName()), qPrintable(shownName));
  QCOMPARE(shownSelection, chosen);
  QCOMPARE(Form1->EditFile->text(), chosen);
}

void TWindowTest::dropFileUrl_data() {
  QTest::addColumn<QString>("onto");
  QTest::addColumn<QUrl>("url");
  QTest::addColumn<QString>("box");
  const QString path = QStringLiteral("/tmp/dir with space/gráf #1.txt");
  const QUrl file = QUrl::fromLocalFile(path);
  QTest::newRow("onto the path box") << "EditFile" << file << path;
  QTest::newRow("onto the window") << "Form1" << file << path;
  QTest::newRow("onto a button") << "BtnCount" << file << path;
  QTest::newRow("not a local file") << "EditFile" << QUrl(QStringLiteral("https://example.org/g.txt"))
                                    << "typed by hand";
}

void TWindowTest::dropFileUrl() {
  QFETCH(QString, onto);
  QFETCH(QUrl, url);
  QFETCH(QString, box);
  Form1->EditFile->setText(QStringLiteral("typed by hand"));
  QWidget* target = onto == "Form1" ? Form1 : Form1->findChild<QWidget*>(onto);
  const QPoint at = onto == "Form1" ? QPoint(10, 120) : target->geometry().center();

  // What a file manager offers: the URL list, and the URL as text.
  QMimeData data;
  data.setUrls({url});
  data.setText(url.toString());
  // Through the window, which finds the widget under the point as a real drag does.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Form1->windowHandle(), &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Form1->windowHandle(), &drop);

  QCOMPARE(Form1->EditFile->text(), box);
  QCOMPARE(catcher->Boxes.size(), 0);
}

int main(int argc, char* argv[]) {
  // Qt's file dialog keeps its column widths in the user's settings, shared
  // by every Qt program: the test neither reads nor writes the real ones.
  QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
  TApplication application(argc, argv);
  TWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "WindowTest.moc"
