#include "support/memory_files.h"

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
// A log whose bytes reach the store as they are written.
class MemoryLog : public OutputFile {
 public:
  explicit MemoryLog(std::string& data) : data_(data) {}
  bool WriteByte(uint8_t byte) override {
    data_.push_back(static_cast<char>(byte));
    return true;
  }
  bool Close() override { return true; }

 private:
  std::string& data_;
};
}  // namespace

OpenedFile MemoryFileStore::OpenStandardInput() {
  if (!standard_input) return {nullptr, "Bad file descriptor"};
  std::string data = std::move(*standard_input);
  standard_input = "";  // read to its end
  return {std::make_unique<MemoryInput>(std::move(data), -1), ""};
}

CreatedFile MemoryFileStore::OpenLog(const std::string& name) {
  if (folders.count(name) != 0 || unwritable_logs.count(name) != 0)
    return {nullptr, "Permission denied"};
  std::string& data = files[name];
  data.clear();
  return {std::make_unique<MemoryLog>(data), ""};
}

OpenedFile MemoryFileStore::OpenRead(const std::string& name) {
  if (folders.count(name) != 0) return {nullptr, "a folder, not a file"};
  auto it = files.find(name);
  if (it == files.end()) return {nullptr, "no such file or directory"};
  if (unreadable.count(name) != 0) return {nullptr, "permission denied"};
  return {std::make_unique<MemoryInput>(it->second, read_error_at), ""};
}

CreatedFile MemoryFileStore::OpenWrite(const std::string& name) {
  if (name.empty()) return {nullptr, "No such file or directory"};
  if (folders.count(name) != 0) return {nullptr, "Is a directory"};
  return {std::make_unique<MemoryOutput>(*this, name), ""};
}

bool MemoryFileStore::Exists(const std::string& name) { return files.count(name) != 0; }

std::string MemoryFileStore::MakePrivateFolders(const std::string& path) {
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string level = path.substr(0, end);
    if (files.count(level) != 0) return level + ": Not a directory";
    folders.insert(level);
    if (end == std::string::npos) return "";
  }
}

std::vector<std::string> MemoryFileStore::FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  const std::string prefix = folder + "/";
  for (const auto& [name, bytes] : files) {
    if (name.rfind(prefix, 0) == 0 && name.find('/', prefix.size()) == std::string::npos)
      names.push_back(name.substr(prefix.size()));
  }
  return names;
}

std::string MemoryFileStore::Remove(const std::string& name) {
  if (undeletable.count(name) != 0) return name + ": Permission denied";
  files.erase(name);
  return "";
}

}  // namespace qt77::test
