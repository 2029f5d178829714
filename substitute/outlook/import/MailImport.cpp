#include "outlook/import/MailImport.h"

#include <gmime/gmime.h>

#include <memory>
#include <mutex>

#include "base/Text.h"
#include "outlook/import/Charset.h"

namespace kov::outlook::import {
namespace {

// GMime's own objects, released however a parse ends.
struct GObjectRelease {
  void operator()(void* object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectRelease>;

struct DateRelease {
  void operator()(GDateTime* date) const {
    if (date != nullptr) g_date_time_unref(date);
  }
};
using DatePtr = std::unique_ptr<GDateTime, DateRelease>;

void InitGMime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

// GMime decodes what names its charset; a part or header that names none, or an unknown one,
// comes through as raw 8-bit bytes.
std::string Text(const char* text) { return text == nullptr ? "" : ToUtf8(text); }

// A header shown on one line: the white space a folded header kept ("subject\tcontinued") is a
// blank to the reader.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return Trim(text);
}

std::string Header(GMimeObject* object, const char* name) {
  return Trim(Text(g_mime_object_get_header(object, name)));
}

// The UTC text the stand-in keeps times in; empty when the message gave none.
std::string TimeText(GDateTime* date) {
  if (date == nullptr) return "";
  DatePtr utc(g_date_time_to_utc(date));
  if (!utc) return "";
  gchar* text = g_date_time_format(utc.get(), "%Y-%m-%d %H:%M:%S");
  std::string result = Text(text);
  g_free(text);
  return result;
}

// A mailbox as the host names it: its display name, or its address when it has none.
std::string DisplayName(InternetAddress* address) {
  std::string name = OneLine(Text(internet_address_get_name(address)));
  if (name.empty() && INTERNET_ADDRESS_IS_MAILBOX(address)) {
    name = Text(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)));
  }
  return name;
}

// The host's display text of a recipient list: every mailbox's name, joined by "; ". The members
// of a group count as recipients themselves.
void AppendDisplay(InternetAddressList* list, std::string& out) {
  if (list == nullptr) return;
  const int count = internet_address_list_length(list);
  for (int i = 0; i < count; ++i) {
    InternetAddress* address = internet_address_list_get_address(list, i);
    if (INTERNET_ADDRESS_IS_GROUP(address)) {
      AppendDisplay(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address)), out);
      continue;
    }
    const std::string name = DisplayName(address);
    if (name.empty()) continue;
    if (!out.empty()) out += "; ";
    out += name;
  }
}

std::string DisplayText(InternetAddressList* list) {
  std::string out;
  AppendDisplay(list, out);
  return out;
}

// olImportanceLow 0, olImportanceNormal 1, olImportanceHigh 2, from whichever header the
// sender's program wrote.
int32_t ImportanceOf(GMimeObject* message) {
  const std::string importance = LCase(Header(message, "Importance"));
  if (importance == "high") return 2;
  if (importance == "low") return 0;
  const std::string priority = LCase(Header(message, "Priority"));
  if (priority == "urgent") return 2;
  if (priority == "non-urgent") return 0;
  const std::string xPriority = Header(message, "X-Priority");
  if (!xPriority.empty()) {
    if (xPriority[0] == '1' || xPriority[0] == '2') return 2;
    if (xPriority[0] == '4' || xPriority[0] == '5') return 0;
  }
  return 1;
}

// Keywords (and the X-Keywords some clients write instead), joined as the host joins categories.
std::string CategoriesOf(GMimeObject* message) {
  std::string joined;
  for (const char* name : {"Keywords", "X-Keywords"}) {
    const char* raw = g_mime_object_get_header(message, name);
    if (raw == nullptr) continue;
    gchar* decoded = g_mime_utils_header_decode_text(nullptr, raw);
    for (const std::string& word : Split(Text(decoded), ",")) {
      const std::string category = Trim(word);
      if (category.empty()) continue;
      if (!joined.empty()) joined += ", ";
      joined += category;
    }
    g_free(decoded);
  }
  return joined;
}

// When the message arrived: the date of the newest Received header (the first one), or the
// Date header when no relay left one.
std::string ReceivedTimeOf(GMimeMessage* message) {
  const std::string received = Text(g_mime_object_get_header(GMIME_OBJECT(message), "Received"));
  const size_t semicolon = received.rfind(';');
  if (semicolon != std::string::npos) {
    DatePtr date(g_mime_utils_header_decode_date(received.substr(semicolon + 1).c_str()));
    if (date) return TimeText(date.get());
  }
  return TimeText(g_mime_message_get_date(message));
}

struct PartsSeen {
  int32_t attachments = 0;
  std::string body;
  bool haveBody = false;
};

void VisitPart(GMimeObject* /*parent*/, GMimeObject* part, gpointer data) {
  auto& seen = *static_cast<PartsSeen*>(data);
  if (GMIME_IS_MULTIPART(part)) return;
  const std::string disposition = LCase(Text(g_mime_object_get_disposition(part)));
  GMimeContentType* type = g_mime_object_get_content_type(part);
  const bool isText = type != nullptr && g_mime_content_type_is_type(type, "text", "*");
  const bool named = GMIME_IS_PART(part) && g_mime_part_get_filename(GMIME_PART(part)) != nullptr;
  if (disposition == "attachment" || (named && !isText)) {
    ++seen.attachments;
    return;
  }
  if (!seen.haveBody && GMIME_IS_TEXT_PART(part) &&
      g_mime_content_type_is_type(type, "text", "plain")) {
    gchar* text = g_mime_text_part_get_text(GMIME_TEXT_PART(part));
    seen.body = Text(text);
    g_free(text);
    seen.haveBody = true;
  }
}

bool HasAnyMessageHeader(GMimeObject* message) {
  for (const char* name : {"From", "Sender", "To", "Subject", "Date", "Message-ID"}) {
    if (g_mime_object_get_header(message, name) != nullptr) return true;
  }
  return false;
}

}  // namespace

ParsedMessage ParseMailMessage(std::string_view bytes) {
  InitGMime();
  ParsedMessage parsed;
  if (bytes.empty()) {
    parsed.error = "the message is empty";
    return parsed;
  }
  // The memory stream copies the bytes, so the parse owns what it reads.
  GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  GPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
  if (!message) {
    parsed.error = "no message header could be read";
    return parsed;
  }
  GMimeObject* object = GMIME_OBJECT(message.get());
  if (!HasAnyMessageHeader(object)) {
    parsed.error = "no From, To, Subject, Date or Message-ID header";
    return parsed;
  }

  ItemData& item = parsed.item;
  item.Set(Prop::Subject, Variant(OneLine(Text(g_mime_message_get_subject(message.get())))));
  InternetAddressList* from = g_mime_message_get_from(message.get());
  if (from == nullptr || internet_address_list_length(from) == 0) {
    from = g_mime_message_get_sender(message.get());
  }
  if (from != nullptr && internet_address_list_length(from) > 0) {
    InternetAddress* sender = internet_address_list_get_address(from, 0);
    item.Set(Prop::SenderName, Variant(DisplayName(sender)));
    if (INTERNET_ADDRESS_IS_MAILBOX(sender)) {
      item.Set(Prop::SenderEmailAddress,
               Variant(Text(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(sender)))));
    }
  }
  item.Set(Prop::To, Variant(DisplayText(g_mime_message_get_to(message.get()))));
  item.Set(Prop::CC, Variant(DisplayText(g_mime_message_get_cc(message.get()))));
  if (const std::string sent = TimeText(g_mime_message_get_date(message.get())); !sent.empty()) {
    item.Set(Prop::SentOn, Variant(sent));
  }
  if (const std::string received = ReceivedTimeOf(message.get()); !received.empty()) {
    item.Set(Prop::ReceivedTime, Variant(received));
  }
  if (const std::string categories = CategoriesOf(object); !categories.empty()) {
    item.Set(Prop::Categories, Variant(categories));
  }
  item.Set(Prop::Importance, Variant(ImportanceOf(object)));

  PartsSeen seen;
  g_mime_message_foreach(message.get(), VisitPart, &seen);
  item.Set(Prop::Attachments, Variant(seen.attachments));
  if (seen.haveBody) item.Set(Prop::Body, Variant(seen.body));

  // mbox writers keep the reader's marks in these headers: Status "R" read, X-Status "F"
  // flagged.
  const std::string status = Header(object, "Status");
  const std::string xStatus = Header(object, "X-Status");
  item.Set(Prop::UnRead, Variant(status.find('R') == std::string::npos));
  item.Set(Prop::FlagStatus, Variant(int32_t{xStatus.find('F') != std::string::npos ? 2 : 0}));
  return parsed;
}

bool ApplyMaildirInfo(const std::string& fileName, bool inNewFolder, ItemData& item) {
  const size_t info = fileName.rfind(":2,");
  const std::string flags = info == std::string::npos ? "" : fileName.substr(info + 3);
  const auto has = [&](char flag) { return flags.find(flag) != std::string::npos; };
  // A message still in new/ has not been seen by any reader, whatever its name says.
  item.Set(Prop::UnRead, Variant(inNewFolder || !has('S')));
  item.Set(Prop::FlagStatus, Variant(int32_t{has('F') ? 2 : 0}));
  return has('R');
}

namespace {

std::string_view WithoutCr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// "From sender date": the separator line of an mbox file.
bool IsFromLine(std::string_view line) {
  return line.substr(0, 5) == "From " && WithoutCr(line).size() > 5;
}

// mboxrd quoting: a body line ">From " (any number of '>') was written with one more '>'.
bool IsQuotedFrom(std::string_view line) {
  const size_t first = line.find_first_not_of('>');
  return first != 0 && first != std::string_view::npos && line.substr(first, 5) == "From ";
}

}  // namespace

std::vector<MboxMessage> SplitMbox(std::string_view bytes) {
  size_t start = 0;
  // A UTF-8 byte order mark some editors add is not part of the first line.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
  if (!IsFromLine(bytes.substr(start, bytes.find('\n', start) - start))) {
    throw ImportFormatError("not an mbox file: it does not start with a \"From \" line");
  }
  std::vector<MboxMessage> messages;
  bool previousBlank = true;
  int lineNumber = 0;
  for (size_t pos = start; pos < bytes.size();) {
    size_t end = bytes.find('\n', pos);
    const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    const std::string_view line = bytes.substr(pos, next - pos);
    ++lineNumber;
    pos = next;
    // A "From " line starts a message only after a blank line: one inside a paragraph is text a
    // writer failed to quote.
    if (previousBlank && IsFromLine(line)) {
      if (!messages.empty() && !messages.back().bytes.empty()) {
        // The blank line before the separator belongs to the format, not to the message.
        std::string& last = messages.back().bytes;
        if (last.size() >= 2 && last.compare(last.size() - 2, 2, "\r\n") == 0) {
          last.resize(last.size() - 2);
        } else if (!last.empty() && last.back() == '\n') {
          last.pop_back();
        }
      }
      messages.push_back(MboxMessage{"", lineNumber});
      previousBlank = false;
      continue;
    }
    const std::string_view content =
        WithoutCr(line.substr(0, line.size() - (line.ends_with('\n') ? 1 : 0)));
    previousBlank = content.empty();
    if (IsQuotedFrom(line)) {
      messages.back().bytes.append(line.substr(1));
    } else {
      messages.back().bytes.append(line);
    }
  }
  return messages;
}

ImportedItems ParseMbox(std::string_view bytes,
                        const std::function<void(size_t done, size_t total)>& progress) {
  ImportedItems result;
  const std::vector<MboxMessage> messages = SplitMbox(bytes);
  for (size_t i = 0; i < messages.size(); ++i) {
    ParsedMessage parsed = ParseMailMessage(messages[i].bytes);
    if (progress) progress(i + 1, messages.size());
    if (!parsed.error.empty()) {
      result.skipped.push_back({MboxMessageName(i, messages[i]), parsed.error});
      continue;
    }
    result.items.push_back(std::move(parsed.item));
  }
  return result;
}

std::string MboxMessageName(size_t index, const MboxMessage& message) {
  return "message " + std::to_string(index + 1) + " (line " + std::to_string(message.line) + ")";
}

}  // namespace kov::outlook::import
