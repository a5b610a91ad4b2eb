#include "harness.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <stdexcept>

extern char** environ;

namespace tresvin::server::testing {

namespace {

std::vector<char*> c_args(std::vector<std::string>& args) {
  std::vector<char*> out;
  for (auto& a : args) out.push_back(a.data());
  out.push_back(nullptr);
  return out;
}

int exit_code(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::string random_hex(int digits) {
  static std::mutex m;
  static std::mt19937_64 gen{std::random_device{}()};
  std::lock_guard lock(m);
  std::string out;
  for (int i = 0; i < digits; ++i) out.push_back("0123456789abcdef"[gen() % 16]);
  return out;
}

}  // namespace

ServerProcess::ServerProcess(std::vector<std::string> args) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> argv{TRESVIN_SERVER_EXE, "--listen", "127.0.0.1:0"};
  argv.insert(argv.end(), args.begin(), args.end());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  auto cargs = c_args(argv);
  const int rc = posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, cargs.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    throw std::runtime_error("cannot start " + argv[0]);
  }
  err_fd_ = fds[0];
  reader_ = std::thread([this] {
    char buf[4096];
    for (;;) {
      const ssize_t n = read(err_fd_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      std::lock_guard lock(mutex_);
      if (n <= 0) {
        closed_ = true;
        changed_.notify_all();
        return;
      }
      log_.append(buf, static_cast<std::size_t>(n));
      changed_.notify_all();
    }
  });
  static const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+)/)");
  std::unique_lock lock(mutex_);
  std::smatch m;
  // A bound against a server that never comes up, not a speed requirement.
  changed_.wait_for(lock, std::chrono::seconds(120), [&] { return closed_ || std::regex_search(log_, m, listening); });
  if (m.empty()) {
    const std::string seen = log_;
    lock.unlock();
    stop(SIGKILL);
    throw std::runtime_error("tresvin-server did not start:\n" + seen);
  }
  port_ = std::stoi(m[1].str());
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) stop(SIGKILL);
}

int ServerProcess::stop(int sig) {
  if (pid_ > 0) {
    kill(pid_, sig);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = exit_code(status);
    pid_ = -1;
  }
  if (reader_.joinable()) reader_.join();
  if (err_fd_ >= 0) close(err_fd_);
  err_fd_ = -1;
  return status_;
}

void ServerProcess::wait_for_log(const std::string& text) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::seconds(60), [&] { return closed_ || log_.find(text) != std::string::npos; });
}

std::string ServerProcess::log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::string exchange_raw(int port, const std::string& raw_request, int timeout_seconds) {
  const int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(sock);
    return {};
  }
  timeval tv{timeout_seconds, 0};
  setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::size_t sent = 0;
  while (sent < raw_request.size()) {
    const ssize_t n = send(sock, raw_request.data() + sent, raw_request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may refuse before it has read everything
    sent += static_cast<std::size_t>(n);
  }
  std::string data;
  char buf[8192];
  for (;;) {
    const ssize_t n = recv(sock, buf, sizeof buf, 0);
    if (n <= 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  close(sock);
  return data;
}

Response exchange(int port, const std::string& raw_request, int timeout_seconds) {
  Response res;
  const std::string data = exchange_raw(port, raw_request, timeout_seconds);
  const auto head_end = data.find("\r\n\r\n");
  if (data.size() < 12 || head_end == std::string::npos) return res;
  res.status = std::atoi(data.substr(9, 3).c_str());
  std::size_t line = data.find("\r\n") + 2;
  while (line < head_end) {
    const auto end = data.find("\r\n", line);
    const std::string h = data.substr(line, end - line);
    const auto colon = h.find(':');
    if (colon != std::string::npos) {
      std::string name = h.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      res.headers[name] = h.substr(h.find_first_not_of(' ', colon + 1));
    }
    line = end + 2;
  }
  res.body = data.substr(head_end + 4);
  if (const auto len = res.headers.find("content-length"); len != res.headers.end()) {
    res.body.resize(std::min<std::size_t>(res.body.size(), std::stoul(len->second)));
  }
  return res;
}

Response request(int port, const std::string& target, const std::string& method, const std::string& extra_headers,
                 int timeout_seconds) {
  return exchange(port, method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra_headers +
                            "Connection: close\r\n\r\n",
                  timeout_seconds);
}

RunResult run_capture(const std::vector<std::string>& argv_in, int timeout_seconds) {
  RunResult result;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return result;
  std::vector<std::string> argv = argv_in;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);  // its own group, to end all its children too
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = -1;
  auto cargs = c_args(argv);
  const int rc = posix_spawnp(&pid, argv[0].c_str(), &actions, &attr, cargs.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  char buf[8192];
  for (;;) {
    using std::chrono::milliseconds;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      kill(-pid, SIGKILL);
      break;
    }
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.out.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  kill(-pid, SIGKILL);  // whatever it left behind
  result.status = exit_code(status);
  return result;
}

namespace {

bool postgres_available() { return std::getenv("TRESVIN_TEST_PG_HOST") != nullptr; }

std::string pg_conninfo(const std::string& dbname) {
  const char* port = std::getenv("TRESVIN_TEST_PG_PORT");
  return std::string("host=") + std::getenv("TRESVIN_TEST_PG_HOST") + " port=" + (port ? port : "5432") +
         " user=postgres dbname=" + dbname;
}

void pg_run(const std::string& conninfo, const std::string& sql) {
  PGconn* conn = PQconnectdb(conninfo.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    const std::string why = PQerrorMessage(conn);
    PQfinish(conn);
    throw std::runtime_error("cannot reach the test PostgreSQL: " + why);
  }
  PGresult* res = PQexec(conn, sql.c_str());
  const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
  const std::string why = PQerrorMessage(conn);
  PQclear(res);
  PQfinish(conn);
  if (!ok) throw std::runtime_error(sql + ": " + why);
}

void pg_admin(const std::string& sql) { pg_run(pg_conninfo("postgres"), sql); }

}  // namespace

void execute_sql(const std::string& database, const std::string& sql) {
  if (!database.starts_with("sqlite:")) return pg_run(database, sql);
  sqlite3* db = nullptr;
  const int open = sqlite3_open(database.substr(7).c_str(), &db);
  const bool ok = open == SQLITE_OK && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  const std::string why = db ? sqlite3_errmsg(db) : "cannot open";
  sqlite3_close(db);
  if (!ok) throw std::runtime_error(sql + ": " + why);
}

std::vector<std::vector<std::string>> query_sql(const std::string& database, const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  if (!database.starts_with("sqlite:")) {
    PGconn* conn = PQconnectdb(database.c_str());
    PGresult* res = PQexec(conn, sql.c_str());
    const bool ok = PQresultStatus(res) == PGRES_TUPLES_OK;
    const std::string why = PQerrorMessage(conn);
    for (int r = 0; ok && r < PQntuples(res); ++r) {
      rows.emplace_back();
      for (int c = 0; c < PQnfields(res); ++c) rows.back().emplace_back(PQgetvalue(res, r, c));
    }
    PQclear(res);
    PQfinish(conn);
    if (!ok) throw std::runtime_error(sql + ": " + why);
    return rows;
  }
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  bool ok = sqlite3_open(database.substr(7).c_str(), &db) == SQLITE_OK &&
            sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
  int rc = SQLITE_DONE;
  while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    rows.emplace_back();
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const auto* text = sqlite3_column_text(st, c);
      rows.back().emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
  }
  ok = ok && rc == SQLITE_DONE;
  const std::string why = db ? sqlite3_errmsg(db) : "cannot open";
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (!ok) throw std::runtime_error(sql + ": " + why);
  return rows;
}

void restart_postgres() {
  if (!postgres_available()) throw std::runtime_error("no PostgreSQL: run under tests/server/with-postgres.sh");
  const char* bin = std::getenv("TRESVIN_TEST_PG_BIN");
  std::vector<std::string> argv;
  if (geteuid() == 0) argv = {"runuser", "-u", "postgres", "--"};
  const std::string dir = std::getenv("TRESVIN_TEST_PG_HOST");
  // The server's output goes to its log file, so that it holds nothing of ours open; it keeps its options.
  const std::vector<std::string> ctl = {std::string(bin ? bin : "/usr/lib/postgresql/15/bin") + "/pg_ctl", "-D",
                                        dir + "/data", "-l", dir + "/server.log", "-m", "fast", "-w", "-t", "60",
                                        "restart"};
  argv.insert(argv.end(), ctl.begin(), ctl.end());
  if (run_capture(argv, 90).status != 0) throw std::runtime_error("pg_ctl restart failed");
}

Database::Database(const std::string& backend) {
  if (backend == "sqlite") {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tresvin-test.XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = tmpl;
    connection_ = "sqlite:" + folder_ + "/scores.sqlite";
  } else {
    if (!postgres_available()) throw std::runtime_error("no PostgreSQL: run under tests/server/with-postgres.sh");
    folder_ = "t_" + random_hex(12);  // the database's name
    pg_admin("CREATE DATABASE " + folder_);
    connection_ = pg_conninfo(folder_);
  }
}

Database::~Database() {
  try {
    if (connection_.starts_with("sqlite:")) {
      std::filesystem::remove_all(folder_);
    } else {
      pg_admin("DROP DATABASE IF EXISTS " + folder_ + " WITH (FORCE)");
    }
  } catch (const std::exception&) {
    // A database left behind goes with the test cluster's folder.
  }
}

std::string html_unescape(std::string_view text) {
  static const std::pair<std::string_view, char> entities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, ch] : entities) {
      if (text.substr(i, entity.size()) == entity) {
        out.push_back(ch);
        i += entity.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out.push_back(text[i++]);
  }
  return out;
}

std::string percent_encode(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (std::isalnum(b) || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
      out.push_back(ch);
    } else {
      out += '%';
      out.push_back(hex[b >> 4]);
      out.push_back(hex[b & 15]);
    }
  }
  return out;
}

}  // namespace tresvin::server::testing
