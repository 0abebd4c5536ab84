#pragma once

// RefusalWords: a store refusal's words in the person's language. The store says why it
// refuses in English (docs/api.md), and only its password reset speaks the language a
// request asks for; the refusals a person meets in an alert (a wrong password, a name or
// an address already taken, a busy store, a record gone) are marked here for the app's
// catalogues and looked up by the store's own words:
//
//   refusalInLanguage("Invalid username/password.")   // "Nom d'usuari o contrasenya incorrectes." in Catalan
//
// Any other words, and every refusal on an English desktop, stay as the store said them.

#include <string>

namespace store::detail {

std::string refusalInLanguage(const std::string& said);

}
