#pragma once

// TransitionTable: the named transitions that leave one screen, as the interface
// description declares them: identifier -> kind and a factory for the destination.
//
//   auto table = std::make_shared<kit::TransitionTable>();
//   table->add("fromLoginToNewUser", kit::TransitionKind::push,
//              [] { return std::make_shared<NewUserViewController>(); });
//   table->addCustom("fromLoginToMain", makeContainer,
//                    [](kit::Segue& segue) { /* install segue.destination() */ });
//   table->tieRow("resultTable", "fromResultToEventDetail");
//   screen->setTransitionTable(table);
//
// Kinds: `push` pushes the destination on the source's navigation stack (presents it when
// the source has none); `present` presents it modally from the source; `replaceRoot`
// makes it the key window's root screen; `custom` runs the given function (a side-menu
// container replacing its front screen). A custom transition may have no factory: its
// segue then has no destination (a return to a screen that is already there), and
// renderers are not told of it, since no screen changes.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class Segue;
class ViewController;

enum class TransitionKind { push, present, replaceRoot, custom };

struct Transition {
    using Factory = std::function<std::shared_ptr<ViewController>()>;
    using Perform = std::function<void(Segue&)>;

    TransitionKind kind = TransitionKind::push;
    Factory makeDestination;
    Perform perform;   // custom kind only
};

class TransitionTable {
public:
    void add(std::string identifier, TransitionKind kind, Transition::Factory makeDestination);
    void addCustom(std::string identifier, Transition::Factory makeDestination, Transition::Perform perform);

    // The transition named `identifier`; null when there is none.
    const Transition* find(const std::string& identifier) const;

    // A tap on a row of the table view with accessibility identifier `tableIdentifier`
    // takes `transitionIdentifier`.
    void tieRow(std::string tableIdentifier, std::string transitionIdentifier);
    std::optional<std::string> rowTransition(const std::string& tableIdentifier) const;

private:
    std::map<std::string, Transition> m_transitions;
    std::map<std::string, std::string> m_rowTransitions;
};

}
