// Why a file could not be taken or written: which file, and why in words,
// with a code that says which kind of fault it is.
#pragma once

#include <string>

namespace qt77 {

struct FileError {
  enum class Code {
    CannotRead,         // did not open, or a read failed part-way
    CannotWrite,        // could not be created or written; the old file is kept
    NotAConfiguration,  // read, but its content is no configuration
    NotKept,            // an image the program keeps of its own accord
  };
  Code code = Code::CannotRead;
  std::string name;
  std::string reason;  // "no such file or directory"; may be empty for CannotWrite

  // The line a person reads: "cannot read panel.cfg: no such file or
  // directory", "cannot write out.cfg", "panel.json: layout.rows[2]: ...".
  std::string Message() const;
};

}  // namespace qt77
