#include "outlook/import/CalendarImport.h"

#include <libical/ical.h>

#include <functional>
#include <memory>

#include "base/Text.h"

namespace kov::outlook::import {
namespace {

struct ComponentRelease {
  void operator()(icalcomponent* component) const {
    if (component != nullptr) icalcomponent_free(component);
  }
};

std::string Text(const char* text) { return text == nullptr ? "" : Trim(text); }

// "yyyy-mm-dd hh:mm:ss" in UTC; a date alone (an all-day event) at midnight; a floating time as
// written. Empty when the component has none.
std::string TimeText(icaltimetype time) {
  if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time)) return "";
  if (!time.is_date && time.zone != nullptr) {
    time = icaltime_convert_to_zone(time, icaltimezone_get_utc_timezone());
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day,
                time.is_date ? 0 : time.hour, time.is_date ? 0 : time.minute,
                time.is_date ? 0 : time.second);
  return text;
}

// Every CATEGORIES property's values, joined as the host joins categories.
std::string CategoriesOf(icalcomponent* component) {
  std::string joined;
  for (icalproperty* prop = icalcomponent_get_first_property(component, ICAL_CATEGORIES_PROPERTY);
       prop != nullptr;
       prop = icalcomponent_get_next_property(component, ICAL_CATEGORIES_PROPERTY)) {
    for (const auto& word : Split(Text(icalproperty_get_categories(prop)), ",")) {
      const std::string category = Trim(word);
      if (category.empty()) continue;
      if (!joined.empty()) joined += ", ";
      joined += category;
    }
  }
  return joined;
}

bool Has(icalcomponent* component, icalproperty_kind kind) {
  return icalcomponent_get_first_property(component, kind) != nullptr;
}

// PRIORITY 1–4 is high, 5 or none normal, 6–9 low (olImportance 2, 1, 0).
int32_t ImportanceOf(icalcomponent* component) {
  icalproperty* prop = icalcomponent_get_first_property(component, ICAL_PRIORITY_PROPERTY);
  const int priority = prop == nullptr ? 0 : icalproperty_get_priority(prop);
  if (priority >= 1 && priority <= 4) return 2;
  if (priority >= 6 && priority <= 9) return 0;
  return 1;
}

// olTaskNotStarted 0, olTaskInProgress 1, olTaskComplete 2, olTaskDeferred 4: a cancelled to-do
// is one nobody goes on with, which the host calls deferred.
int32_t TaskStatusOf(icalcomponent* component) {
  switch (icalcomponent_get_status(component)) {
    case ICAL_STATUS_INPROCESS:
      return 1;
    case ICAL_STATUS_COMPLETED:
      return 2;
    case ICAL_STATUS_CANCELLED:
      return 4;
    default:
      break;
  }
  return Has(component, ICAL_COMPLETED_PROPERTY) ? 2 : 0;
}

std::string Named(const char* kind, int number, const std::string& summary) {
  std::string where = std::string(kind) + " " + std::to_string(number);
  if (!summary.empty()) where += " \"" + summary + "\"";
  return where;
}

// The events, to-dos and journal entries below a component, as Reader visits them.
size_t CountEntries(icalcomponent* component) {
  switch (icalcomponent_isa(component)) {
    case ICAL_VEVENT_COMPONENT:
    case ICAL_VTODO_COMPONENT:
    case ICAL_VJOURNAL_COMPONENT:
      return 1;
    default:
      break;
  }
  size_t count = 0;
  for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
       child != nullptr; child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
    count += CountEntries(child);
  }
  return count;
}

struct Reader {
  CalendarItems result;
  int events = 0;
  int todos = 0;
  size_t done = 0;
  size_t total = 0;
  const std::function<void(size_t done, size_t total)>* progress = nullptr;

  void Step() {
    ++done;
    if (*progress) (*progress)(done, total);
  }

  void Event(icalcomponent* event) {
    ++events;
    const std::string summary = Text(icalcomponent_get_summary(event));
    const std::string where = Named("VEVENT", events, summary);
    // An occurrence moved elsewhere belongs to its recurring event, which is one item.
    if (Has(event, ICAL_RECURRENCEID_PROPERTY)) {
      result.events.skipped.push_back({where, "a changed occurrence of a recurring event"});
      return;
    }
    const std::string start = TimeText(icalcomponent_get_dtstart(event));
    if (start.empty()) {
      result.events.skipped.push_back({where, "no valid DTSTART"});
      return;
    }
    ItemData item;
    item.Set(Prop::Subject, Variant(summary));
    if (const std::string location = Text(icalcomponent_get_location(event)); !location.empty()) {
      item.Set(Prop::Location, Variant(location));
    }
    if (const std::string categories = CategoriesOf(event); !categories.empty()) {
      item.Set(Prop::Categories, Variant(categories));
    }
    item.Set(Prop::Start, Variant(start));
    const std::string end = TimeText(icalcomponent_get_dtend(event));
    item.Set(Prop::End, Variant(end.empty() ? start : end));
    item.Set(Prop::IsRecurring,
             Variant(Has(event, ICAL_RRULE_PROPERTY) || Has(event, ICAL_RDATE_PROPERTY)));
    item.Set(Prop::Importance, Variant(ImportanceOf(event)));
    item.Set(Prop::UnRead, Variant(false));
    result.events.items.push_back(std::move(item));
  }

  void Todo(icalcomponent* todo) {
    ++todos;
    const std::string summary = Text(icalcomponent_get_summary(todo));
    if (Has(todo, ICAL_RECURRENCEID_PROPERTY)) {
      result.tasks.skipped.push_back(
          {Named("VTODO", todos, summary), "a changed occurrence of a recurring to-do"});
      return;
    }
    ItemData item;
    item.Set(Prop::Subject, Variant(summary));
    if (const std::string categories = CategoriesOf(todo); !categories.empty()) {
      item.Set(Prop::Categories, Variant(categories));
    }
    item.Set(Prop::Status, Variant(TaskStatusOf(todo)));
    item.Set(Prop::Importance, Variant(ImportanceOf(todo)));
    item.Set(Prop::UnRead, Variant(false));
    result.tasks.items.push_back(std::move(item));
  }

  void Visit(icalcomponent* component) {
    switch (icalcomponent_isa(component)) {
      case ICAL_VEVENT_COMPONENT:
        Event(component);
        Step();
        return;
      case ICAL_VTODO_COMPONENT:
        Todo(component);
        Step();
        return;
      case ICAL_VJOURNAL_COMPONENT:
        ++result.journals;
        Step();
        return;
      default:
        break;
    }
    for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
         child != nullptr;
         child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
      Visit(child);
    }
  }
};

}  // namespace

CalendarItems ParseICalendar(std::string_view bytes,
                             const std::function<void(size_t done, size_t total)>& progress) {
  // A malformed line must not end the program: libical then marks the component instead.
  icalerror_set_errors_are_fatal(0);
  const std::string text(bytes);
  std::unique_ptr<icalcomponent, ComponentRelease> root(icalparser_parse_string(text.c_str()));
  icalerror_clear_errno();
  if (!root) throw ImportFormatError("not an iCalendar file: no calendar component could be read");
  const icalcomponent_kind kind = icalcomponent_isa(root.get());
  if (kind != ICAL_VCALENDAR_COMPONENT && kind != ICAL_XROOT_COMPONENT &&
      kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT &&
      kind != ICAL_VJOURNAL_COMPONENT) {
    throw ImportFormatError("not an iCalendar file: it holds no VCALENDAR");
  }
  Reader reader;
  reader.progress = &progress;
  if (progress) reader.total = CountEntries(root.get());
  reader.Visit(root.get());
  if (reader.events == 0 && reader.todos == 0 && reader.result.journals == 0 &&
      kind == ICAL_XROOT_COMPONENT) {
    throw ImportFormatError("not an iCalendar file: it holds no VCALENDAR");
  }
  return std::move(reader.result);
}

}  // namespace kov::outlook::import
