#include "support/session_fixture.h"

#include "tui/menu_loop.h"

namespace qt77::test {

namespace {
class MemoryInput : public InputFile {
 public:
  MemoryInput(std::string data, int error_at) : data_(std::move(data)), error_at_(error_at) {}
  int ReadByte() override {
    if (error_at_ >= 0 && pos_ == static_cast<size_t>(error_at_)) return kError;
    return pos_ < data_.size() ? static_cast<uint8_t>(data_[pos_++]) : kEnd;
  }

 private:
  std::string data_;
  int error_at_;
  size_t pos_ = 0;
};

class MemoryOutput : public OutputFile {
 public:
  MemoryOutput(MemoryFileStore& store, std::string name) : store_(store), name_(std::move(name)) {}
  bool WriteByte(uint8_t byte) override {
    if (store_.write_limit >= 0 && data_.size() >= static_cast<size_t>(store_.write_limit)) {
      failure_ = "No space left on device";
      return false;
    }
    data_.push_back(static_cast<char>(byte));
    return true;
  }
  std::string Failure() const override { return failure_; }
  bool Close() override {
    if (store_.close_fails) {
      failure_ = "Input/output error";
      return false;
    }
    store_.files[name_] = data_;
    return true;
  }

 private:
  MemoryFileStore& store_;
  std::string name_;
  std::string data_;
  std::string failure_;
};
}  // namespace

std::unique_ptr<InputFile> MemoryFileStore::OpenRead(const std::string& name) {
  auto it = files.find(name);
  if (it == files.end() || unreadable.count(name) != 0) return nullptr;
  return std::make_unique<MemoryInput>(it->second, read_error_at);
}

std::unique_ptr<OutputFile> MemoryFileStore::OpenWrite(const std::string& name) {
  write_failure = name.empty() ? "No such file or directory" : "Is a directory";
  if (name.empty() || folders.count(name) != 0) return nullptr;
  write_failure.clear();
  return std::make_unique<MemoryOutput>(*this, name);
}

bool MemoryFileStore::Exists(const std::string& name) { return files.count(name) != 0; }

SessionFixture::SessionFixture() : SessionFixture(no_serial) {}

SessionFixture::SessionFixture(SerialPort& serial)
    : session(Platform{terminal, clock, serial, files}) {
  StartUp(session);
}

void SessionFixture::RunMenu() {
  try {
    RunMainMenu(session);
  } catch (const ScriptEnded&) {
  }
}

}  // namespace qt77::test
