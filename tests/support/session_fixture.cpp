#include "support/session_fixture.h"

#include "app/menu_loop.h"

namespace qt77::test {

namespace {
class MemoryInput : public InputFile {
 public:
  explicit MemoryInput(std::string data) : data_(std::move(data)) {}
  int ReadByte() override {
    return pos_ < data_.size() ? static_cast<uint8_t>(data_[pos_++]) : kEnd;
  }

 private:
  std::string data_;
  size_t pos_ = 0;
};

class MemoryOutput : public OutputFile {
 public:
  MemoryOutput(std::map<std::string, std::string>& files, std::string name)
      : files_(files), name_(std::move(name)) {}
  bool WriteByte(uint8_t byte) override {
    data_.push_back(static_cast<char>(byte));
    return true;
  }
  bool Close() override {
    files_[name_] = data_;
    return true;
  }

 private:
  std::map<std::string, std::string>& files_;
  std::string name_;
  std::string data_;
};
}  // namespace

std::unique_ptr<InputFile> MemoryFileStore::OpenRead(const std::string& name) {
  auto it = files.find(name);
  if (it == files.end()) return nullptr;
  return std::make_unique<MemoryInput>(it->second);
}

std::unique_ptr<OutputFile> MemoryFileStore::OpenWrite(const std::string& name) {
  if (name.empty()) return nullptr;
  return std::make_unique<MemoryOutput>(files, name);
}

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
