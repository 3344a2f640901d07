// Reading a configuration file of either form by name.
#include "storage/config_files.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "storage/image_file.h"
#include "text/config_json.h"
#include "text/json_reading.h"

namespace qt77 {

namespace {
using Code = FileError::Code;

// What R would note about a file that is not exactly 512 bytes long.
std::string SizeNote(const std::string& name, const ImageFileRead& found) {
  if (found.length_if_long < 0) return name + ": over 512 bytes, first 512 used";
  if (found.TooLong())
    return name + ": " + std::to_string(found.length_if_long) + " bytes, first 512 used";
  if (found.Short())
    return name + ": " + std::to_string(found.bytes_read) + " bytes, the rest taken as zeros";
  return {};
}

ConfigFile Refused(Code code, const std::string& name, std::string reason) {
  ConfigFile result;
  result.error = FileError{code, name, std::move(reason)};
  return result;
}

// An image file's bytes, read as R reads them.
ConfigFile FromImageRead(const std::string& name, const ImageFileRead& found) {
  if (!found.read) return Refused(Code::CannotRead, name, "a read error");
  ConfigFile result;
  result.config = ReadConfig(found.image);
  if (!result.config)
    return Refused(Code::NotAConfiguration, name,
                   "not a configuration image (its rows and columns describe no matrix)");
  result.image = found.image;
  result.note = SizeNote(name, found);
  return result;
}

ConfigFile FromJsonText(const std::string& name, const std::string& text) {
  ImportResult imported = ImportJson(text);
  if (!imported.config) return Refused(Code::NotAConfiguration, name, imported.error.Message());
  ConfigFile result;
  // The configuration as the device or a file gets it: the macros numbered
  // as the image numbers them, those that do not fit left out.
  result.image = BuildImage(*imported.config);
  result.config = ReadConfig(result.image);
  for (const TextError& warning : imported.warnings)
    result.warnings.push_back(name + ": " + warning.Message());
  return result;
}

ConfigFile FromImage(FileStore& files, const std::string& name) {
  OpenedFile in = files.OpenRead(name);
  if (!in) return Refused(Code::CannotRead, name, in.error().reason);
  return FromImageRead(name, ReadImageFile(**in));
}

ConfigFile FromJson(FileStore& files, const std::string& name) {
  OpenedFile in = files.OpenRead(name);
  if (!in) return Refused(Code::CannotRead, name, in.error().reason);
  const FileResult<std::string> text = ReadAll(**in, kMaxJsonBytes + 1);
  if (!text) return Refused(Code::CannotRead, name, "a read error");
  return FromJsonText(name, *text);
}

// Bytes already read, handed out again as a file.
class BytesInput : public InputFile {
 public:
  explicit BytesInput(const std::string& bytes) : bytes_(bytes) {}
  FileResult<std::optional<uint8_t>> ReadByte() override {
    if (next_ == bytes_.size()) return std::optional<uint8_t>();
    return std::optional<uint8_t>(static_cast<uint8_t>(bytes_[next_++]));
  }

 private:
  const std::string& bytes_;
  size_t next_ = 0;
};

// The readable form begins with "{" after any blanks. An image may begin
// so too (key number 123): one of exactly 512 bytes that is no JSON text
// is taken as the image it is.
bool HoldsJson(const std::string& bytes) {
  const size_t first = bytes.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || bytes[first] != '{') return false;
  return bytes.size() != kImageSize || nlohmann::json::accept(bytes);
}

// Standard input holds either form, told apart by what it holds.
ConfigFile FromStandardInput(FileStore& files) {
  const std::string name(kStandardInputName);
  OpenedFile in = files.OpenStandardInput();
  if (!in) return Refused(Code::CannotRead, name, in.error().reason);
  const size_t limit = std::max<size_t>(kMaxJsonBytes, kLengthCountLimit) + 1;
  const FileResult<std::string> bytes = ReadAll(**in, limit);
  if (!bytes) return Refused(Code::CannotRead, name, "a read error");
  // Nothing at all is a redirection left out, not an image of zeros.
  if (bytes->empty()) return Refused(Code::NotAConfiguration, name, "empty");
  if (HoldsJson(*bytes)) return FromJsonText(name, *bytes);
  BytesInput image(*bytes);
  return FromImageRead(name, ReadImageFile(image));
}
}  // namespace

bool NamesStandardInput(const std::string& name) { return name == "-"; }

ConfigFile ReadConfigByName(FileStore& files, const std::string& name) {
  if (NamesStandardInput(name)) return FromStandardInput(files);
  return IsJsonName(name) ? FromJson(files, name) : FromImage(files, name);
}

}  // namespace qt77
