// An iCalendar file through libical: refused as a whole with a reason, or read into
// appointments and tasks, with whatever was left out named with a reason.
#include "FuzzCheck.h"
#include "outlook/import/CalendarImport.h"

using namespace kov::outlook::import;
using kov::outlook::Prop;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CalendarItems calendar;
  try {
    calendar = ParseICalendar(kov::fuzz::Text(data, size));
  } catch (const ImportFormatError& e) {
    kov::fuzz::Check(*e.what() != '\0', "a refused iCalendar file says why");
    return 0;
  }
  for (const auto& event : calendar.events.items) {
    kov::fuzz::Check(event.Find(Prop::Start) != nullptr && event.Find(Prop::End) != nullptr,
                     "an appointment has a start and an end");
  }
  for (const auto* items : {&calendar.events, &calendar.tasks}) {
    for (const auto& skipped : items->skipped) {
      kov::fuzz::Check(!skipped.what.empty() && !skipped.why.empty(),
                       "a component left out is named with a reason");
    }
  }
  return 0;
}
