// The notice line of the main screen (row 25 from column 41, at most 39
// characters): the device file of the selected port, or, after a transfer or
// file command failed, why it failed in plain words, until the next command.
// The texts are pure functions of the failure; the menu loop keeps the text
// a command left and draws the line.
#pragma once

#include <string>

#include "device/failure.h"
#include "storage/kept_image.h"
#include "tui/session.h"

namespace qt77 {

inline constexpr int kNoticeRow = 25;
inline constexpr int kNoticeColumn = 41;
inline constexpr int kNoticeWidth = 39;

// `subject` followed by `rest`, the subject shortened from the left with
// "..." so that the whole fits `width` cells (the notice line's).
std::string FitNotice(const std::string& subject, const std::string& rest,
                      size_t width = kNoticeWidth);

// A name or text from outside (a file name, a device, a process, the system)
// in the screen's code page, its control characters, C1 ones too, escaped as
// the command line shows them; a byte that is no character is a "?".
std::string ShownText(const std::string& text);

// "COM1 /dev/ttyUSB0"; a long device name loses its start, the port's name
// stays.
std::string PortNotice(int port_number, const std::string& device);

// Why a step with the device failed. `device` is the selected port's file;
// `device_group` the group that owns it, named after a refused open.
std::string DeviceNotice(const DeviceFailure& failure, const std::string& device,
                         const std::string& device_group = "");

// DeviceNotice for the selected port's file, the group owning it named
// after a refused open.
std::string FailureNotice(const DeviceFailure& failure, const std::string& device);

// Why a row and column count describe no layout; empty when they do.
std::string LayoutProblem(int rows, int columns);

// What went wrong in a file command, `name` being the file's name.
enum class FileStep { CannotOpen, ReadFailed, WriteFailed };
// `reason`, when known, is the system's word for why ("No space left on
// device").
std::string FileNotice(FileStep step, const std::string& name, const std::string& reason = "");
// Q could not keep the unsaved work (`error` says why): the reason, and that
// Q again quits.
std::string UnsavedNotice(const FileError& error);
// Two notices on the one line, "first; second": the second whole, the
// first shortened from the left to fit; either alone when the other is empty.
std::string JoinedNotice(const std::string& first, const std::string& second);
// R or U kept the work it replaced (its file named), or could not; after the
// command's own `notice` when it left one, the file then named by its time
// where the whole name does not fit beside it.
std::string KeptWorkNotice(const KeptImage& kept, const std::string& notice = "");
// The file name W or R used when the name field lost something of what was
// typed (`cut` to the field's `width`, blanks dropped), and why. After the
// command's own `notice` (which names the file it used) only why is added.
// Nothing lost: `notice` as it is.
std::string TypedNameNotice(const std::string& name, int width, bool cut, bool blanks_dropped,
                            const std::string& notice = "");
// A file longer than an image; `length` -1 when it was not counted to its end.
std::string TooLongNotice(const std::string& name, long long length);
// A file whose row and column counts describe no layout.
std::string RejectedNotice(const std::string& name, int rows, int columns);

// The notice line now: `notice`, or the selected port's line when it is
// empty. Written in yellow on black and padded to 39 cells; the current
// colour and cursor are kept.
void ShowNoticeLine(Session& s, const std::string& notice);

}  // namespace qt77
