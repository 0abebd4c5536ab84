#!/usr/bin/env bash
# Brings the catalogues up to date with the sources:
# - the app's texts (translations/zelvio_LANG.ts): Qt's lupdate collects every text marked
#   with kit::localized or kit::localizable (kit/Localization.h) and adds the new ones,
#   unfinished, for a translator to fill in (Qt Linguist, or any editor: they are XML);
# - the store service's (translations/zelvio-store_LANG.po): gettext's xgettext collects
#   every text marked with Wording's said() or marked() (store/server/accounts/Wording.h)
#   and msgmerge adds the new ones, untranslated (any PO editor).
# Entries whose text left the sources are dropped. `scripts/update-translations.sh FOLDER`
# updates the copies in FOLDER instead (the catalogue test checks that nothing would
# change).
set -euo pipefail
cd "$(dirname "$0")/.."
folder="${1:-translations}"
lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || lupdate="$(command -v lupdate)"
"$lupdate" -silent -no-obsolete -locations none -source-language en \
  -tr-function-alias translate+=localized,QT_TRANSLATE_NOOP+=localizable \
  -extensions cpp,h \
  base kit Model backend accounts events app store/client shell \
  -ts "$folder/zelvio_ca.ts" "$folder/zelvio_es.ts" \
  2> >(grep -v 'Ignoring definition of undeclared qualified class' >&2)

template="$(mktemp)"
trap 'rm -f "$template"' EXIT
xgettext --no-wrap --language=C++ --from-code=UTF-8 --keyword=said:1 --keyword=marked:1 --no-location --sort-output \
  --package-name=zelvio-store -o "$template" store/server/accounts/*.cpp store/server/accounts/*.h
# A header that stays the same from run to run, in UTF-8.
sed -i -e 's/charset=CHARSET/charset=UTF-8/' -e '/^"POT-Creation-Date:/d' "$template"
for language in ca es; do
  catalogue="$folder/zelvio-store_$language.po"
  if [ ! -f "$catalogue" ]; then
    msginit --no-translator --locale="$language" --input="$template" --output-file="$catalogue" 2>/dev/null
  fi
  msgmerge --no-wrap --quiet --update --backup=none --no-fuzzy-matching --no-location --sort-output "$catalogue" "$template"
  msgattrib --no-wrap --no-obsolete --output-file="$catalogue" "$catalogue"
  sed -i -e 's/charset=ASCII/charset=UTF-8/' -e '/^"POT-Creation-Date:/d' "$catalogue"
done
