#pragma once

// fillIn: a translated text's parts that vary put in their places. A pattern names them
// %1, %2, ... %9, so that a translation may order them as its language wants; the app's
// texts (kit/Localization.h) and the store service's (store/server/accounts/Wording.h)
// fill them in alike.
//
//   base::fillIn("Check %1 email inbox", {"ana@example.org"})   // "Check ana@example.org email inbox"
//   base::fillIn("%2, %1", {"Puig", "Ana"})                      // "Ana, Puig"
//
// A number past the values stays as written, and a value is never filled in again.

#include <initializer_list>
#include <string>
#include <string_view>

namespace base {

std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values);

}
