// Database connections shared by the worker threads: a thread takes one for a request and gives it back, so
// there are never more connections than threads busy with the database at once.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tresvin::server {

template <class Connection>
class Pool {
 public:
  explicit Pool(std::function<std::unique_ptr<Connection>()> make) : make_(std::move(make)) {}

  class Lease {
   public:
    Lease(Pool& pool, std::unique_ptr<Connection> c) : pool_(pool), c_(std::move(c)) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease& operator=(Lease&& other) noexcept {
      if (c_) pool_.put(std::move(c_));
      c_ = std::move(other.c_);
      return *this;
    }
    ~Lease() {
      if (c_) pool_.put(std::move(c_));
    }
    Connection& operator*() const { return *c_; }
    Connection* operator->() const { return c_.get(); }
    // A broken connection is closed instead of going back to the pool.
    void discard() { c_.reset(); }

   private:
    Pool& pool_;
    std::unique_ptr<Connection> c_;
  };

  // An idle connection, or a new one (make may throw).
  Lease take() {
    {
      std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(c));
      }
    }
    return Lease(*this, make_());
  }

  // A new connection, never an idle one (make may throw).
  Lease take_new() { return Lease(*this, make_()); }

  // Hands in a connection made outside the pool (the one that created the schema, say).
  void put(std::unique_ptr<Connection> c) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(c));
  }

 private:
  std::function<std::unique_ptr<Connection>()> make_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace tresvin::server
