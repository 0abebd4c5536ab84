/*
 * Builds an account in memory from the sign-up draft and sends nothing to a store. The text fields
 * are copied as they stand; a missing or unusable photo returns an error instead of the account.
 */
#include "backend/AccountRecords.h"

#include "backend/PhotoUpload.h"
#include "backend/Schema.h"
#include "base/Log.h"
#include "kit/Localization.h"
#include "store/client/StoredFile.h"

base::Result<store::UserAccountPtr> newUserAccount(const SignUpDraft& draft)
{
    namespace key = schema::key;
    auto account = std::make_shared<store::UserAccount>();
    account->setField(key::name, store::FieldValue(draft.name));
    account->setField(key::surname, store::FieldValue(draft.surname));
    account->setUsername(draft.username);
    account->setPassword(draft.password);
    account->setEmail(draft.email);
    // Without a birthday the field is left unset rather than given a default; with one, the time
    // is cut to whole milliseconds.
    if (draft.birthday)
        account->setField(key::birthday,
            store::FieldValue(std::chrono::time_point_cast<std::chrono::milliseconds>(*draft.birthday)));
    base::Error unprepared{base::ErrorCode::invalidArgument, "image_encode",
        kit::localized("PhotoUpload", "The photo could not be prepared. Please choose another one.")};
    if (!draft.photo)
        return unprepared;
    auto photo = photoFile(draft.photo);
    if (!photo)
        return photo.error();
    account->setField(key::image, *photo);
    return account;
}
