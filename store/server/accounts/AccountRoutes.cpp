/*
 * Answers the HTTP requests for accounts: signing up, logging in and out, and reading, changing
 * and querying them. An account lives in two places under one objectId: its name, e-mail address
 * and password hash in the account store, its free fields in a record of an internal class.
 * Handlers check the body first, then work on both stores and join the two halves into one JSON
 * answer. Attempt counters limit sign-ups and failed log-ins before a password is hashed.
 */
#include "store/server/accounts/AccountRoutes.h"

#include "store/server/accounts/EmailAddress.h"
#include "store/server/database/RandomId.h"
#include "store/server/http/ErrorReply.h"
#include "store/server/http/JsonBody.h"
#include "store/server/records/RecordRoutes.h"

#include "store/common/ValueCodec.h"

#include <algorithm>
#include <array>

namespace store::server {

namespace {

// The limits count bytes, not characters: 128 letters of two UTF-8 bytes each fill a username
// exactly.
constexpr std::size_t maximumUsernameBytes = 256;
constexpr std::size_t maximumPasswordBytes = 4096;
constexpr std::size_t objectIdBytes = 16;

// Keys that name the account's built-in parts: never fields, never queried by.
constexpr std::array identityKeys{"username", "password", "email", "sessionToken", "ACL"};
// The parts an account answer shows beside its fields: never fields either.
constexpr std::array recordKeys{"objectId", "createdAt", "updatedAt"};

template<typename Keys>
bool isOneOf(const std::string& key, const Keys& keys)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool isIdentityKey(const std::string& key)
{
    return isOneOf(key, identityKeys);
}

// Sign-up and update refuse both lists as field names, while a query refuses only identityKeys. So
// ordering by createdAt passes the check there, but a field called createdAt cannot be stored.
bool isReservedKey(const std::string& key)
{
    return isIdentityKey(key) || isOneOf(key, recordKeys);
}

Response badRequest(std::string_view reason, std::string_view message)
{
    return errorReply(ErrorCode::invalidArgument, reason, message);
}

// The member `name` as text: absent (std::nullopt in `text`) or a string; else an error.
base::Result<std::optional<std::string>> optionalText(const nlohmann::json& body, const char* name)
{
    // A JSON null counts as absent, so an update with "email": null leaves the address as it is,
    // while an empty text is present and goes on to checkEmail.
    auto found = body.find(name);
    if (found == body.end() || found->is_null())
        return std::optional<std::string>();
    if (!found->is_string())
        return base::Error{base::ErrorCode::invalidArgument, "invalid_body", std::string("\"") + name + "\" must be a text."};
    return std::optional<std::string>(found->get<std::string>());
}

// An absent name is an error here, so update calls this only when a name was sent.
base::Result<void> checkUsername(const std::optional<std::string>& username)
{
    if (!username || username->empty())
        return base::Error{base::ErrorCode::invalidArgument, "username_missing", "A username is required."};
    if (username->size() > maximumUsernameBytes)
        return base::Error{base::ErrorCode::invalidArgument, "invalid_username", "The username is too long."};
    if (username->find('\0') != std::string::npos)
        return base::Error{base::ErrorCode::invalidArgument, "invalid_username", "The username holds a NUL character."};
    return {};
}

base::Result<void> checkEmail(const std::optional<std::string>& email)
{
    if (!email || email->empty())
        return base::Error{base::ErrorCode::invalidArgument, "email_missing", "An e-mail address is required."};
    if (!EmailAddress::isWellFormed(*email))
        return base::Error{base::ErrorCode::invalidArgument, "invalid_email", "The e-mail address is not valid."};
    return {};
}

// A template because sign-up passes fields and update passes field changes; it needs only entries
// whose first part is the key. It stops at the first reserved one.
template<typename Map>
base::Result<void> checkReserved(const Map& fields)
{
    for (const auto& entry : fields)
        if (isReservedKey(entry.first))
            return base::Error{base::ErrorCode::invalidArgument, "invalid_key", "\"" + entry.first + "\" is part of the account itself, not one of its fields."};
    return {};
}

// Anyone may read the record, which lets other users find it by a query, but only the account's
// own id is granted writing. The handlers pass that id when they update or remove the record.
AccessRights ownAccountRights(const std::string& userId)
{
    AccessRights rights;
    rights.publicRead = true;
    rights.grant(userId, Access::readWrite);
    return rights;
}

// Adding 59 seconds before cutting to whole minutes rounds up: 61 s becomes 120 s and reads "2
// minutes", while 60 s becomes 119 s and reads "a minute". Shorter waits also read "a minute",
// never zero.
std::string minutesText(std::chrono::milliseconds wait)
{
    auto minutes = std::chrono::duration_cast<std::chrono::minutes>(wait + std::chrono::seconds(59)).count();
    if (minutes <= 1)
        return "a minute";
    return std::to_string(minutes) + " minutes";
}

// The record JSON the record store answers with.
nlohmann::json parsedRecord(const std::string& recordJson)
{
    return nlohmann::json::parse(recordJson, nullptr, false);
}

Response accountNotFound()
{
    return errorReply(ErrorCode::notFound, "not_found", "The account does not exist.");
}

// One answer serves an unknown username and a wrong password, so the reply does not tell which of
// the two it was.
Response invalidCredentials()
{
    return errorReply(ErrorCode::unauthenticated, "invalid_credentials", "Invalid username/password.");
}

}

Response busyReply()
{
    return errorReply(ErrorCode::unavailable, "busy", "The service is busy; please try again in a moment.");
}

// The two log-in counters share one window but have their own limits and names; sign-ups have a
// separate window. The stores, sessions and hasher are used by later requests and must outlive
// this object.
AccountRoutes::AccountRoutes(AccountStorage& storage, Sessions& sessions, PasswordHasher& hasher,
    const AccountSettings& settings)
    : m_accounts(storage.accounts())
    , m_records(storage.records())
    , m_sessions(sessions)
    , m_hasher(hasher)
    , m_failuresPerAccount(storage.attemptCounter("login-account",
          {.limit = settings.loginFailuresPerAccount, .window = settings.loginWindow}))
    , m_failuresPerAddress(storage.attemptCounter("login-address",
          {.limit = settings.loginFailuresPerAddress, .window = settings.loginWindow}))
    , m_signUpsPerAddress(storage.attemptCounter("signup-address",
          {.limit = settings.signUpsPerAddress, .window = settings.signUpWindow}))
{
}

// Takes the name and address from the account and the rest from the record. A hidden address is
// left out altogether, not sent as null or as an empty text.
nlohmann::json AccountRoutes::accountJson(const nlohmann::json& record, const std::string& username,
    const std::string& emailAddress, Email email)
{
    nlohmann::json account = nlohmann::json::object();
    account["objectId"] = record.value("objectId", "");
    account["username"] = username;
    if (email == Email::shown)
        account["email"] = emailAddress;
    account["createdAt"] = record.value("createdAt", nlohmann::json());
    account["updatedAt"] = record.value("updatedAt", nlohmann::json());
    account["fields"] = record.value("fields", nlohmann::json::object());
    return account;
}

// The order goes from cheap to costly: body checks, lookups for a taken name or address, the
// address limit, the hash, and only then the writes. A request refused early therefore uses up
// neither an attempt nor a hash.
Response AccountRoutes::signUp(const Request& request)
{
    auto body = jsonObjectBody(request);
    if (!body)
        return errorReply(body.error());
    auto username = optionalText(*body, "username");
    auto password = optionalText(*body, "password");
    auto email = optionalText(*body, "email");
    auto fieldsJson = optionalObjectMember(*body, "fields");
    // Each result is tested for a wrong type before its value is touched below. If several are
    // wrong, the first in this order is reported.
    for (const auto* member : {&username, &password, &email})
        if (!*member)
            return errorReply(member->error());
    if (!fieldsJson)
        return errorReply(fieldsJson.error());
    if (auto checked = checkUsername(*username); !checked)
        return errorReply(checked.error());
    if (!*password || (*password)->empty())
        return badRequest("password_missing", "A password is required.");
    if ((*password)->size() > maximumPasswordBytes)
        return badRequest("invalid_password", "The password is too long.");
    if (auto checked = checkEmail(*email); !checked)
        return errorReply(checked.error());
    auto fields = fieldsFromJson(**fieldsJson);
    if (!fields)
        return errorReply(fields.error());
    if (auto checked = checkReserved(*fields); !checked)
        return errorReply(checked.error());

    // A taken name is refused before a hash is spent on it; the insert checks again.
    auto existing = m_accounts.findByUsername(**username);
    if (!existing)
        return internalErrorReply("sign-up", existing.error());
    if (*existing)
        return errorReply(AccountStore::usernameTaken());
    auto sameEmail = m_accounts.findByEmail(**email);
    if (!sameEmail)
        return internalErrorReply("sign-up", sameEmail.error());
    if (!sameEmail->empty())
        return errorReply(AccountStore::emailTaken());

    // Counted only for a sign-up that is about to spend a hash.
    std::string addressKey = "address:" + request.remoteAddress;
    if (auto wait = m_signUpsPerAddress->waitFor(addressKey); wait > std::chrono::milliseconds::zero())
        return errorReply(ErrorCode::tooManyRequests, "too_many_requests",
            "Too many sign-ups from this address. Please try again in " + minutesText(wait) + ".");
    // Counted before hashing, so a sign-up that then meets a busy hasher still uses up one
    // attempt.
    m_signUpsPerAddress->count(addressKey);

    auto hash = m_hasher.hash(**password);
    // An unavailable hasher is a passing state and gives the busy answer; any other failure is an
    // internal error.
    if (!hash)
        return hash.error().code == ErrorCode::unavailable ? busyReply() : internalErrorReply("sign-up", hash.error());

    // The id is made here rather than by a store because the record's rights must name the owner
    // before the account exists, and both halves must carry the same id.
    std::string objectId = randomId(objectIdBytes);
    auto record = m_records.create(AccountStore::fieldsClass, *fields, ownAccountRights(objectId), objectId);
    if (!record)
        return errorReply(record.error(), "sign-up");

    // The session is prepared first and handed to create() along with the account, so the new user
    // is logged in without a second call.
    auto session = m_sessions.grantFor(objectId);
    // Two sign-ups with the same name can both pass the lookups above; the later one then gets a
    // conflict here. Its record was already written, so it is removed in the new user's name,
    // which its rights allow, and the reply carries the error from create().
    if (auto created = m_accounts.create({objectId, **username, **email, *hash}, session); !created) {
        (void)m_records.remove(AccountStore::fieldsClass, objectId, objectId);
        if (created.error().code == ErrorCode::conflict)
            return errorReply(created.error());
        return internalErrorReply("sign-up", created.error());
    }
    return sessionReply(201, objectId, **username, **email, session.token);
}

// Both limits are asked first, then the password is verified, and a session is started only on a
// match. Just the mismatches are counted: a busy hasher or a storage error uses up no attempt, and
// a success clears no count here.
Response AccountRoutes::logIn(const Request& request)
{
    auto body = jsonObjectBody(request);
    if (!body)
        return errorReply(body.error());
    auto username = optionalText(*body, "username");
    auto password = optionalText(*body, "password");
    if (!username || !password)
        return errorReply(!username ? username.error() : password.error());
    // Absent, null and empty credentials end here, before any counter or store is asked.
    if (!*username || !*password || (*username)->empty() || (*password)->empty())
        return badRequest("credentials_missing", "Both a username and a password are required.");

    // The prefixes say what a key stands for. The account key uses the name as sent, so attempts
    // on names that do not exist are counted too.
    std::string accountKey = "user:" + **username;
    std::string addressKey = "address:" + request.remoteAddress;
    // Either limit alone blocks the log-in, and the longer wait is reported: with 120 s left for
    // the account and 300 s for the address, the caller reads "5 minutes".
    auto wait = std::max(m_failuresPerAccount->waitFor(accountKey), m_failuresPerAddress->waitFor(addressKey));
    if (wait > std::chrono::milliseconds::zero())
        return errorReply(ErrorCode::tooManyRequests, "too_many_attempts",
            "Too many failed log-in attempts. Please try again in " + minutesText(wait) + ".");

    auto account = m_accounts.findByUsername(**username);
    if (!account)
        return internalErrorReply("log-in", account.error());
    // Stays empty for an unknown name. The hasher is still called, so an unknown name and a wrong
    // password go the same way through the counters to the same answer.
    std::optional<std::string> storedHash;
    if (*account)
        storedHash = (*account)->passwordHash;
    auto matches = m_hasher.verify(**password, storedHash);
    if (!matches)
        return busyReply();
    if (!*matches) {
        m_failuresPerAccount->count(accountKey);
        m_failuresPerAddress->count(addressKey);
        return invalidCredentials();
    }

    // Reached only after a match, so this relies on verify() not reporting a match when storedHash
    // is empty; otherwise there would be no account to refer to.
    const Account& found = **account;
    auto token = m_sessions.start(found.objectId);
    if (!token)
        return internalErrorReply("log-in", token.error());
    return sessionReply(200, found.objectId, found.username, found.email, *token);
}

Response AccountRoutes::logOut(const Request& request)
{
    if (auto ended = m_sessions.end(request.sessionToken.value_or("")); !ended)
        return internalErrorReply("log-out", ended.error());
    return Response::json(200, nlohmann::json::object());
}

// Needs request.userId to be set, as it is dereferenced at once; update and query rely on the
// same. The user may still have no account any more, which gives not_found.
Response AccountRoutes::me(const Request& request)
{
    const std::string& userId = *request.userId;
    auto account = m_accounts.findById(userId);
    if (!account)
        return internalErrorReply("current account", account.error());
    if (!*account)
        return accountNotFound();
    auto record = m_records.read(AccountStore::fieldsClass, userId, userId);
    if (!record)
        return errorReply(record.error(), "current account");
    return Response::json(200, accountJson(parsedRecord(*record), (*account)->username, (*account)->email, Email::shown));
}

// A missing target gives not_found before ownership is looked at, so "forbidden" is said only of
// an account that exists. Past that check targetId and userId are the same. Parts missing from the
// body keep their values.
Response AccountRoutes::update(const Request& request)
{
    const std::string& targetId = request.parameter("objectId");
    const std::string& userId = *request.userId;
    auto target = m_accounts.findById(targetId);
    if (!target)
        return internalErrorReply("account update", target.error());
    if (!*target)
        return accountNotFound();
    if (targetId != userId)
        return errorReply(ErrorCode::permissionDenied, "forbidden", "Only the account's own user may change it.");

    auto body = jsonObjectBody(request);
    if (!body)
        return errorReply(body.error());
    // The mere presence of the key is refused, even with a null value, so a caller is never left
    // thinking that the password was changed.
    if (body->contains("password"))
        return badRequest("password_not_changeable", "The password cannot be changed here; ask for a password reset mail.");
    auto username = optionalText(*body, "username");
    auto email = optionalText(*body, "email");
    auto changesJson = optionalObjectMember(*body, "fields");
    if (!username || !email || !changesJson)
        return errorReply(!username ? username.error() : !email ? email.error() : changesJson.error());
    if (*username)
        if (auto checked = checkUsername(*username); !checked)
            return errorReply(checked.error());
    if (*email)
        if (auto checked = checkEmail(*email); !checked)
            return errorReply(checked.error());
    auto changes = fieldChangesFromJson(**changesJson);
    if (!changes)
        return errorReply(changes.error());
    if (auto checked = checkReserved(*changes); !checked)
        return errorReply(checked.error());

    // The identity goes first because a new name or address may already be taken: a conflict then
    // ends the request before any field is changed.
    auto identity = m_accounts.updateIdentity(userId, *username, *email);
    if (!identity) {
        if (identity.error().code == ErrorCode::conflict)
            return errorReply(identity.error());
        return internalErrorReply("account update", identity.error());
    }
    auto record = m_records.update(AccountStore::fieldsClass, userId, *changes, std::nullopt, userId);
    if (!record)
        return errorReply(record.error(), "account update");
    // target was read before the change, so its name and address stand in only for parts the
    // request did not send. The dates and fields come from the updated record.
    return Response::json(200,
        accountJson(parsedRecord(*record), username->value_or((*target)->username), email->value_or((*target)->email),
            Email::shown));
}

// The search runs over the field records, and each hit is then joined with its account.
// Constraints and order can therefore reach only what the record holds, which is why identity keys
// are refused instead of quietly matching nothing.
Response AccountRoutes::query(const Request& request)
{
    auto body = jsonObjectBody(request);
    if (!body)
        return errorReply(body.error());
    // The query codec checks class names by the public rule; the internal class is set after.
    auto parsed = queryFromJson("User", *body);
    if (!parsed)
        return errorReply(parsed.error());
    QueryDescription description = std::move(*parsed);
    description.className = AccountStore::fieldsClass;
    for (const auto& constraint : description.constraints)
        if (isIdentityKey(constraint.key))
            return badRequest("invalid_key", "Accounts can be queried by their objectId and own fields only.");
    for (const auto& key : description.order)
        if (isIdentityKey(key))
            return badRequest("invalid_key", "Accounts can be ordered by their own fields only.");

    // Runs in the asking user's name, so the record store can apply each record's rights to that
    // user.
    auto answer = m_records.query(description, *request.userId);
    if (!answer)
        return errorReply(answer.error(), "account query");
    auto records = nlohmann::json::parse(*answer, nullptr, false);
    nlohmann::json results = nlohmann::json::array();
    // A lambda, so that a failed lookup can leave the loop with its error, which is then turned
    // into one internal error reply for the whole query; no partial list is sent.
    auto listed = [&]() -> base::Result<void> {
        for (const auto& record : records.value("results", nlohmann::json::array())) {
            std::string objectId = record.value("objectId", "");
            auto account = m_accounts.findById(objectId);
            if (!account)
                return account.error();
            // A record may have no account, for example while a sign-up has written the first and
            // not yet the second. It is skipped, so the answer can hold fewer entries than the
            // record store found.
            if (!*account)
                continue;
            // Decided per entry: in a list of ten accounts, at most the asking user's own shows an
            // address.
            auto email = objectId == *request.userId ? Email::shown : Email::hidden;
            results.push_back(accountJson(record, (*account)->username, (*account)->email, email));
        }
        return {};
    }();
    if (!listed)
        return internalErrorReply("account query", listed.error());
    return Response::json(200, {{"results", results}});
}

// Shared end of sign-up, with status 201, and log-in, with 200. It reads the record back in the
// user's own name, so the answer shows the fields and dates as stored, and adds the token the
// client needs for later requests.
Response AccountRoutes::sessionReply(int status, const std::string& userId, const std::string& username,
    const std::string& email, const std::string& token)
{
    auto record = m_records.read(AccountStore::fieldsClass, userId, userId);
    if (!record)
        return errorReply(record.error(), "session answer");
    return Response::json(status,
        {{"user", accountJson(parsedRecord(*record), username, email, Email::shown)}, {"sessionToken", token}});
}

}
