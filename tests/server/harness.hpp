// What the score server's tests need: the real tresvin-server in a child process on an ephemeral port, raw
// HTTP requests to it, and fresh databases (an SQLite file, or a PostgreSQL database in the cluster that
// with-postgres.sh started).
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tresvin::server::testing {

class ServerProcess {
 public:
  // Starts tresvin-server with these arguments (plus --listen 127.0.0.1:0) and waits until it listens.
  explicit ServerProcess(std::vector<std::string> args);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  // Sends the signal and waits for the process to end; returns its exit status, or 128 + the signal that
  // ended it.
  int stop(int sig);
  // Everything the server wrote on standard error so far.
  std::string log() const;
  // Waits until the log holds the text (or the server has ended).
  void wait_for_log(const std::string& text);

 private:
  pid_t pid_ = -1;
  int port_ = -1;
  int status_ = -1;
  int err_fd_ = -1;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string log_;
  bool closed_ = false;
};

struct Response {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// Sends the bytes as they are on a new connection and returns all that came back until the server closed it.
// Gives up waiting for the server after `timeout_seconds` without a byte.
std::string exchange_raw(int port, const std::string& raw_request, int timeout_seconds = 60);
// The same, with the first response parsed; status 0 when nothing came back.
Response exchange(int port, const std::string& raw_request, int timeout_seconds = 60);
// GET (or another method) of a target, written as it is, with Connection: close.
Response request(int port, const std::string& target, const std::string& method = "GET",
                 const std::string& extra_headers = "", int timeout_seconds = 60);

// Runs a program with a time bound, capturing its standard output; standard error is dropped.
struct RunResult {
  int status = -1;
  std::string out;
};
RunResult run_capture(const std::vector<std::string>& argv, int timeout_seconds);

// A fresh, empty database for one test: "sqlite:PATH" in a temporary folder, or a new PostgreSQL database.
class Database {
 public:
  explicit Database(const std::string& backend);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  // What --database takes: "sqlite:PATH" or a PostgreSQL connection string.
  const std::string& connection() const { return connection_; }

 private:
  std::string connection_;
  std::string folder_;
};

// Runs SQL on a database as an operator would by hand (removing an entry, say).
void execute_sql(const std::string& database, const std::string& sql);
// Runs a query and returns its rows, each value as text (NULL as "").
std::vector<std::vector<std::string>> query_sql(const std::string& database, const std::string& sql);

// Restarts the PostgreSQL server that with-postgres.sh started, as an operator's restart would.
void restart_postgres();

std::string html_unescape(std::string_view text);
// Every byte but letters, digits and - _ . ~ as %XX.
std::string percent_encode(std::string_view text);

}  // namespace tresvin::server::testing
