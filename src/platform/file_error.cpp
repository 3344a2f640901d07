// The one wording of each kind of file error.
#include "platform/file_error.h"

namespace qt77 {

std::string FileError::Message() const {
  const std::string why = reason.empty() ? "" : ": " + reason;
  switch (code) {
    case Code::CannotRead:
      return "cannot read " + name + why;
    case Code::CannotWrite:
      return "cannot write " + name + why;
    case Code::NotAConfiguration:
    case Code::NotKept:
      break;
  }
  return name.empty() ? reason : name + why;
}

}  // namespace qt77
