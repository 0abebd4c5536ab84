/*
 * Answers place requests from the gazetteer and hands each result to the main run loop. The
 * gazetteer is asked before the method returns, so the caller's text is not needed later, and the
 * callback never runs inside the call that asked.
 */
#include "kit/GazetteerPlaceProvider.h"

#include "kit/RunLoop.h"

namespace kit {

namespace {

template<typename Answer, typename Value>
void answerLater(Answer answer, Value value)
{
    // mutable lets the stored value be moved into the answer; a const capture would be copied.
    RunLoop::main().post([answer = std::move(answer), value = std::move(value)]() mutable { answer(std::move(value)); });
}

}

void GazetteerPlaceProvider::suggest(const std::string& fragment, SuggestionsAnswer answer)
{
    answerLater(std::move(answer), base::Result<std::vector<LocalSearchCompletion>>(m_gazetteer.suggestions(fragment)));
}

void GazetteerPlaceProvider::resolve(const LocalSearchCompletion& completion, MapItemsAnswer answer)
{
    auto place = m_gazetteer.resolve(completion);
    if (!place) {
        answerLater(std::move(answer), base::Result<std::vector<MapItem>>(place.error()));
        return;
    }
    answerLater(std::move(answer), base::Result<std::vector<MapItem>>(std::vector<MapItem>{MapItem{*place}}));
}

void GazetteerPlaceProvider::geocode(const std::string& address, PlacemarksAnswer answer)
{
    answerLater(std::move(answer), m_gazetteer.geocode(address));
}

}
