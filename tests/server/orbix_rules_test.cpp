// The ORBIX rules: placing, dropping, winning, drawing and refusing moves.
#include <gtest/gtest.h>

#include <vector>

#include "games/orbix/rules.h"

namespace kova::games::orbix {
namespace {

// Plays listed moves through the rules and compares the board text, the result and the turn after
// each one. X moves on odd turns and O on even ones, and every third turn the rows drop by one
// unless that move has just won. The digit that ends a board text is (turn - 1) % 3 for the turn
// to play, so turn 3 gives 2 and turn 4 gives 0. Each position and result is passed on to the next
// call of play, which refuses a finished game.
struct Step {
  int square;
  const char* board_after;  // board_text after the move
  Result result;
};

struct Game {
  const char* name;
  std::vector<Step> steps;
};

// The appended 0 only completes the text that parse_board demands. The turn comes from the
// argument, so a position on turn 3 still prints the digit 2.
Position position_of(const char* board, int turn) {
  return Position{*parse_board(std::string(board) + "0"), turn};
}

TEST(OrbixRules, GamesPlayOutAsTheRulesSay) {
  const std::vector<Game> games = {
      {"drops after turns 3, 6 and 9; the bottom row leaves the board",
       {{0, "X--------1", Result::playing},
        {4, "X---O----2", Result::playing},
        {8, "---X---O-0", Result::playing},
        {0, "O--X---O-1", Result::playing},
        {1, "OX-X---O-2", Result::playing},
        {2, "---OXOX--0", Result::playing},
        {0, "X--OXOX--1", Result::playing},
        {1, "XO-OXOX--2", Result::playing},
        {7, "---XO-OXO0", Result::playing}}},
      {"a line made after a drop wins on an ordinary turn",
       {{0, "X--------1", Result::playing},
        {8, "X-------O2", Result::playing},
        {1, "---XX----0", Result::playing},
        {0, "O--XX----1", Result::playing},
        {5, "O--XXX---1", Result::x_won}}},
      {"a line on a drop turn wins before the board drops",
       {{0, "X--------1", Result::playing},
        {3, "X--O-----2", Result::playing},
        {1, "---XX-O--0", Result::playing},
        {7, "---XX-OO-1", Result::playing},
        {2, "--XXX-OO-2", Result::playing},
        {8, "--XXX-OOO2", Result::o_won}}},
  };
  for (const auto& game : games) {
    Position position = start_position();
    Result result = Result::playing;
    int turn = 1;
    for (const auto& step : game.steps) {
      const auto outcome = play(position, step.square, result);
      ASSERT_TRUE(std::holds_alternative<Played>(outcome)) << game.name << ", turn " << turn;
      const auto& played = std::get<Played>(outcome);
      EXPECT_EQ(board_text(played.position), step.board_after) << game.name << ", turn " << turn;
      EXPECT_EQ(played.result, step.result) << game.name << ", turn " << turn;
      // A move that ends the game leaves the turn where it was, so a win on turn 5 still reads
      // turn 5 and its board text ends in 1.
      EXPECT_EQ(played.position.turn, step.result == Result::playing ? turn + 1 : turn) << game.name;
      position = played.position;
      result = played.result;
      ++turn;
    }
  }
}

TEST(OrbixRules, TheTurnLimitEndsInADrawUnlessTheLastMoveWins) {
  const auto last = position_of("XO-OX----", kTurnLimit);
  ASSERT_EQ(last.mover(), Cell::o) << "turn 30 is O's";
  const auto drawn = std::get<Played>(play(last, 2));
  EXPECT_EQ(drawn.result, Result::draw);
  EXPECT_EQ(drawn.position.turn, kTurnLimit);
  // O on square 6 completes the left column 0, 3, 6. Turn 30 is also a drop turn, so the win has
  // to be found ahead of both the drop and the draw.
  const auto o_line = position_of("OX-OX----", kTurnLimit);
  EXPECT_EQ(std::get<Played>(play(o_line, 6)).result, Result::o_won) << "a winning last move still wins";
  const auto before_last = position_of("XO-OX----", kTurnLimit - 1);
  EXPECT_EQ(std::get<Played>(play(before_last, 2)).result, Result::playing);
}

TEST(OrbixRules, IllegalMovesAreRefusedAndChangeNothing) {
  const auto position = position_of("X---O----", 3);
  struct Case {
    int square;
    Result current;
    MoveError error;
  };
  // The finished rows aim at square 1, which is free and on the board, so only the result passed
  // in can cause the refusal.
  const std::vector<Case> cases = {
      {0, Result::playing, MoveError::occupied},        {4, Result::playing, MoveError::occupied},
      {-1, Result::playing, MoveError::square_outside}, {9, Result::playing, MoveError::square_outside},
      {100, Result::playing, MoveError::square_outside}, {1, Result::x_won, MoveError::finished},
      {1, Result::draw, MoveError::finished},
  };
  for (const auto& c : cases) {
    const auto outcome = play(position, c.square, c.current);
    ASSERT_TRUE(std::holds_alternative<MoveError>(outcome)) << "square " << c.square;
    EXPECT_EQ(std::get<MoveError>(outcome), c.error) << "square " << c.square;
  }
  EXPECT_EQ(board_text(position), "X---O----2");
}

TEST(OrbixRules, BoardTextsAreReadStrictly) {
  EXPECT_TRUE(parse_board("XO-XO-XO-2"));
  // In turn: nothing at all, no digit, a digit above 2, a lowercase letter, one character too many
  // and a letter that is no mark.
  for (const char* bad : {"", "---------", "---------3", "--------x0", "---------00", "----a----1"}) {
    EXPECT_FALSE(parse_board(bad)) << bad;
  }
}

}  // namespace
}  // namespace kova::games::orbix
