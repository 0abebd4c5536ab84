#pragma once

// Text as the place search compares it: lower case, without accents, cut into words.
//
//   foldForSearch("L'Escala")        // "l'escala"
//   searchWords("l'escala")          // {"l", "escala"}
//   searchWords("Castell-Platja d'Aro, Girona")   // {"castell", "platja", "d", "aro", "girona"}
//
// Latin letters lose their accents (à, é, ï, ç, ñ ...) and the Catalan middle dot of "l·l"
// goes, so "Gràcia", "GRACIA" and "gracia" fold alike. Letters of other scripts are kept,
// lower-cased where ICU knows how. Words are runs of letters and digits; everything else
// (spaces, apostrophes, hyphens, commas) separates them.

#include <string>
#include <string_view>
#include <vector>

namespace kit::detail {

std::string foldForSearch(std::string_view text);

// The words of already folded text.
std::vector<std::string> searchWords(std::string_view folded);

}
