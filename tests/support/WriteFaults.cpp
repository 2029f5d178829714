/*
 * Injects write failures into the registry and into the handling of CDO hidden messages. Each
 * wrapper forwards to an inner object, and before every write it asks the shared WriteFaults
 * whether this write fails. A failing registry write returns a write-fault code and a failing CDO
 * write throws an E_FAIL ComError; either way the inner object is not called. Messages handed out
 * by the collections are wrapped as well, and InstallCdoFaults registers the wrapping factories,
 * so messages reached through a faulty session keep counting their writes.
 */
#include "support/WriteFaults.h"

#include "base/ComError.h"
#include "host/Cdo.h"

namespace kov::testing {

// Every call counts, whether it fails or not. With failAt 3 the third write fails, and refuse can
// fail other writes by their description. failAt 0 never matches, because writes is at least 1
// after the increment.
bool WriteFaults::Fail(const std::string& what) {
  made.push_back(what);
  if (++writes != failAt && !(refuse && refuse(what))) return false;
  failed.push_back(what);
  return true;
}

int32_t FaultyRegistry::CreateKey(os::RegKey parent, const std::string& subKey, uint32_t access,
                                  os::RegKey* result) {
  // Only a key that does not exist yet is written.
  os::RegKey existing = 0;
  // An existing key is opened and closed only to test for it, so reopening one is neither counted
  // nor failed.
  if (inner_.OpenKey(parent, subKey, os::kKeyQueryValue, &existing) == os::kErrorSuccess) {
    inner_.CloseKey(existing);
  } else if (faults_.Fail("create key " + subKey)) {
    return os::kErrorWriteFault;
  }
  return inner_.CreateKey(parent, subKey, access, result);
}

int32_t FaultyRegistry::DeleteSubKey(os::RegKey parent, const std::string& subKey) {
  if (faults_.Fail("delete key " + subKey)) return os::kErrorWriteFault;
  return inner_.DeleteSubKey(parent, subKey);
}

int32_t FaultyRegistry::DeleteValue(os::RegKey key, const std::string& valueName) {
  if (faults_.Fail("delete value " + valueName)) return os::kErrorWriteFault;
  return inner_.DeleteValue(key, valueName);
}

int32_t FaultyRegistry::SetValue(os::RegKey key, const std::string& valueName, uint32_t type,
                                 const uint8_t* data, uint32_t size) {
  if (faults_.Fail("set value " + valueName)) return os::kErrorWriteFault;
  return inner_.SetValue(key, valueName, type, data, size);
}

namespace {

// The message carries E_FAIL, which the tests look for in the library log.
[[noreturn]] void RaiseWriteFault(const std::string& what) {
  throw ComError(static_cast<int32_t>(0x80004005), "Collaboration Data Objects",
                 "[Collaboration Data Objects - [E_FAIL(80004005)]] " + what);
}

class FaultyMessage : public host::CdoMessage {
 public:
  FaultyMessage(host::CdoMessagePtr inner, WriteFaults& faults)
      : inner_(std::move(inner)), faults_(faults) {}
  // Reads pass through unchanged.
  std::string Subject() const override { return inner_->Subject(); }
  void SetSubject(const std::string& subject) override {
    if (faults_.Fail("subject " + subject)) RaiseWriteFault("subject");
    inner_->SetSubject(subject);
  }
  void Delete() override {
    // The description names the message by its subject, which is read from the inner message
    // before the write.
    if (faults_.Fail("delete " + inner_->Subject())) RaiseWriteFault("delete");
    inner_->Delete();
  }
  void Update() override {
    if (faults_.Fail("update " + inner_->Subject())) RaiseWriteFault("update");
    inner_->Update();
  }
  const host::CdoMessagePtr& Inner() const { return inner_; }

 private:
  host::CdoMessagePtr inner_;
  WriteFaults& faults_;
};

// A null message stays null, so a caller that tests for null still sees it.
host::CdoMessagePtr Wrap(host::CdoMessagePtr message, WriteFaults& faults) {
  if (!message) return message;
  return std::make_shared<FaultyMessage>(std::move(message), faults);
}

class FaultyMessages : public host::CdoMessages {
 public:
  FaultyMessages(Ref<host::CdoMessages> inner, WriteFaults& faults)
      : inner_(std::move(inner)), faults_(faults) {}
  host::CdoMessagePtr Add(const std::string& subject) override {
    // The add itself counts as a write. The returned message is wrapped, so its later saves and
    // deletes are counted too.
    if (faults_.Fail("add " + subject)) RaiseWriteFault("add");
    return Wrap(inner_->Add(subject), faults_);
  }
  // Filter changes are not counted as writes.
  void SetFilterSubject(const std::string& subject) override { inner_->SetFilterSubject(subject); }
  void ClearFilter() override { inner_->ClearFilter(); }
  host::CdoMessagePtr GetFirst() override { return Wrap(inner_->GetFirst(), faults_); }
  host::CdoMessagePtr GetNext() override { return Wrap(inner_->GetNext(), faults_); }
  int32_t Count() const override { return inner_->Count(); }
  host::CdoMessagePtr Item(int32_t index) const override {
    return Wrap(inner_->Item(index), faults_);
  }

 private:
  Ref<host::CdoMessages> inner_;
  WriteFaults& faults_;
};

class FaultyFolder : public host::CdoFolder {
 public:
  FaultyFolder(Ref<host::CdoFolder> inner, WriteFaults& faults)
      : inner_(std::move(inner)), faults_(faults) {}
  std::string Name() const override { return inner_->Name(); }
  // Each call makes a new wrapper, and all of them share the same faults.
  Ref<host::CdoMessages> HiddenMessages() const override {
    return std::make_shared<FaultyMessages>(inner_->HiddenMessages(), faults_);
  }

 private:
  Ref<host::CdoFolder> inner_;
  WriteFaults& faults_;
};

class FaultySession : public host::CdoSession {
 public:
  FaultySession(Ref<host::CdoSession> inner, WriteFaults& faults)
      : inner_(std::move(inner)), faults_(faults) {}
  void Logon(const std::string& profileName, const std::string& password, bool showDialog,
             bool newSession, int32_t parentWindow) override {
    // Logon is not a write.
    inner_->Logon(profileName, password, showDialog, newSession, parentWindow);
  }
  Ref<host::CdoFolder> GetFolder(const std::string& entryId, const std::string& storeId) override {
    return std::make_shared<FaultyFolder>(inner_->GetFolder(entryId, storeId), faults_);
  }

 private:
  Ref<host::CdoSession> inner_;
  WriteFaults& faults_;
};

class FaultySafeMailItem : public host::SafeMailItem {
 public:
  FaultySafeMailItem(Ref<host::SafeMailItem> inner, WriteFaults& faults)
      : inner_(std::move(inner)), faults_(faults) {}
  // The inner item receives the unwrapped message, while Item() returns the object the caller
  // passed, wrapper and all.
  void SetItem(const host::ObjectPtr& item) override {
    item_ = item;
    const auto message = dynamic_pointer_cast<FaultyMessage>(item);
    inner_->SetItem(message ? message->Inner() : item);
  }
  host::ObjectPtr Item() const override { return item_; }
  std::string Body() const override { return inner_->Body(); }
  void SetText(const std::string& text) override {
    // Setting the body counts as a write, and the whole text is part of its description.
    if (faults_.Fail("text " + text)) RaiseWriteFault("text");
    inner_->SetText(text);
  }
  Variant Property(const std::string& name) const override { return inner_->Property(name); }

 private:
  Ref<host::SafeMailItem> inner_;
  host::ObjectPtr item_;
  WriteFaults& faults_;
};

}  // namespace

void InstallCdoFaults(host::ClassRegistry& classes, const host::ClassRegistry& inner,
                      WriteFaults& faults) {
  // The factories capture inner and faults by reference, so both must outlive every later
  // CreateObject call on classes.
  classes.Register("Mapi.session", [&inner, &faults]() -> host::ObjectPtr {
    return std::make_shared<FaultySession>(
        dynamic_pointer_cast<host::CdoSession>(inner.CreateObject("Mapi.session")), faults);
  });
  classes.Register("Redemption.SafeMailItem", [&inner, &faults]() -> host::ObjectPtr {
    return std::make_shared<FaultySafeMailItem>(
        dynamic_pointer_cast<host::SafeMailItem>(inner.CreateObject("Redemption.SafeMailItem")),
        faults);
  });
}

}  // namespace kov::testing
