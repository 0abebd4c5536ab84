#pragma once

// The record queries the app's screens send (backend/): the search, the lists of My events
// and Shared with me and their later pages, a join's state, the users to share with. Each
// engine's plan test holds every one of them to its indexes.
//
//   for (const auto& appQuery : testsupport::appQueries("Barcelona")) ...

#include "store/common/QueryDescription.h"

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

struct AppQuery {
    const char* name;
    store::QueryDescription query;
};

// `town` is the place the first page of the search looks for.
inline std::vector<AppQuery> appQueries(const std::string& town)
{
    using store::ConstraintOp;
    store::Date from(std::chrono::milliseconds(1'800'000'000'000LL));
    return {
        {"search", {"Event", {{"category", ConstraintOp::equals, std::string("Arts")},
                                 {"location", ConstraintOp::containsText, town},
                                 {"date", ConstraintOp::atLeast, from}}, {"date"}, std::nullopt, 0}},
        {"created list", {"Event", {{"userId", ConstraintOp::equals, std::string("user7")}}, {"date"}, std::nullopt, 0}},
        {"event by objectId", {"Event", {{"objectId", ConstraintOp::equals, std::string("abc")}}, {}, std::nullopt, 0}},
        {"joined list", {"JoinEvent", {{"userId", ConstraintOp::equals, std::string("user7")}}, {}, std::nullopt, 0}},
        {"join state", {"JoinEvent", {{"userId", ConstraintOp::equals, std::string("user7")},
                                         {"eventId", ConstraintOp::equals, std::string("abc")}}, {}, std::nullopt, 0}},
        {"shared list", {"ShareEvent", {{"userId", ConstraintOp::equals, std::string("user7")}}, {}, std::nullopt, 0}},
        {"shared delete", {"ShareEvent", {{"eventId", ConstraintOp::equals, std::string("abc")},
                                            {"userId", ConstraintOp::equals, std::string("user7")}}, {}, std::nullopt, 0}},
        {"user list", {"_User", {}, {"name"}, std::nullopt, 0}},
        // The lists' later pages, past the last record shown.
        {"search page", {"Event", {{"category", ConstraintOp::equals, std::string("Arts")},
                                      {"location", ConstraintOp::containsText, std::string("Barcelona")},
                                      {"date", ConstraintOp::atLeast, from}},
                            {"date", "objectId"}, 50, 0, {from, std::string("abc")}}},
        {"created page", {"Event", {{"userId", ConstraintOp::equals, std::string("user7")}}, {"date", "objectId"}, 50, 0,
                             {from, std::string("abc")}}},
        {"joined links page", {"JoinEvent", {{"userId", ConstraintOp::equals, std::string("user7")}}, {"objectId"}, 1000,
                                  0, {std::string("abc")}}},
        {"joined events page", {"Event", {{"objectId", ConstraintOp::in, {}, {std::string("abc"), std::string("def")}}},
                                   {"date", "objectId"}, 50, 0, {from, std::string("abc")}}},
        {"shared links page", {"ShareEvent", {{"userId", ConstraintOp::equals, std::string("user7")}}, {"objectId"},
                                  1000, 0, {std::string("abc")}}},
    };
}

}
