#pragma once

// LocalSearchCompletion: one suggestion of the place search for what a person typed, as
// the completer lists it: a title ("Gràcia") and a subtitle ("Barcelona, Barcelona,
// Spain"). A LocalSearch resolves it into a full place.
//
// `reference` is the provider's own note of what the suggestion stands for; only the
// provider that made it reads it.

#include <any>
#include <string>

namespace kit {

struct LocalSearchCompletion {
    std::string title;
    std::string subtitle;
    std::any reference;
};

}
