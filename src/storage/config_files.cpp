// Reading a configuration file of either form by name.
#include "storage/config_files.h"

#include <memory>

#include "storage/image_file.h"
#include "text/config_json.h"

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

ConfigFile FromImage(FileStore& files, const std::string& name) {
  const OpenedFile in = files.OpenRead(name);
  if (in.file == nullptr) return Refused(Code::CannotRead, name, in.failure);
  const ImageFileRead found = ReadImageFile(*in.file);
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

ConfigFile FromJson(FileStore& files, const std::string& name) {
  const OpenedFile in = files.OpenRead(name);
  if (in.file == nullptr) return Refused(Code::CannotRead, name, in.failure);
  const std::optional<std::string> text = ReadAll(*in.file, kMaxJsonBytes + 1);
  if (!text) return Refused(Code::CannotRead, name, "a read error");
  ImportResult imported = ImportJson(*text);
  if (!imported.config) return Refused(Code::NotAConfiguration, name, imported.error.Message());
  ConfigFile result;
  // The configuration as the device or a file gets it: the macros numbered
  // as the image numbers them, those that do not fit left out.
  result.image = BuildImage(*imported.config);
  result.config = ReadConfig(result.image);
  return result;
}
}  // namespace

ConfigFile ReadConfigByName(FileStore& files, const std::string& name) {
  return IsJsonName(name) ? FromJson(files, name) : FromImage(files, name);
}

}  // namespace qt77
