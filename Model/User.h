#pragma once

// User: one user as the screens hold it (the share screen's list of other users), a plain
// data holder without behaviour.
//
// A User is shared, never copied: everyone holds the same value through a UserPtr, so a
// profile photo attached when it arrives is seen by every holder.
//
//   UserPtr user = User::make(objectId, name, surname, username, "", std::nullopt, nullptr);
//
// `email` is empty for other users' accounts; `birthday` may be missing; `image` is
// missing (null) until a photo is attached. Main thread only.

#include "Model/PictureWatchers.h"

#include "kit/Image.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

class User;
using UserPtr = std::shared_ptr<User>;

class User {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    User(std::string userId, std::string name, std::string surname, std::string username, std::string email,
        std::optional<TimePoint> birthday, kit::ImagePtr image);
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    static UserPtr make(std::string userId, std::string name, std::string surname, std::string username,
        std::string email, std::optional<TimePoint> birthday, kit::ImagePtr image);

    // objectId of the user's account.
    const std::string& userId() const { return m_userId; }
    void setUserId(std::string userId) { m_userId = std::move(userId); }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& surname() const { return m_surname; }
    void setSurname(std::string surname) { m_surname = std::move(surname); }
    // Login name.
    const std::string& username() const { return m_username; }
    void setUsername(std::string username) { m_username = std::move(username); }
    const std::string& email() const { return m_email; }
    void setEmail(std::string email) { m_email = std::move(email); }
    const std::optional<TimePoint>& birthday() const { return m_birthday; }
    void setBirthday(std::optional<TimePoint> birthday) { m_birthday = birthday; }
    const kit::ImagePtr& image() const { return m_image; }
    // Every watcher (watchImage) hears of the new picture.
    void setImage(kit::ImagePtr image)
    {
        m_image = std::move(image);
        m_imageWatchers.notify();
    }
    // `arrived` runs after each setImage while `owner` lives (PictureWatchers).
    void watchImage(std::weak_ptr<const void> owner, std::function<void()> arrived)
    {
        m_imageWatchers.add(std::move(owner), std::move(arrived));
    }

private:
    std::string m_userId;
    std::string m_name;
    std::string m_surname;
    std::string m_username;
    std::string m_email;
    std::optional<TimePoint> m_birthday;
    kit::ImagePtr m_image;
    PictureWatchers m_imageWatchers;
};
