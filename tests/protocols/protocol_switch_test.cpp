// Switching front ends through the commands console, xboard, protover and
// fritz, and the ping reply, executed against a real engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "commands/protocol_commands.h"
#include "engine/basic_protocol.h"
#include "engine/engine.h"
#include "engine/engine_services.h"
#include "protocols/console_protocol.h"
#include "protocols/front_end_services.h"
#include "protocols/frontend_test_support.h"
#include "protocols/xboard_protocols.h"

using namespace OrvexInterfaces;

namespace {

// Each test starts from an engine whose front end is the console one made by the services. Members
// are initialized in declaration order, so services exists before the constructor body hands it to
// the engine, and output is already capturing.
class ProtocolSwitchTest : public ::testing::Test {
 protected:
  ProtocolSwitchTest() {
    BasicProtocol* first = services.make_front_end(ProtocolKind::CONSOLE);
    engine = std::make_unique<Engine>(first, services);
  }

  // Parses and executes one line the way the driver does.
  void Run(const std::string& line) {
    // The line is parsed by whichever front end is installed now, so after a switch the next line
    // goes through the new one.
    std::unique_ptr<Command> command(engine->protocol->ParseLine(line));
    command->Execute(*engine);
    // Every command here must finish within its Execute call.
    EXPECT_TRUE(command->done) << line;
  }

  const EngineServices services = FrontEndServices();
  CapturedStdout output;
  std::unique_ptr<Engine> engine;
};

TEST_F(ProtocolSwitchTest, EachCommandInstallsItsKindOfFrontEnd) {
  // The cases run in order on one engine, each switching away from the front end before it.
  // "protover 1" gives version 1, while "protover 2" and "protover 7" give version 2. The repeated
  // "xboard" lines check a switch to the kind already installed.
  const std::pair<std::string, const std::type_info*> cases[] = {
      {"xboard", &typeid(XBoardProtocol_1)},     {"protover 2", &typeid(XBoardProtocol_2)},
      {"fritz", &typeid(XBoardFritzAdapter)},    {"protover 1", &typeid(XBoardProtocol_1)},
      {"protover 7", &typeid(XBoardProtocol_2)}, {"console", &typeid(ConsoleProtocol)},
      {"xboard", &typeid(XBoardProtocol_1)},     {"xboard", &typeid(XBoardProtocol_1)},
  };
  for (const auto& [line, type] : cases) {
    Run(line);
    EXPECT_EQ(typeid(*engine->protocol), *type) << line;
    // Every new front end must point at this fixture's services object.
    EXPECT_EQ(engine->protocol->services, &services) << line;
  }
}

TEST_F(ProtocolSwitchTest, SwitchKeepsPersonalityAndIdButResetsPosting) {
  engine->protocol->personality = 300;
  engine->protocol->id_text = "##Fred";
  engine->protocol->post = false;

  Run("xboard");
  EXPECT_EQ(output.Take(), "") << "xboard writes nothing";
  EXPECT_EQ(engine->protocol->personality, 300);
  EXPECT_EQ(engine->protocol->id_text, "##Fred");
  EXPECT_FALSE(engine->protocol->post);
  // Turning posting on here lets the next check show that "protover 2" switches it off.
  engine->protocol->post = true;

  Run("protover 2");
  const std::string features = output.Take();
  // rfind starting at 0 only matches at the front, so the feature list must begin with the analyze
  // line.
  EXPECT_EQ(features.rfind("feature analyze=1\n", 0), 0u) << features;
  // The name sent is id_text without its leading "##", so "##Fred" becomes "Fred".
  EXPECT_NE(features.find("\nfeature myname=\"Fred\"\n"), std::string::npos) << features;
  EXPECT_FALSE(engine->protocol->post);

  Run("fritz");
  EXPECT_EQ(output.Take(), "");

  Run("console");
  const std::string greeting = output.Take();
  EXPECT_TRUE(greeting.size() > 2 && greeting.substr(greeting.size() - 2) == "!\n") << greeting;
  // The first newline is the last character, so the greeting is exactly one line.
  EXPECT_EQ(greeting.find('\n'), greeting.size() - 1) << "one greeting line";
  // Console posting is back on, and personality and id survived three switches.
  EXPECT_TRUE(engine->protocol->post);
  EXPECT_EQ(engine->protocol->personality, 300);
  EXPECT_EQ(engine->protocol->id_text, "##Fred");
}

TEST_F(ProtocolSwitchTest, ProtoverTwiceSendsTheFeaturesTwice) {
  Run("protover 2");
  Run("protover 2");
  const std::string text = output.Take();
  int done_lines = 0;
  // Searching on from at + 1 counts every occurrence, so the second protover must repeat the whole
  // list.
  for (std::size_t at = text.find("feature done=1\n"); at != std::string::npos;
       at = text.find("feature done=1\n", at + 1))
    ++done_lines;
  EXPECT_EQ(done_lines, 2);
}

TEST_F(ProtocolSwitchTest, PingAnswersPongWithItsArgument) {
  Run("ping 7");
  EXPECT_EQ(output.Take(), "pong 7\n");
  Run("protover 2");
  output.Take();
  // A non-numeric argument is echoed as it stands.
  Run("ping abc");
  EXPECT_EQ(output.Take(), "pong abc\n");
}

}  // namespace
