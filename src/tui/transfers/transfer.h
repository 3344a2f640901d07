// Upload of the device's configuration image (menu key U) and download of
// the working image to the device (menu key D). Both end at MenuKeyWait with
// the reason of a failure as their notice; a download that succeeded marks
// the configuration kept.
#pragma once

#include "tui/session.h"

namespace qt77 {

CommandEnd UploadConfig(Session& s);
CommandEnd DownloadConfig(Session& s);

}  // namespace qt77
