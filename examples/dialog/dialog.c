/* An example Windows host: one dialog's texts in simplified and traditional Chinese, Japanese
   and Korean, on the left as getI18nResW gives them (UTF-16, shown by SetWindowTextW), on
   the right as the narrow getI18nRes gives them (GB2312, or UTF-8 where a text has no
   GB2312 form, shown by SetWindowTextA in the system's ANSI code page).
   Usage: example_dialog RESOURCE_DIRECTORY [--dump FILE] [--seconds N]
   --dump writes, once the window is shown, each control's text as Windows reads it back
   (GetWindowTextW), in UTF-8: a line "wide|narrow LANGUAGE KEY TEXT" each, tab-separated.
   --seconds closes the window after N seconds.
   The folder is loaded through the wide loader, so that any folder Windows can name serves,
   and the user's own language (chooseI18nResLanguage with no list) comes first. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <shellapi.h>

#include "i18nres/i18nres.h"

enum { kLanguages = 4, kKeys = 5, kColumns = 2 };
static const char* languages[kLanguages] = {"zh_CN", "zh_TW", "ja", "ko"};
static const char* const keys[kKeys] = {"dialog.title", "dialog.unsaved.message", "button.save",
                                        "button.discard", "button.cancel"};
static const char* const columns[kColumns] = {"wide", "narrow"};
static HWND controls[kColumns][kLanguages][kKeys];

/* Gives a control the text that the column's call hands out for the key. */
static void setText(HWND control, int column, const char* language, const char* key) {
  if (column == 0) {
    i18nres_char16* text = NULL;
    getI18nResW(language, key, &text);
    SetWindowTextW(control, text ? text : L"(none)");
    freeI18nResW(text);
  } else {
    char* text = NULL;
    getI18nRes(language, key, &text);
    SetWindowTextA(control, text ? text : "(none)");
    freeI18nRes(text);
  }
}

/* Puts the user's language, as chooseI18nResLanguage finds it among the loaded ones, first. */
static void userLanguageFirst(void) {
  char* chosen = NULL;
  chooseI18nResLanguage(NULL, &chosen);
  for (int row = 1; chosen != NULL && row < kLanguages; ++row) {
    if (strcmp(languages[row], chosen) != 0) continue;
    const char* user = languages[row];
    memmove(&languages[1], &languages[0], (size_t)row * sizeof languages[0]);
    languages[0] = user;
  }
  freeI18nRes(chosen);
}

/* Makes a child window of a class with a style, in the window's message font. */
static HWND child(HWND parent, const wchar_t* kind, DWORD style, int x, int y, int width,
                  int height, HFONT font) {
  HWND control = CreateWindowExW(0, kind, L"", WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                 parent, NULL, GetModuleHandleW(NULL), NULL);
  SendMessageW(control, WM_SETFONT, (WPARAM)font, TRUE);
  return control;
}

/* Lays out a row of two dialogs for each language, and a heading over each column. */
static void build(HWND window, HFONT font) {
  static const wchar_t* const headings[kColumns] = {
      L"getI18nResW: UTF-16, shown by SetWindowTextW",
      L"getI18nRes: GB2312 bytes, shown by SetWindowTextA"};
  for (int column = 0; column < kColumns; ++column) {
    HWND heading = child(window, L"STATIC", 0, 90 + column * 460, 10, 440, 22, font);
    SetWindowTextW(heading, headings[column]);
  }
  for (int row = 0; row < kLanguages; ++row) {
    int top = 40 + row * 140;
    HWND label = child(window, L"STATIC", 0, 10, top + 24, 70, 22, font);
    SetWindowTextA(label, languages[row]);
    for (int column = 0; column < kColumns; ++column) {
      int left = 90 + column * 460;
      HWND* mine = controls[column][row];
      mine[0] = child(window, L"BUTTON", BS_GROUPBOX, left, top, 440, 130, font);
      mine[1] = child(window, L"STATIC", 0, left + 12, top + 26, 416, 44, font);
      for (int button = 0; button < 3; ++button)
        mine[2 + button] = child(window, L"BUTTON", BS_PUSHBUTTON, left + 12 + button * 140,
                                 top + 84, 128, 32, font);
      for (int key = 0; key < kKeys; ++key) setText(mine[key], column, languages[row], keys[key]);
    }
  }
}

/* Writes each control's text as Windows reads it back, in UTF-8; 0 when written. */
static int dump(const char* path) {
  FILE* out = fopen(path, "wb");
  if (out == NULL) return -1;
  for (int column = 0; column < kColumns; ++column)
    for (int row = 0; row < kLanguages; ++row)
      for (int key = 0; key < kKeys; ++key) {
        wchar_t wide[512];
        char utf8[1536];
        int length = GetWindowTextW(controls[column][row][key], wide, 512);
        int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8, sizeof utf8, NULL, NULL);
        fprintf(out, "%s\t%s\t%s\t%.*s\n", columns[column], languages[row], keys[key], bytes, utf8);
      }
  return fclose(out) == 0 ? 0 : -1;
}

static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  if (message == WM_TIMER) {
    DestroyWindow(window);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

int main(int argc, char** argv) {
  const char* dumpPath = NULL;
  int seconds = 0;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--dump") == 0) dumpPath = argv[i + 1];
    if (strcmp(argv[i], "--seconds") == 0) seconds = atoi(argv[i + 1]);
  }
  /* The folder as Windows names it, in UTF-16: argv has only the ANSI code page's spelling. */
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argc < 2 || wide == NULL || count < 2 || loadI18nResourcesW(wide[1]) != 0) {
    fprintf(stderr, "usage: example_dialog RESOURCE_DIRECTORY [--dump FILE] [--seconds N]\n");
    return 2;
  }
  LocalFree(wide);
  userLanguageFirst();

  WNDCLASSW kind = {0};
  kind.lpfnWndProc = windowProcedure;
  kind.hInstance = GetModuleHandleW(NULL);
  kind.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
  kind.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  kind.lpszClassName = L"i18nresExampleDialog";
  RegisterClassW(&kind);
  NONCLIENTMETRICSW metrics;
  memset(&metrics, 0, sizeof metrics);
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  /* The message font, at a size where the characters' strokes stay apart. */
  if (metrics.lfMessageFont.lfHeight > -16) metrics.lfMessageFont.lfHeight = -16;
  HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
  HWND window = CreateWindowExW(0, kind.lpszClassName, L"i18nres: getI18nResW and getI18nRes",
                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0,
                                1030, 650, NULL, NULL, kind.hInstance, NULL);
  build(window, font);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  int status = 0;
  if (dumpPath != NULL && dump(dumpPath) != 0) status = 1;
  if (seconds > 0) SetTimer(window, 1, (UINT)seconds * 1000, NULL);
  if (dumpPath != NULL && seconds == 0) DestroyWindow(window);
  MSG message;
  while (GetMessageW(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DeleteObject(font);
  clearI18nResources();
  return status;
}
