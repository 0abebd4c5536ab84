#pragma once

// DemoContent: the people and the texts of the demo data, the same on every run: a dozen
// accounts with Catalan, Spanish and English names, and for every category of the
// catalogue three kinds of event, each titled and described in Catalan, Spanish and
// English.
//
//   for (const auto& person : demoAccounts()) ...
//   auto text = demoEventText("Music", "Girona", DemoLanguage::catalan, 7);
//   // text.title "Concert de jazz", text.description "Grups del territori en directe a Girona. ..."

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace demo {

struct DemoAccount {
    std::string name;
    std::string surname;
    std::string username;
    std::string email;
    std::chrono::year_month_day birthday;
};

// Every demo account logs in with this password.
inline constexpr const char* demoPassword = "zelvio-demo";

const std::vector<DemoAccount>& demoAccounts();

enum class DemoLanguage { catalan, spanish, english };

struct DemoEventText {
    std::string title;
    std::string description;
};

// The text of an event of `category` (a catalogue name) in `town`; `variant` picks the
// kind of event and the description's last words, so that neighbouring events differ.
DemoEventText demoEventText(const std::string& category, const std::string& town, DemoLanguage language,
                            std::size_t variant);

}
