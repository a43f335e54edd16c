/* A Windows host as MSVC's toolchain builds it: compiled by clang-cl, linked by lld-link at
   its defaults (SafeSEH on) against the package's i18nres.lib, with no C runtime and an
   entry point of its own. It calls nothing of KERNEL32: what it found is its exit status.
   I18NRES_FIXTURES names the resource directory. */
#include "i18nres/i18nres.h"

int __stdcall start(void) {
  static const unsigned char expected[] = {0xC8, 0xB7, 0xB6, 0xA8, 0}; /* GB2312 for 确定 */
  char* text = 0;
  int i;
  loadI18nResources(I18NRES_FIXTURES);
  getI18nRes("zh_CN", "ok", &text);
  if (text == 0) return 3;
  for (i = 0; i < (int)sizeof expected; ++i) {
    if ((unsigned char)text[i] != expected[i]) return 4;
  }
  freeI18nRes(text);
  getI18nRes("zh_CN", "no such key", &text);
  return text == 0 ? 0 : 5;
}
