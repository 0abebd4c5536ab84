#pragma once

// LocalSearchCompleter: suggestions of places while a person types.
//
//   searchCompleter.setDelegate(this);                 // held weakly
//   searchCompleter.setQueryFragment(searchText);      // on every keystroke
//   ...
//   void completerDidUpdateResults(kit::LocalSearchCompleter& completer) override
//   {
//       searchResults = completer.results();
//   }
//
// Each new fragment asks the application's place provider; the answer for the latest
// fragment becomes results() and the delegate is told, on the main thread. Answers for a
// fragment that was replaced before they came are dropped, so the list always belongs to
// the latest fragment that has been answered. A failed search tells didFailWithError and
// keeps the results as they were. Setting the same fragment again asks nothing.

#include "kit/LocalSearchCompletion.h"
#include "base/Result.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

class LocalSearchCompleter;

class LocalSearchCompleterDelegate {
public:
    virtual ~LocalSearchCompleterDelegate() = default;
    virtual void completerDidUpdateResults(LocalSearchCompleter&) {}
    virtual void completerDidFailWithError(LocalSearchCompleter&, const base::Error&) {}
};

class LocalSearchCompleter {
public:
    LocalSearchCompleter() = default;
    ~LocalSearchCompleter();
    LocalSearchCompleter(const LocalSearchCompleter&) = delete;
    LocalSearchCompleter& operator=(const LocalSearchCompleter&) = delete;

    LocalSearchCompleterDelegate* delegate() const { return m_delegate; }
    void setDelegate(LocalSearchCompleterDelegate* delegate) { m_delegate = delegate; }

    const std::string& queryFragment() const { return m_fragment; }
    void setQueryFragment(std::string fragment);

    const std::vector<LocalSearchCompletion>& results() const { return m_results; }
    bool isSearching() const { return m_searching; }

private:
    void answer(std::uint64_t generation, base::Result<std::vector<LocalSearchCompletion>> suggestions);

    LocalSearchCompleterDelegate* m_delegate = nullptr;
    std::string m_fragment;
    std::vector<LocalSearchCompletion> m_results;
    std::uint64_t m_generation = 0;
    bool m_searching = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}
