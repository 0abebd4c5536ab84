#!/usr/bin/env bash
# Brings the catalogues of the app's texts (translations/zelvio_LANG.ts) up to date with
# the sources: Qt's lupdate collects every text marked with kit::localized or
# kit::localizable (kit/Localization.h) and adds the new ones, unfinished, for a translator
# to fill in (Qt Linguist, or any editor: they are XML). Entries whose text left the
# sources are dropped. `scripts/update-translations.sh FOLDER` updates the copies in
# FOLDER instead (the catalogue test checks that nothing would change).
set -euo pipefail
cd "$(dirname "$0")/.."
folder="${1:-translations}"
lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || lupdate="$(command -v lupdate)"
"$lupdate" -silent -no-obsolete -locations none -source-language en \
  -tr-function-alias translate+=localized,QT_TRANSLATE_NOOP+=localizable \
  -extensions cpp,h \
  base kit Model backend accounts events app store/client shell \
  -ts "$folder/zelvio_ca.ts" "$folder/zelvio_es.ts"
