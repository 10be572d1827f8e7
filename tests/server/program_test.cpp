// The real kova-server program over real TLS and WebSockets, and its database
// after the process is killed in the middle of writing.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>

#include <atomic>
#include <thread>

#include "program.h"

namespace kova::testing {
namespace {

// Follows one message through the whole program: pixel listens, nova posts, and the event has to
// come out of pixel's stream.
TEST_F(ProgramTest, DemoUserSignsInChatsAndHearsItLive) {
  Program program(data, true);
  TlsClient client(data / "ca.pem", program.port());
  const auto nova = sign_in(client, "nova@demo.test");
  const auto pixel = sign_in(client, "pixel@demo.test");

  auto stream = client.open_stream("/listen-for-chat-messages", "kova-app://localhost");
  stream->send(codec::encode(codec::Record().add("auth", "Bearer " + pixel).add("request", codec::Record())));
  // Reading this frame first shows that the stream was accepted, and it leaves the message event
  // as the next frame to read.
  EXPECT_EQ(codec::decode(stream->read()), codec::Value(codec::Record().add("authenticated", true)));

  const auto chat = direct_chat(client, nova, pixel);
  const auto message = codec::Record().add("chat", codec::Value::id(chat)).add("content", "live over TLS");
  ASSERT_EQ(client.post("/send-chat-message", codec::encode(message), nova).status, 200);
  const auto event = codec::decode(stream->read());
  EXPECT_EQ(at(event, "type"), codec::Value("new"));
  EXPECT_EQ(at(at(event, "message"), "content"), codec::Value("live over TLS"));

  EXPECT_EQ(program.stop(), 0);
}

TEST_F(ProgramTest, AStreamsLastItemArrivesBeforeItsClose) {
  Program program(data, true);
  TlsClient client(data / "ca.pem", program.port());
  const auto nova = sign_in(client, "nova@demo.test");
  const auto me = decoded(client.post("/get-current-user", codec::encode(codec::Record()), nova));
  const auto posts = decoded(client.post("/list-user-posts", codec::encode(at(at(me, "user"), "id")), nova));
  // Points into posts, which therefore has to stay alive until the request below is encoded. With
  // several matching posts the last one wins.
  const codec::Value* picture = nullptr;
  for (const auto& post : *at(posts, "posts").get<codec::List>()) {
    // A post may have no attachments field or an empty list; both are passed over, as front() on
    // an empty list is undefined.
    const auto* attachments = post.get<codec::Record>()->find("attachments");
    if (attachments && !attachments->get<codec::List>()->empty()) picture = &attachments->get<codec::List>()->front();
  }
  ASSERT_NE(picture, nullptr) << "nova's demo post with a picture";

  // The picture is ready, so its "authenticated" frame, its one item and the close leave together.
  auto stream = client.open_stream("/await-file", "kova-app://localhost");
  stream->send(codec::encode(codec::Record().add("auth", "Bearer " + nova).add("request", *picture)));
  EXPECT_EQ(codec::decode(stream->read()), codec::Value(codec::Record().add("authenticated", true)));
  const auto item = stream->read();
  ASSERT_FALSE(item.empty()) << "closed with " << stream->close_code() << " before the item";
  EXPECT_EQ(at(codec::decode(item), "status"), codec::Value("ready"));
  // An empty read means the stream has closed, so this also proves that no second item follows.
  EXPECT_TRUE(stream->read().empty());
  EXPECT_EQ(stream->close_code(), 1000);
  EXPECT_EQ(program.stop(), 0);
}

TEST_F(ProgramTest, RefusesWhatTheNetworkMustNotPass) {
  Program program(data, true);
  TlsClient client(data / "ca.pem", program.port());
  // A route that does stream, asked for from a foreign origin: the opening itself fails, before
  // any frame.
  EXPECT_THROW(client.open_stream("/listen-for-notifications", "https://evil.example"), std::exception);
  // The origin is accepted elsewhere in these tests, so here it is the route that is refused: it
  // answers posts and offers no stream.
  EXPECT_THROW(client.open_stream("/get-current-user", "kova-app://localhost"), std::exception);

  // The program's own https address, port included, counts as an allowed origin, so this opening
  // succeeds.
  auto stream = client.open_stream("/listen-for-notifications", "https://127.0.0.1:" + std::to_string(program.port()));
  // A bearer header with no session behind it. The stream is already open by then, so the refusal
  // arrives as a close with a reason and not as an HTTP status.
  stream->send(codec::encode(codec::Record().add("auth", "Bearer ").add("request", codec::Record())));
  EXPECT_EQ(stream->read(), "");
  EXPECT_EQ(stream->close_code(), 1000);
  EXPECT_EQ(stream->close_reason(), "Unauthorized");

  // The length given is 2,097,152 bytes, which is over the body limit.
  const auto huge = client.post_head("/get-users", 2 * 1024 * 1024);
  EXPECT_EQ(huge.status, 413);
  const auto unknown = client.post("/no-such-route", codec::encode(codec::Record()));
  EXPECT_EQ(unknown.status, 404);
}

// Plain TCP connections to loopback that never say anything; closed with the object.
class ConnectionFlood {
 public:
  // Opens up to count connections and stops at the first failure, so the caller has to compare
  // size() with what it asked for. Connecting succeeds once the kernel has queued the connection,
  // even if the program has not accepted it yet.
  ConnectionFlood(uint16_t port, int count) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < count; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      if (fd < 0) break;
      // Stored before connecting, so that the descriptor is closed later even when connect fails.
      fds_.push_back(fd);
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) break;
    }
  }
  ~ConnectionFlood() { release(); }
  // Clearing the list makes a second call harmless: after an early release the destructor finds
  // nothing to close. Closing the same numbers twice could hit descriptors opened in the meantime.
  void release() {
    for (int fd : fds_) ::close(fd);
    fds_.clear();
  }
  size_t size() const { return fds_.size(); }

 private:
  std::vector<int> fds_;
};

TEST_F(ProgramTest, OutOfDescriptorsTheAcceptLoopWaitsAndResumes) {
  // A cap above the descriptor limit, so the flood runs the program out of descriptors.
  Program program(data, true, {"--max-connections", "1000"}, 64);
  // 150 connections against a limit of 64 descriptors: the program cannot accept them all, and the
  // cap of 1000 is never reached.
  ConnectionFlood flood(program.port(), 150);
  // With fewer connections the program might not run out at all, and the measurement below would
  // prove nothing.
  ASSERT_EQ(flood.size(), 150u);
  // Gives the program time to accept up to its limit, so that this work falls outside the measured
  // second.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Only the difference between two readings is judged, which leaves out the processor time of the
  // start.
  const double before = program.cpu_seconds();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  // Spinning on accept burns the whole second; waiting between attempts costs next to nothing.
  EXPECT_LT(program.cpu_seconds() - before, 0.3);

  flood.release();
  TlsClient client(data / "ca.pem", program.port());
  // A 404 needs a complete TLS and HTTP exchange but no session, which makes an unknown route a
  // simple sign that connections are accepted again.
  EXPECT_EQ(client.post("/no-such-route", codec::encode(codec::Record())).status, 404);
}

TEST_F(ProgramTest, OverTheConnectionCapNewConnectionsAreToldToComeBack) {
  Program program(data, true, {"--max-connections", "3"});
  TlsClient client(data / "ca.pem", program.port());
  std::vector<std::unique_ptr<StreamClient>> held;
  // The three streams stay open in the vector and fill the cap of 3, so the next connection is one
  // too many.
  for (int i = 0; i < 3; ++i) held.push_back(client.open_stream("/listen-for-notifications", "kova-app://localhost"));

  const auto refused = client.post("/no-such-route", codec::encode(codec::Record()));
  // Over the cap a request still gets an HTTP answer, 503, where an accepted one would get 404 for
  // this route.
  EXPECT_EQ(refused.status, 503);
  EXPECT_THROW(client.open_stream("/listen-for-notifications", "kova-app://localhost"), std::exception);

  // A closed stream frees its place.
  held.pop_back();
  int status = 0;
  // The program notices the closed stream a little later, so this asks again, up to 50 times with
  // 20 ms before each try. An answer of 503 means the place is still taken, 404 that it is free.
  for (int attempt = 0; attempt < 50 && status != 404; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    status = client.post("/no-such-route", codec::encode(codec::Record())).status;
  }
  EXPECT_EQ(status, 404);
}

TEST_F(ProgramTest, BrokenHttpIsAnsweredWithItsStatus) {
  Program program(data, true);
  TlsClient client(data / "ca.pem", program.port());
  std::string many_fields = "GET / HTTP/1.1\r\nHost: x\r\n";
  // Each field is tiny, but together the 2,000 come to 20,890 bytes, so the head is refused
  // although no single field is long.
  for (int i = 0; i < 2000; ++i) many_fields += "X-" + std::to_string(i) + ": v\r\n";
  many_fields += "\r\n";
  // Used for both the stated length and the body sent, so the two agree and the size is all that
  // is wrong with that request.
  const size_t over_limit = 2 * 1024 * 1024;
  struct Case {
    const char* name;
    std::string bytes;
    int status;
  };
  // Each request has one fault, so its status can be traced to it. Where the length is stated
  // twice, two readers could disagree on where the body ends, hence 400 and no attempt to choose.
  // The same 20,000 characters give 414 in the target but 431 in a field, so the status tells
  // which part of the head was too long.
  const std::vector<Case> cases = {
      {"a well-formed request, for comparison", "GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n", 404},
      {"Content-Length and Transfer-Encoding",
       "POST /get-users HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
      {"two different lengths", "POST /get-users HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n\x90\x90",
       400},
      {"a chunk size that is no number",
       "POST /get-users HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n\x90\r\n0\r\n\r\n", 400},
      {"a garbage request line", "\x01\x02 garbage\r\n\r\n", 400},
      {"a field without a colon", "GET / HTTP/1.1\r\nHost x\r\n\r\n", 400},
      {"a long target", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
      {"a target longer than the whole head may be", "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n",
       414},
      {"one huge field", "GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(20000, 'b') + "\r\n\r\n", 431},
      {"2,000 fields", many_fields, 431},
      {"a body over the limit, sent in full",
       "POST /get-users HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-msgpack\r\nContent-Length: " +
           std::to_string(over_limit) + "\r\n\r\n" + std::string(over_limit, '\x90'),
       413},
  };
  // One client sends all the cases in turn, so a broken request must not keep the next one from
  // being answered.
  for (const auto& c : cases) EXPECT_EQ(client.exchange(c.bytes).status, c.status) << c.name;
  // The service still serves.
  EXPECT_EQ(client.post("/no-such-route", codec::encode(codec::Record())).status, 404);
}

TEST_F(ProgramTest, StreamsMustIdentifyThemselvesSoonAndKeepToTheFrameLimit) {
  Program program(data, true);
  TlsClient client(data / "ca.pem", program.port());

  auto oversized = client.open_stream("/listen-for-notifications", "kova-app://localhost");
  // Announces a frame of 102,400 bytes. The close code 1009 stands for a message that is too big.
  oversized->send_head(100 * 1024);
  EXPECT_EQ(oversized->read(), "");
  EXPECT_EQ(oversized->close_code(), 1009);

  // Pings are no opening frame and do not put off the 5 s deadline: after pings until 3 s the
  // close comes at 5 s, not 5 s after the last ping. The pings stop well before the deadline, so a
  // slow machine does not ping a socket the service has already closed.
  auto silent = client.open_stream("/listen-for-chat-messages", "kova-app://localhost");
  // Taken once the stream is open, so the time spent on opening it does not count toward the limit
  // checked below.
  const auto opened = std::chrono::steady_clock::now();
  // Pings go out at about 0, 1.5 and 3 s, and the loop ends at 4.5 s, shortly before the deadline.
  // If a ping restarted the 5 s, the close would come at about 8 s and miss the 7.5 s bound at the
  // end.
  for (int i = 0; i < 3; ++i) {
    silent->ping();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  }
  EXPECT_EQ(silent->read(), "");
  EXPECT_EQ(silent->close_code(), 1008);
  EXPECT_EQ(silent->close_reason(), "Authentication timeout");
  EXPECT_LT(std::chrono::steady_clock::now() - opened, std::chrono::milliseconds(7500));
}

TEST_F(ProgramTest, DatabaseSurvivesAKillUnderLoad) {
  // Both values are shared with the writer thread and declared outside the block, because the
  // count is still needed once the program is gone.
  std::atomic<int> acknowledged = 0;
  std::atomic<bool> writing = true;
  {
    Program program(data, true);
    TlsClient client(data / "ca.pem", program.port());
    const auto nova = sign_in(client, "nova@demo.test");
    const auto chat = direct_chat(client, nova, sign_in(client, "rune@demo.test"));
    std::thread writer([&] {
      try {
        for (int i = 0;; ++i) {
          const auto message = codec::Record().add("chat", codec::Value::id(chat)).add("content", "load " + std::to_string(i));
          if (client.post("/send-chat-message", codec::encode(message), nova).status != 200) break;
          // Counted only after a 200, so the number never runs ahead of what the program has
          // confirmed.
          ++acknowledged;
        }
      } catch (const std::exception&) {
        // The connection dies with the program.
      }
      writing = false;
    });
    while (acknowledged < 50 && writing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Read before the kill, since the kill itself ends the writer and sets writing to false.
    const bool killed_while_writing = writing;
    program.kill_hard();
    // The writer's loop ends only when a post fails, so the kill has to come before the join.
    writer.join();
    // Checked only after the join: leaving the block with a thread not yet joined would end the
    // whole test program.
    ASSERT_TRUE(killed_while_writing) << "the writes stopped before the kill";
  }

  sqlite3* db = nullptr;
  // Opens the files just as the kill left them, so SQLite has to recover the committed writes from
  // its log.
  ASSERT_EQ(sqlite3_open((data / "kova.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  // SQLite answers this check with the single row "ok" when it finds no damage.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_stmt* count = nullptr;
  // The prefix picks out the writer's messages from the others in the table.
  sqlite3_prepare_v2(db, "SELECT count(*) FROM messages WHERE content LIKE 'load %'", -1, &count, nullptr);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  const auto stored = sqlite3_column_int64(count, 0);
  sqlite3_finalize(count);
  sqlite3_close(db);
  EXPECT_GE(stored, acknowledged.load());
  // A single writer sends one message at a time, so at most one can be stored without its answer
  // having arrived. With 53 acknowledged, 53 or 54 may be stored.
  EXPECT_LE(stored, acknowledged.load() + 1);

  // Starts the program again on the same folder: the database must be usable by the service as
  // well as intact.
  Program again(data, false);
  TlsClient client(data / "ca.pem", again.port());
  EXPECT_FALSE(sign_in(client, "nova@demo.test").empty());
}

}  // namespace
}  // namespace kova::testing
