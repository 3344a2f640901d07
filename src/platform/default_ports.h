// The device files of COM1 and COM2 when the command line names none.
#pragma once

namespace qt77 {

inline constexpr char kDefaultCom1Device[] = "/dev/ttyS0";
inline constexpr char kDefaultCom2Device[] = "/dev/ttyS1";

}  // namespace qt77
