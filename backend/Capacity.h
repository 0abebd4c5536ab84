#pragma once

// Capacity: the most people who may go to an event, as the new-event form's places field
// gives it and shows it.
//
//   auto places = capacityFromText(form.capacityTextField->text());   // "" -> no limit
//   if (!places) createAlert("Verificar los datos", places.error().message);
//   draft.capacity = *places;
//
// A capacity is a whole number from 1 to 100,000 (store::attendance), written in digits
// only: "0", "-3", "1.5", "12 people", "1e3" and anything past the maximum are refused with
// a sentence a person understands. The text is taken as it is, never trimmed.

#include "base/Result.h"

#include <optional>
#include <string>

// No value: the event has no limit.
base::Result<std::optional<int>> capacityFromText(const std::string& text);

// What the places field shows for `capacity`: its digits, or nothing without a limit.
std::string capacityText(std::optional<int> capacity);
