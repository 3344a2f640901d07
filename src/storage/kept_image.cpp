// Writing an image the program keeps into its own folder.
#include "storage/kept_image.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "storage/image_file.h"

namespace qt77 {

namespace {
// The file name for `when`, with "-2", "-3"... when it is taken.
std::string FreeName(FileStore& files, const std::string& folder, const std::string& prefix,
                     std::time_t when) {
  const std::string name = KeptImageName(prefix, when);
  // KeptImageName always ends in the four characters ".cfg"; cutting them lets the number go
  // before the ending, as in "...T14-05-09-2.cfg".
  const std::string stem = folder + "/" + name.substr(0, name.size() - 4);
  std::string path = folder + "/" + name;
  // Starts at 2 because the plain name is the first of its second; OrderOf reads that one back as
  // number 1.
  for (int n = 2; files.Exists(path); ++n) path = stem + "-" + std::to_string(n) + ".cfg";
  return path;
}

// Where a kept image's name places it in time: its local time as written
// ("2026-12-23T14-05-09") and its number among those of the same second (1,
// then 2, 3...). Nullopt for a name that is not "<prefix><time>[-N].cfg".
using KeptOrder = std::pair<std::string, long>;
std::optional<KeptOrder> OrderOf(const std::string& name, const std::string& prefix) {
  constexpr std::string_view kShape = "0000-00-00T00-00-00";
  constexpr std::string_view kSuffix = ".cfg";
  // The length is checked first: the substr calls below rely on it, and the subtraction that finds
  // the number's length would wrap round on a shorter name.
  if (name.size() < prefix.size() + kShape.size() + kSuffix.size() || name.rfind(prefix, 0) != 0 ||
      !name.ends_with(kSuffix))
    return std::nullopt;
  const std::string time = name.substr(prefix.size(), kShape.size());
  for (size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(time[i])) != 0;
    // A '0' in the shape accepts any digit and every other character must match itself. Only the
    // form is checked, so a month of 99 would pass.
    if (kShape[i] == '0' ? !digit : time[i] != kShape[i]) return std::nullopt;
  }
  const size_t rest = prefix.size() + kShape.size();
  std::string number = name.substr(rest, name.size() - rest - kSuffix.size());
  if (number.empty()) return KeptOrder{time, 1};
  // A dash and at most nine digits, so that std::stol cannot overflow even where long has 32 bits.
  if (number[0] != '-' || number.size() < 2 || number.size() > 10) return std::nullopt;
  number.erase(0, 1);
  if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  // Compared as a number, "-10" comes after "-9"; as text it would come before.
  return KeptOrder{time, std::stol(number)};
}

// Removes the files of the prefixes among `names` (of `folder`) beyond the
// newest `kept`, never `keep`; the first error, none when every removal
// went well.
FileOutcome RemoveOldest(FileStore& files, const std::string& folder,
                         const std::vector<std::string>& prefixes, size_t kept,
                         const std::string& keep, const std::vector<std::string>& names) {
  std::vector<std::pair<KeptOrder, std::string>> found;
  for (const std::string& name : names) {
    for (const std::string& prefix : prefixes) {
      if (const std::optional<KeptOrder> order = OrderOf(name, prefix)) {
        found.emplace_back(*order, name);
        // A name that fits several prefixes is counted once.
        break;
      }
    }
  }
  // Newest first: the time has fixed-width fields from year to second, so comparing the text
  // compares the times, and the number decides within one second.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a > b; });
  FileOutcome error;
  // With `kept` 50, 49 others may stay beside the new file.
  size_t left = kept > 0 ? kept - 1 : 0;  // the one just written counts
  for (const auto& [order, name] : found) {
    const std::string path = folder + "/" + name;
    // Skipped without using up `left`, so the count comes out the same whether or not `names`
    // already holds the new file.
    if (path == keep) continue;
    if (left > 0) {
      --left;
      continue;
    }
    FileOutcome failed = files.Remove(path);
    // A failed removal does not stop the others; only the first error is reported.
    if (!error) error = std::move(failed);
  }
  return error;
}
}  // namespace

std::string PortFileStem(const std::string& port) {
  // "/dev/pts/3" loses its first five characters and becomes "pts-3"; a slash left in would be
  // taken for a folder.
  std::string name = port.rfind("/dev/", 0) == 0 ? port.substr(5) : port;
  std::replace(name.begin(), name.end(), '/', '-');
  return name;
}

std::string KeptImageName(const std::string& prefix, std::time_t when) {
  std::tm local{};
  // Fills the caller's own struct, where localtime would share one buffer between threads.
  localtime_r(&when, &local);
  char text[32];
  // OrderOf must be able to parse this form: change it and kShape together, or old backups are no
  // longer recognised.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H-%M-%S", &local);
  return prefix + text + ".cfg";
}

KeptImage KeepImage(FileStore& files, const std::string& folder, const std::string& prefix,
                    const ImageBytes& image, std::time_t when) {
  using Code = FileError::Code;
  // With an empty folder the path would begin with "/" and point at the root folder.
  if (folder.empty())
    return {"", FileError{Code::NotKept, "", "no state folder (HOME is not set)"}};
  if (const FileOutcome error = files.MakePrivateFolders(folder))
    return {"", FileError{Code::NotKept, error->name, error->reason}};
  const std::string path = FreeName(files, folder, prefix, when);
  // The path stays empty on failure, which is how KeepBackupImage knows that nothing was written.
  if (std::optional<FileError> error = SaveImageFile(files, path, image)) return {"", error};
  return {path, std::nullopt};
}

std::string SerialFileStem(const std::string& serial) {
  std::string name = serial;
  for (char& c : name) {
    const bool plain =
        std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '-';
    if (!plain) c = '_';
  }
  return name;
}

std::vector<std::string> BackupListing::StartingWith(const std::string& prefix) {
  // Threads that ask at the same time wait here until the list is complete; after that it is only
  // read, so it needs no lock.
  std::call_once(listed_, [this] {
    sorted_ = files_.FilesIn(folder_);
    std::sort(sorted_.begin(), sorted_.end());
  });
  std::vector<std::string> names;
  // In sorted order the names sharing a prefix stand together, so the walk ends at the first one
  // without it.
  for (auto name = std::lower_bound(sorted_.begin(), sorted_.end(), prefix);
       name != sorted_.end() && name->starts_with(prefix); ++name)
    names.push_back(*name);
  return names;
}

namespace {
// The names in `folder` that may be backups of the prefixes: from the
// listing made once for the command where there is one.
std::vector<std::string> NamesOf(FileStore& files, const std::string& folder,
                                 const std::vector<std::string>& prefixes, BackupListing* listing) {
  // A listing of another folder cannot answer for this one, so the folder itself is read.
  if (listing == nullptr || listing->folder() != folder) return files.FilesIn(folder);
  std::vector<std::string> names;
  for (const std::string& prefix : prefixes) {
    const std::vector<std::string> more = listing->StartingWith(prefix);
    names.insert(names.end(), more.begin(), more.end());
  }
  return names;
}
}  // namespace

KeptImage KeepBackupImage(FileStore& files, const std::string& folder,
                          const std::vector<std::string>& stems, const ImageBytes& image,
                          std::time_t when, int kept, BackupListing* listing) {
  std::vector<std::string> prefixes;
  // The dash closes the stem: "ttyUSB1-" does not match the backups of ttyUSB10.
  for (const std::string& stem : stems) prefixes.push_back(stem + "-");
  // Needs at least one stem. The new backup is written before old ones are removed, so a failed
  // write costs none of them.
  KeptImage result = KeepImage(files, folder, prefixes.front(), image, when);
  if (result.path.empty()) return result;
  // A `kept` of zero or less is raised to 1 before the cast, which would turn a negative number
  // into a huge one.
  const FileOutcome error =
      RemoveOldest(files, folder, prefixes, static_cast<size_t>(std::max(kept, 1)), result.path,
                   NamesOf(files, folder, prefixes, listing));
  // The image is already saved by now, so a failed removal becomes a note and `error` stays unset.
  if (error)
    result.note = "an old backup was not removed: " +
                  FileError{FileError::Code::NotKept, error->name, error->reason}.Message();
  return result;
}

}  // namespace qt77
