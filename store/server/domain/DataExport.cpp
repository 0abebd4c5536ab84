/*
 * Builds a person's export in memory: the account is looked up first, then their records are
 * fetched in a single read, and the photos are loaded one at a time after that read has ended. The
 * JSON files go into the zip before the photos. An error from any step, a missing photo aside, is
 * returned in place of the archive, so a caller never gets a partial one.
 */
#include "store/server/domain/DataExport.h"

#include "store/server/accounts/AccountRoutes.h"
#include "store/server/domain/PersonRecords.h"
#include "store/server/domain/ZipArchive.h"

#include <nlohmann/json.hpp>

namespace store::server::domain {

namespace {

nlohmann::json recordsJson(const std::vector<StoredRecord>& records)
{
    // Made an array from the start, so that a person without records gets [] and not null.
    auto list = nlohmann::json::array();
    for (const auto& record : records)
        list.push_back(nlohmann::json::parse(recordJson(record)));
    return list;
}

// "photos/ID.jpg": the id, and the ending of the name it was uploaded under.
std::string photoPath(const std::string& id, const std::string& uploadedName)
{
    // The last dot decides: id "x7" uploaded as "a.b.png" gives "photos/x7.png", and a name
    // without a dot gives "photos/x7".
    auto dot = uploadedName.rfind('.');
    std::string ending = dot == std::string::npos ? "" : uploadedName.substr(dot);
    return "photos/" + id + ending;
}

base::Error accountGone()
{
    return {base::ErrorCode::notFound, "account_not_found", "This account no longer exists."};
}

}

base::Result<std::string> DataExport::zipOf(const std::string& userId)
{
    auto account = m_accounts.findById(userId);
    if (!account)
        return account.error();
    // The lookup can succeed and still find nobody, which is a different case from the failed
    // lookup above.
    if (!*account)
        return accountGone();
    auto mine = m_records.reading([&](SqlSession& sql, const RecordDialect& dialect) {
        return findPersonRecords(sql, dialect, userId);
    });
    if (!mine)
        return mine.error();
    // Without an account record, the id and empty fields stand in, so account.json still gets the
    // user name and e-mail address.
    auto fieldsRecord = mine->account ? nlohmann::json::parse(recordJson(*mine->account))
                                      : nlohmann::json{{"objectId", userId}, {"fields", nlohmann::json::object()}};
    auto accountText = AccountRoutes::accountJson(fieldsRecord, (*account)->username, (*account)->email,
        AccountRoutes::Email::shown);

    ZipArchive zip;
    using Compression = ZipArchive::Compression;
    for (auto [name, json] : {std::pair{"account.json", accountText}, std::pair{"events.json", recordsJson(mine->events)},
             std::pair{"joins.json", recordsJson(mine->joins)},
             std::pair{"shares.json",
                 nlohmann::json{{"received", recordsJson(mine->sharesReceived)}, {"made", recordsJson(mine->sharesMade)}}}})
        if (auto added = zip.add(name, json.dump(2)); !added)
            return added.error();
    for (const auto& id : photoIds(*mine)) {
        auto photo = m_files.load(id);
        // Just notFound is passed over; another storage error ends the export, as the person could
        // not tell that a photo was left out.
        if (!photo && photo.error().code == base::ErrorCode::notFound)
            continue;
        if (!photo)
            return photo.error();
        if (auto added = zip.add(photoPath(id, photo->name), std::move(photo->bytes), Compression::store); !added)
            return added.error();
    }
    return std::move(zip).finish();
}

}
