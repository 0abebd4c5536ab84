#pragma once

// Segue: one transition being taken, as the source screen's prepare() sees it.
//
//   void prepare(kit::Segue& segue, const std::any&) override
//   {
//       if (segue.identifier() != "fromMainToResult")
//           return;
//       if (auto* result = segue.destinationAs<ResultTableViewController>())
//           result->events = events;
//   }
//
// The destination is built but its view is not loaded yet.

#include "kit/TransitionTable.h"

#include <memory>
#include <string>

namespace kit {

class ViewController;

class Segue {
public:
    Segue(std::string identifier, TransitionKind kind, ViewController& source, std::shared_ptr<ViewController> destination)
        : m_identifier(std::move(identifier)), m_kind(kind), m_source(source), m_destination(std::move(destination))
    {
    }

    const std::string& identifier() const { return m_identifier; }
    TransitionKind kind() const { return m_kind; }
    ViewController& source() const { return m_source; }
    const std::shared_ptr<ViewController>& destination() const { return m_destination; }

    // The destination as a `T`, or null when it is of another class.
    template<typename T>
    T* destinationAs() const { return dynamic_cast<T*>(m_destination.get()); }

private:
    std::string m_identifier;
    TransitionKind m_kind;
    ViewController& m_source;
    std::shared_ptr<ViewController> m_destination;
};

}
