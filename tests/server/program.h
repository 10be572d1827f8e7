#pragma once

// The real kova-server program started in a data folder of its own, and a fixture that signs
// demo users in over real TLS.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "codec/decode.h"
#include "codec/encode.h"
#include "tls_client.h"

extern char** environ;

namespace kova::testing {

// Starts the program named first in `args` and answers the reading end of a pipe carrying its
// standard output, and its standard error too `with_errors`. A descriptor limit, when given, is
// the program's own and not the test's.
inline int spawn_program(std::vector<std::string> args, bool with_errors, pid_t& pid, rlim_t descriptor_limit = 0) {
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  if (with_errors) posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  rlimit own{};
  getrlimit(RLIMIT_NOFILE, &own);
  if (descriptor_limit > 0) {
    rlimit lowered = own;
    lowered.rlim_cur = descriptor_limit;
    setrlimit(RLIMIT_NOFILE, &lowered);
  }
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  if (descriptor_limit > 0) setrlimit(RLIMIT_NOFILE, &own);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    throw std::runtime_error("spawn");
  }
  return out[0];
}

// One running kova-server with its own data folder; killed when the test ends.
class Program {
 public:
  // A descriptor limit, when given, is the program's own and not the test's.
  explicit Program(const std::filesystem::path& data, bool seed, const std::vector<std::string>& options = {},
                   rlim_t descriptor_limit = 0) {
    std::vector<std::string> args = {KOVA_SERVER_PROGRAM, "--data", data.string(), "--port", "0"};
    if (seed) args.insert(args.end(), {"--seed", "demo"});
    args.insert(args.end(), options.begin(), options.end());
    const int read_end = spawn_program(args, false, pid_, descriptor_limit);
    output_ = fdopen(read_end, "r");
    port_ = read_port();
  }

  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_) fclose(output_);
  }

  uint16_t port() const { return port_; }

  // User and system CPU time the program has used so far.
  double cpu_seconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // Fields 3 to 13 come before utime (14) and stime (15).
    for (int i = 3; i <= 13; ++i) fields >> field;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  // Stops with SIGTERM and gives the exit status.
  int stop() {
    signal(SIGTERM);
    return wait();
  }

  void signal(int number) { kill(pid_, number); }

  // Waits for the program to end and gives its exit status.
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

  void kill_hard() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
  uint16_t port_ = 0;

  uint16_t read_port() {
    static const std::regex listening("listening on https://127\\.0\\.0\\.1:([0-9]+)");
    char line[512];
    while (fgets(line, sizeof line, output_)) {
      std::cmatch match;
      if (std::regex_search(line, match, listening)) return static_cast<uint16_t>(std::stoi(match[1]));
    }
    throw std::runtime_error("the program did not say where it listens");
  }
};

struct CommandResult {
  int status = -1;     // as waitpid gives it
  std::string output;  // standard output and error together
};

// Runs kova-server with these arguments to its end.
inline CommandResult run_command(std::vector<std::string> args) {
  args.insert(args.begin(), KOVA_SERVER_PROGRAM);
  pid_t pid = -1;
  const int read_end = spawn_program(args, true, pid);
  CommandResult result;
  char buffer[4096];
  for (ssize_t got; (got = read(read_end, buffer, sizeof buffer)) > 0;) result.output.append(buffer, static_cast<size_t>(got));
  close(read_end);
  waitpid(pid, &result.status, 0);
  return result;
}

class ProgramTest : public ::testing::Test {
 protected:
  std::filesystem::path data;

  void SetUp() override {
    data = std::filesystem::temp_directory_path() / ("kova-program-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
  }
  void TearDown() override { std::filesystem::remove_all(data); }

  static codec::Value decoded(const HttpReply& reply) { return codec::decode(reply.body); }
  static const codec::Value& at(const codec::Value& record, std::string_view key) {
    return *record.get<codec::Record>()->find(key);
  }

  static std::string last_code(const std::filesystem::path& folder) {
    std::ifstream in(folder / "outbox.jsonl");
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return nlohmann::json::parse(last)["code"].get<std::string>();
  }

  std::string sign_in(TlsClient& client, const std::string& email) { return sign_in(client, email, data); }

  // Signs in to the program whose data folder (and outbox) is `folder`.
  static std::string sign_in(TlsClient& client, const std::string& email, const std::filesystem::path& folder) {
    const auto requested = client.post("/request-login-email", codec::encode(codec::Record().add("email", email)));
    EXPECT_EQ(requested.status, 200);
    const auto token = *at(decoded(requested), "token").get<std::string>();
    const auto attempt = codec::Record().add("code", last_code(folder)).add("email", email).add("token", token);
    const auto reply = client.post("/attempt-otp", codec::encode(attempt));
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(reply.set_cookie.find("Secure"), std::string::npos);
    return *at(decoded(reply), "sessionId").get<std::string>();
  }

  // The direct chat of two signed-in users, started when there is none.
  int64_t direct_chat(TlsClient& client, const std::string& session, const std::string& other_session) {
    const auto other = decoded(client.post("/get-current-user", codec::encode(codec::Record()), other_session));
    const auto chat = decoded(client.post("/create-chat", codec::encode(at(at(other, "user"), "id")), session));
    return at(chat, "id").get<codec::Int64>()->value;
  }
};

}  // namespace kova::testing
