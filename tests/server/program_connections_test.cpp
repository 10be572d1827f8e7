// The real kova-server program against callers that hold connections without using them, and
// against senders of requests it refuses, who must read the refusal rather than a reset.
#include <thread>

#include "program.h"

namespace kova::testing {
namespace {

TEST_F(ProgramTest, SilentConnectionsGiveTheirPlacesToARealCaller) {
  Program program(data, false, {"--max-connections", "256"});
  TlsClient client(data / "ca.pem", program.port());
  struct Case {
    const char* name;
    Silence stage;
    int count;
    // How long the connections must have been silent before they give way.
    std::chrono::milliseconds grace;
  };
  const Case cases[] = {
      {"never starting TLS", Silence::before_tls, 1000, std::chrono::milliseconds(2500)},
      {"silent after the TLS handshake", Silence::after_tls, 1000, std::chrono::milliseconds(2500)},
      {"kept alive after one request", Silence::after_one_request, 256, std::chrono::milliseconds(5500)},
  };
  for (const auto& c : cases) {
    std::vector<std::unique_ptr<SilentConnection>> silent;
    for (int i = 0; i < c.count; ++i) silent.push_back(client.open_silent(c.stage));

    // Right away the caller is told to come back (or served), never reset.
    HttpReply first;
    EXPECT_NO_THROW(first = client.post("/no-such-route", codec::encode(codec::Record()))) << c.name;
    EXPECT_TRUE(first.status == 503 || first.status == 404) << c.name << ": " << first.status;

    std::this_thread::sleep_for(c.grace);
    HttpReply later;
    EXPECT_NO_THROW(later = client.post("/no-such-route", codec::encode(codec::Record()))) << c.name;
    EXPECT_EQ(later.status, 404) << c.name;
  }
}

TEST_F(ProgramTest, ARefusalReachesASenderThatSendsEverythingBeforeReading) {
  Program program(data, false);
  TlsClient client(data / "ca.pem", program.port());
  const size_t hundred_megabytes = 100 * 1000 * 1000;
  EXPECT_EQ(client.post_whole("/get-users", hundred_megabytes, false).status, 413) << "declared length";
  EXPECT_EQ(client.post_whole("/get-users", hundred_megabytes, true).status, 413) << "chunked";

  auto stream = client.open_stream("/listen-for-notifications", "kova-app://localhost");
  EXPECT_NO_THROW(stream->send_whole_frame(16 * 1024 * 1024));
  EXPECT_EQ(stream->read(), "");
  EXPECT_EQ(stream->close_code(), 1009);

  // The service still serves.
  EXPECT_EQ(client.post("/no-such-route", codec::encode(codec::Record())).status, 404);
}

}  // namespace
}  // namespace kova::testing
