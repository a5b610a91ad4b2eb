// tresvin-server: the score server and web site of Tresvin.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "server/access_log.hpp"
#include "server/http_server.hpp"
#include "server/options.hpp"
#include "server/service.hpp"
#include "server/store.hpp"

namespace {

using namespace tresvin::server;

// One write per line, so that lines from several threads never interleave.
void write_stderr(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void say(const std::string& line) { write_stderr("tresvin-server: " + line + "\n"); }

// The default scores file lives in the user's data folder, which may not exist yet; it holds players'
// addresses, so only its owner may look in.
void make_data_folder(const std::string& database) {
  const std::filesystem::path file(database.substr(std::string_view("sqlite:").size()));
  std::error_code ec;
  if (std::filesystem::create_directories(file.parent_path(), ec)) {
    std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
  }
}

std::string url_host(const std::string& host) {
  return host.find(':') == std::string::npos ? host : "[" + host + "]";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const auto parsed = parse_options(args);
  if (!parsed.options) {
    say(parsed.error + "\nTry 'tresvin-server --help'.");
    return 2;
  }
  const Options& o = *parsed.options;
  if (o.help) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }

  // A client that goes away while we write must not end the server; SIGTERM and SIGINT are taken by a thread
  // of their own, so they are blocked before any other thread starts.
  ::signal(SIGPIPE, SIG_IGN);
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  std::string database = o.database;
  if (database.empty()) {
    database = default_database();
    make_data_folder(database);
  }
  std::unique_ptr<Store> store;
  try {
    store = open_store(database, [](std::string_view warning) {
      write_stderr(utc_text(std::chrono::system_clock::now()) + " warning: " + std::string(warning) + "\n");
    });
  } catch (const std::exception& e) {
    say(e.what());
    return 1;
  }

  const int threads = o.threads;
  ConnectionLimits limits;
  limits.workers = threads;
  HttpServer server(limits);
  ServiceSettings settings;
  settings.contact = o.contact;
  settings.rate_limit = o.rate_limit;
  settings.trusted_proxies = o.trusted_proxies;
  settings.verified_only = o.verified_only;
  Service service(*store, settings, write_stderr);
  service.install(server);

  const int port = server.bind(o.host, o.port);
  if (port < 0) {
    say("cannot listen on " + url_host(o.host) + ":" + std::to_string(o.port) + ": " + std::strerror(errno));
    return 1;
  }
  say("listening on http://" + url_host(o.host) + ":" + std::to_string(port) + "/ with " + store->describe() +
      ", " + std::to_string(threads) + " threads, " +
      (o.rate_limit > 0 ? std::to_string(o.rate_limit) + " submissions a minute per client"
                        : std::string("no submission limit")) +
      (o.verified_only ? ", verified results only" : ""));

  std::thread stopper([&] {
    int sig = 0;
    sigwait(&stop_signals, &sig);
    server.shutdown();
  });
  const bool ok = server.serve();
  server.shutdown();
  pthread_kill(stopper.native_handle(), SIGTERM);  // wakes it when the server ended by itself
  stopper.join();
  store.reset();
  say(ok ? "stopped" : "the listening socket failed");
  return ok ? 0 : 1;
}
