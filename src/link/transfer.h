// Upload of the device's configuration image and download to it.
#pragma once

#include "shell/session.h"

namespace qt77 {

MenuEntry UploadConfig(Session& s);
MenuEntry DownloadConfig(Session& s);

}  // namespace qt77
