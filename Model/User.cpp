/*
 * Builds users by moving the strings and the image pointer into the fields; the optional birthday
 * is copied.
 */
#include "Model/User.h"

User::User(std::string userId, std::string name, std::string surname, std::string username, std::string email,
    std::optional<TimePoint> birthday, kit::ImagePtr image)
    : m_userId(std::move(userId))
    , m_name(std::move(name))
    , m_surname(std::move(surname))
    , m_username(std::move(username))
    , m_email(std::move(email))
    , m_birthday(birthday)
    , m_image(std::move(image))
{
}

// The returned pointer is the first owner, and the user lives until the last copy of it is gone.
UserPtr User::make(std::string userId, std::string name, std::string surname, std::string username,
    std::string email, std::optional<TimePoint> birthday, kit::ImagePtr image)
{
    return std::make_shared<User>(std::move(userId), std::move(name), std::move(surname), std::move(username),
        std::move(email), birthday, std::move(image));
}
