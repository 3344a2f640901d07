// The wait for ports and the bench's loop over the boards plugged in.
#include "cli/hot_plug.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace qt77 {

bool WaitUntilReady(const std::function<bool()>& ready, const std::vector<std::string>& names,
                    double seconds, PortPresence& presence, Clock& clock, const StopRequest& stop) {
  const int64_t deadline = clock.NowMs() + static_cast<int64_t>(seconds * 1000);
  while (!ready()) {
    const int64_t left = deadline - clock.NowMs();
    if (left <= 0 || (stop && stop())) return false;
    presence.AwaitChange(names, static_cast<int>(std::min<int64_t>(left, kPresencePollMs)));
  }
  return true;
}

namespace {
// The boards the bench knows, by identity: under way, or done and still
// plugged in.
class BoardBook {
 public:
  explicit BoardBook(const BoardJob& job) : job_(job) {}
  ~BoardBook() { JoinAll(); }

  // Forgets the finished boards that are no longer plugged in.
  void ForgetUnplugged(const std::vector<std::string>& identities) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = finished_.begin(); it != finished_.end();) {
      const bool plugged = std::find(identities.begin(), identities.end(), *it) != identities.end();
      it = plugged ? std::next(it) : finished_.erase(it);
    }
  }
  bool Known(const std::string& identity) {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_.count(identity) != 0 || finished_.count(identity) != 0;
  }
  void Start(const std::string& identity, const std::string& path) {
    ReapFinished();
    threads_.emplace(identity, std::thread([this, identity, path] {
                       const bool ok = Served(path);
                       std::lock_guard<std::mutex> lock(mutex_);
                       ++(ok ? counts_.done : counts_.failed);
                       ended_.push_back(identity);
                     }));
  }
  // Joins the threads whose boards are done; they stay known until unplugged.
  void ReapFinished() {
    std::vector<std::string> ended;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ended.swap(ended_);
      finished_.insert(ended.begin(), ended.end());
    }
    for (const std::string& identity : ended) {
      threads_.at(identity).join();
      threads_.erase(identity);
    }
  }
  // The board's job; an error out of it fails that board alone.
  bool Served(const std::string& path) {
    try {
      return job_(path);
    } catch (...) {
      return false;
    }
  }
  BenchCounts JoinAll() {
    for (auto& [identity, thread] : threads_) thread.join();
    threads_.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    return counts_;
  }

 private:
  const BoardJob& job_;
  std::map<std::string, std::thread> threads_;  // only the bench's own thread changes it
  std::mutex mutex_;                            // guards what follows
  std::set<std::string> finished_;
  std::vector<std::string> ended_;
  BenchCounts counts_;
};
}  // namespace

BenchCounts RunBench(const std::vector<std::string>& names, PortPresence& presence,
                     const BoardJob& job, const StopRequest& stop) {
  BoardBook book(job);
  while (!(stop && stop())) {
    book.ReapFinished();
    const std::vector<std::string> present = presence.Present(names);
    std::vector<std::string> identities;
    for (const std::string& path : present) identities.push_back(presence.Identity(path));
    book.ForgetUnplugged(identities);
    for (size_t i = 0; i < present.size(); ++i) {
      if (!book.Known(identities[i]) && presence.Openable(present[i]))
        book.Start(identities[i], present[i]);
    }
    presence.AwaitChange(names, kPresencePollMs);
  }
  return book.JoinAll();
}

}  // namespace qt77
