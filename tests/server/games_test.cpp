// ORBIX matches, challenges, achievements and scores as the routes and streams serve them.
#include "service_fixture.h"
#include "store/social.h"

namespace kova::testing {
namespace {

// Plays the games through the service's routes and streams and checks both the direct answers and
// the frames that listeners receive. SetUp makes nova and pixel friends and leaves rune a
// stranger, which the tests use for refusals. A stream is opened with open, whose connection
// number is the key for reading the test sink's frames and closings; it must be opened before the
// moves or scores it should hear. Most match tests get their match from friend_match, which goes
// through a real challenge, and play_x_win brings such a match to a known end.
class Games : public ThreePeopleFixture {
 protected:
  void SetUp() override {
    ThreePeopleFixture::SetUp();
    befriend(nova, pixel);
  }

  // Goes to the store directly instead of through the friend routes, so no notifications arise.
  // The challenge test relies on that when it expects the challenge to be pixel's only one. The
  // same new id names the request and then the friendship it becomes.
  void befriend(int64_t a, int64_t b) {
    const auto id = ctx->new_id();
    store::insert_friend_request(*db, id, a, b, clock);
    store::accept_friendship(*db, id, clock);
  }

  // Opening takes two steps: the connection is announced with its path, then a first frame carries
  // the session and the request together. A stream that is let in gets one frame confirming this
  // before any content, so counts of frames in the tests start at one.
  net::ConnectionId open(const char* route, const std::string& session, const codec::Value& request) {
    const auto connection = next_connection++;
    net::Request http;
    http.path = routes::route_path(route);
    service->on_stream_open(connection, http);
    service->on_stream_frame(connection, codec::encode(codec::Record().add("auth", "Bearer " + session).add("request", request)), true);
    return connection;
  }

  // The square is a double so that tests can also send values such as 1.5 that no board has.
  Reply place(int64_t match, double square, const std::string& session) {
    return post("placePiece", codec::Record().add("match", codec::Value::id(match)).add("square", codec::Value::number(square)), session);
  }

  // A match nova (X) and pixel (O) play, from an accepted challenge.
  int64_t friend_match() {
    // The proposal's answer is the bare id of the challenge, and it is passed on unchanged as the
    // body of the acceptance. Checks here are EXPECT because gtest's ASSERT macros can only be
    // used in functions that return void.
    const auto proposed = post("proposeMatch", codec::Record().add("user", codec::Value::id(pixel)).add("game", codec::Value::number(1)), nova_session);
    EXPECT_EQ(proposed.status, 200);
    const auto accepted = post("acceptMatchProposal", *proposed.body, pixel_session);
    EXPECT_EQ(accepted.status, 200);
    return accepted.body->get<codec::Int64>()->value;
  }

  // X wins on turn 5: X0, O8, X1 (the board drops), O0, X5.
  void play_x_win(int64_t match) {
    // The third move shifts the rows down by one: X on 0 and 1 goes to 3 and 4, and O on 8 leaves
    // the board. That frees square 0 for O's next move, and X on 5 completes the middle row,
    // giving "O--XXX---". Changing a move or its order can make a later one illegal or lose the
    // win.
    const std::vector<std::pair<int, const std::string*>> moves = {{0, &nova_session}, {8, &pixel_session}, {1, &nova_session},
                                                                   {0, &pixel_session}, {5, &nova_session}};
    for (const auto& [square, session] : moves) ASSERT_EQ(place(match, square, *session).status, 200) << square;
  }

  codec::Value match(int64_t id, const std::string& session) {
    return *post("getOrbixGame", codec::Value::id(id), session).body;
  }

  static double number(const codec::Value& record, std::string_view key) { return *field(record, key).get<double>(); }
};

TEST_F(Games, AComputerMatchStartsWithTheHumanAsXAndTheComputerAnswers) {
  const auto created = post("newAiOrbixMatch", "novice", nova_session);
  ASSERT_EQ(created.status, 200);
  // The trailing underscore matters: a local called id would hide the helper id() that the
  // following lines call.
  const auto id_ = id(*created.body, "id");
  EXPECT_EQ(id(*created.body, "X"), nova);
  EXPECT_EQ(id(*created.body, "whoseTurn"), nova);
  // Nine squares and then a tenth character that is not a square. Checks on the pieces alone leave
  // it out, as with substr(0, 9) and begin() + 9 below.
  EXPECT_EQ(text(*created.body, "board"), "---------0");
  EXPECT_EQ(number(*created.body, "turn"), 1);
  const auto bot = store::find_user(*db, id(*created.body, "O"));
  ASSERT_TRUE(bot);
  EXPECT_EQ(bot->username, "kovaNoviceOrbixBot");
  EXPECT_TRUE(bot->bot);
  EXPECT_EQ(id(*post("newAiOrbixMatch", "novice", pixel_session).body, "O"), bot->id) << "one account per strength";
  for (const char* bad : {"expert", "Hard", ""}) EXPECT_EQ(post("newAiOrbixMatch", bad, nova_session).status, 400) << bad;

  const auto listener = open("listenForOrbixPlays", nova_session, codec::Value::id(id_));
  ASSERT_EQ(place(id_, 4, nova_session).status, 200);
  // The test's stream sink runs the computer's move at once instead of after its pause.
  const auto& heard = sink.frames[listener];
  ASSERT_EQ(heard.size(), 4u) << "authenticated, the match as it stood, my move, the computer's move";
  EXPECT_EQ(text(heard[1], "board"), "---------0");
  EXPECT_EQ(text(heard[2], "board").substr(0, 9), "----X----");
  EXPECT_EQ(id(heard[2], "whoseTurn"), bot->id);
  // The match starts on turn 1, my move makes it 2 and the computer's reply 3, so the turn is
  // nova's again.
  EXPECT_EQ(number(heard[3], "turn"), 3);
  EXPECT_EQ(id(heard[3], "whoseTurn"), nova);
  const auto board = text(heard[3], "board");
  // Where the computer plays is left open; the test only asks that exactly one O is on the board.
  EXPECT_EQ(std::count(board.begin(), board.begin() + 9, 'O'), 1);
}

TEST_F(Games, IllegalMovesAnswerTheirStatusAndChangeNothing) {
  const auto id_ = friend_match();
  // With X on 4 it is pixel's turn, so pixel's cases below fail for the reason they name and not
  // for being out of turn.
  ASSERT_EQ(place(id_, 4, nova_session).status, 200);
  struct Case {
    const char* what;
    int64_t match;
    double square;
    const std::string* session;
    int status;
    const char* reason;
  };
  // Position 9 exists in the board string but is no square, and has a message of its own; 10 and
  // 1.5 get the general one. No case changes the match, so their order does not matter.
  const std::vector<Case> cases = {
      {"occupied", id_, 4, &pixel_session, 409, "That square is taken"},
      {"not my turn", id_, 0, &nova_session, 409, "Not your turn"},
      {"the board's tenth character", id_, 9, &pixel_session, 400, "Squares are numbered 0 to 8"},
      {"off the board", id_, 10, &pixel_session, 400, "Invalid Request"},
      {"not a whole number", id_, 1.5, &pixel_session, 400, "Invalid Request"},
      {"not a player", id_, 0, &rune_session, 401, "You do not play in this match"},
      {"unknown match", 4242, 0, &pixel_session, 404, "Not Found"},
  };
  for (const auto& c : cases) {
    const auto reply = place(c.match, c.square, *c.session);
    EXPECT_EQ(reply.status, c.status) << c.what;
    EXPECT_EQ(reply.reason, c.reason) << c.what;
  }
  EXPECT_EQ(text(match(id_, nova_session), "board"), "----X----1");
  EXPECT_EQ(post("placePiece", codec::Record().add("match", codec::Value::id(id_)), pixel_session).status, 400);
}

TEST_F(Games, OfTwoMovesForOneTurnOnlyTheFirstCounts) {
  const auto id_ = friend_match();
  EXPECT_EQ(place(id_, 0, nova_session).status, 200);
  // Square 1 is free, so the 409 can only come from the turn having passed to pixel.
  const auto second = place(id_, 1, nova_session);
  EXPECT_EQ(second.status, 409);
  EXPECT_EQ(text(match(id_, pixel_session), "board"), "X--------1");
}

TEST_F(Games, PlayersAndFriendsWatchUntilTheMatchIsOver) {
  const auto id_ = friend_match();
  // The two listening routes are both covered, and so are both shapes of request: a bare id here
  // and a record holding "id" on the next line.
  const auto as_x = open("listenForOrbixPlays", nova_session, codec::Value::id(id_));
  const auto as_o = open("streamOrbixMatch", pixel_session, codec::Record().add("id", codec::Value::id(id_)));
  const auto stranger = open("listenForOrbixPlays", rune_session, codec::Value::id(id_));
  const auto unknown = open("listenForOrbixPlays", nova_session, codec::Value::id(777));
  // A stranger is told the same as someone asking for a match that does not exist, so the answer
  // does not reveal that the match is there. The getOrbixGame route keeps to this too, with a 404.
  EXPECT_EQ(sink.closed[stranger], (std::pair<uint16_t, std::string>{1000, "Match not found"})) << "as if there were none";
  EXPECT_EQ(sink.closed[unknown], (std::pair<uint16_t, std::string>{1000, "Match not found"}));
  EXPECT_EQ(post("getOrbixGame", codec::Value::id(id_), rune_session).status, 404);
  // Friendship with one of the players is enough to watch. It is checked when a stream opens, so
  // rune needs a new connection after the earlier one was closed.
  befriend(rune, pixel);
  const auto friend_of_o = open("listenForOrbixPlays", rune_session, codec::Value::id(id_));
  EXPECT_FALSE(sink.closed.count(friend_of_o));

  play_x_win(id_);
  for (auto listener : {as_x, as_o, friend_of_o}) {
    const auto& heard = sink.frames[listener];
    ASSERT_EQ(heard.size(), 7u) << "authenticated, the start, five moves";
    EXPECT_EQ(text(heard.back(), "board"), "O--XXX---1");
    EXPECT_EQ(id(heard.back(), "winner"), nova);
    // A finished match has no whoseTurn field at all, so readers must not expect it in each frame.
    EXPECT_FALSE(heard.back().get<codec::Record>()->find("whoseTurn"));
    EXPECT_EQ(sink.closed[listener], (std::pair<uint16_t, std::string>{1000, "Match over"}));
  }
  const auto late = open("listenForOrbixPlays", pixel_session, codec::Value::id(id_));
  EXPECT_EQ(sink.frames[late].size(), 2u) << "a finished match is told once";
  EXPECT_EQ(sink.closed[late].second, "Match over");
  // Square 2 is empty on the final board, so the refusal is about the match being over and not
  // about the square.
  EXPECT_EQ(place(id_, 2, pixel_session).reason, "The match is over");

  // The bare boolean says whether finished matches are listed as well: false gives none here, true
  // gives the one just won.
  const auto open_matches = post("listOrbixMatches", false, nova_session);
  EXPECT_TRUE(open_matches.body->get<codec::List>()->empty());
  EXPECT_EQ(post("listOrbixMatches", true, nova_session).body->get<codec::List>()->size(), 1u);
}

TEST_F(Games, ChallengesAreAnsweredOnceAndTheChallengerHearsIt) {
  const auto game = codec::Value::number(1);
  const auto proposed = post("proposeMatch", codec::Record().add("user", codec::Value::id(pixel)).add("game", game), nova_session);
  ASSERT_EQ(proposed.status, 200);
  const auto proposal = proposed.body->get<codec::Int64>()->value;
  // Returns a copy of the list, which is needed because the reply that owns the original is gone
  // once the lambda returns. Each call asks the service again, so later calls see new
  // notifications.
  const auto notes_of = [&](const std::string& session) {
    return *field(*post("listNotifications", codec::Record(), session).body, "notifications").get<codec::List>();
  };
  ASSERT_EQ(notes_of(pixel_session).size(), 1u);
  const auto challenge = notes_of(pixel_session)[0];
  EXPECT_EQ(text(challenge, "title"), "Match challenge");
  EXPECT_EQ(text(challenge, "type"), "matchChallenge") << "the interface words it from its type and data";
  EXPECT_EQ(text(field(challenge, "data"), "name"), "nova");
  // Pixel challenging nova is refused because nova's challenge to pixel is still open: one pending
  // challenge blocks the pair in both directions.
  EXPECT_EQ(post("proposeMatch", codec::Record().add("user", codec::Value::id(nova)).add("game", game), pixel_session).status, 409)
      << "a pending challenge either way";
  EXPECT_EQ(post("proposeMatch", codec::Record().add("user", codec::Value::id(nova)).add("game", game), nova_session).status, 400);
  EXPECT_EQ(post("proposeMatch", codec::Record().add("user", codec::Value::id(999)).add("game", game), nova_session).status, 404);

  const auto listed = post("listMatchProposals", codec::Record().add("game", game), pixel_session);
  ASSERT_EQ(field(*listed.body, "proposals").get<codec::List>()->size(), 1u);
  EXPECT_EQ(id(field(*listed.body, "users").get<codec::List>()->front(), "id"), nova) << "the other party comes along";

  // Has to be open before the challenge is accepted below. Unlike a match stream it sends no
  // starting state, so the two frames expected later are the confirmation and the answer itself.
  const auto hearing = open("listenForProposalAcceptance", nova_session, codec::Record().add("id", codec::Value::id(proposal)));
  const auto eavesdropper = open("listenForProposalAcceptance", rune_session, codec::Value::id(proposal));
  EXPECT_EQ(sink.closed[eavesdropper].second, "Only the challenger hears the answer");
  EXPECT_EQ(post("acceptMatchProposal", codec::Value::id(proposal), nova_session).status, 401) << "not the challenger";
  const auto accepted = post("acceptMatchProposal", codec::Value::id(proposal), pixel_session);
  ASSERT_EQ(accepted.status, 200);
  const auto match_id = accepted.body->get<codec::Int64>()->value;
  ASSERT_EQ(sink.frames[hearing].size(), 2u);
  EXPECT_EQ(id(field(sink.frames[hearing][1], "match"), "id"), match_id);
  EXPECT_EQ(text(field(sink.frames[hearing][1], "proposal"), "status"), "accepted");
  // The challenger plays X and so moves first.
  EXPECT_EQ(id(match(match_id, pixel_session), "X"), nova);
  ASSERT_EQ(notes_of(nova_session).size(), 1u);
  EXPECT_EQ(text(notes_of(nova_session)[0], "title"), "Challenge accepted");
  EXPECT_EQ(text(notes_of(nova_session)[0], "type"), "challengeAccepted");
  EXPECT_EQ(text(field(notes_of(nova_session)[0], "data"), "name"), "pixel");
  // Once accepted, a challenge can be neither accepted again nor declined; both are a 409 and not
  // a 404, since it still exists.
  EXPECT_EQ(post("acceptMatchProposal", codec::Value::id(proposal), pixel_session).status, 409);
  EXPECT_EQ(post("declineMatchProposal", codec::Value::id(proposal), pixel_session).status, 409);

  // Declined by the challenged, withdrawn by the challenger: either way it is gone from the lists.
  for (const auto* answerer : {&pixel_session, &nova_session}) {
    const auto again = post("proposeMatch", codec::Record().add("user", codec::Value::id(pixel)).add("game", game), nova_session);
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(post("declineMatchProposal", *again.body, rune_session).status, 401);
    EXPECT_EQ(post("declineMatchProposal", *again.body, *answerer).status, 200);
    EXPECT_TRUE(field(*post("listMatchProposals", codec::Record(), pixel_session).body, "proposals").get<codec::List>()->empty());
  }
}

TEST_F(Games, WinsEarnAchievementsOnceWithTheirPoints) {
  const auto grants = open("listenForAchievementGrants", nova_session, codec::Record().add("game", codec::Value::number(1)));
  // Three separate matches, each won by nova. Grants from one win arrive together as a single
  // list, and the second win earns nothing and sends no frame, so three wins give two frames after
  // the confirmation.
  for (int won = 1; won <= 3; ++won) play_x_win(friend_match());
  const auto& heard = sink.frames[grants];
  ASSERT_EQ(heard.size(), 3u) << "authenticated, the first win's grants, the third win's";
  EXPECT_EQ(heard[1].get<codec::List>()->size(), 2u) << "first win and a win over a friend";
  EXPECT_EQ(heard[2].get<codec::List>()->size(), 1u) << "three in a row";
  const auto listed = post("listAchievementGrants", codec::Value::number(1), nova_session);
  EXPECT_EQ(listed.body->get<codec::List>()->size(), 3u);
  // The points of all three grants, 45 in total. An achievement granted again on a later win would
  // push the sum higher.
  EXPECT_EQ(store::find_user(*db, nova)->points, 10 + 15 + 20);
  EXPECT_TRUE(post("listAchievementGrants", codec::Value::number(1), pixel_session).body->get<codec::List>()->empty());
  // Sent without a session: the catalogue of achievements can be read without signing in.
  const auto achievements = post("listAchievements", codec::Value::number(1));
  ASSERT_EQ(achievements.status, 200);
  EXPECT_EQ(achievements.body->get<codec::List>()->size(), 8u);
}

TEST_F(Games, PellomScoresThatAddUpReachTheLeaderboardBestPerUser) {
  // Start and finish are derived from the fixture's clock and lie exactly the reported 60000 ms
  // apart, so the bits, bytes and score decide whether a report is accepted.
  auto report = [&](double bits, double bytes, double score, const std::string& session) {
    return post("reportPellomScore",
                codec::Record()
                    .add("bits", codec::Value::number(bits))
                    .add("bytes", codec::Value::number(bytes))
                    .add("score", codec::Value::number(score))
                    .add("time", codec::Value::number(60000))
                    .add("start", codec::Value::number(static_cast<double>(clock - 60000)))
                    .add("finish", codec::Value::number(static_cast<double>(clock))),
                session);
  };
  EXPECT_EQ(report(10, 4, 42, nova_session).status, 200);
  EXPECT_EQ(report(30, 5, 70, nova_session).status, 200);
  EXPECT_EQ(report(20, 0, 20, pixel_session).status, 200);
  EXPECT_EQ(report(10, 4, 4200, nova_session).status, 400) << "a score that does not add up";
  // The sum is right here, 900 + 0 = 900, so only the rate of pickups can be what is refused.
  EXPECT_EQ(report(900, 0, 900, nova_session).status, 400) << "more pickups than a minute allows";
  EXPECT_EQ(report(1, 0, 1, "").status, 401);
  const auto board = post("listHighScores", codec::Record().add("leaderboard", codec::Value::id(1)).add("frameSize", "week"));
  ASSERT_EQ(board.status, 200);
  const auto& scores = *field(*board.body, "scores").get<codec::List>();
  // Three reports were accepted but there are two rows: nova's 42 gives way to nova's 70, which
  // ranks above pixel's 20. Column values arrive as strings.
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_EQ(id(scores[0], "user"), nova);
  EXPECT_EQ(*field(scores[0], "columns").get<codec::List>()->front().get<std::string>(), "70");
  EXPECT_EQ(id(scores[1], "user"), pixel);
  EXPECT_EQ(field(*board.body, "users").get<codec::List>()->size(), 2u);
  EXPECT_EQ(post("listHighScores", codec::Record().add("leaderboard", codec::Value::id(99))).status, 404);
}

TEST_F(Games, PellomScoresEarnPellomsAchievementsOnce) {
  const auto grants = open("listenForAchievementGrants", nova_session, codec::Record().add("game", codec::Value::number(2)));
  // The same user listens for the other game, to show that grants are sent by game and not just by
  // user.
  const auto orbix_grants = open("listenForAchievementGrants", nova_session, codec::Record().add("game", codec::Value::number(1)));
  // Computes the score from its parts, so a report here cannot fail for not adding up and the
  // tests below are about thresholds alone.
  auto report = [&](double bits, double bytes) {
    return post("reportPellomScore",
                codec::Record()
                    .add("bits", codec::Value::number(bits))
                    .add("bytes", codec::Value::number(bytes))
                    .add("score", codec::Value::number(bits + 8 * bytes))
                    .add("time", codec::Value::number(60000))
                    .add("start", codec::Value::number(static_cast<double>(clock - 60000)))
                    .add("finish", codec::Value::number(static_cast<double>(clock))),
                nova_session);
  };
  ASSERT_EQ(report(40, 10).status, 200);  // 120 points: the first game and a hundred
  ASSERT_EQ(report(40, 10).status, 200);  // nothing new
  ASSERT_EQ(report(100, 60).status, 200);  // 580 points: five hundred
  const auto& heard = sink.frames[grants];
  ASSERT_EQ(heard.size(), 3u) << "authenticated, the first game's grants, the 580's";
  EXPECT_EQ(heard[1].get<codec::List>()->size(), 2u);
  EXPECT_EQ(heard[2].get<codec::List>()->size(), 1u);
  EXPECT_EQ(sink.frames[orbix_grants].size(), 1u) << "ORBIX's listeners hear nothing of Pellom";
  // 40 points in total: the repeated 120 added nothing, and neither did the 580 for the
  // achievements already held.
  EXPECT_EQ(store::find_user(*db, nova)->points, 5 + 10 + 25);
  const auto listed = post("listAchievementGrants", codec::Value::number(2), nova_session);
  EXPECT_EQ(listed.body->get<codec::List>()->size(), 3u);
  EXPECT_TRUE(post("listAchievementGrants", codec::Value::number(1), nova_session).body->get<codec::List>()->empty());
}

TEST_F(Games, AchievementsAnswerInTheCallersLanguageElseEnglish) {
  struct Case {
    const char* header;
    const char* first_name;  // of ORBIX's first achievement, the fewest points: beating the novice
  };
  // A regional tag falls back to its language, so "de-AT" reads German, and letter case is
  // ignored. A missing weight counts as 1, which puts "fr-CH" ahead of "de;q=0.5", and the higher
  // weight wins over the order of writing, so Russian at 0.8 beats German at 0.5. Portuguese has
  // no texts here, so the next choice or English is used. A weight of 0 rules a language out, and
  // entries that can't be parsed are skipped, leaving Hindi in the last case.
  const std::vector<Case> cases = {
      {"", "Nelly Nudged"},
      {"de", "Nelly geschubst"},
      {"de-AT", "Nelly geschubst"},
      {"ZH-cn", "轻推内莉"},
      {"fr-CH, de;q=0.5", "Nelly bousculée"},
      {"pt-BR, es;q=0.4", "Nelly apartada"},
      {"en;q=1, de;q=0.9", "Nelly Nudged"},
      {"de;q=0.5, ru;q=0.8", "Нелли повержена"},
      {"de;q=0, *", "Nelly Nudged"},
      {"pt-BR", "Nelly Nudged"},
      {"de;q=x, ;;, hi;q=0.3", "नेली को हराया"},
  };
  for (const auto& c : cases) {
    // The fixture keeps this value for the posts that follow, so each case sets it anew, the empty
    // one included.
    accept_language = c.header;
    const auto reply = post("listAchievements", codec::Value::number(1));
    ASSERT_EQ(reply.status, 200) << c.header;
    EXPECT_EQ(text(reply.body->get<codec::List>()->front(), "name"), c.first_name) << c.header;
  }
  // Stays in force to the end of the test, so the later request for game 1 is answered in German
  // too.
  accept_language = "de-DE";
  const auto pellom = *post("listAchievements", codec::Value::number(2)).body->get<codec::List>();
  ASSERT_EQ(pellom.size(), 3u) << "Pellom's own, not ORBIX's";
  EXPECT_EQ(text(pellom[0], "name"), "Erste Runde");
  EXPECT_EQ(text(pellom[0], "description"), "Beende dein erstes Pellom-Spiel.");
  const auto orbix = post("listAchievements", codec::Value::number(1));
  EXPECT_EQ(text(orbix.body->get<codec::List>()->front(), "description"), "Besiege Neuling Nelly.")
      << "the opponent's name as the interface's German book has it";
}

}  // namespace
}  // namespace kova::testing
