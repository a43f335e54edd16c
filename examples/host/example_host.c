/* An example host: loads a resource directory and prints a few texts the way a Windows
   host would receive them (GB2312), with a UTF-8 rendering for this terminal.
   Usage: example_host RESOURCE_DIRECTORY */
#include <iconv.h>
#include <stdio.h>
#include <string.h>

#include "i18nres/i18nres.h"

/* Shows GB2312 bytes as UTF-8, for display only; the library hands out GB2312. */
static void show(const char* language, const char* key) {
  char* text = NULL;
  char shown[1024] = "";
  getI18nRes(language, key, &text);
  printf("%-6s %-24s ", language[0] ? language : "(none)", key);
  if (text == NULL) {
    printf("(null)\n");
    return;
  }
  for (const unsigned char* byte = (const unsigned char*)text; *byte; ++byte) printf("%02X", *byte);
  iconv_t cd = iconv_open("UTF-8", "GB2312");
  if (cd != (iconv_t)-1) {
    char* in = text;
    size_t inLeft = strlen(text);
    char* out = shown;
    size_t outLeft = sizeof shown - 1;
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == (size_t)-1) strcpy(shown, "?");
    *out = '\0';
    iconv_close(cd);
  }
  printf("  %s\n", shown);
  freeI18nRes(text);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s RESOURCE_DIRECTORY\n", argv[0]);
    return 2;
  }
  loadI18nResources(argv[1]);
  show("zh_CN", "app.title");
  show("zh_CN", "dialog.unsaved.message");
  show("en", "menu.file.save_as");
  show("fr", "button.cancel"); /* not loaded: answered from the fallback language */
  show("zh_CN", "no.such.key");
  clearI18nResources();
  return 0;
}
