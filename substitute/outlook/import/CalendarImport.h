// Calendars and tasks in: iCalendar files through libical. Events become appointments (a
// recurring event stays one item, as the host keeps it), to-dos become tasks, journal entries are
// counted and left out.
#pragma once

#include <functional>
#include <string_view>

#include "outlook/import/ImportedItems.h"

namespace kov::outlook::import {

struct CalendarItems {
  ImportedItems events;  // appointments: Subject, Location, Categories, Start, End, IsRecurring
  ImportedItems tasks;   // tasks: Subject, Categories, Status (olTaskStatus), Importance
  int journals = 0;
};

// Every VEVENT and VTODO of every VCALENDAR in the bytes (a file may hold several). Raises
// ImportFormatError when there is no calendar component at all. `progress`, when given, hears
// after each event, to-do or journal entry how many are done of how many.
CalendarItems ParseICalendar(std::string_view bytes,
                             const std::function<void(size_t done, size_t total)>& progress = {});

}  // namespace kov::outlook::import
