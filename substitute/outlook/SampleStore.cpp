/*
 * Builds a fixed sample of three stores with folders, mail, contacts, appointments, tasks, notes
 * and journal entries, the same on every run. A private Builder draws every varying value from one
 * fixed-seed generator and numbers every folder and item from one counter. Because of this, the
 * order of the Fill and Folder calls in Build decides the content and the entry ids. Adding,
 * removing or reordering a single draw shifts everything generated after it. Hand-picked items
 * come last, and the stores are then linked and returned as a StoreSet.
 */
#include "outlook/SampleStore.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "host/NameSpace.h"
#include "outlook/StandInFolder.h"

namespace kov::outlook {
namespace {

// A fixed-seed generator; only the engine's raw output is used, so every platform draws the
// same values.
class Dice {
 public:
  explicit Dice(uint32_t seed) : engine_(seed) {}
  // Returns a value in 0..n-1 from the engine's output modulo n, so n must be positive.
  int Below(int n) { return static_cast<int>(engine_() % static_cast<uint32_t>(n)); }
  // True for `percent` of the 100 possible values; for example, Chance(60) holds when Below(100)
  // gives 0 through 59.
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& from) {
    // The vector must not be empty, or Below would take a remainder by zero.
    return from[static_cast<size_t>(Below(static_cast<int>(from.size())))];
  }

 private:
  std::mt19937 engine_;
};

struct Person {
  std::string first;
  std::string last;
  std::string company;
  std::string domain;
  std::string Name() const { return first + " " + last; }
  std::string Email() const {
    std::string local = first + "." + last;
    // Lowercases the local part before adding the domain; first "Anna" and last "Albrecht" give
    // "anna.albrecht@" followed by the domain.
    for (auto& c : local) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return local + "@" + domain;
  }
};

const std::vector<std::string> kFirst = {
    "Anna",   "Bruno", "Carla",  "Daniel", "Elena",  "Felix", "Greta", "Hugo",    "Ines",
    "Jonas",  "Karin", "Lukas",  "Maria",  "Nils",   "Olga",  "Paul",  "Quentin", "Rosa",
    "Stefan", "Tanja", "Ulrich", "Vera",   "Walter", "Xenia", "Yusuf", "Zoe"};
const std::vector<std::string> kLast = {
    "Albrecht", "Berger", "Conrad", "Dorn",  "Eckert", "Fischer", "Gruber", "Hansen", "Iversen",
    "Jansen",   "Keller", "Lorenz", "Maier", "Novak",  "Olsen",   "Peters", "Quast",  "Richter",
    "Schulz",   "Teller", "Urban",  "Vogel", "Wagner", "Young",   "Zimmer"};
const std::vector<std::pair<std::string, std::string>> kCompanies = {
    {"Northwind Traders", "northwind.example"}, {"Contoso Ltd", "contoso.example"},
    {"Fabrikam Inc", "fabrikam.example"},       {"Litware Systems", "litware.example"},
    {"Adatum Corporation", "adatum.example"},   {"Tailspin Toys", "tailspin.example"},
    {"Proseware", "proseware.example"},         {"Woodgrove Bank", "woodgrove.example"}};
// Each country lists at least one city, which Pick, front() and back() in FillContacts rely on.
const std::vector<std::pair<std::string, std::vector<std::string>>> kPlaces = {
    {"Germany", {"Berlin", "Hamburg", "Munich"}},
    {"United States of America", {"Seattle", "Boston", "Chicago"}},
    {"United Kingdom", {"London", "Leeds"}},
    {"France", {"Paris", "Lyon"}},
    {"Canada", {"Toronto", "Vancouver"}},
    {"Austria", {"Vienna"}}};
const std::vector<std::string> kTopics = {
    "Quarterly report",   "Budget review",      "Team meeting",     "Project Apollo status",
    "Invoice 2041",       "Travel plans",       "Website redesign", "Customer feedback",
    "Server maintenance", "Holiday schedule",   "Contract draft",   "Lunch on Friday",
    "Release notes",      "Marketing campaign", "Office move",      "Training session",
    "Security update",    "Product launch",     "Sales figures",    "Board presentation"};
// Six entries; Categories() draws Below(6) directly, so this size and that call must change
// together.
const std::vector<std::string> kCategories = {"Business",     "Personal", "Ideas",
                                              "Key Customer", "Travel",   "Phone Calls"};
const std::vector<std::string> kLocations = {"Room 101",  "Room 204",    "Main Hall",
                                             "Cafeteria", "Client site", "Conference Room B"};

// Owns the generator, the id counter, the 48 generated people and the names of every contact made
// so far. A Builder is meant for one Build call, because the counter and contactNames_ are never
// reset.
class Builder {
 public:
  Builder() : dice_(20061211) {
    // First names cycle through kFirst, last names step by seven through kLast, and companies
    // cycle through kCompanies. For example, i=1 gives Bruno Hansen with the second company, and
    // i=26 gives Anna again with last index (182+1)%25=8, Iversen.
    for (int i = 0; i < 48; ++i) {
      const auto& company = kCompanies[static_cast<size_t>(i) % kCompanies.size()];
      people_.push_back({kFirst[static_cast<size_t>(i) % kFirst.size()],
                         kLast[static_cast<size_t>(i * 7 + i / 25) % kLast.size()], company.first,
                         company.second});
    }
  }

  // Each id is the same 32-digit prefix followed by the pre-incremented counter in 16 uppercase
  // hex digits, so the first id ends in ...0001 and ids never repeat within one Builder. The
  // 64-byte buffer holds the 48 characters and the terminator.
  std::string NextId() {
    char text[64];
    std::snprintf(text, sizeof text, "00000000B5C3A1E0D2F4061827394A5B%016llX",
                  static_cast<unsigned long long>(++counter_));
    return text;
  }

  // Each folder takes the next id and the standard views for its item type. defaultFolder stays 0
  // unless a host default-folder constant is passed.
  std::shared_ptr<FolderData> Folder(const std::string& name, int32_t itemType,
                                     int32_t defaultFolder = 0) {
    auto folder = std::make_shared<FolderData>();
    folder->name = name;
    folder->entryId = NextId();
    folder->itemType = itemType;
    folder->defaultFolder = defaultFolder;
    AddViews(*folder);
    return folder;
  }

  void AddViews(FolderData& folder) {
    std::vector<std::pair<std::string, std::string>> views;
    // Build uses 0 for mail folders, 1 for Calendar, 2 for Contacts, 3 for Tasks, 4 for Journal
    // and 5 for Notes; 5 and any other value fall to the default case. An empty filter string
    // gives an unfiltered view.
    switch (folder.itemType) {
      case 0:
        views = {
            {"Messages", ""},
            {"Messages with AutoPreview", ""},
            {"Unread Messages", "\"urn:schemas:httpmail:read\" = 0"},
            {"By Follow-up Flag", "\"http://schemas.microsoft.com/mapi/proptag/0x10900003\" > 0"}};
        break;
      case 1:
        views = {{"Day/Week/Month", ""}, {"Active Appointments", ""}, {"By Category", ""}};
        break;
      case 2:
        views = {{"Address Cards", ""}, {"Phone List", ""}, {"By Company", ""}};
        break;
      case 3:
        views = {{"Simple List", ""},
                 {"Active Tasks",
                  "\"http://schemas.microsoft.com/mapi/id/{00062003-0000-0000-C000-000000000046}/"
                  "81010003\" <> 2"},
                 {"Completed Tasks",
                  "\"http://schemas.microsoft.com/mapi/id/{00062003-0000-0000-C000-000000000046}/"
                  "81010003\" = 2"}};
        break;
      case 4:
        views = {{"By Type", ""}, {"Entry List", ""}};
        break;
      default:
        views = {{"Icons", ""}, {"Notes List", ""}, {"By Color", ""}};
        break;
    }
    for (const auto& [name, filter] : views) {
      folder.views.push_back({name, MakeViewXml(name, folder.itemType, filter)});
    }
    // Every case supplies at least two views, so front() is always valid and the first view
    // becomes current.
    folder.currentView = folder.views.front().name;
  }

  // Gives a bare item with the next id; callers set its properties and append it to a folder
  // themselves.
  std::shared_ptr<ItemData> Item() {
    auto item = std::make_shared<ItemData>();
    item->entryId = NextId();
    return item;
  }

  std::string Subject() {
    std::string subject = dice_.Pick(kTopics);
    // Of the ten values, 0–2 add "Re: " (30%), 3–4 add "Fw: " (20%), 5 adds "RE: Re: " (10%), and
    // 6–9 leave the topic bare (40%).
    const int prefix = dice_.Below(10);
    if (prefix < 3)
      subject = "Re: " + subject;
    else if (prefix < 5)
      subject = "Fw: " + subject;
    else if (prefix == 5)
      subject = "RE: Re: " + subject;
    return subject;
  }

  std::string Categories() {
    // One draw in four asks for two categories; otherwise a coin flip picks one or none. The
    // second draw happens only when the first is nonzero, so the number of draws used varies from
    // item to item.
    const int count = dice_.Below(4) == 0 ? 2 : (dice_.Chance(50) ? 1 : 0);
    std::string text;
    for (int i = 0; i < count; ++i) {
      const std::string& category = kCategories[static_cast<size_t>(dice_.Below(6))];
      // A repeated pick is skipped, so a request for two can yield one. The substring test works
      // because no category name contains another.
      if (text.find(category) != std::string::npos) continue;
      if (!text.empty()) text += ", ";
      text += category;
    }
    return text;
  }

  void FillMail(FolderData& folder, int count, bool sent) {
    // A few frequent correspondents and a long tail, as in a real mailbox.
    for (int i = 0; i < count; ++i) {
      // 60% of messages involve one of the first eight people and the rest any of all 48, which
      // makes a few names frequent.
      const int pick =
          dice_.Chance(60) ? dice_.Below(8) : dice_.Below(static_cast<int>(people_.size()));
      const Person& person = people_[static_cast<size_t>(pick)];
      auto item = Item();
      item->Set(Prop::Subject, Variant(Subject()));
      item->Set(Prop::Body, Variant("Hello,\r\n\r\nplease see the notes on " + person.company +
                                    ".\r\n\r\nRegards"));
      // Sent mail has the owner as sender and the person as recipient, a 35% chance of a CC from
      // the first 20 people, and is always read. Received mail swaps the roles, has a 20% CC
      // chance and is unread 30% of the time.
      if (sent) {
        item->Set(Prop::SenderName, Variant(std::string("Sam Owner")));
        item->Set(Prop::SenderEmailAddress, Variant(std::string("sam.owner@example.org")));
        item->Set(Prop::To, Variant(person.Name()));
        if (dice_.Chance(35)) {
          item->Set(Prop::CC, Variant(people_[static_cast<size_t>(dice_.Below(20))].Name()));
        }
        item->Set(Prop::UnRead, Variant(false));
      } else {
        item->Set(Prop::SenderName, Variant(person.Name()));
        item->Set(Prop::SenderEmailAddress, Variant(person.Email()));
        item->Set(Prop::To, Variant(std::string("Sam Owner")));
        if (dice_.Chance(20)) {
          item->Set(Prop::CC, Variant(people_[static_cast<size_t>(dice_.Below(20))].Name()));
        }
        item->Set(Prop::UnRead, Variant(dice_.Chance(30)));
      }
      const int flag = dice_.Below(10);
      // Draws 0–6 give status 0, 7–8 give 2, and 9 gives 1.
      item->Set(Prop::FlagStatus, Variant(int32_t{flag < 7 ? 0 : (flag < 9 ? 2 : 1)}));
      // A quarter of the messages carry 1 to 3 attachments; the rest have 0.
      item->Set(Prop::Attachments, Variant(int32_t{dice_.Chance(25) ? 1 + dice_.Below(3) : 0}));
      const std::string categories = Categories();
      if (!categories.empty()) item->Set(Prop::Categories, Variant(categories));
      folder.items.push_back(item);
    }
  }

  void FillContacts(FolderData& folder, int count) {
    for (int i = 0; i < count; ++i) {
      const Person& person = people_[static_cast<size_t>(i) % people_.size()];
      // Past the people list, vary the first names so that initials spread over the alphabet.
      const std::string first = i < static_cast<int>(people_.size())
                                    ? person.first
                                    : kFirst[static_cast<size_t>(i * 3) % kFirst.size()];
      const std::string last = kLast[static_cast<size_t>(i) % kLast.size()];
      auto item = Item();
      item->Set(Prop::FullName, Variant(first + " " + last));
      item->Set(Prop::Subject, Variant(first + " " + last));
      // About 15% of contacts get an empty company name rather than no property.
      item->Set(Prop::CompanyName, Variant(dice_.Chance(85) ? person.company : std::string()));
      item->Set(Prop::Email1Address, Variant(person.Email()));
      const auto& business =
          kPlaces[static_cast<size_t>(dice_.Below(static_cast<int>(kPlaces.size())))];
      item->Set(Prop::BusinessAddressCountry, Variant(business.first));
      item->Set(Prop::BusinessAddressCity, Variant(dice_.Pick(business.second)));
      // The business address is always set; home is set 60% of the time, mailing 15% (reusing the
      // business country and its first city) and other 10% (using its country's last city).
      if (dice_.Chance(60)) {
        const auto& home =
            kPlaces[static_cast<size_t>(dice_.Below(static_cast<int>(kPlaces.size())))];
        item->Set(Prop::HomeAddressCountry, Variant(home.first));
        item->Set(Prop::HomeAddressCity, Variant(dice_.Pick(home.second)));
      }
      if (dice_.Chance(15)) {
        item->Set(Prop::MailingAddressCountry, Variant(business.first));
        item->Set(Prop::MailingAddressCity, Variant(business.second.front()));
      }
      if (dice_.Chance(10)) {
        const auto& other =
            kPlaces[static_cast<size_t>(dice_.Below(static_cast<int>(kPlaces.size())))];
        item->Set(Prop::OtherAddressCountry, Variant(other.first));
        item->Set(Prop::OtherAddressCity, Variant(other.second.back()));
      }
      const std::string categories = Categories();
      if (!categories.empty()) item->Set(Prop::Categories, Variant(categories));
      // The list grows across every FillContacts call, including the archive's, and AddLinks draws
      // from it.
      contactNames_.push_back(first + " " + last);
      folder.items.push_back(item);
    }
  }

  void AddLinks(ItemData& item, int percent) {
    // Items are linked only when some contact exists and the percent chance succeeds. Build fills
    // Contacts before Calendar and Tasks so that names are available.
    if (contactNames_.empty() || !dice_.Chance(percent)) return;
    const int count = 1 + dice_.Below(2);
    for (int i = 0; i < count; ++i) {
      // Only the first twelve recorded names are ever chosen, so this relies on at least twelve
      // contacts having been made first; Build makes 72.
      const std::string& name = contactNames_[static_cast<size_t>(dice_.Below(12))];
      bool present = false;
      for (const auto& link : item.links) present = present || link.name == name;
      // 40 is the contact link type, and a name already linked is not added twice.
      if (!present) item.links.push_back({40, name});
    }
  }

  void FillCalendar(FolderData& folder, int count) {
    static const std::vector<std::string> kEvents = {
        "Weekly sync", "Dentist",         "Project review", "Customer visit", "Lunch with Anna",
        "Training",    "Budget planning", "Team offsite",   "Release party",  "Interview"};
    for (int i = 0; i < count; ++i) {
      auto item = Item();
      item->Set(Prop::Subject, Variant(dice_.Pick(kEvents)));
      item->Set(Prop::Location, Variant(dice_.Chance(80) ? dice_.Pick(kLocations) : std::string()));
      const std::string categories = Categories();
      if (!categories.empty()) item->Set(Prop::Categories, Variant(categories));
      // Labels range over 0..10.
      item->Set(Prop::Label, Variant(int32_t{dice_.Below(11)}));
      AddLinks(*item, 45);
      folder.items.push_back(item);
    }
  }

  void FillTasks(FolderData& folder, int count) {
    static const std::vector<std::string> kTasks = {
        "Prepare slides", "Call the supplier", "Review contract", "Update the wiki",
        "Book flights",   "Renew licence",     "Write test plan", "Order supplies"};
    for (int i = 0; i < count; ++i) {
      auto item = Item();
      item->Set(Prop::Subject, Variant(dice_.Pick(kTasks)));
      // Statuses range over 0..4, and each value is also covered once by the hand-picked tasks.
      item->Set(Prop::Status, Variant(int32_t{dice_.Below(5)}));
      const std::string categories = Categories();
      if (!categories.empty()) item->Set(Prop::Categories, Variant(categories));
      AddLinks(*item, 40);
      folder.items.push_back(item);
    }
  }

  void FillNotes(FolderData& folder, int count) {
    static const std::vector<std::string> kNotes = {
        "Door code 4711",   "Ideas for the party", "Book recommendations",
        "Parking: level 3", "Gift list",           "Wi-Fi password is on the fridge"};
    for (int i = 0; i < count; ++i) {
      auto item = Item();
      item->Set(Prop::Subject, Variant(dice_.Pick(kNotes)));
      item->Set(Prop::Color, Variant(int32_t{dice_.Below(5)}));
      const std::string categories = Categories();
      if (!categories.empty()) item->Set(Prop::Categories, Variant(categories));
      folder.items.push_back(item);
    }
  }

  void FillJournal(FolderData& folder, int count) {
    for (int i = 0; i < count; ++i) {
      auto item = Item();
      // Indexes people_ directly and draws no dice, so count must not exceed the 48 people.
      item->Set(Prop::Subject,
                Variant("Phone call with " + people_[static_cast<size_t>(i)].Name()));
      folder.items.push_back(item);
    }
  }

  // Hand-picked items that give every wizard analysis something real to find: several
  // recipients, names holding the list separator or an apostrophe, links to other things than
  // contacts, every note colour and task status. They come last and take the last ids, so the
  // generated items keep theirs.
  void AddHandPicked(FolderData& inbox, FolderData& sent, FolderData& contacts,
                     FolderData& calendar, FolderData& tasks, FolderData& notes) {
    // The first three generated people, reused in the recipient lists so that hand-picked mail
    // also names generated contacts.
    const std::string anna = people_[0].Name();
    const std::string second = people_[1].Name();
    const std::string third = people_[2].Name();
    struct Mail {
      const char* sender;
      const char* email;
      std::string to;
      std::string cc;
      const char* subject;
      bool unread;
      int32_t flag;
      int32_t attachments;
      const char* categories;
    };
    // Recipient lists join names with "; ", and some names contain a comma or an apostrophe.
    const Mail received[] = {
        {"Dan O'Brien", "dan.obrien@contoso.example", "Sam Owner; " + third, anna + "; " + second,
         "Invoice 2042 for the Apollo project", true, 2, 1, "Key Customer"},
        {"Keller, Karin", "karin.keller@fabrikam.example", "Sam Owner", "O'Neill, Siobhan; " + anna,
         "Re: Budget (plan) - Q3", false, 0, 0, ""},
        {"Siobhan O'Neill", "siobhan.oneill@litware.example", "Sam Owner; Dan O'Brien", "",
         "Fw: Contract draft, final version", true, 2, 2, "Business, Key Customer"},
        {"Dan O'Brien", "dan.obrien@contoso.example", "Sam Owner", second,
         "Bill for the travel plans", false, 1, 0, "Travel"},
        {"Jean-Luc d'Arcy", "jl.darcy@proseware.example", "Sam Owner", "",
         "Security update: the the report", true, 0, 0, ""},
    };
    const Mail sentMail[] = {
        {"Sam Owner", "sam.owner@example.org", anna + "; Dan O'Brien", "Keller, Karin",
         "Report on the Apollo launch", false, 0, 1, ""},
        {"Sam Owner", "sam.owner@example.org", "O'Neill, Siobhan", second + "; " + third,
         "Meeting notes", false, 2, 0, "Business"},
        {"Sam Owner", "sam.owner@example.org", "Dan O'Brien; " + anna + "; " + third, "",
         "Customer presentation", false, 0, 0, ""},
    };
    auto addMail = [&](FolderData& folder, const Mail& mail) {
      auto item = Item();
      item->Set(Prop::Subject, Variant(std::string(mail.subject)));
      item->Set(Prop::Body, Variant(std::string("Hello,\r\n\r\nsee below.\r\n\r\nRegards")));
      item->Set(Prop::SenderName, Variant(std::string(mail.sender)));
      item->Set(Prop::SenderEmailAddress, Variant(std::string(mail.email)));
      item->Set(Prop::To, Variant(mail.to));
      if (!mail.cc.empty()) item->Set(Prop::CC, Variant(mail.cc));
      item->Set(Prop::UnRead, Variant(mail.unread));
      item->Set(Prop::FlagStatus, Variant(mail.flag));
      item->Set(Prop::Attachments, Variant(mail.attachments));
      // An empty categories string means the item gets no Categories property at all.
      if (*mail.categories) item->Set(Prop::Categories, Variant(std::string(mail.categories)));
      folder.items.push_back(item);
    };
    for (const auto& mail : received) addMail(inbox, mail);
    for (const auto& mail : sentMail) addMail(sent, mail);

    struct Contact {
      const char* name;
      const char* company;
      const char* country;
      const char* city;
      const char* homeCountry;
      const char* homeCity;
      const char* categories;
    };
    // Some countries are spelled in lowercase, unlike the generated ones, and the last contact has
    // no home address.
    const Contact people[] = {
        {"Dan O'Brien", "O'Reilly & Sons", "Ireland", "Dublin", "ireland", "Cork",
         "Key Customer, Business"},
        {"Siobhan O'Neill", "Litware Systems", "United Kingdom", "London", "United Kingdom",
         "London", "Business"},
        {"Karin Keller", "Fabrikam, Inc.", "germany", "Berlin", "", "", "Personal"},
    };
    for (const auto& person : people) {
      auto item = Item();
      item->Set(Prop::FullName, Variant(std::string(person.name)));
      item->Set(Prop::Subject, Variant(std::string(person.name)));
      item->Set(Prop::CompanyName, Variant(std::string(person.company)));
      item->Set(Prop::BusinessAddressCountry, Variant(std::string(person.country)));
      item->Set(Prop::BusinessAddressCity, Variant(std::string(person.city)));
      if (*person.homeCountry) {
        item->Set(Prop::HomeAddressCountry, Variant(std::string(person.homeCountry)));
        item->Set(Prop::HomeAddressCity, Variant(std::string(person.homeCity)));
      }
      item->Set(Prop::Categories, Variant(std::string(person.categories)));
      contacts.items.push_back(item);
    }

    // Link types of the host's object classes: 40 a contact, 43 a mail, 48 a task.
    struct Appointment {
      const char* subject;
      const char* location;
      const char* categories;
      int32_t label;
      std::vector<LinkData> links;
    };
    // The first appointment links a contact, a mail and a task, each by the subject or name of a
    // hand-picked item.
    const Appointment appointments[] = {
        {"Lunch with Dan",
         "Caf\u00E9 Central",
         "Business, Holiday",
         4,
         {{40, "Dan O'Brien"}, {43, "Invoice 2042 for the Apollo project"}, {48, "Book flights"}}},
        {"Review with Siobhan",
         "Room 101",
         "Key Customer",
         10,
         {{40, "Siobhan O'Neill"}, {40, anna}}},
        {"Site visit", "O'Hare Airport", "Travel, Business", 0, {}},
    };
    for (const auto& appointment : appointments) {
      auto item = Item();
      item->Set(Prop::Subject, Variant(std::string(appointment.subject)));
      item->Set(Prop::Location, Variant(std::string(appointment.location)));
      item->Set(Prop::Categories, Variant(std::string(appointment.categories)));
      item->Set(Prop::Label, Variant(appointment.label));
      item->links = appointment.links;
      calendar.items.push_back(item);
    }

    // One shape serves two purposes: `number` becomes a task's Status or a note's Color.
    struct Numbered {
      const char* subject;
      int32_t number;
      const char* categories;
      std::vector<LinkData> links;
    };
    // Numbers 0 through 4 each appear once, together with links of several types.
    const Numbered taskList[] = {
        {"Send the invoice", 0, "Business", {{43, "Invoice 2042 for the Apollo project"}}},
        {"Prepare the Apollo demo",
         1,
         "Ideas, Business",
         {{40, "Dan O'Brien"}, {26, "Site visit"}}},
        {"File travel expenses", 2, "Travel", {}},
        {"Wait for Siobhan's answer", 3, "Key Customer", {{40, "Siobhan O'Neill"}}},
        {"Plan the offsite", 4, "Personal, Ideas", {}},
    };
    for (const auto& task : taskList) {
      auto item = Item();
      item->Set(Prop::Subject, Variant(std::string(task.subject)));
      item->Set(Prop::Status, Variant(task.number));
      item->Set(Prop::Categories, Variant(std::string(task.categories)));
      item->links = task.links;
      tasks.items.push_back(item);
    }
    const Numbered noteList[] = {
        {"Ideas for the Apollo launch", 0, "Ideas", {}},
        {"Call Dan O'Brien back", 1, "Phone Calls", {}},
        {"Birthday gifts", 2, "Personal", {}},
        {"Meeting room codes", 3, "Business, Key Customer", {}},
        {"Shopping list", 4, "", {}},
    };
    for (const auto& note : noteList) {
      auto item = Item();
      item->Set(Prop::Subject, Variant(std::string(note.subject)));
      item->Set(Prop::Color, Variant(note.number));
      if (*note.categories) item->Set(Prop::Categories, Variant(std::string(note.categories)));
      notes.items.push_back(item);
    }
  }

  // The root is made like a mail folder and takes an id, but its views are removed and it has no
  // current view.
  std::shared_ptr<StoreData> Store(const std::string& name, const std::string& storeId) {
    auto store = std::make_shared<StoreData>();
    store->name = name;
    store->storeId = storeId;
    store->root = Folder(name, 0);
    store->root->views.clear();
    store->root->currentView.clear();
    return store;
  }

  StoreSet Build() {
    StoreSet set;
    auto personal = Store("Personal Folders", "0000000038A1BB1005E5101AA1BB08002B2A56C20000707374");
    auto& root = *personal->root;
    // The raw pointer stays valid while root.folders holds the shared_ptr, even if that vector
    // later reallocates.
    auto add = [&](std::shared_ptr<FolderData> folder) {
      root.folders.push_back(folder);
      return folder.get();
    };
    // The order of the calls that follow fixes both the ids and every drawn value, so inserting a
    // folder here changes the content of every folder after it.
    FolderData* deleted = add(Folder("Deleted Items", 0, host::olFolderDeletedItems));
    FillMail(*deleted, 12, false);
    FolderData* inbox = add(Folder("Inbox", 0, host::olFolderInbox));
    FillMail(*inbox, 320, false);
    add(Folder("Outbox", 0, host::olFolderOutbox));
    FolderData* sent = add(Folder("Sent Items", 0, host::olFolderSentMail));
    FillMail(*sent, 120, true);
    FolderData* contacts = add(Folder("Contacts", 2, host::olFolderContacts));
    FillContacts(*contacts, 72);
    FolderData* calendar = add(Folder("Calendar", 1, host::olFolderCalendar));
    FillCalendar(*calendar, 70);
    FolderData* tasks = add(Folder("Tasks", 3, host::olFolderTasks));
    FillTasks(*tasks, 40);
    FolderData* notes = add(Folder("Notes", 5, host::olFolderNotes));
    FillNotes(*notes, 30);
    FolderData* journal = add(Folder("Journal", 4, host::olFolderJournal));
    FillJournal(*journal, 8);
    FolderData* drafts = add(Folder("Drafts", 0, host::olFolderDrafts));
    // Drafts are filled as sent mail, with the owner as sender.
    FillMail(*drafts, 3, true);
    FolderData* junk = add(Folder("Junk E-mail", 0, host::olFolderJunk));
    FillMail(*junk, 15, false);
    FolderData* sync = add(Folder("Sync Issues", 0, host::olFolderSyncIssues));
    sync->folders.push_back(Folder("Conflicts", 0, host::olFolderConflicts));
    sync->folders.push_back(Folder("Local Failures", 0));
    sync->folders.push_back(Folder("Server Failures", 0, host::olFolderServerFailures));
    FolderData* search = add(Folder("Search Folders", 0));
    search->folders.push_back(Folder("Unread Mail", 0));
    FolderData* projects = add(Folder("Projects", 0));
    FillMail(*projects, 40, false);
    // Projects holds 40 messages and two subfolders of 25 each.
    for (const char* name : {"Apollo", "Borealis"}) {
      auto sub = Folder(name, 0);
      FillMail(*sub, 25, false);
      projects->folders.push_back(sub);
    }
    set.stores.push_back(personal);

    auto archive = Store("Archive Folders", "0000000038A1BB1005E5101AA1BB08002B2A56C20000617263");
    auto oldMail = Folder("Inbox 2005", 0);
    FillMail(*oldMail, 60, false);
    archive->root->folders.push_back(oldMail);
    auto oldContacts = Folder("Contacts", 2);
    // These ten contacts are also appended to contactNames_, but nothing draws links after this
    // point.
    FillContacts(*oldContacts, 10);
    archive->root->folders.push_back(oldContacts);
    set.stores.push_back(archive);

    auto hotmail = Store("Hotmail", "0000000038A1BB1005E5101AA1BB08002B2A56C200006874");
    auto hotInbox = Folder("Inbox", 0);
    FillMail(*hotInbox, 10, false);
    hotmail->root->folders.push_back(hotInbox);
    set.stores.push_back(hotmail);

    // Runs after all three stores are built, so its items take the highest ids and the generated
    // items keep theirs.
    AddHandPicked(*inbox, *sent, *contacts, *calendar, *tasks, *notes);
    // Called only once every folder and item is in place.
    set.Link();
    return set;
  }

 private:
  Dice dice_;
  uint64_t counter_ = 0;
  std::vector<Person> people_;
  std::vector<std::string> contactNames_;
};

}  // namespace

// A fresh Builder with the same seed each time, so every call returns the same stores with the
// same ids.
StoreSet BuildSampleStore() { return Builder().Build(); }

}  // namespace kov::outlook
