/* Built against an installed i18nres: loads a directory and asks for one text. */
#include <i18nres/i18nres.h>
#include <string.h>

int main(int argc, char** argv) {
  char* text = NULL;
  int ok;
  if (argc != 2) return 2;
  loadI18nResources(argv[1]);
  getI18nRes("en", "title", &text);
  ok = text != NULL && strcmp(text, "Save as") == 0;
  freeI18nRes(text);
  return ok ? 0 : 1;
}
