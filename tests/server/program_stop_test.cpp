// Stopping the real kova-server program: a signal under write load loses no acknowledged write,
// open streams hear that the service is going away, and a second signal ends it at once.
#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "program.h"
#include "stored_messages.h"

namespace kova::testing {
namespace {

// Two threads write until the stopping program turns them away, and only contents answered with
// 200 are checked against the database. A write cut off by the stop may be stored or not.
TEST_F(ProgramTest, ASignalUnderWriteLoadLosesNoAcknowledgedWrite) {
  Program program(data, true);
  TlsClient client(data / "ca.pem", program.port());
  const auto nova = sign_in(client, "nova@demo.test");
  const auto rune = sign_in(client, "rune@demo.test");
  const auto chat = direct_chat(client, nova, rune);
  auto stream = client.open_stream("/listen-for-chat-messages", "kova-app://localhost");
  stream->send(codec::encode(codec::Record().add("auth", "Bearer " + rune).add("request", codec::Record())));
  // Waits for the answer to the opening frame, so the stream is accepted before the first write.
  ASSERT_FALSE(stream->read().empty());

  // Guards the list while both writers append and the main thread polls its size. After the joins
  // it is read without the lock.
  std::mutex acknowledged_lock;
  std::vector<std::string> acknowledged;
  std::atomic<bool> refused = false;
  std::atomic<int> writers_done = 0;
  std::vector<std::thread> writers;
  for (int writer = 0; writer < 2; ++writer) {
    writers.emplace_back([&, writer] {
      // A client per thread, so the writers share no connection.
      TlsClient own(data / "ca.pem", program.port());
      for (int i = 0; !refused; ++i) {
        const auto content = "writer " + std::to_string(writer) + " message " + std::to_string(i);
        const auto message = codec::Record().add("chat", codec::Value::id(chat)).add("content", content);
        try {
          if (own.post("/send-chat-message", codec::encode(message), nova).status != 200) break;
        } catch (const std::exception&) {
          break;  // no longer accepted
        }
        const std::lock_guard lock(acknowledged_lock);
        acknowledged.push_back(content);
      }
      ++writers_done;
    });
  }
  auto acknowledged_count = [&] {
    const std::lock_guard lock(acknowledged_lock);
    return acknowledged.size();
  };
  while (acknowledged_count() < 50 && writers_done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(writers_done, 0) << "the writes stopped before the signal";
  // Sent only after 50 acknowledged writes with both writers still running, so the stop meets real
  // load.
  program.signal(SIGTERM);

  // The stream hears the messages sent before the stop, then the service going away.
  while (!stream->read().empty()) {
  }
  EXPECT_EQ(stream->close_code(), 1001);
  // The stream was read to its close first; an unread one would hold up the exit.
  const int status = program.wait();
  refused = true;
  for (auto& writer : writers) writer.join();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const auto stored = stored_messages(data / "kova.db");
  // Contents are unique by writer and number, so each lookup stands for one write. Extra stored
  // messages are no error.
  for (const auto& content : acknowledged) EXPECT_TRUE(stored.count(content)) << content << " was acknowledged";
  // A missing log and an empty one both pass. The existence check comes first because file_size
  // throws on a missing file.
  EXPECT_FALSE(std::filesystem::exists(data / "kova.db-wal") && std::filesystem::file_size(data / "kova.db-wal") > 0)
      << "the write-ahead log was not folded into the database";
}

TEST_F(ProgramTest, AStreamThatNeverClosesHoldsTheStopOnlyUntilItsGraceOrASecondSignal) {
  struct Case {
    const char* name;
    int signals;
    bool exits_cleanly;
  };
  const Case cases[] = {{"one signal", 1, true}, {"a second signal", 2, false}};
  for (const auto& c : cases) {
    Program program(data, false);
    TlsClient client(data / "ca.pem", program.port());
    // Never reads, so the service's close handshake is never answered.
    const auto deaf = client.open_stream("/listen-for-notifications", "kova-app://localhost");
    program.signal(SIGTERM);
    if (c.signals == 2) {
      // Pending signals of one kind merge into one, so the pause lets the first be taken before
      // the second is sent.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      program.signal(SIGTERM);
    }
    const int status = program.wait();
    if (c.exits_cleanly) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": status " << status;
    } else {
      // Here the wait status must show death by SIGTERM itself, not an exit code.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << c.name << ": status " << status;
    }
  }
}

}  // namespace
}  // namespace kova::testing
