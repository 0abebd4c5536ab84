#pragma once

// Location: the fixed, ordered list of towns that the search form's picker offers.
//
//   Location location;                       // always the full list of 124 names
//   picker rows: location.count(), location.at(row)
//
// Names are UTF-8 with precomposed accented letters (NFC: "Tàrrega" has one "à"), in
// ascending order of Unicode code points, so capitals come before small letters and
// accented letters after every unaccented one ("Tàrrega" follows "Tortosa"). The search
// looks for a town's name inside an event's place text. Each screen holds its own Location.

#include <cstddef>
#include <string>
#include <vector>

class Location {
public:
    Location();

    const std::vector<std::string>& locations() const { return m_locations; }
    // Nothing replaces the list in practice; it can be, as every field can.
    void setLocations(std::vector<std::string> locations) { m_locations = std::move(locations); }

    std::size_t count() const { return m_locations.size(); }
    // `index` counts from 0 and must be below count().
    const std::string& at(std::size_t index) const { return m_locations.at(index); }

private:
    std::vector<std::string> m_locations;
};
