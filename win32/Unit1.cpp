#include "Unit1.h"

#include <commdlg.h>
#include <shellapi.h>

#include <stdexcept>
#include <vector>

#include "Application.h"
#include "Graph.h"
#include "Host.h"
#include "TextWin32.h"

TForm1* Form1 = nullptr;

namespace {

constexpr wchar_t ClassName[] = L"TForm1";
constexpr wchar_t Caption[] = L"Gráf komponens számítás";
constexpr int IconId = 1;  // the icon in komponens.rc

// Control IDs: none is IDOK or IDCANCEL, so Enter and Esc press no button.
enum : int { IdLabel = 100, IdEditFile, IdBtnFile, IdBtnCount };

// A place or size in 96-dpi pixels at dpi.
int Scaled(int pixels, UINT dpi) { return MulDiv(pixels, int(dpi), 96); }

struct TPlace {
  int Left, Top, Width, Height;
};

constexpr TPlace FormPlace{383, 272, 253, 137};  // the frame, on the screen
constexpr TPlace EditPlace{16, 24, 121, 21};
constexpr TPlace BtnFilePlace{152, 24, 75, 25};
constexpr TPlace BtnCountPlace{88, 56, 75, 25};

void Place(HWND window, const TPlace& place, UINT dpi) {
  SetWindowPos(window, nullptr, Scaled(place.Left, dpi), Scaled(place.Top, dpi), Scaled(place.Width, dpi),
               Scaled(place.Height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND NewControl(HWND parent, const wchar_t* kind, const wchar_t* text, DWORD style, DWORD exStyle, int id) {
  return CreateWindowExW(exStyle, kind, text, WS_CHILD | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
}

HICON LoadProgramIcon(int widthMetric, int heightMetric, UINT dpi) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IconId), IMAGE_ICON,
                                       GetSystemMetricsForDpi(widthMetric, dpi),
                                       GetSystemMetricsForDpi(heightMetric, dpi), 0));
}

// The process's current folder, long ones included.
std::wstring CurrentFolder() {
  std::vector<wchar_t> buffer(GetCurrentDirectoryW(0, nullptr) + 1);
  const DWORD length = GetCurrentDirectoryW(DWORD(buffer.size()), buffer.data());
  return std::wstring(buffer.data(), length < buffer.size() ? length : 0);
}

}  // namespace

bool TOpenDialog::Execute(HWND owner) {
  // The dialog reports a choice longer than its buffer as it reports a
  // cancel; 32,768 characters hold any path the system takes.
  std::vector<wchar_t> name(32768, L'\0');
  FileName.copy(name.data(), name.size() - 1);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = DWORD(name.size());
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  // The dialog moves the current folder to wherever the user went, and
  // OFN_NOCHANGEDIR does not stop the open dialog; a relative path in the
  // box must keep its meaning.
  const std::wstring folder = CurrentFolder();
  const bool chosen = GetOpenFileNameW(&dialog);
  if (!folder.empty()) SetCurrentDirectoryW(folder.c_str());
  if (chosen) FileName = name.data();
  return chosen;
}

TForm1::TForm1() {
  static const ATOM windowClass = [] {
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = WindowProc;
    form.hInstance = GetModuleHandleW(nullptr);
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = ClassName;
    return RegisterClassExW(&form);
  }();
  // Made at its 96-dpi place first: only a window knows the dpi of the
  // monitor it is on.
  if (windowClass)
    CreateWindowExW(WS_EX_ACCEPTFILES, ClassName, Caption, WS_OVERLAPPEDWINDOW, FormPlace.Left, FormPlace.Top,
                    FormPlace.Width, FormPlace.Height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!Handle) throw std::runtime_error("The window could not be created");
  Place(Handle, FormPlace, GetDpiForWindow(Handle));

  BindPathBox([] { return Form1 ? Utf8Text(Form1->PathText()) : std::string(); });
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
  if (Handle) DestroyWindow(Handle);
  if (font) DeleteObject(font);
  if (bigIcon) DestroyIcon(bigIcon);
  if (smallIcon) DestroyIcon(smallIcon);
}

void TForm1::BtnFileClick() {
  OpenDialog1.Execute(Handle);
  SetWindowTextW(EditFile, OpenDialog1.FileName.c_str());
}

void TForm1::BtnCountClick() {
  LoadEdges(EdgeCount);
  CountComponents(EdgeCount);
}

std::wstring TForm1::PathText() const {
  std::wstring text(GetWindowTextLengthW(EditFile) + 1, L'\0');
  text.resize(GetWindowTextW(EditFile, text.data(), int(text.size())));
  return text;
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    form->Handle = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    form->Handle = nullptr;
  }
  return form->HandleMessage(message, wParam, lParam);
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateControls();
      ApplyDpi(GetDpiForWindow(Handle));
      return 0;
    case WM_COMMAND:
      // IDOK and IDCANCEL (Enter and Esc through the dialog manager) land
      // here too, and are ignored.
      if (HIWORD(wParam) == BN_CLICKED && lParam) {
        const auto control = reinterpret_cast<HWND>(lParam);
        if (control == BtnFile) Application->Guard([this] { BtnFileClick(); });
        if (control == BtnCount) Application->Guard([this] { BtnCountClick(); });
      }
      return 0;
    case WM_ACTIVATE:
      // Left alone, the system gives the focus to the frame itself whenever
      // the window is activated again, after a box or the dialog.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(Handle, focus)) lastFocus = focus;
      } else if (!HIWORD(wParam)) {
        SetFocus(lastFocus ? lastFocus : EditFile);
      }
      return 0;
    case WM_DROPFILES:
      Application->Guard([this, wParam] { DropFiles(reinterpret_cast<HDROP>(wParam)); });
      return 0;
    case WM_DPICHANGED: {
      ApplyDpi(HIWORD(wParam));
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(Handle, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(Handle, message, wParam, lParam);
}

void TForm1::CreateControls() {
  // A screen reader names an edit box after the label just before it; this
  // one is never shown, as the window has no room for it.
  label = NewControl(Handle, L"Static", L"Edge-list file", SS_LEFT, 0, IdLabel);
  EditFile = NewControl(Handle, L"Edit", L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, IdEditFile);
  BtnFile = NewControl(Handle, L"Button", L"Browse", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, IdBtnFile);
  BtnCount = NewControl(Handle, L"Button", L"Count", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, IdBtnCount);
  lastFocus = EditFile;
}

void TForm1::ApplyDpi(UINT dpi) {
  Place(label, EditPlace, dpi);
  Place(EditFile, EditPlace, dpi);
  Place(BtnFile, BtnFilePlace, dpi);
  Place(BtnCount, BtnCountPlace, dpi);

  // Microsoft Sans Serif has MS Sans Serif's metrics and, unlike that bitmap
  // font, scales cleanly.
  LOGFONTW face{};
  face.lfHeight = -MulDiv(11, int(dpi), 96);
  face.lfWeight = FW_NORMAL;
  face.lfCharSet = DEFAULT_CHARSET;
  wcscpy_s(face.lfFaceName, L"Microsoft Sans Serif");
  const HFONT oldFont = font;
  font = CreateFontIndirectW(&face);
  for (HWND control : {label, EditFile, BtnFile, BtnCount})
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (oldFont) DeleteObject(oldFont);

  const HICON oldBig = bigIcon, oldSmall = smallIcon;
  bigIcon = LoadProgramIcon(SM_CXICON, SM_CYICON, dpi);
  smallIcon = LoadProgramIcon(SM_CXSMICON, SM_CYSMICON, dpi);
  SendMessageW(Handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
  SendMessageW(Handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
  if (oldBig) DestroyIcon(oldBig);
  if (oldSmall) DestroyIcon(oldSmall);
}

void TForm1::DropFiles(HDROP drop) {
  // The first file dropped, as the Qt window takes it.
  if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
    std::wstring path(DragQueryFileW(drop, 0, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, 0, path.data(), UINT(path.size())));
    SetWindowTextW(EditFile, path.c_str());
  }
  DragFinish(drop);
}
