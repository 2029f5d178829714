// Mail in: one RFC 5322 message, an mbox file or a Maildir's info flags into the stand-in's mail
// items, through GMime. Texts come out as UTF-8 whatever the charset the message declared.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outlook/import/ImportedItems.h"

namespace kov::outlook::import {

// The item one message makes, or the reason it cannot be read (`error` set, item unusable).
struct ParsedMessage {
  ItemData item;
  std::string error;
};

// Parses one message. Status and X-Status headers (as mbox writers leave them) set UnRead and
// FlagStatus; without them the message is unread and not flagged.
ParsedMessage ParseMailMessage(std::string_view bytes);

// Applies a Maildir file name's info ("…:2,FRS"): S read, F flagged. Returns whether the name
// carries the replied flag R, which the stand-in has no property for.
bool ApplyMaildirInfo(const std::string& fileName, bool inNewFolder, ItemData& item);

// Splits an mbox file into its messages at "From " lines, undoing the ">From " quoting of lines
// inside bodies. Raises ImportFormatError when the bytes do not start with a "From " line.
struct MboxMessage {
  std::string bytes;
  int line = 0;  // where its "From " line stands, from 1
};
std::vector<MboxMessage> SplitMbox(std::string_view bytes);
// "message 3 (line 120)": how a person finds the message `index` (from 0) in the file.
std::string MboxMessageName(size_t index, const MboxMessage& message);

// The whole of an mbox file: every message read or skipped with its number and line.
// `progress`, when given, hears after each message how many are done of how many.
ImportedItems ParseMbox(std::string_view bytes,
                        const std::function<void(size_t done, size_t total)>& progress = {});

}  // namespace kov::outlook::import
