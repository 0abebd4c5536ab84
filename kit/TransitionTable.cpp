/*
 * Maps identifiers to transitions, and table identifiers to the identifier of a transition. The
 * two maps are not checked against each other: rowTransition yields a name, and find may still
 * return null for it.
 */
#include "kit/TransitionTable.h"

namespace kit {

void TransitionTable::add(std::string identifier, TransitionKind kind, Transition::Factory makeDestination)
{
    // Adding an identifier again replaces its entry. The empty last member leaves this kind of
    // entry without a perform function.
    m_transitions[std::move(identifier)] = Transition{kind, std::move(makeDestination), {}};
}

void TransitionTable::addCustom(std::string identifier, Transition::Factory makeDestination, Transition::Perform perform)
{
    m_transitions[std::move(identifier)] = Transition{TransitionKind::custom, std::move(makeDestination), std::move(perform)};
}

const Transition* TransitionTable::find(const std::string& identifier) const
{
    auto found = m_transitions.find(identifier);
    // The pointer refers to the table's own entry, so a later add under the same identifier
    // changes what it shows.
    return found == m_transitions.end() ? nullptr : &found->second;
}

void TransitionTable::tieRow(std::string tableIdentifier, std::string transitionIdentifier)
{
    m_rowTransitions[std::move(tableIdentifier)] = std::move(transitionIdentifier);
}

std::optional<std::string> TransitionTable::rowTransition(const std::string& tableIdentifier) const
{
    auto found = m_rowTransitions.find(tableIdentifier);
    if (found == m_rowTransitions.end())
        return std::nullopt;
    return found->second;
}

}
