// Reading a configuration file of either form by name.
#include "storage/config_files.h"

#include <memory>

#include "platform/posix/posix_files.h"
#include "storage/image_file.h"
#include "text/config_json.h"

namespace qt77 {

namespace {
// What R would note about a file that is not exactly 512 bytes long.
std::string SizeNote(const std::string& name, const ImageFileRead& found) {
  if (found.length_if_long < 0) return name + ": over 512 bytes, first 512 used";
  if (found.TooLong())
    return name + ": " + std::to_string(found.length_if_long) + " bytes, first 512 used";
  if (found.Short())
    return name + ": " + std::to_string(found.bytes_read) + " bytes, the rest taken as zeros";
  return {};
}

std::string CannotRead(const std::string& name, const std::unique_ptr<InputFile>& file,
                       const PosixFileStore& files) {
  return "cannot read " + name + ": " + (file == nullptr ? files.ReadFailure() : "a read error");
}

ConfigFile FromImage(const std::string& name) {
  PosixFileStore files(FileNames::Locale);
  const std::unique_ptr<InputFile> in = files.OpenRead(name);
  const ImageFileRead found = in != nullptr ? ReadImageFile(*in) : ImageFileRead{.read = false};
  ConfigFile result;
  if (!found.read) {
    result.error = CannotRead(name, in, files);
    return result;
  }
  result.config = ReadConfig(found.image);
  if (!result.config) {
    result.error = name + ": not a configuration image (its rows and columns describe no matrix)";
    return result;
  }
  result.image = found.image;
  result.note = SizeNote(name, found);
  return result;
}

ConfigFile FromJson(const std::string& name) {
  PosixFileStore files(FileNames::Locale);
  const std::unique_ptr<InputFile> in = files.OpenRead(name);
  const std::optional<std::string> text =
      in != nullptr ? ReadAll(*in, kMaxJsonBytes + 1) : std::nullopt;
  ConfigFile result;
  if (!text) {
    result.error = CannotRead(name, in, files);
    return result;
  }
  ImportResult imported = ImportJson(*text);
  if (!imported.config) {
    result.error = name + ": " + imported.error.Message();
    return result;
  }
  // The configuration as the device or a file gets it: the macros numbered
  // as the image numbers them, those that do not fit left out.
  result.image = BuildImage(*imported.config);
  result.config = ReadConfig(result.image);
  return result;
}
}  // namespace

ConfigFile ReadConfigByName(const std::string& name) {
  return IsJsonName(name) ? FromJson(name) : FromImage(name);
}

}  // namespace qt77
