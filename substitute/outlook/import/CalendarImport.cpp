#include "outlook/import/CalendarImport.h"

#include <libical/ical.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "base/Text.h"

namespace kov::outlook::import {
namespace {

struct ComponentRelease {
  void operator()(icalcomponent* component) const {
    if (component != nullptr) icalcomponent_free(component);
  }
};

std::string Text(const char* text) { return text == nullptr ? "" : Trim(text); }

// What a reading of the file's lines finds before libical sees it: libical keeps no line numbers,
// reads the text only up to a NUL byte, and says nothing of why it read no calendar at all.
struct EventLines {
  int dtstart = 0;  // 0 when the event has none
  int dtend = 0;
};
// Components nest a few levels in a calendar (a calendar, its event, the event's alarm); the reader
// below and the library visit them by recursion, so a file nested deeper is refused before either
// sees it.
constexpr size_t kMaxNesting = 32;

struct FileScan {
  int nulLine = 0;
  int tooDeepLine = 0;  // the first BEGIN nested past kMaxNesting
  std::string unended;  // the innermost component the file ends inside
  int unendedLine = 0;
  std::string unclosed;  // the first component an END of one around it closed
  int unclosedLine = 0;
  // Every VEVENT in the order the reader below visits them (those not inside another entry).
  std::vector<EventLines> events;
};

bool IsEntry(std::string_view name) {
  return name == "VEVENT" || name == "VTODO" || name == "VJOURNAL";
}

// Whether the unfolded line starts property `name` ("DTSTART;TZID=…:" or "DTSTART:").
bool StartsProperty(std::string_view line, std::string_view name) {
  return line.size() > name.size() && TextEquals(line.substr(0, name.size()), name) &&
         (line[name.size()] == ':' || line[name.size()] == ';');
}

FileScan ScanLines(std::string_view bytes) {
  FileScan scan;
  struct Open {
    std::string name;
    int line;
    int event;  // the index into scan.events of a VEVENT the reader visits, else -1
  };
  std::vector<Open> open;
  // How many of `open` are entries, and how many bear each name: a look that stays linear however
  // deep a file nests its components.
  int entries = 0;
  std::map<std::string, int> named;
  int number = 0;
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t end = std::min(bytes.find('\n', pos), bytes.size());
    std::string_view line = bytes.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    if (scan.nulLine == 0 && line.find('\0') != std::string_view::npos) scan.nulLine = number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ' ' || line[0] == '\t') continue;
    if (StartsProperty(line, "BEGIN") || StartsProperty(line, "END")) {
      const std::string name = UCase(Trim(std::string(line.substr(line.find(':') + 1))));
      if (line[0] == 'B' || line[0] == 'b') {
        int event = -1;
        if (name == "VEVENT" && entries == 0) {
          event = static_cast<int>(scan.events.size());
          scan.events.emplace_back();
        }
        open.push_back({name, number, event});
        if (open.size() > kMaxNesting && scan.tooDeepLine == 0) scan.tooDeepLine = number;
        if (IsEntry(name)) ++entries;
        ++named[name];
      } else if (named[name] > 0) {
        // An END closes the component of its name and any left open inside it.
        if (open.back().name != name && scan.unclosed.empty()) {
          scan.unclosed = open.back().name;
          scan.unclosedLine = open.back().line;
        }
        for (bool closed = false; !closed; open.pop_back()) {
          closed = open.back().name == name;
          if (IsEntry(open.back().name)) --entries;
          --named[open.back().name];
        }
      }
      continue;
    }
    if (open.empty() || open.back().event < 0) continue;
    EventLines& event = scan.events[static_cast<size_t>(open.back().event)];
    if (StartsProperty(line, "DTSTART") && event.dtstart == 0) event.dtstart = number;
    if (StartsProperty(line, "DTEND") && event.dtend == 0) event.dtend = number;
  }
  if (!open.empty()) {
    scan.unended = open.back().name;
    scan.unendedLine = open.back().line;
  }
  return scan;
}

// Whether a date and time names a moment there is: libical takes "20240231T256161Z" as written.
// A leap second has no place among the host's times either.
bool IsRealTime(const icaltimetype& time) {
  if (time.month < 1 || time.month > 12 || time.day < 1 ||
      time.day > icaltime_days_in_month(time.month, time.year)) {
    return false;
  }
  return time.is_date || (time.hour >= 0 && time.hour <= 23 && time.minute >= 0 &&
                          time.minute <= 59 && time.second >= 0 && time.second <= 59);
}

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
  const FileScan* scan = nullptr;
  CalendarItems result;
  int events = 0;
  int todos = 0;
  size_t done = 0;
  size_t total = 0;
  const std::function<void(size_t done, size_t total)>* progress = nullptr;

  // Why a time the event gave is no moment there is, naming its line; empty when it is one or
  // the event has none.
  static std::string Unreal(icalcomponent* event, icalproperty_kind kind, const icaltimetype& time,
                            int line) {
    if (icaltime_is_null_time(time) || IsRealTime(time)) return "";
    icalproperty* prop = icalcomponent_get_first_property(event, kind);
    const std::string name = kind == ICAL_DTSTART_PROPERTY ? "DTSTART" : "DTEND";
    const std::string value = prop == nullptr ? "" : Text(icalproperty_get_value_as_string(prop));
    return (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + name + " " + value +
           " is not a valid date and time";
  }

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
    const EventLines lines = static_cast<size_t>(events) <= scan->events.size()
                                 ? scan->events[events - 1]
                                 : EventLines{};
    const icaltimetype startTime = icalcomponent_get_dtstart(event);
    if (const std::string why = Unreal(event, ICAL_DTSTART_PROPERTY, startTime, lines.dtstart);
        !why.empty()) {
      result.events.skipped.push_back({where, why});
      return;
    }
    const icaltimetype endTime = icalcomponent_get_dtend(event);
    if (const std::string why = Unreal(event, ICAL_DTEND_PROPERTY, endTime, lines.dtend);
        !why.empty()) {
      result.events.skipped.push_back({where, why});
      return;
    }
    const std::string start = TimeText(startTime);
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
    const std::string end = TimeText(endTime);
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
  const FileScan scan = ScanLines(bytes);
  if (scan.nulLine > 0) {
    throw ImportFormatError("the iCalendar file cannot be read: line " +
                            std::to_string(scan.nulLine) + " holds a NUL byte");
  }
  if (scan.tooDeepLine > 0) {
    throw ImportFormatError("the iCalendar file cannot be read: line " +
                            std::to_string(scan.tooDeepLine) + " nests components more than " +
                            std::to_string(kMaxNesting) + " deep");
  }
  if (!scan.unended.empty()) {
    throw ImportFormatError("the iCalendar file is cut off: the " + scan.unended +
                            " begun on line " + std::to_string(scan.unendedLine) +
                            " has no END:" + scan.unended);
  }
  if (!scan.unclosed.empty()) {
    throw ImportFormatError("the iCalendar file cannot be read: the " + scan.unclosed +
                            " begun on line " + std::to_string(scan.unclosedLine) +
                            " has no END:" + scan.unclosed);
  }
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
  reader.scan = &scan;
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
