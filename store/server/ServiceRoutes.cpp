/*
 * Builds the table that tells the request pipeline, for a method and path, which lane runs the
 * request, what body it takes, whether a session and the app keys are needed, and which handler
 * answers. serviceRoutes() takes two handler objects from the account service, adds the entries
 * one by one and returns the table by value. Apart from the health check, handlers are member
 * functions tied to their object with on(). StoreService builds the table once, in its
 * constructor, before the server starts.
 */
#include "store/server/ServiceRoutes.h"

namespace store::server {

namespace {

// Answers with a constant and touches neither storage nor accounts, so a 200 shows that the server
// handles requests, not that the database can be reached.
Response health(const Request&)
{
    return Response::json(200, {{"status", "ok"}});
}

}

RouteTable serviceRoutes(RecordRoutes& records, FileRoutes& files, AccountService& accounts,
    domain::AttendanceRoutes& attendance, domain::CalendarFeedRoutes& calendars,
    domain::PersonalDataRoutes& personalData, domain::NoticeRoutes& notices)
{
    using domain::NoticeRoutes;
    using domain::AttendanceRoutes;
    using domain::CalendarFeedRoutes;
    using domain::PersonalDataRoutes;
    using M = Method;
    using L = Lane;
    using B = BodyKind;
    using S = SessionRequirement;
    using K = KeyCheck;
    // Held by reference because the handlers registered below are bound to these very objects.
    auto& account = accounts.accountRoutes();
    auto& reset = accounts.passwordReset();
    RouteTable routes;
    // clang-format off
    routes.add({M::get,    "/health",                         L::requests,        B::none,  S::optional, K::none,     health});
    // The session is optional on the record routes, so their handlers have to cope with a request
    // that carries none.
    routes.add({M::post,   "/classes/{className}",            L::writes,          B::json,  S::optional, K::required, on(records, &RecordRoutes::create)});
    // A read sent as POST because its conditions travel in a JSON body, hence the requests lane
    // and not the writes lane. No POST is registered for /classes/{className}/{objectId}, so
    // "query" does not compete with an objectId.
    routes.add({M::post,   "/classes/{className}/query",      L::requests,        B::json,  S::optional, K::required, on(records, &RecordRoutes::query)});
    routes.add({M::post,   "/batch/query",                    L::requests,        B::json,  S::optional, K::required, on(records, &RecordRoutes::batchQuery)});
    routes.add({M::get,    "/classes/{className}/{objectId}", L::requests,        B::none,  S::optional, K::required, on(records, &RecordRoutes::read)});
    routes.add({M::put,    "/classes/{className}/{objectId}", L::writes,          B::json,  S::optional, K::required, on(records, &RecordRoutes::update)});
    routes.add({M::remove, "/classes/{className}/{objectId}", L::writes,          B::none,  S::optional, K::required, on(records, &RecordRoutes::remove)});
    routes.add({M::get,    "/events/{eventId}/attendance",    L::requests,        B::none,  S::optional, K::required, on(attendance, &AttendanceRoutes::show)});
    // There is no body: the event comes from the path and the person from the session, which is
    // why joining and leaving require one while showing the attendance does not.
    routes.add({M::put,    "/events/{eventId}/attendance",    L::writes,          B::none,  S::required, K::required, on(attendance, &AttendanceRoutes::join)});
    routes.add({M::remove, "/events/{eventId}/attendance",    L::writes,          B::none,  S::required, K::required, on(attendance, &AttendanceRoutes::leave)});
    // Same path shape as the download below, told apart by method: the last segment is a name on
    // upload and an id on download.
    routes.add({M::post,   "/files/{name}",                   L::writes,          B::bytes, S::optional, K::required, on(files, &FileRoutes::upload)});
    routes.add({M::get,    "/files/{id}",                     L::requests,        B::none,  S::optional, K::required, on(files, &FileRoutes::download)});
    // Password hashing is slow by design, so the routes that need it have a lane of their own and
    // do not hold up ordinary requests. Signing up and logging in come before any session exists,
    // so none is asked for.
    routes.add({M::post,   "/users",                          L::passwordHashing, B::json,  S::optional, K::required, on(account, &AccountRoutes::signUp)});
    routes.add({M::post,   "/login",                          L::passwordHashing, B::json,  S::optional, K::required, on(account, &AccountRoutes::logIn)});
    routes.add({M::post,   "/logout",                         L::requests,        B::none,  S::required, K::required, on(account, &AccountRoutes::logOut)});
    routes.add({M::get,    "/users/me",                       L::requests,        B::none,  S::required, K::required, on(account, &AccountRoutes::me)});
    routes.add({M::put,    "/users/{objectId}",               L::requests,        B::json,  S::required, K::required, on(account, &AccountRoutes::update)});
    routes.add({M::get,    "/users/me/data",                  L::requests,        B::none,  S::required, K::required, on(personalData, &PersonalDataRoutes::download)});
    // A POST with a JSON body on the hashing lane, since PersonalDataRoutes is given the account
    // side's hasher and an attempt counter for deletions.
    routes.add({M::post,   "/users/me/delete",                L::passwordHashing, B::json,  S::required, K::required, on(personalData, &PersonalDataRoutes::deleteAccount)});
    routes.add({M::get,    "/users/me/notices",               L::requests,        B::none,  S::required, K::required, on(notices, &NoticeRoutes::show)});
    routes.add({M::put,    "/users/me/notices",               L::writes,          B::json,  S::required, K::required, on(notices, &NoticeRoutes::change)});
    routes.add({M::post,   "/users/query",                    L::requests,        B::json,  S::required, K::required, on(account, &AccountRoutes::query)});
    // Whoever has forgotten a password cannot log in, so a session must not be required here.
    routes.add({M::post,   "/requestPasswordReset",           L::requests,        B::json,  S::optional, K::required, on(reset, &PasswordReset::requestReset)});
    // A browser opens this from a link and cannot add the app keys, so the token in the path is
    // what identifies the request. The form it shows comes back to the POST below, hence the form
    // body there.
    routes.add({M::get,    "/reset/{token}",                  L::requests,        B::none,  S::optional, K::none,     on(reset, &PasswordReset::showForm)});
    routes.add({M::post,   "/reset/{token}",                  L::passwordHashing, B::form,  S::optional, K::none,     on(reset, &PasswordReset::setPassword)});
    // A person's calendar feed: its address, and the feed a calendar program reads by it.
    routes.add({M::get,    "/users/me/calendar-feed",         L::requests,        B::none,  S::required, K::required, on(calendars, &CalendarFeedRoutes::address)});
    routes.add({M::post,   "/users/me/calendar-feed",         L::writes,          B::none,  S::required, K::required, on(calendars, &CalendarFeedRoutes::replaceAddress)});
    // Calendar programs send neither app keys nor a session, so the last path segment alone has to
    // identify the feed.
    routes.add({M::get,    "/calendar-feeds/{file}",          L::requests,        B::none,  S::optional, K::none,     on(calendars, &CalendarFeedRoutes::feed)});
    // clang-format on
    return routes;
}

}
