#pragma once

// TextOffsets: between the kit's offsets into an entry's text (UTF-8 bytes) and those a
// screen reader uses (UTF-16 units of the text the entry shows: its text, or a secure
// entry's bullets, one per character).
//
//   QString shown = shell::shownText(field);
//   int caret = shell::shownOffset(field, field.selectedRange().location);
//   std::size_t bytes = shell::byteOffset(field, caret);

#include "kit/TextInput.h"

#include <QString>

#include <cstddef>

namespace shell {

QString shownText(const kit::TextInput& entry);
// Offsets past the end are taken as the end.
int shownOffset(const kit::TextInput& entry, std::size_t byteOffset);
std::size_t byteOffset(const kit::TextInput& entry, int shownOffset);

}
