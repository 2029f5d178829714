// Every tab a counting analysis proposes must show at least every item it was counted from, once
// it stands in a bar. Checked over every analyzer and counting mode, on the sample store and on
// folders imported from mail, contact and calendar files: an item was counted for a value when an
// analysis of that item alone finds the value, and the tab of the whole folder's row with that
// value must then select the item in the stand-in's filter engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/DefaultFolders.h"
#include "host/Items.h"
#include "model/CTab.h"
#include "outlook/DaslFilter.h"
#include "outlook/SampleStore.h"
#include "outlook/import/Importer.h"
#include "support/AddinSession.h"
#include "wizard/CWizardAppointment.h"
#include "wizard/CWizardContacts.h"
#include "wizard/CWizardMail.h"
#include "wizard/CWizardNotes.h"
#include "wizard/CWizardSentItems.h"
#include "wizard/CWizardTasks.h"

namespace kov {
namespace {

namespace fs = std::filesystem;
using outlook::import::ImportFormat;

// The folder as the add-in sees it, holding only its item at one position.
class OneItemFolder : public host::Folder {
 public:
  // index is a one-based position in the inner folder's Items, passed through unchanged to Item().
  OneItemFolder(host::FolderPtr inner, int32_t index) : inner_(std::move(inner)), index_(index) {}

  // Every member but Items forwards to the wrapped folder, so an analyzer sees the same name,
  // path, item type and views as for the whole folder.
  std::string Name() const override { return inner_->Name(); }
  std::string EntryID() const override { return inner_->EntryID(); }
  std::string StoreID() const override { return inner_->StoreID(); }
  std::string FolderPath() const override { return inner_->FolderPath(); }
  host::ObjectPtr Parent() const override { return inner_->Parent(); }
  int32_t DefaultItemType() const override { return inner_->DefaultItemType(); }
  Ref<host::Folders> Folders() const override { return inner_->Folders(); }
  // Each call fetches the item at index_ from the inner folder again and wraps it in a new
  // one-item collection.
  Ref<host::Items> Items() const override {
    return std::make_shared<OneItem>(inner_->Items()->Item(index_));
  }
  Ref<host::Views> Views() const override { return inner_->Views(); }
  bool WebViewOn() const override { return inner_->WebViewOn(); }
  void SetWebViewOn(bool on) override { inner_->SetWebViewOn(on); }
  std::string WebViewURL() const override { return inner_->WebViewURL(); }
  void SetWebViewURL(const std::string& url) override { inner_->SetWebViewURL(url); }

 private:
  class OneItem : public host::Items {
   public:
    explicit OneItem(host::ItemPtr item) : item_(std::move(item)) {}
    int32_t Count() const override { return 1; }
    host::ItemPtr Item(int32_t index) const override {
      // Only position 1 exists, as in a one-based collection; any other index raises the VB
      // subscript-out-of-range error.
      if (index != 1) throw ComError::Vb(vberr::SubscriptOutOfRange);
      return item_;
    }
    std::vector<host::ItemPtr> All() const override { return {item_}; }

   private:
    host::ItemPtr item_;
  };

  host::FolderPtr inner_;
  int32_t index_;
};

// Mail folders get both the mail and the sent-items analyzers, the other four item types one each,
// and any other type none, so CheckFolder checks nothing for it.
std::vector<std::unique_ptr<CWizard>> AnalyzersFor(int32_t itemType) {
  std::vector<std::unique_ptr<CWizard>> analyzers;
  switch (itemType) {
    case host::olMailItem:
      analyzers.push_back(std::make_unique<CWizardMail>());
      analyzers.push_back(std::make_unique<CWizardSentItems>());
      break;
    case host::olAppointmentItem:
      analyzers.push_back(std::make_unique<CWizardAppointment>());
      break;
    case host::olContactItem:
      analyzers.push_back(std::make_unique<CWizardContacts>());
      break;
    case host::olTaskItem:
      analyzers.push_back(std::make_unique<CWizardTasks>());
      break;
    case host::olNoteItem:
      analyzers.push_back(std::make_unique<CWizardNotes>());
      break;
    default:
      break;
  }
  return analyzers;
}

// Builds a new analyzer of the same dynamic type, so the single-item analysis starts without the
// rows of the whole-folder run; the mail list is searched first because it holds two analyzers,
// and nullptr comes back for any other type.
std::unique_ptr<CWizard> FreshLike(const CWizard& analyzer) {
  for (auto& fresh : AnalyzersFor(host::olMailItem)) {
    if (typeid(*fresh) == typeid(analyzer)) return std::move(fresh);
  }
  for (int32_t type :
       {host::olAppointmentItem, host::olContactItem, host::olTaskItem, host::olNoteItem}) {
    auto fresh = AnalyzersFor(type);
    // Each of these types yields exactly one analyzer, so front() is the only candidate.
    if (typeid(*fresh.front()) == typeid(analyzer)) return std::move(fresh.front());
  }
  return nullptr;
}

// Binary mode keeps the CR LF line ends of the card and calendar texts exactly as written.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Mail whose first sighting of a name is quoted or broken by characters a caption cannot keep,
// or is plain while a later one has such characters inside.
constexpr const char* kMbox =
    "From a@example.test Mon Jan  1 10:00:00 2024\n"
    "From: \"'Ann Quoted'\" <ann@example.test>\n"
    "To: \"'Joe Example'\" <joe@example.test>, Pipe|Works <pipe@example.test>,\n"
    " \"Dan O'Brien\" <dan@example.test>, \"Who?Knows\" <who@example.test>,\n"
    " Eve OHara <eve@example.test>, MaybeSo <may@example.test>\n"
    "Cc: \"'Cy Copied'\" <cy@example.test>\n"
    "Subject: Pipe|Works budget\n"
    "Message-ID: <1@example.test>\n"
    "\n"
    "one\n"
    "\n"
    "From a@example.test Mon Jan  1 11:00:00 2024\n"
    "From: Ann Quoted <ann@example.test>\n"
    "To: Joe Example <joe@example.test>, \"Dan O'Brien\" <dan@example.test>,\n"
    " WhoKnows <who@example.test>, \"Eve O'Hara\" <eve@example.test>,\n"
    " \"Maybe?So\" <may@example.test>\n"
    "Cc: Cy Copied <cy@example.test>\n"
    "Subject: budget again\n"
    "Message-ID: <2@example.test>\n"
    "\n"
    "two\n"
    "\n"
    "From a@example.test Mon Jan  1 12:00:00 2024\n"
    "From: \"Pipe|Works\" <pipe@example.test>\n"
    "To: Joe Example <joe@example.test>, \"'Ann Quoted'\" <ann@example.test>\n"
    "Subject: Re: budget\n"
    "Message-ID: <3@example.test>\n"
    "\n"
    "three\n";

// Companies and cities seen first quoted with an apostrophe and later plain ('Quoted Co' then
// Quoted Co, 's-Hertogenbosch then s-Hertogenbosch), plus a company holding a pipe.
constexpr const char* kCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:One\r\nORG:'Quoted Co'\r\n"
    "ADR:;;Markt 1;'s-Hertogenbosch;;;Nederland\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Two\r\nORG:Quoted Co\r\n"
    "ADR:;;Markt 2;s-Hertogenbosch;;;Nederland\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Three\r\nORG:Pipe|Works\r\n"
    "ADR:;;Hafen 3;Triest;;;Italy\r\nEND:VCARD\r\n";

// Events and to-dos whose location and categories mix apostrophe-quoted and plain spellings of one
// value, with a pipe inside a category.
constexpr const char* kCalendar =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kovelin tests//EN\r\n"
    "BEGIN:VEVENT\r\nUID:e1\r\nDTSTART:20240101T100000Z\r\nDTEND:20240101T110000Z\r\n"
    "SUMMARY:One\r\nLOCATION:'Room 1'\r\nCATEGORIES:Pipe|Works,'Quoted'\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:e2\r\nDTSTART:20240102T100000Z\r\nDTEND:20240102T110000Z\r\n"
    "SUMMARY:Two\r\nLOCATION:Room 1\r\nCATEGORIES:Quoted\r\nEND:VEVENT\r\n"
    "BEGIN:VTODO\r\nUID:t1\r\nSUMMARY:Three\r\nCATEGORIES:'Quoted',Pipe|Works\r\nEND:VTODO\r\n"
    "BEGIN:VTODO\r\nUID:t2\r\nSUMMARY:Four\r\nCATEGORIES:Quoted\r\nEND:VTODO\r\n"
    "END:VCALENDAR\r\n";

class ProposalFilterTest : public testing::AddinSession {
 protected:
  // The sample store with the given files imported into folders of its own, as the stand-in.
  void UseSampleStoreWith(
      const std::vector<std::tuple<ImportFormat, std::string, std::string>>& imports) {
    // The imported files land in new folders under Personal Folders beside the sample store's own
    // folders.
    outlook::StoreSet stores = outlook::BuildSampleStore();
    for (const auto& [format, file, folder] : imports) {
      outlook::import::ImportInto(stores, format, file, "\\\\Personal Folders\\" + folder);
    }
    state_.gobjCDO.reset();
    outlook_ = std::make_unique<outlook::OutlookStandIn>(std::move(stores),
                                                         outlook::OutlookStandInOptions());
    classes_ = host::ClassRegistry();
    outlook_->RegisterClasses(classes_);
    state_.gobjOLApp = outlook_->Application();
    ReadDefaultFolderNames(outlook_->NameSpace());
  }

  // Only folders holding at least one item are returned, since an empty folder has nothing to
  // count.
  std::vector<std::string> FolderPaths() const {
    std::vector<std::string> paths;
    outlook_->World().stores.ForEachFolder([&](const outlook::FolderData& folder) {
      if (!folder.items.empty()) paths.push_back(folder.Path());
    });
    return paths;
  }

  // Runs every counting mode of every analyzer of the folder's type; returns the number of
  // (item, value) pairs checked.
  int CheckFolder(const std::string& path) {
    const host::FolderPtr folder = Folder(path);
    const outlook::FolderData& data = Data(path);
    int checked = 0;
    for (auto& analyzer : AnalyzersFor(data.itemType)) {
      // Record 0 is the question, so record k is mode k - 1; modes whose Parameter is false are
      // not counted and are skipped. For contacts, record 2, Frequent Companies, is mode 1.
      const std::vector<StepInfo> records = analyzer->StepInfo(1).Records;
      for (size_t k = 1; k < records.size(); ++k) {
        if (!records[k].Parameter) continue;
        const auto mode = static_cast<int16_t>(k - 1);
        SCOPED_TRACE(path + " " + typeid(*analyzer).name() + " " + records[k].Caption);
        checked += CheckMode(*analyzer, folder, data, mode);
      }
    }
    return checked;
  }

  int CheckMode(CWizard& analyzer, const host::FolderPtr& folder, const outlook::FolderData& data,
                int16_t mode) {
    analyzer.SetFolder(folder);
    // The returned success is ignored and no progress object is given; a failed analysis then
    // shows up as missing rows below.
    analyzer.ActionAnalize(mode, nullptr, nullptr);
    // The tabs as the bar keeps them, one per row in the table's order.
    auto bar = std::make_shared<CTab>();
    analyzer.ActionCreateFilters(bar);
    std::map<int64_t, std::pair<std::string, outlook::DaslFilter>> tabFilters;
    int32_t position = 0;
    for (const ResultRow* row : analyzer.Results().Rows()) {
      // Tabs are read one-based and assumed to follow the rows' order, so the pre-increment pairs
      // the first row with tab 1.
      const std::string& filter = bar->tabs->Item(++position).TabFilter;
      // A filter the engine cannot compile is reported but not fatal; its row is left out of
      // tabFilters and skipped further down.
      try {
        tabFilters.emplace(row->Id, std::make_pair(filter, outlook::DaslFilter::Compile(filter)));
      } catch (const std::exception& error) {
        ADD_FAILURE() << "the engine refuses the tab of " << row->Value << ": " << filter << " ("
                      << error.what() << ")";
      }
    }
    int checked = 0;
    int failures = 0;
    const int32_t count = folder->Items()->Count();
    // Items are walked one-based, as OneItemFolder expects, and the walk stops after five failures
    // for this mode to keep the output readable.
    for (int32_t index = 1; index <= count && failures < 5; ++index) {
      const auto alone = FreshLike(analyzer);
      alone->SetFolder(std::make_shared<OneItemFolder>(folder, index));
      alone->ActionAnalize(mode, nullptr, nullptr);
      // data.items is zero-based, so position 3 in the host collection is data.items[2]; this
      // assumes both list the items in the same order.
      const outlook::ItemData& item = *data.items[static_cast<size_t>(index - 1)];
      // Each row the one-item analysis produced is a value this item was counted for.
      for (const ResultRow* counted : alone->Results().Rows()) {
        ++checked;
        // Find ignores letter case, so a spelling that differs only in case in the single-item run
        // still reaches the folder's row.
        const ResultRow* proposal = analyzer.Results().Find(counted->Value);
        if (proposal == nullptr) {
          ADD_FAILURE() << item.entryId << " counted for " << counted->Value << ", no such row";
          ++failures;
          continue;
        }
        const auto filter = tabFilters.find(proposal->Id);
        // Rows whose filter failed to compile were already reported, so they are not counted
        // twice.
        if (filter == tabFilters.end()) continue;  // refused above
        if (!filter->second.second.Matches(item, data.itemType)) {
          ADD_FAILURE() << "the tab " << proposal->Value << " (" << proposal->Rank
                        << ") does not show " << item.entryId << ", counted for " << counted->Value
                        << "; its filter: " << filter->second.first;
          ++failures;
        }
      }
    }
    // checked counts every (item, value) pair looked at, failing ones included.
    return checked;
  }
};

TEST_F(ProposalFilterTest, EveryTabShowsTheItemsItWasCountedFrom) {
  const fs::path files = folder_.Path() / "import";
  fs::create_directories(files);
  WriteFile(files / "mail.mbox", kMbox);
  WriteFile(files / "cards.vcf", kCards);
  WriteFile(files / "events.ics", kCalendar);
  UseSampleStoreWith(
      {{ImportFormat::Mbox, (files / "mail.mbox").string(), "Imported Mail"},
       {ImportFormat::VCard, (files / "cards.vcf").string(), "Imported Contacts"},
       {ImportFormat::ICalendar, (files / "events.ics").string(), "Imported Dates"}});
  int checked = 0;
  // Every non-empty folder is checked: the sample store's own and the three imports.
  for (const std::string& path : FolderPaths()) checked += CheckFolder(path);
  // The sample store and the imports give the property something to hold for.
  EXPECT_GT(checked, 500);
}

// Real mail, contacts and calendars nobody here wrote; skipped where they are absent.
TEST_F(ProposalFilterTest, EveryTabShowsTheItemsItWasCountedFromInTheReferenceCorpora) {
  // The corpora path is fixed at build time; without that directory the test is skipped, not
  // failed.
  const fs::path data = KOVELIN_REFERENCE_DATA;
  if (!fs::is_directory(data)) GTEST_SKIP() << "no reference data at " << data;
  UseSampleStoreWith(
      {{ImportFormat::Maildir, (data / "notmuch/test/corpora/lkml").string(), "LKML"},
       {ImportFormat::Maildir, (data / "notmuch/test/corpora/default").string(), "Notmuch"},
       {ImportFormat::VCard,
        (data /
         "api-daemon/services/contacts/client/test/contacts_vcf_extracted_from_contact_data_js.vcf")
            .string(),
        "Fake Names"},
       {ImportFormat::ICalendar,
        (data / "python-recurring-ical-events/recurring_ical_events/test/calendars/"
                "machbar_16_feb_2019.ics")
            .string(),
        "Machbar"}});
  int checked = 0;
  // Only the four imported folders are checked here, not the rest of the sample store.
  for (const char* folder : {"LKML", "Notmuch", "Fake Names", "Machbar"}) {
    checked += CheckFolder("\\\\Personal Folders\\" + std::string(folder));
  }
  EXPECT_GT(checked, 2000);
}

}  // namespace
}  // namespace kov
