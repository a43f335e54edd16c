/* The nine functions as i18nres.dll exports them, compiled by clang-cl for the MSVC import
   library i18nres.lib only: MSVC's dllexport of a stdcall C function gives exactly the
   decorated names _getI18nRes@12 and so on, and the import library made from it carries the
   SafeSEH marker that MSVC linkers want. Nothing here is ever run. */

__declspec(dllexport) int __stdcall clearI18nResources(void) { return 0; }

__declspec(dllexport) int __stdcall getI18nRes(const char* language, const char* key, char** text) {
  (void)language;
  (void)key;
  (void)text;
  return 0;
}

__declspec(dllexport) int __stdcall loadI18nResource(const char* directory, const char* fileName) {
  (void)directory;
  (void)fileName;
  return 0;
}

__declspec(dllexport) int __stdcall loadI18nResources(const char* directory) {
  (void)directory;
  return 0;
}

__declspec(dllexport) void __stdcall freeI18nRes(char* text) { (void)text; }

__declspec(dllexport) int __stdcall setI18nResEncoding(const char* encoding) {
  (void)encoding;
  return 0;
}

__declspec(dllexport) int __stdcall getI18nResW(const char* language, const char* key,
                                                unsigned short** text) {
  (void)language;
  (void)key;
  (void)text;
  return 0;
}

__declspec(dllexport) void __stdcall freeI18nResW(unsigned short* text) { (void)text; }

__declspec(dllexport) const char* __stdcall getI18nResVersion(void) { return ""; }
