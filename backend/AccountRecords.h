#pragma once

// The account the sign-up form signs up: "name", "surname", the user name, password and
// e-mail, "birthday" and the photo under "image".
//
//   auto account = newUserAccount(SignUpDraft{.name = "Marta", ..., .photo = image});
//   if (account)
//       store.signUp(*account, done);

#include "base/Result.h"
#include "kit/Image.h"
#include "store/client/UserAccount.h"

#include <chrono>
#include <optional>
#include <string>

struct SignUpDraft {
    std::string name;
    std::string surname;
    std::string username;
    std::string password;
    std::string email;
    // Missing when the form's birthday text could not be read back.
    std::optional<std::chrono::system_clock::time_point> birthday;
    kit::ImagePtr photo;
};

// An error (invalidArgument, with a sentence to show) when the photo cannot be encoded,
// so that nobody is signed up without one.
base::Result<store::UserAccountPtr> newUserAccount(const SignUpDraft& draft);
