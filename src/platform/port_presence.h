// What waiting for a port and watching for boards need of the machine: which
// device files a list of names gives now (paths, by-id links, glob patterns),
// whether one can be opened, which names are one board, and a pause that ends
// early when the folders of the names change.
#pragma once

#include <string>
#include <vector>

namespace qt77 {

class PortPresence {
 public:
  virtual ~PortPresence() = default;
  // The device files that `names` give now, each once, in the order of the
  // names: a path or link that leads to a character device, every such
  // match of a glob pattern ("/dev/serial/by-id/*FT232R*").
  virtual std::vector<std::string> Present(const std::vector<std::string>& names) = 0;
  // Whether `path` can be opened for reading and writing now.
  virtual bool Openable(const std::string& path) = 0;
  // The board behind `path`: the same for two names of one device.
  virtual std::string Identity(const std::string& path) = 0;
  // Returns once something may have changed in the folders of `names`, or
  // after `most_ms` at the latest.
  virtual void AwaitChange(const std::vector<std::string>& names, int most_ms) = 0;
};

}  // namespace qt77
