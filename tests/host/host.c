/* A host program in plain C: it includes the public header, links the shared library and
   nothing else, and checks the answers. Usage: host RESOURCE_DIRECTORY */
#include <stdio.h>
#include <string.h>

#include "i18nres/i18nres.h"

static int failures = 0;

static void expect(const char* language, const char* key, const char* wanted) {
  char* text = (char*)1;
  if (getI18nRes(language, key, &text) != 0) ++failures;
  if (wanted == NULL ? text != NULL : text == NULL || strcmp(text, wanted) != 0) {
    fprintf(stderr, "%s/%s: got %s\n", language, key, text ? text : "(null)");
    ++failures;
  }
  freeI18nRes(text);
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  expect("en", "title", NULL);
  if (loadI18nResources(argv[1]) != 0) ++failures;
  expect("zh_CN", "ok", "\xC8\xB7\xB6\xA8");
  expect("zh_CN", "title", "\xC1\xED\xB4\xE6\xCE\xAA");
  expect("en", "title", "Save as");
  expect("fr", "fallback_only", "from the fallback");
  expect("en", "fallback_only", NULL);
  if (clearI18nResources() != 0) ++failures;
  expect("en", "title", NULL);
  if (loadI18nResource(argv[1], "lang_en.properties") != 0) ++failures;
  expect("en", "title", "Save as");
  clearI18nResources();
  if (failures != 0) fprintf(stderr, "%d checks failed\n", failures);
  return failures == 0 ? 0 : 1;
}
