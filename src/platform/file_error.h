// Why a file could not be taken or written: which file, and why in words,
// with a code that says which kind of fault it is. The file store gives it
// for what the system refused; the program's own readers and keepers give
// it for what they refuse.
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
  // What the file store found: nothing under the name, something that is
  // not a regular file, or another refusal of the system.
  enum class Cause { System, Missing, NotAFile };
  Code code = Code::CannotRead;
  std::string name;
  std::string reason;  // "no such file or directory"; may be empty for CannotWrite
  Cause cause = Cause::System;

  // The line a person reads: "cannot read panel.cfg: no such file or
  // directory", "cannot write out.cfg", "panel.json: layout.rows[2]: ...".
  std::string Message() const;
};

}  // namespace qt77
