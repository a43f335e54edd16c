#!/usr/bin/env bash
# Builds a resource directory of real translations, for the tests that check every text
# the library hands out: the gettext catalogues of Debian packages every Debian system has,
# in simplified and traditional Chinese, Japanese and Korean, one lang_<language>.properties
# each. A catalogue that is not installed (an image that leaves out /usr/share/locale) is
# taken from its package, which apt-get downloads. Usage: scripts/real-texts.sh DIRECTORY
set -euo pipefail
out=${1:?usage: scripts/real-texts.sh DIRECTORY}
# The catalogues of packages that every Debian system has, and of gettext, which the tests
# install; every other catalogue installed counts too.
packages=(coreutils dpkg apt bash tar sed grep findutils gettext gettext-base)
languages=(zh_CN zh_TW ja ko)
command -v msgunfmt >/dev/null || { echo "msgunfmt is missing: apt-get install gettext" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=/usr/share/locale
if ! [[ -f $root/zh_CN/LC_MESSAGES/coreutils.mo && -f $root/ko/LC_MESSAGES/dpkg.mo ]]; then
  (cd "$work" && apt-get download "${packages[@]}" >/dev/null 2>&1)
  for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$work/root"; done
  root=$work/root/usr/share/locale
fi

mkdir -p "$out"
rm -f "$out"/lang_*.properties
for language in "${languages[@]}"; do
  file=$out/lang_$language.properties
  echo "Real translations from Debian's catalogues, for tests; key = catalogue.number." >"$file"
  for mo in "$root/$language"/LC_MESSAGES/*.mo; do
    [[ -f $mo ]] || continue
    domain=$(basename "$mo" .mo)
    # Each translation on one line, its C escapes undone; texts that would need more than
    # one line, or hold a tab or CR, are left out, as are the header and empty texts.
    msgunfmt --no-wrap "$mo" 2>/dev/null | msgconv --no-wrap -t UTF-8 2>/dev/null | awk -v domain="$domain" '
      function text(line) {
        sub(/^[^"]*"/, "", line); sub(/"$/, "", line)
        if (line ~ /\\[ntr]/) return ""
        gsub(/\\"/, "\"", line); gsub(/\\\\/, "\\", line)
        return line
      }
      /^msgid / { id = text($0) }
      /^msgstr(\[0\])? / { t = text($0); if (id != "" && t != "") print "#" domain "." ++n "=" t }
    ' >>"$file"
  done
done
wc -l "$out"/lang_*.properties | tail -1 >&2
