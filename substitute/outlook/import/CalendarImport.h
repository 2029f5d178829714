// Calendars and tasks in: iCalendar files through libical. Events become appointments (a
// recurring event stays one item, as the host keeps it), to-dos become tasks, journal entries are
// counted and left out.
#pragma once

#include <string_view>

#include "outlook/import/ImportedItems.h"

namespace kov::outlook::import {

struct CalendarItems {
  ImportedItems events;  // appointments: Subject, Location, Categories, Start, End, IsRecurring
  ImportedItems tasks;   // tasks: Subject, Categories, Status (olTaskStatus), Importance
  int journals = 0;
};

// Every VEVENT and VTODO of every VCALENDAR in the bytes (a file may hold several). Raises
// ImportFormatError when there is no calendar component at all.
CalendarItems ParseICalendar(std::string_view bytes);

}  // namespace kov::outlook::import
