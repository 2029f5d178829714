// The folder settings file reader: any bytes are refused with one of its two texts or read into
// content that, exported again from the folder it was read into, reads back as the same bars and
// switches. Each file is tried on a folder of every item type and on both a plain folder and the
// Sent Items folder, whose filters trade sender and recipient fields.
#include "FuzzCheck.h"
#include "base/Text.h"
#include "options/SettingsFile.h"

using kov::CTab;
using kov::Ctab4;
using kov::ReadSettingsFile;
using kov::SettingsFileContent;
using kov::SettingsFileTarget;

namespace {

constexpr const char* kSent = "Sent Items";

std::string Bytes(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += kov::ToAnsi(line) + "\r\n";
  return out;
}

Ctab4::Bars BarsOf(const SettingsFileContent& content) {
  Ctab4::Bars bars{};
  for (size_t i = 0; i < 4; ++i) {
    if (!content.bars[i]) continue;
    auto bar = std::make_shared<CTab>();
    bar->SetEnable(content.bars[i]->Enable);
    bar->Index = content.bars[i]->Index;
    for (const auto& tab : content.bars[i]->tabs) bar->AddNewTab(tab);
    bars[i] = bar;
  }
  return bars;
}

void TryTarget(const std::string& bytes, const SettingsFileTarget& target) {
  const auto read = ReadSettingsFile(bytes, target);
  if (const auto* refusal = std::get_if<std::string>(&read)) {
    kov::fuzz::Check(*refusal == kov::kSettingsReadError || *refusal == kov::kSettingsTypeError,
                     "a refused file gives one of the two texts", *refusal);
    return;
  }
  const auto& content = std::get<SettingsFileContent>(read);
  kov::fuzz::Check(!bytes.empty() && bytes[0] - '0' == target.itemType,
                   "only a file of the folder's type is read");
  for (size_t i = 0; i < 4; ++i) {
    kov::fuzz::Check(content.bars[i].has_value() == (content.settings.TabEnabled[i] == 1),
                     "a bar is read exactly where its switch is on");
  }
  const kov::SettingsFileLines file =
      kov::WriteSettingsFile(target.itemType, target.folderName, content.settings, BarsOf(content));
  kov::fuzz::Check(file.error.empty(), "what was read can be exported", file.error);
  const std::string written = Bytes(file.lines);
  const auto again = ReadSettingsFile(written, target);
  const auto* back = std::get_if<SettingsFileContent>(&again);
  kov::fuzz::Check(back != nullptr, "an exported file is importable", written);
  kov::fuzz::Check(back->settings == content.settings, "the switches read back", written);
  kov::fuzz::Check(back->folderName == target.folderName, "the folder name reads back", written);
  kov::fuzz::Check(back->bars == content.bars, "the bars read back", written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = kov::fuzz::Text(data, size);
  for (int32_t itemType = 0; itemType <= 5; ++itemType) {
    TryTarget(bytes, {itemType, "Inbox", kSent});
    TryTarget(bytes, {itemType, kSent, kSent});
  }
  return 0;
}
