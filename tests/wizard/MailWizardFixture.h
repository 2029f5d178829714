// What the mail analyzers' tests share: a session whose mail folders are refilled with items made
// in the test, keyword lists written as the editor writes them, the rows an analysis gave, the
// items each proposed filter selects in the stand-in's own filter engine, and a Cancel pressed
// while an analysis runs.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/Text.h"
#include "outlook/DaslFilter.h"
#include "support/AddinSession.h"
#include "wizard/CWizard.h"

namespace kov::testing {

struct MailSpec {
  std::string name;  // the item's entry id is "EI-" + name
  std::vector<std::pair<outlook::Prop, Variant>> props;
};

// One row as a person sees it in the wizard's list, with the items its filter shows.
struct Row {
  std::string value;
  int32_t rank;
  std::string tooltip;
  std::vector<std::string> selects;

  bool operator==(const Row&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Row& row) {
  out << "{" << row.value << ", " << row.rank << ", \"" << row.tooltip << "\", [";
  for (const auto& name : row.selects) out << name << " ";
  return out << "]}";
}

class MailWizardTest : public AddinSession {
 protected:
  explicit MailWizardTest(const std::string& version = "11.0") : AddinSession(version) {}

  void Fill(const std::string& path, const std::vector<MailSpec>& mails) {
    auto& data = Data(path);
    data.items.clear();
    for (const auto& mail : mails) {
      auto item = std::make_shared<outlook::ItemData>();
      item->entryId = "EI-" + mail.name;
      for (const auto& [prop, value] : mail.props) item->Set(prop, value);
      data.items.push_back(item);
    }
  }

  // Writes a keyword list beside the add-in as the editor does: Windows-1252, CR LF.
  void WriteList(const std::string& fileName, const std::vector<std::string>& lines) {
    std::ofstream out(AddinFolder() + "/" + fileName, std::ios::binary | std::ios::trunc);
    for (const auto& line : lines) out << ToAnsi(line) << "\r\n";
  }

  // The names of the folder's items that the filter selects, compiled and run by the stand-in.
  std::vector<std::string> Selected(const std::string& path, const std::string& filter) {
    const auto compiled = outlook::DaslFilter::Compile(filter);
    std::vector<std::string> names;
    for (const auto& item : Data(path).items) {
      if (compiled.Matches(*item, 0)) names.push_back(item->entryId.substr(3));
    }
    return names;
  }

  std::vector<Row> Rows(CWizard& wizard, const std::string& path) {
    std::vector<Row> rows;
    for (const ResultRow* row : wizard.Results().Rows()) {
      rows.push_back({row->Value, row->Rank, row->ToolTip, Selected(path, row->Filter)});
    }
    return rows;
  }

  std::string FilterOf(CWizard& wizard, const std::string& value) {
    const ResultRow* row = wizard.Results().Find(value);
    return row != nullptr ? row->Filter : "(no row)";
  }

  // Cancel pressed while the window messages after the k-th item run.
  void CancelAfter(CWizard& wizard, int k) {
    loop_.Post([this, &wizard, k] {
      if (k <= 1) {
        wizard.SetAnalizeInterrupt(true);
      } else {
        CancelAfter(wizard, k - 1);
      }
    });
  }
};

}  // namespace kov::testing
