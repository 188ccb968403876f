// name and rating: the opponent record changes only in a game of the engine
// against the standard opponent; the standard opponent always changes.
#include "commands/player_commands.h"

#include "commands/engine_fixture.h"

namespace engine_test {
namespace {

using namespace OrvexInterfaces;

class PlayerCommands : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    saved = standard_opponent;
    MakeDriver(true);
  }
  void TearDown() override {
    standard_opponent = saved;
    DriverTest::TearDown();
  }

  StandardOpponent saved;
};

TEST_F(PlayerCommands, NameRenamesTheOpponentAndTheStandardOpponentAgainAndAgain) {
  // At start White is the standard opponent and Black the engine.
  const std::string engine_name = E().black.name;
  EXPECT_EQ(Exec(new Command_Name("Alpha", "name Alpha")), "");
  EXPECT_EQ(E().white.name, "Alpha");
  EXPECT_EQ(standard_opponent.name, "Alpha");
  EXPECT_EQ(Exec(new Command_Name("Beta Gamma", "name Beta Gamma")), "");
  EXPECT_EQ(E().white.name, "Beta Gamma") << "the renamed record is still found";
  EXPECT_EQ(standard_opponent.name, "Beta Gamma");
  EXPECT_EQ(E().black.name, engine_name);
  EXPECT_TRUE(log.empty()) << "nothing is written";

  // With the sides swapped the pair is found the other way round.
  std::swap(E().white, E().black);
  Exec(new Command_Name("Delta", "name Delta"));
  EXPECT_EQ(E().black.name, "Delta");
  EXPECT_EQ(E().white.name, engine_name);
}

TEST_F(PlayerCommands, RatingGoesToThePairAndToTheStandardOpponent) {
  EXPECT_EQ(Exec(new Command_Rating(2400, 1800, "rating 2400 1800")), "");
  EXPECT_EQ(E().black.rating, 2400);
  EXPECT_EQ(E().white.rating, 1800);
  EXPECT_EQ(standard_opponent.engine_rating, 2400);
  EXPECT_EQ(standard_opponent.opponent_rating, 1800);

  EXPECT_EQ(Exec(new Command_Rating(0, 0, "rating 0 0")), "");
  EXPECT_EQ(E().black.rating, 0);
  for (const auto& [engine_rating, opponent_rating] : {std::pair{0, -1}, std::pair{-5, 100}}) {
    E().black.rating = 11;
    standard_opponent.engine_rating = 11;
    EXPECT_EQ(Exec(new Command_Rating(engine_rating, opponent_rating, "rating x")),
              "ErrorCommand Error (argument out of bounds): rating x");
    EXPECT_EQ(E().black.rating, 11);
    EXPECT_EQ(standard_opponent.engine_rating, 11) << "nothing changes";
  }
}

TEST_F(PlayerCommands, WithoutAnEngineVersusStandardOpponentPairOnlyTheStandardOpponentChanges) {
  struct Case {
    bool white_engine;
    bool black_engine;
    std::string opponent_name;
  };
  const Case cases[] = {
      {true, true, "Incognito"},      // the engine plays both sides
      {false, false, "Incognito"},    // the engine plays none
      {false, true, "Someone else"},  // the opponent bears another name
  };
  for (const Case& c : cases) {
    standard_opponent = saved;
    E().white = PlayerInfo{c.white_engine ? "Orvex" : c.opponent_name, 5, c.white_engine, false};
    E().black = PlayerInfo{c.black_engine ? "Orvex" : c.opponent_name, 6, c.black_engine, false};
    const PlayerInfo white = E().white;
    const PlayerInfo black = E().black;
    Exec(new Command_Name("New Name", "name New Name"));
    Exec(new Command_Rating(2000, 1500, "rating 2000 1500"));
    EXPECT_EQ(E().white.name, white.name);
    EXPECT_EQ(E().black.name, black.name);
    EXPECT_EQ(E().white.rating, 5);
    EXPECT_EQ(E().black.rating, 6);
    EXPECT_EQ(standard_opponent.name, "New Name");
    EXPECT_EQ(standard_opponent.engine_rating, 2000);
    EXPECT_EQ(standard_opponent.opponent_rating, 1500);
  }
  // The next setup of the players takes the new values.
  const PlayerInfo opponent = PlayerInfo::MakeStandardOpponent();
  EXPECT_EQ(opponent.name, "New Name");
  EXPECT_EQ(opponent.rating, 1500);
  EXPECT_EQ(PlayerInfo::MakeEngine(true).rating, 2000);
}

}  // namespace
}  // namespace engine_test
