/*
 * Numbers every search so that an answer can be matched to the fragment it belongs to.
 * setQueryFragment() passes the fragment to the place provider, and answer() takes in only the
 * answer that carries the current number.
 */
#include "kit/LocalSearchCompleter.h"

#include "kit/Application.h"
#include "kit/PlaceProvider.h"

namespace kit {

LocalSearchCompleter::~LocalSearchCompleter() { *m_alive = false; }

void LocalSearchCompleter::setQueryFragment(std::string fragment)
{
    // The generation check lets a first fragment that is empty, and so equals the initial
    // m_fragment, still be asked.
    if (fragment == m_fragment && m_generation > 0)
        return;
    m_fragment = std::move(fragment);
    auto generation = ++m_generation;
    m_searching = true;
    // Expires together with the completer, so a late answer does not reach a destroyed object.
    std::weak_ptr<bool> alive = m_alive;
    Application::shared().placeProvider()->suggest(
        m_fragment, [this, alive, generation](base::Result<std::vector<LocalSearchCompletion>> suggestions) {
            if (!alive.expired())
                answer(generation, std::move(suggestions));
        });
}

void LocalSearchCompleter::answer(std::uint64_t generation, base::Result<std::vector<LocalSearchCompletion>> suggestions)
{
    if (generation != m_generation)
        return;
    m_searching = false;
    if (!suggestions) {
        if (m_delegate)
            m_delegate->completerDidFailWithError(*this, suggestions.error());
        return;
    }
    m_results = std::move(*suggestions);
    if (m_delegate)
        m_delegate->completerDidUpdateResults(*this);
}

}
