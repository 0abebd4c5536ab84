/*
 * Turns the client's calls into HTTP requests to the store and the answers into records, accounts
 * and file bytes for the callers' completions. The operations share one State, which holds the
 * connection, the session token, the current user and the finds waiting to go; callbacks that run
 * later hold it weakly and look it up again. Many requests go through State::send, which adds the
 * session and drops the login when the store refuses it. Finds of ordinary classes are gathered by
 * addFind and sent by sendFinds, so several can share a request. Saves and sign-ups first pass
 * through uploadFiles, since the record can only be sent once its files have references.
 * configureStore has to come first: it makes the connection that requests need and restores the
 * kept login.
 */
#include "store/client/RecordStore.h"

#include "base/Log.h"
#include "kit/RunLoop.h"
#include "store/client/detail/Answers.h"
#include "store/client/detail/FileCache.h"
#include "store/client/detail/FoundRecordsReader.h"
#include "store/client/detail/LoginFile.h"
#include "store/client/detail/StoreConnection.h"
#include "store/common/ErrorStatus.h"
#include "store/common/ValueCodec.h"
#include "store/common/Names.h"

#include <algorithm>

namespace store {

using nlohmann::json;
using detail::postError;

namespace {

// The code and the identifier are the same for each request the client refuses by itself, so only
// the message tells one refusal from another.
base::Error usageError(std::string message) { return {base::ErrorCode::invalidArgument, "store_invalid_request", std::move(message)}; }

base::Error notConfigured()
{
    return {base::ErrorCode::failedPrecondition, "store_not_configured", "The store client has not been configured."};
}

// The class name goes into the path unescaped, which is why saveRecord and deleteRecord check it
// before a path is built. The objectId is escaped here, so it stays one segment of the path.
std::string recordPath(const Record& record)
{
    return "classes/" + record.className() + "/" + detail::escapePathSegment(record.objectId());
}

// Runs before anything is sent and reports the first problem it meets. The account class is let
// through by comparison with its constant, so it need not pass isValidName. JSON is UTF-8 text, so
// values with other bytes could not be written into a valid body.
base::Result<void> checkQuery(const QueryDescription& query)
{
    if (query.className != UserAccount::accountClassName && !isValidName(query.className))
        return usageError("The class name \"" + query.className + "\" is not a valid name.");
    // get_if gives null for a value that is not text, and such a value passes: only strings can
    // hold broken UTF-8.
    auto isValidText = [](const FieldValue& value) {
        auto* text = std::get_if<std::string>(&value);
        return !text || isValidUtf8(*text);
    };
    for (const auto& constraint : query.constraints) {
        // A constraint has a single value and a list, and both are checked; an empty list passes,
        // as all_of is true for no elements.
        if (!isValidText(constraint.value) || !std::all_of(constraint.values.begin(), constraint.values.end(), isValidText))
            return usageError("The query text for \"" + constraint.key + "\" is not valid UTF-8.");
    }
    return {};
}

// Used for account queries; the other finds are read by FoundRecordsReader. It is all or nothing:
// one entry that cannot be read fails the whole answer, and the records read before it are
// dropped. An empty "results" array is a success with no records.
base::Result<std::vector<RecordPtr>> recordsFromAnswer(const std::string& className, const json& answer)
{
    auto results = answer.find("results");
    if (results == answer.end() || !results->is_array())
        return detail::malformedAnswer();
    std::vector<RecordPtr> records;
    records.reserve(results->size());
    for (const auto& entry : *results) {
        auto record = detail::recordFromJson(className, entry);
        if (!record)
            return record.error();
        records.push_back(std::move(*record));
    }
    return records;
}

}

// What the operations share, owned by the RecordStore and held weakly by callbacks. The login, the
// connection and the open batch belong to the main thread; work on the transport's thread must
// keep to what it captured, such as foundReader, and leave changes to a callback on the main
// thread.
class RecordStore::State {
public:
    // Set by RecordStore's constructor as soon as the State exists, so that methods in here can
    // give callbacks a weak reference to it. Were it left empty, lock() would give null: refused
    // sessions would not end the login and waiting finds would be answered as if the client were
    // shut down.
    std::weak_ptr<State> self;
    // Null until configureStore has run; the operations take null to mean "not configured".
    std::unique_ptr<detail::StoreConnection> connection;
    // Empty when there is no data folder. The login then lives in memory only, and keepLogin and
    // forgetLogin leave the disk alone.
    std::optional<detail::LoginFile> loginFile;
    // Made whenever there is a data folder, but used only while cacheEnabled is true, so
    // enableLocalCache may be called before or after configureStore.
    std::optional<detail::FileCache> fileCache;
    bool cacheEnabled = false;
    std::optional<AccessRights> defaultAccess;
    GrantCurrentUser grantCurrentUser = GrantCurrentUser::no;
    // Set and cleared together with sessionToken. After a save of the same user's account,
    // adoptAsCurrentUser may put another object here while the token stays.
    UserAccountPtr currentUser;
    // Empty means no session. Callbacks compare it with the token their request was sent with, to
    // tell whether the login is still the same one.
    std::string sessionToken;

    // Log-in, sign-up and reset requests go without the session, so that a session the
    // store has ended (say, by a password reset) cannot lock the user out.
    enum class Session { send, omit };

    // Log-ins, sign-ups and reads are tried again while the store says it is busy: nothing
    // was done, and the person would rather wait a second than read an error.
    void send(const std::string& method, const std::string& path, const json& body, detail::JsonCompletion done,
              Session session = Session::send, detail::Retry retry = detail::Retry::never)
    {
        if (!connection)
            return postError(std::move(done), notConfigured());
        // Goes with an empty token and without watchSession, so an unauthenticated answer to a
        // log-in attempt does not end the login the client already holds.
        if (session == Session::omit)
            return connection->sendJson(method, path, body, std::string(), std::move(done), retry);
        connection->sendJson(method, path, body, sessionToken, watchSession(std::move(done)), retry);
    }

    // A refusal of the session the client holds ends the kept login: the user has to log
    // in again, and currentUser says so.
    detail::JsonCompletion watchSession(detail::JsonCompletion done) { return watchSession(sessionToken, std::move(done)); }

    // Wraps `done` so that an unauthenticated answer first forgets the login and then reaches the
    // caller, who already sees currentUser() as null. The token is compared because answers can
    // come late: if a request went out with token A and the user has since logged in with token B,
    // a refusal of A must leave B alone.
    detail::JsonCompletion watchSession(const std::string& token, detail::JsonCompletion done)
    {
        // Without a token there is no session to lose, so `done` goes back unwrapped.
        if (token.empty())
            return done;
        // A strong reference would keep the State alive for as long as the request runs, even
        // after its RecordStore is destroyed.
        std::weak_ptr<State> weak = self;
        return [weak, token, done = std::move(done)](base::Result<json> answer) {
            auto state = weak.lock();
            if (!answer && answer.error().code == base::ErrorCode::unauthenticated && state && state->sessionToken == token)
                state->forgetLogin();
            done(std::move(answer));
        };
    }

    // Sends with the session `token` held when the operation was started.
    void sendAs(const std::string& token, const std::string& method, const std::string& path, const json& body,
                detail::JsonCompletion done)
    {
        if (!connection)
            return postError(std::move(done), notConfigured());
        connection->sendJson(method, path, body, token, watchSession(token, std::move(done)));
    }

    // Sends `body` (JSON, a read) with the session `token`, with `read` turning the HTTP exchange
    // into a Value on the transport's thread, so that the main thread only hands out what
    // is ready; `deliver` gets it on the main thread, after the session check.
    template<typename Value>
    void sendReading(const std::string& token, const std::string& path, std::string body,
                     std::function<Value(const base::Result<detail::HttpResponse>&)> read,
                     std::function<void(Value)> deliver)
    {
        // The error goes through `read` just as an HTTP exchange would, so `deliver` gets a Value
        // of its usual kind and needs no case of its own for a missing connection.
        if (!connection)
            return kit::RunLoop::main().post([read = std::move(read), deliver = std::move(deliver)] {
                deliver(read(notConfigured()));
            });
        std::weak_ptr<State> weak = self;
        connection->sendEncodedReading("POST", path, std::move(body), token,
            [weak, token, read = std::move(read), deliver = std::move(deliver)](
                base::Result<detail::HttpResponse> exchange) mutable {
                // Worked out here because only the Value goes on to the main thread, and the HTTP
                // status does not go with it. An exchange that failed without an HTTP answer says
                // nothing about the session and does not count as a refusal.
                bool sessionRefused = !token.empty() && exchange &&
                                      errorCodeForStatus(exchange->status) == base::ErrorCode::unauthenticated;
                // Held by a shared pointer because a std::function must be copyable: copies of the
                // returned function share one Value instead of copying it. The Value is moved out
                // on delivery, so that function is good for one call.
                auto value = std::make_shared<Value>(read(exchange));
                return std::function<void()>([weak, token, sessionRefused, value, deliver = std::move(deliver)] {
                    // Looked up only now, on the main thread, where the login may have changed
                    // since the request was sent. As in watchSession, the login goes before the
                    // caller is told.
                    auto state = weak.lock();
                    if (sessionRefused && state && state->sessionToken == token)
                        state->forgetLogin();
                    deliver(std::move(*value));
                });
            },
            detail::Retry::whenBusy);
    }

    // Reads the finds' answers on the transport's thread (and only there).
    std::shared_ptr<detail::FoundRecordsReader> foundReader = std::make_shared<detail::FoundRecordsReader>();

    // The queries started in this turn of the main run loop, sent together when it ends.
    struct PendingFind {
        QueryDescription query;
        FindCompletion completion;
    };
    // The token is fixed when the batch is made. A request carries one session, so finds started
    // under different sessions cannot be in the same batch.
    struct FindBatch {
        std::string sessionToken;
        std::vector<PendingFind> finds;
    };
    // Null when no turn is gathering finds. The task posted by addFind holds the same pointer and
    // compares the two to see whether the open batch is still its own.
    std::shared_ptr<FindBatch> openBatch;

    void addFind(QueryDescription query, FindCompletion completion);
    void sendFinds(FindBatch& batch);

    // A record's own rights are taken whole: neither the defaults nor the current user are added
    // to them. Otherwise the defaults are copied and the current user is added to the copy, so the
    // defaults stay as they were set. sendRecord calls this after the uploads, so the user meant
    // is the one logged in at that moment.
    AccessRights rightsForNewRecord(const Record& record) const
    {
        if (record.accessRights())
            return *record.accessRights();
        AccessRights rights = defaultAccess.value_or(AccessRights{});
        if (grantCurrentUser == GrantCurrentUser::yes && currentUser)
            rights.grant(currentUser->objectId(), Access::readWrite);
        return rights;
    }

    // Needs both loginFile and connection, which it uses unchecked; configureStore calls it once
    // both are set.
    void restoreLogin()
    {
        // Cleared first, so that each early return below leaves the client logged out and not with
        // the login of the store configured before.
        currentUser = nullptr;
        sessionToken.clear();
        auto login = loginFile->load();
        const auto& configuration = connection->configuration();
        // A session token belongs to one store and one application. A login kept for another
        // server or application identifier is passed over, so its token is not sent there.
        if (!login || login->serverUrl != configuration.serverUrl ||
            login->applicationIdentifier != configuration.applicationIdentifier)
            return;
        auto account = std::make_shared<UserAccount>();
        if (!account->adoptJson(login->account))
            return;
        // The user and the token are set only once the account has been read, so a damaged file
        // cannot leave a token without a user.
        currentUser = std::move(account);
        sessionToken = login->sessionToken;
    }

    // Writes the server and application beside the token, since restoreLogin compares them. A
    // failed write is only logged: the login holds for this run, but the next run may not find it.
    void keepLogin()
    {
        if (!loginFile || !connection || !currentUser)
            return;
        const auto& configuration = connection->configuration();
        auto saved = loginFile->save(
            {configuration.serverUrl, configuration.applicationIdentifier, sessionToken, currentUser->toJson()});
        if (!saved)
            base::log(saved.error().message);
    }

    // Clears the login in memory and on disk; with the file left in place, the next configureStore
    // for this store would log the user in again.
    void forgetLogin()
    {
        currentUser = nullptr;
        sessionToken.clear();
        if (loginFile)
            loginFile->remove();
    }

    // Checks the answer and fills the account before it touches the State, so a malformed answer
    // leaves an earlier login as it was.
    base::Result<void> takeLogin(const json& answer, UserAccountPtr account)
    {
        auto token = answer.find("sessionToken");
        auto user = answer.find("user");
        if (token == answer.end() || !token->is_string() || user == answer.end())
            return detail::malformedAnswer();
        auto adopted = account->adoptJson(*user);
        if (!adopted)
            return adopted;
        // The password has done its work once the store has accepted it, and it is dropped before
        // keepLogin writes the account to disk.
        account->forgetPassword();
        currentUser = std::move(account);
        sessionToken = token->get<std::string>();
        // Comes after both members are set, because keepLogin saves what they hold and does
        // nothing without a current user.
        keepLogin();
        return {};
    }
};

namespace {

using StateRef = std::weak_ptr<RecordStore::State>;

// Uploads the files one after the other, then calls `then` (or `completion` with the
// first error). Each uploaded StoredFile takes its reference, so a retry skips it.
void uploadFiles(StateRef weak, std::vector<std::pair<std::string, StoredFilePtr>> files,
                 std::function<void()> then, DoneCompletion completion)
{
    // Looked up anew for each file, as the client may have been destroyed while the one before was
    // uploading. The connection and the session token are likewise those of the moment.
    auto state = weak.lock();
    if (!state)
        return postError(std::move(completion), detail::shutDownError());
    // Ends the chain. A record without pending files gets here on the first call, so `then` runs
    // at once, within the caller's own call.
    if (files.empty())
        return then();
    // Taken from the back, where removal moves no other elements; the files therefore go up in
    // reverse order.
    StoredFilePtr file = files.back().second;
    files.pop_back();
    if (!state->connection)
        return postError(std::move(completion), notConfigured());
    const auto& bytes = file->pendingBytes();
    state->connection->uploadBytes(
        "files/" + detail::escapePathSegment(file->name()), std::string(bytes.begin(), bytes.end()),
        state->sessionToken,
        [weak, file, files = std::move(files), then = std::move(then), completion](base::Result<json> answer) mutable {
            // The first failure ends the chain, and neither the remaining files nor the record are
            // sent.
            if (!answer)
                return completion(answer.error());
            auto reference = fileReferenceFromJson(*answer);
            if (!reference)
                return completion(detail::malformedAnswer());
            file->markUploaded(std::move(*reference));
            // Called from the answer to the file before, so one upload is under way at a time for
            // this list.
            uploadFiles(weak, std::move(files), std::move(then), std::move(completion));
        });
}

// Once a record's files are uploaded: the live state, with the record's file fields
// pointing at the uploads and checked; or null when `completion` has been given the reason.
std::shared_ptr<RecordStore::State> stateToSendOrFail(const StateRef& weak, Record& record,
                                                      const DoneCompletion& completion)
{
    auto state = weak.lock();
    if (!state) {
        postError(completion, detail::shutDownError());
        return nullptr;
    }
    // Has to come before the check and before a body is built, as both read the fields.
    record.refreshFileReferences();
    if (auto checked = checkFields(record.fields()); !checked) {
        postError(completion, checked.error());
        return nullptr;
    }
    return state;
}

// The user may have logged out, or in as someone else, while the save was under way.
void adoptAsCurrentUser(const StateRef& weak, const UserAccountPtr& account)
{
    // Compares objectIds and not pointers, because the saved account may be a different object for
    // the same user. It then takes the old object's place, and the kept login is written again
    // with the new data.
    auto state = weak.lock();
    if (!state || !state->currentUser || state->currentUser->objectId() != account->objectId())
        return;
    state->currentUser = account;
    state->keepLogin();
}

// Saves the account's changes; when it is the current user's, the kept login follows.
void saveAccount(RecordStore::State& state, UserAccountPtr account, DoneCompletion completion)
{
    if (account->isNew())
        return postError(std::move(completion), usageError("A new account is created with signUp, not saved."));
    // Only changed fields are sent, whereas the username and the email go along each time they are
    // not empty; an empty one is left out and not sent as blank text.
    json body = {{"fields", fieldChangesToJson(account->changesSinceSave())}};
    if (!account->username().empty())
        body["username"] = account->username();
    if (!account->email().empty())
        body["email"] = account->email();
    // Noted before the request and checked again by adoptAsCurrentUser when the answer comes. The
    // account becomes the current user's only if it was that at both times.
    bool isCurrent = state.currentUser && state.currentUser->objectId() == account->objectId();
    state.send("PUT", "users/" + detail::escapePathSegment(account->objectId()), body,
               [weak = state.self, account, isCurrent, completion = std::move(completion)](base::Result<json> answer) {
                   if (!answer)
                       return completion(answer.error());
                   auto adopted = account->adoptJson(*answer);
                   if (adopted && isCurrent)
                       adoptAsCurrentUser(weak, account);
                   completion(adopted);
               });
}

// A new record is created with all its fields; a saved one sends only what changed.
void sendRecord(RecordStore::State& state, const RecordPtr& record, DoneCompletion completion)
{
    // Decides the method, the path and the body together: a new record is a POST to its class with
    // all fields, a saved one a PUT to its own path with the changes.
    bool isNew = record->isNew();
    json body = {{"fields", isNew ? fieldsToJson(record->fields()) : fieldChangesToJson(record->changesSinceSave())}};
    // A saved record's rights are sent only when they were changed, so an ordinary update carries
    // no "ACL" and does not apply today's defaults to an old record.
    if (isNew || record->hasAccessChanged())
        body["ACL"] = accessRightsToJson(state.rightsForNewRecord(*record));
    std::string path = isNew ? "classes/" + record->className() : recordPath(*record);
    state.send(isNew ? "POST" : "PUT", path, body, [record, completion = std::move(completion)](base::Result<json> answer) {
        if (!answer)
            return completion(answer.error());
        completion(detail::adoptRecordJson(*record, *answer));
    });
}

}

RecordStore::RecordStore() : m_state(std::make_shared<State>())
{
    m_state->self = m_state;
    // The run loop must outlive the process's store client, whose destructor posts to it.
    kit::RunLoop::main();
}

// Drops the one lasting strong reference to the State. Callbacks that run afterwards get null from
// lock() and must not expect a login or a connection.
RecordStore::~RecordStore() = default;

RecordStore& RecordStore::shared()
{
    // Made on the first call; the language guarantees that this happens once, even if threads race
    // to it.
    static RecordStore store;
    return store;
}

void RecordStore::enableLocalCache()
{
    m_state->cacheEnabled = true;
}

void RecordStore::configureStore(const StoreConfiguration& configuration)
{
    // Reset before the new connection is made, so the old one is destroyed first. A plain
    // assignment would build the new one while the old was still there.
    m_state->connection.reset();
    m_state->connection = std::make_unique<detail::StoreConnection>(configuration);
    auto dataFolder = configuration.dataFolder.empty() ? detail::LoginFile::defaultFolder() : configuration.dataFolder;
    m_state->loginFile.reset();
    m_state->fileCache.reset();
    if (dataFolder.empty()) {
        base::log("store: no home folder, so the login is not kept between runs and files are not cached");
        // A login held from an earlier configuration belongs to that store. restoreLogin, which
        // would clear it, is not reached on this path.
        m_state->currentUser = nullptr;
        m_state->sessionToken.clear();
        return;
    }
    m_state->loginFile.emplace(dataFolder);
    m_state->fileCache.emplace(dataFolder / "files");
    // Comes last, since it reads the login file and compares it with the new connection's
    // configuration.
    m_state->restoreLogin();
}

// The defaults are read when a record is sent, not when it is made: a record from newRecord that
// is still unsaved, and has no rights of its own, gets them too.
void RecordStore::setDefaultAccess(AccessRights rights, GrantCurrentUser grantCurrentUser)
{
    m_state->defaultAccess = std::move(rights);
    m_state->grantCurrentUser = grantCurrentUser;
}

// Makes the record in memory only. The class name is not checked here; a bad one comes back as an
// error from saveRecord.
RecordPtr RecordStore::newRecord(std::string className) const
{
    return std::make_shared<Record>(std::move(className));
}

void RecordStore::setRecordAccess(Record& record, AccessRights rights) const
{
    record.setAccessRights(std::move(rights));
}

void RecordStore::findRecords(const RecordQuery& query, FindCompletion completion)
{
    const QueryDescription& description = query.description();
    if (auto checked = checkQuery(description); !checked)
        return postError(std::move(completion), checked.error());
    // Accounts have a path of their own and are not batched; their answer is read as a JSON tree
    // by recordsFromAnswer.
    if (description.className == UserAccount::accountClassName) {
        return m_state->send("POST", "users/query", queryToJson(description),
            [completion = std::move(completion)](base::Result<json> answer) {
                if (!answer)
                    return completion(answer.error());
                completion(recordsFromAnswer(UserAccount::accountClassName, *answer));
            },
            State::Session::send, detail::Retry::whenBusy);
    }
    m_state->addFind(description, std::move(completion));
}

void RecordStore::State::addFind(QueryDescription query, FindCompletion completion)
{
    // The tokens differ when the user logged in or out between two finds of one turn. The find
    // then opens a new batch; the earlier one is still held by its own posted task and goes out
    // with its own token.
    if (openBatch && openBatch->sessionToken == sessionToken) {
        openBatch->finds.push_back({std::move(query), std::move(completion)});
        return;
    }
    // The first find of a turn leaves at once, so a lone find waits for nothing; the finds
    // started after it in the same turn (of the same session) wait for the turn's end and
    // go together.
    FindBatch first{sessionToken, {}};
    first.finds.push_back({std::move(query), std::move(completion)});
    sendFinds(first);
    // Opened empty, for the finds that may follow. With three finds in one turn, the first has
    // just left as a plain query, and the second and third gather here and share one request.
    openBatch = std::make_shared<FindBatch>();
    openBatch->sessionToken = sessionToken;
    // The task owns the batch but not the State, so the waiting completions can still be answered
    // when the client is destroyed before the turn ends.
    kit::RunLoop::main().post([weak = self, batch = openBatch] {
        auto state = weak.lock();
        // These finds were never sent, so no request will answer them; their completions have to
        // be called here.
        if (!state) {
            for (auto& find : batch->finds)
                find.completion(detail::shutDownError());
            return;
        }
        // Closes the batch only if it is still the open one. After a log-out in mid-turn,
        // openBatch belongs to the newer session and its own task will close it.
        if (state->openBatch == batch)
            state->openBatch.reset();
        // After a lone find the batch is still empty, and there is nothing to send.
        if (!batch->finds.empty())
            state->sendFinds(*batch);
    });
}

namespace {

using Found = base::Result<std::vector<RecordPtr>>;

// The service answers one batch request on one of its threads, so a burst's 99 lookups
// go as four requests side by side: measured 0.67 to 0.81 ms against 0.80 to 0.83 ms as
// two and 0.67 to 0.97 ms as three, now that the service reads a batch's lookups in one
// statement and the answers are read without a JSON tree.
constexpr std::size_t findsPerRequest = 25;

// The number of finds in each of `parts` requests for `count` finds: as even as can be.
std::size_t partSize(std::size_t count, std::size_t parts, std::size_t part)
{
    // The first count % parts requests take one find more than the rest. For 99 finds in 4 parts,
    // 99 / 4 is 24 with 3 left over, which gives 25, 25, 25 and 24.
    return count / parts + (part < count % parts ? 1 : 0);
}

}

// One find goes as the plain query; several as /batch/query requests of at most
// findsPerRequest, whose answers are handed out one per find, each find's completion
// called once. The bodies are written as JSON text directly, and the answers read into
// records on the transport's thread.
void RecordStore::State::sendFinds(FindBatch& batch)
{
    // Moves the completion out of the batch, as the loop below does with whole finds, so a batch
    // can be sent only once.
    if (batch.finds.size() == 1) {
        auto& find = batch.finds.front();
        std::string body;
        appendQueryJson(body, find.query);
        return sendReading<Found>(batch.sessionToken, "classes/" + find.query.className + "/query", std::move(body),
            [reader = foundReader, className = find.query.className](const base::Result<detail::HttpResponse>& exchange) {
                return reader->readQueryAnswer(className, exchange);
            },
            std::move(find.completion));
    }
    std::size_t count = batch.finds.size();
    // Division rounded up: 25 finds give 49 / 25 = 1 request, 26 give 50 / 25 = 2. With the finds
    // spread evenly over that many requests, none gets more than findsPerRequest.
    std::size_t parts = (count + findsPerRequest - 1) / findsPerRequest;
    std::size_t start = 0;
    for (std::size_t part = 0; part < parts; ++part) {
        std::size_t end = start + partSize(count, parts, part);
        auto finds = std::make_shared<std::vector<PendingFind>>();
        finds->reserve(end - start);
        std::vector<std::string> classNames;
        classNames.reserve(end - start);
        // The finished body reads
        // {"queries":[{"className":"A","query":...},{"className":"B","query":...}]}, with the
        // entries in the order of the finds.
        std::string body = R"({"queries":[)";
        for (std::size_t i = start; i < end; ++i) {
            const auto& query = batch.finds[i].query;
            // The comma goes before each entry but the first of this request, so the test is
            // against `start` and not 0.
            body += i == start ? R"({"className":)" : R"(,{"className":)";
            appendJsonText(body, query.className);
            body += R"(,"query":)";
            appendQueryJson(body, query);
            body += '}';
            classNames.push_back(query.className);
            // Has to be the last step: `query` refers into the batch, and the find it belongs to
            // is moved away here.
            finds->push_back(std::move(batch.finds[i]));
        }
        body += "]}";
        // The class names go to the reader on the transport's thread, while the finds with their
        // completions stay with the callback on the main thread. The two are matched by position
        // alone.
        sendReading<std::vector<Found>>(batch.sessionToken, "batch/query", std::move(body),
            [reader = foundReader, classNames = std::move(classNames)](const base::Result<detail::HttpResponse>& exchange) {
                return reader->readBatchAnswer(classNames, exchange);
            },
            [finds](std::vector<Found> found) {
                // Relies on readBatchAnswer giving one result for each class name, in the same
                // order, also when the whole request failed.
                for (std::size_t i = 0; i < finds->size(); ++i)
                    (*finds)[i].completion(std::move(found[i]));
            });
        start = end;
    }
}

void RecordStore::saveRecord(RecordPtr record, DoneCompletion completion)
{
    if (!record)
        return postError(std::move(completion), usageError("There is no record to save."));
    StateRef weak = m_state;
    // Takes a copy of the completion because uploadFiles needs one too: a failed upload is
    // reported through that one, and what happens after the uploads through this one.
    auto afterUploads = [weak, record, completion]() {
        auto state = stateToSendOrFail(weak, *record, completion);
        if (!state)
            return;
        // Goes by the object's type and not its class name: accounts are saved under another path,
        // with their username and email beside the fields.
        if (auto account = std::dynamic_pointer_cast<UserAccount>(record))
            return saveAccount(*state, account, completion);
        sendRecord(*state, record, completion);
    };
    // Checked before the uploads start, so a record that could not be saved under its class name
    // does not send its files.
    if (!isValidName(record->className()) && record->className() != UserAccount::accountClassName)
        return postError(std::move(completion),
                         usageError("The class name \"" + record->className() + "\" is not a valid name."));
    uploadFiles(weak, record->pendingFiles(), std::move(afterUploads), completion);
}

void RecordStore::deleteRecord(RecordPtr record, DoneCompletion completion)
{
    if (!record || record->isNew())
        return postError(std::move(completion), usageError("The record has not been saved, so it cannot be deleted."));
    // Accounts are turned away here; deleteAccount removes the user's own, and asks for the
    // password.
    if (record->className() == UserAccount::accountClassName || !isValidName(record->className()))
        return postError(std::move(completion), usageError("This record cannot be deleted."));
    // Only the store's copy is deleted. The Record object is left as it is and still has its
    // objectId.
    m_state->send("DELETE", recordPath(*record), json(), [completion = std::move(completion)](base::Result<json> answer) {
        if (!answer)
            return completion(answer.error());
        completion(base::Result<void>());
    });
}

// Looks in the nearest place first: the bytes still in memory for a file not yet uploaded, then
// the cache on the device, then the store.
void RecordStore::loadFileData(StoredFilePtr file, FileDataCompletion completion)
{
    if (!file)
        return postError(std::move(completion), usageError("There is no file to load."));
    if (!file->isUploaded()) {
        // Posted, although the bytes are at hand, so that the completion runs after this call has
        // returned, as it does for a download. The captured pointer keeps the file alive until
        // then.
        kit::RunLoop::main().post([file, completion = std::move(completion)] { completion(file->pendingBytes()); });
        return;
    }
    if (!m_state->connection)
        return postError(std::move(completion), notConfigured());
    const std::string& id = file->reference()->id;
    // Null unless the cache was enabled and there is a data folder; the steps below take null as
    // "neither read nor write".
    const detail::FileCache* cache = m_state->cacheEnabled && m_state->fileCache ? &*m_state->fileCache : nullptr;
    if (auto kept = cache ? cache->read(id) : std::nullopt) {
        kit::RunLoop::main().post([bytes = std::move(*kept), completion = std::move(completion)] {
            completion(StoredFile::Bytes(bytes.begin(), bytes.end()));
        });
        return;
    }
    // The callback gets its own copy, because the State's cache may have been replaced or
    // destroyed by the time the bytes arrive.
    std::optional<detail::FileCache> keepIn = cache ? std::optional(*cache) : std::nullopt;
    m_state->connection->downloadBytes("files/" + detail::escapePathSegment(id), m_state->sessionToken,
                                       [id, keepIn, completion = std::move(completion)](base::Result<std::string> bytes) {
                                           if (!bytes)
                                               return completion(bytes.error());
                                           if (keepIn)
                                               keepIn->write(id, *bytes);
                                           completion(StoredFile::Bytes(bytes->begin(), bytes->end()));
                                       },
                                       detail::Retry::whenBusy);
}

void RecordStore::signUp(UserAccountPtr account, DoneCompletion completion)
{
    if (!account)
        return postError(std::move(completion), usageError("There is no account to sign up."));
    StateRef weak = m_state;
    // Runs after the uploads, so the fields sent with the new account already refer to uploaded
    // files.
    auto afterUploads = [weak, account, completion]() {
        auto state = stateToSendOrFail(weak, *account, completion);
        if (!state)
            return;
        json body = {{"username", account->username()},
                     {"password", account->passwordToSend()},
                     {"email", account->email()},
                     {"fields", fieldsToJson(account->fields())}};
        state->send("POST", "users", body, [weak, account, completion](base::Result<json> answer) {
            if (!answer)
                return completion(answer.error());
            // The store has accepted the sign-up by now, but with the State gone there is nowhere
            // to keep the login, so the caller gets the shut-down error.
            auto current = weak.lock();
            if (!current)
                return completion(detail::shutDownError());
            completion(current->takeLogin(*answer, account));
        }, State::Session::omit, detail::Retry::whenBusy);
    };
    uploadFiles(weak, account->pendingFiles(), std::move(afterUploads), completion);
}

void RecordStore::logIn(std::string username, std::string password, LogInCompletion completion)
{
    StateRef weak = m_state;
    json body = {{"username", std::move(username)}, {"password", std::move(password)}};
    m_state->send("POST", "login", body, [weak, completion = std::move(completion)](base::Result<json> answer) {
        if (!answer)
            return completion(answer.error());
        auto state = weak.lock();
        if (!state)
            return completion(detail::shutDownError());
        // Filled from the answer and not from the current user, who stays logged in until
        // takeLogin succeeds. On success the caller gets the same object that currentUser()
        // returns.
        auto account = std::make_shared<UserAccount>();
        auto taken = state->takeLogin(*answer, account);
        if (!taken)
            return completion(taken.error());
        completion(account);
    }, State::Session::omit, detail::Retry::whenBusy);
}

void RecordStore::logOut(DoneCompletion completion)
{
    // Copied before forgetLogin clears it, since the store has to be told which session to end.
    std::string token = m_state->sessionToken;
    m_state->forgetLogin();
    // With no session or no connection there is nobody to tell, and logging out counts as done.
    if (token.empty() || !m_state->connection)
        return kit::RunLoop::main().post([completion = std::move(completion)] { completion(base::Result<void>()); });
    // Sent directly with the copied token, as State::send would use the one just cleared. An error
    // here reaches the caller, but the user is logged out on this device all the same.
    m_state->connection->sendJson("POST", "logout", json(), token,
                                  [completion = std::move(completion)](base::Result<json> answer) {
                                      if (!answer)
                                          return completion(answer.error());
                                      completion(base::Result<void>());
                                  });
}

// Null when nobody is logged in. Ask again after a log-in or a save and do not keep the pointer,
// as another object may have taken its place.
UserAccountPtr RecordStore::currentUser() const
{
    return m_state->currentUser;
}

namespace {

// Reading, joining and leaving share one path and one kind of answer; only the method differs:
// GET, PUT or DELETE.
void sendAttendance(RecordStore::State& state, const char* method, const std::string& eventId,
    AttendanceCompletion completion)
{
    state.send(method, "events/" + detail::escapePathSegment(eventId) + "/attendance", json(),
        [completion = std::move(completion)](base::Result<json> answer) {
            if (!answer)
                return completion(answer.error());
            auto attendance = attendanceFromJson(*answer);
            if (!attendance)
                return completion(detail::malformedAnswer());
            completion(std::move(*attendance));
        });
}

}

void RecordStore::findAttendance(const std::string& eventId, AttendanceCompletion completion)
{
    sendAttendance(*m_state, "GET", eventId, std::move(completion));
}

void RecordStore::joinEvent(const std::string& eventId, AttendanceCompletion completion)
{
    sendAttendance(*m_state, "PUT", eventId, std::move(completion));
}

void RecordStore::leaveEvent(const std::string& eventId, AttendanceCompletion completion)
{
    sendAttendance(*m_state, "DELETE", eventId, std::move(completion));
}

namespace {

// The path says "me" and has no user id, so the session token that State::send adds is what names
// the user. GET asks for the address, POST for a new one.
void sendCalendarFeed(RecordStore::State& state, const char* method, CalendarFeedCompletion completion)
{
    state.send(method, "users/me/calendar-feed", json(), [completion = std::move(completion)](base::Result<json> answer) {
        if (!answer)
            return completion(answer.error());
        auto address = calendarFeedAddressFromJson(*answer);
        if (!address)
            return completion(detail::malformedAnswer());
        completion(std::move(*address));
    });
}

}

void RecordStore::findCalendarFeed(CalendarFeedCompletion completion)
{
    sendCalendarFeed(*m_state, "GET", std::move(completion));
}

void RecordStore::replaceCalendarFeed(CalendarFeedCompletion completion)
{
    sendCalendarFeed(*m_state, "POST", std::move(completion));
}

std::string RecordStore::storeAddress() const
{
    return m_state->connection ? m_state->connection->configuration().serverUrl : std::string();
}

void RecordStore::downloadOwnData(FileDataCompletion completion)
{
    if (!m_state->connection)
        return postError(std::move(completion), notConfigured());
    // The bytes go straight to the completion and not into the file cache, also when
    // enableLocalCache was called.
    m_state->connection->downloadBytes("users/me/data", m_state->sessionToken,
                                       [completion = std::move(completion)](base::Result<std::string> bytes) {
                                           if (!bytes)
                                               return completion(bytes.error());
                                           completion(StoredFile::Bytes(bytes->begin(), bytes->end()));
                                       });
}

void RecordStore::deleteAccount(std::string password, DoneCompletion completion)
{
    std::weak_ptr<State> weak = m_state;
    // Remembered so that a late success ends only the login it was sent for: if someone else has
    // logged in since, their token differs and they stay logged in. A refused password ends in the
    // error branch and leaves the login in place.
    std::string token = m_state->sessionToken;
    m_state->send("POST", "users/me/delete", json{{"password", std::move(password)}},
                  [weak, token, completion = std::move(completion)](base::Result<json> answer) {
                      if (!answer)
                          return completion(answer.error());
                      if (auto state = weak.lock(); state && state->sessionToken == token)
                          state->forgetLogin();
                      completion(base::Result<void>());
                  });
}

namespace {

// Serves both the find and the save, as each is answered with a full choice. An answer that cannot
// be read as one becomes an error and not a default choice.
detail::JsonCompletion readNoticeChoice(NoticeChoiceCompletion completion)
{
    return [completion = std::move(completion)](base::Result<json> answer) {
        if (!answer)
            return completion(answer.error());
        auto choice = noticeChoiceFromJson(*answer);
        if (!choice)
            return completion(detail::malformedAnswer());
        completion(*choice);
    };
}

}

void RecordStore::findNoticeChoice(NoticeChoiceCompletion completion)
{
    m_state->send("GET", "users/me/notices", json(), readNoticeChoice(std::move(completion)));
}

void RecordStore::saveNoticeChoice(NoticeChoiceChange change, NoticeChoiceCompletion completion)
{
    m_state->send("PUT", "users/me/notices", noticeChoiceChangeToJson(change), readNoticeChoice(std::move(completion)));
}

void RecordStore::requestPasswordReset(std::string email, DoneCompletion completion)
{
    // The answer's content is not looked at: success means only that the store took the request.
    // The current login, if there is one, is not changed by this.
    m_state->send("POST", "requestPasswordReset", json{{"email", std::move(email)}},
                  [completion = std::move(completion)](base::Result<json> answer) {
                      if (!answer)
                          return completion(answer.error());
                      completion(base::Result<void>());
                  },
                  State::Session::omit);
}

}
